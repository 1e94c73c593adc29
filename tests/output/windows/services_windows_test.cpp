// The windows that read the run's services (they write the data file or the
// settings) use the services their maker handed them, never the run's own
// pieces: made by the registry, or opened by the main window, with services
// of the test's own (another data folder, a clock standing elsewhere), each
// keeps those and writes where they say, and hands them on to the windows it
// opens (a list to its editors, the editors to the pick windows).

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/invoice_base_wnd.h"
#include "every_window.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/objects/dictionary.h"
#include "framework/storage/storage_core.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/object_list_base_wnd.h"
#include "lists/panel_period_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/customer_frame.h"
#include "masterdata/customer_wnd.h"
#include "model/document_kind.h"
#include "model/regular_invoice.h"
#include "output/email_settings_wnd.h"
#include "output/new_sales_register_wnd.h"
#include "registers/invoices_list_wnd.h"
#include "shell/main_window/main_window.h"
#include "shell/rate_update/rates_update_wnd.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_frame.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dictionary_memo_frame.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/remarks_wnd.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/phrase_helpers.h"
#include "support/scratch_application.h"
#include "support/scratch_folder.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace services_windows_test {

class ServicesWindows : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows(TestSession());
        previousXdi_ = SetXDI(&xdi_);
        handed_.emplace(settings_, *storage, handedApp_, handedClock_, FileSystem(),
                        Dbstorage::RunDatabase(), TestSession());
        SwitchOffOpeningHints(otherSettings_);
        other_.emplace(otherSettings_, otherDatabase_.Storage(), handedApp_, handedClock_,
                       FileSystem(), otherDatabase_, TestSession());
    }
    void TearDown() override {
        DestroyKeptWindows();
        SetXDI(previousXdi_);
        EditorTest::TearDown();
    }

    // Whether `window` holds the services this test handed out.
    bool HoldsHanded(const QWidget* window) const {
        const auto* holder = dynamic_cast<const TServicesWindow*>(window);
        return holder != nullptr && &holder->Services().Application == &handedApp_ &&
               &holder->Services().Clock == &handedClock_;
    }

    // An application object (its data folder) and a clock apart from those
    // of the run's context (app_, the program's clock). The settings are the
    // run's: the settings pages edit those.
    TScratchFolder handedFolder_;
    TScratchApplication handedApp_{handedFolder_.Folder().string()};
    const TFixedClock handedClock_{TDateTime(46000.5)};
    // The storage is the run's: the fixture makes it in SetUp.
    std::optional<TWindowServices> handed_;
    const TApplicationServices& Handed() const { return handed_->Services(); }
    // Services apart from the run's in everything a settings window reads
    // and writes: settings and a database of their own besides the data
    // folder and clock above.
    TMySettings otherSettings_;
    Dbstorage::TRunDatabase otherDatabase_;
    std::optional<TWindowServices> other_;
    const TApplicationServices& Other() const { return other_->Services(); }
    bool HoldsOther(const QWidget* window) const {
        const auto* holder = dynamic_cast<const TServicesWindow*>(window);
        return holder != nullptr && &holder->Services().Settings == &otherSettings_ &&
               &holder->Services().Database == &otherDatabase_;
    }
    TXDI xdi_;
    TXDI* previousXdi_ = nullptr;
};

