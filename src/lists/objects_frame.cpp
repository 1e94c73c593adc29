/*
 * Keeps a grid and a list of objects in step: a row's Data points to its object, and edits,
 * deletions and additions pass through the frame, which raises optional callbacks around them.
 * Grid events enter through two handlers set in the constructor and end in overridable methods, so
 * a descendant can replace each reaction. New and picked objects follow one path: create, let a
 * callback veto, hand over to the list, then build and focus the row. The Updating flag marks the
 * time when rows are being filled, so that those writes are not taken for user edits. A list set
 * with SetObjectList shows up only once Rebuild or FillRows runs.
 */
#include "lists/objects_frame.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "database/run_database.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_list.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/object_list_base_wnd.h"
#include "lists/select_result_frame.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/gui_application.h"

namespace {

constexpr int kGlyphWidth = 28;
constexpr int kGlyphHeight = 14;

// The cell buttons' glyphs: an arrow up, an arrow down and a cross, in the
// order of the grid's picture indexes.
TSmartListImages CellButtonGlyphs() {
    TSmartListImages glyphs;
    for (int kind = 0; kind < 3; ++kind) {
        QPixmap glyph(kGlyphWidth, kGlyphHeight);
        glyph.fill(Qt::transparent);
        QPainter painter(&glyph);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = kind == 2 ? QColor(170, 30, 30) : QColor(30, 50, 120);
        painter.setPen(QPen(ink, 2));
        painter.setBrush(ink);
        // Both arrows are centred on x = 14, half the width; the up arrow has its base from (9,
        // 10) to (19, 10) and its tip at (14, 4).
        const double cx = kGlyphWidth / 2.0;
        if (kind == 0) {
            const QPointF up[] = {{cx - 5, 10}, {cx + 5, 10}, {cx, 4}};
            painter.drawPolygon(up, 3);
        } else if (kind == 1) {
            const QPointF down[] = {{cx - 5, 4}, {cx + 5, 4}, {cx, 10}};
            painter.drawPolygon(down, 3);
        } else {
            painter.drawLine(QPointF(cx - 4, 3), QPointF(cx + 4, 11));
            painter.drawLine(QPointF(cx + 4, 3), QPointF(cx - 4, 11));
        }
        // Painting has to end before the pixmap is copied into the icon, since a pixmap should not
        // be copied while a painter is active on it.
        painter.end();
        glyphs.push_back(QIcon(glyph));
    }
    return glyphs;
}

// A small open book: the dictionary the button picks from.
QIcon DictionaryGlyph() {
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setPen(QPen(QColor(30, 50, 120), 1));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(QRect(1, 3, 6, 10));
    painter.drawRect(QRect(8, 3, 6, 10));
    painter.drawLine(3, 6, 5, 6);
    painter.drawLine(3, 9, 5, 9);
    painter.drawLine(10, 6, 12, 6);
    painter.drawLine(10, 9, 12, 9);
    return QIcon(glyph);
}

}  // namespace

TObjectsFrame::TObjectsFrame(const TClock& clock, QWidget* parent) : QWidget(parent) {
    setObjectName("ObjectsFrame");
    setFocusPolicy(Qt::TabFocus);
    // The children do not exist yet, but a hidden widget gets its resize event only when it is
    // about to be shown, so PlaceGrid does not run here on null pointers.
    resize(430, 180);
    ImageList = CellButtonGlyphs();

    List = new TSmartListView(clock, this);
    List->setObjectName("List");
    QFont font(QStringLiteral("Arial"));
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    // The point size shrinks as the resolution grows, so the text keeps about the same pixel
    // height: 960 / 96 gives 10 points, 960 / 120 gives 8. The lower bound of 1 is there because
    // Qt rejects a point size of zero.
    font.setPointSize(std::max(1, 960 / dpi));
    List->setFont(font);
    QPalette palette = List->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    List->setPalette(palette);
    // The grid is given the address of the frame's own member, so the icons must be in ImageList
    // before the grid draws them.
    List->Images = &ImageList;
    List->OnItemDelete = [this](TSmartListItems*, TSmartListItem* row, bool& allow) {
        DeleteRow(row, allow);
    };
    List->OnValueChanged = [this](TSmartListView*, TSmartListItem* row, int column) {
        RowValueChanged(row, column);
    };

    BAdd = new QPushButton(QString::fromUtf8("Dodaj..."), this);
    BAdd->setObjectName("BAdd");
    BAdd->setGeometry(0, 153, 97, 27);
    SBPick = new QToolButton(this);
    SBPick->setObjectName("SBPick");
    SBPick->setText(QString::fromUtf8("Słownik..."));
    SBPick->setIcon(DictionaryGlyph());
    SBPick->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SBPick->setGeometry(104, 153, 127, 27);
    connect(BAdd, &QPushButton::clicked, this, [this] {
        // Exceptions must not travel out of a slot into Qt's event loop, so AddNew's failures end
        // here as a message.
        try {
            BAddClick();
        } catch (...) {
            ShowCurrentException();
        }
    });
    connect(SBPick, &QToolButton::clicked, this, [this] {
        try {
            SBPickClick();
        } catch (...) {
            ShowCurrentException();
        }
    });
    // Must come after both buttons are made, because the layout reads their heights and moves
    // them.
    PlaceGrid();
    List->show();
}

