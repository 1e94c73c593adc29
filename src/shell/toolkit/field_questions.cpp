#include "shell/toolkit/field_questions.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <utility>

#include "platform/translation/message_box.h"
#include "shell/toolkit/message_boxes.h"

namespace {

// The control that takes the typing for `field`: the one its focus proxies
// lead to or, when that takes no focus itself (a frame of a date field and
// its button, which sets no proxy), its first child in the focus chain that
// does. Focus on the frame itself would swallow every key typed next.
QWidget* TypingControl(QWidget* field) {
    QWidget* control = field;
    while (control->focusProxy() != nullptr)
        control = control->focusProxy();
    if (control->focusPolicy() != Qt::NoFocus)
        return control;
    for (QWidget* next = control->nextInFocusChain(); next != nullptr && next != control;
         next = next->nextInFocusChain()) {
        if (control->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) != 0 &&
            next->isVisibleTo(control) && next->isEnabled())
            return next;
    }
    return control;
}

// The text of `control`, selected.
void SelectText(QWidget* control) {
    if (auto* box = qobject_cast<QLineEdit*>(control))
        box->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->selectAll();
}

}  // namespace

TFieldPlace::TFieldPlace(QWidget* field) : FField(field) {}

TFieldPlace::TFieldPlace(QWidget* field, std::function<void()> show)
    : FField(field), FShow(std::move(show)) {}

void ShowPagesHolding(QWidget* field) {
    for (QWidget* child = field; child != nullptr && !child->isWindow();
         child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        if (parent == nullptr)
            break;
        if (auto* tabs = qobject_cast<QTabWidget*>(parent->parentWidget());
            tabs != nullptr && tabs->indexOf(child) >= 0)
            tabs->setCurrentWidget(child);
        else if (auto* stack = qobject_cast<QStackedWidget*>(parent))
            stack->setCurrentWidget(child);
        else if (auto* layout = qobject_cast<QStackedLayout*>(parent->layout());
                 layout != nullptr && layout->indexOf(child) >= 0)
            layout->setCurrentWidget(child);
    }
}

void TFieldPlace::Focus() const {
    if (FField == nullptr)
        return;
    ShowPagesHolding(FField);
    if (!FField->isVisible() || !FField->isEnabled())
        return;
    if (FShow) {
        FShow();
        return;
    }
    QWidget* control = TypingControl(FField);
    control->setFocus(Qt::TabFocusReason);
    // The window gets its focus back only after the question closes, without
    // the selection Tab gives: the text is selected here.
    SelectText(control);
}

void FocusField(QWidget* field) {
    TFieldPlace(field).Focus();
}

int AskAboutField(const QString& text, int flags, const TFieldPlace& place, int goOn) {
    // Through the message-box seam, which the program's boxes fill.
    const int answer = translation::ShowMessageBox(text.toStdU16String(), flags);
    if (answer != goOn)
        place.Focus();
    return answer;
}

void ErrorAboutField(const QString& text, const TFieldPlace& place) {
    translation::ShowMessageBox(text.toStdU16String(), kMbOk | kMbIconStop);
    place.Focus();
}
