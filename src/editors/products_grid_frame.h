#pragma once

// TProductsGridFrame: the item grid that every sales-document editor embeds.
// Bound to the records list of the edited document, it takes its mode from
// the list's element type (VAT rows for VAT invoices, daily reports and RR
// invoices; receipt rows; margin rows; correction pairs), lays its columns
// out by the document's kind, calculation mode and discount type, shows one
// row per item (a before and an after row per correction item) and the
// document totals in the summary label under the grid
// (products_grid_frame.cpp).
//
// Typing (products_grid_typing.cpp): every typed cell is written into its
// item at once and the row's derived cells and the summary follow; a value
// the program cannot keep is refused in its cell. Lines
// (products_grid_lines.cpp): items are added, picked from the product
// directory, deleted, moved and sorted here, and the frame's buttons open
// the discount, remarks and funds windows.
// Editors call SetObjectList, Rebuild, Arrange, StoreRows (before checking
// and saving), RefreshDiscounts (after the customer changed),
// CurrencyChanged, TerritorialityChanged and GridHasFocus; they listen to the
// base's OnObjectChanged (a value changed), OnListChanged (an item left)
// and OnObjectAdded (an item came in).
//
// The frame never owns the list or the document. GUI thread only.

#include <QColor>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/money.h"
#include "lists/objects_frame.h"
#include "model/calc_mode.h"
#include "model/item_line.h"
#include "shell/toolkit/field_questions.h"

struct TNumberField;
class QCheckBox;
class QLabel;
namespace Network {
class TRequestServer;
}  // namespace Network
class TSmartListCell;
class QPushButton;
class QToolButton;
class TBasicInvoice;
class TClock;
class TCrtInvoiceRecordsList;
class TCrtSubrecord;
class TGrossPricedRecordsList;
class TMarginInvoiceRecordsList;
class TMySettings;
class TProduct;
class TProductQuantity;
class TRegularInvoiceRecordsListBase;

enum TGridMode : uint8_t { gmVat = 0, gmReceipt = 1, gmCorrection = 2, gmMargin = 3 };

// Whether an item grid was entered yet: the grids that share one offer the
// navigation page at the first entry of any of them only. The program's
// editors share one for the run (their factories hold it); a grid given
// none keeps one of its own.
class TItemGridEntries {
  public:
    // True at the first call only.
    bool FirstEntry() { return !std::exchange(FEntered, true); }

  private:
    bool FEntered = false;
};

class TProductsGridFrame : public TObjectsFrame {
  public:
    // `settings` and `clock`: those of the editor the grid sits in (a new
    // line's defaults, the listed rates, the navigation hint; the day of
    // its date editors); `server`: the one its document is read from (the
    // currency of the summary, the products picked into it). All outlive it.
    TProductsGridFrame(TMySettings& settings, Network::TRequestServer& server, const TClock& clock,
                       QWidget* parent = nullptr,
                       std::shared_ptr<TItemGridEntries> entries = nullptr);
    ~TProductsGridFrame() override;

    // --- Components ---
    QLabel* LSummary = nullptr;
    QCheckBox* CBFlagZeroRate = nullptr;
    QPushButton* BAddEmpty = nullptr;
    QPushButton* BAddFromList = nullptr;
    QToolButton* BSort = nullptr;
    QToolButton* BUp = nullptr;
    QToolButton* BDown = nullptr;
    QToolButton* BDelete = nullptr;
    QPushButton* BComment = nullptr;
    QPushButton* BDiscounts = nullptr;
    QPushButton* BFunds = nullptr;

    // --- Column indexes per role; -1 when the mode has no such column ---
    int ColName = -1;
    int ColSymbol = -1;
    int ColLabel = -1;
    int ColUnit = -1;
    int ColQuantity = -1;
    int ColDiscount = -1;
    int ColNetPrice = -1;
    int ColNetValue = -1;
    int ColRate = -1;
    int ColTaxValue = -1;
    int ColGrossPrice = -1;
    int ColGrossValue = -1;

