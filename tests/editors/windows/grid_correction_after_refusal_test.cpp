// After an item grid refuses a value, or asks about one and the answer is
// to correct it, the cursor is still in that cell with the value typed
// selected: the correction typed at once replaces it there, and never lands
// in the cell Tab would have gone to. The same on every kind's grid: the VAT,
// MP, pro forma, internal and margin invoices', the daily report's (gross
// prices), the RR invoice's, the receipt's and the correction's lines after
// the correction. Escape instead abandons the edit and leaves the line as it
// was.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/correction_invoice_wnd.h"
#include "editors/daily_report_wnd.h"
#include "editors/editors_registration.h"
#include "editors/products_grid_frame.h"
#include "editors/receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/rr_invoice_wnd.h"
#include "framework/core/ascii_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/core/number_field.h"
#include "framework/objects/object_factory.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_value.h"
#include "lists/grid/smart_list_view.h"
#include "model/base_document.h"
#include "model/correction_invoice.h"
#include "model/document_kind.h"
#include "model/item_line.h"
#include "model/margin_invoice.h"
#include "model/number_fields.h"
#include "model/product.h"
#include "model/regular_invoice.h"
#include "platform/translation/language_registry.h"
#include "sale_document_builders.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/base_form.h"
#include "support/interface_language.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Answers every box with Enter, its default (for a question: correct the
// value), as a user does who reads and goes on; notes the texts.
class TEnterOnBoxes : public TMessageBoxWatch {
  public:
    TEnterOnBoxes()
        : TMessageBoxWatch([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }) {}
};

// An editor open on a document of one kind, and the grid row of its first
// line (the line after the correction for a correction).
struct TOpenGrid {
    std::unique_ptr<TBasicDataObject> document;
    std::unique_ptr<QWidget> editor;
    TProductsGridFrame* grid = nullptr;
    TSmartListItem* row = nullptr;
};

template <typename TWindow>
void OpenIn(TOpenGrid& open, std::unique_ptr<TBasicDataObject> document) {
    auto window = std::make_unique<TWindow>(TestWindowServices());
    window->GivenObject = document.get();
    window->StoredId = 0;
    window->SetMode(2);
    open.grid = window->ProductsGridFrame;
    open.document = std::move(document);
    open.editor = std::move(window);
}

// A correction of one line, its price after 100,00 net at 23 %.
std::unique_ptr<TBasicDataObject> NewCorrection() {
    auto correction = MakeDocument<TCrtInvoice>(ObjectType::kCrtInvoice);
    correction->IsNew = true;
    FillHead(*correction, u"FK/1/2026");
    correction->GetInvoiceData()->CalcMode = 3u;
    FillSeller(*correction->GetIssuer());
    correction->GetRecipient()->Name = u"Sklep Pod Lipą";
    correction->GetCorrectedData()->Number = u"FV/9/2026";
    auto* line = static_cast<TCrtInvoiceRecord*>(correction->GetRecords()->AddNew());
    line->IsNew = true;
    InitCrtInvoiceRecord(Settings(), *line, nullptr, correction.get());
    line->Name = u"Usługa";
    TProduct& after = *line->GetAfter()->GetProduct();
    after.TaxRate = 23.0;
    after.CalcBy = kBasisNet;
    after.NetPrice = 1000000;
    after.ComputeOtherPrice();
    line->GetAfter()->GetQuantity()->Quantity = 1.0;
    line->GetAfter()->Recalculate();
    return correction;
}

// A VAT invoice of the kind (the same editor serves the MP invoice and the
// pro forma).
std::unique_ptr<TBasicDataObject> InvoiceOfKind(std::unique_ptr<TRegularInvoice> invoice,
                                                TDocumentKind kind) {
    invoice->GetData()->Kind = static_cast<uint32_t>(kind);
    return invoice;
}

// A margin invoice of one line at 50,00.
std::unique_ptr<TBasicDataObject> NewMarginInvoice() {
    auto margin = MakeDocument<TMarginInvoice>(ObjectType::kMarginInvoice);
    FillHead(*margin, u"VM/1/2026");
    margin->GetData()->Kind = static_cast<uint32_t>(kDocMargin);
    FillSeller(*margin->GetData()->GetIssuer());
    margin->GetData()->GetRecipient()->Name = u"Antykwariat Pod Lipą";
    auto* line = static_cast<TMarginInvoiceRecord*>(margin->GetRecords()->AddNew());
    line->IsNew = true;
    line->GetProduct()->Name = u"Komoda";
    line->GetProduct()->Unit = u"szt.";
    line->GetProduct()->TaxRate = 23.0;
    line->SetPrice(500000);
    line->GetQuantity()->Quantity = 1.0;
    return margin;
}

