#pragma once

// TListMultifilterPickerWnd: the one window of the program (section
// LISTMULTIFILTERPICKERWND) in which the user ticks the values of a
// multi-value filter. A list of check boxes, one per value, that never shows a
// selected row; All and None set every check box; OK copies the check boxes
// into the dictionary's ticks (the caller applies them), Cancel leaves the
// dictionary alone. It opens under the control that opened it (the anchor),
// kept inside the whole virtual desktop. GUI thread only.

#include <QDialog>
#include <functional>

#include "shell/base_form.h"

class QPushButton;
class QTreeWidget;
class TMultifilterDict;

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

    QTreeWidget* List = nullptr;
    QPushButton* BAll = nullptr;
    QPushButton* BNone = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void SetAllChecks(bool checked);
    void BOKClick();
    void FitColumn();
    TMultifilterDict* FDictionary = nullptr;
};
