/*
 * Shows the item lines of one document in an editable grid, with a row of buttons and a totals
 * label below it. The list's TypeId picks one of four modes (VAT, receipt, margin, correction),
 * and the Col* numbers hold the place of each column in that mode, -1 for one it lacks. Building,
 * filling, editability and drawing all go by these numbers, so Rebuild settles mode, document and
 * typed record list first, then the numbers, and only then lets rows be made. A correction shows
 * two rows for each line, which is why row parity matters in several methods. Column widths follow
 * shares that a header drag replaces, and FSpreading tells the code's own resizing from the
 * user's.
 */
#include "editors/products_grid_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <utility>

#include "editors/products_grid_cells.h"
#include "framework/core/display_numbers.h"
#include "framework/objects/typed_properties.h"
#include "lists/grid/smart_list_cell.h"
#include "model/amount_text.h"
#include "model/correction_invoice.h"
#include "model/currency.h"
#include "model/item_line.h"
#include "model/margin_invoice.h"
#include "model/number_fields.h"
#include "model/receipt.h"
#include "platform/geometry/column_spread.h"
#include "platform/geometry/rect_geometry.h"
#include "platform/imaging/picture.h"
#include "platform/translation/lookup.h"

namespace {

using namespace products_grid;

// A column the present mode lacks has the number -1 and is passed over, so callers can name any
// column without testing the mode.
void SetCellEditable(TSmartListItem* row, int column, bool editable) {
    if (column >= 0)
        row->GetCell(column)->SetEditable(editable);
}

// Product columns shared by VAT, receipt and margin rows.
void FillProductCells(const TProductsGridFrame& frame, TSmartListItem* row, const TProduct& product,
                      const TProductQuantity& quantity, double discount) {
    SetCell(row, frame.ColName, QString::fromStdU16String(product.Name.GetValue()));
    SetCell(row, frame.ColSymbol, QString::fromStdU16String(product.StatSymbol.GetValue()));
    SetCell(row, frame.ColUnit, QString::fromStdU16String(product.Unit.GetValue()));
    SetCell(row, frame.ColQuantity, Quantity(quantity));
    SetCell(row, frame.ColDiscount, Percent(discount));
}

}  // namespace

// Without `entries` the frame makes an empty set of its own, so FEntries points at something from
// the start. The child widgets are created before the handlers are set and before the first
// layout, since both use them.
TProductsGridFrame::TProductsGridFrame(TMySettings& settings, Network::TRequestServer& server,
                                       const TClock& clock, QWidget* parent,
                                       std::shared_ptr<TItemGridEntries> entries)
    : TObjectsFrame(clock, parent),
      FEntries(entries != nullptr ? std::move(entries) : std::make_shared<TItemGridEntries>()),
      FSettings(settings),
      FServer(server) {
    setObjectName("ProductsGridFrame");
    resize(767, 225);
    // These two buttons stay out of the row that PlaceControls lays out.
    BAdd->hide();
    SBPick->hide();
    List->SetNavigationMode(nmGrid);

    LSummary = new QLabel(this);
    LSummary->setObjectName("LSummary");
    QFont bold = LSummary->font();
    bold.setBold(true);
    LSummary->setFont(bold);
    LSummary->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // A check box shows its text as it stands, so a doubled percent sign in the translated text is
    // folded into one.
    CBFlagZeroRate = new QCheckBox(Text("CBFlagZeroRate").replace("%%", "%"), this);
    CBFlagZeroRate->setObjectName("CBFlagZeroRate");
    CBFlagZeroRate->hide();
    // toggled fires for setChecked in code as well as for a click, which is why Rebuild blocks the
    // signal while it copies the document's flag into the box.
    connect(CBFlagZeroRate, &QCheckBox::toggled, this, [this] { CBFlagZeroRateClick(); });

    auto button = [this](const char* name, const QString& text) {
        auto* result = new QPushButton(text, this);
        result->setObjectName(name);
        return result;
    };
    auto glyph = [this](const char* name, QStyle::StandardPixmap pixmap) {
        auto* result = new QToolButton(this);
        result->setObjectName(name);
        result->setIcon(style()->standardIcon(pixmap));
        result->setFixedSize(27, 27);
        return result;
    };
    BAddEmpty = button("BAddEmpty", Text("BAddEmpty"));
    BAddFromList = button("BAddFromList", Text("BAddFromList"));
    BSort = glyph("BSort", QStyle::SP_FileDialogListView);
    BUp = glyph("BUp", QStyle::SP_ArrowUp);
    BDown = glyph("BDown", QStyle::SP_ArrowDown);
    BDelete = glyph("BDelete", QStyle::SP_TrashIcon);
    List->setAccessibleName(Text("ListName"));
    // A picture alone says nothing to a screen reader: each says what it
    // does, on its tool tip too.
    for (QToolButton* glyphButton : {BSort, BUp, BDown, BDelete}) {
        // The text key comes from the object name: BUp asks for "BUpName". Renaming one of these
        // widgets changes the key it looks up.
        const QString what = Text((glyphButton->objectName() + "Name").toLatin1().constData());
        glyphButton->setAccessibleName(what);
        glyphButton->setToolTip(what);
    }
    BComment = button("BComment", Text("BCommentEmpty"));
    BDiscounts = button("BDiscounts", Text("BDiscounts"));
    BFunds = button("BFunds", Text("BFunds"));
    // Hidden until UpdateControls finds a document of kind kDocVatRR.
    BFunds->hide();

    // The handlers capture this frame, so the destructor has to take them off the list again.
    List->OnDrawCell = [this](TSmartListView*, TSmartListItem* row, int column, const QString& text,
                              const QRect& rect, bool& defaultDraw) {
        DrawCell(row, column, text, rect, defaultDraw);
    };
    List->OnSelectionChanged = [this](TSmartListView*) { UpdateControls(); };
    ConnectEditing();
    // Comes last because it measures and places the widgets created above.
    PlaceControls();
}

