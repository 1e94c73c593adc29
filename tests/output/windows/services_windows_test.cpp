// The windows that read the run's services (they write the data file or the
// settings) use the services their maker handed them, never the run's own
// pieces: made by the registry, or opened by the main window, with services
// of the test's own (another data folder, a clock standing elsewhere), each
// keeps those and writes where they say, and hands them on to the windows it
// opens (a list to its editors, the editors to the pick windows). So do
// the settings they read: those of their services, not the run's.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/advanced_invoice_wnd.h"
#include "editors/copy_headers_frame.h"
#include "editors/date_frame_ex.h"
#include "editors/invoice_base_wnd.h"
#include "editors/print_payment_docs_wnd.h"
#include "editors/serial_no_frame.h"
#include "every_window.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/money.h"
#include "framework/network/database_client.h"
#include "framework/network/request_server.h"
#include "framework/objects/dictionary.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "framework/storage/storage_core.h"
#include "layout/digital_signature_wnd.h"
#include "lists/grid/smart_list_view.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/object_list_base_wnd.h"
#include "lists/panel_period_filter_wnd.h"
#include "lists/reports/export_report_wnd.h"
#include "lists/reports/list_report_dialogs.h"
#include "lists/reports/print_report_format_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/currency_frame.h"
#include "masterdata/currency_select_wnd.h"
#include "masterdata/currency_wnd.h"
#include "masterdata/customer_frame.h"
#include "masterdata/customer_wnd.h"
#include "masterdata/product_wnd.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/document_digest.h"
#include "model/document_kind.h"
#include "model/item_line.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/product.h"
#include "model/regular_invoice.h"
#include "output/email_settings_wnd.h"
#include "output/new_sales_register_wnd.h"
#include "output/send_email_wnd.h"
#include "registers/invoices_list_wnd.h"
#include "shell/main_window/main_window.h"
#include "shell/rate_update/rates_update_wnd.h"
#include "shell/services/application_services.h"
#include "shell/services/email_service.h"
#include "shell/services/replaced_data.h"
#include "shell/services/run_session.h"
#include "shell/services/table_script.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_frame.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/toolkit/calendar_wnd.h"
#include "shell/toolkit/command_end.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dictionary_memo_frame.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/remarks_wnd.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/phrase_helpers.h"
#include "support/scratch_application.h"
#include "support/scratch_folder.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace services_windows_test {

// A window holding the given services, for a kept dialog shown over a
// window of those services (the send window over an editor, the signature
// options over a list).
class TServicesHolder : public QWidget, public TServicesWindow {
  public:
    explicit TServicesHolder(const TApplicationServices& services) : TServicesWindow(services) {}
};

class ServicesWindows : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows(TestSession(), TestSteadyClock());
        previousXdi_ = SetXDI(&xdi_);
        handed_.emplace(settings_, *storage, handedApp_, handedClock_, RealFileSystem(),
                        TestDatabase(), TestSession());
        SwitchOffOpeningHints(otherSettings_);
        other_.emplace(otherSettings_, otherDatabase_.Storage(), handedApp_, handedClock_,
                       RealFileSystem(), otherDatabase_, TestSession());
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
    // Windows that read one piece of the services are made with that piece
    // of the handed ones and hold no more (the settings of the document
    // translations and of the register's payment options, the clock of the
    // new sales register's dates; each piece is checked where the window's
    // walk reads it).
    const std::vector<std::string> madeWithAPiece = {"TTranslatorWnd", "TNewSalesRegisterWnd",
                                                     "TInvoicesListPaymentsWnd"};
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
                if (std::find(madeWithAPiece.begin(), madeWithAPiece.end(), name) !=
                    madeWithAPiece.end()) {
                    EXPECT_EQ(dynamic_cast<const TServicesWindow*>(made.get()), nullptr);
                    continue;
                }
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