// One case: `typed` over the cell, Tab, the box answered with Enter, then
// `correction` typed at once, Enter.
struct TCase {
    const char* what;
    int TProductsGridFrame::*column;
    const char* typed;
    const char* correction;
};

// Refusals every grid gives.
const std::vector<TCase> kRefusals = {
    {"a quantity that is no number", &TProductsGridFrame::ColQuantity, "abc", "7"},
    {"a quantity of five decimals", &TProductsGridFrame::ColQuantity, "1,23456", "3"},
    {"a rate beyond 100 %", &TProductsGridFrame::ColRate, "1234", "8"},
    {"a negative rate", &TProductsGridFrame::ColRate, "-7", "5"},
    // Answered "correct it" (the default): a rate none of the program's.
    {"a rate none of the program's", &TProductsGridFrame::ColRate, "9,5", "23"},
};

struct TGrid {
    const char* name;
    std::function<void(TOpenGrid&)> open;
    std::vector<TCase> cases;  // besides kRefusals
};

class GridCorrectionAfterRefusal : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterEditorWindows();
        Settings().GridNavigationHint = false;
    }
    void TearDown() override {
        open = TOpenGrid{};
        EditorTest::TearDown();
    }

    void Open(const TGrid& kind) {
        open = TOpenGrid{};
        kind.open(open);
        ASSERT_NE(open.grid, nullptr);
        TSmartListView* list = open.grid->List;
        for (int i = 0; i < list->Items->GetCount() && open.row == nullptr; ++i) {
            TSmartListItem* row = list->Items->GetItems(i);
            auto* correction = dynamic_cast<TCrtInvoice*>(open.document.get());
            if (correction == nullptr ||
                row->Data == correction->GetRecords()->GetRecord(0)->GetAfter())
                open.row = row;
        }
        ASSERT_NE(open.row, nullptr);
        open.editor->show();
        QApplication::setActiveWindow(open.editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(open.editor.get()));
    }

    QString CellText(int column) const { return ValueToText(open.row->GetValues(column)); }
    // The cell's number, a percent sign after it dropped; NaN for a text
    // that is none.
    double CellNumber(int column) const {
        std::string text = CellText(column).remove('%').trimmed().toStdString();
        try {
            return ReadTypedFloat(text);
        } catch (const ETypedNumber&) {
            return std::nan("");
        }
    }

    // Enter on the cell starts its edit; `text` is typed over its value.
    // The cell's editor, null (a failure) when none came.
    QLineEdit* TypeOver(int column, const QString& text) {
        TSmartListView* list = open.grid->List;
        list->setFocus();
        list->Items->Select(open.row, column);
        QTest::keyClick(list, Qt::Key_Return);
        auto* edit = qobject_cast<QLineEdit*>(open.row->GetCell(column)->Editor());
        EXPECT_NE(edit, nullptr);
        if (edit != nullptr) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        return edit;
    }

    // Types `text` over the cell and presses Tab, as a user moving on does;
    // after the box, types `correction` at once and Enter, into whatever
    // has the focus. Returns the boxes' texts.
    std::vector<std::string> TypeThenCorrect(int column, const QString& text,
                                             const QString& correction) {
        QLineEdit* edit = TypeOver(column, text);
        if (edit == nullptr)
            return {};
        TEnterOnBoxes boxes;
        QTest::keyClick(edit, Qt::Key_Tab);
        // The box was answered before Tab's key press came back; what the
        // user types now goes where the window's focus is.
        QApplication::setActiveWindow(open.editor.get());
        QWidget* focus = open.editor->focusWidget();
        EXPECT_NE(focus, nullptr);
        if (focus != nullptr) {
            QTest::keyClicks(focus, correction);
            QTest::keyClick(open.editor->focusWidget(), Qt::Key_Return);
        }
        QApplication::processEvents();
        return boxes.Texts;
    }

    std::vector<TGrid> Grids() {
        return {
            {"VAT invoice",
             [this](TOpenGrid& grid) {
                 OpenIn<TRegularInvoiceWnd>(grid, NewInvoice(u"FV/7/2026"));
             },
             {
                 {"a net price of five decimals", &TProductsGridFrame::ColNetPrice, "1,23456",
                  "250"},
                 {"a gross price of five decimals", &TProductsGridFrame::ColGrossPrice, "1,23456",
                  "250"},
                 {"a discount over 100 %", &TProductsGridFrame::ColDiscount, "101", "10"},
                 // Questions answered "correct it" (the default).
                 {"a quantity of 0", &TProductsGridFrame::ColQuantity, "0", "2"},
                 {"a price below 0", &TProductsGridFrame::ColNetPrice, "-5", "5"},
             }},
            {"MP invoice",
             [this](TOpenGrid& grid) {
                 OpenIn<TRegularInvoiceWnd>(grid,
                                            InvoiceOfKind(NewInvoice(u"FV/8/2026"), kDocVatMp));
             },
             {}},
            {"pro forma",
             [this](TOpenGrid& grid) {
                 OpenIn<TRegularInvoiceWnd>(grid,
                                            InvoiceOfKind(NewInvoice(u"PF/1/2026"), kDocProForma));
             },
             {}},
            {"internal invoice",
             [this](TOpenGrid& grid) {
                 OpenIn<TRegularInvoiceWnd>(grid,
                                            InvoiceOfKind(NewInvoice(u"FW/1/2026"), kDocInternal));
             },
             {}},
            {"margin invoice",
             [](TOpenGrid& grid) { OpenIn<TMarginInvoiceWnd>(grid, NewMarginInvoice()); },
             {}},
            {"daily report",
             [](TOpenGrid& grid) { OpenIn<TDailyReportWnd>(grid, NewReport(u"ZS/1/2026")); },
             {
                 {"a gross price of five decimals", &TProductsGridFrame::ColGrossPrice, "1,23456",
                  "250"},
             }},
            {"RR invoice",
             [](TOpenGrid& grid) { OpenIn<TRRInvoiceWnd>(grid, NewRRInvoice(u"RR/1/2026")); },
             {
                 {"a net price of five decimals", &TProductsGridFrame::ColNetPrice, "1,23456",
                  "250"},
             }},
            {"receipt",
             [](TOpenGrid& grid) { OpenIn<TReceiptWnd>(grid, NewReceipt(u"R/1/2026")); },
             {
                 {"a gross price of five decimals", &TProductsGridFrame::ColGrossPrice, "1,23456",
                  "250"},
             }},
            {"correction",
             [](TOpenGrid& grid) { OpenIn<TCrtInvoiceWnd>(grid, NewCorrection()); },
             {
                 {"a net price of five decimals", &TProductsGridFrame::ColNetPrice, "1,23456",
                  "250"},
             }},
        };
    }

    TOpenGrid open;
};