// The list still exists after this body has run, while the frame's own part is on its way out.
// Filters and handlers are taken off first, so that a late paint, focus or selection event cannot
// call into a half-destroyed frame. A handler newly set on List needs its line here too.
TProductsGridFrame::~TProductsGridFrame() {
    List->removeEventFilter(this);
    List->BarBoard()->viewport()->removeEventFilter(this);
    List->OnDrawCell = nullptr;
    List->OnSelectionChanged = nullptr;
    List->OnRowKeyPress = nullptr;
    List->OnStartEditing = nullptr;
    List->OnEndEditing = nullptr;
    List->OnCancelEditing = nullptr;
    List->OnTabOut = nullptr;
    List->OnCtrlTab = nullptr;
}

// Takes null, which empties the frame, or a list of one of the known types. A list of another type
// is ignored and the one set before stays. The typed pointers and the document of a new list are
// not set here but in Rebuild.
void TProductsGridFrame::SetObjectList(TBasicObjectList* list) {
    FKeptTotals.Forget();
    if (list == nullptr) {
        // Cleared before the base class is told, so that whatever its call sets off already finds
        // no document.
        FDocument = nullptr;
        FVatRecords = nullptr;
        FReceiptRecords = nullptr;
        FMarginRecords = nullptr;
        FCorrectionRecords = nullptr;
        TObjectsFrame::SetObjectList(nullptr);
        // The rows point at the lines of a document that is its caller's
        // and may go at any time now: none is kept to be painted or read.
        List->Clear();
        return;
    }
    // The same ids as in the switch of Rebuild. An id added here alone would make Rebuild return
    // with its pointers cleared and its columns not renumbered.
    switch (list->TypeId) {
        case 14:
        case 21:
        case 24:
        case 27:
        case 34:
        case 43:
            TObjectsFrame::SetObjectList(list);
            break;
        default:
            break;
    }
}

// Works out mode, document and record list anew from Objects, then redoes columns, rows, buttons,
// summary and widths. The pointers are cleared first, so only the one that fits the list's type is
// set, and ShowSummary and ZeroTotalText can choose by whichever is not null. A failed cast leaves
// both the record pointer and FDocument null, which the other methods allow for.
void TProductsGridFrame::Rebuild() {
    if (Objects == nullptr)
        return;
    FKeptTotals.Forget();
    FDocument = nullptr;
    FVatRecords = nullptr;
    FReceiptRecords = nullptr;
    FMarginRecords = nullptr;
    FCorrectionRecords = nullptr;
    switch (Objects->TypeId) {
        case 14:
        case 27:
        case 34:
            FMode = gmVat;
            FVatRecords = dynamic_cast<TRegularInvoiceRecordsListBase*>(Objects);
            FDocument = FVatRecords != nullptr ? FVatRecords->GetInvoice() : nullptr;
            break;
        case 21:
            FMode = gmReceipt;
            FReceiptRecords = dynamic_cast<TGrossPricedRecordsList*>(Objects);
            FDocument = FReceiptRecords != nullptr ? FReceiptRecords->GetSaleDocument() : nullptr;
            break;
        case 24: {
            FMode = gmMargin;
            FMarginRecords = dynamic_cast<TMarginInvoiceRecordsList*>(Objects);
            TMarginInvoice* margin =
                FMarginRecords != nullptr ? FMarginRecords->GetDocument() : nullptr;
            FDocument = margin;
            // Setting the box from the document would otherwise run CBFlagZeroRateClick as if the
            // user had clicked. The blocker lasts until the end of this case's braces.
            const QSignalBlocker blocker(CBFlagZeroRate);
            CBFlagZeroRate->setChecked(margin != nullptr && margin->GetMarginFlag());
            break;
        }
        case 43:
            FMode = gmCorrection;
            FCorrectionRecords = dynamic_cast<TCrtInvoiceRecordsList*>(Objects);
            FDocument = FCorrectionRecords != nullptr ? FCorrectionRecords->GetDocument() : nullptr;
            break;
        default:
            return;
    }
    // Needs FMode and FDocument from the switch above. The steps after the base rebuild read the
    // rows and columns, so they have to follow it.
    AssignColumns();
    TObjectsFrame::Rebuild();
    UpdateControls();
    UpdateSummary();
    FitColumnsToValues();
}

// Falls back to kCalcMixed when there is no document or it has no invoice data, so callers need no
// null test.
TCalcMode TProductsGridFrame::CalcMode() const {
    const TBasicInvoiceData* data = FDocument != nullptr ? FDocument->GetInvoiceData() : nullptr;
    return data != nullptr ? CalcModeOf(data->CalcMode.GetValue()) : kCalcMixed;
}

// Without invoice data the answer is kDiscountOff, and AssignColumns then gives the discount no
// column.
uint32_t TProductsGridFrame::DiscountType() const {
    const TBasicInvoiceData* data = FDocument != nullptr ? FDocument->GetInvoiceData() : nullptr;
    return data != nullptr ? data->DiscountType.GetValue() : kDiscountOff;
}