// No window writes the data file: the end of every command writes that of
// each set of services the program writes (TDataFileWritesAtCommandEnd, as
// the start-up installs it for its own). A list of a second database, with
// a data folder of its own, deletes, its editor adds, it starts a new
// document, and an editor shown through its services' editing saves: each
// change reaches that database's data file, never the run's; and a change
// made meanwhile in a window of the run's database reaches the run's file
// only.
TEST_F(ServicesWindows, AListAndTheEditorsItOpensChangeTheDataFileOfTheirOwnDatabase) {
    const std::string secondFile = DataFilePath(handedApp_);
    const std::string runFile = DataFilePath(app_);
    ASSERT_NE(secondFile, runFile);
    // The run's services, whose data file the end of every command writes.
    const TApplicationServices& runServices = TestWindowServices();
    // The second database's services as a start-up of their own makes them:
    // a session of their own, the data file's ids, the data file read (it
    // holds the data as they are), and their writes at every command's end.
    // The settings are the run's (the invoice's numbering reads them).
    TRunSession secondSession;
    const TWindowServices second(settings_, otherDatabase_.Storage(), handedApp_, handedClock_,
                                 RealFileSystem(), otherDatabase_, secondSession);
    const TApplicationServices& secondServices = second.Services();
    Dbstorage::TDBStorage& secondStorage = otherDatabase_.Storage();
    for (const char16_t* iso : {u"PLN", u"EUR", u"USD"}) {
        TCurrency currency;
        currency.IsoCode = iso;
        currency.Sign = iso;
        currency.Denominator = 1u;
        currency.CurrentRate = 1.0;
        currency.CreateWithChildren(otherDatabase_.Client(), std::nullopt, std::nullopt);
    }
    NoteDataFileHoldsData(secondServices);
    const TDataFileWritesAtCommandEnd writes(secondServices);
    ASSERT_FALSE(std::filesystem::exists(secondFile));
    ASSERT_FALSE(std::filesystem::exists(runFile));
    // Only the second database's file was written, and it holds that
    // database as it is now.
    const auto writtenInSecond = [&] {
        const bool second = std::filesystem::exists(secondFile) &&
                            secondStorage.FileHoldsImage(RealFileSystem(), secondFile);
        const bool run = std::filesystem::exists(runFile);
        std::filesystem::remove(secondFile);
        std::filesystem::remove(runFile);
        return second && !run;
    };
    TBoxAnswers answers;
    const std::unique_ptr<QWidget> made =
        CreateRegisteredWindow("TCustomersListWnd", secondServices);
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
    EXPECT_EQ(ListedCount(secondStorage, ObjectType::kCustomer), 1);
    EXPECT_EQ(ListedCount(*storage, ObjectType::kCustomer), 0);
    EXPECT_TRUE(writtenInSecond()) << "the customer's editor";

    customers->Refresh();
    ASSERT_EQ(customers->SelectResultFrame->GetRowCount(), 1);
    customers->SelectResultFrame->AddSelectedIndex(0);
    customers->SelectResultFrame->SelectionChanged();
    customers->DeleteSelected();
    EXPECT_EQ(customers->SelectResultFrame->GetRowCount(), 0);
    EXPECT_TRUE(writtenInSecond()) << "the delete";

    const std::unique_ptr<QWidget> registerWnd =
        CreateRegisteredWindow("TInvoicesListWnd", secondServices);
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
    const TEditorRun run = secondServices.Editing.ShowEditor(kDocVat, invoice.get(), 0, nullptr);
    CancelModalActions();
    EXPECT_TRUE(savedHolds);
    EXPECT_NE(run.StoredId, 0u);
    EXPECT_TRUE(secondStorage.Exists(ObjectType::kRegularInvoice, run.StoredId));
    EXPECT_FALSE(storage->Exists(ObjectType::kRegularInvoice, run.StoredId));
    EXPECT_TRUE(writtenInSecond()) << "the invoice's editor";

    // A window of the run's database, while the second's writes stand: its
    // change reaches the run's data file and leaves the second's alone. The
    // editor a list opens is kept with the services it was first made with
    // (the second's): the run's list gets one of its own.
    DestroyKeptWindows();
    const std::unique_ptr<QWidget> runList =
        CreateRegisteredWindow("TCustomersListWnd", runServices);
    auto* runCustomers = dynamic_cast<TObjectListBaseWnd*>(runList.get());
    ASSERT_NE(runCustomers, nullptr);
    runCustomers->show();
    WhenModalShows([&](QWidget* modal) {
        if (auto* editor = dynamic_cast<TCustomerWnd*>(modal)) {
            editor->CustomerFrame->EName->setText("Firma Biegu");
            editor->BSave->click();
        }
    });
    runCustomers->AddNew();
    CancelModalActions();
    EXPECT_EQ(ListedCount(*storage, ObjectType::kCustomer), 1);
    EXPECT_TRUE(std::filesystem::exists(runFile) &&
                storage->FileHoldsImage(RealFileSystem(), runFile));
    EXPECT_FALSE(std::filesystem::exists(secondFile));
}

TEST_F(ServicesWindows, TheSettingsWindowsOkWritesTheHandedSettingsFile) {
    const std::string handedFile = handedFolder_.Path(handedApp_.GetSettingsFileName());
    const std::string runFile = folder_.Path(app_.GetSettingsFileName());
    ASSERT_NE(handedFile, runFile);
    // The end of every command writes the files of these services, as the
    // program's start-up has it write those of the run's.
    const TDataFileWritesAtCommandEnd writes(Handed());
    NoteSettingsFileHoldsSettings(Handed());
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
    window->findChild<QCheckBox*>("CBDoAutobackup")->click();
    QTest::mouseClick(ok, Qt::LeftButton);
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
        // Made with the handed settings alone.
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
    EXPECT_EQ(Texts(*LoadPhraseDictionary(TestDatabase().Server(),
                                          static_cast<uint32_t>(remarks->GetKind()))),
              u"");
}

