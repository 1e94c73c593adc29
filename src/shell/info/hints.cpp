#include "shell/info/hints.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QHash>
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

// A hint's flag in the settings: read where the page closes, since the
// settings object may be another by then than when it opened.
using THintFlag = bool TMySettings::*;

// The pages the main window offers at start-up, in their order.
std::vector<std::pair<THintFlag, const char*>> StartupOffer() {
    return {{&TMySettings::ShowWelcomeScreen, "WelcomeScreen"},
            {&TMySettings::DLHint, "DL"},
            {&TMySettings::GUIHint, "GUI"},
            {&TMySettings::LayoutHint, "Layout"},
            {&TMySettings::PDFHint, "Pdf"},
            {&TMySettings::PaymentsHint, "Payments"},
            {&TMySettings::AutosaveHint, "Autosave"},
            {&TMySettings::InternationalHint, "International"},
            {&TMySettings::BackupHint, "Backup"}};
}

std::vector<THintFlag> StartupPages() {
    std::vector<THintFlag> flags;
    for (const auto& page : StartupOffer())
        flags.push_back(page.first);
    return flags;
}

// Shows the page of `languageKey` while its flag is set in `settings`,
// beside the work over `context`'s window (the active window when null): it
// takes no key the user meant for that window. The flag follows the box
// however the page closes; a start-up page closed with its box ticked ends
// the whole offer. The settings outlive the page (they are the run's).
bool ShowHint(TMySettings& settings, THintFlag flag, const char* languageKey,
              QWidget* context = nullptr) {
    if (!(settings.*flag))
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
    const bool atStartup = AtStartup();
    const std::u16string box =
        GLS_LngStrW("HTMLTIPWND", atStartup ? "CBDontShowAtStart" : "CBDontShow");
    if (!box.empty())
        window->DontShowBox()->setText(QString::fromStdU16String(box));
    window->ShowBeside(context, [&settings, flag, atStartup](int result) {
        const bool again = result == QDialog::Accepted;
        settings.*flag = again;
        // The box asked whether to show hints at start-up at all: ticked, no
        // start offers another page.
        if (atStartup && !again)
            for (const THintFlag page : StartupPages())
                settings.*page = false;
    });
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

void OfferHint(TMySettings& settings, QWidget* context, const char* languageKey, THintFlag flag) {
    QPointer<QWidget>& waiting = Waiting()[QString::fromLatin1(languageKey)];
    if (waiting)
        return;
    waiting = context;
    const QPointer<QWidget> over(context);
    OpenWhenTypingPauses(context, [&settings, key = QString::fromLatin1(languageKey), flag, over] {
        Waiting().remove(key);
        // The numbering page is of no use once numbers come by themselves.
        if (flag == &TMySettings::AutonumberingHint && settings.SerialNoMode == 2)
            return;
        try {
            ShowHint(settings, flag, key.toLatin1().constData(), over);
        } catch (...) {
            ShowCurrentException();
        }
    });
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

bool ShowGridNavigationHint(TMySettings& settings) {
    return ShowHint(settings, &TMySettings::GridNavigationHint, "Navigation");
}
void OfferGridNavigationHint(TMySettings& settings, QWidget* context) {
    OfferHint(settings, context, "Navigation", &TMySettings::GridNavigationHint);
}
bool ShowSerialNoTemplatesHint(TMySettings& settings) {
    return ShowHint(settings, &TMySettings::SerialNoTemplatesHint, "Numbering");
}
void OfferSerialNoTemplatesHint(TMySettings& settings, QWidget* context) {
    OfferHint(settings, context, "Numbering", &TMySettings::SerialNoTemplatesHint);
}
bool ShowAutonumberingHint(TMySettings& settings) {
    if (settings.SerialNoMode == 2)
        return false;
    return ShowHint(settings, &TMySettings::AutonumberingHint, "Autonumbering");
}
void OfferAutonumberingHint(TMySettings& settings, QWidget* context) {
    OfferHint(settings, context, "Autonumbering", &TMySettings::AutonumberingHint);
}
bool ShowContextMenusHint(TMySettings& settings) {
    return ShowHint(settings, &TMySettings::ContextMenusHint, "ContextMenus");
}
bool ShowContextMenusHintOnSecondClick(TMySettings& settings, const char* windowClass) {
    // The clicks of the session on each window class's Menu button.
    struct TPart {
        QHash<QByteArray, int> clicks;
    };
    int& clicks = ApplicationContext().Part<TPart>().clicks[QByteArray(windowClass)];
    return ++clicks == 2 && ShowContextMenusHint(settings);
}
bool ShowDocTranslHint(TMySettings& settings) {
    return ShowHint(settings, &TMySettings::DocTranslHint, "DocTransl");
}
void OfferDocTranslHint(TMySettings& settings, QWidget* context) {
    OfferHint(settings, context, "DocTransl", &TMySettings::DocTranslHint);
}

bool OfferStartupHints(TMySettings& settings, bool advancedView, QWidget* context) {
    if (advancedView)
        settings.GUIHint = false;
    struct TStartup {
        TStartup() { AtStartup() = true; }
        ~TStartup() { AtStartup() = false; }
    } startup;
    for (const auto& [flag, key] : StartupOffer())
        if (ShowHint(settings, flag, key, context))
            return true;
    return false;
}
