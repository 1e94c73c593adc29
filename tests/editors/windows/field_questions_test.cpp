// After "No" to a question about a field, the cursor is in that field with
// its text selected, wherever the save was pressed from, so that what the
// user types next corrects it: every question of the document editors that
// names a field (a party's missing item, an incomplete line, the corrected
// invoice, the contents of a note, a payment document's blank, a doubtful
// identifier), each asked by Ctrl+S pressed in another control.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor_fixture.h"
#include "editors/correction_invoice_wnd.h"
#include "editors/correction_note_wnd.h"
#include "editors/correction_ref_frame.h"
#include "editors/issuer_frame.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/remittance_wnd.h"
#include "editors/rr_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/item_line.h"
#include "model/payment_document.h"
#include "platform/translation/lookup.h"
#include "sale_document_builders.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/window_translation.h"
#include "support/test_clock.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace field_questions_test {

// Where the cursor must be after No: a field, or a grid's cell.
struct TExpected {
    // For a cell in a grid this holds the grid's list itself, which SaveAndAnswerNo casts back to
    // TSmartListView.
    QWidget* Field = nullptr;
    // Zero-based. The default of -1 means that Field alone is expected; any value from 0 up makes
    // SaveAndAnswerNo check the selected row and cell instead.
    int Row = -1;
    // Read only when Row is 0 or more.
    int Column = -1;
};

// Whether the whole text of the field the cursor is in is selected (an
// empty field has nothing to select).
bool WholeTextSelected(QWidget* field) {
    // An editable combo box is the focus proxy of its inner line edit, so the window reports the
    // combo as focused while the selection lives in the line edit. A combo that is not editable
    // has no line edit and falls through to the last return.
    if (auto* combo = qobject_cast<QComboBox*>(field); combo != nullptr && combo->lineEdit())
        field = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->selectedText() == line->text();
    // The lengths are compared, not the texts: QTextCursor gives paragraph breaks as U+2029 where
    // toPlainText() gives "\n", so a fully selected address of two lines would never compare
    // equal.
    if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        return text->textCursor().selectedText().size() == text->toPlainText().size();
    // A control without text of its own, such as the seller's BEdit button, has nothing to select
    // and passes.
    return true;
}

// Takes null because focusWidget() returns null when nothing has the focus, and the failure
// messages must still print then.
std::string NameOf(const QWidget* widget) {
    return widget == nullptr ? std::string("(none)") : widget->objectName().toStdString();
}

// Each test keeps a table of cases: a complete document is built, spoiled in one place, given to a
// fresh editor and handed to SaveAndAnswerNo, which does the asking and the checking. The
// documents must be complete but for that one place, because a second question would break the
// count of one box.
class FieldQuestions : public EditorTest {
  protected:
    // Shows `editor`, puts the focus in `elsewhere`, presses Ctrl+S there and
    // answers No to the one question that comes; checks that it says
    // `asked` and that the cursor is where `expected` says.
    void SaveAndAnswerNo(TObjectBaseWnd& editor, QWidget* elsewhere, const std::string& asked,
                         const std::function<TExpected()>& expected) {
        editor.show();
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        // The starting control should differ from the expected one; otherwise the focus check
        // would pass even if No moved nothing.
        elsewhere->setFocus(Qt::TabFocusReason);
        {
            // Set up before the key press, since the question is modal and needs its answer ready
            // when it opens. The inner scope ends the answering before the focus is examined.
            TBoxAnswers boxes({QMessageBox::No});
            // Sent to whatever control holds the focus, not to `elsewhere` itself, so the key
            // takes the path a user's key press would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            WaitUntil([&] { return !boxes.texts.empty(); });
            // A fatal assertion leaves only this helper, not the test that called it: the loop
            // goes on with its next case.
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_NE(boxes.texts[0].find(asked), std::string::npos) << boxes.texts[0];
        }
        // No has to abandon the save and leave the editor open for the correction.
        EXPECT_TRUE(editor.isVisible());
        // The box took the activation away; the editor gets it back before its focus is read.
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        // Evaluated only now, when the editor has been filled and shown, because the cases read
        // grid column numbers from the live frame.
        const TExpected where = expected();
        // The window's own record of its focused child, which does not depend on which window the
        // application holds active.
        QWidget* focused = editor.focusWidget();
        if (where.Row < 0) {
            EXPECT_EQ(focused, where.Field)
                << NameOf(focused) << " instead of " << NameOf(where.Field);
            EXPECT_TRUE(WholeTextSelected(focused)) << NameOf(focused);
            return;
        }
        // The cast is unchecked: a case that sets Row must give a TSmartListView as its Field.
        auto* grid = static_cast<TSmartListView*>(where.Field);
        // The focus may be on the list or on a control inside it, such as the line edit of a cell
        // being edited.
        EXPECT_TRUE(focused == grid || grid->isAncestorOf(focused)) << NameOf(focused);
        TSmartListItem* row = grid->Items->GetSelected();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetIndex(), where.Row);
        TSmartListCell* cell = grid->Items->GetSelectedCell();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetIndex(), where.Column);
    }
};