TEST_F(GridCorrectionAfterRefusal, TheCorrectionTypedAtOnceLandsInTheRefusedCellOfEveryGrid) {
    const std::vector<TGrid> grids = Grids();
    int typed = 0;
    for (const TGrid& kind : grids) {
        std::vector<TCase> cases = kRefusals;
        cases.insert(cases.end(), kind.cases.begin(), kind.cases.end());
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            Open(kind);
            const int column = open.grid->*c.column;
            if (column < 0)
                continue;  // the kind's grid has no such column
            // Every cell but this one as it was, to see where the
            // correction went.
            std::vector<QString> others;
            for (int i = 0; i < open.row->GetCellCount(); ++i)
                others.push_back(CellText(i));
            const std::vector<std::string> boxes = TypeThenCorrect(column, c.typed, c.correction);
            ++typed;
            if (boxes.size() != 1u) {
                ADD_FAILURE() << boxes.size() << " boxes, where one says why";
                continue;
            }
            // The correction is the cell's value, typed as it is.
            EXPECT_EQ(CellNumber(column), ReadTypedFloat(c.correction))
                << CellText(column).toStdString();
            // The cell Tab would have gone to took nothing typed.
            const int next = column + 1;
            if (next < open.row->GetCellCount() && CellText(next) != others[next]) {
                EXPECT_NE(CellText(next).remove(' '), QString(c.correction))
                    << "the correction went to the next cell";
            }
        }
    }
    EXPECT_GE(typed, 25);
}

// Answers every box: an error with OK, a question about an unusual value
// with its "keep" button (not the default), so that what a number cell
// takes is stored; notes the texts and how many were questions.
class TKeepOnQuestions : public TMessageBoxWatch {
  public:
    TKeepOnQuestions()
        : TMessageBoxWatch([this](QMessageBox* box) {
              if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                  ok->click();
                  return;
              }
              ++Questions;
              for (QAbstractButton* button : box->buttons())
                  if (box->buttonRole(button) == QMessageBox::AcceptRole) {
                      button->click();
                      return;
                  }
          }) {}
    int Questions = 0;
};

