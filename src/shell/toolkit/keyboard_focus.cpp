#include "shell/toolkit/keyboard_focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTableView>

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
            auto* key = static_cast<QKeyEvent*>(event);
            auto* radio = qobject_cast<QRadioButton*>(watched);
            if (radio != nullptr && !radio->isChecked() && radio->hasFocus() && IsArrow(*key))
                return MoveCheckWithFocus(radio, event);
            const bool next =
                key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier);
            if (IsTab(*key))
                if (QTableView* table = TableLeftByTab(watched, next))
                    return LeaveTable(table, key);
        }
        return false;
    }

  private:
    // A table that moves between its cells by Tab goes round them for ever:
    // at its last cell Tab (at its first Shift+Tab) leaves it instead, also
    // from the cell being edited. The table of `watched` (the table or its
    // cell editor) when this Tab leaves it; null otherwise.
    static QTableView* TableLeftByTab(QObject* watched, bool next) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QTableView* table = qobject_cast<QTableView*>(widget);
        if (table == nullptr && widget != nullptr && widget->parentWidget() != nullptr)
            table = qobject_cast<QTableView*>(widget->parentWidget()->parentWidget());
        if (table == nullptr || !table->tabKeyNavigation() || table->model() == nullptr ||
            (widget != table && widget->parentWidget() != table->viewport()))
            return nullptr;
        const QModelIndex current = table->currentIndex();
        if (!current.isValid())
            return nullptr;
        const QHeaderView* rows = table->verticalHeader();
        const QHeaderView* columns = table->horizontalHeader();
        const int row = rows->visualIndex(current.row());
        const int column = columns->visualIndex(current.column());
        // Another shown cell beyond this one in the direction of the Tab.
        const auto shownBeyond = [next](const QHeaderView* header, int from) {
            for (int at = next ? from + 1 : from - 1; at >= 0 && at < header->count();
                 at = next ? at + 1 : at - 1)
                if (!header->isSectionHidden(header->logicalIndex(at)))
                    return true;
            return false;
        };
        if (shownBeyond(rows, row) || shownBeyond(columns, column))
            return nullptr;
        return table;
    }

    bool LeaveTable(QTableView* table, QKeyEvent* key) {
        // A cell being edited keeps what was typed: the editor closes as
        // when the focus leaves it.
        if (!table->hasFocus())
            table->setFocus(Qt::TabFocusReason);
        table->setTabKeyNavigation(false);
        FRedelivering = true;
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(table, &again);
        FRedelivering = false;
        table->setTabKeyNavigation(true);
        return true;
    }

    static bool IsTab(const QKeyEvent& key) {
        return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
               (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                   Qt::NoModifier;
    }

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
