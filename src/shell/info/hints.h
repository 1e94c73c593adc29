#pragma once

// The hint pages: fourteen short HTML pages in the hints folder, each shown
// once at a fitting moment while its flag in the settings' HINTS section is
// true. A page comes up by itself, never at the user's asking, so it is
// shown beside the work (THTMLTipWnd::ShowBeside, window registry): it takes
// no key, every key goes on to the window the user works in. Its flag turns
// false when the page closes with "Do not show this tip again" ticked, as
// it comes, however it closes (its button, the user's next key or click
// once it was read, its window going). Each function answers true when it
// showed its page; the flag follows when the page closes. A page whose file
// is missing is not shown: the function answers false and the flag stays.
// The flags are those of the settings handed in (the calling window's),
// which outlive the page. GUI thread only.

#include <string>

class QWidget;
class TMySettings;

// The eight pages after the welcome page are offered only at start-up
// (OfferStartupHints), the welcome page among them; the others are shown
// by these functions at their moment, over the active window.
bool ShowGridNavigationHint(TMySettings& settings);
bool ShowSerialNoTemplatesHint(TMySettings& settings);
// Only while the numbering mode (SERIALS/SerialNoMode) is not 2.
bool ShowAutonumberingHint(TMySettings& settings);
bool ShowContextMenusHint(TMySettings& settings);
// A click on the Menu button of a window of `windowClass` (its class name):
// the session's second click on that class's button shows the context-menus
// page as ShowContextMenusHint does; every other click shows nothing. True
// when the page was shown (the menu opens beside it all the same).
bool ShowContextMenusHintOnSecondClick(TMySettings& settings, const char* windowClass);
bool ShowDocTranslHint(TMySettings& settings);

// The same pages when they come up by themselves, the first time the cursor
// reaches their place (the item grid, the number field, the translations
// window) or after a choice they explain, while the user may be typing.
// The page opens once the user pauses (OpenWhenTypingPauses), over
// `context`'s window, and a page already waiting is not asked for again.
void OfferGridNavigationHint(TMySettings& settings, QWidget* context);
void OfferAutonumberingHint(TMySettings& settings, QWidget* context);
void OfferDocTranslHint(TMySettings& settings, QWidget* context);
// The numbering templates' page when the user chose automatic numbering
// (the settings' Documents page): the user may be typing on.
void OfferSerialNoTemplatesHint(TMySettings& settings, QWidget* context);

// The main window's offer at its first activation: in the advanced view the
// page about the views is switched off for good; then the first nine pages
// are tried in order and the first shown ends the offer, over `context`'s
// window (the active window when null). Its box asks whether to show hints
// at start-up at all (HTMLTIPWND CBDontShowAtStart): closed ticked, as it
// comes, it switches off all nine pages, so a new user sees one hint, not
// one at every start. True when one was shown.
bool OfferStartupHints(TMySettings& settings, bool advancedView, QWidget* context = nullptr);

// The path of a page by its HINTS language key ("WelcomeScreen"): the hints
// folder followed by the file name the active GUI language gives; empty
// when the language gives none.
std::string HintPagePath(const std::string& languageKey);
