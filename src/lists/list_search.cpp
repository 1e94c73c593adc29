/*
 * Finds rows whose cell in a chosen column contains a typed phrase. The bar and the engine hold
 * unowned pointers to each other: a click or Return in the bar calls the engine, which reads the
 * phrase and field id back from the bar and selects the matching row in the result frame. The
 * outcome returns as Found, which decides whether the user can go on to the next match. SetColumns
 * rebuilds the choice of columns but leaves Found alone; ResetSearch clears it.
 */
#include "lists/list_search.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "framework/core/wait_cursor.h"
#include "framework/objects/select_result.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/case_mapping.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/qt_texts.h"
#include "ui_list_search_frame.h"

// --- TListSearch ---

bool TListSearch::SearchFrom(int start) {
    // The row count is tested here because record 0 is read next to reach the result.
    if (Frame == nullptr || Bar == nullptr || Frame->GetRowCount() == 0)
        return false;
    const TSelectRecord* first = Frame->GetRecord(0);
    const int column = first->Result()->IndexOfColumn(Bar->GetSearchFieldId());
    if (column < 0)
        return false;
    // Lower-cased once for the whole scan; Matches expects it so and converts only the cell.
    const WideString phrase = textconv::LowerCaseUtf16(Bar->GetPhrase());
    // A negative start counts as 0, and a start past the last row skips the loop and reports no
    // match.
    for (int p = std::max(0, start); p < Frame->GetRowCount(); ++p) {
        if (Matches(Frame->GetRecord(p), column, phrase)) {
            Frame->SelectIndex(p);
            Frame->List->setFocus();
            return true;
        }
    }
    return false;
}

bool TListSearch::Find() {
    if (Frame == nullptr || Bar == nullptr)
        return false;
    return SearchFrom(0);
}

bool TListSearch::Next() {
    if (Frame == nullptr || Bar == nullptr || Frame->GetSelCount() == 0)
        return false;
    // With the last of 5 rows selected the index is 4, so the search starts at 5 and finds
    // nothing.
    return SearchFrom(Frame->IndexOfRecord(Frame->GetSelectedRecord(0)) + 1);
}

bool TListSearch::Matches(const TSelectRecord* record, int column, const WideString& phrase) const {
    // Without the empty test find() would return 0 for an empty phrase and every filled cell would
    // match.
    if (Bar == nullptr || phrase.empty() || record == nullptr)
        return false;
    const TSelectField field = record->GetField(column);
    if (!field)
        return false;
    // The buffers are shared by all calls despite the const method, so calls on one engine must
    // not overlap.
    textconv::LowerCaseUtf16(field.ShownText(FShown), FLower);
    return FLower.find(phrase) != WideString::npos;
}

// --- TListSearchFrame ---

TListSearchFrame::TListSearchFrame(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::ListSearchFrame>()) {
    // Creates the widgets, so it must run before the pointers below are copied from FUi.
    FUi->setupUi(this);
    LColumn = FUi->LColumn;
    LPhrase = FUi->LPhrase;
    CBColumn = FUi->CBColumn;
    EPhrase = FUi->EPhrase;
    BFind = FUi->BFind;
    BNext = FUi->BNext;
    BFind->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BNext->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    for (QWidget* field : {static_cast<QWidget*>(CBColumn), static_cast<QWidget*>(EPhrase)}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, QColor(0, 0, 128));
        palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
        field->setPalette(palette);
    }
    connect(BFind, &QToolButton::clicked, this, [this] { BFindClick(); });
    connect(BNext, &QToolButton::clicked, this, [this] { BNextClick(); });
    EPhrase->installEventFilter(this);
    UpdateButtons();
}

// Defined here, where Ui::ListSearchFrame is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TListSearchFrame::~TListSearchFrame() = default;

WideString TListSearchFrame::GetPhrase() const {
    return ToWide(EPhrase->text());
}

uint32_t TListSearchFrame::GetSearchFieldId() const {
    const int chosen = CBColumn->currentIndex();
    // Columns and the items of CBColumn run in parallel, so the item's position is also the index
    // here.
    return chosen >= 0 && static_cast<size_t>(chosen) < Columns.size()
               ? Columns[static_cast<size_t>(chosen)].FieldId
               : 0;
}

void TListSearchFrame::UpdateButtons() {
    BNext->setEnabled(Found);
}

void TListSearchFrame::Find() {
    TWaitCursor wait;
    if (Search == nullptr)
        return;
    // If the engine throws, Found and the buttons keep their earlier state and the click handler
    // shows the error.
    Found = Search->Find();
    if (!Found)
        WarnMsg(GLS_LngStrW("LISTSEARCHFRAME", "ErrorNoRecordsFound"));
    UpdateButtons();
}

void TListSearchFrame::Next() {
    TWaitCursor wait;
    if (Search == nullptr)
        return;
    // A miss clears Found and so disables BNext until a new Find succeeds.
    Found = Search->Next();
    if (!Found)
        WarnMsg(GLS_LngStrW("LISTSEARCHFRAME", "ErrorNoMoreRecords"));
    UpdateButtons();
}

void TListSearchFrame::AddColumn(uint32_t fieldId, const WideString& caption) {
    // Added before the combo box item, so that a reaction to the box's change of index already
    // finds the field id.
    Columns.push_back({fieldId, caption});
    CBColumn->addItem(FromWide(caption));
    if (CBColumn->currentIndex() < 0)
        CBColumn->setCurrentIndex(0);
}

bool TListSearchFrame::HasColumn(uint32_t fieldId) const {
    for (const TColumn& column : Columns) {
        if (column.FieldId == fieldId)
            return true;
    }
    return false;
}

void TListSearchFrame::ResetSearch() {
    Found = false;
    UpdateButtons();
}

void TListSearchFrame::SetColumns(const TSelectResult& result, const TFieldIdSet& hidden) {
    // Read before the clearing below, which wipes both lists the choice is worked out from.
    const uint32_t chosen = GetSearchFieldId();
    Columns.clear();
    CBColumn->clear();
    for (int c = 0; c < result.GetColumnCount(); ++c) {
        const uint32_t fieldId = result.GetColumn(c);
        const uint32_t type = result.GetColumnType(c);
        // HasColumn sees the columns added so far, so for fields 5, 7, 5 the second 5 is skipped
        // and the first alias stays.
        if (HasColumn(fieldId) || (type != 6 && type != 10) || hidden.Contains(fieldId))
            continue;
        AddColumn(fieldId, result.GetColumnAlias(c));
    }
    // With 0, or a field no longer offered, nothing is set and the first column stays chosen.
    for (size_t i = 0; chosen != 0 && i < Columns.size(); ++i) {
        if (Columns[i].FieldId == chosen)
            CBColumn->setCurrentIndex(static_cast<int>(i));
    }
}

bool TListSearchFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EPhrase && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BFindClick();
            // Consumes the key; passed on, Return could also press the default button of a
            // surrounding dialog.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TListSearchFrame::BFindClick() {
    // Exceptions end here because they must not travel through Qt's event handling; the Return key
    // takes this path too.
    try {
        Find();
    } catch (...) {
        ShowCurrentException();
    }
}

void TListSearchFrame::BNextClick() {
    try {
        Next();
    } catch (...) {
        ShowCurrentException();
    }
}
