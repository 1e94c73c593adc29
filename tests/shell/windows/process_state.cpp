#include "windows/process_state.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <vector>

#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "framework/core/number_conventions.h"
#include "framework/network/database_client.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/shells.h"
#include "shell/interface_locale.h"
#include "shell/message_boxes.h"
#include "shell/services/application_services.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"
#include "shell/typed_ahead_keys.h"
#include "shell/window_registry.h"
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

class TProcessStateReset : public testing::EmptyTestEventListener {
  public:
    // Before the fixture is made: its SetUp finds a fresh process.
    void OnTestStart(const testing::TestInfo&) override { ResetProcessState(); }
};

}  // namespace

void ResetProcessState() {
    translation::ResetLanguages();
    SetNumberConventions(nullptr);
    ResetInterfaceConventions();
    SetTodayFunction({});
    SetNowFunction({});
    SetSteadyMsFunction({});
    ReleaseCurrencies();
    ReleaseCurrencyDictionary();
    ForgetKeysTypedAhead();
    SetSettings(nullptr);
    // A test that installed the shell's application object left it told of
    // every language load: it would call on the windows of later tests, and
    // on what those windows were given, after the test that freed them.
    SetMyApp(nullptr);
    GLS_SetAppObject(nullptr);
    // What the last caller posted stays in the client until the next one
    // clears it; a test reading what was posted reads its own post or none.
    DatabaseClient()->Request().Clear();
    SetDocumentOutput(nullptr);
    SetDataFolderWriteFailed(false);
    ResetWindowRegistry();
    CancelModalActions();
    // The program's own boxes, as the binary's main installed them.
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
