/*
 * Builds the sixteen actions of a list window in its constructor, puts them in the fields the base
 * reads, and has the base connect the standard ones before connecting the two closing ones itself.
 * A single holder object, a child of the window, owns the actions, so they are destroyed with the
 * window. A derived constructor can place the action pointers as soon as this one has run.
 */
#include "lists/object_list_base_wnd_ex.h"

#include <QAction>

namespace {

QAction* MakeAction(QObject* list, const char* name, const QString& caption) {
    auto* action = new QAction(caption, list);
    action->setObjectName(name);
    return action;
}

}  // namespace

TObjectListBaseWndEx::TObjectListBaseWndEx(const TApplicationServices& services, QWidget* parent)
    : TObjectListBaseWnd(services, parent) {
    setObjectName("ObjectListBaseWndEx");
    ActionList = new QObject(this);
    ActionList->setObjectName("ActionList");
    // The design captions; translation replaces them.
    AAdd = MakeAction(ActionList, "AAdd", QString::fromUtf8("Dodaj..."));
    AOpen = MakeAction(ActionList, "AOpen", QString::fromUtf8("Otwórz..."));
    ADelete = MakeAction(ActionList, "ADelete", QString::fromUtf8("Usuń"));
    ARefresh = MakeAction(ActionList, "ARefresh", QString::fromUtf8("Odśwież"));
    ACsv = MakeAction(ActionList, "ACsv", "CSV...");
    AXls = MakeAction(ActionList, "AXls", "XLS...");
    APdf = MakeAction(ActionList, "APdf", "PDF...");
    AAddExternal = MakeAction(ActionList, "AAddExternal", QString::fromUtf8("Dodaj..."));
    APick = MakeAction(ActionList, "APick", "Wybierz");
    APrint = MakeAction(ActionList, "APrint", "Drukuj...");
    AHtml = MakeAction(ActionList, "AHtml", "HTML...");
    AShowFilters = MakeAction(ActionList, "AShowFilters", QString::fromUtf8("Pokaż filtry"));
    AShowSearch =
        MakeAction(ActionList, "AShowSearch", QString::fromUtf8("Pokaż panel wyszukiwania"));
    ASelectAll = MakeAction(ActionList, "ASelectAll", "Zaznacz wszystko");
    AClose = MakeAction(ActionList, "AClose", "Zamknij");
    ACancel = MakeAction(ActionList, "ACancel", "Anuluj");
    AShowFilters->setCheckable(true);
    AShowSearch->setCheckable(true);
    // BindActions connects the actions that are set at this moment, so it must follow the
    // assignments above.
    BindActions();
    connect(AClose, &QAction::triggered, this, [this] { ACloseExecute(); });
    connect(ACancel, &QAction::triggered, this, [this] { ACancelExecute(); });
    // A screen reporting no dpi counts as 96, which gives 643 * 96 / 120 = 514 by 298 * 96 / 120 =
    // 238, rounded down.
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    resize(643 * dpi / 120, 298 * dpi / 120);
}

void TObjectListBaseWndEx::ACloseExecute() {
    close();
}

void TObjectListBaseWndEx::ACancelExecute() {
    done(QDialog::Rejected);
}
