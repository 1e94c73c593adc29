#include "windows/process_state.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "framework/core/clock.h"
#include "framework/core/number_conventions.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "platform/translation/language_registry.h"
#include "shell/interface_locale.h"
#include "shell/message_boxes.h"
#include "shell/settings/my_settings.h"
#include "shell/typed_ahead_keys.h"
#include "shell/window_registry.h"
#include "windows/gui_test_support.h"

namespace {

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
    ResetWindowRegistry();
    CancelModalActions();
    // The program's own boxes, as the binary's main installed them.
    InstallMessageBoxesAndCursor();
}

void ResetProcessStateBeforeEachTest() {
    (void)DesktopLocale();
    testing::UnitTest::GetInstance()->listeners().Append(new TProcessStateReset);
}
