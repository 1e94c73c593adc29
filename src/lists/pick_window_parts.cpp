/*
 * Builds the body of a pick window: top panel, result list and button row stacked in one layout,
 * with the spare height going to the list. APick is the single source of the Pick button's state,
 * text and effect, while Cancel rejects the dialog. Frame and action both exist before the base
 * gets the frame and BindActions runs.
 */
#include "lists/pick_window_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "lists/object_list_base_wnd.h"
#include "lists/select_result_frame.h"

TPickWindowParts BuildPickWindowParts(TObjectListBaseWnd& window) {
    // The struct only lends its pointers: the widgets are owned and deleted by their Qt parents,
    // which lead up to the window.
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
    // The list's palette is copied, changed and set back, so its other colours stay as they were.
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
    // Connected after the action was disabled, so that change doesn't reach the button, which is
    // disabled directly below. The button is the context object, so the connection ends with it.
    QObject::connect(pick, &QAction::changed, button, [pick, button] {
        button->setEnabled(pick->isEnabled());
        button->setText(pick->text());
    });
    button->setEnabled(false);
    QObject::connect(button, &QPushButton::clicked, pick, &QAction::trigger);
    QObject::connect(parts.BCancel, &QPushButton::clicked, &window, &QDialog::reject);

    window.SetSelectResultFrame(parts.Frame);
    window.BindActions();
    window.PickWindow = true;
    return parts;
}
