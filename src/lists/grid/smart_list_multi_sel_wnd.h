#pragma once

// The edit dialog of bit-set cells: lists the column's dictionary captions,
// preselects the entries whose id shares a bit with the row's value, and on OK
// stores the sum of the chosen ids (their union when the ids are distinct
// powers of two). Its texts are fixed Polish texts.

#include <QListWidget>
#include <QPushButton>

#include "lists/grid/smart_list_cell.h"

class TSmartListMultiSelWnd : public TSmartListEditDialog {
  public:
    explicit TSmartListMultiSelWnd(QWidget* parent = nullptr);

    QListWidget* ListBox;
    QPushButton* BOK;
    QPushButton* BCancel;

    // Stores 0, then adds each selected entry's id in list order (each store
    // raises OnValueChanged); closes with OK.
    void BOKClick();

  protected:
    // Caption from the column, entries from its dictionary, preselection by
    // bits (tested as unsigned, so bit 31 counts too).
    void showEvent(QShowEvent* event) override;
};