// Numbers the present columns from left to right and leaves the others at -1. A VAT grid in mixed
// mode without discounts gets name 0, symbol 1, unit 2, quantity 3, net price 4, rate 5, gross
// price 6 and gross value 7; a discount column would take 4 and move the last four up by one.
// BuildColumns appends its columns without looking at these numbers, so both must keep the same
// order.
void TProductsGridFrame::AssignColumns() {
    for (int* index :
         {&ColName, &ColSymbol, &ColLabel, &ColUnit, &ColQuantity, &ColDiscount, &ColNetPrice,
          &ColNetValue, &ColRate, &ColTaxValue, &ColGrossPrice, &ColGrossValue})
        *index = -1;
    const TCalcMode mode = CalcMode();
    int next = 0;
    auto take = [&next](int& index) { index = next++; };
    take(ColName);
    take(FMode == gmCorrection ? ColLabel : ColSymbol);
    if (FMode == gmReceipt) {
        // A receipt has no symbol column: its second column is the unit.
        ColSymbol = -1;
        // Takes back the number 1 that the symbol was just given, so the unit becomes 1 and the
        // quantity 2. Otherwise the numbers would run one ahead of the columns added.
        next = 1;
    }
    take(ColUnit);
    take(ColQuantity);
    if (DiscountType() != kDiscountOff)
        take(ColDiscount);
    // Receipt and margin grids return here: the calculation mode changes the columns of VAT and
    // correction grids only.
    switch (FMode) {
        case gmReceipt:
            take(ColGrossPrice);
            take(ColGrossValue);
            return;
        case gmMargin:
            take(ColNetPrice);
            take(ColRate);
            take(ColGrossValue);
            return;
        case gmVat:
        case gmCorrection:
            break;
    }
    if (mode == kCalcGross) {
        take(ColGrossPrice);
        take(ColRate);
        take(ColGrossValue);
    } else if (mode == kCalcNet) {
        take(ColNetPrice);
        take(ColRate);
        take(ColNetValue);
    } else if (FMode == gmVat) {
        take(ColNetPrice);
        take(ColRate);
        take(ColGrossPrice);
        take(ColGrossValue);
    } else {
        // A correction in mixed mode is the one grid with net, tax and gross values side by side:
        // ten columns, or eleven with the discount.
        take(ColNetPrice);
        take(ColRate);
        take(ColGrossPrice);
        take(ColNetValue);
        take(ColTaxValue);
        take(ColGrossValue);
    }
}

// Appends one column, or nothing when `index` is negative. The index is not used as a position, so
// the order of the calls decides where a column lands. A null `key` gives an empty caption, and a
// null `field` leaves the column's number format as it was created. `editable` is the setting for
// the whole column; FillCorrectionRow changes it for single cells.
void TProductsGridFrame::AddColumn(int index, const char* key, Qt::Alignment alignment,
                                   bool editable, const TNumberField* field,
                                   std::optional<size_t> textBytes) {
    if (index < 0)
        return;
    TSmartListColumn* column = List->Columns->Add();
    column->SetDataType(dtStr);
    if (field != nullptr)
        column->NumberField = *field;
    column->TextBytes = textBytes;
    column->EditMode = emEdit;
    column->Editable = editable;
    column->SetAlignment(alignment);
    column->SetCaption(key != nullptr ? Text(key) : QString());
}