// Two databases side by side, the run's and the handed one, each with
// currencies of its own: every list window made with the handed services
// queries the handed server, the currencies list shows the handed rows, and
// the currency caches answer for the server they are handed, never for the
// run's.
TEST_F(ServicesWindows, EveryListAndCurrencyReaderReadsTheServerItIsHanded) {
    storage->LoadDefaultCurrencies();
    Dbstorage::TDBStorage& otherStorage = otherDatabase_.Storage();
    otherStorage.LoadDefaultCurrencies();
    TCurrency only;
    only.IsoCode = u"XTS";
    only.Sign = u"T";
    only.NamePl = u"Waluta testowa";
    only.CreateWithChildren(otherDatabase_.Client(), std::nullopt, std::nullopt);
    Network::TRequestServer& run = TestDatabase().Server();
    Network::TRequestServer& handed = otherDatabase_.Server();
    ASSERT_NE(&run, &handed);

    // The caches of each server.
    const auto listed = [](const TCurrenciesList& list, const std::u16string& iso) {
        for (int32_t i = 0; i < list.GetCount(); ++i)
            if (list.GetCurrency(i) != nullptr && list.GetCurrency(i)->IsoCode.GetValue() == iso)
                return true;
        return false;
    };
    EXPECT_TRUE(listed(GetCurrencies(handed), u"XTS"));
    EXPECT_FALSE(listed(GetCurrencies(run), u"XTS"));
    const int32_t id = CurrencyIdByCaption(handed, "XTS");
    EXPECT_NE(id, 0);
    EXPECT_EQ(CurrencyCaptionById(handed, id), "XTS");
    EXPECT_EQ(CurrencyIdByCaption(run, "XTS"), 0);
    EXPECT_EQ(CurrencyCaptionById(run, id), "");
    ReleaseCurrencies(handed);
    ReleaseCurrencyDictionary(handed);
    EXPECT_TRUE(listed(GetCurrencies(handed), u"XTS"));
    EXPECT_EQ(CurrencyIdByCaption(handed, "XTS"), id);

    // The currency frame of a window of the handed services names its
    // currency from the handed database, and the pick window it opens lists
    // that database's currencies, though the kept pick window was made for
    // a window of the run's database first.
    ASSERT_NE(GetWindowAs<TCurrencySelectWnd>("TCurrencySelectWnd", Handed()), nullptr);
    {
        TServicesHolder holder(Other());
        auto& frame = *new TCurrencyFrame(&holder);
        frame.SetCurrencyId(id);
        EXPECT_EQ(frame.EISO->text().toStdString(), "XTS");
        frame.SetCurrencyId(static_cast<int>(kHomeCurrencyId));
        EXPECT_EQ(frame.EISO->text().toStdString(), "PLN");
        holder.show();
        bool picked = false;
        WhenModalShows([&](QWidget* modal) {
            auto* pick = qobject_cast<TCurrencySelectWnd*>(modal);
            ASSERT_NE(pick, nullptr);
            for (int row = 0; row < pick->List->topLevelItemCount(); ++row) {
                if (pick->List->topLevelItem(row)->text(1) == "XTS") {
                    pick->List->clearSelection();
                    pick->List->topLevelItem(row)->setSelected(true);
                    picked = true;
                }
            }
            if (picked)
                pick->BSelect->click();
            else
                pick->reject();
        });
        frame.SBChange->click();
        EXPECT_TRUE(picked);
        EXPECT_EQ(frame.GetCurrencyId(), id);
        EXPECT_EQ(frame.EISO->text().toStdString(), "XTS");
    }

    // Every list, made as the program makes it.
    int lists = 0;
    for (const std::string& name : RegisteredWindowClasses()) {
        SCOPED_TRACE(name);
        if (!WindowReadsServices(name))
            continue;
        try {
            const std::unique_ptr<QWidget> made = CreateRegisteredWindow(name, Other());
            const auto* list = dynamic_cast<const TObjectListBaseWnd*>(made.get());
            if (list == nullptr)
                continue;
            ++lists;
            ASSERT_NE(list->Query, nullptr);
            EXPECT_EQ(list->Query->Server(), &handed);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "could not be made: " << error.what();
        }
    }
    EXPECT_GE(lists, 5);

    // The currencies list shows the handed database's rows.
    const std::unique_ptr<QWidget> made = CreateRegisteredWindow("TCurrenciesListWnd", Other());
    auto* currencies = dynamic_cast<TObjectListBaseWnd*>(made.get());
    ASSERT_NE(currencies, nullptr);
    currencies->OnShellLoaded();
    currencies->RunQuery();
    const TSelectResult& rows = *currencies->Query->Result;
    const int32_t isoColumn = rows.IndexOfColumn(326);
    ASSERT_GE(isoColumn, 0);
    std::vector<std::u16string> codes;
    for (int32_t row = 0; row < rows.GetRecordCount(); ++row)
        codes.push_back(rows.GetRecord(row)->GetField(isoColumn).ValueString());
    EXPECT_EQ(codes.size(), static_cast<size_t>(GetCurrencies(handed).GetCount()));
    EXPECT_NE(std::find(codes.begin(), codes.end(), u"XTS"), codes.end());

    // The document lists' currency cells come from the database that lists
    // them: an invoice in the currency only the handed database holds shows
    // its code in every list that shows the invoice.
    const std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV 1/XTS");
    invoice->GetData()->IssueDate = handedClock_.Day();
    invoice->GetData()->Currency = static_cast<uint32_t>(id);
    invoice->CreateWithChildren(otherDatabase_.Client(), std::nullopt, std::nullopt);
    // And a cash voucher of its own in that currency, for the payment lists.
    TPaymentReceipt voucher;
    voucher.GetData()->Kind = StoredKind(kDocKW);
    voucher.GetData()->Number = u"KW 1/XTS";
    voucher.GetData()->IssueDate = handedClock_.Day();
    voucher.GetData()->Currency = static_cast<uint32_t>(id);
    voucher.GetPaymentData()->AmountFromInvoice = false;
    voucher.GetPaymentData()->Amount = 40 * kMoneyPerUnit;
    voucher.GetPaymentData()->Recipient = u"Nowak";
    voucher.CreateWithChildren(otherDatabase_.Client(), std::nullopt, std::nullopt);
    int cells = 0;
    for (const std::string& name : RegisteredWindowClasses()) {
        SCOPED_TRACE(name);
        if (!WindowReadsServices(name) || name == "TCurrenciesListWnd")
            continue;
        const std::unique_ptr<QWidget> list = CreateRegisteredWindow(name, Other());
        auto* documents = dynamic_cast<TObjectListBaseWnd*>(list.get());
        if (documents == nullptr)
            continue;
        documents->OnShellLoaded();
        documents->RunQuery();
        const TSelectResult& result = *documents->Query->Result;
        const int32_t column = result.IndexOfColumn(326);
        for (int32_t row = 0; column >= 0 && row < result.GetRecordCount(); ++row) {
            ++cells;
            EXPECT_EQ(result.GetRecord(row)->GetField(column).ValueString(), u"XTS");
        }
    }
    EXPECT_GE(cells, 2);

    // Every kind of the catalogue run on that database, the CSV lists and
    // reports no window shows included, names it the same way (a kind that
    // needs parameters it is not given is passed over).
    int kinds = 0;
    for (int32_t kind = 1; kind <= 200; ++kind) {
        if (kind == Dbstorage::QueryKind::kCurrencyDictionary ||
            kind == Dbstorage::QueryKind::kCurrencies)
            continue;
        TSelectQuery query;
        query.SetServer(&handed);
        query.SetQuery(kind);
        try {
            query.Run();
        } catch (const std::exception&) {
            continue;
        }
        const TSelectResult& result = *query.Result;
        bool named = false;
        for (const uint32_t field : {156u, 326u, 786u}) {
            const int32_t column = result.IndexOfColumn(field);
            for (int32_t row = 0; column >= 0 && row < result.GetRecordCount(); ++row) {
                named = true;
                EXPECT_EQ(result.GetRecord(row)->GetField(column).ValueString(), u"XTS")
                    << "kind " << kind << ", field " << field;
            }
        }
        kinds += named ? 1 : 0;
    }
    EXPECT_GE(kinds, 4);
}

