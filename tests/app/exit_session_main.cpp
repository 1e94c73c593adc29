// The real program's entry (every window registered, RunApplication) driven
// from inside through a whole session: a start-up rate update against a
// loopback server that lacks table B, every command of the main window,
// every registered window kind opened and closed, an invoice's payments
// window adding a cash voucher and a remittance form, each opened again on
// its own from the vouchers list (the editor keeps its parent loaded), the
// rate downloads of an invoice in euros and of the currency list, the
// settings' document-language editor twice and the layout designer's
// Example, Default and Save, the guide by F1 in both languages, the
// calculator, the invoice's preview and printing, the RR invoice's funds,
// list windows left open in the advanced view, the view switched back and
// forth, the interface language switched both ways, then Exit. The process
// then ends as the program does, static objects last, so the sanitizers of
// the test build see everything that outlives what it points at. Exits 0
// only when the session ran to its Exit, every window a step meant to reach
// was reached, and the program ended.
//
// usage: app_exit_session <data folder> <source folder>
//        (QT_QPA_PLATFORM=offscreen)

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "editors/advanced_invoice_wnd.h"
#include "editors/invoice_base_wnd.h"
#include "editors/invoice_payments_wnd.h"
#include "editors/option_frames.h"
#include "editors/payment_doc_wnd.h"
#include "editors/products_grid_frame.h"
#include "framework/core/clock.h"
#include "framework/objects/object_factory.h"
#include "lists/object_list_base_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/currency_frame.h"
#include "masterdata/exchange_rate_wnd.h"
#include "model/base_document.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/document_kind.h"
#include "model/item_line.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "platform/translation/language_registry.h"
#include "registers/slips_list_wnd.h"
#include "shell/main_window/main_window.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/legacy_data_conversion.h"
#include "shell/startup/startup.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"

namespace {

// Commands that end the session or start programs this machine may lack;
// the calculator runs later, against one of the session's own.
const QStringList kSkippedCommands = {"AExit",      "ACalculator", "ACCSalary",     "ALCSalary",
                                      "ACInterest", "ATInterest",  "ADepreciation", "AVerifier"};

// What a step does to a modal window it opens: run once, in order, on the
// first modal window on top that `matches`. Windows no answer is waiting
// for are closed.
struct TAnswer {
    std::string what;
    std::function<bool(QWidget*)> matches;
    std::function<void(QWidget*)> act;
};

struct TSession {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    bool inStep = false;
    bool answerPending = false;
    bool exitAsked = false;
    int modalsClosed = 0;
    std::deque<TAnswer> answers;
    // The answers whose window never came.
    std::vector<std::string> unanswered;
    // The texts of the boxes shown before the main window.
    std::vector<std::string> startupTexts;
    // Editors of a payment document opened on its own that loaded its parent.
    int parentsLoaded = 0;
};

TSession& Session() {
    static TSession session;
    return session;
}

void Say(const std::string& text) {
    std::fprintf(stderr, "exit session: %s\n", text.c_str());
}

template <typename TWindow>
TAnswer On(const std::string& what, std::function<void(TWindow&)> act) {
    return {what, [](QWidget* window) { return dynamic_cast<TWindow*>(window) != nullptr; },
            [act](QWidget* window) { act(*dynamic_cast<TWindow*>(window)); }};
}

TAnswer OnNamed(const std::string& what, const QString& name, std::function<void(QWidget&)> act) {
    return {what, [name](QWidget* window) { return window->objectName() == name; },
            [act](QWidget* window) { act(*window); }};
}

// Presses the window's button of that name.
std::function<void(QWidget&)> Press(const char* button) {
    return [button](QWidget& window) {
        auto* found = window.findChild<QAbstractButton*>(button);
        if (found == nullptr || !found->isEnabled())
            Session().unanswered.push_back(window.objectName().toStdString() + " has no " + button);
        else
            found->click();
    };
}

// Selects the list's row and opens it as its Open command does.
void OpenRow(TObjectListBaseWnd& list, int row) {
    QTableView* rows = list.SelectResultFrame->List;
    // The rows may still be on their way; the driver waits meanwhile.
    Session().answerPending = true;
    (void)QTest::qWaitFor(
        [&] { return rows->model() != nullptr && rows->model()->rowCount() > row; }, 5000);
    Session().answerPending = false;
    rows->setFocus();
    rows->selectRow(row);
    if (list.AOpen == nullptr || !list.AOpen->isEnabled()) {
        Session().unanswered.push_back(list.objectName().toStdString() + " cannot open row " +
                                       std::to_string(row));
        return;
    }
    list.AOpen->trigger();
}

std::string BoxText(const QMessageBox& box) {
    return (box.text() + " " + box.informativeText() + " " + box.detailedText()).toStdString();
}

// Before the main window: the start-up's questions take their default
// answer (the rate update's is Yes) and its messages are read and closed.
bool AnswerStartUp(QWidget* modal) {
    TFV192VRK12* window = MainWindow();
    if (window != nullptr && window->isVisible())
        return false;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Session().startupTexts.push_back(BoxText(*box));
        Say("start-up box: " + BoxText(*box));
        if (QAbstractButton* chosen = box->defaultButton())
            chosen->click();
        else
            box->accept();
    }
    // Any other window of the start-up (the wait for the rates) ends by
    // itself.
    return true;
}

