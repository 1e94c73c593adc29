/*
 * Builds a dialog whose list items each carry a pointer to one settings page, the pages being
 * stacked so that a single one shows at a time. Showing the window loads the pages and then
 * remembers their values, the baseline against which closing is checked. OK validates the pages,
 * stores them, loads the GUI language if it changed and accepts; Cancel rejects. Both endings pass
 * through done, which may keep the window open. The selected list item alone decides which page is
 * active.
 */
#include "shell/settings_window/settings_wnd.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>

#include "framework/core/wait_cursor.h"
#include "platform/translation/language_registry.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/page_support.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/typed_number_field.h"
#include "shell/toolkit/window_manager.h"
#include "ui_settings_wnd.h"

namespace {

// The item holds the page's address as an integer written by AddPage. Both sides must cast from
// and to TSettingsFrame pointers exactly, because reinterpret_cast adjusts no offsets between base
// classes.
TSettingsFrame* PageOf(const QListWidgetItem* item) {
    return item == nullptr
               ? nullptr
               : reinterpret_cast<TSettingsFrame*>(item->data(Qt::UserRole).value<quintptr>());
}

}  // namespace

TSettingsWnd::TSettingsWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      TServicesWindow(services),
      FUi(std::make_unique<Ui::SettingsWnd>()) {
    FUi->setupUi(this);
    FContent = new QStackedLayout(FUi->PContent);
    FContent->setContentsMargins(0, 0, 0, 0);
    // The title bar: white text on the colour of an active caption.
    QPalette title = FUi->PTitle->palette();
    title.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    title.setColor(QPalette::WindowText, Qt::white);
    FUi->PTitle->setPalette(title);
    QFont titleFont = FUi->PTitle->font();
    titleFont.setBold(true);
    FUi->PTitle->setFont(titleFont);

    // The order of these calls is the order of the list and of validating, loading and storing, so
    // with several bad pages the first one here is brought forward.
    AddPage(new TSettingsPageSeller(services), true);
    AddPage(new TSettingsPageDatabase(services), false);
    AddPage(new TSettingsPageLocalization(services), false);
    AddPage(new TSettingsPageDocuments(services), false);
    AddPage(new TSettingsPageSales(services), false);
    AddPage(new TSettingsPageInvoices(services), false);
    AddPage(new TSettingsPageSlips(services), false);
    AddPage(new TSettingsPagePaymentReceipts(services), false);
    AddPage(new TSettingsPagePayments(services), false);
    AddPage(new TSettingsPageDigitalSignature(services), false);
    AddPage(new TSettingsPageEmail(services), false);

    // Tab goes from the page list into the page shown and only then to the
    // buttons.
    ChainTabOrder({FUi->LVPages, FUi->PContent, FUi->BOK, FUi->BCancel});
    connect(FUi->LVPages, &QListWidget::itemSelectionChanged, this, [this] { PageSelected(); });
    connect(FUi->BOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { Confirm(); }); });
    connect(FUi->BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first page was selected before the signal was connected, so its content and title are
    // set here.
    PageSelected();
}

TSettingsWnd::~TSettingsWnd() = default;

TSettingsFrame* TSettingsWnd::GetActivePage() const {
    const QList<QListWidgetItem*> selected = FUi->LVPages->selectedItems();
    return selected.isEmpty() ? nullptr : PageOf(selected.first());
}

void TSettingsWnd::SelectPage(TSettingsFrame* page) {
    for (int i = 0; i < FUi->LVPages->count(); ++i) {
        QListWidgetItem* item = FUi->LVPages->item(i);
        if (PageOf(item) == page) {
            // Clearing may signal a change with nothing selected, which PageSelected ignores, so
            // the old page stays up until the new item is selected.
            FUi->LVPages->clearSelection();
            FUi->LVPages->setCurrentItem(item);
            item->setSelected(true);
            PageSelected();
            return;
        }
    }
}

