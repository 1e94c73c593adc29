/*
 * Builds modal QMessageBox windows and turns the button pressed into one of the kId answers. For
 * flag-driven boxes, small lookups split the flags into buttons, icon and default button; the
 * captioned questions add their own buttons and compare the clicked one instead. Each box opens
 * under a TArrowCursor declared before it, so the box is gone before the cursor comes back. The
 * u16string overloads convert and forward, and the installed adapter sends core code down the same
 * path. The arrow and the wait cursor share Qt's stack of override cursors, so each push needs
 * exactly one matching restore.
 */
#include "shell/toolkit/message_boxes.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <vector>

#include "framework/core/my_application.h"
#include "framework/core/wait_cursor.h"
#include "platform/translation/message_box.h"
#include "shell/toolkit/command_end.h"

namespace {

// Reads only the low four bits. With flags 0x134 (kMbDefButton2 | kMbIconExclamation | kMbYesNo)
// the mask leaves 4, so the box gets Yes and No; IconOf sees 0x30 and DefaultButtonOf sees 0x100
// in the same value.
QMessageBox::StandardButtons ButtonsOf(int flags) {
    switch (flags & 0x0F) {
        case kMbOkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case kMbAbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case kMbYesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case kMbYesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case kMbRetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        // Takes kMbOk and also values without a case, such as 6, so a box has at least one button.
        default:
            return QMessageBox::Ok;
    }
}

// The buttons of the box in their order, as the classic boxes show them.
std::vector<QMessageBox::StandardButton> ButtonOrderOf(int flags) {
    // StandardButtons is a bit set and has no order, so positions are counted in these lists. Each
    // case must name the same buttons as its case in ButtonsOf, or the default could be a button
    // the box lacks.
    switch (flags & 0x0F) {
        case kMbOkCancel:
            return {QMessageBox::Ok, QMessageBox::Cancel};
        case kMbAbortRetryIgnore:
            return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
        case kMbYesNoCancel:
            return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        case kMbYesNo:
            return {QMessageBox::Yes, QMessageBox::No};
        case kMbRetryCancel:
            return {QMessageBox::Retry, QMessageBox::Cancel};
        default:
            return {QMessageBox::Ok};
    }
}

// The button that is the default: the first of the box, as with the classic
// boxes, or the second or third that the flags name (the first when the box
// has no such button).
QMessageBox::StandardButton DefaultButtonOf(int flags) {
    const std::vector<QMessageBox::StandardButton> buttons = ButtonOrderOf(flags);
    size_t position = 0;
    if ((flags & 0xF00) == kMbDefButton2)
        position = 1;
    else if ((flags & 0xF00) == kMbDefButton3)
        position = 2;
    // With kMbYesNo, kMbDefButton2 gives position 1, which is No; kMbDefButton3 gives position 2,
    // past the two buttons, and falls back to Yes.
    return position < buttons.size() ? buttons[position] : buttons.front();
}

QMessageBox::Icon IconOf(int flags) {
    switch (flags & 0xF0) {
        case kMbIconStop:
            return QMessageBox::Critical;
        case kMbIconQuestion:
            return QMessageBox::Question;
        case kMbIconExclamation:
            return QMessageBox::Warning;
        case kMbIconInformation:
            return QMessageBox::Information;
        // Flags without an icon, or with an icon value not listed, show a box without one.
        default:
            return QMessageBox::NoIcon;
    }
}

// Expects the value exec() returns for a standard button. Save and Discard have no case here and
// would come out as kIdCancel, which is why AskSaveChanges maps its own answers.
int AnswerOf(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return kIdOk;
        case QMessageBox::Abort:
            return kIdAbort;
        case QMessageBox::Retry:
            return kIdRetry;
        case QMessageBox::Ignore:
            return kIdIgnore;
        case QMessageBox::Yes:
            return kIdYes;
        case QMessageBox::No:
            return kIdNo;
        default:
            return kIdCancel;
    }
}

// The arrow over everything while a box is open; the cursor from before
// comes back when the guard goes, whichever way. Made as a box opens, it
// first ends the command that opens it: what the command changed is in the
// data file before the box tells anything.
class TArrowCursor {
  public:
    TArrowCursor() {
        // Runs before the cursor is pushed: if it throws, the destructor does not run, and nothing
        // is left on the override stack.
        EndOfCommand();
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~TArrowCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and pop an override that belongs to someone
    // else.
    TArrowCursor(const TArrowCursor&) = delete;
    TArrowCursor& operator=(const TArrowCursor&) = delete;
};

class TQtMessageBoxes : public translation::TMessageBoxes {
  public:
    // The leading :: is needed: inside the class the plain name finds this member, which would
    // call itself.
    int MsgBox(const std::u16string& text, int flags) override { return ::MsgBox(text, flags); }
    int AskChoice(const std::u16string& text, int flags, const std::u16string& act,
                  const std::u16string& keep) override {
        return ::AskChoice(QString::fromStdU16String(text), flags, QString::fromStdU16String(act),
                           QString::fromStdU16String(keep));
    }
};

// The wait cursor of the core code as an override cursor of Qt; the hook
// pushes at most one override of its own, and knows whether it has.
class TQtWaitCursor {
  public:
    // Asks Qt for the top override rather than FPushed, so a wait cursor set by other code counts
    // too, and while a box shows its arrow the answer is kDefaultCursor.
    static int Current() {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor != nullptr && cursor->shape() == Qt::WaitCursor ? kWaitCursor
                                                                      : kDefaultCursor;
    }

