#pragma once

// The hint pages: fourteen short HTML pages in the hints folder, each shown
// once at a fitting moment while its flag in the settings' HINTS section is
// true. A page is shown in the kept THTMLTipWnd (window registry); its flag
// turns false when the user closes it with "Do not show this tip again"
// ticked. Each function answers true when it showed its page. A page whose
// file is missing is not shown: the function answers false and the flag
// stays. GUI thread only.

#include <string>

class QWidget;

// The eight pages after the welcome page are offered only at start-up
// (OfferStartupHints), the welcome page among them; the others are shown
// by these functions at their moment.
bool ShowGridNavigationHint();
bool ShowSerialNoTemplatesHint();
// Only while the numbering mode (SERIALS/SerialNoMode) is not 2.
bool ShowAutonumberingHint();
bool ShowContextMenusHint();
// A click on the Menu button of a window of `windowClass` (its class name):
// the session's second click on that class's button shows the context-menus
// page as ShowContextMenusHint does; every other click shows nothing. True
// when the page was shown (the menu then stays closed).
bool ShowContextMenusHintOnSecondClick(const char* windowClass);
bool ShowDocTranslHint();

// The same pages when they come up by themselves, the first time the cursor
// reaches their place (the item grid, the number field, the translations
// window) while the user may be typing. The page opens once the user
// pauses (OpenWhenTypingPauses), over `context`'s window, and a page
// already waiting is not asked for again. A key typed into the page then
// closes it unread and goes on, with the keys after it, to the control the
// user was typing into.
void OfferGridNavigationHint(QWidget* context);
void OfferAutonumberingHint(QWidget* context);
void OfferDocTranslHint(QWidget* context);

// The main window's offer at its first activation: in the advanced view the
// page about the views is switched off for good; then the first nine pages
// are tried in order and the first shown ends the offer. Its box asks
// whether to show hints at start-up at all (HTMLTIPWND CBDontShowAtStart):
// closed ticked, as it comes, it switches off all nine pages, so a new user
// sees one hint, not one at every start. True when one was shown.
bool OfferStartupHints(bool advancedView);

// The path of a page by its HINTS language key ("WelcomeScreen"): the hints
// folder followed by the file name the active GUI language gives; empty
// when the language gives none.
std::string HintPagePath(const std::string& languageKey);
