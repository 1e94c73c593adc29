#include "gui_app.h"

#include <QGuiApplication>

#include <cstdlib>

void EnsureGuiApp() {
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "platform_pagemarkup_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}