// The date fields whose window sets a date of its own when it is made: the
// days after the handed day they show, or no date (none).
const std::map<std::string, std::optional<int>> kDateSetByItsWindow = {
    {"TUpdateCurrencyRatesWnd DateFrame", -1},
    {"TExchangeRateWnd DateFrame", std::nullopt},
};

// Whatever defaults to today or stamps the moment reads the clock of the
// services its window was handed, not the run's: the handed clock stands on
// another day, month and year than the run's.
TEST_F(ServicesWindows, EveryReaderOfTheClockReadsTheHandedOne) {
    const TDateTime handedDay = handedClock_.Day();
    // The run's clock (the fixture's) stands on another day, month and year.
    ASSERT_NE(handedDay, TestClock().Day());
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(handedDay, year, month, day);

    // The data file is stamped with the moment of the saver's clock.
    ASSERT_TRUE(SaveData(Handed(), true));
    Dbstorage::TArchiveInformation saved;
    storage->ReadHeaderFromFile(RealFileSystem(), DataFilePath(handedApp_), saved);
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

    // Every period filter of every list starts at the handed day, and every
    // grid's date editors at the handed day.
    int filters = 0;
    int grids = 0;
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
        // The grid has no meta-object of its own: findChildren would take
        // every frame for one.
        for (const QWidget* child : made->findChildren<QWidget*>()) {
            if (const auto* grid = dynamic_cast<const TSmartListView*>(child)) {
                EXPECT_EQ(grid->Clock().Moment(), handedClock_.Moment())
                    << grid->objectName().toStdString();
                ++grids;
            }
        }
    }
    EXPECT_GE(filters, 3);
    // The item grids of the invoice, correction and sale editors at least.
    EXPECT_GE(grids, 3);

    // Every date field of every window, made in code or by a designer form
    // (the customer's and the seller's identity-document date, the VAT date
    // of the additional settings, the RR duplicate's date), starts at the
    // handed moment unless its window set another date, and its calendar
    // opens at the handed day while it holds none.
    std::vector<std::string> dated;
    const auto walkDateFrames = [&](const std::string& name, QWidget& made) {
        SCOPED_TRACE(name);
        for (TTDateFrame* frame : made.findChildren<TTDateFrame*>()) {
            const std::string field = name + " " + frame->objectName().toStdString();
            SCOPED_TRACE(field);
            const TDateTime shown = frame->GetDate();
            const auto set = kDateSetByItsWindow.find(field);
            if (set == kDateSetByItsWindow.end())
                EXPECT_EQ(shown, handedClock_.Moment());
            else
                EXPECT_EQ(shown, set->second ? handedDay + *set->second : 0.0);
            // A field its window disables (no document yet) is switched on,
            // as a document would, so that its button opens the calendar.
            frame->SetEnabled(true);
            frame->SetDate(0.0);
            bool opened = false;
            WhenModalShows([&](QWidget* modal) {
                auto* calendar = qobject_cast<TCalendarWnd*>(modal);
                ASSERT_NE(calendar, nullptr);
                opened = true;
                EXPECT_EQ(calendar->Calendar->selectedDate(), DateTimeToQDate(handedDay));
                calendar->BCancel->click();
            });
            frame->BChange->click();
            EXPECT_TRUE(opened);
            dated.push_back(field);
        }
        for (const TDateFrameEx* frame : made.findChildren<TDateFrameEx*>()) {
            SCOPED_TRACE(frame->objectName().toStdString());
            EXPECT_EQ(frame->Date, handedClock_.Moment());
            dated.push_back(name + " " + frame->objectName().toStdString());
        }
    };
    for (const std::string& name : RegisteredWindowClasses()) {
        const std::unique_ptr<QWidget> made = WindowReadsServices(name)
                                                  ? CreateRegisteredWindow(name, Handed())
                                                  : CreateRegisteredWindow(name);
        walkDateFrames(name, *made);
    }
    for (const char* field :
         {"TCustomerWnd IDDateFrame", "TSellerWnd IDDateFrame", "TAdvancedInvoiceWnd VatDateFrame",
          "TRRAdvancedWnd DuplicateFrame", "TRegularInvoiceWnd DateOfSaleFrame",
          "TCrtInvoiceWnd DateOfSaleFrame", "TExchangeRateWnd DateFrame",
          "TSettingsWnd IDDateFrame", "TPaymentWnd DateFrame", "TCsvWndEx StartDateFrame"})
        EXPECT_NE(std::find(dated.begin(), dated.end(), field), dated.end()) << field;
}