// Every number cell of every kind's grid takes the table every number field
// takes: typed and confirmed with Enter, a text is stored exactly (the cell
// shows the stored line again, and it reads as the text did) or refused
// with one box, the cell editing again with the text selected; Escape then
// gives the cell its value back without another word.
TEST_F(GridCorrectionAfterRefusal, EveryNumberCellKeepsWhatIsTypedOrRefusesItInTheCell) {
    struct TColumn {
        const char* name;
        int TProductsGridFrame::*column;
        TNumberField field;
        bool rate;
        bool price;
    };
    const TColumn columns[] = {
        {"quantity", &TProductsGridFrame::ColQuantity, kQuantityField, false, false},
        {"net price", &TProductsGridFrame::ColNetPrice, kLinePriceField, false, true},
        {"gross price", &TProductsGridFrame::ColGrossPrice, kLinePriceField, false, true},
        {"rate", &TProductsGridFrame::ColRate, kTaxRateField, true, false},
        {"discount", &TProductsGridFrame::ColDiscount, kDiscountField, false, false},
    };
    // A line's amounts go beyond what the program keeps only where a large
    // quantity meets a large price: every other pairing of the table stays
    // below 1e15, those two above 1e19.
    const double kBeyondAmounts = 1e16;
    int cells = 0;
    for (const TGrid& kind : Grids()) {
        Open(kind);
        int beyond = 0;
        for (const TColumn& c : columns) {
            const int column = open.grid->*c.column;
            if (column < 0)
                continue;
            std::vector<std::string> texts = {"-7",  "1e3", "1,23456", "12,345",
                                              "abc", "",    "7",       "0,5"};
            texts.push_back("1 000 000 000 000");
            texts.push_back(TrimTrailingZeros(FormatNumber(c.field.Max, c.field.Places, true)));
            texts.push_back(TrimTrailingZeros(FormatNumber(c.field.Min, c.field.Places, true)));
            for (const std::string& text : texts) {
                SCOPED_TRACE(std::string(kind.name) + ", " + c.name + " [" + text + "]");
                TSmartListView* list = open.grid->List;
                list->setFocus();
                list->Items->Select(open.row, column);
                QTest::keyClick(list, Qt::Key_F2);
                auto* edit = qobject_cast<QLineEdit*>(open.row->GetCell(column)->Editor());
                if (edit == nullptr || !open.row->GetCell(column)->GetEditing())
                    break;  // a cell the kind computes
                ++cells;
                std::optional<double> expected;
                try {
                    expected = c.rate ? TextToTaxRate(text) : ReadFieldNumber(text, c.field).Value;
                } catch (const ETypedNumber&) {
                }
                const QString before = CellText(column);
                const QString summary = open.grid->LSummary->text();
                // The largest price the line has, and its quantity, with the
                // typed value in place (the other price follows a typed one).
                double quantity = std::fabs(CellNumber(open.grid->ColQuantity));
                double price = 0;
                for (int priceColumn : {open.grid->ColNetPrice, open.grid->ColGrossPrice})
                    if (priceColumn >= 0 && !std::isnan(CellNumber(priceColumn)))
                        price = std::max(price, std::fabs(CellNumber(priceColumn)));
                if (expected && column == open.grid->ColQuantity)
                    quantity = std::fabs(*expected);
                if (expected && c.price)
                    price = 2 * std::fabs(*expected);
                const bool overflows = expected && quantity * price > kBeyondAmounts;
                if (overflows) {
                    expected.reset();
                    ++beyond;
                }
                edit->selectAll();
                TKeepOnQuestions boxes;
                if (text.empty())
                    QTest::keyClick(edit, Qt::Key_Delete);
                else
                    QTest::keyClicks(edit, QString::fromStdString(text));
                // Nothing is said while the text is still being typed.
                EXPECT_TRUE(boxes.Texts.empty())
                    << "while typing: " << (boxes.Texts.empty() ? "" : boxes.Texts.front());
                boxes.Texts.clear();
                boxes.Questions = 0;
                QTest::keyClick(edit, Qt::Key_Return);
                QApplication::setActiveWindow(open.editor.get());
                QApplication::processEvents();
                TSmartListCell* cell = open.row->GetCell(column);
                if (expected) {
                    EXPECT_EQ(static_cast<int>(boxes.Texts.size()), boxes.Questions)
                        << (boxes.Texts.empty() ? "" : boxes.Texts.front());
                    EXPECT_FALSE(cell->GetEditing());
                    const std::string shown = CellText(column).remove('%').toStdString();
                    double value = std::nan("");
                    try {
                        value =
                            c.rate ? TextToTaxRate(shown) : ReadFieldNumber(shown, c.field).Value;
                    } catch (const ETypedNumber&) {
                    }
                    EXPECT_EQ(value, *expected) << shown;
                    continue;
                }
                if (boxes.Texts.size() != 1u || boxes.Questions != 0) {
                    ADD_FAILURE() << boxes.Texts.size() << " boxes, where one says why";
                    continue;
                }
                EXPECT_NE(boxes.Texts.front().find(TrimAsciiBlanks(text)), std::string::npos)
                    << boxes.Texts.front();
                edit = qobject_cast<QLineEdit*>(cell->Editor());
                EXPECT_TRUE(cell->GetEditing());
                if (edit != nullptr) {
                    EXPECT_EQ(edit->text().toStdString(), text);
                    EXPECT_EQ(edit->selectedText(), edit->text());
                }
                // Escape gives the value back, without another box.
                boxes.Texts.clear();
                if (edit != nullptr)
                    QTest::keyClick(edit, Qt::Key_Escape);
                QApplication::processEvents();
                EXPECT_TRUE(boxes.Texts.empty())
                    << "Escape: " << (boxes.Texts.empty() ? "" : boxes.Texts.front());
                EXPECT_FALSE(cell->GetEditing());
                EXPECT_EQ(CellText(column), before);
                // The line and the totals are as before the edit.
                EXPECT_EQ(open.grid->LSummary->text(), summary);
            }
        }
        // A large quantity against a large price was among them.
        EXPECT_GT(beyond, 0) << kind.name;
    }
    EXPECT_GE(cells, 100);
}