// Makes the columns in the order AssignColumns numbered them, then picks one width ratio for each.
// It relies on the Col* numbers being up to date for the present mode and document.
void TProductsGridFrame::BuildColumns() {
    // While this is set, width changes are not taken for a drag by the user, and SpreadColumns and
    // the Fit methods return at once. The local struct clears it if building throws; otherwise no
    // column would be spread again.
    FSpreading = true;
    struct TSpreadingEnd {
        bool& flag;
        ~TSpreadingEnd() { flag = false; }
    } spreadingEnd{FSpreading};
    List->SetShowColumnHeaders(false);
    List->Columns->Clear();
    List->SetShowColumnHeaders(true);
    const bool correction = FMode == gmCorrection;
    const bool rr = FDocument != nullptr && FDocument->GetKind() == kDocVatRR;
    const TCalcMode mode = CalcMode();
    // The name is a long text (a product's name, a correction's name or
    // title); the symbol and the unit are short ones.
    AddColumn(ColName, correction ? "CrtNameCol" : "NameCol", Qt::AlignLeft, true, nullptr,
              TTextProperty::kMaxBytes);
    AddColumn(ColLabel, nullptr, Qt::AlignHCenter, false);
    if (FMode == gmVat || FMode == gmMargin)
        AddColumn(ColSymbol, rr ? "DescCol" : "SymbolCol", Qt::AlignHCenter, true, nullptr,
                  TVarcharProperty::kMaxBytes);
    AddColumn(ColUnit, correction ? "CrtUnitCol" : "UnitCol", Qt::AlignHCenter, true, nullptr,
              TVarcharProperty::kMaxBytes);
    AddColumn(ColQuantity, "QuantityCol", Qt::AlignHCenter, true, &kQuantityField);
    // Shown whenever discounts are on, but typed into only when they are set for each product. The
    // before rows of a correction are the exception, made editable in FillCorrectionRow.
    AddColumn(ColDiscount, "DiscountCol", Qt::AlignHCenter, DiscountType() == kDiscountProduct,
              &kDiscountField);
    const char* grossPriceKey = FMode == gmReceipt ? "PriceCol" : "GrossPriceCol";
    auto netPrice = [&] {
        AddColumn(ColNetPrice, FMode == gmMargin ? "PriceCol" : "NetPriceCol", Qt::AlignRight, true,
                  &kLinePriceField);
    };
    auto rate = [&] {
        if (FMode != gmReceipt)
            AddColumn(ColRate, "RateCol", Qt::AlignHCenter, true, &kTaxRateField);
    };
    auto grossPrice = [&] {
        AddColumn(ColGrossPrice, grossPriceKey, Qt::AlignRight, true, &kLinePriceField);
    };
    // Gross mode puts the gross price before the rate, as AssignColumns does. The other branch
    // also serves receipts and margins, where the -1 columns drop out: a receipt adds only its
    // gross price, a margin grid its net price column and the rate.
    if ((FMode == gmVat || correction) && mode == kCalcGross) {
        grossPrice();
        rate();
    } else {
        netPrice();
        rate();
        grossPrice();
    }
    AddColumn(ColNetValue, "NetValCol", Qt::AlignRight, true, &kLineValueField);
    AddColumn(ColTaxValue, "TaxValCol", Qt::AlignRight, true, &kLineValueField);
    AddColumn(ColGrossValue,
              FMode == gmReceipt || FMode == gmMargin ? "TotalAmountCol" : "GrossValCol",
              Qt::AlignRight, false, &kLineValueField);

    const bool discount = ColDiscount >= 0;
    std::vector<double> ratios;
    auto add = [&ratios](std::initializer_list<double> values) {
        ratios.insert(ratios.end(), values);
    };
    // Each branch must give one ratio for each column, in column order. A receipt has 0.5, 0.1,
    // 0.1, 0.15 and 0.15 for name, unit, quantity, price and value, which makes 1; a discount
    // column brings it to 1.1, to be normalized below. A column added in AssignColumns needs its
    // ratio here, or the ratios after it go to the wrong columns.
    switch (FMode) {
        case gmReceipt:
            add({0.5, 0.1, 0.1});
            if (discount)
                add({0.1});
            add({0.15, 0.15});
            break;
        case gmMargin:
            add({0.39, 0.11, 0.08, 0.08});
            if (discount)
                add({0.08});
            add({0.13, 0.08, 0.13});
            break;
        case gmCorrection:
            add({0.31, 0.08, 0.07, 0.07});
            if (discount)
                add({0.07});
            add({0.12, 0.07});
            if (mode != kCalcNet && mode != kCalcGross)
                add({0.12, 0.12, 0.12});
            add({0.12});
            break;
        case gmVat:
            add(rr ? std::initializer_list<double>{0.28, 0.15}
                   : std::initializer_list<double>{0.32, 0.11});
            add({0.07, 0.07});
            if (discount)
                add({0.07});
            add({0.12, 0.07});
            if (mode != kCalcNet && mode != kCalcGross)
                add({0.12});
            add({0.12});
            break;
    }
    // Without a discount column, a correction in mixed mode adds up to 0.53 + 0.19 + 0.36 + 0.12 =
    // 1.2 and keeps its ratios, while one in net mode adds up to 0.84 and is normalized.
    const double sum = std::accumulate(ratios.begin(), ratios.end(), 0.0);
    // A correction grid whose ratios reach 1 keeps them: its columns are then
    // wider than the grid, which scrolls sideways.
    if (!correction || sum < 1.0)
        geometry::NormalizeDoublePrecisionSet(ratios, 1.0);
    // FRatios keeps the proportions chosen here; FShares starts out equal and holds pixel widths
    // once the user has dragged a header section.
    FRatios = ratios;
    FShares = ratios;
    // A width the user drags on the header becomes the proportion the
    // columns keep when the window is resized.
    if (QHeaderView* header = List->Columns->Header()) {
        connect(header, &QHeaderView::sectionResized, this, [this] {
            // SpreadColumns sets the widths one at a time with the flag up. Without this test each
            // step would overwrite the shares with a half-finished set of widths.
            if (FSpreading)
                return;
            FShares.clear();
            for (int i = 0; i < List->Columns->GetCount(); ++i)
                FShares.push_back(List->Columns->GetColumns(i)->GetWidth());
        });
    }
    // Cleared by hand before the struct would do it, because SpreadColumns does nothing while the
    // flag is set.
    FSpreading = false;
    SpreadColumns();
}

// An empty caption asks for no width, so the before/after label column is held open by its values
// alone. Without a header the width is worked out from the list's font: with a margin of 4, the
// text plus 10 pixels.
int TProductsGridFrame::CaptionWidth(int column) const {
    const QString caption = List->Columns->GetColumns(column)->GetCaption();
    if (caption.isEmpty())
        return 0;
    // The header's own measure: its font, margins and style.
    if (const QHeaderView* header = List->Columns->Header())
        return header->sectionSizeHint(column);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin);
    return QFontMetrics(List->font()).horizontalAdvance(caption) + 2 * margin + 2;
}

