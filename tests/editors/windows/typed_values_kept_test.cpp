// What the user types is what the document keeps: a VAT rate outside 0 to
// 100 % is refused in its cell and one that is none of the program's rates
// is asked about; a line left blank is never saved; a discount, price or
// amount with more decimals than its field keeps is refused where it was
// typed, never rounded on save; and every missing-data question of the
// payment documents goes back to the form on Enter.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/discount_wnd.h"
#include "editors/editors_registration.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/remittance_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/core/display_numbers.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_value.h"
#include "lists/grid/smart_list_view.h"
#include "model/margin_invoice.h"
#include "model/payment_document.h"
#include "model/receipt.h"
#include "platform/translation/lookup.h"
#include "sale_document_builders.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// What a message box showed, and the object name and text of its default
// button.
struct TShownBox {
    std::string text;
    // This and the next field stay empty when the box has no default button, so a test comparing
    // them with a real text fails then.
    std::string defaultName;
    std::string defaultText;
};

// While it lives, notes every message box that comes up and answers it with
// `answer` (the box's default button when it gives null).
class TBoxWatch {
  public:
    // A null answer function is allowed. A null button returned by a given one means the same:
    // take the default button.
    explicit TBoxWatch(std::function<QAbstractButton*(QMessageBox&)> answer = nullptr)
        : FAnswer(std::move(answer)) {
        // A modal box holds up the code that raised it while its own event loop runs. A timer
        // still ticks in that loop, so polling can reach a box the test itself could not answer.
        FTimer.setInterval(5);
        // The lambda holds `this` and the connection lasts as long as the timer, so the watch must
        // stay where it was built until it is destroyed.
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    std::vector<TShownBox> shown;

  private:
    void Answer() {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr)
            return;
        // The texts are read before the box is answered, because a button click closes it and its
        // owner may then destroy it.
        TShownBox seen;
        seen.text = box->text().toStdString();
        if (QPushButton* button = box->defaultButton()) {
            seen.defaultName = button->objectName().toStdString();
            seen.defaultText = button->text().toStdString();
        }
        // Noted before the answer, so the entry is already in `shown` when the code that raised
        // the box goes on.
        shown.push_back(seen);
        QAbstractButton* button = FAnswer ? FAnswer(*box) : nullptr;
        if (button == nullptr)
            button = box->defaultButton();
        // A box without a default button is accepted, so that it cannot stay open and stop the
        // test.
        if (button != nullptr)
            button->click();
        else
            box->accept();
    }
    // Declared before the timer, so it is destroyed after it: no tick can call an answer function
    // that is already gone.
    std::function<QAbstractButton*(QMessageBox&)> FAnswer;
    QTimer FTimer;
};

// Enter on the box: what a user does who reads and goes on.
QAbstractButton* PressEnter(QMessageBox& box) {
    // The null returned below sends TBoxWatch on to the box's default button, the one Enter stands
    // for.
    QTest::keyClick(&box, Qt::Key_Return);
    return nullptr;
}

// Looks the text up as the program does, so that a test compares with the wording in use and not
// with a copy of it.
QString GridText(const char* key) {
    return QString::fromStdU16String(GLS_LngStrW("PRODUCTSGRIDFRAME", key));
}