// Escape in a cell being edited leaves the line as it was before the edit,
// whatever was typed: no box, no question, the same cells, and the price
// the line is calculated from unchanged (a gross price typed over and then
// abandoned must not make the gross price the given one).
TEST_F(GridCorrectionAfterRefusal, EscapeLeavesTheLineAsItWasBeforeTheEdit) {
    const struct {
        const char* name;
        std::function<void(TOpenGrid&)> open;
        std::vector<std::pair<int TProductsGridFrame::*, const char*>> typed;
    } grids[] = {
        {"VAT invoice (net prices)",
         [this](TOpenGrid& grid) { OpenIn<TRegularInvoiceWnd>(grid, NewInvoice(u"FV/7/2026")); },
         {{&TProductsGridFrame::ColGrossPrice, "5"},
          {&TProductsGridFrame::ColNetPrice, "1,23456"},
          {&TProductsGridFrame::ColQuantity, "abc"},
          {&TProductsGridFrame::ColRate, "9,5"},
          {&TProductsGridFrame::ColRate, "1234"},
          {&TProductsGridFrame::ColQuantity, "0"},
          {&TProductsGridFrame::ColNetPrice, "-5"}}},
        {"daily report (gross prices)",
         [](TOpenGrid& grid) { OpenIn<TDailyReportWnd>(grid, NewReport(u"ZS/1/2026")); },
         {{&TProductsGridFrame::ColNetPrice, "5"}, {&TProductsGridFrame::ColQuantity, "abc"}}},
        {"correction (net prices)",
         [](TOpenGrid& grid) { OpenIn<TCrtInvoiceWnd>(grid, NewCorrection()); },
         {{&TProductsGridFrame::ColGrossPrice, "5"}, {&TProductsGridFrame::ColRate, "9,5"}}},
    };
    const auto productOfRow = [this]() -> const TProduct* {
        auto* data = static_cast<TBasicDataObject*>(open.row->Data);
        if (auto* line = dynamic_cast<TRegInvoiceRecordBase*>(data))
            return line->GetProduct();
        if (auto* state = dynamic_cast<TCrtSubrecord*>(data))
            return state->GetProduct();
        return nullptr;
    };
    for (const auto& kind : grids) {
        for (const auto& [member, text] : kind.typed) {
            SCOPED_TRACE(std::string(kind.name) + ": " + text);
            Open({kind.name, kind.open, {}});
            const int column = open.grid->*member;
            ASSERT_GE(column, 0);
            const TProduct* product = productOfRow();
            ASSERT_NE(product, nullptr);
            TProduct before;
            before.Assign(*product, false);
            std::vector<QString> cells;
            for (int i = 0; i < open.row->GetCellCount(); ++i)
                cells.push_back(CellText(i));

            QLineEdit* edit = TypeOver(column, text);
            ASSERT_NE(edit, nullptr);
            TEnterOnBoxes boxes;
            QTest::keyClick(edit, Qt::Key_Escape);
            QApplication::processEvents();

            EXPECT_EQ(boxes.Texts, std::vector<std::string>{});
            EXPECT_FALSE(open.row->GetCell(column)->GetEditing());
            for (int i = 0; i < open.row->GetCellCount(); ++i)
                EXPECT_EQ(CellText(i), cells[i]) << "cell " << i;
            product = productOfRow();
            ASSERT_NE(product, nullptr);
            EXPECT_EQ(product->CalcBy.GetValue(), before.CalcBy.GetValue());
            EXPECT_EQ(product->NetPrice.GetValue(), before.NetPrice.GetValue());
            EXPECT_EQ(product->GrossPrice.GetValue(), before.GrossPrice.GetValue());
            EXPECT_EQ(product->TaxRate.GetValue(), before.TaxRate.GetValue());
        }
    }
}