// Closes the modal window or popup on top: a question by its Escape answer
// (the answer that changes nothing), a dialog by Cancel; the question a
// dialog with changes asks when it is cancelled by Discard changes (its
// Escape answer goes back to the dialog, which would be cancelled again).
bool CloseWhatIsOnTop() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return false;
    if (AnswerStartUp(modal))
        return true;
    // The waits of the preview and of a download end by themselves.
    if (modal->objectName() == "PreviewProgressWnd" ||
        modal->objectName() == "RatesDownloadWaitWnd")
        return true;
    ++Session().modalsClosed;
    Say("  closed " + modal->objectName().toStdString());
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Say("    " + BoxText(*box));
        if (QAbstractButton* discard = box->button(QMessageBox::Discard))
            discard->click();
        else if (QAbstractButton* escape = box->escapeButton())
            escape->click();
        else
            box->reject();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        // From the event loop: a dialog with changes asks as it closes, and
        // the question's loop must reach Tick, which a timer does not enter
        // again while it runs.
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    } else {
        modal->close();
    }
    return true;
}

// Gives the modal window on top the answer waiting for it, from a timer of
// its own (the answer may wait in a window's loop that Tick must reach).
bool AnswerWhatIsOnTop() {
    TSession& session = Session();
    QWidget* modal = QApplication::activeModalWidget();
    if (session.answers.empty() || modal == nullptr || QApplication::activePopupWidget() ||
        !session.answers.front().matches(modal))
        return false;
    auto answer = std::make_shared<TAnswer>(std::move(session.answers.front()));
    session.answers.pop_front();
    session.answerPending = true;
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, [answer, target] {
        Session().answerPending = false;
        Say("  " + answer->what);
        if (!target)
            return;
        try {
            answer->act(target);
        } catch (const std::exception& error) {
            Say(std::string("answer failed: ") + error.what());
        }
    });
    return true;
}

void SwitchLanguage(int code) {
    Settings().GUILanguage = code;
    if (translation::TLanguageRecord* record = translation::GUILanguages().FindByCode(code)) {
        record->Activate();
        record->Load();
    }
    QCoreApplication::processEvents();
}

// A step that runs the command with the answers its windows wait for.
std::function<void()> Command(TFV192VRK12& window, const char* name,
                              std::vector<TAnswer> answers = {}) {
    QPointer<QAction> command(window.Action(name));
    return [command, name, answers] {
        Say(std::string("command ") + name);
        TSession& session = Session();
        session.answers.assign(answers.begin(), answers.end());
        if (command && command->isEnabled())
            command->trigger();
        else
            session.unanswered.push_back(std::string("command ") + name + " is off");
    };
}

// The id of the currency of that ISO code in the server's list; 0 when there
// is none.
int CurrencyId(Network::TRequestServer& server, const std::u16string& iso) {
    const TCurrenciesList& currencies = GetCurrencies(server);
    for (int32_t i = 0; i < currencies.GetCount(); ++i)
        if (const TCurrency* currency = currencies.GetCurrency(i);
            currency != nullptr && currency->IsoCode.GetValue() == iso)
            return static_cast<int>(currency->Id);
    return 0;
}