// Holds one document and one editor window over it, and drives the products grid with keys. A test
// calls Open first: the row and cell helpers go through `grid`, which is null until then.
class TypedValuesKept : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterEditorWindows();
        Settings().GridNavigationHint = false;
    }
    void TearDown() override {
        // The editor goes first because its GivenObject points at the document without owning it.
        // The base class cleans up last, when neither is left.
        editor.reset();
        document.reset();
        EditorTest::TearDown();
    }

    // Takes over the object and shows it in a new window of the given class, which must have a
    // ProductsGridFrame. The pointer returned is borrowed: the fixture owns the window and
    // destroys it in TearDown.
    template <class TEditor>
    TEditor* Open(std::unique_ptr<TBasicDataObject> object) {
        document = std::move(object);
        auto window = std::make_unique<TEditor>(TestWindowServices());
        window->GivenObject = document.get();
        window->StoredId = 0;
        window->SetMode(2);
        grid = window->ProductsGridFrame;
        // Taken before the move below, which leaves `window` null.
        TEditor* shown = window.get();
        editor = std::move(window);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        // Key presses need an active window to keep the focus in. This is EXPECT because a fatal
        // gtest check can only stand in a function that returns void; callers that use the pointer
        // check it themselves.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        return shown;
    }

    TSmartListItem* Row(int row) const { return grid->List->Items->GetItems(row); }
    int Rows() const { return grid->List->Items->GetCount(); }
    QString Cell(int row, int column) const { return ValueToText(Row(row)->GetValues(column)); }

    // Selects the cell, starts editing with F2, types the text over the
    // cell's text and presses Enter, as a user does.
    void Type(int row, int column, const QString& text) {
        // A TBoxWatch that is to see the boxes of this edit must exist before Type is called,
        // since a box can come up while Enter is being handled.
        grid->List->setFocus();
        grid->List->Items->Select(Row(row), column);
        QTest::keyClick(grid->List, Qt::Key_F2);
        auto* edit = qobject_cast<QLineEdit*>(Row(row)->GetCell(column)->Editor());
        // Null means that F2 opened no editor, or one that is no line edit. The assertion ends
        // only Type; the calling test goes on.
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        // Lets events that Enter has posted run before the caller looks at the cell or the
        // document.
        QApplication::processEvents();
    }

    // Tab from the last line's name until the grid adds a line.
    void TabPastTheLastCell() {
        grid->List->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const int lines = Rows();
        // Starting from the name of the last line leaves only the rest of that line to tab
        // through.
        grid->List->Items->Select(Row(lines - 1), grid->ColName);
        // The count of 40 is only a stop for the case that no line is ever added. Each Tab goes to
        // the widget that has the focus at that moment, as the focus may have moved since the last
        // one.
        for (int i = 0; i < 40 && Rows() == lines; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(Rows(), lines + 1);
    }

    // Declared before `editor`, so that even without TearDown the window would be destroyed before
    // the document it points at.
    std::unique_ptr<TBasicDataObject> document;
    std::unique_ptr<QWidget> editor;
    // Borrowed from the open editor and not valid after TearDown has destroyed it.
    TProductsGridFrame* grid = nullptr;
};

// Needs an invoice with at least one active line. The reference points into the invoice, so it is
// good only while that invoice lives; it serves both the open invoice and one read back from the
// store.
TProduct& FirstProduct(TRegularInvoice& invoice) {
    return *static_cast<TRegInvoiceRecord*>(invoice.GetRecords()->GetActiveItem(0))->GetProduct();
}

// --- The VAT rate cell ---

