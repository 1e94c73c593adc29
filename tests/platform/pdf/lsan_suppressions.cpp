// Fontconfig keeps its configuration until exit and Qt never releases it; the
// leak checker would blame every test that draws text.
// The hyphenation library leaks a few of the strings it reads from a pattern
// file while loading it (the German one); the patterns we keep are freed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libhyphen.so\n";
}