TEST_F(ServicesWindows, EveryWindowThatReadsServicesIsMadeWithTheHandedOnes) {
    std::vector<std::string> readers;
    for (const std::string& name : RegisteredWindowClasses()) {
        SCOPED_TRACE(name);
        try {
            if (WindowReadsServices(name)) {
                readers.push_back(name);
                // A maker that forgets to hand them on is told at once.
                EXPECT_THROW(CreateRegisteredWindow(name), EWindowNeedsServices);
                EXPECT_THROW(GetWindow(name), EWindowNeedsServices);
                const std::unique_ptr<QWidget> made = CreateRegisteredWindow(name, Handed());
                EXPECT_TRUE(HoldsHanded(made.get()));
                EXPECT_TRUE(HoldsHanded(GetWindow(name, Handed())));
                // The editor a list opens on its rows is the list's.
                if (const auto* list = dynamic_cast<const TObjectListBaseWnd*>(made.get());
                    list != nullptr && list->EditWnd != nullptr) {
                    EXPECT_TRUE(HoldsHanded(list->EditWnd)) << "its editor holds other services";
                }
            } else {
                // A window holding services that the registry did not hand
                // it found them elsewhere: in the run.
                const std::unique_ptr<QWidget> made = CreateRegisteredWindow(name);
                EXPECT_EQ(dynamic_cast<const TServicesWindow*>(made.get()), nullptr)
                    << "holds services it was not handed";
                // Every list saves after a delete and opens editors.
                EXPECT_EQ(dynamic_cast<const TObjectListBaseWnd*>(made.get()), nullptr)
                    << "a list that is not handed the services";
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << "could not be made: " << error.what();
        }
    }
    EXPECT_GE(readers.size(), 3u);
    // Every editor of a document and of the lists' rows saves stored data.
    std::vector<std::string> editors = {"TCustomerWnd", "TProductWnd", "TCurrencyWnd"};
    for (const TDocumentKind kind : kAllDocumentKinds)
        editors.push_back(DocumentEditorClass(kind));
    for (const std::string& name : editors)
        EXPECT_TRUE(WindowReadsServices(name)) << name << " is not handed the services";
}

// A list deletes, its editor adds, a list starts a new document and an
// editor shown through the services' editing saves: each writes the data
// file into the handed data folder, never into the run's.
TEST_F(ServicesWindows, AListAndTheEditorsItOpensWriteWhereTheListsServicesSay) {
    const std::string handedFile = DataFilePath(handedApp_);
    const std::string runFile = DataFilePath(app_);
    ASSERT_NE(handedFile, runFile);
    const auto writtenWhereHanded = [&] {
        const bool handed = std::filesystem::exists(handedFile);
        const bool run = std::filesystem::exists(runFile);
        std::filesystem::remove(handedFile);
        std::filesystem::remove(runFile);
        return handed && !run;
    };
    TBoxAnswers answers;
    const std::unique_ptr<QWidget> made = CreateRegisteredWindow("TCustomersListWnd", Handed());
    auto* customers = dynamic_cast<TObjectListBaseWnd*>(made.get());
    ASSERT_NE(customers, nullptr);
    customers->show();

    bool editorHolds = false;
    WhenModalShows([&](QWidget* modal) {
        editorHolds = HoldsHanded(modal);
        if (auto* editor = dynamic_cast<TCustomerWnd*>(modal)) {
            editor->CustomerFrame->EName->setText("Nowa Firma");
            editor->BSave->click();
        }
    });
    customers->AddNew();
    CancelModalActions();
    EXPECT_TRUE(editorHolds);
    EXPECT_TRUE(writtenWhereHanded()) << "the customer's editor";

    customers->Refresh();
    ASSERT_EQ(customers->SelectResultFrame->GetRowCount(), 1);
    customers->SelectResultFrame->AddSelectedIndex(0);
    customers->SelectResultFrame->SelectionChanged();
    customers->DeleteSelected();
    EXPECT_EQ(customers->SelectResultFrame->GetRowCount(), 0);
    EXPECT_TRUE(writtenWhereHanded()) << "the delete";

    const std::unique_ptr<QWidget> registerWnd =
        CreateRegisteredWindow("TInvoicesListWnd", Handed());
    auto* invoices = dynamic_cast<TInvoicesListWnd*>(registerWnd.get());
    ASSERT_NE(invoices, nullptr);
    bool newHolds = false;
    WhenModalShows([&](QWidget* modal) {
        newHolds = HoldsHanded(modal);
        modal->close();
    });
    invoices->NewDocumentOfKind(static_cast<int>(StoredKind(kDocVat)));
    CancelModalActions();
    EXPECT_TRUE(newHolds) << "the new document's editor";

    const std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV 7/2026");
    bool savedHolds = false;
    WhenModalShows([&](QWidget* modal) {
        savedHolds = HoldsHanded(modal);
        if (auto* editor = dynamic_cast<TInvoiceBaseWnd*>(modal))
            editor->BSave->click();
    });
    const TEditorRun run = Handed().Editing.ShowEditor(kDocVat, invoice.get(), 0, nullptr);
    CancelModalActions();
    EXPECT_TRUE(savedHolds);
    EXPECT_NE(run.StoredId, 0u);
    EXPECT_TRUE(writtenWhereHanded()) << "the invoice's editor";
}

TEST_F(ServicesWindows, TheSettingsWindowsOkWritesTheHandedSettingsFile) {
    const std::string handedFile = handedFolder_.Path(handedApp_.GetSettingsFileName());
    const std::string runFile = folder_.Path(app_.GetSettingsFileName());
    ASSERT_NE(handedFile, runFile);
    auto* window = GetWindowAs<TSettingsWnd>("TSettingsWnd", Handed());
    ASSERT_NE(window, nullptr);
    // Shown, the pages load the settings.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* ok = window->findChild<QPushButton*>("BOK");
    ASSERT_NE(ok, nullptr);
    // A box shown meanwhile (a page refusing, a failed write) is told.
    std::vector<std::string> boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QMessageBox* box = TakeBoxToAnswer()) {
            boxes.push_back(box->text().toStdString());
            box->reject();
        }
    });
    watch.start(10);
    ok->click();
    watch.stop();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(handedFile));
    EXPECT_FALSE(std::filesystem::exists(runFile));
}

