#pragma once

// TProductsGridFrame: the item grid that every sales-document editor embeds.
// Bound to the records list of the edited document, it takes its mode from
// the list's element type (VAT rows for VAT invoices, daily reports and RR
// invoices; receipt rows; margin rows; correction pairs), lays its columns
// out by the document's kind, calculation mode and discount type, shows one
// row per item (a before and an after row per correction item) and the
// document totals in the summary label under the grid.
//
// The frame never owns the list or the document. GUI thread only.

#include <QColor>
#include <array>
#include <vector>

#include "lists/objects_frame.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class TBasicInvoice;
class TCrtInvoiceRecordsList;
class TGrossPricedRecordsList;
class TMarginInvoiceRecordsList;
class TRegularInvoiceRecordsListBase;

enum TGridMode : uint8_t { gmVat = 0, gmReceipt = 1, gmCorrection = 2, gmMargin = 3 };

class TProductsGridFrame : public TObjectsFrame {
  public:
    explicit TProductsGridFrame(QWidget* parent = nullptr);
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
    // Reading rows back belongs to the editing of the grid: answers true.
    bool StoreRow(TSmartListItem* row, bool flag) override;
    void SetupColumns() override { BuildColumns(); }
    // Correction mode: a before and an after row per item; else one per item.
    void FillRows() override;
    // Correction mode: the item's two rows, the after row returned.
    TSmartListItem* AddRow(TBasicDataObject* object) override;

    // --- The frame's own operations ---
    // Sets the twelve indexes for the mode, calculation mode and discount type.
    virtual void AssignColumns();
    // Creates the columns in index order with captions, alignments,
    // editability and the width ratios of the mode.
    virtual void BuildColumns();
    // Places the grid and the buttons, sets their state and the remarks caption.
    virtual void UpdateControls();
    // Writes the document totals with the currency suffix into LSummary.
    virtual void UpdateSummary();
    // Paints a cell's background and chooses its text colour (grid event).
    virtual void DrawCell(TSmartListItem* row, int column, const QString& text, const QRect& rect,
                          bool& defaultDraw);
    // VAT rows: the net price cell of a net-based item, the gross price cell
    // of a gross-based one; correction mode: the same on after rows only.
    virtual bool IsPriceBaseCell(int row, int column) const;
    virtual void CurrencyChanged() { UpdateSummary(); }
    // True when the grid control itself holds the keyboard focus.
    virtual bool GridHasFocus() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // " " and the sign (or ISO code) of the document's currency; "" when the
    // currency is unknown.
    QString CurrencySuffix() const;
    // A column for the role with its caption key, alignment and editability.
    void AddColumn(int index, const char* key, Qt::Alignment alignment, bool editable);
    // The document's calculation mode (3 without invoice data) and discount
    // type (0 without).
    uint32_t CalcMode() const;
    uint32_t DiscountType() const;
    void FillCorrectionRow(TSmartListItem* row);
    void PlaceControls();

    TGridMode FMode = gmVat;
    TBasicInvoice* FDocument = nullptr;
    TRegularInvoiceRecordsListBase* FVatRecords = nullptr;
    TGrossPricedRecordsList* FReceiptRecords = nullptr;
    TMarginInvoiceRecordsList* FMarginRecords = nullptr;
    TCrtInvoiceRecordsList* FCorrectionRecords = nullptr;
    std::vector<double> FRatios;

    // --- Added for the editor base's additional-settings dialog ---
  public:
    // The transaction's territoriality changed: with a rate column, in the
    // VAT-rows mode a transaction that is not local (field 135 not 0) sets
    // every item's VAT rate to 0 and derives its other price again; in the
    // VAT-rows and correction modes every row is filled again; then
    // UpdateSummary. Going back to local changes no rate.
    virtual void TerritorialityChanged();
};

// The colour of price-base text and of a selected price-base cell.
inline const QColor kMaroon{128, 0, 0};
