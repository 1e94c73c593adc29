// Fontconfig keeps its configuration until exit and Qt never releases it; the
// leak checker would blame every test that draws text.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