TEST_F(ServicesWindows, TheMainWindowOpensItsWindowsWithItsOwnServices) {
    TFV192VRK12 main(Handed());
    const struct {
        const char* action;
        const char* className;
        bool list;  // made by the window manager, not kept by the registry
    } commands[] = {
        {"ASettings", "TSettingsWnd", false},
        {"ALanguages", "TSettingsWnd", false},
        {"ABackup", "TBackupWnd", false},
        {"AExchange", "TCsvWndEx", false},
        {"AInvoiceList", "TInvoicesListWnd", true},
        {"ASlipList", "TSlipsListWnd", true},
        {"ARecipientList", "TCustomersListWnd", true},
        {"AProductList", "TProductsListWnd", true},
        {"ACurrencies", "TCurrenciesListWnd", true},
        // A new document: the editor the main window's services show.
        {"ANewVAT", "TRegularInvoiceWnd", false},
        {"ANewReceipt", "TReceiptWnd", false},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.action);
        auto* action = main.findChild<QAction*>(command.action);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        bool shown = false;
        bool holds = false;
        WhenModalShows([&](QWidget* modal) {
            shown = true;
            holds = HoldsHanded(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        action->trigger();
        CancelModalActions();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(holds);
        if (command.list) {
            EXPECT_TRUE(HoldsHanded(
                dynamic_cast<const QWidget*>(xdi_.FindManagedWindow(command.className))));
        } else {
            EXPECT_TRUE(HoldsHanded(FindKeptWindow(command.className)));
        }
    }
}

// Every page of a settings window made with services of another data folder
// (settings and database of their own) edits those settings; every window
// a page opens is made with them and reads and writes them: the numbering
// example is asked of that database at that clock's moment, the designer and
// the message templates load and store those settings. The e-mail settings
// window's page and the remarks window's phrase dictionary likewise.
TEST_F(ServicesWindows, TheSettingsPagesAndTheWindowsTheyOpenUseTheHandedSettingsAndDatabase) {
    otherSettings_.Name = "Hurtownia Obca";
    otherSettings_.DoAutobackup = !settings_.DoAutobackup;
    otherSettings_.SerialNoMode = 2;
    otherSettings_.SerialNoTemplates->FindByType(1)->Prefix = "H/";
    otherSettings_.DocumentFont.Name = "Obca Czcionka";
    settings_.DocumentFont.Name = "Czcionka Biegu";
    otherSettings_.Login = "obcy";
    otherSettings_.MessageTemplates->Clear();
    otherSettings_.MessageTemplates->Add("Obcy", "Temat", "Treść");
    const int runTemplates = settings_.MessageTemplates->Count();
    // The handed database holds the first invoice of the handed clock's
    // month by the handed template; the run's none.
    const std::unique_ptr<TRegularInvoice> stored = NewInvoice(u"H/1/12/2025");
    stored->GetData()->IssueDate = handedClock_.Day();
    stored->CreateWithChildren(otherDatabase_.Client(), std::nullopt, std::nullopt);

    auto* window = GetWindowAs<TSettingsWnd>("TSettingsWnd", Other());
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->Pages().size(), 11u);
    for (const TSettingsFrame* page : window->Pages())
        EXPECT_TRUE(HoldsOther(page)) << page->objectName().toStdString();
    TSettingsFrame* seller = window->FindPage("SettingsPageSeller");
    ASSERT_NE(seller, nullptr);
    auto* name = seller->findChild<QLineEdit*>("EName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Hurtownia Obca");
    TSettingsFrame* database = window->FindPage("SettingsPageDatabase");
    ASSERT_NE(database, nullptr);
    auto* autobackup = database->findChild<QCheckBox*>("CBDoAutobackup");
    ASSERT_NE(autobackup, nullptr);
    EXPECT_EQ(autobackup->isChecked(), otherSettings_.DoAutobackup);

    // Each window a page opens, by its button, as the user opens it.
    // The designer and the message templates are left through the button
    // that stores what they show; the others are cancelled.
    const struct {
        const char* page;
        const char* button;
        const char* className;
        bool readsServices;
        const char* keep;
    } opened[] = {
        {"SettingsPageDocuments", "BSerialNoTemplates", "TSeqNoTemplatesWnd", true, nullptr},
        {"SettingsPageDocuments", "BInvoiceDesigner", "TDesignerWnd", true, "BSave"},
        {"SettingsPageEmail", "BTemplates", "TMessageTemplatesWnd", false, "BOK"},
        {"SettingsPageLocalization", "BTranslations", "TTranslatorWnd", false, nullptr},
    };
    for (const auto& open : opened) {
        SCOPED_TRACE(open.className);
        TSettingsFrame* page = window->FindPage(open.page);
        ASSERT_NE(page, nullptr);
        auto* button = page->findChild<QPushButton*>(open.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QString shown;
        bool holds = false;
        QString example;
        WhenModalShows([&](QWidget* modal) {
            shown = modal->objectName();
            holds = HoldsOther(modal);
            if (auto* field = modal->findChild<QLineEdit*>("EExample"))
                example = field->text();
            if (open.keep != nullptr) {
                if (auto* keep = modal->findChild<QPushButton*>(open.keep))
                    keep->click();
            }
            if (modal->isVisible())
                static_cast<QDialog*>(modal)->reject();
        });
        button->click();
        CancelModalActions();
        EXPECT_EQ(shown.toStdString(), ComponentName(open.className));
        EXPECT_EQ(holds, open.readsServices);
        if (std::string(open.className) == "TSeqNoTemplatesWnd") {
            EXPECT_EQ(example, "H/2/12/2025") << "not the handed template, database and moment";
        }
    }
    EXPECT_EQ(otherSettings_.DocumentFont.Name, "Obca Czcionka");
    EXPECT_EQ(settings_.DocumentFont.Name, "Czcionka Biegu");
    ASSERT_EQ(otherSettings_.MessageTemplates->Count(), 1);
    EXPECT_EQ(otherSettings_.MessageTemplates->getPointer(0)->Description, "Obcy");
    EXPECT_EQ(settings_.MessageTemplates->Count(), runTemplates);

    // OK stores the pages into the handed settings only.
    const std::string runName = settings_.Name;
    name->setText("Hurtownia Nowa");
    TBoxAnswers answers;
    window->findChild<QPushButton*>("BOK")->click();
    EXPECT_EQ(otherSettings_.Name, "Hurtownia Nowa");
    EXPECT_EQ(settings_.Name, runName);

    // The e-mail page in a window of its own.
    const std::unique_ptr<QWidget> email = CreateRegisteredWindow("TEmailSettingsWnd", Other());
    auto* emailSettings = dynamic_cast<TEmailSettingsWnd*>(email.get());
    ASSERT_NE(emailSettings, nullptr);
    EXPECT_TRUE(HoldsOther(emailSettings->Page));
    emailSettings->LoadSettings();
    auto* login = emailSettings->findChild<QLineEdit*>("ELogin");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->text(), "obcy");

    // A phrase added in the remarks window goes into the handed database.
    const std::unique_ptr<QWidget> made = CreateRegisteredWindow("TInvoiceRemarksWnd", Other());
    auto* remarks = dynamic_cast<TRemarksWnd*>(made.get());
    ASSERT_NE(remarks, nullptr);
    remarks->LoadPhrases();
    remarks->DictFrame->MText->setPlainText("Zapłacono gotówką");
    QTest::mouseClick(remarks->DictFrame->SBSave, Qt::LeftButton);
    remarks->SavePhrases();
    EXPECT_EQ(Texts(*LoadPhraseDictionary(otherDatabase_.Server(),
                                          static_cast<uint32_t>(remarks->GetKind()))),
              u"Zapłacono gotówką");
    EXPECT_EQ(Texts(*LoadPhraseDictionary(Dbstorage::RunDatabase().Server(),
                                          static_cast<uint32_t>(remarks->GetKind()))),
              u"");
}

// Whatever defaults to today or stamps the moment reads the clock of the
// services its window was handed, not the run's: the handed clock stands on
// another day, month and year than the run's.
TEST_F(ServicesWindows, EveryReaderOfTheClockReadsTheHandedOne) {
    const TDateTime handedDay = handedClock_.Day();
    ASSERT_NE(handedDay, Today());
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(handedDay, year, month, day);

    // The data file is stamped with the moment of the saver's clock.
    ASSERT_TRUE(SaveData(Handed(), true));
    Dbstorage::TArchiveInformation saved;
    storage->ReadHeaderFromFile(FileSystem(), DataFilePath(handedApp_), saved);
    EXPECT_EQ(saved.SaveTime, handedClock_.Moment());

    // The sales register starts at the handed month.
    const std::unique_ptr<QWidget> parameters =
        CreateRegisteredWindow("TNewSalesRegisterWnd", Handed());
    const auto* registerOptions = dynamic_cast<const TNewSalesRegisterWnd*>(parameters.get());
    ASSERT_NE(registerOptions, nullptr);
    EXPECT_EQ(registerOptions->GetDateFrom(), DateOf(year, month, 1));

    // The rate download asks for the tables of the day before the handed
    // day; the window that downloads them takes the handed moment.
    const std::unique_ptr<QWidget> ratesDay =
        CreateRegisteredWindow("TUpdateCurrencyRatesWnd", Handed());
    const auto* ratesDayFrame = ratesDay->findChild<const TTDateFrame*>("DateFrame");
    ASSERT_NE(ratesDayFrame, nullptr);
    EXPECT_EQ(ratesDayFrame->GetDate(), handedDay - 1);
    const std::unique_ptr<QWidget> download =
        CreateRegisteredWindow("TCurrExchngRatesUpdateWnd", Handed());
    const auto* downloadWindow = dynamic_cast<const TCurrExchngRatesUpdateWnd*>(download.get());
    ASSERT_NE(downloadWindow, nullptr);
    EXPECT_EQ(downloadWindow->Date(), handedClock_.Moment());

    // Every period filter of every list starts at the handed day.
    int filters = 0;
    for (const std::string& name : RegisteredWindowClasses()) {
        if (!WindowReadsServices(name))
            continue;
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> made = CreateRegisteredWindow(name, Handed());
        for (const TListMonthFilterWnd* filter : made->findChildren<TListMonthFilterWnd*>()) {
            EXPECT_EQ(filter->RangeStart, handedDay) << filter->objectName().toStdString();
            ++filters;
        }
        for (const TPanelPeriodFilterWnd* filter : made->findChildren<TPanelPeriodFilterWnd*>()) {
            EXPECT_EQ(filter->RangeStart, handedDay) << filter->objectName().toStdString();
            ++filters;
        }
    }
    EXPECT_GE(filters, 3);
}

}  // namespace services_windows_test
