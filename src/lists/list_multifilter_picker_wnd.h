#pragma once

// TListMultifilterPickerWnd: the one window of the program (section
// LISTMULTIFILTERPICKERWND) in which the user ticks the values of a
// multi-value filter. A list of check boxes, one per value, that never shows a
// selected row; All and None set every check box; OK copies the check boxes
// into the dictionary's ticks (the caller applies them), Cancel leaves the
// dictionary alone. It opens under the control that opened it (the anchor),
// kept inside the whole virtual desktop. The list is a view over the
// dictionary (TMultifilterPickModel): it makes a row's text only while the row
// is shown and keeps a byte per value for its check box, so a column of a
// million values opens at once; what it keeps is given back when it closes.
// GUI thread only.

#include <QAbstractListModel>
#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

#include "shell/toolkit/base_form.h"

class QListView;
class QPushButton;
class TMultifilterDict;

// The picker's rows: one per value of the dictionary, its text and a check
// box that starts as the value's tick.
class TMultifilterPickModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    // Shows the dictionary's values (none for null); the dictionary must
    // outlive the model's use of it.
    void Reset(const TMultifilterDict* dictionary);
    // Sets every check box.
    void SetAll(bool checked);
    bool IsChecked(int row) const { return FChecks[static_cast<size_t>(row)] != 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The view asks for the index of every row when it lays them out: it is
    // made without the base's calls of rowCount and columnCount.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    const TMultifilterDict* FDictionary = nullptr;
    std::vector<uint8_t> FChecks;
};

class TListMultifilterPickerWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TListMultifilterPickerWnd(QWidget* parent = nullptr);

    // The shared picker of the window registry.
    static TListMultifilterPickerWnd* Shared();

    // Lists the dictionary's items in its order, each checked as it is ticked.
    // The dictionary must outlive the next modal show.
    void Fill(TMultifilterDict& dictionary);

    // Screen position under the control that opens the picker, and that
    // control's size; set before every modal show, reset to 0 by it.
    int AnchorX = 0;
    int AnchorY = 0;
    int AnchorWidth = 0;
    int AnchorHeight = 0;
    // The desktop the picker stays within: by default the virtual geometry of
    // all screens.
    std::function<QRect()> DesktopGeometry;

    QListView* List = nullptr;
    TMultifilterPickModel* Model = nullptr;
    QPushButton* BAll = nullptr;
    QPushButton* BNone = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void BOKClick();
    TMultifilterDict* FDictionary = nullptr;
};
