#pragma once

// TObjectsFrame: the editable grid (TSmartListView) bound to a list of
// business objects that belong to a document (a TBasicObjectList): one grid
// row per object, the object in the row's Data. Under the grid "Dodaj..."
// (BAdd) adds a new, empty object with its row, and "Słownik..." (SBPick)
// opens a list window as a pick dialog and adds copies of the objects picked
// there. The frame does not know the objects' columns: a descendant creates
// them (SetupColumns) and moves values between rows and objects (FillRow,
// StoreRow). The host translates the two buttons.
//
// Objects belong to the list; the grid never frees one. GUI thread only.
// AddNew and Pick let the exceptions of the object model (a failed load)
// pass to their caller; the button handlers show them in a message box.

#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "lists/grid/smart_list_view.h"

class QPushButton;
class QToolButton;
class TBasicDataObject;
class TBasicObjectList;
class TClock;
class TObjectListBaseWnd;

class TObjectsFrame : public QWidget {
  public:
    // `clock` (not owned, outliving the frame): the clock of the window the
    // frame is in, whose day the grid's date editors start at.
    explicit TObjectsFrame(const TClock& clock, QWidget* parent = nullptr);
    ~TObjectsFrame() override;

    // --- Events (the sender is the frame; unassigned ones are skipped) ---
    std::function<void(TObjectsFrame&, bool& allow)> OnBeforeAdd;
    std::function<void(TObjectsFrame&, bool& allow)> OnBeforePick;
    // A new object, not yet in the list.
    std::function<void(TObjectsFrame&, TBasicDataObject*, bool& allow)> OnObjectCreated;
    // A picked object was loaded and is not yet in the list.
    std::function<void(TObjectsFrame&, TBasicDataObject*, bool& allow)> OnPicked;
    // A picked object carries the picked id and is about to be loaded.
    std::function<void(TObjectsFrame&, TBasicDataObject*)> OnBeforeLoadPicked;
    std::function<void(TObjectsFrame&, TBasicDataObject*, bool& allow)> OnDeleting;
    std::function<void(TObjectsFrame&, TBasicDataObject*)> OnObjectAdded;
    std::function<void(TObjectsFrame&, TBasicDataObject*, int column)> OnObjectChanged;
    std::function<void(TObjectsFrame&)> OnListChanged;

    // --- Components and fields ---
    QToolButton* SBPick = nullptr;
    QPushButton* BAdd = nullptr;
    // The glyphs of the grid's cell buttons (up, down, delete), 28 x 14.
    TSmartListImages ImageList;
    TSmartListView* List = nullptr;
    TBasicObjectList* Objects = nullptr;       // not owned
    TObjectListBaseWnd* PickWindow = nullptr;  // not owned
    // Set while the frame fills or clears rows: no events then.
    bool Updating = false;
    // A value change writes the row into its object and refills the row.
    bool AutoStore = false;
    bool Storing = false;
    // Picked objects are loaded as the pick window's type and copied into
    // new elements by CopyPicked.
    bool PickCopies = false;
    bool MultiPick = false;

    // --- What a descendant supplies ---
    // Writes the row's object (Data) into the row.
    virtual void FillRow(TSmartListItem* row) = 0;
    // Writes the row's values into its object; false when it cannot.
    virtual bool StoreRow(TSmartListItem* row, bool flag) = 0;
    // Creates the grid's columns.
    virtual void SetupColumns() = 0;
    // Copies a loaded picked object into a new element (PickCopies); the
    // frame's own copies nothing.
    virtual void CopyPicked(TBasicDataObject* source, TBasicDataObject* target);
    // Whether an object of the list gets a row; every one here.
    virtual bool AcceptObject(TBasicDataObject* object);

    // --- Operations ---
    // The grid's delete of a row: unless Updating, OnDeleting may veto (the
    // grid then keeps the row); otherwise the object leaves the list and
    // OnListChanged is raised.
    virtual void DeleteRow(TSmartListItem* row, bool& allow);
    virtual void SetObjectList(TBasicObjectList* list);
    // One row per object of the list not flagged deleted that AcceptObject
    // takes, in list order, with Updating set.
    virtual void FillRows();
    // A row holding the object, filled with Updating set.
    virtual TSmartListItem* AddRow(TBasicDataObject* object);
    // The grid's value change: with AutoStore (and not Updating) StoreRow and
    // FillRow with Updating and Storing set; then OnObjectChanged unless
    // Updating.
    virtual void RowValueChanged(TSmartListItem* row, int column);
    virtual bool DoPicked(TBasicDataObject* object);
    // Gives the row the focus (its first editor, or its first cell in
    // nmGrid) and scrolls it into view.
    virtual void FocusRow(TSmartListItem* row);
    virtual void DoObjectChanged(TBasicDataObject* object, int column);
    virtual void DoObjectAdded(TBasicDataObject* object);
    virtual void DoListChanged();
    virtual void DoBeforeLoadPicked(TBasicDataObject* object);
    // The window that holds the frame; null when none.
    virtual QWidget* FindParentForm();
    // Rows and columns anew: SetupColumns and FillRows inside an update
    // bracket (closed also when they throw). The row and the column that
    // were current stay so (by the row's object and the column's caption;
    // the first row when the object went), and a grid that had the focus
    // keeps it.
    virtual void Rebuild();
    // StoreRow on every row in order; false at the first false.
    virtual bool StoreRows(bool flag);
    virtual void Arrange();
    // "Dodaj...": a new object of the list's type with its row (focused);
    // null when vetoed.
    virtual TBasicDataObject* AddNew();
    // "Słownik...": the pick window, modal over the frame's window; one new
    // element per selected row, in selection order. The last added, or null.
    virtual TBasicDataObject* Pick();
    // The buttons and the grid follow the flag.
    virtual void SetEnabled(bool enabled);

    void BAddClick();
    void SBPickClick();
    // The grid takes the focus that the frame got.
    void FrameEnter();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    // Selects the row of `data` (else the first) in the column of `caption`
    // (else the one at `column`, within the columns).
    void SelectAgain(const void* data, int column, const QString& caption);
    // The grid's height: the client height less 1.25 buttons.
    void PlaceGrid();
    // Flagged new, into the list, with its focused row; OnObjectAdded.
    void TakeObject(TBasicDataObject* object);
    // A scope that sets a flag and clears it on every way out.
    struct TFlagScope {
        explicit TFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
        ~TFlagScope() { FFlag = false; }
        bool& FFlag;
    };
};