    TGridMode GetMode() const { return FMode; }
    // The document of the bound list after a rebuild; null before.
    TBasicInvoice* GetDocument() const { return FDocument; }
    // The width ratios the last BuildColumns applied, one per column.
    const std::vector<double>& GetColumnRatios() const { return FRatios; }
    // Spreads the columns over the width the grid shows rows in, by their
    // ratios (or by the proportions the user dragged the header to), each at
    // least as wide as its caption and every value in it need (the name
    // column only its caption: a long name is cut with "..."). The grid
    // scrolls sideways only when those alone are wider. Runs again whenever
    // that width changes, and when a value comes that its column is too
    // narrow for.
    void SpreadColumns();
    // The width a column needs to show its caption whole.
    int CaptionWidth(int column) const;
    // The width a column needs to show its widest value whole; 0 for the
    // name column and a column without rows.
    int ValuesWidth(int column) const;
    // SpreadColumns when a column is narrower than its values need.
    void FitColumnsToValues();
    // The same for the values of one row, after that row alone changed: the
    // other rows' values fit their columns already, so an edit measures its
    // own row, whatever the number of lines.
    void FitColumnsToRow(const TSmartListItem* row);

    // --- Overrides of the object grid ---
    // Binds lists of element types 14, 21, 24, 27, 34 and 43; null unbinds
    // (and forgets the document); any other list leaves the binding as it was.
    void SetObjectList(TBasicObjectList* list) override;
    // Chooses the mode from the bound list, then AssignColumns, the columns
    // and rows inside one update bracket, UpdateControls and UpdateSummary.
    // Nothing without a bound list; stops after clearing the document for a
    // list of another type.
    void Rebuild() override;
    // Writes the row's item (or correction subrecord) into its cells; a row
    // without a data object is left alone.
    void FillRow(TSmartListItem* row) override;
    // ReadRow; the flag is not used.
    bool StoreRow(TSmartListItem* row, bool flag) override;
    // Every row read back (StoreRow); with `accepting` (a save, and every
    // output, which saves first) the edited cell's edit ends first as Enter
    // ends it, and the blank lines are then dropped, all of them (not in
    // correction mode). False when a cell holds a value it refused (with
    // `accepting` refused again in its cell, its box shown unless the press
    // that started the save brought it), a row could not be read, and, with
    // `accepting`, when the lines' amounts or the document's total cannot
    // be kept (said in a box): the save stops.
    bool StoreRows(bool accepting) override;
    // The end of a save: when it was refused (`stored` false; a party, the
    // number, a question answered No, after StoreRows let it go on), the
    // blank line StoreRows dropped comes back at the end, so that the lines
    // stand as the user left them. What StoreRows dropped is forgotten
    // either way.
    void EndSave(bool stored);
    void SetupColumns() override { BuildColumns(); }
    // Correction mode: a before and an after row per item; else one per item.
    void FillRows() override;
    // Correction mode: the item's two rows, the after row returned.
    TSmartListItem* AddRow(TBasicDataObject* object) override;

    // --- The frame's own operations ---
    // Sets the twelve indexes for the mode, calculation mode and discount type.
    virtual void AssignColumns();
    // Creates the columns in index order with captions, alignments,
    // editability and the width ratios of the mode, then SpreadColumns.
    virtual void BuildColumns();
    // Places the grid and the buttons, sets their state and the remarks caption.
    virtual void UpdateControls();
    // Writes the document totals with the currency suffix into LSummary.
    // Throws EMathError when they cannot be computed.
    virtual void UpdateSummary();
    // Paints a cell's background and chooses its text colour (grid event).
    virtual void DrawCell(TSmartListItem* row, int column, const QString& text, const QRect& rect,
                          bool& defaultDraw);
    // VAT rows: the net price cell of a net-based item, the gross price cell
    // of a gross-based one; correction mode: the same on after rows only.
    virtual bool IsPriceBaseCell(int row, int column) const;
    virtual void CurrencyChanged() { UpdateSummary(); }
    // The document's total as the summary shows it ("0,00 zł") when the
    // lines total 0 (gross; a receipt's or margin invoice's total); none
    // when it is not 0, and never for a correction, whose difference may
    // well be 0.
    std::optional<QString> ZeroTotalText() const;
    // True when the grid control itself holds the keyboard focus.
    virtual bool GridHasFocus() const;