TEST_F(TypedValuesKept, TheRateCellRefusesRatesBeyondZeroToAHundredAndAsksAboutUnlistedOnes) {
    auto* invoiceEditor = Open<TRegularInvoiceWnd>(NewInvoice(u"FV/1/2026"));
    ASSERT_NE(invoiceEditor, nullptr);
    // Open moved the ownership, not the object, so this is the very invoice that the window edits.
    auto& invoice = static_cast<TRegularInvoice&>(*document);
    // A refusal names the text first, then the form a rate takes.
    const QString refusalStart = "\"";
    // Only the part before the %1 placeholder is the same for every rate, so this is what the
    // shown question can be checked to start with.
    const QString questionStart = GridText("UnlistedRatePrompt").section("%1", 0, 0);
    ASSERT_FALSE(refusalStart.isEmpty());
    ASSERT_FALSE(questionStart.isEmpty());
    // The two asked outcomes differ in the answer: kAskedCorrected takes the default button,
    // kAskedKept the one that keeps the value.
    enum TOutcome { kTaken, kRefused, kAskedCorrected, kAskedKept };
    // The cases share one invoice and run in order, so a refused or corrected rate leaves what the
    // case before it left. The first \"22\" is to be corrected and leaves 23, the second is kept
    // and gives 22; \"12,5\" at the end leaves the 7 of the case before.
    const struct {
        const char* typed;
        TOutcome outcome;
        double rate;  // after the edit
    } cases[] = {
        {"1234,56", kRefused, 23.0},    {"-5", kRefused, 23.0},
        {"100,01", kRefused, 23.0},     {"22", kAskedCorrected, 23.0},
        {"22", kAskedKept, 22.0},       {"8", kTaken, 8.0},
        {"5 %", kTaken, 5.0},           {"0", kTaken, 0.0},
        {"100", kAskedKept, 100.0},     {"7", kTaken, 7.0},
        {"12,5", kAskedCorrected, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TBoxWatch boxes([&](QMessageBox& box) -> QAbstractButton* {
            if (c.outcome != kAskedKept)
                return nullptr;
            // The button is found by its text. If none matched, the default would be taken and the
            // rate check below would fail for the kept cases.
            for (QAbstractButton* button : box.buttons())
                if (button->text() == GridText("BKeepValue"))
                    return button;
            return nullptr;
        });
        Type(0, grid->ColRate, c.typed);
        // An exact comparison is enough here: the expected rates are whole numbers, which a double
        // holds exactly.
        EXPECT_EQ(FirstProduct(invoice).TaxRate.GetValue(), c.rate);
        // A refused or corrected rate stays in its cell, edited again; the
        // next case typed over it is its correction.
        const bool again = c.outcome == kRefused || c.outcome == kAskedCorrected;
        EXPECT_EQ(Row(0)->GetCell(grid->ColRate)->GetEditing(), again);
        // While the edit is still open the cell gives the typed text itself; once the rate is
        // taken it gives the program's own form of the rate, whatever the spelling typed.
        EXPECT_EQ(Cell(0, grid->ColRate).toStdString(),
                  again ? std::string(c.typed) : TaxRateToText(c.rate, true, false));
        if (c.outcome == kTaken) {
            // The message after << is evaluated only when the check fails, and then there is a
            // first box to read.
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        const QString text = QString::fromStdString(boxes.shown[0].text);
        EXPECT_TRUE(text.startsWith(c.outcome == kRefused ? refusalStart : questionStart))
            << boxes.shown[0].text;
        EXPECT_TRUE(text.contains(QString(c.typed).trimmed())) << boxes.shown[0].text;
        if (c.outcome != kRefused) {
            // "Correct it" is the default; the program's rates are named.
            EXPECT_EQ(boxes.shown[0].defaultText, GridText("BCorrectValue").toStdString());
            EXPECT_TRUE(text.contains("23")) << boxes.shown[0].text;
        }
    }
    // The last rate, to be corrected, is still in its cell: a save would
    // refuse it again. Escape gives it up, and what the rate cell then
    // shows is what the saved invoice keeps.
    TSmartListCell* rateCell = Row(0)->GetCell(grid->ColRate);
    ASSERT_TRUE(rateCell->GetEditing());
    QTest::keyClick(rateCell->Editor(), Qt::Key_Escape);
    EXPECT_EQ(Cell(0, grid->ColRate).toStdString(), TaxRateToText(7.0, true, false));
    // With no answer function, a box that the save might raise gets its default button and cannot
    // block the test.
    TBoxWatch boxes;
    QTest::mouseClick(invoiceEditor->BSave, Qt::LeftButton);
    // A nonzero Id is the sign that the invoice was stored; without it there would be nothing to
    // load.
    ASSERT_NE(invoice.Id, 0u);
    // A second object filled from the store shows what was written, not just what the edited
    // invoice holds in memory.
    std::unique_ptr<TRegularInvoice> stored = LoadInvoice(invoice.Id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(FirstProduct(*stored).TaxRate.GetValue(), 7.0);
}

// --- The blank line that Tab past the last cell adds ---

struct TBlankLineCase {
    const char* name;
    std::function<std::unique_ptr<TBasicDataObject>()> make;
    std::function<void(TypedValuesKept&)> open;
};

// The parameter picks the document: 0 a VAT invoice, 1 a pro forma, 2 a margin invoice, 3 a
// receipt. The switch, the choice of the stored lines and the table of names all rely on these
// numbers.
class BlankLineNeverSaved : public TypedValuesKept, public ::testing::WithParamInterface<int> {};

TEST_P(BlankLineNeverSaved, TheSaveDropsTheLineTabAddedWithoutAQuestion) {
    const int kind = GetParam();
    TInvoiceBaseWnd* window = nullptr;
    const TBasicObjectList* lines = nullptr;
    switch (kind) {
        case 0:
        case 1: {
            std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/2/2026");
            if (kind == 1)
                invoice->GetData()->Kind = 6u;  // pro forma
            // Taken before the document is moved into Open. The move hands over the pointer and
            // leaves the object in place, so `lines` stays good until TearDown.
            lines = invoice->GetRecords();
            window = Open<TRegularInvoiceWnd>(std::move(invoice));
            break;
        }
        case 2: {
            auto margin = std::unique_ptr<TMarginInvoice>(static_cast<TMarginInvoice*>(
                CreateDataObject(ObjectType::kMarginInvoice, false).release()));
            FillHead(*margin, u"VM/1/2026");
            margin->GetData()->Kind = 9u;
            FillSeller(*margin->GetData()->GetIssuer());
            margin->GetData()->GetRecipient()->Name = u"Antykwariat Pod Lipą";
            margin->GetData()->GetRecipient()->Address = u"Rynek 1, Kraków";
            auto* line = static_cast<TMarginInvoiceRecord*>(margin->GetRecords()->AddNew());
            line->IsNew = true;
            line->GetProduct()->Name = u"Komoda";
            line->GetProduct()->Unit = u"szt.";
            line->GetProduct()->TaxRate = 23.0;
            // Money counts ten-thousandths, as the price check further down shows with 1,2345
            // giving 12345, so this is 500.00.
            line->SetPrice(5000000);
            line->GetQuantity()->Quantity = 1.0;
            lines = margin->GetRecords();
            window = Open<TMarginInvoiceWnd>(std::move(margin));
            break;
        }
        default: {
            std::unique_ptr<TReceipt> receipt = NewReceipt(u"R/1/2026");
            lines = receipt->GetRecords();
            window = Open<TReceiptWnd>(std::move(receipt));
            break;
        }
    }
    ASSERT_NE(window, nullptr);
    // Counted before the blank line is added: the document after the save and the stored copy must
    // both come back to this number.
    const int before = Live(lines);
    TabPastTheLastCell();
    EXPECT_EQ(Live(lines), before + 1);
    const std::string linesQuestion = Utf8(GLS_LngStrW("INVOICEBASEWND", "ProductsBlanksPrompt"));
    // Yes lets the save go on past a question. For a box without that button the result is null
    // and the default is clicked.
    TBoxWatch boxes([](QMessageBox& box) { return box.button(QMessageBox::Yes); });
    QTest::mouseClick(window->BSave, Qt::LeftButton);
    // Other boxes may come up during the save; only a question about missing data in the lines
    // counts as a failure.
    for (const TShownBox& box : boxes.shown)
        EXPECT_EQ(box.text.find("lacks some obligatory data"), std::string::npos) << box.text;
    auto* saved = static_cast<TBasicInvoice*>(document.get());
    ASSERT_NE(saved->Id, 0u);
    // The blank line is gone from the open document too, not only left out of what was written.
    EXPECT_EQ(Live(lines), before);
    // Read back from the store: only the lines the user filled.
    auto stored = std::unique_ptr<TBasicDataObject>(CreateDataObject(saved->TypeId, false));
    stored->Id = saved->Id;
    stored->LoadFrom(client->RequiredServer(), 0);
    const auto* storedDocument = static_cast<TBasicInvoice*>(stored.get());
    // The lines are reached through each concrete class, so the branch taken has to agree with the
    // type that was created for this parameter.
    const TBasicObjectList* storedLines = nullptr;
    if (kind == 3)
        storedLines = static_cast<const TReceipt*>(storedDocument)->GetRecords();
    else if (kind == 2)
        storedLines = static_cast<const TMarginInvoice*>(storedDocument)->GetRecords();
    else
        storedLines = static_cast<const TRegularInvoice*>(storedDocument)->GetRecords();
    EXPECT_EQ(Live(storedLines), before);
}

// Names the test instances by their parameter. gtest wants such names unique and made of letters
// and digits, hence \"ProForma\" in one word.
std::string BlankLineEditorName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"Vat", "ProForma", "Margin", "Receipt"};
    return kNames[info.param];
}

// Each value is also an index into the four names above, so a new value needs a name there and its
// own branch in the test.
INSTANTIATE_TEST_SUITE_P(Editors, BlankLineNeverSaved, ::testing::Values(0, 1, 2, 3),
                         BlankLineEditorName);

// --- Decimals the field cannot keep ---

TEST_F(TypedValuesKept, GridDiscountsAndPricesOfMoreDecimalsThanKeptAreRefusedAsTyped) {
    std::unique_ptr<TRegularInvoice> made = NewInvoice(u"FV/3/2026");
    // Set before the window is opened, so that the grid has a discount column to type in; the
    // check of ColDiscount below makes sure of it.
    made->GetInvoiceData()->DiscountType = kDiscountProduct;
    Open<TRegularInvoiceWnd>(std::move(made));
    auto& invoice = static_cast<TRegularInvoice&>(*document);
    auto& line = *static_cast<TRegInvoiceRecord*>(invoice.GetRecords()->GetActiveItem(0));
    ASSERT_GE(grid->ColDiscount, 0);
    // A discount keeps two decimals and a net price four. Zeros at the end do not count: 12,3400
    // is taken as 12,34, while 0,001 is refused and not rounded to nothing.
    const struct {
        int column;
        const char* typed;
        bool refused;
    } cases[] = {
        {grid->ColDiscount, "12,345", true},  {grid->ColDiscount, "0,001", true},
        {grid->ColDiscount, "12,34", false},  {grid->ColDiscount, "12,3400", false},
        {grid->ColNetPrice, "1,23456", true}, {grid->ColNetPrice, "1,2345", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both values are noted before the edit, since a refusal must leave them as the previous
        // case did, not as the invoice began.
        const double discount = line.GetDiscount();
        const Money net = line.GetProduct()->NetPrice.GetValue();
        TBoxWatch boxes;
        Type(0, c.column, c.typed);
        if (c.refused) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_NE(boxes.shown[0].text.find(c.typed), std::string::npos) << boxes.shown[0].text;
            // The wording is compared in English, so the test depends on the program running with
            // its English texts.
            EXPECT_NE(
                boxes.shown[0].text.find(c.column == grid->ColDiscount ? "at most 2" : "at most 4"),
                std::string::npos)
                << boxes.shown[0].text;
            EXPECT_EQ(line.GetDiscount(), discount);
            EXPECT_EQ(line.GetProduct()->NetPrice.GetValue(), net);
            // The refused text stays in its cell until it is corrected or,
            // here, abandoned with Escape.
            TSmartListCell* cell = Row(0)->GetCell(c.column);
            ASSERT_TRUE(cell->GetEditing());
            EXPECT_EQ(qobject_cast<QLineEdit*>(cell->Editor())->text(), QString(c.typed));
            QTest::keyClick(cell->Editor(), Qt::Key_Escape);
            EXPECT_FALSE(cell->GetEditing());
            // Giving the edit up with Escape must not raise a second refusal.
            EXPECT_EQ(boxes.shown.size(), 1u);
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text;
        }
    }
    // The discount is kept as a fraction: 12,34 typed as a percentage is 0.1234. The comparison
    // allows for the rounding of a double.
    EXPECT_DOUBLE_EQ(line.GetDiscount(), 0.1234);
    // 1,2345 in ten-thousandths is 12345, left by the last case.
    EXPECT_EQ(line.GetProduct()->NetPrice.GetValue(), 12345);
}

TEST_F(TypedValuesKept, TheDocumentDiscountOfMoreDecimalsIsRefusedInTheDiscountWindow) {
    auto* invoiceEditor = Open<TRegularInvoiceWnd>(NewInvoice(u"FV/4/2026"));
    ASSERT_NE(invoiceEditor, nullptr);
    auto& invoice = static_cast<TRegularInvoice&>(*document);
    auto* window = GetWindowAs<TDiscountWnd>("TDiscountWnd");
    ASSERT_NE(window, nullptr);
    for (const char* typed : {"12,345", "0,001"}) {
        SCOPED_TRACE(typed);
        std::string refusal;
        bool stayedOpen = false;
        // Registered before the click on BDiscounts further down, because that click does not
        // return until the discount window is closed. The steps therefore run inside out: the
        // window, then the refusal box, then the closing.
        WhenModalShows([&](QWidget*) {
            window->RBProducts->click();
            window->RBProductsTotal->click();
            window->EProductsTotal->setText(typed);
            // Likewise set up before OK is clicked, since the refusal box holds up that click.
            WhenModalShows([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                refusal = box->text().toStdString();
                box->accept();
                // Put off to the event loop so that the box has closed and the OK handler can
                // finish first; only then does visibility tell whether the window stayed.
                // Rejecting it afterwards lets the outer click return.
                QTimer::singleShot(0, window, [&] {
                    stayedOpen = window->isVisible();
                    window->reject();
                });
            });
            QTest::mouseClick(window->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(invoiceEditor->ProductsGridFrame->BDiscounts, Qt::LeftButton);
        EXPECT_TRUE(stayedOpen);
        EXPECT_NE(refusal.find(typed), std::string::npos) << refusal;
        EXPECT_NE(refusal.find("at most 2"), std::string::npos) << refusal;
        // Both cases expect 0, as neither text may reach the invoice, not even rounded.
        EXPECT_EQ(invoice.GetInvoiceData()->Discount.GetValue(), 0.0);
    }
}

// --- The cash voucher and the remittance form ---

class PaymentDocuments : public EditorTest {};

// Makes a new voucher with a number, both parties and an amount of its own, so that a test can
// spoil one field and meet only the question or refusal about that field.
std::unique_ptr<TPaymentReceipt> NewVoucher() {
    // A unique_ptr to the base class cannot be cast down by itself, so the object is released,
    // cast and owned again. The cast relies on the kind asked for.
    auto voucher = std::unique_ptr<TPaymentReceipt>(static_cast<TPaymentReceipt*>(
        CreateDataObject(ObjectType::kPaymentReceipt, false).release()));
    voucher->IsNew = true;
    TBasicDocumentData& data = *voucher->GetData();
    data.Kind = 11u;
    data.Number = u"KP/1/2026";
    data.Currency = 1u;
    data.IssueDate = kToday;
    TPaymentDocumentData& payment = *voucher->GetPaymentData();
    payment.RemitterFromInvoice = false;
    payment.RecipientFromInvoice = false;
    payment.AmountFromInvoice = false;
    payment.Remitter = u"Sklep Pod Lipą, Rynek 1, Kraków";
    payment.Recipient = u"Hurtownia Zenit, ul. Długa 5, Warszawa";
    // 123.45 in ten-thousandths.
    payment.Amount = 1234500;
    return voucher;
}

TEST_F(PaymentDocuments, AVoucherAmountOfMoreThanTwoDecimalsIsRefusedAsTyped) {
    // Declared before the editor, which points at it, and so destroyed after it.
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher();
    TPaymentReceiptWnd editor(TestWindowServices());
    GLS_UpdateMe(&editor);
    editor.GivenObject = voucher.get();
    editor.StoredId = 0;
    editor.SetMode(2);
    editor.show();
    const struct {
        const char* typed;
        bool refused;
        Money amount;
    } cases[] = {
        {"12 345,678", true, 1234500}, {"0,001", true, 1234500}, {"12 345,670", false, 123456700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        editor.EAmount->setText(c.typed);
        TBoxWatch boxes;
        // ValidateObject also carries the form into the voucher: 12 345,670 becomes 123456700,
        // while a refusal returns false and leaves the former 1234500.
        EXPECT_EQ(editor.ValidateObject(true), !c.refused);
        EXPECT_EQ(voucher->GetAmount(), c.amount);
        if (c.refused) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_NE(boxes.shown[0].text.find(c.typed), std::string::npos);
            EXPECT_NE(boxes.shown[0].text.find("at most 2"), std::string::npos)
                << boxes.shown[0].text;
            EXPECT_EQ(editor.EAmount->text().toStdString(), c.typed);
        }
    }
}

// A voucher's payer and payee are long texts in the store: a customer's
// name and address of thousands of characters is taken whole, typed on and
// saved whole; past what the store keeps, typing is refused where it is
// typed. The voucher's title, a short text, stops at its 255 bytes.
TEST_F(PaymentDocuments, EachVoucherFieldTakesWhatItsStoreKeeps) {
    std::unique_ptr<TPaymentReceipt> voucher = NewVoucher();
    TPaymentReceiptWnd editor(TestWindowServices());
    GLS_UpdateMe(&editor);
    editor.GivenObject = voucher.get();
    editor.StoredId = 0;
    editor.SetMode(2);
    editor.show();
    QString party = QStringLiteral("Spółdzielnia Mleczarska „Łąka” Sp. z o.o.");
    // The length is measured in UTF-8 bytes, as the limits are; the Polish letters take two bytes
    // each. Both %1 marks of a branch get the same number.
    for (int branch = 1; party.toUtf8().size() < 4000; ++branch)
        party += QStringLiteral(", oddział nr %1, ul. Źródlana %1, 62-035 Kórnik").arg(branch);
    const struct {
        QLineEdit* edit;
        std::size_t limit;
        QString given;
    } fields[] = {
        {editor.ERemitter, 65535, party},
        {editor.ERecipient, 65535, party},
        {editor.EAgreement, 255, QStringLiteral("Zapłata ") + QString(243, QLatin1Char('x'))},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.edit->objectName().toStdString());
        f.edit->setFocus();
        f.edit->setText(f.given);
        // Puts the cursor at the end with nothing selected, so the keys add to the text and do not
        // replace it.
        f.edit->end(false);
        // Typed on: a short text to its limit; a long text well past 255.
        QTest::keyClicks(f.edit, QStringLiteral("abc"));
        const QString typed = f.given + QStringLiteral("abc");
        if (f.limit == 255) {
            // 9 + 243 + 3 bytes fill it; one more byte is refused.
            EXPECT_EQ(f.edit->text(), typed);
            QTest::keyClicks(f.edit, QStringLiteral("d"));
            EXPECT_EQ(f.edit->text(), typed);
        } else {
            EXPECT_EQ(f.edit->text(), typed);
            // Past what the store keeps, a paste is refused as a whole.
            f.edit->selectAll();
            // Each x is one byte, so this is one byte over the limit even though it would replace
            // the whole selected text. A refusal must leave the old text and not cut the new one
            // to fit.
            f.edit->insert(QString(static_cast<int>(f.limit) + 1, QLatin1Char('x')));
            EXPECT_EQ(f.edit->text(), typed);
        }
    }
    // The fields reach the voucher only here, so the two texts below are compared after it.
    ASSERT_TRUE(editor.ValidateObject(true));
    const std::u16string kept = (party + QStringLiteral("abc")).toStdU16String();
    EXPECT_EQ(voucher->GetRemitterText(), kept);
    EXPECT_EQ(voucher->GetRecipientText(), kept);
}

TEST_F(PaymentDocuments, EnterOnEveryMissingDataQuestionGoesBackToTheForm) {
    {
        SCOPED_TRACE("cash voucher without a payer");
        std::unique_ptr<TPaymentReceipt> voucher = NewVoucher();
        TPaymentReceiptWnd editor(TestWindowServices());
        GLS_UpdateMe(&editor);
        editor.GivenObject = voucher.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.show();
        editor.ERemitter->setText("");
        TBoxWatch boxes(PressEnter);
        // Enter takes the default \"&No\", which sends the user back: the validation fails instead
        // of going on without a payer.
        EXPECT_FALSE(editor.ValidateObject(true));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  Utf8(GLS_LngStrW("PAYMENTRECEIPTWND", "RemitterBlankPrompt")));
        EXPECT_EQ(boxes.shown[0].defaultText, "&No");
    }
    {
        SCOPED_TRACE("remittance form without the payer's account");
        // The second document has its own scope, so the first editor and its voucher are gone
        // before this one is built.
        auto form = std::unique_ptr<TRemittanceForm>(static_cast<TRemittanceForm*>(
            CreateDataObject(ObjectType::kRemittanceForm, false).release()));
        form->IsNew = true;
        form->GetData()->Kind = 13u;
        form->GetData()->Currency = 1u;
        TPaymentDocumentData& payment = *form->GetPaymentData();
        payment.RemitterFromInvoice = false;
        payment.RecipientFromInvoice = false;
        payment.AmountFromInvoice = false;
        payment.Remitter = u"Sklep Pod Lipą, Rynek 1, Kraków";
        payment.Recipient = u"Hurtownia Zenit, ul. Długa 5, Warszawa";
        // 100.00 in ten-thousandths.
        payment.Amount = 1000000;
        TRemittanceFormData& data = *form->GetRemittanceData();
        data.TransactionType = kTransactionIncoming;
        data.Purpose = kPurposeCustomer;
        data.PaymentMode = kPaymentModeTransfer;
        data.RemitterAccount = u"";
        data.RecipientAccount = u"11 1111 1111";
        TRemittanceWnd editor(TestWindowServices());
        GLS_UpdateMe(&editor);
        editor.GivenObject = form.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.show();
        TBoxWatch boxes(PressEnter);
        EXPECT_FALSE(editor.ValidateObject(true));
        // The rest of the form is filled in, so exactly one question is expected; a second would
        // mean that Enter had let the validation go on.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  "Payer's bank account has not been entered. Continue anyway?");
        EXPECT_EQ(boxes.shown[0].defaultText, "&No");
    }
}

}  // namespace