// Divides the grid's width among the columns by FShares, with a minimum for each: its caption or
// its widest value, whichever is wider. Does nothing without columns, or while a build or another
// spread is under way, so it cannot re-enter itself through the resize signals.
void TProductsGridFrame::SpreadColumns() {
    const int count = List->Columns->GetCount();
    if (count == 0 || FSpreading)
        return;
    // Before the first show the scroll area's viewport has not followed the
    // grid's size yet: the width is taken from the grid and the scroll bar.
    const QScrollArea* board = List->BarBoard();
    const QScrollBar* bar = board->verticalScrollBar();
    // An estimate for a board not yet shown: 767 pixels of contents with a 17 pixel scroll bar
    // leave 750. Once the board is visible its viewport gives the real width and replaces this.
    int available = List->contentsRect().width();
    if (bar->isVisibleTo(board))
        available -= bar->sizeHint().width();
    if (board->isVisible())
        available = board->viewport()->width();
    std::vector<int> minimums;
    for (int i = 0; i < count; ++i)
        minimums.push_back(std::max(CaptionWidth(i), ValuesWidth(i)));
    // Brought to one entry for each column so that it matches `minimums`; a column without a share
    // counts as 0 and has only its minimum to go by.
    std::vector<double> shares = FShares;
    shares.resize(static_cast<size_t>(count), 0.0);
    const std::vector<int> widths = geometry::SpreadColumnWidths(shares, minimums, available);
    FSpreading = true;
    // Off while the widths change, so the rows are not laid out after each column but once when it
    // is switched on again.
    List->AutoArrange = false;
    for (int i = 0; i < count; ++i)
        List->Columns->GetColumns(i)->SetWidth(widths[static_cast<size_t>(i)]);
    List->AutoArrange = true;
    List->ArrangeBars();
    FSpreading = false;
    FSpreadWidth = available;
}

// The width at which the column's widest value shows whole. The name answers 0, so a long name is
// cut short and does not push the number columns aside. Each call walks all the rows, which is why
// FitColumnsToRow checks a single row first.
int TProductsGridFrame::ValuesWidth(int column) const {
    if (column == ColName)
        return 0;
    int widest = 0;
    for (int i = 0; i < List->Items->GetCount(); ++i)
        if (const TSmartListCell* cell = List->Items->GetItems(i)->GetCell(column))
            widest = std::max(widest, cell->WidthShowingWhole());
    return widest;
}

// Spreads only when some value no longer fits. One narrow column is enough, since SpreadColumns
// measures them all, so the loop stops there. Columns do not shrink here when their values get
// shorter.
void TProductsGridFrame::FitColumnsToValues() {
    if (FSpreading)
        return;
    for (int i = 0; i < List->Columns->GetCount(); ++i)
        if (List->Columns->GetColumns(i)->GetWidth() < ValuesWidth(i)) {
            SpreadColumns();
            return;
        }
}

// The cheap check after a change to one row: the other rows are measured only once a cell of this
// one turns out too wide. The name is skipped, as in ValuesWidth, or a long name would cause a
// spread each time.
void TProductsGridFrame::FitColumnsToRow(const TSmartListItem* row) {
    if (FSpreading || row == nullptr)
        return;
    for (int i = 0; i < List->Columns->GetCount(); ++i) {
        if (i == ColName)
            continue;
        const TSmartListCell* cell = row->GetCell(i);
        if (cell != nullptr &&
            List->Columns->GetColumns(i)->GetWidth() < cell->WidthShowingWhole()) {
            SpreadColumns();
            return;
        }
    }
}

// Corrections are filled here, with null, deleted and unaccepted objects left out; AddRow turns
// each remaining object into two rows.
void TProductsGridFrame::FillRows() {
    if (FMode != gmCorrection) {
        TObjectsFrame::FillRows();
        return;
    }
    if (Objects == nullptr)
        return;
    // The earlier value is put back, not false, on both ways out. AddRow does the same inside this
    // loop, so its end does not clear the flag for the rest of the fill.
    const bool wasUpdating = Updating;
    Updating = true;
    try {
        for (int32_t i = 0; i < Objects->GetCount(); ++i) {
            TBasicDataObject* object = Objects->GetItem(i);
            if (object == nullptr || object->IsDeleted || !AcceptObject(object))
                continue;
            AddRow(object);
        }
    } catch (...) {
        Updating = wasUpdating;
        throw;
    }
    Updating = wasUpdating;
}

// A correction's line becomes two rows, its before state and then its after state, and the after
// row is returned. Row numbers follow from this: the third line has rows 4 and 5, even for before
// and odd for after. IsPriceBaseCell, DrawCell and UpdateControls count on that order. Each row's
// Data is the state, not the record it belongs to.
TSmartListItem* TProductsGridFrame::AddRow(TBasicDataObject* object) {
    auto* item = dynamic_cast<TCrtInvoiceRecord*>(object);
    if (FMode != gmCorrection || item == nullptr)
        return TObjectsFrame::AddRow(object);
    const bool wasUpdating = Updating;
    Updating = true;
    TSmartListItem* last = nullptr;
    try {
        for (TCrtSubrecord* state : {item->GetBefore(), item->GetAfter()}) {
            last = List->Items->Add();
            last->Data = state;
            FillRow(last);
        }
    } catch (...) {
        Updating = wasUpdating;
        throw;
    }
    Updating = wasUpdating;
    return last;
}