    void Show(int cursor) {
        if (cursor == kWaitCursor) {
            if (FPushed) {
                // Replaces the top entry instead of adding one. Two calls with kWaitCursor and one
                // with kDefaultCursor thus make one push and one restore.
                QApplication::changeOverrideCursor(Qt::WaitCursor);
            } else {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                FPushed = true;
            }
        } else if (FPushed) {
            // Reached only after a push of its own; a call for the default cursor with nothing
            // pushed leaves other overrides alone.
            QApplication::restoreOverrideCursor();
            FPushed = false;
        }
    }

  private:
    bool FPushed = false;
};

}  // namespace

int MsgBox(const QString& text, int flags) {
    TArrowCursor arrow;
    // The active window becomes the parent; when there is none the box opens without a parent.
    QMessageBox box(IconOf(flags), QString::fromStdString(MyApp()->GetTitle()), text,
                    ButtonsOf(flags), QApplication::activeWindow());
    box.setObjectName("MessageBox");
    box.setDefaultButton(DefaultButtonOf(flags));
    return AnswerOf(box.exec());
}

int MsgBox(const std::u16string& text, int flags) {
    return MsgBox(QString::fromStdU16String(text), flags);
}

int AskChoice(const QString& text, int flags, const QString& act, const QString& keep) {
    TArrowCursor arrow;
    QMessageBox box(IconOf(flags), QString::fromStdString(MyApp()->GetTitle()), text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName("MessageBox");
    // For buttons added by caption, exec() returns no StandardButton value, so the answer is taken
    // from clickedButton() by comparing pointers.
    QPushButton* actButton = box.addButton(act, QMessageBox::AcceptRole);
    actButton->setObjectName("BAct");
    QPushButton* keepButton = box.addButton(keep, QMessageBox::RejectRole);
    keepButton->setObjectName("BKeep");
    // Enter, Escape and closing the box all keep things as they are.
    box.setDefaultButton(keepButton);
    box.setEscapeButton(keepButton);
    box.exec();
    // Anything but a click on `act` counts as keeping.
    return box.clickedButton() == actButton ? kIdYes : kIdNo;
}

int AskChoice(const QString& text, int flags, const QString& act, const QString& other,
              const QString& keep) {
    TArrowCursor arrow;
    QMessageBox box(IconOf(flags), QString::fromStdString(MyApp()->GetTitle()), text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName("MessageBox");
    QPushButton* actButton = box.addButton(act, QMessageBox::AcceptRole);
    actButton->setObjectName("BAct");
    // Has the same role as `act`, so the role could not tell the two apart; the pointer comparison
    // below does.
    QPushButton* otherButton = box.addButton(other, QMessageBox::AcceptRole);
    otherButton->setObjectName("BOther");
    QPushButton* keepButton = box.addButton(keep, QMessageBox::RejectRole);
    keepButton->setObjectName("BKeep");
    box.setDefaultButton(keepButton);
    box.setEscapeButton(keepButton);
    box.exec();
    if (box.clickedButton() == actButton)
        return kIdYes;
    // Only the two explicit choices are matched; whatever else ends the box gives kIdCancel.
    return box.clickedButton() == otherButton ? kIdNo : kIdCancel;
}

int AskSaveChanges(const QString& text, const QString& save, const QString& discard,
                   const QString& cancel) {
    TArrowCursor arrow;
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(MyApp()->GetTitle()), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setObjectName("MessageBox");
    // button() finds these three because the constructor was given them. Only the captions change,
    // so exec() still returns Save, Discard or Cancel for the switch below.
    box.button(QMessageBox::Save)->setText(save);
    box.button(QMessageBox::Discard)->setText(discard);
    box.button(QMessageBox::Cancel)->setText(cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return kIdYes;
        case QMessageBox::Discard:
            return kIdNo;
        default:
            return kIdCancel;
    }
}

void ErrorMsg(const QString& text) {
    // The answer is dropped, as OK is the only button.
    MsgBox(text, kMbOk | kMbIconStop);
}

void WarnMsg(const QString& text) {
    MsgBox(text, kMbOk | kMbIconExclamation);
}

void NotifyMsg(const QString& text) {
    MsgBox(text, kMbOk | kMbIconInformation);
}

void ErrorMsg(const std::u16string& text) {
    ErrorMsg(QString::fromStdU16String(text));
}

void WarnMsg(const std::u16string& text) {
    WarnMsg(QString::fromStdU16String(text));
}

void NotifyMsg(const std::u16string& text) {
    NotifyMsg(QString::fromStdU16String(text));
}

void InstallMessageBoxesAndCursor() {
    // Static because its address is handed over and must stay valid after this function returns.
    static TQtMessageBoxes boxes;
    translation::SetMessageBoxes(&boxes);
    // The lambda holds the shared pointer, which keeps the object alive with the hook; copies of
    // the lambda share one FPushed and so one count of the push.
    auto cursor = std::make_shared<TQtWaitCursor>();
    InstallCursorHook({&TQtWaitCursor::Current, [cursor](int shown) { cursor->Show(shown); }});
}
