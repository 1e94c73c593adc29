// The font configuration library keeps caches that it never frees; the leak
// checker of the sanitizer build would fail every window test at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
