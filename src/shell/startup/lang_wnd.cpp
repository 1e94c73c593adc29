#include "shell/startup/lang_wnd.h"

#include <QComboBox>
#include <QPushButton>
#include <utility>

#include "platform/translation/language_registry.h"
#include "shell/toolkit/keys_for_opening_window.h"
#include "shell/toolkit/language_frames.h"
#include "shell/toolkit/typed_ahead_keys.h"
#include "ui_lang_wnd.h"

TLangWnd::TLangWnd(int guiLanguage, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      TBaseForm(this),
      FUi(std::make_unique<Ui::LangWnd>()),
      FSetting(guiLanguage) {
    FUi->setupUi(this);
    connect(FUi->BOK, &QPushButton::clicked, this, &QDialog::accept);
    // Often the first window of a session: the keys typed while the
    // program started are no choice of language.
    GuardAgainstKeysTypedAhead(this);
}

TLangWnd::~TLangWnd() = default;

void TLangWnd::showEvent(QShowEvent* event) {
    const translation::TLanguageContainer& languages = translation::GUILanguages();
    QComboBox* list = FUi->CBLanguages;
    list->clear();
    for (int i = 0; i < languages.Count(); ++i) {
        list->addItem(GuiLanguageItemText(*languages.getPointer(i)));
    }
    const int wanted = FSetting == -1 ? translation::kLangPolish : FSetting;
    int selected = 0;
    for (int i = 0; i < languages.Count(); ++i) {
        if (languages.getPointer(i)->Code == wanted) {
            selected = i;
            break;
        }
    }
    list->setCurrentIndex(list->count() > 0 ? selected : -1);
    QDialog::showEvent(event);
    FUi->BOK->setFocus();
    raise();
    activateWindow();
}

void TLangWnd::done(int result) {
    // Answered, the chooser stands in for the windows after it until the
    // splash takes the focus: keys typed on at once (Ctrl+F for a new
    // invoice) reach it while it loads the language and brings the splash
    // up, and they are held for the main window instead of being dropped
    // by a chooser that no longer takes them.
    KeepKeysForNextWindow(this);
    if (translation::TLanguageRecord* record =
            translation::GUILanguages().getPointer(FUi->CBLanguages->currentIndex())) {
        FChosen = record->Code;
        record->Activate();
        record->Load();
    }
    if (std::function<void()> closing = std::exchange(Closing, nullptr))
        closing();
    QDialog::done(result);
}

int ChooseGUILanguage(int guiLanguage, std::function<void()> closing) {
    TLangWnd chooser(guiLanguage);
    chooser.Closing = std::move(closing);
    chooser.exec();
    return chooser.GetChosenCode();
}
