#pragma once

// What keeps a window that edits values from throwing away what the user
// typed: Escape, Cancel or the close box of a window whose values changed
// since it was shown asks first (Save, Discard or Cancel, Cancel the default
// and the answer of Escape: back to the window); a window with no change
// closes at once. Every window that edits stored values closes through
// here: the document editors compare their documents, the other windows the
// values their controls hold. GUI thread only.

#include <optional>
#include <string>

class QAbstractButton;
class QDialog;
class QWidget;

// The values the controls of `window` hold (texts, choices, checks, the
// cells of its lists), each under the names of the control and its parents
// and in their order, as one text that differs whenever one of them
// differs, and only then: the page of a tab control or stack brought to
// the front (which reorders the pages) leaves it as it was.
std::string ControlValuesText(const QWidget* window);

// What the controls of a window held when it was last shown.
class TShownValues {
  public:
    // Remembers what the controls of `window` hold now (once its values are
    // loaded, when it is shown).
    void Remember(const QWidget* window);
    // Whether they hold something else now; false before Remember.
    bool Changed(const QWidget* window) const;

  private:
    std::optional<std::string> FValues;
};

// The Save / Discard / Cancel question of a window with changes not saved
// being closed, with the texts of section EDITORCLOSE (`promptKey` its
// question): kIdYes to save, kIdNo to discard the changes, kIdCancel (the
// default, also Escape) to go back to the window.
int AskToSaveChanges(const char* promptKey = "SaveChangesPrompt");

// How a close with `result` goes on: a close that is no save of a window
// with unsaved changes asks AskToSaveChanges(`promptKey`) first, and Save
// turns it into QDialog::Accepted. Nothing when the user goes back.
std::optional<int> CloseResultAfterAsking(int result, bool unsavedChanges,
                                          const char* promptKey = "SaveChangesPrompt");

// For a window's done(): whether its close with `result` goes ahead. A close
// that is no OK of a window whose controls changed since `shown` remembered
// them asks first: Save presses `save` (which saves and closes the window, or
// keeps it open after a refusal) and answers false, Cancel answers false,
// Discard true. OK and an unchanged window: true at once.
bool MayCloseWithoutSaving(const QDialog& window, int result, const TShownValues& shown,
                           QAbstractButton* save);
