// The font libraries keep caches that are never freed, and Qt's GUI library
// keeps its font engines until static objects are torn down; the leak
// checker of the sanitizer build would otherwise fail every window test at
// exit. Only allocations inside those libraries are left out.
// The hyphenation library leaks a few of the strings it reads from a pattern
// file while loading it (the German one); the patterns we keep are freed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libharfbuzz.so\nleak:libfreetype.so\n"
           "leak:libhyphen.so\n";
}