// A VAT invoice with one line, stored as the program stores it; the
// session opens it from the invoices list. It goes into the database of
// the main window's services, the run's.
void StoreInvoice(const TFV192VRK12& window) {
    Say("an invoice stored");
    auto invoice = std::unique_ptr<TRegularInvoice>(static_cast<TRegularInvoice*>(
        CreateDataObject(ObjectType::kRegularInvoice, false).release()));
    TBasicDocumentData& data = *invoice->GetData();
    data.Kind = 1u;
    data.Number = u"FV/1/SESSION";
    data.Currency = 1u;
    data.IssueDate = Today();
    invoice->GetSaleData()->SaleDate = Today();
    invoice->GetInvoiceData()->PaymentInfoKept = true;
    invoice->GetPaymentTerms()->Mode = 2u;
    TCustomer& issuer = *data.GetIssuer();
    issuer.Name = u"Hurtownia Zenit";
    issuer.Address = u"ul. Długa 5, Warszawa";
    issuer.VatId = u"5260001246";
    TCustomer& recipient = *data.GetRecipient();
    recipient.Name = u"Sklep Pod Lipą";
    recipient.Address = u"Rynek 1, Kraków";
    auto* line = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->AddNew());
    line->IsNew = true;
    line->GetProduct()->Name = u"Młotek";
    line->GetProduct()->Unit = u"szt.";
    line->GetProduct()->TaxRate = 23.0;
    line->GetProduct()->CalcBy = 1u;
    line->GetProduct()->NetPrice = 1000000;
    line->GetProduct()->ComputeOtherPrice();
    line->GetQuantity()->Quantity = 1.0;
    invoice->CreateWithChildren(window.Services().Database.Client(), std::nullopt, std::nullopt);
}

