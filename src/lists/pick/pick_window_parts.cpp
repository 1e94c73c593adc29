/*
 * Lays out a pick window and lets a search box drive its list. The key handler and the Pick button
 * meet in the window's APick action: both trigger it, and each selection made here is followed by
 * SelectionChanged. BuildPickWindowParts has to run before steering has an effect, since the key
 * handler reads the window's SelectResultFrame and APick at each key press.
 */
#include "lists/pick/pick_window_parts.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "lists/object_list_base_wnd.h"
#include "lists/select_result_frame.h"

namespace {

// Selects the first row (none when the list is empty) and updates the pick
// action.
void SelectFirstRow(TSelectResultFrame& frame) {
    if (frame.GetRowCount() > 0)
        frame.SelectIndex(0);
    else
        frame.ClearSelection();
    frame.SelectionChanged();
}

// Moves the selection `rows` rows down (up when negative), within the list.
void MoveSelection(TSelectResultFrame& frame, int rows) {
    const int count = frame.GetRowCount();
    if (count == 0)
        return;
    const std::vector<int> selected = frame.GetSelectedIndexes();
    // Without a selection the start lies just outside the list, so one step down lands on row 0
    // and one step up on the last row. The clamp stops at the ends: with 5 rows, index 3 plus a
    // page of 10 gives 13, which becomes 4.
    const int from = selected.empty() ? (rows > 0 ? -1 : count) : selected.front();
    frame.SelectIndex(std::clamp(from + rows, 0, count - 1));
    frame.SelectionChanged();
}

class TPickListSteering : public QObject {
  public:
    TPickListSteering(TObjectListBaseWnd& window, QObject* parent)
        : QObject(parent), FWindow(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || FWindow.SelectResultFrame == nullptr)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad keys carry a modifier of their own, masked out here so that the keypad's Enter
        // works too. With Shift, Ctrl or Alt held the key goes on to the box, for instance to
        // select text.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        TSelectResultFrame& frame = *FWindow.SelectResultFrame;
        // The number of whole rows that fit the list: a height of 300 with rows of 24 gives 12.
        // The inner maximum prevents a division by zero, the outer one keeps a page at one row or
        // more.
        const int page =
            std::max(1, frame.List->viewport()->height() /
                            std::max(1, frame.List->verticalHeader()->defaultSectionSize()));
        switch (key->key()) {
            case Qt::Key_Down:
                MoveSelection(frame, 1);
                return true;
            case Qt::Key_Up:
                MoveSelection(frame, -1);
                return true;
            case Qt::Key_PageDown:
                MoveSelection(frame, page);
                return true;
            case Qt::Key_PageUp:
                MoveSelection(frame, -page);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // The key is swallowed even when nothing can be picked, so it doesn't reach the
                // dialog, where Enter could press a default button.
                if (FWindow.APick != nullptr && FWindow.APick->isEnabled())
                    FWindow.APick->trigger();
                return true;
            default:
                return QObject::eventFilter(watched, event);
        }
    }

  private:
    TObjectListBaseWnd& FWindow;
};

}  // namespace

// The box owns the filter, so both go together; the window is held by reference and must outlive
// the box.
void SteerPickListFrom(TObjectListBaseWnd& window, QLineEdit* box) {
    box->installEventFilter(new TPickListSteering(window, box));
}

TPickWindowParts BuildPickWindowParts(TObjectListBaseWnd& window) {
    TPickWindowParts parts;
    window.setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);

    parts.TopPanel = new QWidget(&window);
    parts.TopPanel->setObjectName("Panel1");
    parts.TopLayout = new QHBoxLayout(parts.TopPanel);
    parts.TopLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parts.TopPanel);

    parts.Frame = new TSelectResultFrame(&window);
    parts.Frame->setObjectName("SelectResultFrame");
    layout->addWidget(parts.Frame, 1);
    QPalette palette = parts.Frame->List->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    parts.Frame->List->setPalette(palette);

    auto* bottom = new QWidget(&window);
    bottom->setObjectName("Panel2");
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addStretch(1);
    parts.BPick = new QPushButton("Wybierz", bottom);
    parts.BPick->setObjectName("BPick");
    parts.BCancel = new QPushButton("Anuluj", bottom);
    parts.BCancel->setObjectName("BCancel");
    buttons->addWidget(parts.BPick);
    buttons->addWidget(parts.BCancel);
    layout->addWidget(bottom);

    window.ActionList = new QObject(&window);
    window.ActionList->setObjectName("ActionList1");
    window.APick = new QAction("Wybierz", window.ActionList);
    window.APick->setObjectName("APick");
    window.APick->setEnabled(false);
    QAction* pick = window.APick;
    QPushButton* button = parts.BPick;
    // The button copies the action's state and wording on each change. The action was disabled
    // before this connection existed, so the button is disabled by hand below.
    QObject::connect(pick, &QAction::changed, button, [pick, button] {
        button->setEnabled(pick->isEnabled());
        button->setText(pick->text());
    });
    button->setEnabled(false);
    QObject::connect(button, &QPushButton::clicked, pick, &QAction::trigger);
    QObject::connect(parts.BCancel, &QPushButton::clicked, &window, &QDialog::reject);

    TSelectResultFrame* frame = parts.Frame;
    frame->OnListChanged = [frame](TSelectResultFrame&) { SelectFirstRow(*frame); };
    window.SetSelectResultFrame(parts.Frame);
    window.BindActions();
    window.PickWindow = true;
    return parts;
}