// A save never stores a line whose amounts cannot be computed: a price
// typed against a large quantity is refused in its cell when the click on
// Save ends the edit, and the save waits for the correction, the cursor in
// the cell. Every kind's grid.
TEST_F(GridCorrectionAfterRefusal, ASaveNeverStoresALineWhoseAmountsCannotBeComputed) {
    const QString largest = "99999999999,9999";
    const std::vector<TGrid> grids = Grids();
    for (const TGrid& kind : grids) {
        SCOPED_TRACE(kind.name);
        Open(kind);
        TSmartListView* list = open.grid->List;
        // Types over the cell (F2, as a user starts an edit); the cell's
        // line edit, null for a cell that takes no typing.
        auto type = [&](int column, const QString& text) -> QLineEdit* {
            list->setFocus();
            list->Items->Select(open.row, column);
            QTest::keyClick(list, Qt::Key_F2);
            auto* edit = qobject_cast<QLineEdit*>(open.row->GetCell(column)->Editor());
            if (edit == nullptr || !open.row->GetCell(column)->GetEditing())
                return nullptr;
            edit->selectAll();
            QTest::keyClicks(edit, text);
            return edit;
        };
        const int quantityColumn = open.grid->ColQuantity;
        ASSERT_GE(quantityColumn, 0);
        QLineEdit* edit = type(quantityColumn, "999999999,9999");
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(CellNumber(quantityColumn), 999999999.9999);
        const QString summary = open.grid->LSummary->text();

        // The price the line is priced by: the first price cell that takes
        // typing.
        int priceColumn = -1;
        for (int column : {open.grid->ColNetPrice, open.grid->ColGrossPrice}) {
            if (column >= 0 && priceColumn < 0 && (edit = type(column, largest)) != nullptr)
                priceColumn = column;
        }
        ASSERT_GE(priceColumn, 0);
        auto* save = open.editor->findChild<QPushButton*>("BSave");
        ASSERT_NE(save, nullptr);
        // The first kind's box and window are kept to be looked at.
        const bool shots = &kind == &grids.front();
        TMessageBoxWatch boxes([shots](QMessageBox* box) {
            if (shots)
                SaveScreenshot(box, "grid_amount_too_large_box");
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::mouseClick(save, Qt::LeftButton);
        QApplication::processEvents();
        if (shots)
            SaveScreenshot(open.editor.get(), "grid_amount_too_large_cell");
        ASSERT_EQ(boxes.Texts.size(), 1u);
        EXPECT_NE(boxes.Texts.front().find(largest.toStdString()), std::string::npos)
            << boxes.Texts.front();
        // Not stored; the line as before the edit, the cursor in the cell.
        EXPECT_EQ(open.document->Id, 0u);
        EXPECT_EQ(open.grid->LSummary->text(), summary);
        TSmartListCell* cell = open.row->GetCell(priceColumn);
        EXPECT_TRUE(cell->GetEditing());
        edit = qobject_cast<QLineEdit*>(cell->Editor());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), largest);
        EXPECT_EQ(edit->selectedText(), largest);
    }
}

}  // namespace