    // --- Editing ---
    // The row's cells into its item (correction: its before or after state)
    // by the mode; false, and nothing read, for a row without a data object.
    // Only what was typed is taken, each number as its column read it when
    // it was typed (nothing is read from a text here): a cell that holds
    // what the grid wrote keeps the value exactly as it is (the grid's own
    // "1,000" is never refused, a rounded price never replaces the exact
    // one). Throws ETypedNumber with the refusal of a number the column did
    // not take (the cells read before it are taken), EMathError for amounts
    // beyond the money range.
    virtual bool ReadRow(TSmartListItem* row);
    // ReadRow, then (with `cell`) the recomputation a value typed in it
    // brings; a refused number, or a line's amounts or the document's total
    // beyond LargestAmount, instead put the row's item back as it was when
    // the edit began (RefuseEdit, `cell` the one edited, when known) and
    // give false.
    bool ReadRowOrRefuse(TSmartListItem* row, TSmartListCell* cell = nullptr);
    // At the end of an edit: a rate the edit made one that is none of the
    // program's rates (the product window's list, the default and RR rates
    // of the settings) is asked about on every kind; on an ordinary
    // invoice's line (VAT rows of a regular invoice) also a quantity the
    // edit made 0, or a price it made negative. "Correct it" is the
    // default. True when the value is kept (or nothing was asked).
    bool ConfirmUnusualValue(TSmartListItem* row, int column);
    // Which amounts a value makes impossible to keep.
    enum class TAmountsFault : uint8_t { None, Line, Total };
    // Every total the summary shows, each list walked once: the net, gross
    // and VAT totals (VAT rows, corrections) or the total and the total at
    // rate 0 (receipts, margin invoices). Throws EMathError when a line's
    // amounts or a sum cannot be computed.
    struct TTotals {
        Money Net = 0;
        Money Gross = 0;
        Money Tax = 0;
        Money ZeroRate = 0;
    };
    TTotals ComputeTotals() const;
    // Whether the totals lie within LargestAmount: None (the totals kept
    // for the summary), or which amounts cannot be kept (a line's own
    // amounts, else the document's total).
    TAmountsFault CheckAmounts();
    // Whether every total lies within LargestAmount.
    static bool WithinLargestAmount(const TTotals& totals);
    // The refusal of `typed` for making the line's amounts (Line) or the
    // document's total (Total) larger than the largest amount the program
    // keeps, which it names.
    static QString AmountTooLargeText(const QString& typed, TAmountsFault fault);
    // The largest amount a line's value or a total may reach.
    static Money LargestAmount();
    // The start of a cell edit: a copy of the row's item is kept.
    void CellEditingStarted(TSmartListCell* cell);
    // The item of the row back as it was when its edit began (as it is when
    // no copy was kept), the row shown from it, the summary updated; the
    // cell edited (when given and still current) edits again with the text
    // typed in it selected, so that the correction typed next replaces it;
    // then the refusal (unless empty) is shown in an error box.
    void RefuseEdit(TSmartListItem* row, const std::string& refusal, TSmartListCell* cell = nullptr,
                    const QString& typed = QString());
    // A cell the user changed: the row is read back, a typed price becomes
    // the price base and the other price, the values and the summary are
    // rewritten; then OnObjectChanged. Nothing while the frame is busy, nor
    // while the text typed so far is refused.
    virtual void ValueChanged(TSmartListItem* row, int column);
    // Enter in a cell: the row is read back (ReadRowOrRefuse); in VAT rows
    // Enter in a price cell makes that price the base; the summary and
    // OnObjectChanged follow. Other keys pass on.
    virtual void ItemKeyPress(TSmartListItem* row, QChar& key, int column);
    // The end of a cell edit: the row is read back and shown normalised; a
    // refused number is reported and the row shows its item again.
    virtual void CellEditingEnded(TSmartListCell* cell);
    // Escape in a cell: the values taken while typing are undone, the row's
    // item back as it was when the edit began (RefuseEdit without a
    // refusal), so that neither a price nor the price the line is
    // calculated from changes.
    void CellEditingCancelled(TSmartListCell* cell);
    // The new-object query of the base: always accepted.
    virtual bool AcceptNewItem(TBasicDataObject* item);
    // A new empty item the base added: initialised by its element type
    // (quantity 1, default unit and rate, the RR rate on RR invoices), its
    // rows refilled, the summary rewritten.
    virtual void ItemAdded(TBasicDataObject* item);
    // The product pick window (multi-select) for the document's kind; one new
    // line per picked product in selection order, the untouched first line
    // dropped. False when the window was closed without OK. A product that
    // cannot be loaded stops the loop (the lines added so far stay) and
    // throws.
    virtual bool PickFromDictionary();
    // One new line per product id, in order, each loaded and initialised
    // from the stored product, inside one update bracket; the last line is
    // selected. A product that cannot be loaded stops there and throws
    // (Network::EDatabaseError); the lines added so far stay.
    void AddPickedProducts(const std::vector<uint32_t>& ids);
    // Whether the only item is still as a new document leaves it (blank
    // name, prices 0, quantity 1; for a correction item both states).
    bool IsUntouched() const;
    // Whether the item (a correction item by its before state) is as a new
    // line leaves it: blank name, prices 0, quantity 1.
    bool IsBlankItem(TBasicDataObject* item) const;
    // Tab past a row's last cell: a row without a product name ends the
    // lines, and the focus leaves the grid (LeaveGrid). True when it left.
    bool RowTabOut(TSmartListItem* row);
    // Deletes the blank lines (IsBlankItem), keeping one line; not in
    // correction mode.
    void DropBlankRows();
    // Shift+Tab before the first cell: the focus goes to the control before
    // the grid in the window's Tab order.
    void LeaveGridBackwards();
    // Deletes blank lines (IsBlankItem) from the last back while more than
    // `keep` rows are left; not in correction mode. The number deleted.
    int DropBlankItems(int keep);
    // A character typed on a read-only cell: a beep and a tip beside the
    // cell that it cannot be typed in.
    void ReadOnlyTyped(TSmartListCell* cell);
    // Deletes the only item while it is untouched (blank name, prices 0,
    // quantity 1).
    virtual void DropPlaceholder();
    // The grid's row deletion: a new item leaves the list, a stored one is
    // marked deleted; a correction pair goes together. OnDeleting may veto.
    void DeleteRow(TSmartListItem* row, bool& allow) override;
    // Exchanges the values (parts included, links excluded) of the items at
    // the two list positions; ids, marks and positions stay.
    virtual void SwapItems(int32_t first, int32_t second);
    // Tab past the last cell: an empty item is appended.
    virtual void AppendItem();
    // Ctrl+Tab, or Tab past a row without a product: the blank lines are
    // dropped (DropBlankRows), then the focus goes to the zero-rate box when
    // it can take it, else to BAddEmpty.
    virtual void LeaveGrid();
    // With the customer's discount type and a discount column: every row's
    // discount cell shows its effective discount; then the summary.
    virtual void RefreshDiscounts();
    // A transaction that is not local: VAT rows and correction rows go to
    // rate 0 (VAT rows derive their other price); back to local changes
    // nothing.
    virtual void TerritorialityChanged();
    // The first entry of the grids sharing this grid's entries offers the
    // navigation hint.
    virtual void GridEntered();
    // Every row's cells anew from its item, with the frame busy.
    void RefillRows();
    // The row index of the item's (first) row; -1 when it has none.
    int RowOfItem(const TBasicDataObject* item) const;
    // Where a question about `item`'s value in `column` points: the grid,
    // with that cell selected, in the item's first row or `below` rows under
    // it (the after state of a correction line is 1).
    TFieldPlace CellPlace(const TBasicDataObject* item, int column, int below = 0) const;

