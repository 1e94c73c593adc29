#include "windows/process_state.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <memory>
#include <vector>

#include "platform/context/application_context.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/message_boxes.h"
#include "windows/gui_test_support.h"

namespace {

// What the binary's own libraries added (AddToProcessStateReset).
std::vector<void (*)()>& AddedResets() {
    static std::vector<void (*)()> resets;
    return resets;
}

// The default locale a fresh process has: the desktop's.
const QLocale& DesktopLocale() {
    static const QLocale locale;
    return locale;
}

// Puts back the interface conventions a fresh process has, when a test set
// others; a fresh process never set them, so the default locale stays the
// desktop's.
void ResetInterfaceConventions() {
    const TInterfaceConventions fresh;
    const TInterfaceConventions& now = InterfaceConventions();
    if (now.Locale == fresh.Locale && now.DecimalSeparator == fresh.DecimalSeparator &&
        now.ThousandSeparator == fresh.ThousandSeparator && QLocale() == DesktopLocale())
        return;
    SetInterfaceConventions(fresh);
    QLocale::setDefault(DesktopLocale());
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
    // the context.
    void OnTestEnd(const testing::TestInfo&) override { FContext.reset(); }

  private:
    std::unique_ptr<TApplicationContextScope> FContext;
};

}  // namespace

void ResetProcessState() {
    // The application context holds the languages, the conventions, the
    // clocks, the caches, the settings and application objects, the request
    // client, the seams and the registries: a fresh one has them as a fresh
    // process does (what the typed-ahead guard has seen too). What lies
    // outside it is put back here: Qt's default locale, this binary's
    // waiting modal actions, and the program's message boxes, installed
    // into the context as the binary's main installed them.
    ResetInterfaceConventions();
    CancelModalActions();
    InstallMessageBoxesAndCursor();
    for (void (*reset)() : AddedResets())
        reset();
}

void AddToProcessStateReset(void (*reset)()) {
    AddedResets().push_back(reset);
}

void ResetProcessStateBeforeEachTest() {
    (void)DesktopLocale();
    testing::UnitTest::GetInstance()->listeners().Append(new TProcessStateReset);
}
