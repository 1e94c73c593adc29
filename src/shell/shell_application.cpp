#include "shell/shell_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "shell/base_form.h"
#include "shell/interface_locale.h"
#include "shell/message_boxes.h"
#include "shell/window_translation.h"

void TShellApplication::OnBeforeShellLoad() {
    ForEachLiveForm(&TBaseForm::OnBeforeShellLoad);
}

void TShellApplication::OnShellLoaded() {
    // Before the windows are translated, so that what they fill in follows
    // the new language's conventions.
    SetInterfaceConventions(ActiveLanguageConventions());
    GLS_UpdateAll();
    ForEachLiveForm(&TBaseForm::OnShellLoaded);
    translation::TLangHeader header;
    GLS_GetLangHeader(header);
    InstallQtTranslation(header.Symbol);
}

TShellApplication* InstallShellApplication() {
    static TShellApplication* application = new TShellApplication;
    SetMyApp(application);
    GLS_SetAppObject(application);
    InstallMessageBoxesAndCursor();
    return application;
}

bool InstallQtTranslation(const std::string& symbol) {
    static QTranslator* installed = nullptr;
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    if (symbol.empty() || QCoreApplication::instance() == nullptr) {
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    const QString name = "qtbase_" + QString::fromStdString(symbol).toLower();
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}