// Each window made with services whose settings are not the run's shows
// and keeps the values of its own: every value below is set apart in those
// settings, while the run's hold another.
TEST_F(ServicesWindows, EachWindowReadsAndWritesTheSettingsOfItsServices) {
    TMySettings own;
    SwitchOffOpeningHints(own);
    std::optional<TWindowServices> made;
    made.emplace(own, *storage, handedApp_, handedClock_, RealFileSystem(), TestDatabase(),
                 TestSession());
    const TApplicationServices& services = made->Services();
    // The seller, the numbering and the scheme as the run's, so that an
    // invoice saves alike under either.
    own.Name = "Inny Sprzedawca";
    own.Address = settings_.Address;
    own.NIP = settings_.NIP;
    own.SerialNoMode = settings_.SerialNoMode;
    own.MarginScheme = settings_.MarginScheme;

    const struct {
        const char* window;
        std::function<void()> walk;
    } windows[] = {
        {"TInvoicesListPaymentsWnd",
         [&] {
             settings_.ShowPaymentTerms = false;
             settings_.HilightOverdue = false;
             settings_.PaymentOverdue = 3;
             own.ShowPaymentTerms = true;
             own.HilightOverdue = true;
             own.PaymentOverdue = 17;
             const std::unique_ptr<QWidget> options =
                 CreateRegisteredWindow("TInvoicesListPaymentsWnd", services);
             options->show();
             auto* days = options->findChild<QSpinBox*>("UDOverdue");
             ASSERT_NE(days, nullptr);
             EXPECT_TRUE(options->findChild<QCheckBox*>("CBShowPaymentCol")->isChecked());
             EXPECT_TRUE(options->findChild<QCheckBox*>("CBHighlightOverdue")->isChecked());
             EXPECT_EQ(days->value(), 17);
             days->stepUp();
             options->findChild<QPushButton*>("BOK")->click();
             EXPECT_EQ(own.PaymentOverdue, 18);
             EXPECT_EQ(settings_.PaymentOverdue, 3);
         }},
        {"TInvoicesListWnd",
         [&] {
             settings_.Type = static_cast<int>(StoredKind(kDocVat));
             settings_.TaxationPeriod = 1;
             own.Type = static_cast<int>(StoredKind(kDocReceipt));
             own.TaxationPeriod = 2;
             const std::unique_ptr<QWidget> made =
                 CreateRegisteredWindow("TInvoicesListWnd", services);
             auto* list = dynamic_cast<TInvoicesListWnd*>(made.get());
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->GetKind(), own.Type);
             // The period combo counts in quarters.
             EXPECT_EQ(list->PeriodFilter->GetFilterWnd()->PeriodType, 1);
         }},
        {"TPrintDocsWnd",
         [&] {
             settings_.DefaultPages = 0;
             settings_.CopyCount = 1;
             own.DefaultPages = 3;
             own.CopyCount = 4;
             const std::unique_ptr<QWidget> options =
                 CreateRegisteredWindow("TPrintDocsWnd", services);
             options->show();
             auto* copies = options->findChild<TCopyHeadersFrame*>("CopyHeadersFrame");
             ASSERT_NE(copies, nullptr);
             EXPECT_EQ(copies->GetValue(), 3);
             EXPECT_EQ(copies->GetCopyCount(), 4);
         }},
        {"TSaveDocsWnd",
         [&] {
             // The folder the last batch was saved to; OK keeps the new one.
             settings_.PDFMultipleSaveDirectory.clear();
             own.PDFMultipleSaveDirectory = handedFolder_.Folder().string();
             const std::unique_ptr<QWidget> options =
                 CreateRegisteredWindow("TSaveDocsWnd", services);
             options->show();
             auto* directory = options->findChild<QLineEdit*>("EDirectory");
             auto* copies = options->findChild<TCopyHeadersFrame*>("CopyHeadersFrame");
             ASSERT_NE(directory, nullptr);
             ASSERT_NE(copies, nullptr);
             EXPECT_EQ(directory->text().toStdString(), own.PDFMultipleSaveDirectory);
             EXPECT_EQ(copies->GetValue(), own.DefaultPages);
             EXPECT_EQ(copies->GetCopyCount(), own.CopyCount);
             directory->setText(QString::fromStdString(folder_.Folder().string()));
             options->findChild<QPushButton*>("BStart")->click();
             EXPECT_EQ(own.PDFMultipleSaveDirectory, folder_.Folder().string());
             EXPECT_TRUE(settings_.PDFMultipleSaveDirectory.empty());
         }},
        {"TPrintPaymentDocsWnd",
         [&] {
             settings_.RemittancePrintOnForm = false;
             own.RemittancePrintOnForm = true;
             const std::unique_ptr<QWidget> made =
                 CreateRegisteredWindow("TPrintPaymentDocsWnd", services);
             auto* options = dynamic_cast<TPrintPaymentDocsWnd*>(made.get());
             ASSERT_NE(options, nullptr);
             options->show();
             EXPECT_TRUE(options->CBPrintOnForm->isChecked());
         }},
        {"TProductWnd",
         [&] {
             settings_.Unit = "szt.";
             settings_.TaxRate = 23.0;
             own.Unit = "kg";
             own.TaxRate = 8.0;
             const std::unique_ptr<QWidget> made = CreateRegisteredWindow("TProductWnd", services);
             auto* product = dynamic_cast<TProductWnd*>(made.get());
             ASSERT_NE(product, nullptr);
             product->StoredId = 0;
             product->SetMode(1);
             EXPECT_EQ(product->CBUnitType->currentText(), "kg");
             EXPECT_EQ(product->CBTaxRate->currentText(), "8");
         }},
        {"TCustomersListWnd",
         [&] {
             settings_.ReportFontSize = 9;
             own.ReportFontSize = 13;
             const std::unique_ptr<QWidget> made =
                 CreateRegisteredWindow("TCustomersListWnd", services);
             auto* list = dynamic_cast<TObjectListBaseWnd*>(made.get());
             ASSERT_NE(list, nullptr);
             TTableScriptParams params;
             list->FillReportFormat(params);
             EXPECT_EQ(params.FontSize, 13);
             const std::vector<std::string> heading = list->ReportHeadingLines();
             ASSERT_FALSE(heading.empty());
             EXPECT_NE(heading[0].find(own.Name), std::string::npos) << heading[0];
             // Its report dialog's page format: read from and kept in those.
             auto* dialog = GetWindowAs<TPrintReportWnd>(kPrintReportWndClass);
             ASSERT_NE(dialog, nullptr);
             list->PrepareReportWnd(*dialog);
             int shownSize = 0;
             WhenModalShows([&](QWidget* modal) {
                 auto* format = dynamic_cast<TPrintReportFormatWnd*>(modal);
                 ASSERT_NE(format, nullptr);
                 shownSize = format->GetFontSize();
                 format->SetFontSize(15);
                 format->BOK->click();
             });
             dialog->BFormat->click();
             CancelModalActions();
             EXPECT_EQ(shownSize, 13);
             EXPECT_EQ(own.ReportFontSize, 15);
             EXPECT_EQ(settings_.ReportFontSize, 9);
         }},
        {"TSalesRegisterWnd",
         [&] {
             settings_.SalesReportFontSize = 9;
             own.SalesReportFontSize = 14;
             const std::unique_ptr<QWidget> made =
                 CreateRegisteredWindow("TSalesRegisterWnd", services);
             auto* report = dynamic_cast<TObjectListBaseWnd*>(made.get());
             ASSERT_NE(report, nullptr);
             TTableScriptParams params;
             report->FillReportFormat(params);
             EXPECT_EQ(params.FontSize, 14);
         }},
        {"TRegularInvoiceWnd",
         [&] {
             // The copies its advanced options start from, the seller its
             // button fills in, the payment its first save adds.
             settings_.DefaultPages = 0;
             settings_.CopyCount = 1;
             settings_.PaidInCashAutoPaid = false;
             own.DefaultPages = 3;
             own.CopyCount = 4;
             own.PaidInCashAutoPaid = true;
             TBoxAnswers answers;
             const std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV 8/2026");
             bool shown = false;
             WhenModalShows([&](QWidget* modal) {
                 auto* editor = dynamic_cast<TInvoiceBaseWnd*>(modal);
                 if (editor == nullptr)
                     return;
                 shown = true;
                 auto* advanced = FindKeptWindow("TAdvancedInvoiceWnd");
                 auto* copies = dynamic_cast<TAdvancedInvoiceWnd*>(advanced);
                 EXPECT_NE(copies, nullptr);
                 if (copies != nullptr) {
                     EXPECT_EQ(copies->GetCopyVariant(), 3);
                     EXPECT_EQ(copies->GetCopyCount(), 4);
                 }
                 // The issuer frame's button fills in the default seller; the
                 // editor is saved either way, so that it closes.
                 auto* issuer = editor->findChild<QWidget*>("IssuerFrame");
                 auto* fill =
                     issuer != nullptr ? issuer->findChild<QPushButton*>("BDefault") : nullptr;
                 EXPECT_NE(fill, nullptr);
                 if (fill != nullptr)
                     fill->click();
                 editor->BSave->click();
             });
             const TEditorRun run = services.Editing.ShowEditor(kDocVat, invoice.get(), 0, nullptr);
             CancelModalActions();
             ASSERT_TRUE(shown);
             ASSERT_NE(run.StoredId, 0u);
             const std::unique_ptr<TRegularInvoice> stored = LoadInvoice(run.StoredId);
             ASSERT_NE(stored, nullptr);
             EXPECT_EQ(Utf8(stored->GetData()->GetIssuer()->Name.GetValue()), own.Name);
             ASSERT_NE(stored->GetPayments(), nullptr);
             EXPECT_EQ(stored->GetPayments()->GetActiveCount(), 1);
         }},
        {"TSendEmailWndEx",
         [&] {
             // The account and the templates are those of the window it is
             // shown over: no account there, although the run has one.
             settings_.ConfigureSMTP = true;
             own.ConfigureSMTP = false;
             own.MessageTemplates->Clear();
             own.MessageTemplates->Add("Własny", "Temat własny", "Treść");
             TEmailService* mail = TestSession().EmailService();
             ASSERT_NE(mail, nullptr);
             TSendEmailValues values;
             values.Subject = "FV 9/2026";
             mail->SetSendEmailValues(values, *own.MessageTemplates);
             auto* window = GetWindowAs<TSendEmailWndEx>("TSendEmailWndEx");
             ASSERT_NE(window, nullptr);
             auto* templates = window->findChild<QComboBox*>("CBTemplates");
             ASSERT_NE(templates, nullptr);
             ASSERT_EQ(templates->count(), 1);
             EXPECT_EQ(templates->itemText(0), "Własny");
             TServicesHolder over(services);
             window->setParent(&over, window->windowFlags());
             {
                 TBoxAnswers answers;
                 EXPECT_TRUE(window->ConfigurePrompt());
             }
             own.ConfigureSMTP = true;
             settings_.ConfigureSMTP = false;
             EXPECT_FALSE(window->ConfigurePrompt());
             window->setParent(nullptr, window->windowFlags());
         }},
        {"TDigitalSignatureWndEx",
         [&] {
             // Shows and memorises the signature of the window it runs for.
             settings_.CertificateFile = "/run/firma.p12";
             settings_.SignatureLocation = "Warszawa";
             own.CertificateFile = "/own/firma.p12";
             own.SignatureLocation = "Kraków";
             TServicesHolder over(services);
             TDigitalSignatureWndEx window(&over);
             window.show();
             EXPECT_EQ(window.GetCertificateFile().toStdString(), own.CertificateFile);
             EXPECT_EQ(window.GetSignatureLocation().toStdString(), own.SignatureLocation);
             window.ECertificateFile->clear();
             window.ESignatureLocation->setText(" Gdańsk ");
             window.BStore->click();
             EXPECT_EQ(own.CertificateFile, "");
             EXPECT_EQ(own.SignatureLocation, "Gdańsk");
             EXPECT_EQ(settings_.CertificateFile, "/run/firma.p12");
             EXPECT_EQ(settings_.SignatureLocation, "Warszawa");
         }},
        {"TFV192VRK12",
         [&] {
             settings_.View = 0;
             own.View = 0;
             // The question whether to switch is answered Yes.
             TBoxAnswers answers;
             TFV192VRK12 main(services);
             auto* advanced = main.findChild<QAction*>("AAdvancedView");
             ASSERT_NE(advanced, nullptr);
             advanced->trigger();
             EXPECT_EQ(own.View, 1);
             EXPECT_EQ(settings_.View, 0);
         }},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.window);
        window.walk();
    }
    DestroyKeptWindows();
}

