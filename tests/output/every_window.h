#pragma once

// Every window of the program for the window walks of the output tests: the
// registered windows, the dialogs other windows make for themselves, and the
// settings window once more on each of its pages (as a user comes to a page
// by its list), each made as the command that opens it makes it, and a
// closer of the boxes and hint pages a window shows as it opens.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editors/margin_scheme_wnd.h"
#include "layout/block_dialogs.h"
#include "layout/colors_wnd.h"
#include "layout/image_params_wnd.h"
#include "layout/margins_wnd.h"
#include "lists/grid/smart_list_calendar_wnd.h"
#include "lists/list_multifilter_picker_wnd.h"
#include "model/document_kind.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_frame.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/startup/conversion_prompts.h"
#include "shell/startup/lang_wnd.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/remarks_wnd.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

// Closes every modal window but `keep` that comes up while it lives (a hint
// page or a box a window shows when it opens, a refusal), noting the texts
// of the message boxes among them; the save-changes question is left to
// the default answer (TakeBoxToAnswer).
class TOtherModalsCloser {
  public:
    explicit TOtherModalsCloser(QWidget* keep) : FKeep(keep) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == FKeep || !modal->isVisible())
                return;
            if (qobject_cast<QMessageBox*>(modal) != nullptr) {
                // A box another watcher has, or the default answer, is theirs.
                QMessageBox* box = TakeBoxToAnswer();
                if (box == nullptr)
                    return;
                Boxes.push_back(box->text().toStdString());
                if (QAbstractButton* button = box->escapeButton())
                    button->click();
                else
                    box->reject();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        FTimer.start();
    }
    // The message boxes' texts, in the order they came.
    std::vector<std::string> Boxes;

  private:
    QWidget* FKeep;
    QTimer FTimer;
};

// Switches off the hint pages windows show as they open, so that a walk
// meets the window itself.
inline void SwitchOffOpeningHints(TMySettings& settings) {
    for (bool* hint :
         {&settings.DLHint, &settings.FocusTransmissionHint, &settings.NIPChangesHint,
          &settings.ContextMenusHint, &settings.GridNavigationHint, &settings.SerialNoTemplatesHint,
          &settings.AutonumberingHint, &settings.SpecimenHint, &settings.LayoutHint,
          &settings.InternationalHint, &settings.BackupHint, &settings.AutosaveHint,
          &settings.DocTranslHint, &settings.GUIHint, &settings.PDFHint, &settings.PaymentsHint})
        *hint = false;
}