// Fills the cells from the object the row points at. A row whose object does not fit the mode, or
// which lacks a product or a quantity, is left as it is.
void TProductsGridFrame::FillRow(TSmartListItem* row) {
    if (row == nullptr || row->Data == nullptr)
        return;
    auto* object = static_cast<TBasicDataObject*>(row->Data);
    switch (FMode) {
        case gmVat: {
            auto* item = dynamic_cast<TRegInvoiceRecordBase*>(object);
            if (item == nullptr || item->GetProduct() == nullptr || item->GetQuantity() == nullptr)
                return;
            const TProduct& product = *item->GetProduct();
            // The invoice's settings are read once for the row's values.
            const TLineCalcContext context = TLineCalcContext::Of(item->GetInvoice());
            FillProductCells(*this, row, product, *item->GetQuantity(), item->DiscountIn(context));
            const int decimals = product.PriceDecimals.GetValue();
            SetCell(row, ColNetPrice, Price(product.NetPrice.GetValue(), decimals));
            SetCell(row, ColRate, Rate(product.TaxRate.GetValue()));
            SetCell(row, ColGrossPrice, Price(product.GrossPrice.GetValue(), decimals));
            // Both values are handed over, but a VAT grid has a column for one of them: the net
            // value in net mode, the gross value in gross and mixed mode.
            const TLineAmounts amounts = item->ComputeAmounts(context, false);
            SetCell(row, ColNetValue, Value(amounts.Net));
            SetCell(row, ColGrossValue, Value(amounts.Gross));
            return;
        }
        case gmReceipt:
        case gmMargin: {
            auto* item = dynamic_cast<TGrossPricedRecord*>(object);
            if (item == nullptr || item->GetProduct() == nullptr || item->GetQuantity() == nullptr)
                return;
            const TProduct& product = *item->GetProduct();
            FillProductCells(*this, row, product, *item->GetQuantity(), item->GetDiscount());
            if (FMode == gmReceipt)
                SetCell(row, ColSymbol, QString());
            const TSmartListNumber price =
                Price(product.GrossPrice.GetValue(), product.PriceDecimals.GetValue());
            // Both modes hold the gross unit price in their one price column.
            SetCell(row, FMode == gmReceipt ? ColGrossPrice : ColNetPrice, price);
            if (FMode == gmMargin)
                SetCell(row, ColRate, Rate(product.TaxRate.GetValue()));
            SetCell(row, ColGrossValue, Value(item->GetAmount()));
            return;
        }
        case gmCorrection:
            FillCorrectionRow(row);
            return;
    }
}

// Fills one row of a pair. The row knows only its state, so the record is reached through the
// state, and comparing with the record's before state tells which of the two rows this is. The
// before row shows the record's Name, the after row its Title.
void TProductsGridFrame::FillCorrectionRow(TSmartListItem* row) {
    auto* state = dynamic_cast<TCrtSubrecord*>(static_cast<TBasicDataObject*>(row->Data));
    TCrtInvoiceRecord* item = state != nullptr ? state->GetRecord() : nullptr;
    if (item == nullptr || state->GetProduct() == nullptr || state->GetQuantity() == nullptr)
        return;
    const bool before = state == item->GetBefore();
    const bool gross = CalcMode() == kCalcGross;
    const TProduct& product = *state->GetProduct();
    const int decimals = product.PriceDecimals.GetValue();
    SetCell(row, ColName,
            QString::fromStdU16String(before ? item->Name.GetValue() : item->Title.GetValue()));
    SetCell(row, ColLabel, Text(before ? "CrtAnte" : "CrtPost"));
    SetCell(row, ColUnit, QString::fromStdU16String(product.Unit.GetValue()));
    SetCell(row, ColQuantity, Quantity(*state->GetQuantity()));
    // The before state takes the discount kept on its product, the after state its own.
    SetCell(row, ColDiscount, Percent(before ? product.Discount.GetValue() : state->GetDiscount()));
    // Both rows show the price before the discount beside the discount, as
    // the invoice does; the before state keeps the price after it, which
    // its row shows where no discount column tells of a discount.
    const bool undiscounted = ColDiscount >= 0;
    const auto shownPrice = [&](bool net) {
        if (undiscounted)
            return state->GetUndiscountedPrice(net);
        return net ? product.NetPrice.GetValue() : product.GrossPrice.GetValue();
    };
    SetCell(row, ColNetPrice, Price(shownPrice(true), decimals));
    SetCell(row, ColRate, Rate(product.TaxRate.GetValue()));
    // Outside gross mode the before row has no gross price: the cell is emptied here and closed to
    // typing at the end of this method. The two conditions must stay in step.
    SetCell(row, ColGrossPrice,
            before && !gross ? TSmartListValue(QString())
                             : TSmartListValue(Price(shownPrice(false), decimals)));
    SetCell(row, ColNetValue, Value(state->NetAmount.GetValue()));
    SetCell(row, ColTaxValue, Value(state->TaxAmount.GetValue()));
    SetCell(row, ColGrossValue, Value(state->GrossAmount.GetValue()));

    // The before row takes the corrected invoice's values as typed; the
    // after row's values are computed.
    if (before)
        SetCellEditable(row, ColDiscount, true);
    // The column settings fit neither row: net and tax values are built editable and the gross
    // value not. Each cell is therefore set both ways, open on the before row and closed on the
    // after row.
    for (int column : {ColNetValue, ColTaxValue, ColGrossValue})
        SetCellEditable(row, column, before);
    SetCellEditable(row, ColGrossPrice, !before || gross);
}

// The text to append to an amount, with its leading space: the currency's sign or, when that is
// blank, its ISO code, so a currency with no sign and the code EUR gives " EUR". Empty when there
// is no document, the currency is not found or both texts are blank.
QString TProductsGridFrame::CurrencySuffix() const {
    if (FDocument == nullptr || FDocument->GetData() == nullptr)
        return {};
    const auto* currency = dynamic_cast<const TCurrency*>(
        GetCurrencies(FServer).FindById(FDocument->GetData()->Currency.GetValue()));
    if (currency == nullptr)
        return {};
    QString sign = QString::fromStdU16String(currency->Sign.GetValue()).trimmed();
    if (sign.isEmpty())
        sign = QString::fromStdU16String(currency->IsoCode.GetValue()).trimmed();
    return sign.isEmpty() ? QString() : " " + sign;
}