void PlanScriptedSteps(TFV192VRK12& window) {
    std::vector<std::function<void()>>& steps = Session().steps;
    steps.push_back([&window] { StoreInvoice(window); });
    // The invoice from its list: preview, printing, then its payments
    // window adds a cash voucher and a remittance form, each stored at
    // once as attached to the invoice; the invoice is saved.
    steps.push_back(Command(
        window, "AInvoiceList",
        {On<TObjectListBaseWnd>("invoices list: open the invoice",
                                [](TObjectListBaseWnd& list) { OpenRow(list, 0); }),
         On<TInvoiceBaseWnd>("invoice: preview", [](TInvoiceBaseWnd& e) { e.BPreview->click(); }),
         On<TInvoiceBaseWnd>("invoice: print", [](TInvoiceBaseWnd& e) { e.BPrint->click(); }),
         On<TInvoiceBaseWnd>("invoice: payments", [](TInvoiceBaseWnd& e) { e.BExtras->click(); }),
         On<TInvoicePaymentsWnd>("payments: a remittance form",
                                 [](TInvoicePaymentsWnd& p) { p.BAddRemittanceForm->click(); }),
         On<TBasePaymentDocWnd>("remittance form: OK",
                                [](TBasePaymentDocWnd& e) { e.BOK->click(); }),
         On<QMessageBox>("remittance form: no payer's account, Yes",
                         [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }),
         On<QMessageBox>("remittance form: no payee's account, Yes",
                         [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }),
         // Then a KP: the invoice is unpaid (a remittance form pays
         // nothing), so it proposes what is due and asks nothing first.
         On<TInvoicePaymentsWnd>("payments: a KP",
                                 [](TInvoicePaymentsWnd& p) { p.BAddKP->click(); }),
         On<TBasePaymentDocWnd>("KP: a number, OK",
                                [](TBasePaymentDocWnd& e) {
                                    e.findChild<QLineEdit*>("ESerialNo")->setText("KP/1/S");
                                    e.BOK->click();
                                }),
         On<TInvoicePaymentsWnd>("payments: OK",
                                 [](TInvoicePaymentsWnd& p) {
                                     if (p.Document->GetPaymentReceipts()->GetCount() != 1 ||
                                         p.Document->GetRemittanceForms()->GetCount() != 1)
                                         Session().unanswered.push_back(
                                             "payments: a KP and a remittance form stored");
                                     p.BOK->click();
                                 }),
         On<TInvoiceBaseWnd>("invoice: save", [](TInvoiceBaseWnd& e) { e.BSave->click(); })}));
    // Each payment document opened on its own from the vouchers list: its
    // editor loads the parent invoice and keeps it after Cancel, until the
    // next document or the program's end.
    std::vector<TAnswer> vouchers;
    for (int kind : {11, 13}) {  // KP, remittance form
        vouchers.push_back(
            On<TSlipsListWnd>("vouchers list: open the one of kind " + std::to_string(kind),
                              [kind](TSlipsListWnd& list) {
                                  list.DocumentTypeFrame->SetValue(kind);
                                  list.ReloadForKind();
                                  OpenRow(list, 0);
                              }));
        vouchers.push_back(On<TBasePaymentDocWnd>("payment document alone: Cancel",
                                                  [](TBasePaymentDocWnd& editor) {
                                                      if (editor.LoadedParent != nullptr)
                                                          ++Session().parentsLoaded;
                                                      editor.BCancel->click();
                                                  }));
    }
    steps.push_back(Command(window, "ASlipList", vouchers));
    // An RR invoice's funds.
    steps.push_back(Command(window, "ANewVATRR",
                            {On<TInvoiceBaseWnd>("RR invoice: funds", [](TInvoiceBaseWnd& e) {
                                for (QWidget* child : e.findChildren<QWidget*>()) {
                                    if (auto* grid = dynamic_cast<TProductsGridFrame*>(child)) {
                                        grid->BFunds->click();
                                        return;
                                    }
                                }
                                Session().unanswered.push_back("RR invoice has no funds");
                            })}));
    // An invoice in euros: its advanced window's rate window downloads the
    // rate.
    steps.push_back(Command(
        window, "ANewVAT",
        {On<TInvoiceBaseWnd>("new invoice: advanced", Press("BAdvanced")),
         On<TAdvancedInvoiceWnd>("advanced: euros, converted, the rate window",
                                 [](TAdvancedInvoiceWnd& advanced) {
                                     advanced.findChild<TCurrencyFrame*>("BaseCurrencyFrame")
                                         ->SetCurrencyId(CurrencyId(
                                             advanced.Services().Database.Server(), u"EUR"));
                                     auto* recalc =
                                         advanced.findChild<QAbstractButton*>("CBRecalc");
                                     if (!recalc->isChecked())
                                         recalc->click();
                                     Press("SBSearchExchangeRate")(advanced);
                                 }),
         On<TExchangeRateWnd>("rate window: yesterday's, download", [](TExchangeRateWnd& rates) {
             rates.DateFrame->SetDate(Today() - 1);
             Press("BDownload")(rates);
         })}));
    // The rates downloaded from the currency list (the day's tables).
    steps.push_back(Command(window, "ACurrencies",
                            {OnNamed("currencies: update", "CurrenciesListWnd", Press("BUpdate")),
                             OnNamed("update: OK", "UpdateCurrencyRatesWnd", [](QWidget& dialog) {
                                 qobject_cast<QDialog*>(&dialog)->accept();
                             })}));
    // The settings: the document-language editor twice, the guide over
    // them, the layout designer's Example, Default and Save.
    steps.push_back(Command(
        window, "ASettings",
        {OnNamed("settings: document languages", "SettingsWnd", Press("BTranslations")),
         OnNamed("settings: document languages again", "SettingsWnd", Press("BTranslations")),
         OnNamed("settings: F1", "SettingsWnd",
                 [](QWidget& settings) { QTest::keyClick(&settings, Qt::Key_F1); }),
         OnNamed("settings: designer", "SettingsWnd", Press("BInvoiceDesigner")),
         OnNamed("designer: Example", "DesignerWnd", Press("BExample")),
         OnNamed("designer: Default", "DesignerWnd", Press("BDefault")),
         OnNamed("designer: Save", "DesignerWnd", Press("BSave"))}));
    // The guide in both interface languages, and the calculator.
    steps.push_back([] { SwitchLanguage(translation::kLangPolish); });
    steps.push_back(Command(window, "AHelp"));
    steps.push_back([] { SwitchLanguage(translation::kLangEnglish); });
    steps.push_back(Command(window, "AHelp"));
    steps.push_back(Command(window, "ACalculator"));
}