// Two databases side by side hold rows of the same ids with other values:
// each window that loads a stored object (the customer, product and
// currency windows and the invoice editor, opened on a list's row; a new
// invoice for the customer or product a list has selected), made with the
// services of the second database, shows that database's row, never the
// run's.
TEST_F(ServicesWindows, EveryWindowThatLoadsAStoredObjectLoadsItFromTheHandedDatabase) {
    Network::TDatabaseClient& run = TestDatabase().Client();
    Network::TDatabaseClient& other = otherDatabase_.Client();
    // The fixture stored three currencies in the run's database; the other
    // gets three of the same ids under other names.
    for (const char16_t* iso : {u"PLN", u"EUR", u"USD"}) {
        TCurrency currency;
        currency.IsoCode = iso;
        currency.Sign = iso;
        currency.NamePl = std::u16string(iso) + u" z drugiej bazy";
        currency.Denominator = 1u;
        currency.CurrentRate = 2.0;
        currency.CreateWithChildren(other, std::nullopt, std::nullopt);
    }
    const auto storeCustomer = [](Network::TDatabaseClient& client, const char16_t* name) {
        TCustomer customer;
        customer.Name = name;
        return customer.CreateWithChildren(client, std::nullopt, std::optional<int32_t>(0));
    };
    const auto storeProduct = [](Network::TDatabaseClient& client, const char16_t* name) {
        TProduct product;
        product.Name = name;
        product.Unit = u"szt.";
        product.TaxRate = 23.0;
        product.CalcBy = 1u;
        return product.CreateWithChildren(client, std::nullopt, std::optional<int32_t>(0));
    };
    ASSERT_EQ(storeCustomer(run, u"Klient Biegu"), storeCustomer(other, u"Klient Drugiej Bazy"));
    ASSERT_EQ(storeProduct(run, u"Towar Biegu"), storeProduct(other, u"Towar Drugiej Bazy"));
    // Invoices of the handed clock's day, which the register shows at first.
    const auto storeInvoice = [&](Network::TDatabaseClient& client, const char16_t* number) {
        const std::unique_ptr<TRegularInvoice> invoice = NewInvoice(number);
        invoice->GetData()->IssueDate = handedClock_.Day();
        invoice->GetSaleData()->SaleDate = handedClock_.Day();
        return invoice->CreateWithChildren(client, std::nullopt, std::nullopt);
    };
    ASSERT_EQ(storeInvoice(run, u"FV 1/BIEG"), storeInvoice(other, u"FV 1/DRUGA"));

    // What a stored object of the id holds in a database, as a window shows
    // it.
    using TStoredText = std::function<QString(Network::TRequestServer&, uint32_t)>;
    const auto customerName = [](Network::TRequestServer& server, uint32_t id) {
        TCustomer customer;
        customer.Id = id;
        customer.LoadFrom(server, 0);
        return QString::fromStdU16String(customer.Name.GetValue());
    };
    const TStoredText productName = [](Network::TRequestServer& server, uint32_t id) {
        TProduct product;
        product.Id = id;
        product.LoadFrom(server, 0);
        return QString::fromStdU16String(product.Name.GetValue());
    };
    const TStoredText currencyName = [](Network::TRequestServer& server, uint32_t id) {
        TCurrency currency;
        currency.Id = id;
        currency.LoadFrom(server, 0);
        return QString::fromStdU16String(currency.NamePl.GetValue());
    };
    const TStoredText invoiceNumber = [](Network::TRequestServer& server, uint32_t id) {
        TRegularInvoice invoice;
        invoice.Id = id;
        invoice.LoadFrom(server, 0);
        return QString::fromStdU16String(invoice.GetData()->Number.GetValue());
    };
    const auto documentPurchaser = [](QWidget* modal) {
        const auto* editor = dynamic_cast<TInvoiceBaseWnd*>(modal);
        if (editor == nullptr || editor->GetDocument() == nullptr)
            return QString();
        return QString::fromStdU16String(DigestOf(*editor->GetDocument()).Purchaser);
    };
    const auto firstLineProduct = [](QWidget* modal) {
        const auto* editor = dynamic_cast<TInvoiceBaseWnd*>(modal);
        const auto* invoice = editor != nullptr
                                  ? dynamic_cast<const TRegularInvoice*>(editor->GetDocument())
                                  : nullptr;
        if (invoice == nullptr || invoice->GetRecords()->GetCount() == 0)
            return QString();
        const auto* line =
            dynamic_cast<const TRegInvoiceRecord*>(invoice->GetRecords()->GetItem(0));
        return line != nullptr ? QString::fromStdU16String(line->GetProduct()->Name.GetValue())
                               : QString();
    };
    // The list's "new VAT invoice" for what it has selected, as the user
    // starts one from its menu.
    const auto newInvoiceForSelected = [](TObjectListBaseWnd& list) {
        auto* action = list.findChild<QAction*>("ANewVAT");
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    };
    const struct {
        const char* list;
        // Opens the selected row (or starts from it) in a modal window.
        std::function<void(TObjectListBaseWnd&)> open;
        // What the window shows of the object it loaded.
        std::function<QString(QWidget*)> shown;
        TStoredText stored;
    } cases[] = {
        {"TCustomersListWnd", [](TObjectListBaseWnd& list) { list.OpenSelected(); },
         [](QWidget* modal) {
             auto* editor = dynamic_cast<TCustomerWnd*>(modal);
             return editor != nullptr ? editor->CustomerFrame->EName->text() : QString();
         },
         customerName},
        {"TCustomersListWnd", newInvoiceForSelected, documentPurchaser, customerName},
        {"TProductsListWnd", [](TObjectListBaseWnd& list) { list.OpenSelected(); },
         [](QWidget* modal) {
             auto* editor = dynamic_cast<TProductWnd*>(modal);
             return editor != nullptr ? editor->EName->text() : QString();
         },
         productName},
        {"TProductsListWnd", newInvoiceForSelected, firstLineProduct, productName},
        {"TCurrenciesListWnd", [](TObjectListBaseWnd& list) { list.OpenSelected(); },
         [](QWidget* modal) {
             auto* editor = dynamic_cast<TCurrencyWnd*>(modal);
             return editor != nullptr ? editor->ENamePL->text() : QString();
         },
         currencyName},
        {"TInvoicesListWnd", [](TObjectListBaseWnd& list) { list.OpenSelected(); },
         [](QWidget* modal) {
             auto* editor = dynamic_cast<TInvoiceBaseWnd*>(modal);
             return editor != nullptr ? editor->SerialNoFrame->GetText() : QString();
         },
         invoiceNumber},
    };
    for (const auto& walk : cases) {
        SCOPED_TRACE(walk.list);
        const std::unique_ptr<QWidget> made = CreateRegisteredWindow(walk.list, Other());
        auto* list = dynamic_cast<TObjectListBaseWnd*>(made.get());
        ASSERT_NE(list, nullptr);
        list->show();
        list->RunQuery();
        list->ShowQueryResult();
        ASSERT_GE(list->SelectResultFrame->GetRowCount(), 1);
        list->SelectResultFrame->AddSelectedIndex(0);
        list->SelectResultFrame->SelectionChanged();
        bool holds = false;
        QString shown;
        // The stored object the window loaded: an editor's own, else (a new
        // document) the row's.
        uint32_t id = list->SelectResultFrame->GetSelectedId(0);
        WhenModalShows([&](QWidget* modal) {
            holds = HoldsOther(modal);
            shown = walk.shown(modal);
            if (const auto* editor = dynamic_cast<const TObjectBaseWnd*>(modal);
                editor != nullptr && editor->StoredId != 0)
                id = editor->StoredId;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        {
            // A question on closing an unsaved new document is answered.
            TBoxAnswers answers;
            walk.open(*list);
        }
        CancelModalActions();
        EXPECT_TRUE(holds);
        ASSERT_NE(id, 0u);
        const QString expected = walk.stored(otherDatabase_.Server(), id);
        // The two databases differ in the row, so the run's would show.
        ASSERT_NE(expected, walk.stored(TestDatabase().Server(), id));
        EXPECT_EQ(shown.toStdString(), expected.toStdString());
    }
    DestroyKeptWindows();
}

}  // namespace services_windows_test