TObjectsFrame::~TObjectsFrame() {
    // The grid goes with the frame's children; its handlers must not reach
    // the half-destroyed frame.
    List->OnItemDelete = nullptr;
    List->OnValueChanged = nullptr;
}

void TObjectsFrame::PlaceGrid() {
    // With the initial height of 180 and a button of 27 this is 180 - 33.75 = 146.25, cut to 146,
    // which leaves 7 pixels above the buttons at 153. A frame lower than 1.25 buttons gives a
    // negative value, which the next line turns into a grid of height 0.
    const int height = static_cast<int>(std::trunc(this->height() - 1.25 * BAdd->height()));
    List->setGeometry(0, 0, width(), std::max(0, height));
    // The buttons stay anchored to the bottom left.
    BAdd->move(0, this->height() - BAdd->height());
    SBPick->move(104, this->height() - SBPick->height());
}

void TObjectsFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceGrid();
}

void TObjectsFrame::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    FrameEnter();
}

void TObjectsFrame::FrameEnter() {
    if (hasFocus() && List->isEnabled() && List->isVisible())
        List->SetFocus();
}

void TObjectsFrame::SetEnabled(bool enabled) {
    // The children are switched one by one and the frame itself stays enabled, so it can still be
    // given the focus; FrameEnter then leaves a disabled grid alone.
    SBPick->setEnabled(enabled);
    BAdd->setEnabled(enabled);
    List->setEnabled(enabled);
}

// --- Binding and rows ---

void TObjectsFrame::SetObjectList(TBasicObjectList* list) {
    Objects = list;
}

// With PickCopies set and no override, Pick adds elements that carry no values from the picked
// object.
void TObjectsFrame::CopyPicked(TBasicDataObject* /*source*/, TBasicDataObject* /*target*/) {}

bool TObjectsFrame::AcceptObject(TBasicDataObject* /*object*/) {
    return true;
}

