#include "windows/process_state.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/context/application_context.h"
#include "shell/shell_application.h"
#include "shell/toolkit/message_boxes.h"

namespace {

// The default locale a fresh process has: the desktop's.
const QLocale& DesktopLocale() {
    static const QLocale locale;
    return locale;
}

// The C library's locale the binary was started with (the desktop's
// language of the system's messages).
const std::string& StartCLocale() {
    static const std::string locale = std::setlocale(LC_ALL, nullptr);
    return locale;
}

using TEnvironment = std::map<std::string, std::string>;

TEnvironment ReadEnvironment() {
    TEnvironment variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return variables;
}

// The environment the binary was started with.
const TEnvironment& StartEnvironment() {
    static const TEnvironment environment = ReadEnvironment();
    return environment;
}

// Puts the start's environment back: the variables a test set (the
// program's home, the temporary folder, the user's home) are the process's,
// and the program reads them where it needs them.
void RestoreEnvironment() {
    const TEnvironment now = ReadEnvironment();
    const TEnvironment& start = StartEnvironment();
    if (now == start)
        return;
    for (const auto& [name, value] : now)
        if (start.count(name) == 0)
            unsetenv(name.c_str());
    for (const auto& [name, value] : start) {
        auto found = now.find(name);
        if (found == now.end() || found->second != value)
            setenv(name.c_str(), value.c_str(), 1);
    }
}

// Each test runs in an application context of its own, made before its
// fixture and destroyed after it, with what lies outside the context put
// back as well.
class TProcessStateReset : public testing::EmptyTestEventListener {
  public:
    // Before the fixture is made: its SetUp finds a fresh process.
    void OnTestStart(const testing::TestInfo&) override {
        FContext = std::make_unique<TApplicationContextScope>();
        ResetProcessState();
    }
    // After the fixture is gone: what the test left in its context goes with
    // the context, and the environment is the start's again before the next
    // suite's own set-up reads it (a scratch temporary folder a test named
    // is gone by then).
    void OnTestEnd(const testing::TestInfo&) override {
        FContext.reset();
        RestoreEnvironment();
    }

  private:
    std::unique_ptr<TApplicationContextScope> FContext;
};

}  // namespace

void ResetProcessState() {
    // Qt keeps one default locale for the process; the interface conventions
    // a test chose set it, and a fresh context's conventions are the
    // desktop's.
    if (QLocale() != DesktopLocale())
        QLocale::setDefault(DesktopLocale());
    // The application holds the translators of Qt's own texts a test's
    // language installed; a fresh process has none.
    InstallQtTranslation("");
    RestoreEnvironment();
    // The C library keeps one locale for the process; a test may take
    // another desktop's.
    if (StartCLocale() != std::setlocale(LC_ALL, nullptr))
        std::setlocale(LC_ALL, StartCLocale().c_str());
    // Not a reset: the message boxes and the cursor hook are parts of the
    // context, and the program installs them into its context at start-up
    // as the binary's main did into the first.
    InstallMessageBoxesAndCursor();
}

void ResetProcessStateBeforeEachTest() {
    (void)DesktopLocale();
    (void)StartEnvironment();
    (void)StartCLocale();
    testing::UnitTest::GetInstance()->listeners().Append(new TProcessStateReset);
}