void PlanSession(TFV192VRK12& window) {
    TSession& session = Session();
    // Every command of the main window, in the simple view: each opens its
    // window, which the driver closes.
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || !name.startsWith('A') || kSkippedCommands.contains(name) ||
            action->menu() != nullptr)
            continue;
        QPointer<QAction> command(action);
        session.steps.push_back([command, name] {
            Say("command " + name.toStdString());
            if (command && command->isEnabled())
                command->trigger();
        });
    }
    // Every window kind the registry knows, opened and closed.
    for (const std::string& className : RegisteredWindowClasses()) {
        // The conversion prompt belongs to the start-up alone.
        if (className == "TLegacyConversionPromptWnd")
            continue;
        session.steps.push_back([className, &window] {
            Say("window " + className);
            // As the program's windows are made: with its main window's services.
            std::unique_ptr<QWidget> made = CreateRegisteredWindow(className, window.Services());
            made->show();
            QCoreApplication::processEvents();
            made->close();
            QCoreApplication::processEvents();
        });
    }
    PlanScriptedSteps(window);
    // The kept windows shown and left as they are until Exit.
    for (const std::string& className : RegisteredWindowClasses()) {
        if (className == "TLegacyConversionPromptWnd")
            continue;
        session.steps.push_back([className, &window] {
            Say("kept window " + className);
            QWidget* kept = GetWindow(className, window.Services());
            if (qobject_cast<QDialog*>(kept) == nullptr)
                kept->show();
            QCoreApplication::processEvents();
        });
    }
    // The interface language switched at run time, there and back.
    session.steps.push_back([] { SwitchLanguage(translation::kLangEnglish); });
    session.steps.push_back([] { SwitchLanguage(translation::kLangPolish); });
    session.steps.push_back([] { SwitchLanguage(translation::kLangEnglish); });
    // The advanced view with the list windows open in it, the simple view
    // again, and the advanced view with the lists left open.
    for (int round = 0; round < 2; ++round) {
        session.steps.push_back([] {
            Say("advanced view");
            GetXDI()->SetMode(1);
        });
        for (const char* list :
             {"AInvoiceList", "ASlipList", "ARecipientList", "AProductList", "ACurrencies"})
            session.steps.push_back(Command(window, list));
        if (round == 0)
            session.steps.push_back([] {
                Say("simple view");
                GetXDI()->SetMode(0);
            });
    }
    session.steps.push_back([] { SwitchLanguage(translation::kLangPolish); });
    session.steps.push_back([&window] {
        Say("exit");
        Session().exitAsked = true;
        window.Action("AExit")->trigger();
    });
}

// Closes a window a step left open that runs a loop of its own (an editor
// the command waits for): any visible top-level window but the main one.
bool CloseOpenedWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget != MainWindow() && widget->isWindow()) {
            widget->close();
            return true;
        }
    }
    return false;
}

void Tick() {
    TSession& session = Session();
    if (session.answerPending)
        return;
    if (AnswerWhatIsOnTop() || CloseWhatIsOnTop())
        return;
    if (session.inStep) {
        CloseOpenedWindow();
        return;
    }
    TFV192VRK12* window = MainWindow();
    if (window == nullptr || !window->isVisible())
        return;
    if (session.steps.empty() && session.next == 0)
        PlanSession(*window);
    if (session.next >= session.steps.size())
        return;
    session.inStep = true;
    // From a timer of its own: Qt never runs a timer's handler again while
    // it runs, and the step may wait in a window's loop that this timer must
    // close.
    QTimer::singleShot(0, [] {
        TSession& running = Session();
        try {
            running.steps[running.next++]();
        } catch (const std::exception& error) {
            Say(std::string("step failed: ") + error.what());
        }
        // What the step meant to answer and never met.
        for (const TAnswer& answer : running.answers)
            running.unanswered.push_back(answer.what);
        running.answers.clear();
        running.inStep = false;
    });
}

