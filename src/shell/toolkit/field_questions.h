#pragma once

// A question or an error about one field of a window ("the NIP seems
// wrong", "no account was typed", "line 2 lacks its reason"): when the user
// goes back to the form, the cursor is in that field with its text
// selected, whatever had the focus when the question came (the save key is
// pressed anywhere), so that what is typed next corrects it. Every such
// question names its field through a TFieldPlace and asks through
// AskAboutField (or ErrorAboutField for a refusal). GUI thread only.

#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// Where a question points: a field of a window, or a place inside a control
// that the control itself shows (a cell of the item grid). An empty place
// points nowhere.
class TFieldPlace {
  public:
    TFieldPlace() = default;
    // The field (a control, or a frame of controls: the focus goes to its
    // focus proxy or else its first control that takes focus); null: no
    // place.
    TFieldPlace(QWidget* field);  // NOLINT(google-explicit-constructor)
    // A place a function of the control's own shows; `field` is the control
    // (Field() answers it).
    TFieldPlace(QWidget* field, std::function<void()> show);

    // Puts the cursor there: the pages that hold the field made current, the
    // focus in it and its text selected. Nothing for an empty place or a
    // field that is gone, hidden or disabled.
    void Focus() const;
    // The control the place is in; null for none.
    QWidget* Field() const { return FField; }

  private:
    QPointer<QWidget> FField;
    std::function<void()> FShow;
};

// Makes current the page of every tab control and page stack that holds
// `field`, so that it is shown and can take the focus.
void ShowPagesHolding(QWidget* field);

// Puts the cursor in `field` as TFieldPlace::Focus does.
void FocusField(QWidget* field);

// Asks `text` as MsgBox does with `flags` (through the message-box seam of
// platform/translation/message_box.h, which the program fills with its
// boxes); unless the answer is `goOn` (going on despite what the question
// names), the cursor goes to `place`. The answer.
int AskAboutField(const QString& text, int flags, const TFieldPlace& place, int goOn);
// Shows the error `text` as ErrorMsg does (through the same seam), then puts
// the cursor at `place`.
void ErrorAboutField(const QString& text, const TFieldPlace& place);