// Gives a text only when the grid has rows and they add up to zero. The total starts at 1, so a
// correction, which sets none of the three lists asked here, gives no text.
std::optional<QString> TProductsGridFrame::ZeroTotalText() const {
    if (List->Items->GetCount() == 0)
        return std::nullopt;
    Money total = 1;
    if (FVatRecords != nullptr)
        total = FVatRecords->GetGrossValue();
    else if (FReceiptRecords != nullptr)
        total = FReceiptRecords->GetTotal();
    else if (FMarginRecords != nullptr)
        total = FMarginRecords->GetTotal();
    if (total != 0)
        return std::nullopt;
    return QString::fromStdString(FormatCurrencyValue(0, 2, true)) + CurrencySuffix();
}

void TProductsGridFrame::UpdateSummary() {
    // The lines may have changed as a whole: walked again.
    FKeptTotals.Forget();
    ShowSummary(ComputeTotals());
}

// Writes totals worked out by the caller; the record pointer that is set decides which lines
// appear. A margin document gets its zero-rate line only while the box is ticked, so the label's
// height can change from one call to the next.
void TProductsGridFrame::ShowSummary(const TTotals& totals) {
    const QString suffix = CurrencySuffix();
    auto amount = [&suffix](Money value) {
        return (QString::fromStdString(FormatCurrencyValue(value, 2, true)) + suffix)
            .toStdU16String();
    };
    auto lines = [](const char* key, const translation::TGlsArgsW& args, int count) {
        return QString::fromStdU16String(
            GLS_LngLinesW(products_grid::kSection, key, u"\n", args, count));
    };
    QString text;
    if (FVatRecords != nullptr) {
        const bool rr = FDocument != nullptr && FDocument->GetKind() == kDocVatRR;
        text = lines(rr ? "VatRRSummary" : "VatSummary",
                     GLS_StrArgsW(amount(totals.Net), amount(totals.Gross), amount(totals.Tax)), 3);
    } else if (FReceiptRecords != nullptr) {
        text = lines("RcpSummary", GLS_StrArgsW(amount(totals.Gross)), 1);
    } else if (FMarginRecords != nullptr) {
        text = lines("RcpSummary", GLS_StrArgsW(amount(totals.Gross)), 1);
        if (CBFlagZeroRate->isChecked()) {
            text += "\n" + lines("ZeroRateSummary", GLS_StrArgsW(amount(totals.ZeroRate)), 1);
        }
    } else if (FCorrectionRecords != nullptr) {
        text = lines("CrtSummary",
                     GLS_StrArgsW(amount(totals.Net), amount(totals.Gross), amount(totals.Tax)), 3);
    }
    // A new text can change the label's size, and the grid and the buttons are placed from it, so
    // the layout is redone. An unchanged text skips both.
    if (text != LSummary->text()) {
        LSummary->setText(text);
        PlaceControls();
    }
}

// Brings the buttons in line with the document and the current row, which is the selected one or
// else the focused one. Visibility changes here, so the layout has to be redone at the end.
void TProductsGridFrame::UpdateControls() {
    CBFlagZeroRate->setVisible(FMode == gmMargin && Objects != nullptr);
    BFunds->hide();
    if (FDocument != nullptr) {
        const TBasicDocumentData* data = FDocument->GetData();
        const bool blank = data == nullptr ||
                           QString::fromStdU16String(data->Remarks.GetValue()).trimmed().isEmpty();
        BComment->setText(Text(blank ? "BCommentEmpty" : "BCommentEdit"));
        BFunds->setVisible(FDocument->GetKind() == kDocVatRR);
    }
    TSmartListItem* current = List->Items->GetSelected();
    if (current == nullptr)
        current = List->Items->GetFocused();
    BDelete->setEnabled(current != nullptr);
    const int count = List->Items->GetCount();
    const int index = current != nullptr ? current->GetIndex() : -1;
    // A correction's line moves as a pair of rows. With three lines, rows 0 to 5, moving up is
    // open from row 2 and moving down as far as row 3, and sorting needs more than two rows.
    const bool pairs = FMode == gmCorrection;
    BSort->setEnabled(count > (pairs ? 2 : 1));
    BUp->setEnabled(current != nullptr && index > (pairs ? 1 : 0));
    BDown->setEnabled(current != nullptr && index < count - (pairs ? 2 : 1));
    PlaceControls();
}

