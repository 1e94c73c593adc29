// The layout tests keep one QGuiApplication in a static object; the font
// engines its text measuring caches are left when static objects are torn
// down in an order that depends on what the binary links, and the leak
// checker of the sanitizer build would then fail the run at exit. Only
// allocations made inside Qt's GUI library and the font libraries are
// left out.
// The hyphenation library leaks a few of the strings it reads from a pattern
// file while loading it (the German one); the patterns we keep are freed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libharfbuzz.so\nleak:libfreetype.so\n"
           "leak:libhyphen.so\n";
}