void StartDriver() {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, Tick);
    timer->start();
}

// A loopback HTTP server with the bank's table A; the table B the list
// names is missing (404).
struct TRateServer {
    pid_t pid = -1;
    int input = -1;
    std::string address;
};

TRateServer StartRateServer(const std::string& source, const std::string& folder) {
    namespace fs = std::filesystem;
    TRateServer server;
    const fs::path root = fs::path(folder) / "rate server";
    const fs::path tables = root / "Kursy" / "xml";
    fs::create_directories(tables);
    fs::copy_file(fs::path(source) / "tests/platform/rates/fixtures/a073z070413.xml",
                  tables / "a073z070413.xml");
    std::ofstream(tables / "dir.txt", std::ios::binary) << "a073z070413\r\nb015z070411\r\n";
    int toServer[2];
    int fromServer[2];
    if (pipe(toServer) != 0 || pipe(fromServer) != 0)
        return server;
    const std::string script = source + "/tests/support/http_server.py";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toServer[0], 0);
        dup2(fromServer[1], 1);
        close(toServer[1]);
        close(fromServer[0]);
        execlp("python3", "python3", script.c_str(), root.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toServer[0]);
    close(fromServer[1]);
    server.pid = pid;
    server.input = toServer[1];
    FILE* output = fdopen(fromServer[0], "r");
    char line[32] = {};
    if (output != nullptr && std::fgets(line, sizeof line, output) != nullptr)
        server.address = "http://127.0.0.1:" + std::to_string(std::atoi(line));
    if (output != nullptr)
        std::fclose(output);
    return server;
}

void StopRateServer(TRateServer& server) {
    if (server.pid <= 0)
        return;
    // The server ends when its input closes.
    close(server.input);
    waitpid(server.pid, nullptr, 0);
}

// A desktop calculator of the session's own, first on the PATH.
void InstallCalculator(const std::string& folder) {
    const std::string bin = folder + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xcalc") << "#!/bin/sh\nexit 0\n";
    chmod((bin + "/xcalc").c_str(), 0755);
    const char* path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data folder> <source folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string source = argv[2];
    setenv("ZELMORA_HOME", folder.c_str(), 1);
    InstallCalculator(folder);
    TRateServer server = StartRateServer(source, folder);
    if (server.address.empty()) {
        std::fprintf(stderr, "exit session: the rate server did not start\n");
        return 1;
    }
    // The language is chosen; the start-up asks for the rates of the
    // loopback server.
    {
        std::ofstream settings(folder + "/zm.ini");
        settings << "[LANGUAGES]\nGUILanguage=0\n[GENERAL]\nExchangeRatesAutoUpdate=1\n"
                 << "ExchangeRatesServer=" << server.address << "\n";
    }
    RegisterEarlierDataConversion();
    qAddPreRoutine(StartDriver);
    int fakeArgc = 1;
    const int code =
        RunApplication(fakeArgc, argv, [](TRunSession& session, const TSteadyClock& steady) {
            RegisterAllWindows(session, steady);
        });
    StopRateServer(server);
    const TSession& session = Session();
    std::fprintf(stderr, "exit session: %zu of %zu steps, %d windows closed on top, code %d\n",
                 session.next, session.steps.size(), session.modalsClosed, code);
    bool reached = true;
    for (const std::string& missed : session.unanswered) {
        std::fprintf(stderr, "exit session: not reached: %s\n", missed.c_str());
        reached = false;
    }
    bool tableBMissing = false;
    for (const std::string& text : session.startupTexts)
        tableBMissing = tableBMissing || text.find("404") != std::string::npos;
    if (!tableBMissing) {
        std::fprintf(stderr, "exit session: the start-up did not say table B was missing\n");
        reached = false;
    }
    if (session.parentsLoaded != 2) {
        std::fprintf(stderr, "exit session: %d of 2 payment documents loaded their parent\n",
                     session.parentsLoaded);
        reached = false;
    }
    return code == 0 && session.exitAsked && reached ? 0 : 1;
}
