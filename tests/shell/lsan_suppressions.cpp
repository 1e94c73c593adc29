// The font configuration library keeps caches that it never frees; the leak
// checker of the sanitizer build would fail every window test at exit.
// The hyphenation library leaks a few of the strings it reads from a pattern
// file while loading it (the German one); the patterns we keep are freed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libhyphen.so\n";
}
