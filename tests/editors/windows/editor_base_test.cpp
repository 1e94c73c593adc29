// What the sales-document editors' shared base does, once for each editor
// over it in a table: a new document the store refuses after the user let
// it replace another of the same number (the minimal editor of the base's
// tests, the regular invoice editor, the correction note editor), and Esc
// in the item grid (the editors with one).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/run_database.h"
#include "dictionary_recorder.h"
#include "editor_fixture.h"
#include "editors/correction_note_wnd.h"
#include "editors/daily_report_wnd.h"
#include "editors/invoice_base_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/rr_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "model/correction_note.h"
#include "model/document_digest.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "sale_document_builders.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/document_editors.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "test_invoice_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// A row's name as a test name: its letters and digits.
std::string ParamName(const char* name) {
    std::string text;
    for (const char* c = name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            text += *c;
    }
    return text;
}

// One editor over the base: how to make it, and the class of document it
// edits.
struct TFailedInsertEditor {
    const char* Name;
    // The editor and the count of the copies it handed to the customer and
    // product lists.
    std::unique_ptr<TInvoiceBaseWnd> (*MakeEditor)(std::function<size_t()>& dictionarySaves);
    bool EditsNotes;  // correction notes, else regular invoices
};

template <typename TEditor>
std::unique_ptr<TInvoiceBaseWnd> RecordingEditor(std::function<size_t()>& dictionarySaves) {
    auto editor = std::make_unique<TDictionaryRecorder<TEditor>>();
    dictionarySaves = [recorder = editor.get()] { return recorder->saved.size(); };
    return editor;
}

std::unique_ptr<TInvoiceBaseWnd> MinimalEditor(std::function<size_t()>& dictionarySaves) {
    auto editor = std::make_unique<TTestInvoiceWnd>();
    dictionarySaves = [window = editor.get()] {
        return static_cast<size_t>(window->dictionarySaves);
    };
    return editor;
}

const TFailedInsertEditor kFailedInsertEditors[] = {
    {"the base's minimal editor", MinimalEditor, false},
    {"the regular invoice editor", RecordingEditor<TRegularInvoiceWnd>, false},
    {"the correction note editor", RecordingEditor<TCrtNoteWnd>, true},
};

// The document of the type and id as a fresh load reads it: number, parts
// and amounts, or "none" when it is not stored.
std::string StoredDocumentText(uint32_t type, uint32_t id) {
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(type, false);
    auto* document = dynamic_cast<TBasicInvoice*>(object.get());
    if (document == nullptr)
        return "no document class";
    document->Id = id;
    try {
        document->LoadFrom(TestDatabase().Server(), 0);
    } catch (const std::exception&) {
        return "none";
    }
    const TDocumentDigest digest = DigestOf(*document);
    std::string text = Utf8(digest.Number) + " " + std::to_string(digest.Totals.Gross) + " " +
                       Utf8(document->GetData()->Remarks.GetValue());
    if (const auto* note = dynamic_cast<const TCrtNote*>(document))
        text += " " + Utf8(note->GetIncorrectContent()->GetValue());
    return text;
}

class EditorFailedInsert : public EditorTest,
                           public ::testing::WithParamInterface<TFailedInsertEditor> {
  protected:
    // A new document of the editor's class with the number, ready to save;
    // `variant` sets it apart from another of the same number.
    std::unique_ptr<TBasicInvoice> NewDocument(const std::u16string& number, int variant) {
        const std::u16string mark = u"variant " + std::u16string(1, u'0' + variant);
        if (GetParam().EditsNotes) {
            std::unique_ptr<TCrtNote> note = NewCorrectionNote(number);
            *note->GetIncorrectContent() = mark;
            return note;
        }
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(number);
        invoice->GetData()->Remarks = mark;
        return invoice;
    }
};