// The windows whose fields hold no stored value (choices for one print or
// search, a pick list, a question, a viewer, a progress) or that keep each
// change at once, each with why: Escape loses nothing there, and closes
// them without a question.
inline const std::map<std::string, const char*>& WindowsHoldingNoStoredValues() {
    static const std::map<std::string, const char*> windows = {
        {"TAboutWnd", "shows the program's data"},
        {"TBrowseFoldersWnd", "picks a folder"},
        {"TCalendarWnd", "picks a date"},
        {"TCertificatePasswordWnd", "asks a password for one signature"},
        {"TSMTPPasswordWnd", "asks a password for one sending"},
        {"TComposeEmailFontFaceWnd", "a choice for one insertion"},
        {"TComposeEmailFontSizeWnd", "a choice for one insertion"},
        {"TComposeEmailImageWnd", "a choice for one insertion"},
        {"TComposeEmailLinkWnd", "a choice for one insertion"},
        {"TComposeEmailMailLinkWnd", "a choice for one insertion"},
        {"TCsvReportWnd", "the options of one report"},
        {"TCsvWnd", "the options of one export or import"},
        {"TCsvWndEx", "the options of one export or import"},
        {"TCurrencySelectWnd", "picks a currency"},
        {"TCustomersPickWnd", "picks a customer; the field searches"},
        {"TProductsPickWnd", "picks products; the field searches"},
        {"TInvoicesPickWnd", "picks a document; the field searches"},
        {"TCustomersListWnd", "a list; its fields filter it"},
        {"TProductsListWnd", "a list; its fields filter it"},
        {"TInvoicesListWnd", "a list; its fields filter it"},
        {"TSlipsListWnd", "a list; its fields filter it"},
        {"TCurrenciesListWnd", "a list; its fields filter it"},
        {"TSalesRegisterWnd", "a list; its fields filter it"},
        {"TDigitalSignatureWnd", "the options of one signature"},
        {"TDigitalSignatureWndEx", "the options of one signature"},
        {"TDocumentsHtmlReportWnd", "the options of one report"},
        {"TDocumentsPdfReportWnd", "the options of one report"},
        {"THtmlReportWnd", "the options of one report"},
        {"THtmlSalesReportWnd", "the options of one report"},
        {"TPdfReportWnd", "the options of one report"},
        {"TPdfSalesReportWnd", "the options of one report"},
        {"TPrintReportWnd", "the options of one report"},
        {"TPrintSalesReportWnd", "the options of one report"},
        {"TPrintDocumentsReportWnd", "the options of one report"},
        {"TXlsReportWnd", "the options of one report"},
        {"TPdfExportParamsWnd", "the options of one PDF"},
        {"TPrintDocsWnd", "the options of one batch"},
        {"TSaveDocsWnd", "the options of one batch"},
        {"TPrintPaymentDocsWnd", "the options of one printout"},
        {"TNewSalesRegisterWnd", "the options of one register"},
        {"TSaveFileWnd", "picks a file"},
        {"TBackupWnd", "picks the file of one backup"},
        {"THelpWnd", "a viewer"},
        {"THTMLTipWnd", "a viewer"},
        {"TLicenceWnd", "a viewer"},
        {"TPrintPreviewWnd", "a viewer"},
        {"TPdfPreviewWnd", "a viewer"},
        {"TPreviewEmailWnd", "a viewer"},
        {"TListMultifilterPickerWnd", "picks the values of one filter"},
        {"TSmartListCalendarWnd", "picks a date for a cell"},
        {"TSmartListTimeCalendarWnd", "picks a time for a cell"},
        {"TValueWnd", "asks one value"},
        {"TNewMessageTemplateWnd", "asks one name"},
        {"TLangWnd", "picks the language"},
        {"TLegacyConversionPromptWnd", "a question"},
        {"TRemittancesUpdateWnd", "a question"},
        {"TUpdateCurrencyRatesWnd", "the options of one download"},
        {"TPrintReportFormatWnd", "the options of one report"},
        {"TPrintSalesReportFormatWnd", "the options of one report"},
        {"TSendEmailWnd", "its values stay for the next showing"},
        {"TSendEmailWndEx", "its values stay for the next showing"},
        {"TTranslatorWnd", "asks of each language on its own"},
        {"TMarginSchemeWnd", "a choice for one invoice"},
        {"TInvoicePaymentsWnd",
         "each change goes into the document at once and closing keeps it; the document's "
         "editor asks before its changes are dropped"},
        {"TPrintDocsProgressWnd", "shows the progress of one batch, which its button stops"},
        {"TSaveDocsProgressWnd", "shows the progress of one batch, which its button stops"},
        {"TSendEmailProgressWnd", "shows the progress of one sending, which its button stops"},
    };
    return windows;
}

// Makes one window of the program.
using TWindowMaker = std::pair<std::string, std::function<std::unique_ptr<QWidget>()>>;

// Whether the registered class is a document editor's (which the tests open
// as the new-document commands open them).
inline bool IsEditorClass(const std::string& name) {
    for (TDocumentKind kind : kAllDocumentKinds)
        if (DocumentEditorClass(kind) == name)
            return true;
    return false;
}

// The name of the settings window shown on its page `page` in a window walk.
inline std::string SettingsPageEntry(const QString& page) {
    return "TSettingsWnd/" + page.toStdString();
}