void TObjectsFrame::Rebuild() {
    // The grid comes back with the row and the column that were current
    // (the columns may have changed: found by caption), and with the focus
    // when it had it: a window that rebuilds it after a window it opened is
    // where the user left it.
    const TSmartListItem* selected = List->Items->GetSelected();
    // The object pointer, column index and caption are all read before the grid is cleared. After
    // that, selected is only compared with null and must not be dereferenced.
    const TSmartListCell* cell = List->Items->GetSelectedCell();
    const void* selectedData = selected != nullptr ? selected->Data : nullptr;
    const int selectedColumn = cell != nullptr ? cell->GetIndex() : -1;
    const QString selectedCaption =
        selectedColumn >= 0 && selectedColumn < List->Columns->GetCount()
            ? List->Columns->GetColumns(selectedColumn)->GetCaption()
            : QString();
    const bool focused = List->HoldsFocus();
    List->BeginUpdate();
    List->AutoArrange = false;
    // Shared by the normal and the failing path, so that BeginUpdate always gets its EndUpdate.
    // Automatic arranging is off while rows are added and one Arrange does the work at the end;
    // AutoArrange is left true whatever it was before.
    auto finish = [this] {
        List->AutoArrange = true;
        List->Arrange();
        List->EndUpdate();
    };
    try {
        List->Clear();
        SetupColumns();
        FillRows();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (selected != nullptr)
        SelectAgain(selectedData, selectedColumn, selectedCaption);
    // Comes after the selection is restored, and acts only if the rebuild took the focus away from
    // a grid that can still hold it.
    if (focused && List->isVisible() && List->isEnabled() && !List->HoldsFocus())
        List->SetFocus();
}

void TObjectsFrame::SelectAgain(const void* data, int column, const QString& caption) {
    if (List->GetNavigationMode() != nmGrid || List->Items->GetCount() == 0 ||
        List->Columns->GetCount() == 0)
        return;
    // The first row is the fallback. The old object may be gone by now, so data serves only as an
    // address to compare and is not followed.
    TSmartListItem* row = List->Items->GetItems(0);
    for (int i = 0; i < List->Items->GetCount(); ++i)
        if (List->Items->GetItems(i)->Data == data)
            row = List->Items->GetItems(i);
    // The old index is the fallback when no caption matches: index 4 in a grid that now has 3
    // columns becomes 2, and -1 becomes 0. A caption match overrides it, so a column that moved
    // from 2 to 1 is found at 1; among equal captions the last one wins.
    int at = std::clamp(column, 0, List->Columns->GetCount() - 1);
    for (int i = 0; i < List->Columns->GetCount(); ++i)
        if (!caption.isEmpty() && List->Columns->GetColumns(i)->GetCaption() == caption)
            at = i;
    List->Items->Select(row, at);
    if (List->Items->GetSelected() == nullptr)
        List->Items->Select(row, at, true);
}

void TObjectsFrame::FillRows() {
    // Rows are appended without clearing the grid first, so a second call on the same list would
    // show each object twice; Rebuild clears before calling.
    if (Objects == nullptr)
        return;
    // The scope ends by setting the flag to false, not by restoring its earlier value. A FillRow
    // that called AddRow would therefore end the Updating state too early for the remaining rows.
    TFlagScope updating(Updating);
    for (int32_t i = 0; i < Objects->GetCount(); ++i) {
        TBasicDataObject* object = Objects->GetItem(i);
        // Skipped objects get no row, so a row's index may differ from its object's index in the
        // list; go through Data to get from one to the other.
        if (object == nullptr || object->IsDeleted || !AcceptObject(object))
            continue;
        TSmartListItem* row = List->Items->Add();
        // Data has to be set before FillRow, which finds its object there.
        row->Data = object;
        FillRow(row);
    }
}

TSmartListItem* TObjectsFrame::AddRow(TBasicDataObject* object) {
    // Touches the grid only; putting the object into the list is the caller's job, and AddNew and
    // Pick do it beforehand.
    TSmartListItem* row = List->Items->Add();
    row->Data = object;
    TFlagScope updating(Updating);
    FillRow(row);
    return row;
}

void TObjectsFrame::Arrange() {
    List->Arrange();
}

bool TObjectsFrame::StoreRows(bool flag) {
    for (int i = 0; i < List->Items->GetCount(); ++i) {
        // Rows ahead of the failing one have already been written to their objects and are not
        // rolled back. An empty grid counts as success.
        if (!StoreRow(List->Items->GetItems(i), flag))
            return false;
    }
    return true;
}

QWidget* TObjectsFrame::FindParentForm() {
    // The search starts at the parent, so a frame that is itself a top-level window yields null.
    for (QWidget* widget = parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (widget->isWindow())
            return widget;
    }
    return nullptr;
}

// --- Events ---

void TObjectsFrame::DeleteRow(TSmartListItem* row, bool& allow) {
    auto* object = static_cast<TBasicDataObject*>(row->Data);
    // During an update the veto is skipped, but the object is still taken out of the list below.
    if (!Updating && OnDeleting) {
        bool allowed = true;
        OnDeleting(*this, object, allowed);
        if (!allowed) {
            allow = false;
            return;
        }
    }
    if (Objects != nullptr && object != nullptr)
        Objects->Remove(object);
    // The grid drops the row only after this handler returns, so a listener of OnListChanged sees
    // the list already shorter while the row is still in the grid.
    DoListChanged();
}

void TObjectsFrame::RowValueChanged(TSmartListItem* row, int column) {
    if (!Updating && AutoStore) {
        // Refilling changes cells, and with the flag set a value change raised by that neither
        // stores again nor raises OnObjectChanged. Both scopes close at the end of the block, so
        // the notification for the user's own edit below still goes out.
        TFlagScope updating(Updating);
        TFlagScope storing(Storing);
        StoreRow(row, false);
        // The result of StoreRow is not used: the row is refilled from the object either way, so
        // the user sees the value the object actually holds.
        FillRow(row);
    }
    DoObjectChanged(static_cast<TBasicDataObject*>(row->Data), column);
}

void TObjectsFrame::DoObjectChanged(TBasicDataObject* object, int column) {
    if (!Updating && OnObjectChanged)
        OnObjectChanged(*this, object, column);
}

void TObjectsFrame::DoObjectAdded(TBasicDataObject* object) {
    // Unlike OnObjectChanged, this is raised whatever the state of Updating.
    if (OnObjectAdded)
        OnObjectAdded(*this, object);
}

void TObjectsFrame::DoListChanged() {
    if (OnListChanged)
        OnListChanged(*this);
}

void TObjectsFrame::DoBeforeLoadPicked(TBasicDataObject* object) {
    if (OnBeforeLoadPicked)
        OnBeforeLoadPicked(*this, object);
}

bool TObjectsFrame::DoPicked(TBasicDataObject* object) {
    bool allow = true;
    if (OnPicked)
        OnPicked(*this, object, allow);
    return allow;
}

void TObjectsFrame::FocusRow(TSmartListItem* row) {
    // A hidden or disabled grid still gets its cell selected and the row scrolled to; only the
    // focus is withheld.
    const bool canFocus = List->isEnabled() && List->isVisible();
    if (List->GetNavigationMode() == nmControls) {
        if (canFocus)
            row->SetFocus();
    } else {
        if (row->GetCellCount() > 0)
            row->Select(0);
        if (canFocus)
            List->setFocus();
    }
    row->ScrollIntoView();
}

// --- Adding and picking ---

void TObjectsFrame::TakeObject(TBasicDataObject* object) {
    // The object must already be in the list. The row exists and is focused before OnObjectAdded,
    // so a handler can work with it; OnListChanged is not raised for additions.
    TSmartListItem* row = AddRow(object);
    FocusRow(row);
    DoObjectAdded(object);
}

TBasicDataObject* TObjectsFrame::AddNew() {
    if (Objects == nullptr)
        return nullptr;
    bool allow = true;
    if (OnBeforeAdd)
        OnBeforeAdd(*this, allow);
    if (!allow)
        return nullptr;
    // The local pointer owns the object until the list accepts it, so a veto, a refusal or an
    // exception before then frees it.
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(Objects->TypeId, false);
    if (!object)
        throw std::logic_error("No object of type " + std::to_string(Objects->TypeId) +
                               " can be made.");
    if (OnObjectCreated) {
        OnObjectCreated(*this, object.get(), allow);
        if (!allow)
            return nullptr;
    }
    TBasicDataObject* added = object.get();
    if (!Objects->AddItem(added))
        throw std::logic_error("The object does not fit the list.");
    object.release();  // the list owns it now
    // Set before the row is built, so FillRow already sees the flag, whereas OnObjectCreated ran
    // before it was set.
    added->IsNew = true;
    TakeObject(added);
    return added;
}

TBasicDataObject* TObjectsFrame::Pick() {
    if (PickWindow == nullptr || Objects == nullptr)
        return nullptr;
    bool allow = true;
    if (OnBeforePick)
        OnBeforePick(*this, allow);
    if (!allow)
        return nullptr;
    PickWindow->RunQuery();
    PickWindow->ShowQueryResult();
    TSelectResultFrame* frame = PickWindow->SelectResultFrame;
    if (frame != nullptr)
        frame->SetMultiSelect(MultiPick);
    // The dialog is shown even when there is no result frame, but then nothing can be read from it
    // and the outcome is null.
    if (ExecOver(*PickWindow, FindParentForm()) != QDialog::Accepted || frame == nullptr)
        return nullptr;
    // The ids are copied out first, so the loading and the callbacks below do not depend on the
    // pick window's selection staying as it was.
    std::vector<uint32_t> ids;
    for (int n = 0; n < frame->GetSelCount(); ++n)
        ids.push_back(frame->GetSelectedId(n));

    TBasicDataObject* last = nullptr;
    // Each object is completed before the next begins; if one fails with an exception, those added
    // earlier remain in the list and the grid.
    for (const uint32_t id : ids) {
        std::unique_ptr<TBasicDataObject> object = CreateDataObject(Objects->TypeId, false);
        if (!object)
            throw std::logic_error("No object of type " + std::to_string(Objects->TypeId) +
                                   " can be made.");
        if (PickCopies) {
            // A temporary of the pick window's type, freed at the end of this block.
            // OnBeforeLoadPicked receives this object here, but the list element itself in the
            // other branch, so a handler must expect either type.
            std::unique_ptr<TBasicDataObject> picked =
                CreateDataObject(static_cast<uint32_t>(PickWindow->ObjectType), false);
            if (!picked)
                throw std::logic_error("No object of type " +
                                       std::to_string(PickWindow->ObjectType) + " can be made.");
            picked->Id = id;
            DoBeforeLoadPicked(picked.get());
            picked->LoadFrom(PickWindow->Services().Database.Server(), 0);
            CopyPicked(picked.get(), object.get());
        } else {
            object->Id = id;
            DoBeforeLoadPicked(object.get());
            object->LoadFrom(PickWindow->Services().Database.Server(), 0);
            // The id was needed only for loading. An element loaded as 57 goes into the list with
            // Id 0, so it does not pass for the picked record.
            object->Id = 0;
        }
        // A veto drops just this object and the loop goes on; if all are vetoed, Pick returns null
        // although the dialog was accepted.
        if (!DoPicked(object.get()))
            continue;
        TBasicDataObject* added = object.get();
        if (!Objects->AddItem(added))
            throw std::logic_error("The object does not fit the list.");
        object.release();  // the list owns it now
        added->IsNew = true;
        TakeObject(added);
        last = added;
    }
    return last;
}

void TObjectsFrame::BAddClick() {
    // Errors are caught by the click handler in the constructor, so a direct caller of this method
    // gets the exceptions itself.
    AddNew();
}

void TObjectsFrame::SBPickClick() {
    Pick();
}