void TSettingsWnd::AddPage(TSettingsFrame* page, bool selected) {
    FContent->addWidget(page);
    FPages.push_back(page);
    auto* item = new QListWidgetItem(page->Caption(), FUi->LVPages);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(page)));
    if (selected) {
        FUi->LVPages->setCurrentItem(item);
        item->setSelected(true);
    }
}

bool TSettingsWnd::ValidatePages() {
    for (TSettingsFrame* page : FPages) {
        // Every number a page's field refuses first, then the page's own
        // rules.
        if (!NumberFieldsAccepted(page) || !page->Validate()) {
            // Also reached when a number field refused, in which case the page's Validate has not
            // run; later pages are not checked.
            SelectPage(page);
            return false;
        }
    }
    return true;
}

TSettingsFrame* TSettingsWnd::FindPage(const QString& name) const {
    for (TSettingsFrame* page : FPages)
        if (page->objectName() == name)
            return page;
    return nullptr;
}

void TSettingsWnd::SelectLocalizationPage() {
    // If no page has that name, FindPage gives null, which matches no item, and the selection
    // stays as it is.
    SelectPage(FindPage("SettingsPageLocalization"));
}

void TSettingsWnd::OnShellLoaded() {
    // The pages are translated from their own sections before their captions
    // are taken (the window is told before its pages).
    for (TSettingsFrame* page : FPages)
        page->Translate();
    for (int i = 0; i < FUi->LVPages->count(); ++i) {
        QListWidgetItem* item = FUi->LVPages->item(i);
        if (TSettingsFrame* page = PageOf(item))
            item->setText(page->Caption());
    }
    // The selection has not changed, so no signal would renew the title with the translated
    // caption.
    PageSelected();
}

void TSettingsWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RunGuarded([this] {
        PageSelected();
        for (TSettingsFrame* page : FPages)
            page->LoadSettings();
        FocusFirstField();
    });
    // Must follow loading: values remembered earlier would make the loaded settings look like the
    // user's edits.
    FShown.Remember(this);
}

// QDialog's accept and reject both end here; when the check answers false the base is not called
// and the window stays open.
void TSettingsWnd::done(int result) {
    if (MayCloseWithoutSaving(*this, result, FShown, FUi->BOK))
        QDialog::done(result);
}

void TSettingsWnd::FocusFirstField() {
    TSettingsFrame* page = GetActivePage();
    if (page == nullptr)
        return;
    // Passes over stops that are hidden within the window or disabled; with none left the focus
    // stays where it was.
    for (QWidget* stop : TabStopsOf(page))
        if (stop->isVisibleTo(this) && stop->isEnabled()) {
            stop->setFocus(Qt::OtherFocusReason);
            return;
        }
}

bool TSettingsWnd::focusNextPrevChild(bool next) {
    if (MoveAlongTabChain(this, next))
        return true;
    return QDialog::focusNextPrevChild(next);
}

void TSettingsWnd::PageSelected() {
    TSettingsFrame* page = GetActivePage();
    if (page == nullptr)
        return;
    FContent->setCurrentWidget(page);
    FUi->PTitle->setText(page->Caption());
}

void TSettingsWnd::StorePages() {
    TWaitCursor wait;
    // Read before the pages store, as storing may overwrite it: going from 1 to 2 loads the record
    // of 2, while 1 to 1 loads nothing.
    const int previousLanguage = Services().Settings.GUILanguage;
    for (TSettingsFrame* page : FPages)
        page->SaveSettings();
    const int language = Services().Settings.GUILanguage;
    if (language != previousLanguage) {
        // All GUI languages share shell 0: the new one must be loaded into
        // it, which retranslates every window.
        if (translation::TLanguageRecord* record =
                translation::GUILanguages().FindByCode(language)) {
            record->Activate();
            record->Load();
        }
    }
    // A setting may change what an open list shows.
    GetXDI()->Refresh();
}

void TSettingsWnd::Confirm() {
    {
        TWaitCursor wait;
        if (!ValidatePages())
            return;
    }
    // The end of the command writes the settings file (WriteChangedSettings);
    // a failed write is told there, and the new values stay in the settings
    // object either way, for the rest of the session.
    StorePages();
    accept();
}