// Every window of the program.
inline std::vector<TWindowMaker> EveryWindow() {
    const std::vector<std::string> classes = RegisteredWindowClasses();
    // The registered windows, the settings window on each of its pages, then
    // the dialogs that other windows make for themselves (the layout
    // designer's, the grid cells' pickers, the start-up's questions, the
    // margin invoice's scheme).
    std::vector<TWindowMaker> windows;
    for (const std::string& name : classes)
        windows.emplace_back(name,
                             [name] { return CreateRegisteredWindow(name, TestWindowServices()); });
    if (std::unique_ptr<QWidget> made =
            CreateRegisteredWindow("TSettingsWnd", TestWindowServices()))
        if (auto* settings = dynamic_cast<TSettingsWnd*>(made.get()))
            for (const TSettingsFrame* page : settings->Pages()) {
                const QString name = page->objectName();
                windows.emplace_back(SettingsPageEntry(name), [name] {
                    std::unique_ptr<QWidget> window =
                        CreateRegisteredWindow("TSettingsWnd", TestWindowServices());
                    auto* shown = dynamic_cast<TSettingsWnd*>(window.get());
                    if (shown != nullptr)
                        shown->SelectPage(shown->FindPage(name));
                    return window;
                });
            }
    windows.emplace_back("TAdFooterWnd", [] { return std::make_unique<TAdFooterWnd>(); });
    windows.emplace_back("TIssSignWnd", [] { return std::make_unique<TIssSignWnd>(); });
    windows.emplace_back("TRecSignWnd", [] { return std::make_unique<TRecSignWnd>(); });
    windows.emplace_back("TColorsWnd", [] { return std::make_unique<TColorsWnd>(); });
    windows.emplace_back("TImageParamsWnd", [] { return std::make_unique<TImageParamsWnd>(); });
    windows.emplace_back("TMarginsWnd", [] { return std::make_unique<TMarginsWnd>(); });
    windows.emplace_back("TLangWnd", [] { return std::make_unique<TLangWnd>(0); });
    windows.emplace_back("TLegacyConversionPromptWnd",
                         [] { return std::make_unique<TLegacyConversionPromptWnd>(); });
    windows.emplace_back("TRemittancesUpdateWnd",
                         [] { return std::make_unique<TRemittancesUpdateWnd>(); });
    windows.emplace_back("TRemarksWnd",
                         [] { return std::make_unique<TRemarksWnd>(TestWindowServices()); });
    windows.emplace_back("TListMultifilterPickerWnd",
                         [] { return std::make_unique<TListMultifilterPickerWnd>(); });
    windows.emplace_back("TSmartListCalendarWnd",
                         [] { return std::make_unique<TSmartListCalendarWnd>(); });
    windows.emplace_back("TSmartListTimeCalendarWnd",
                         [] { return std::make_unique<TSmartListTimeCalendarWnd>(); });
    windows.emplace_back("TMarginSchemeWnd", [] { return std::make_unique<TMarginSchemeWnd>(); });
    return windows;
}

// The window `make` makes, as its command opens it: an object window
// (customer, product) on a new object, a list window with its query run as
// the window manager runs it. Throws what making it throws.
inline std::unique_ptr<QWidget> MakeAsItsCommandDoes(
    const std::function<std::unique_ptr<QWidget>()>& make) {
    std::unique_ptr<QWidget> window = make();
    if (auto* editor = dynamic_cast<TObjectBaseWnd*>(window.get())) {
        editor->StoredId = 0;
        editor->SetMode(1);
    }
    if (auto* list = dynamic_cast<TManagedListWnd*>(window.get())) {
        list->RunQuery();
        list->ShowQueryResult();
    }
    return window;
}

// The same, for a walk over many windows: a window that cannot be made is
// the walk's failure, named after its class, and the walk goes on to the
// next (null here).
inline std::unique_ptr<QWidget> MakeAsItsCommandDoesOrFail(
    const std::string& name, const std::function<std::unique_ptr<QWidget>()>& make) {
    try {
        return MakeAsItsCommandDoes(make);
    } catch (const std::exception& error) {
        ADD_FAILURE() << name << " could not be made: " << error.what();
        return nullptr;
    }
}
