// Fontconfig keeps its configuration until exit and Qt never releases it; the
// leak checker would blame whichever test measured or drew text last, now that
// tables measure their words before they are laid out.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