    // --- The buttons (each shows its own errors in a message box) ---
    void BAddEmptyClick();
    void BAddFromListClick();
    void BDeleteClick();
    void BUpClick();
    void BDownClick();
    // Sorts the items not marked deleted by name (the locale's case-sensitive
    // collation, ties kept in order); deleted items stay in place and the
    // selection follows the current item.
    void BSortClick();
    void BDiscountsClick();
    void BCommentClick();
    void BFundsClick();
    void CBFlagZeroRateClick();

    void RowValueChanged(TSmartListItem* row, int column) override { ValueChanged(row, column); }
    void DoObjectAdded(TBasicDataObject* object) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // " " and the sign (or ISO code) of the document's currency; "" when the
    // currency is unknown.
    QString CurrencySuffix() const;
    // A column for the role with its caption key, alignment and editability;
    // a column of numbers reads what is typed by `field`.
    // A column of text the line keeps in a field of `textBytes` UTF-8 bytes
    // at most has typing stop there rather than the save cut the text.
    void AddColumn(int index, const char* key, Qt::Alignment alignment, bool editable,
                   const TNumberField* field = nullptr,
                   std::optional<size_t> textBytes = std::nullopt);
    // The totals in LSummary with the currency suffix.
    void ShowSummary(const TTotals& totals);
    // The VAT rows' totals by rate from FKeptTotals (in a debug build checked
    // against a walk over every line).
    std::vector<TRateTotals> VatRateTotals() const;
    // Whether the line's own amounts can be computed.
    bool LineAmountsComputable(TBasicDataObject* item) const;
    // The document's calculation mode (mixed without invoice data) and discount
    // type (0 without).
    TCalcMode CalcMode() const;
    uint32_t DiscountType() const;
    void FillCorrectionRow(TSmartListItem* row);
    void PlaceControls();
    // Binds the buttons and the grid's editing events (constructor).
    void ConnectEditing();
    // The quantity typed into its cell into the quantity.
    void ReadQuantity(TSmartListItem* row, TProductQuantity& quantity);
    // Reading back by mode.
    void ReadVatRow(TSmartListItem* row);
    void ReadGrossPricedRow(TSmartListItem* row);
    void ReadCorrectionRow(TSmartListItem* row);
    // After a before row's prices and discount were read: when a price or
    // the discount was typed, the prices the row shows (before the
    // discount) less the discount; else the kept prices stay exactly.
    void KeepBeforePrices(TSmartListItem* row, TCrtSubrecord& state, bool readGross);
    // The net price, the gross price (when `readGross`), their decimals (the
    // last price read, the gross one only when `grossDecides`, the typed
    // column while a price edit is read) and the rate of a VAT row or a
    // correction state.
    void ReadPricesAndRate(TSmartListItem* row, TProduct& product, bool readGross,
                           bool grossDecides);
    // While `column` is typed in: the row's item back as it was when the
    // edit began, its other cells and the summary shown from it.
    void ShowLineBeforeEdit(TSmartListItem* row, int column);
    // The recomputation after a value typed in `column`, by mode.
    void Recompute(TSmartListItem* row, int column);
    // The recomputation after a typed value, by mode.
    void VatValueChanged(TSmartListItem* row, int column);
    void GrossPricedValueChanged(TSmartListItem* row, int column);
    void CorrectionValueChanged(TSmartListItem* row, int column);
    // The price, rate and value cells of a VAT row or correction after row.
    void WritePriceCells(TSmartListItem* row, const TProduct& product);
    // A new item of the list's element type; throws std::logic_error when
    // none can be made.
    std::unique_ptr<TBasicDataObject> NewItem() const;
    // The element initialiser of the list's type, with the product or none.
    void InitItem(TBasicDataObject& item, const TProduct* product);
    // Moves the current item one place (-1 up, +1 down).
    void MoveCurrent(int step);
    // The rows' item (the correction item of a state row).
    TBasicDataObject* ItemOfRow(const TSmartListItem* row) const;
    // The name the items are sorted by.
    QString SortName(const TBasicDataObject& item) const;

