// The real program's entry (every window registered, RunApplication) driven
// from inside through a whole session: every command of the main window,
// every registered window kind opened and closed, list windows left open in
// the advanced view, the interface language switched both ways, then Exit.
// The process then ends as the program does, static objects last, so the
// sanitizers of the test build see everything that outlives what it points
// at. Exits 0 only when the session ran to its Exit and the program ended.
//
// usage: app_exit_session <data folder>   (QT_QPA_PLATFORM=offscreen)

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "platform/translation/language_registry.h"
#include "shell/main_window.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/legacy_data_conversion.h"
#include "shell/startup/startup.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

// Commands that end the session or start other programs.
const QStringList kSkippedCommands = {"AExit",      "ACalculator", "ACCSalary",     "ALCSalary",
                                      "ACInterest", "ATInterest",  "ADepreciation", "AVerifier"};

struct TSession {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    bool inStep = false;
    bool exitAsked = false;
    int modalsClosed = 0;
};

TSession& Session() {
    static TSession session;
    return session;
}

void Say(const std::string& text) {
    std::fprintf(stderr, "exit session: %s\n", text.c_str());
}

// Closes the modal window or popup on top: a question by its Escape answer
// (the answer that changes nothing), a dialog by Cancel.
bool CloseWhatIsOnTop() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return false;
    ++Session().modalsClosed;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* escape = box->escapeButton())
            escape->click();
        else
            box->reject();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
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
        session.steps.push_back([className] {
            Say("window " + className);
            std::unique_ptr<QWidget> made = CreateRegisteredWindow(className);
            made->show();
            QCoreApplication::processEvents();
            made->close();
            QCoreApplication::processEvents();
        });
    }
    // The kept windows shown and left as they are until Exit.
    for (const std::string& className : RegisteredWindowClasses()) {
        if (className == "TLegacyConversionPromptWnd")
            continue;
        session.steps.push_back([className] {
            Say("kept window " + className);
            QWidget* kept = GetWindow(className);
            if (qobject_cast<QDialog*>(kept) == nullptr)
                kept->show();
            QCoreApplication::processEvents();
        });
    }
    // The interface language switched at run time, there and back.
    session.steps.push_back([] { SwitchLanguage(translation::kLangEnglish); });
    session.steps.push_back([] { SwitchLanguage(translation::kLangPolish); });
    session.steps.push_back([] { SwitchLanguage(translation::kLangEnglish); });
    // The advanced view with the list windows open in it, left open.
    session.steps.push_back([] {
        Say("advanced view");
        GetXDI()->SetMode(1);
    });
    for (const char* list :
         {"AInvoiceList", "ASlipList", "ARecipientList", "AProductList", "ACurrencies"}) {
        QPointer<QAction> command(window.Action(list));
        session.steps.push_back([command, list] {
            Say(std::string("list ") + list);
            if (command && command->isEnabled())
                command->trigger();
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
    if (CloseWhatIsOnTop())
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
        running.inStep = false;
    });
}

void StartDriver() {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, Tick);
    timer->start();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    setenv("ZELMORA_HOME", folder.c_str(), 1);
    // The language is chosen, no rate update is asked at start-up.
    {
        std::ofstream settings(folder + "/zm.ini");
        settings << "[LANGUAGES]\nGUILanguage=0\n[GENERAL]\nExchangeRatesAutoUpdate=0\n";
    }
    RegisterAllWindows();
    RegisterEarlierDataConversion();
    qAddPreRoutine(StartDriver);
    int fakeArgc = 1;
    const int code = RunApplication(fakeArgc, argv);
    const TSession& session = Session();
    std::fprintf(stderr, "exit session: %zu of %zu steps, %d windows closed on top, code %d\n",
                 session.next, session.steps.size(), session.modalsClosed, code);
    return code == 0 && session.exitAsked ? 0 : 1;
}
