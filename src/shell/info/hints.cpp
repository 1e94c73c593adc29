#include "shell/info/hints.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <utility>
#include <vector>

#include "framework/core/my_application.h"
#include "platform/context/application_context.h"
#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"
#include "platform/translation/lookup.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/typed_ahead_keys.h"
#include "shell/toolkit/window_registry.h"

namespace {

// Whether the page shown is one of the start-up offer's; its box then
// speaks of all of them.
bool& AtStartup() {
    struct TPart {
        bool atStartup = false;
    };
    bool& atStartup = ApplicationContext().Part<TPart>().atStartup;
    return atStartup;
}

// Shows the page of `languageKey` while `flag` is set; the flag follows the
// user's choice. A hint that may come up while the user is typing lets the
// typing through: the first key closes it and goes to the control that had
// the focus, so that no key is lost (nor a space pressed on its button).
bool ShowHint(bool& flag, const char* languageKey, bool letTypingThrough = false) {
    if (!flag)
        return false;
    const std::string path = HintPagePath(languageKey);
    // A page past its bound is not shown: the browser would read it whole.
    files::TPathKind kind = files::TPathKind::Regular;
    if (path.empty() || !files::IsRegularFileWithin(path, files::kHelpPageMaxBytes, kind))
        return false;
    auto* window = GetWindowAs<THTMLTipWnd>("THTMLTipWnd");
    if (window == nullptr)
        return false;
    window->SetURL(QUrl::fromLocalFile(QString::fromStdString(path)));
    const std::u16string box =
        GLS_LngStrW("HTMLTIPWND", AtStartup() ? "CBDontShowAtStart" : "CBDontShow");
    if (!box.empty())
        window->DontShowBox()->setText(QString::fromStdU16String(box));
    window->SetTypingPassesThrough(letTypingThrough ? QApplication::focusWidget() : nullptr);
    // A page offered at start-up may be the first window of the session:
    // the keys typed while the program started are no answer to it.
    GuardAgainstKeysTypedAhead(window, AtStartup());
    flag = window->exec() == QDialog::Accepted;
    GuardAgainstKeysTypedAhead(window, false);
    return true;
}

// The pages waiting for the user to pause, by their language key, with the
// window each waits over (gone: no longer waiting).
QHash<QString, QPointer<QWidget>>& Waiting() {
    struct TPart {
        QHash<QString, QPointer<QWidget>> waiting;
    };
    return ApplicationContext().Part<TPart>().waiting;
}

void OfferHint(QWidget* context, const char* languageKey, bool (*show)()) {
    QPointer<QWidget>& waiting = Waiting()[QString::fromLatin1(languageKey)];
    if (waiting)
        return;
    waiting = context;
    OpenWhenTypingPauses(context, [key = QString::fromLatin1(languageKey), show] {
        Waiting().remove(key);
        try {
            show();
        } catch (...) {
            ShowCurrentException();
        }
    });
}

// The pages the main window offers at start-up, in their order.
std::vector<std::pair<bool*, const char*>> StartupPages() {
    TMySettings& settings = Settings();
    return {{&settings.ShowWelcomeScreen, "WelcomeScreen"},
            {&settings.DLHint, "DL"},
            {&settings.GUIHint, "GUI"},
            {&settings.LayoutHint, "Layout"},
            {&settings.PDFHint, "Pdf"},
            {&settings.PaymentsHint, "Payments"},
            {&settings.AutosaveHint, "Autosave"},
            {&settings.InternationalHint, "International"},
            {&settings.BackupHint, "Backup"}};
}

}  // namespace

std::string HintPagePath(const std::string& languageKey) {
    const std::string name = GLS_LngStr("HINTS", languageKey);
    // A file name only: a language file cannot send the window elsewhere.
    if (name.empty() || std::count(name.begin(), name.end(), '/') != 0 || name == "." ||
        name == "..")
        return {};
    return MyApp()->GetHintsDirectory() + name;
}

bool ShowGridNavigationHint() {
    return ShowHint(Settings().GridNavigationHint, "Navigation", true);
}
void OfferGridNavigationHint(QWidget* context) {
    OfferHint(context, "Navigation", ShowGridNavigationHint);
}
bool ShowSerialNoTemplatesHint() {
    return ShowHint(Settings().SerialNoTemplatesHint, "Numbering");
}
bool ShowAutonumberingHint() {
    if (Settings().SerialNoMode == 2)
        return false;
    return ShowHint(Settings().AutonumberingHint, "Autonumbering");
}
void OfferAutonumberingHint(QWidget* context) {
    OfferHint(context, "Autonumbering", [] {
        return Settings().SerialNoMode != 2 &&
               ShowHint(Settings().AutonumberingHint, "Autonumbering", true);
    });
}
bool ShowContextMenusHint() {
    return ShowHint(Settings().ContextMenusHint, "ContextMenus");
}
bool ShowContextMenusHintOnSecondClick(const char* windowClass) {
    // The clicks of the session on each window class's Menu button.
    struct TPart {
        QHash<QByteArray, int> clicks;
    };
    int& clicks = ApplicationContext().Part<TPart>().clicks[QByteArray(windowClass)];
    return ++clicks == 2 && ShowContextMenusHint();
}
bool ShowDocTranslHint() {
    return ShowHint(Settings().DocTranslHint, "DocTransl");
}
void OfferDocTranslHint(QWidget* context) {
    OfferHint(context, "DocTransl",
              [] { return ShowHint(Settings().DocTranslHint, "DocTransl", true); });
}

bool OfferStartupHints(bool advancedView) {
    if (advancedView)
        Settings().GUIHint = false;
    struct TStartup {
        TStartup() { AtStartup() = true; }
        ~TStartup() { AtStartup() = false; }
    } startup;
    const std::vector<std::pair<bool*, const char*>> pages = StartupPages();
    for (const auto& [flag, key] : pages) {
        if (!ShowHint(*flag, key))
            continue;
        // The box asked whether to show hints at start-up at all: ticked, no
        // start offers another page.
        if (!*flag)
            for (const auto& page : pages)
                *page.first = false;
        return true;
    }
    return false;
}
