#include "shell/shell_application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/print_dialog_texts.h"
#include "shell/toolkit/window_translation.h"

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
    static QTranslator* printDialog = nullptr;
    for (QTranslator** translator : {&installed, &printDialog}) {
        if (*translator != nullptr) {
            QCoreApplication::removeTranslator(*translator);
            delete *translator;
            *translator = nullptr;
        }
    }
    if (symbol.empty() || QCoreApplication::instance() == nullptr) {
        return false;
    }
    // Installed before Qt's catalogue, so asked after it (the last installed
    // is asked first): it gives only the print dialog's texts the catalogue
    // lacks.
    printDialog = new TPrintDialogTexts;
    QCoreApplication::installTranslator(printDialog);
    auto translator = std::make_unique<QTranslator>();
    const QString name = "qtbase_" + QString::fromStdString(symbol).toLower();
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}