// Lays out from the bottom up: the summary in the lower right corner, the buttons beside it, the
// grid in what is left. In a frame 225 high, a summary of 48 starts at 177 and the buttons with
// it; a summary of 16 starts at 209, so the buttons go to 198 to keep their 27 pixels.
void TProductsGridFrame::PlaceControls() {
    const int checkHeight = CBFlagZeroRate->sizeHint().height();
    const int gap = checkHeight / 4;
    const int buttonHeight = 27;
    const QSize summary = LSummary->sizeHint();
    const int summaryTop = height() - summary.height();
    LSummary->setGeometry(width() - summary.width() - 4, summaryTop, summary.width(),
                          summary.height());
    // A one-line summary is lower than the buttons beside it: the row keeps
    // the buttons' height inside the frame.
    int buttonsTop = std::min(summaryTop, height() - buttonHeight);
    int gridBottom = buttonsTop - gap;
    // isHidden is false for a child that merely waits for its parent to be shown, so the layout is
    // right before the first show; isVisible would leave the box out.
    if (!CBFlagZeroRate->isHidden()) {
        // Box and buttons are stacked above the summary here. With the summary at 177 and a box 20
        // high, the box starts at 130, the buttons at 150 and end at 177, and the grid ends at
        // 125.
        const int checkTop = summaryTop - checkHeight - buttonHeight;
        CBFlagZeroRate->setGeometry(0, std::max(0, checkTop), CBFlagZeroRate->sizeHint().width(),
                                    checkHeight);
        gridBottom = checkTop - gap;
        buttonsTop = checkTop + checkHeight;
    }
    List->setGeometry(0, 0, width(), std::max(0, gridBottom));
    int left = 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             BAddEmpty, BAddFromList, BSort, BUp, BDown, BDelete, BComment, BDiscounts, BFunds}) {
        // A hidden button takes no room, so the ones after it move left.
        if (widget->isHidden())
            continue;
        const int w = std::max(widget->sizeHint().width(), buttonHeight);
        widget->setGeometry(left, buttonsTop, w, buttonHeight);
        left += w + 4;
    }
}

void TProductsGridFrame::resizeEvent(QResizeEvent* event) {
    TObjectsFrame::resizeEvent(event);
    // Ends in PlaceControls, which fits everything to the new size.
    UpdateControls();
}

// Tells whether a cell holds the price its line is calculated from, net or gross by the product's
// CalcBy. Only VAT rows and the after rows of a correction, the odd ones, can have such a cell. A
// negative column is refused at the start because an absent price column is -1 too and would match
// it.
bool TProductsGridFrame::IsPriceBaseCell(int row, int column) const {
    // Without a document no row is a line of one.
    if (FDocument == nullptr || row < 0 || row >= List->Items->GetCount() || column < 0)
        return false;
    if (FMode != gmVat && !(FMode == gmCorrection && row % 2 == 1))
        return false;
    auto* object = static_cast<TBasicDataObject*>(List->Items->GetItems(row)->Data);
    const TProduct* product = nullptr;
    if (auto* item = dynamic_cast<TRegInvoiceRecordBase*>(object))
        product = item->GetProduct();
    else if (auto* state = dynamic_cast<TCrtSubrecord*>(object))
        product = state->GetProduct();
    if (product == nullptr)
        return false;
    const uint32_t basis = product->CalcBy.GetValue();
    return (column == ColNetPrice && basis == kBasisNet) ||
           (column == ColGrossPrice && basis == kBasisGross);
}

// Sets the colours and fills the cell, then leaves the text to the grid through `defaultDraw`,
// except for a correction's bold names. The order of the colours matters: maroon for a price base
// comes first, and the selection colour is worked out from it.
void TProductsGridFrame::DrawCell(TSmartListItem* row, int column, const QString& text,
                                  const QRect& rect, bool& defaultDraw) {
    TSmartListCanvas* canvas = row->GetCanvas();
    if (canvas == nullptr || canvas->Painter == nullptr)
        return;
    const int index = row->GetIndex();
    TSmartListCell* cell = row->GetCell(column);
    const bool selected = row->SelectedCell == cell && cell != nullptr;
    const bool editable = cell != nullptr && cell->GetEditable();
    const bool priceBase = IsPriceBaseCell(index, column);
    const QPalette& palette = List->palette();
    canvas->FontColor = palette.color(QPalette::Text);
    if (priceBase)
        canvas->FontColor = kMaroon;
    // The selected cell shows as where typing goes only while the grid has
    // the focus.
    if (selected)
        canvas->FontColor = List->SelectedCellText(Qt::white, canvas->FontColor);
    // A cell closed to typing has the button colour, even when it is selected; only an editable
    // one takes the base or the selection colour.
    QColor background = palette.color(QPalette::Button);
    if (editable) {
        background =
            selected
                ? List->SelectedCellFill(priceBase ? kMaroon : palette.color(QPalette::Highlight))
                : palette.color(QPalette::Base);
    }
    // Corrections are shaded by pairs, so both rows of a line look alike: rows 2 and 3 are darker,
    // 4 and 5 not, 6 and 7 again. Other grids darken each odd row.
    const bool shaded = FMode == gmCorrection ? (index / 2) % 2 == 1 : index % 2 == 1;
    if (!selected && shaded)
        background = imaging::DarkenColor(background, 10);
    canvas->BrushColor = background;
    canvas->FillRect(rect);
    canvas->PenColor = palette.color(QPalette::Mid);
    // Only the before row's name is bold, which marks where each pair begins.
    const bool bold = FMode == gmCorrection && column == ColName && index % 2 == 0;
    if (!bold) {
        defaultDraw = true;
        return;
    }
    // The grid would draw in its own font: a bold name is drawn here.
    QFont font = row->Bar() != nullptr ? row->View()->font() : QApplication::font();
    font.setBold(true);
    // The same rectangle limits the drawing and the shortening, so a name too long for it ends in
    // an ellipsis inside the 3 pixel margins.
    const QRect textRect = rect.adjusted(3, 0, -3, 0);
    canvas->Painter->setFont(font);
    canvas->Painter->setPen(canvas->FontColor);
    canvas->Painter->drawText(
        textRect, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
        QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
}

// Focus on a widget inside the list counts as focus on the grid. When no widget of the application
// has the focus the answer is false.
bool TProductsGridFrame::GridHasFocus() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == List || List->isAncestorOf(focus));
}