    bool FPriceEditActive = false;
    int FEditedColumn = -1;
    // The row being edited and a copy of its item from before the edit: a
    // refused typed number puts the item back as it was.
    TSmartListItem* FEditRow = nullptr;
    std::unique_ptr<TBasicDataObject> FEditSnapshot;
    // The totals CheckAmounts last found within the limit.
    TTotals FCheckedTotals;
    // The VAT rows' totals by rate, kept line by line so that an edit of one
    // line costs that line, however many the invoice has: every read of a
    // row (and the recomputation after it) tells the line, and everything
    // that changes lines as a whole (a rebuild, the summary updated, a save)
    // has the lines walked again.
    mutable TKeptRateTotals FKeptTotals;
    // The row the end of an edit read back and computed, until Enter (which
    // ended that edit) comes to ItemKeyPress or another edit starts.
    TSmartListItem* FReadByEditEnd = nullptr;

    TGridMode FMode = gmVat;
    TBasicInvoice* FDocument = nullptr;
    TRegularInvoiceRecordsListBase* FVatRecords = nullptr;
    TGrossPricedRecordsList* FReceiptRecords = nullptr;
    TMarginInvoiceRecordsList* FMarginRecords = nullptr;
    TCrtInvoiceRecordsList* FCorrectionRecords = nullptr;
    std::vector<double> FRatios;
    // The proportions SpreadColumns shares the width by: the ratios, or the
    // widths the user last dragged the header to.
    std::vector<double> FShares;
    // Set while the frame itself sets column widths.
    bool FSpreading = false;
    // The row width the columns were last spread over; -1 before.
    int FSpreadWidth = -1;
    std::shared_ptr<TItemGridEntries> FEntries;
    TMySettings& FSettings;
    Network::TRequestServer& FServer;
    // The blank lines the last accepting StoreRows dropped.
    int FBlankDroppedForSave = 0;
};

// The colour of price-base text and of a selected price-base cell.
inline const QColor kMaroon{128, 0, 0};
