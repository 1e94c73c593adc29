#include "shell/keyboard_focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>

namespace {

// A frame of one pixel along the inside of `rect` in the highlight colour.
void DrawFocusFrame(QPainter* painter, const QRect& rect, const QPalette& palette) {
    if (rect.width() < 3 || rect.height() < 3)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(palette.color(QPalette::Active, QPalette::Highlight), 1));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// The platform's style with the focus marks it leaves out: the frame of a
// list, a text area or a scrolled page, and the focused push button.
class TFocusShowingStyle : public QProxyStyle {
  public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (option == nullptr || widget == nullptr || !option->state.testFlag(State_HasFocus))
            return;
        if (element == CE_ShapedFrame && widget->focusPolicy() != Qt::NoFocus)
            DrawFocusFrame(painter, option->rect, option->palette);
        else if (element == CE_PushButton && qobject_cast<const QPushButton*>(widget) != nullptr)
            DrawFocusFrame(painter, option->rect.adjusted(4, 4, -4, -4), option->palette);
    }
};

// Whether the two buttons exclude each other.
bool OneGroup(const QAbstractButton* one, const QAbstractButton* other) {
    if (one->group() != nullptr || other->group() != nullptr)
        return one->group() == other->group() && one->group()->exclusive();
    return one->autoExclusive() && other->autoExclusive() &&
           one->parentWidget() == other->parentWidget();
}

bool IsArrow(const QKeyEvent& key) {
    const int code = key.key();
    return (code == Qt::Key_Up || code == Qt::Key_Down || code == Qt::Key_Left ||
            code == Qt::Key_Right) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class TKeyboardFocusAids : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // The style draws its focus marks only in a window where the
            // focus was moved by the keyboard: every window counts as one.
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                QWidget* window = widget->window();
                if (!window->testAttribute(Qt::WA_KeyboardFocusChange))
                    window->setAttribute(Qt::WA_KeyboardFocusChange);
            }
        } else if (event->type() == QEvent::KeyPress && !FRedelivering) {
            auto* radio = qobject_cast<QRadioButton*>(watched);
            if (radio != nullptr && !radio->isChecked() && radio->hasFocus() &&
                IsArrow(*static_cast<QKeyEvent*>(event)))
                return MoveCheckWithFocus(radio, event);
        }
        return false;
    }

  private:
    // The toolkit moves the check with the focus only from a checked button:
    // from an unchecked one the button the focus goes to is checked here.
    bool MoveCheckWithFocus(QRadioButton* radio, QEvent* event) {
        FRedelivering = true;
        QCoreApplication::sendEvent(radio, event);
        FRedelivering = false;
        auto* moved = qobject_cast<QRadioButton*>(QApplication::focusWidget());
        if (moved != nullptr && moved != radio && OneGroup(moved, radio) && !moved->isChecked() &&
            moved->isEnabled())
            moved->click();
        return true;
    }

    bool FRedelivering = false;
};

}  // namespace

void InstallKeyboardFocusAids() {
    static QPointer<TKeyboardFocusAids> aids;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (aids || app == nullptr)
        return;
    aids = new TKeyboardFocusAids;
    aids->setParent(app);
    app->installEventFilter(aids);
    QApplication::setStyle(new TFocusShowingStyle);
}