// A value refused in its cell and still there (the box answered, the cell
// editing the refused text again) is refused again by every way a save
// starts: Ctrl+S, Ctrl+Return, a click on Save, and closing the window with
// the changes question answered "Save". Each gives one box naming the text,
// stores nothing and leaves the cursor in the cell with the text selected;
// the value from before the edit never takes its place. Every number cell
// of every kind's grid, the values of a correction's line before it too;
// then the correction typed there is what each kind stores.
TEST_F(GridCorrectionAfterRefusal, ARefusedValueIsRefusedAgainByEveryWayASaveStarts) {
    const QString refused = "7,12345";  // more places than any number cell keeps
    struct TWay {
        const char* name;
        std::function<void(TOpenGrid&, QLineEdit*)> start;
    };
    const auto key = [](Qt::Key pressed) {
        return [pressed](TOpenGrid&, QLineEdit* edit) {
            QTest::keyClick(edit, pressed, Qt::ControlModifier);
        };
    };
    const TWay ways[] = {
        {"Ctrl+S", key(Qt::Key_S)},
        {"Ctrl+Return", key(Qt::Key_Return)},
        {"the Save button",
         [](TOpenGrid& grid, QLineEdit*) {
             auto* save = grid.editor->findChild<QPushButton*>("BSave");
             ASSERT_NE(save, nullptr);
             QTest::mouseClick(save, Qt::LeftButton);
         }},
        {"closing, answered Save",
         [](TOpenGrid& grid, QLineEdit*) {
             TOwnChangesAnswers own;
             grid.editor->close();
         }},
    };
    struct TCell {
        const char* name;
        int TProductsGridFrame::*column;
        bool before;  // the correction's line before it
    };
    const TCell cells[] = {
        {"quantity", &TProductsGridFrame::ColQuantity, false},
        {"net price", &TProductsGridFrame::ColNetPrice, false},
        {"gross price", &TProductsGridFrame::ColGrossPrice, false},
        {"rate", &TProductsGridFrame::ColRate, false},
        {"discount", &TProductsGridFrame::ColDiscount, false},
        {"value before: net", &TProductsGridFrame::ColNetValue, true},
        {"value before: VAT", &TProductsGridFrame::ColTaxValue, true},
        {"value before: gross", &TProductsGridFrame::ColGrossValue, true},
        {"price before", &TProductsGridFrame::ColNetPrice, true},
    };
    int refusals = 0;
    for (const TGrid& kind : Grids()) {
        for (const TCell& c : cells) {
            for (const TWay& way : ways) {
                SCOPED_TRACE(std::string(kind.name) + ", " + c.name + ", " + way.name);
                Open(kind);
                if (c.before) {
                    if (open.row->GetIndex() == 0)
                        break;  // no line before the correction
                    open.row = open.grid->List->Items->GetItems(open.row->GetIndex() - 1);
                }
                const int column = open.grid->*c.column;
                if (column < 0 || !open.row->GetCell(column)->GetEditable())
                    break;  // the kind has no such cell, or computes it
                std::vector<QString> shown;
                for (int i = 0; i < open.row->GetCellCount(); ++i)
                    shown.push_back(CellText(i));
                const QString summary = open.grid->LSummary->text();

                QLineEdit* edit = TypeOver(column, refused);
                ASSERT_NE(edit, nullptr);
                {
                    TEnterOnBoxes first;
                    QTest::keyClick(edit, Qt::Key_Tab);
                    ASSERT_EQ(first.Texts.size(), 1u);
                }
                QApplication::setActiveWindow(open.editor.get());
                TSmartListCell* cell = open.row->GetCell(column);
                ASSERT_TRUE(cell->GetEditing());
                edit = qobject_cast<QLineEdit*>(cell->Editor());
                ASSERT_NE(edit, nullptr);
                ASSERT_EQ(edit->text(), refused);

                std::vector<std::string> boxes;
                {
                    // The refusal answered OK, the changes question Save.
                    TMessageBoxWatch watch([](QMessageBox* box) {
                        if (QAbstractButton* save = box->button(QMessageBox::Save))
                            QTest::mouseClick(save, Qt::LeftButton);
                        else
                            QTest::keyClick(box, Qt::Key_Return);
                    });
                    way.start(open, edit);
                    QApplication::processEvents();
                    for (const std::string& text : watch.Texts)
                        if (text.find(refused.toStdString()) != std::string::npos)
                            boxes.push_back(text);
                }
                ++refusals;
                EXPECT_EQ(boxes.size(), 1u) << "the refusal, once";
                EXPECT_TRUE(open.editor->isVisible());
                EXPECT_EQ(open.document->Id, 0u) << "stored";
                EXPECT_TRUE(cell->GetEditing());
                edit = qobject_cast<QLineEdit*>(cell->Editor());
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->text(), refused);
                EXPECT_EQ(edit->selectedText(), refused);
                EXPECT_TRUE(edit->hasFocus());
                // The line and the totals as before the edit: nothing of the
                // refused value, and the old value not taken as typed.
                for (int i = 0; i < open.row->GetCellCount(); ++i) {
                    if (i != column) {
                        EXPECT_EQ(CellText(i), shown[i]) << "cell " << i;
                    }
                }
                EXPECT_EQ(open.grid->LSummary->text(), summary);
            }
        }
        // The correction typed over the refused quantity is stored.
        SCOPED_TRACE(std::string(kind.name) + ": the correction saved");
        Open(kind);
        const int column = open.grid->ColQuantity;
        QLineEdit* edit = TypeOver(column, refused);
        ASSERT_NE(edit, nullptr);
        {
            TEnterOnBoxes first;
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        QApplication::setActiveWindow(open.editor.get());
        edit = qobject_cast<QLineEdit*>(open.row->GetCell(column)->Editor());
        ASSERT_NE(edit, nullptr);
        const Money totalBefore = open.grid->GetDocument()->GetGrossValue();
        ASSERT_NE(totalBefore, 0);
        QTest::keyClicks(edit, "11");
        {
            // A kind's question about its parties' blanks answered Yes; no
            // refusal comes.
            TMessageBoxWatch watch([](QMessageBox* box) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    QTest::mouseClick(yes, Qt::LeftButton);
                else
                    QTest::keyClick(box, Qt::Key_Return);
            });
            QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
            WaitUntil([&] { return !open.editor->isVisible(); });
            for (const std::string& text : watch.Texts)
                EXPECT_EQ(text.find(refused.toStdString()), std::string::npos) << text;
        }
        EXPECT_FALSE(open.editor->isVisible());
        auto* saved = dynamic_cast<TBasicInvoice*>(open.document.get());
        ASSERT_NE(saved, nullptr);
        ASSERT_NE(saved->Id, 0u);
        // The quantity 11 in place of the line's own: the kept value would
        // leave the total.
        EXPECT_NE(saved->GetGrossValue(), totalBefore);
        std::unique_ptr<TBasicDataObject> stored = CreateDataObject(saved->TypeId, false);
        stored->Id = saved->Id;
        stored->LoadFrom(client->RequiredServer(), 0);
        auto* storedInvoice = dynamic_cast<TBasicInvoice*>(stored.get());
        ASSERT_NE(storedInvoice, nullptr);
        EXPECT_EQ(storedInvoice->GetGrossValue(), saved->GetGrossValue());
    }
    EXPECT_GE(refusals, 120);
}