TEST_P(EditorFailedInsert, AfterYesToReplaceLeavesEverythingAsItWasAndTheWindowSavesLater) {
    const TFailedInsertEditor& row = GetParam();
    std::function<size_t()> dictionarySaves;
    std::unique_ptr<TInvoiceBaseWnd> editor = row.MakeEditor(dictionarySaves);

    // Another stored document bears the number.
    std::unique_ptr<TBasicInvoice> other = NewDocument(u"DOC/7/2026", 1);
    const uint32_t otherId =
        other->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    const uint32_t type = other->TypeId;
    ASSERT_TRUE(SaveData(TestWindowServices(), true));
    const std::string fileBefore = DataFileBytes();
    ASSERT_FALSE(fileBefore.empty());
    const std::string otherBefore = StoredDocumentText(type, otherId);
    ASSERT_NE(otherBefore, "none");

    // The editor on a new one of that number, as the services open it.
    std::unique_ptr<TBasicInvoice> document = NewDocument(u"DOC/7/2026", 2);
    editor->GivenObject = document.get();
    editor->StoredId = 0;
    editor->SetMode(2);
    editor->SerialNoFrame->ESerialNo->setText("DOC/7/2026");
    editor->show();
    seam_->Log.clear();
    seam_->FailCreate = true;
    {
        TBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
        ASSERT_EQ(boxes.texts.size(), 2u);
        EXPECT_NE(boxes.texts[0].find("DOC/7/2026"), std::string::npos) << boxes.texts[0];
        EXPECT_EQ(boxes.texts[1], "The store refused the document.");
    }
    // The user's Yes was taken, the insert tried and refused: nothing
    // deleted, nothing handed to the lists, the window open.
    EXPECT_EQ(seam_->Service(15).size(), 1u);
    EXPECT_GE(seam_->Count(4), 1);
    EXPECT_TRUE(seam_->Service(6).empty());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->StoredId, 0u);
    EXPECT_EQ(dictionarySaves(), 0u);

    // The automatic form, payment and voucher were taken out again; the
    // number stays as typed.
    EXPECT_EQ(Live(document->GetRemittanceForms()), 0);
    EXPECT_EQ(Live(document->GetPayments()), 0);
    EXPECT_EQ(Live(document->GetPaymentReceipts()), 0);
    EXPECT_EQ(Utf8(document->GetData()->Number.GetValue()), "DOC/7/2026");

    // The other document and the data file are as they were.
    EXPECT_EQ(StoredDocumentText(type, otherId), otherBefore);
    EXPECT_EQ(DataFileBytes(), fileBefore);

    // Once the store answers again, the same window saves, replaces the
    // other document and closes.
    seam_->FailCreate = false;
    {
        TBoxAnswers boxes({QMessageBox::Yes});
        QTest::mouseClick(editor->BSave, Qt::LeftButton);
    }
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_NE(editor->StoredId, 0u);
    EXPECT_EQ(seam_->Service(6).size(), 1u);
    EXPECT_EQ(StoredDocumentText(type, otherId), "none");
    editor.reset();
}

INSTANTIATE_TEST_SUITE_P(EveryEditorOverTheBase, EditorFailedInsert,
                         ::testing::ValuesIn(kFailedInsertEditors),
                         [](const ::testing::TestParamInfo<TFailedInsertEditor>& info) {
                             return ParamName(info.param.Name);
                         });

// An editor with an item grid and a filled document it edits.
struct TGridEditor {
    const char* Name;
    std::unique_ptr<TInvoiceBaseWnd> (*MakeEditor)();
    enum TDocument { kInvoice, kReceipt, kRRInvoice, kDailyReport } Document;
};

template <typename TEditor>
std::unique_ptr<TInvoiceBaseWnd> PlainEditor() {
    return std::make_unique<TEditor>(TestWindowServices());
}

const TGridEditor kGridEditors[] = {
    {"the regular invoice editor", PlainEditor<TRegularInvoiceWnd>, TGridEditor::kInvoice},
    {"the receipt editor", PlainEditor<TReceiptWnd>, TGridEditor::kReceipt},
    {"the RR invoice editor", PlainEditor<TRRInvoiceWnd>, TGridEditor::kRRInvoice},
    {"the daily report editor", PlainEditor<TDailyReportWnd>, TGridEditor::kDailyReport},
};

class EditorGridEscape : public EditorTest, public ::testing::WithParamInterface<TGridEditor> {
  protected:
    std::unique_ptr<TBasicInvoice> NewDocument() {
        switch (GetParam().Document) {
            case TGridEditor::kInvoice:
                return NewInvoice(u"DOC/40/2026");
            case TGridEditor::kReceipt:
                return NewReceipt(u"DOC/40/2026");
            case TGridEditor::kRRInvoice:
                return NewRRInvoice(u"DOC/40/2026");
            case TGridEditor::kDailyReport:
                return NewReport(u"DOC/40/2026");
        }
        return nullptr;
    }
};

TEST_P(EditorGridEscape, EndsACellEditInTheItemGridAndClosesTheWindowOtherwise) {
    std::unique_ptr<TInvoiceBaseWnd> editor = GetParam().MakeEditor();
    std::unique_ptr<TBasicInvoice> document = NewDocument();
    ASSERT_NE(document, nullptr);
    editor->GivenObject = document.get();
    editor->StoredId = 0;
    editor->SetMode(2);
    editor->SerialNoFrame->ESerialNo->setText("DOC/40/2026");
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    TProductsGridFrame* grid = editor->ItemGrid;
    ASSERT_NE(grid, nullptr);
    TSmartListView* list = grid->List;
    TSmartListItem* item = list->Items->GetItems(0);
    ASSERT_NE(item, nullptr);
    list->setFocus();
    list->Items->Select(item, grid->ColName);
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_TRUE(list->GetEditing());
    QWidget* cellEditor = item->GetCell(grid->ColName)->Editor();
    ASSERT_NE(cellEditor, nullptr);
    QTest::keyClick(cellEditor, Qt::Key_Escape);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(list->GetEditing());
    ASSERT_TRUE(grid->GridHasFocus());

    TBoxAnswers boxes;
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    // The caller's document is the caller's again.
    EXPECT_EQ(editor->GetDocument(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryEditorWithAGrid, EditorGridEscape, ::testing::ValuesIn(kGridEditors),
                         [](const ::testing::TestParamInfo<TGridEditor>& info) {
                             return ParamName(info.param.Name);
                         });

}  // namespace