// A sale document's editor on a document spoiled by `spoil`.
template <typename TEditor, typename TDocument>
struct TSaleCase {
    const char* What;
    // Runs before the editor is given the document, so the editor loads it already spoiled.
    std::function<void(TDocument&)> Spoil;
    const char* Asked;
    // Called after No was answered, with the same editor the question came from.
    std::function<TExpected(TEditor&)> Where;
};

TEST_F(FieldQuestions, VatInvoice) {
    // The doubtful number 1234567890 fails the check of a Polish VAT ID: with the weights 6, 5, 7,
    // 2, 3, 4, 5, 6, 7 its first nine digits sum to 230, and 230 mod 11 is 10, which no single
    // check digit can equal.
    const TSaleCase<TRegularInvoiceWnd, TRegularInvoice> cases[] = {
        {"a purchaser without an address",
         [](TRegularInvoice& invoice) { invoice.GetRecipient()->Address = u""; },
         "Purchaser's data lack: address",
         [](TRegularInvoiceWnd& editor) { return TExpected{editor.PurchaserFrame->MAddress}; }},
        {"a purchaser without a name",
         [](TRegularInvoice& invoice) { invoice.GetRecipient()->Name = u""; },
         "Purchaser's data lack: name",
         [](TRegularInvoiceWnd& editor) { return TExpected{editor.PurchaserFrame->EName}; }},
        {"a seller without a VAT ID",
         [](TRegularInvoice& invoice) { invoice.GetIssuer()->VatId = u""; },
         "Seller's data lack: VAT ID",
         [](TRegularInvoiceWnd& editor) { return TExpected{editor.IssuerFrame->BEdit}; }},
        {"a line without a unit",
         [](TRegularInvoice& invoice) {
             static_cast<TRegInvoiceRecord*>(invoice.GetRecords()->GetItem(1))->GetProduct()->Unit =
                 u"";
         },
         "line 2: unit",
         [](TRegularInvoiceWnd& editor) {
             TProductsGridFrame& grid = *editor.ProductsGridFrame;
             // This grid has one row for a line, so the row number equals the record's index,
             // unlike in the correction's grid.
             return TExpected{grid.List, 1, grid.ColUnit};
         }},
        {"a doubtful VAT ID",
         [](TRegularInvoice& invoice) { invoice.GetRecipient()->VatId = u"1234567890"; },
         "VAT ID \"1234567890\"",
         [](TRegularInvoiceWnd& editor) { return TExpected{editor.PurchaserFrame->ENIP}; }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        TRegularInvoiceWnd editor(TestWindowServices());
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/6/12/2026");
        row.Spoil(*invoice);
        // The editor gets a plain pointer; the unique_ptr here stays the owner.
        editor.GivenObject = invoice.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        SaveAndAnswerNo(editor, editor.SerialNoFrame->ESerialNo, row.Asked,
                        [&] { return row.Where(editor); });
    }
}

TEST_F(FieldQuestions, RRInvoice) {
    // The supplier's fields sit in the frame called PurchaserFrame. The PESEL 12345678901 is
    // doubtful by its check digit: the weights 1, 3, 7, 9, 1, 3, 7, 9, 1, 3 give 217, so the last
    // digit would have to be 3, not 1.
    const TSaleCase<TRRInvoiceWnd, TRRInvoice> cases[] = {
        {"a supplier without an identity card number",
         [](TRRInvoice& invoice) { invoice.GetSupplier()->IdNumber = u""; },
         "Supplier's data lack: identity document number",
         [](TRRInvoiceWnd& editor) { return TExpected{editor.PurchaserFrame->EIDNo}; }},
        {"a supplier's doubtful PESEL",
         [](TRRInvoice& invoice) { invoice.GetSupplier()->Pesel = u"12345678901"; },
         "PESEL \"12345678901\"",
         [](TRRInvoiceWnd& editor) { return TExpected{editor.PurchaserFrame->EPESEL}; }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        TRRInvoiceWnd editor(TestWindowServices());
        std::unique_ptr<TRRInvoice> invoice = NewRRInvoice(u"VAT RR/1/2026");
        row.Spoil(*invoice);
        editor.GivenObject = invoice.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.SerialNoFrame->ESerialNo->setText("VAT RR/1/2026");
        // Here the save is pressed from within the item grid, so the cursor has to leave the grid
        // for a field of the supplier.
        SaveAndAnswerNo(editor, editor.ProductsGridFrame->List, row.Asked,
                        [&] { return row.Where(editor); });
    }
}

TEST_F(FieldQuestions, CorrectionInvoice) {
    // A correction of two lines, the first complete; the second as each case
    // leaves it.
    const auto correction = [] {
        std::unique_ptr<TCrtInvoice> made(
            static_cast<TCrtInvoice*>(CreateDataObject(ObjectType::kCrtInvoice, false).release()));
        made->IsNew = true;
        TBasicDocumentData& data = *made->GetData();
        data.Number = u"FK/1/2026";
        data.IssueDate = kToday;
        data.Currency = 1u;
        made->GetInvoiceData()->CalcMode = 3u;
        made->GetInvoiceData()->VatDate = kToday;
        TCustomer& issuer = *data.GetIssuer();
        issuer.Name = u"Hurtownia Zenit";
        issuer.Address = u"ul. Długa 5, Warszawa";
        // A number with a valid check digit (the weighted sum 127 mod 11 is 6, the last digit), so
        // the seller raises no question about a doubtful identifier ahead of the expected one.
        issuer.VatId = u"5260001246";
        TCustomer& recipient = *data.GetRecipient();
        recipient.Name = u"Sklep Pod Lipą";
        recipient.Address = u"Rynek 1, Kraków";
        made->GetCorrectedData()->Number = u"FV/9/2026";
        for (const char16_t* name : {u"Usługa", u"Dostawa"}) {
            auto* line = static_cast<TCrtInvoiceRecord*>(made->GetRecords()->AddNew());
            line->IsNew = true;
            // Comes before the name and the title are set, so that the initial values cannot
            // replace them.
            InitCrtInvoiceRecord(Settings(), *line, nullptr, made.get());
            line->Name = name;
            // The title of a correction's line is its reason for correction, the item the first
            // case takes away.
            line->Title = u"zła cena";
        }
        return made;
    };
    const TSaleCase<TCrtInvoiceWnd, TCrtInvoice> cases[] = {
        {"a corrected line without its reason",
         [](TCrtInvoice& made) {
             TCrtInvoiceRecord& line = *made.GetRecords()->GetRecord(1);
             line.Title = u"";
             line.GetAfter()->GetQuantity()->Quantity = 2.0;
             // Has to follow the new quantity, so that the amounts of the after state are worked
             // out from 2.
             line.GetAfter()->Recalculate();
         },
         "line 2: reason for correction",
         [](TCrtInvoiceWnd& editor) {
             // The second line's second row: the state after, under its
             // reason.
             TProductsGridFrame& grid = *editor.ProductsGridFrame;
             // Each line takes two rows, before and after: line index 1 has rows 2 and 3, and its
             // after row is 2 * 1 + 1 = 3. The reason is edited in the name column.
             return TExpected{grid.List, 3, grid.ColName};
         }},
        {"no corrected invoice's number",
         [](TCrtInvoice& made) { made.GetCorrectedData()->Number = u""; }, "",
         [](TCrtInvoiceWnd& editor) { return TExpected{editor.CrtFrame->ESerialNo}; }},
        {"a purchaser without an address",
         [](TCrtInvoice& made) { made.GetRecipient()->Address = u""; },
         "Purchaser's data lack: address",
         [](TCrtInvoiceWnd& editor) { return TExpected{editor.PurchaserFrame->MAddress}; }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        TCrtInvoiceWnd editor(TestWindowServices());
        std::unique_ptr<TCrtInvoice> made = correction();
        row.Spoil(*made);
        editor.GivenObject = made.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.SerialNoFrame->ESerialNo->setText("FK/1/2026");
        SaveAndAnswerNo(editor, editor.SerialNoFrame->ESerialNo, row.Asked,
                        [&] { return row.Where(editor); });
    }
}

TEST_F(FieldQuestions, CorrectionNote) {
    const auto note = [] {
        std::unique_ptr<TCrtNote> made(
            static_cast<TCrtNote*>(CreateDataObject(ObjectType::kCrtNote, false).release()));
        made->IsNew = true;
        TBasicDocumentData& data = *made->GetData();
        data.Number = u"NK/1/2026";
        data.IssueDate = kToday;
        data.Currency = 1u;
        const auto fill = [](TCustomer& party, const char16_t* name, const char16_t* address,
                             const char16_t* vatId) {
            party.Name = name;
            party.Address = address;
            party.VatId = vatId;
        };
        // The two firms swap roles between the note and the invoice it corrects: the note's issuer
        // is that invoice's purchaser, and the note's recipient its seller. Both VAT IDs have
        // valid check digits.
        fill(*data.GetIssuer(), u"Hurtownia Zenit", u"ul. Długa 5, Warszawa", u"5260001246");
        fill(*data.GetRecipient(), u"Biuro Saldo", u"ul. Polna 2, Łódź", u"7251801126");
        TCrtDocumentData& corrected = *made->GetCorrectedData();
        corrected.Number = u"FZ/15/2026";
        corrected.IssueDate = kToday - 20;
        fill(*corrected.GetSeller(), u"Biuro Saldo", u"ul. Polna 2, Łódź", u"7251801126");
        fill(*corrected.GetPurchaser(), u"Hurtownia Zenit", u"ul. Długa 5, Warszawa",
             u"5260001246");
        *made->GetIncorrectContent() = u"Nabywca: Hurtownia Zenith";
        *made->GetCorrectedContent() = u"Nabywca: Hurtownia Zenit";
        return made;
    };
    const TSaleCase<TCrtNoteWnd, TCrtNote> cases[] = {
        {"no incorrect content", [](TCrtNote& made) { *made.GetIncorrectContent() = u""; }, "",
         [](TCrtNoteWnd& editor) { return TExpected{editor.MIncorrect}; }},
        {"no corrected content", [](TCrtNote& made) { *made.GetCorrectedContent() = u""; }, "",
         [](TCrtNoteWnd& editor) { return TExpected{editor.MCorrected}; }},
        {"an addressee without an address",
         [](TCrtNote& made) { made.GetRecipient()->Address = u""; }, "address",
         [](TCrtNoteWnd& editor) { return TExpected{editor.RecipientFrame->MAddress}; }},
        {"a corrected invoice's seller without a name",
         [](TCrtNote& made) { made.GetCorrectedData()->GetSeller()->Name = u""; }, "",
         [](TCrtNoteWnd& editor) { return TExpected{editor.ECISellerName}; }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.What);
        TCrtNoteWnd editor(TestWindowServices());
        std::unique_ptr<TCrtNote> made = note();
        row.Spoil(*made);
        editor.GivenObject = made.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.SerialNoFrame->ESerialNo->setText("NK/1/2026");
        SaveAndAnswerNo(editor, editor.SerialNoFrame->ESerialNo, row.Asked,
                        [&] { return row.Where(editor); });
    }
}

TEST_F(FieldQuestions, PaymentDocuments) {
    settings_.Accounts = {"11 1111 1111"};
    // Fills what both documents share; the kind is 11 for the receipt voucher and 13 for the
    // remittance form. Each case spoils its document after this call, which would otherwise write
    // over the change.
    const auto fill = [](TPaymentDocument& document, uint32_t kind) {
        document.IsNew = true;
        document.GetData()->Kind = kind;
        document.GetData()->Number = kind == 13u ? u"" : u"KP/1/2026";
        document.GetData()->Currency = 1u;
        document.GetData()->IssueDate = kToday;
        TPaymentDocumentData& payment = *document.GetPaymentData();
        payment.RemitterFromInvoice = false;
        payment.RecipientFromInvoice = false;
        payment.AmountFromInvoice = false;
        payment.Remitter = u"Sklep Pod Lipą, Rynek 1, Kraków";
        payment.Recipient = u"Hurtownia Zenit, ul. Długa 5, Warszawa";
        payment.Amount = 1000000;
    };
    {
        SCOPED_TRACE("a receipt voucher without its remitter");
        TPaymentReceiptWnd editor(TestWindowServices());
        GLS_UpdateMe(&editor);
        auto voucher = std::unique_ptr<TPaymentReceipt>(static_cast<TPaymentReceipt*>(
            CreateDataObject(ObjectType::kPaymentReceipt, false).release()));
        fill(*voucher, 11u);
        voucher->GetPaymentData()->Remitter = u"";
        editor.GivenObject = voucher.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.SerialNoFrame->ESerialNo->setText("KP/1/2026");
        SaveAndAnswerNo(editor, editor.EAgreement, "", [&] { return TExpected{editor.ERemitter}; });
    }
    {
        SCOPED_TRACE("a remittance form without the remitter's account");
        TRemittanceWnd editor(TestWindowServices());
        GLS_UpdateMe(&editor);
        auto form = std::unique_ptr<TRemittanceForm>(static_cast<TRemittanceForm*>(
            CreateDataObject(ObjectType::kRemittanceForm, false).release()));
        fill(*form, 13u);
        TRemittanceFormData& data = *form->GetRemittanceData();
        data.TransactionType = kTransactionIncoming;
        data.Purpose = kPurposeCustomer;
        data.PaymentMode = kPaymentModeTransfer;
        data.RemitterAccount = u"";
        data.RecipientAccount = u"11 1111 1111";
        editor.GivenObject = form.get();
        editor.StoredId = 0;
        editor.SetMode(2);
        // Done after SetMode, so that this text stands whatever the editor put in the box while
        // loading.
        editor.CBRemittersAccount->setEditText("");
        // The expected question is looked up by its key, so this case does not depend on the
        // wording in the current language.
        SaveAndAnswerNo(editor, editor.EAgreement,
                        GLS_LngStr("REMITTANCEWND", "RemittersAccountBlankPrompt"),
                        [&] { return TExpected{editor.CBRemittersAccount}; });
    }
}

// A field named by its frame: a frame with a focus proxy passes the cursor
// on to it; one without (a date's line and its button) to its first control
// that takes focus. The frame itself never keeps it: every key typed next
// would be lost, as after No to the question about a re-dated invoice.
TEST_F(FieldQuestions, AFrameNamedAsTheFieldPassesTheCursorToItsControl) {
    QWidget window;
    auto* other = new QLineEdit("elsewhere", &window);
    auto* date = new TTDateFrame(TestClock(), &window);
    date->SetDate(kToday);
    auto* proxied = new QWidget(&window);
    // Created before `inner`, so it comes first in the focus chain: a search for the first control
    // that ignored the focus proxy would stop here and fail the test.
    auto* decoy = new QLineEdit("first in the chain", proxied);
    auto* inner = new QLineEdit("proxied", proxied);
    proxied->setFocusProxy(inner);
    auto* layout = new QVBoxLayout(&window);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* widget : {static_cast<QWidget*>(other), static_cast<QWidget*>(date), proxied})
        layout->addWidget(widget);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const std::pair<QWidget*, QLineEdit*> cases[] = {{date, date->EDate}, {proxied, inner}};
    for (const auto& [frame, control] : cases) {
        SCOPED_TRACE(NameOf(control));
        // Takes the focus out of the frame before each case, so a cursor left by the previous one
        // cannot pass for a result.
        other->setFocus(Qt::TabFocusReason);
        TFieldPlace(frame).Focus();
        EXPECT_EQ(window.focusWidget(), control) << NameOf(window.focusWidget());
        EXPECT_EQ(control->selectedText(), control->text());
        EXPECT_FALSE(decoy->hasFocus());
    }
}

}  // namespace field_questions_test