// A value that would make the document's total larger than the largest
// amount kept is refused naming the document's total, one that would make
// its own line's amounts so large naming the line's amounts: in Polish and
// English alike. A save never stores either, and says which it is.
TEST_F(GridCorrectionAfterRefusal, AnAmountPastTheLimitNamesWhatOverflows) {
    const QString price = "99999999999";
    const QString quantity = "6001";  // a line of 6,0e14 net, 7,4e14 gross
    for (const int language : {translation::kLangEnglish, translation::kLangPolish}) {
        SCOPED_TRACE(language);
        const TScopedInterfaceLanguage interface(language);
        ASSERT_TRUE(interface.Loaded());
        const QString largest = QString::fromStdString(FormatNumber(922337203685477.0, 2, true));
        const auto expected = [&](const char* key, const QString& typed) {
            return TBaseForm::SectionText("PRODUCTSGRIDFRAME", key)
                .arg(typed, largest)
                .toStdString();
        };
        Open(Grids().front());  // a VAT invoice
        TSmartListView* list = open.grid->List;
        // Types the text over the cell of the row and presses Enter; the
        // boxes' texts.
        const auto type = [&](TSmartListItem* row, int column, const QString& text) {
            list->setFocus();
            list->Items->Select(row, column);
            QTest::keyClick(list, Qt::Key_F2);
            auto* edit = qobject_cast<QLineEdit*>(row->GetCell(column)->Editor());
            EXPECT_NE(edit, nullptr);
            TEnterOnBoxes boxes;
            if (edit != nullptr) {
                edit->selectAll();
                QTest::keyClicks(edit, text);
                QTest::keyClick(edit, Qt::Key_Return);
            }
            QApplication::setActiveWindow(open.editor.get());
            return boxes.Texts;
        };
        EXPECT_EQ(type(open.row, open.grid->ColQuantity, quantity), std::vector<std::string>{});
        EXPECT_EQ(type(open.row, open.grid->ColNetPrice, price), std::vector<std::string>{});
        // A second such line: the lines each fit, their total does not.
        const int lines = list->Items->GetCount();
        QTest::mouseClick(open.grid->BAddEmpty, Qt::LeftButton);
        ASSERT_EQ(list->Items->GetCount(), lines + 1);
        TSmartListItem* second = list->Items->GetItems(lines);
        EXPECT_EQ(type(second, open.grid->ColQuantity, quantity), std::vector<std::string>{});
        const QString summary = open.grid->LSummary->text();
        EXPECT_EQ(type(second, open.grid->ColNetPrice, price),
                  std::vector<std::string>{expected("TotalTooLarge", price)});
        EXPECT_EQ(open.grid->LSummary->text(), summary);
        QTest::keyClick(second->GetCell(open.grid->ColNetPrice)->Editor(), Qt::Key_Escape);
        // A quantity that makes the line's own amounts too large.
        const QString huge = "999999999";
        EXPECT_EQ(type(second, open.grid->ColQuantity, "1"), std::vector<std::string>{});
        EXPECT_EQ(type(open.row, open.grid->ColQuantity, huge),
                  std::vector<std::string>{expected("AmountTooLarge", huge)});
        QTest::keyClick(open.row->GetCell(open.grid->ColQuantity)->Editor(), Qt::Key_Escape);
        EXPECT_EQ(open.document->Id, 0u);
        open = TOpenGrid{};
    }
    ReloadEnglishInterface();
}
