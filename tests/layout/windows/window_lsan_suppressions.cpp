// The font libraries keep caches that are never freed, and Qt's GUI library
// keeps its font engines until static objects are torn down; the leak
// checker of the sanitizer build would otherwise fail every window test at
// exit. Only allocations inside those libraries are left out.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libharfbuzz.so\nleak:libfreetype.so\n";
}
