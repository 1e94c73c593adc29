// The payment-document list over the real payment-document queries (the
// real request server through the database client), with the document
// editors replaced by recording editors behind the real document services
// and the printer by a recording document output.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>

#include "database/run_database.h"
#include "document_list_test_support.h"
#include "editors/option_frames.h"
#include "editors/print_payment_docs_wnd.h"
#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/network/reply.h"
#include "framework/objects/select_result.h"
#include "layout/cash_voucher_script.h"
#include "layout/printer_page.h"
#include "layout/remittance_form_script.h"
#include "list_window_fixture.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/panel_period_filter_wnd.h"
#include "lists/reports/report_dialog_registration.h"
#include "model/payment_document.h"
#include "model/regular_invoice.h"
#include "platform/textconv/unicode.h"
#include "polish_separators.h"
#include "recording_output.h"
#include "registers/documents_report_wnds.h"
#include "registers/register_windows.h"
#include "registers/slips_list_wnd.h"
#include "shell/info/hints.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/services/document_service_requests.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/progress_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/recording_editor.h"

namespace {

// Fills what every check of a payment document asks for.
void Describe(TPaymentDocument& document, const std::u16string& number, const char* issued,
              const char* amount) {
    // The number also goes into the title and the remitter, so a document can be found by its
    // text: "KP/2" gets the title "Za KP/2", which the customer filter is later set to.
    document.GetData()->Number = number;
    document.GetData()->IssueDate = ISOTextToDate(issued);
    document.GetData()->Currency = 1;
    document.GetData()->Agreement = u"Za " + number;
    TPaymentDocumentData& payment = *document.GetPaymentData();
    // The document's own amount counts here. A caller that wants another currency, or the amount
    // taken from an invoice, has to set it after this call, which would otherwise overwrite it.
    payment.AmountFromInvoice = false;
    payment.Amount = RoundToMoney(CanonicalTextToFloat(amount));
    payment.Remitter = u"Kowalski " + number;
    payment.Recipient = u"Zelmora Sp. z o.o.";
}

}  // namespace

// Documents are stored straight through the database client, not through a window, so a list sees
// them only when it reads its rows: store first and then Open, or have an open list refreshed. The
// print tests build on this fixture too.
class SlipsListTest : public DocumentListTest {
  protected:
    void SetUp() override {
        DocumentListTest::SetUp();
        RegisterDialogWindows();
        // The options dialog is made by this factory when the advanced print command asks for the
        // window by its name, so it has to be registered before a test triggers that command.
        RegisterServicesWindow("TPrintPaymentDocsWnd", [](const TApplicationServices& services) {
            return std::make_unique<TPrintPaymentDocsWnd>(services);
        });
        Settings().TaxationPeriod = 1;
    }
    void TearDown() override {
        CloseWindows();
        ListWindowTest::TearDown();
    }

    static uint32_t StoreVoucher(const std::u16string& number, const char* issued,
                                 TDocumentKind kind = kDocKP, const char* amount = "10.00",
                                 uint32_t currency = 1) {
        // An incoming and an outgoing voucher are the same class and differ only in the stored
        // kind, which StoredKind derives from the document kind. The returned id is what later
        // loads, edits or re-reads the row.
        TPaymentReceipt voucher;
        voucher.GetData()->Kind = StoredKind(kind);
        Describe(voucher, number, issued, amount);
        // Has to follow Describe, which writes currency 1. In the other order a voucher asked for
        // in currency 2 would be stored in 1, and the mixed-currency check would have nothing
        // mixed.
        voucher.GetData()->Currency = currency;
        return voucher.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    static uint32_t StoreForm(const std::u16string& number, const char* issued,
                              const char* amount = "25.00") {
        TRemittanceForm form;
        Describe(form, number, issued, amount);
        // Over a voucher, a remittance form carries the accounts of both parties. They are filled
        // so that a form is complete enough to be printed by the print tests.
        form.SetRemitterAccount(u"11 1140 2004 0000 3002 0000 0001");
        form.SetRecipientAccount(u"22 1020 1026 0000 0102 0000 0002");
        return form.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    // An invoice of 100.00 net at 23 % with one incoming voucher attached;
    // the voucher's amount is its own 7.00, or follows the invoice.
    static uint32_t StoreInvoiceWithVoucher(const std::u16string& number, const char* issued,
                                            bool amountFromInvoice = false) {
        TRegularInvoice invoice;
        invoice.GetData()->Number = number;
        invoice.GetData()->IssueDate = ISOTextToDate(issued);
        invoice.GetData()->Currency = 1;
        invoice.GetRecipient()->Name = u"Odbiorca";
        AddChairLine(invoice);
        // The voucher belongs to the invoice and is stored with it as its child. Its number is
        // derived from the invoice's: "FV/1" gives the voucher "KP/FV/1", the text by which tests
        // select its row.
        TPaymentReceipt* kp = invoice.AddKP(ISOTextToDate(issued));
        Describe(*kp, u"KP/" + number, issued, amountFromInvoice ? "0.00" : "7.00");
        // Set after Describe, which switches this off. With true the stored amount is 0.00, so an
        // amount in print can only have come from the invoice.
        kp->GetPaymentData()->AmountFromInvoice = amountFromInvoice;
        // The id is the invoice's, not the voucher's. A test that needs the voucher's id reads it
        // from the loaded invoice's payment receipts.
        return invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }

    // The window as the window manager makes and shows it, on all dates.
    std::unique_ptr<TSlipsListWnd> Open(int kind) {
        auto list = std::make_unique<TSlipsListWnd>(TestWindowServices());
        // The kind is chosen before the window is shown, so the list comes up with the query of
        // that kind and not with that of kind 11, which a new window starts with.
        list->DocumentTypeFrame->SetValue(kind);
        ShowOnAllDates(*list);
        return list;
    }
    static std::vector<std::string> DeletedTypes(const TRecordingServer& server) {
        std::vector<std::string> types;
        // Each recorded request with action 8 is searched for lines that begin with "objecttype=".
        // The result therefore counts requests, not rows: two forms deleted by one request give a
        // single "objecttype=38". The order is that of the requests.
        for (const auto& lines : server.WithAction(8))
            for (const std::string& line : lines)
                if (line.rfind("objecttype=", 0) == 0)
                    types.push_back(line);
        return types;
    }
};

// --- Kinds, columns, caption ---

TEST_F(SlipsListTest, ANewWindowShowsIncomingVouchersAndTheCaptionCountsEveryPaymentDocument) {
    // Two incoming vouchers, one outgoing and one form: whichever kind is listed, the caption's
    // total has to be 4, while the visible count is 2, 1, 1 or 4.
    StoreVoucher(u"KP/1", "2024-03-05");
    StoreVoucher(u"KP/2", "2024-03-06");
    StoreVoucher(u"KW/1", "2024-03-07", kDocKW);
    StoreForm(u"PP/1", "2024-03-08");
    // No kind is set on this window, so it shows what the constructor leaves: kind 11 and the
    // matching entry in the box.
    TSlipsListWnd fresh(TestWindowServices());
    EXPECT_EQ(fresh.GetKind(), 11);
    EXPECT_EQ(fresh.DocumentTypeFrame->findChild<QComboBox*>("CBDocumentType")
                  ->currentText()
                  .toStdString(),
              "Payment receipts (incoming)");

    // What the list has to derive from its kind. Kinds 11 and 12 share object type 39 and are told
    // apart by the query, 44 or 45. Kind 0 mixes types 39 and 38, so the list has no single type
    // and holds 0.
    struct Case {
        int kind;
        int32_t query;
        int32_t type;
        std::vector<std::string> numbers;
        std::string caption;
    };
    const Case cases[] = {
        {11, 44, 39, {"KP/1", "KP/2"}, "Saved payment receipts (incoming) (total: 4 / visible: 2)"},
        {12, 45, 39, {"KW/1"}, "Saved payment receipts (outgoing) (total: 4 / visible: 1)"},
        {13, 46, 38, {"PP/1"}, "Saved remittance forms (total: 4 / visible: 1)"},
        {0, 47, 0, {"KP/1", "KP/2", "KW/1", "PP/1"}, "Saved documents (total: 4 / visible: 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        auto list = Open(c.kind);
        EXPECT_EQ(list->Query->QueryId, c.query);
        EXPECT_EQ(list->ObjectType, c.type);
        std::vector<std::string> numbers = Numbers(*list->SelectResultFrame);
        // Sorted because this check is about which rows are listed, not about their order.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(list->windowTitle().toStdString(), c.caption);
        EXPECT_TRUE(list->SelectResultFrame->HiddenColumns == TFieldIdSet({12, 92, 152, 781, 787}));
        EXPECT_EQ(list->SelectResultFrame->GetShownColumnCount(), 9);
        double sum = 0;
        for (double share : list->SelectResultFrame->WidthRatios)
            sum += share;
        // The shares of the nine shown columns have to fill the whole width. They are
        // floating-point sums, hence the tolerance instead of an exact 1.
        EXPECT_NEAR(sum, 1.0, 1e-12);
        const TListPeriodFilterExWnd* combo = list->PeriodFilter->GetFilterWnd();
        // The query takes three conditions in this order: the two values of the period filter,
        // then "1" or "0" for the payment terms setting.
        EXPECT_EQ(list->Query->GetConditions(),
                  (std::vector<std::string>{Utf8(combo->GetValue(0)), Utf8(combo->GetValue(1)),
                                            Settings().ShowPaymentTerms ? "1" : "0"}));
        // The range spans the payment documents of every kind, not just the listed ones: the
        // incoming vouchers end on 6 March, yet the range ends on 8 March, the date of PP/1, for
        // kind 11 too.
        EXPECT_EQ(combo->RangeStart, ISOTextToDate("2024-03-05"));
        EXPECT_EQ(combo->RangeEnd, ISOTextToDate("2024-03-08"));
    }
    // The customer filter narrows the rows; the caption follows.
    auto list = Open(11);
    TListFilterWnd* title = list->AgreementFilter->GetFilterWnd();
    // The filter needs both its text and to be active before Refilter applies it. Only KP/2 has
    // this title, so the visible count falls from 2 to 1 and the total stays 4.
    title->CBDictionary->setEditText("Za KP/2");
    title->SetActive(true);
    list->SelectResultFrame->Refilter();
    EXPECT_EQ(Numbers(*list->SelectResultFrame), (std::vector<std::string>{"KP/2"}));
    EXPECT_EQ(list->windowTitle().toStdString(),
              "Saved payment receipts (incoming) (total: 4 / visible: 1)");
    // No header filter on the parties, the title and the amounts.
    EXPECT_TRUE(list->SelectResultFrame->HeaderFilterExcluded ==
                TFieldIdSet({762, 764, 766, 784, 785}));
}

// --- New, clone, open, open parent ---

TEST_F(SlipsListTest, ANewVoucherIsSelectedUnderTheKindTheEditorLeftItWith) {
    TRecordingEditor& editor = Editor("TPaymentReceiptWnd");
    editor.save = true;
    // The callback gets the document the editor was opened with and changes it as a user would
    // before saving. Without a number, an amount and the parties from Describe the voucher would
    // lack what its checks ask for.
    editor.inspect = [](TBasicDataObject& object) {
        auto& voucher = dynamic_cast<TPaymentReceipt&>(object);
        Describe(voucher, u"KW/NEW", "2024-03-05", "3.00");
        voucher.GetData()->Kind = StoredKind(kDocKW);  // the user switched to outgoing
    };
    auto incoming = Open(11);
    incoming->ANewKP->trigger();
    EXPECT_EQ(editor.runs, 1);
    // The voucher was saved as an outgoing one, so the list of incoming vouchers has no row for it
    // and must select nothing, not some other row.
    EXPECT_EQ(incoming->SelectResultFrame->GetSelCount(), 0);
    auto all = Open(0);
    all->ANewKP->trigger();
    // The first run already stored a voucher numbered KW/NEW, and this run stores a second.
    // Exactly one row selected means that the new document is found by its identity and not by its
    // number.
    ASSERT_EQ(all->SelectResultFrame->GetSelCount(), 1);
    const TSelectRecord* record = all->SelectResultFrame->GetSelectedRecord(0);
    EXPECT_EQ(Utf8(record->FieldByColumn(kDocumentNumberField).ValueString()), "KW/NEW");
    EXPECT_EQ(record->FieldByColumn(kDocumentKindField).GetAsInteger(), 12);
    // With all kinds the selected row's kind chooses the editor.
    all->ChooseEditor();
    EXPECT_EQ(all->EditWnd, GetWindow("TPaymentReceiptWnd", TestWindowServices()));
}

TEST_F(SlipsListTest, CloneMakesANewDocumentFromTheSelectedOneAndSelectsIt) {
    StoreForm(u"PP/1", "2024-03-07", "25.00");
    TRecordingEditor& editor = Editor("TRemittanceWnd");
    editor.save = true;
    // Starts as "?" so that a callback that never ran can't pass for a clone with an empty number.
    std::u16string number = u"?";
    Money amount = 0;
    editor.inspect = [&](TBasicDataObject& object) {
        auto& form = dynamic_cast<TRemittanceForm&>(object);
        // The clone's number and amount are read before the lines below overwrite the number; only
        // then does the check on the empty number say something about the copy.
        number = form.GetData()->Number.GetValue();
        amount = form.GetAmount();
        form.GetData()->Number = u"PP/2";
        form.GetData()->IssueDate = ISOTextToDate("2024-03-09");
    };
    auto list = Open(13);
    list->SelectResultFrame->SelectIndex(0);
    // Called by hand so that the actions follow the new selection. A disabled action ignores
    // trigger(), so without this step the clone command could do nothing.
    list->OnSelectionChanged();
    list->AClone->trigger();
    EXPECT_EQ(editor.runs, 1);
    EXPECT_EQ(number, u"");  // the copy starts without a number
    EXPECT_EQ(amount, RoundToMoney(25.0));
    ASSERT_EQ(list->SelectResultFrame->GetSelCount(), 1);
    EXPECT_EQ(Utf8(list->SelectResultFrame->GetSelectedRecord(0)
                       ->FieldByColumn(kDocumentNumberField)
                       .ValueString()),
              "PP/2");
    // The form that was cloned is still listed next to its copy.
    EXPECT_EQ(Numbers(*list->SelectResultFrame).size(), 2u);
}

TEST_F(SlipsListTest, OpenParentIsDisabledWithoutAParentAndOpensTheInvoiceEditorWithOne) {
    StoreVoucher(u"KP/1", "2024-03-05");
    // This adds the voucher KP/FV/1 to the list, a row with a parent, next to KP/1, which has
    // none. The id kept here is the invoice's, to be compared with what the editor is opened on.
    const uint32_t invoice = StoreInvoiceWithVoucher(u"FV/1", "2024-03-06");
    auto list = Open(11);
    TSelectResultFrame& frame = *list->SelectResultFrame;
    SelectNumbers(frame, {u"KP/1"});
    list->OnSelectionChanged();
    EXPECT_TRUE(list->AOpen->isEnabled());
    EXPECT_TRUE(list->AClone->isEnabled());
    EXPECT_FALSE(list->AOpenParent->isEnabled());
    // Calls the method itself, past the disabled action, so it has to cope with a row without a
    // parent on its own and open no editor.
    list->OpenParent();  // nothing to open
    EXPECT_EQ(Editor("TRegularInvoiceWnd").runs, 0);

    SelectNumbers(frame, {u"KP/FV/1"});
    list->OnSelectionChanged();
    EXPECT_TRUE(list->AOpenParent->isEnabled());
    list->AOpenParent->trigger();
    TRecordingEditor& invoices = Editor("TRegularInvoiceWnd");
    EXPECT_EQ(invoices.runs, 1);
    EXPECT_EQ(invoices.lastMode, 1);
    // The editor gets the id of the invoice and not that of the selected voucher.
    EXPECT_EQ(invoices.lastStoredId, invoice);

    // Opening, cloning and opening the parent work on one document, so two rows switch them off
    // even though one of the two has a parent. Printing takes any number of rows and stays on.
    SelectNumbers(frame, {u"KP/1", u"KP/FV/1"});
    list->OnSelectionChanged();
    EXPECT_FALSE(list->AOpen->isEnabled());
    EXPECT_FALSE(list->AClone->isEnabled());
    EXPECT_FALSE(list->AOpenParent->isEnabled());
    EXPECT_TRUE(list->APrintDocs->isEnabled());
    EXPECT_TRUE(list->AAdvancedPrintDocs->isEnabled());
}

// --- Deleting ---

TEST_F(SlipsListTest, AllKindsDeleteAsksOnceSendsOneRequestPerRowAndWritesTheDataFile) {
    StoreVoucher(u"KP/1", "2024-03-05");
    StoreVoucher(u"KW/1", "2024-03-06", kDocKW);
    StoreForm(u"PP/1", "2024-03-07");
    StoreForm(u"PP/2", "2024-03-08");
    // The file is removed first so that its presence afterwards can only come from the delete. It
    // must still be missing after the answer No.
    std::filesystem::remove(DataFile());
    auto list = Open(0);
    SelectNumbers(*list->SelectResultFrame, {u"KP/1", u"KW/1", u"PP/1"});
    // No: nothing deleted, nothing written.
    AnswerBoxes({QMessageBox::No});
    list->ADelete->trigger();
    EXPECT_TRUE(recorder->WithAction(8).empty());
    EXPECT_FALSE(std::filesystem::exists(DataFile()));

    AnswerBoxes({QMessageBox::Yes});
    list->ADelete->trigger();
    // The boxes add up over both attempts: one for No and one for Yes, although three rows were
    // selected each time.
    EXPECT_EQ(shownBoxes.size(), 2u);  // one question each time
    std::vector<std::string> types = DeletedTypes(*recorder);
    std::sort(types.begin(), types.end());
    // Three rows give three requests, two for vouchers and one for a form, because in the list of
    // every kind the object type is taken from each row. They are sorted since their order doesn't
    // matter here.
    EXPECT_EQ(types, (std::vector<std::string>{"objecttype=38", "objecttype=39", "objecttype=39"}));
    EXPECT_EQ(Numbers(*list->SelectResultFrame), (std::vector<std::string>{"PP/2"}));
    // Counted in the database as well, so the rows are gone from the store and not just from the
    // view: of the four documents only PP/2 is left.
    EXPECT_EQ(RequestSlipCount(TestDatabase().Client()), 1);
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
    // The deleted rows went alone, the rest was not read again.
    const TSelectText probe = list->Query->Result->KeepText(u"probe");
    SelectNumbers(*list->SelectResultFrame, {u"PP/2"});
    AnswerBoxes({QMessageBox::Yes});
    list->ADelete->trigger();
    EXPECT_TRUE(Numbers(*list->SelectResultFrame).empty());
    // The probe text was put into this result before the last row was deleted. A result read anew
    // would not hold it, so an emptied list was not read again either.
    EXPECT_TRUE(list->Query->Result->Keeps(probe));
}

// The list as shown: every row's texts, the sums and the caption.
std::vector<std::string> ShownIn(TSlipsListWnd& list) {
    TSelectResultFrame& frame = *list.SelectResultFrame;
    std::vector<std::string> shown{list.windowTitle().toStdString()};
    // Both lists that are compared get the same selection before their sums are read. As a side
    // effect every row of the list stays selected.
    frame.SelectAll();
    for (int row = 0; row < frame.GetRowCount(); ++row)
        shown.push_back(frame.FillItem(row).join(u'|').toStdString());
    // The field id goes with each sum, so a sum shown under the wrong column counts as a
    // difference. The text is trimmed because only the figure matters, not its padding.
    for (const auto& cell : frame.SumCells)
        shown.push_back("sum " + std::to_string(cell->FieldId) + " " +
                        cell->Panel->text().trimmed().toStdString());
    return shown;
}

// Re-reading the rows of the payment documents that changed leaves the list
// as a full refresh leaves a freshly opened one, in the list of every kind
// and in that of incoming vouchers (which a voucher leaves when it becomes
// an outgoing one): the same rows, order, texts, sums and caption, and the
// other rows kept, not read again. A voucher's row shows its invoice's
// number: after the invoice was renumbered, the voucher's row is re-read.
TEST_F(SlipsListTest, RereadRowsOfChangedDocumentsEqualAFullRefresh) {
    const int32_t voucherType = ObjectType::kPaymentReceipt;
    const int32_t formType = ObjectType::kRemittanceForm;
    std::vector<uint32_t> vouchers;
    std::vector<uint32_t> forms;
    uint32_t invoice = 0;
    // Takes an empty document of the wanted type, loads the stored one into it by id, edits it and
    // saves it with its children. All of it is marked as changed so that the save doesn't depend
    // on what the edit touched. The open list is not told.
    const auto change = [this](auto document, uint32_t id, const auto& edit) {
        document.Id = id;
        document.LoadFrom(client->RequiredServer(), 0);
        edit(document);
        document.MarkAllChanged();
        document.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
    };
    // One step of the sequence: apply changes the database behind the list's back and returns the
    // keys of the rows to re-read. A key holds the object type and the id.
    struct Case {
        const char* name;
        std::function<std::vector<TObjectKey>()> apply;
    };
    // The steps run in this order on one open list and build on each other: a voucher that turns
    // outgoing in the fourth step turns back in the last. They hold the id vectors by reference,
    // so the second round works on its own documents.
    const Case cases[] = {
        {"changed",
         [&] {
             // In the first round the voucher KP/0/2 of 10.00 becomes KP/0/2a of 3.50, so a text
             // and a sum change together.
             change(TPaymentReceipt(), vouchers[1], [](TPaymentReceipt& v) {
                 v.GetData()->Number = v.GetData()->Number.GetValue() + u"a";
                 v.GetPaymentData()->Amount = RoundToMoney(3.5);
             });
             return std::vector<TObjectKey>{{voucherType, vouchers[1]}};
         }},
        {"new",
         [&] {
             // Dated before the March documents around it. The rows are compared in order, so the
             // new one has to land where a full read puts it, not just at the end.
             vouchers.push_back(StoreVoucher(u"KP/new", "2024-02-01"));
             return std::vector<TObjectKey>{{voucherType, vouchers.back()}};
         }},
        {"deleted",
         [&] {
             // Deleted without the list's delete command, so the key names a document that no
             // longer exists. Re-reading it has to take the row away and not fail.
             TBasicDataObject::DeleteObjects(TestDatabase().Client(),
                                             static_cast<TObjectTypeCode>(formType), {forms[0]});
             return std::vector<TObjectKey>{{formType, forms[0]}};
         }},
        {"becomes outgoing",
         [&] {
             // In the list of every kind the row stays and shows another kind; in that of incoming
             // vouchers it has to go, although the document still exists.
             change(TPaymentReceipt(), vouchers[0],
                    [](TPaymentReceipt& v) { v.GetData()->Kind = StoredKind(kDocKW); });
             return std::vector<TObjectKey>{{voucherType, vouchers[0]}};
         }},
        {"its invoice renumbered",
         [&] {
             // Filled by the edit below from the loaded invoice, which has exactly one voucher.
             // The key returned is the voucher's: the invoice was changed, but it has no row of
             // its own here.
             uint32_t attached = 0;
             change(TRegularInvoice(), invoice, [&](TRegularInvoice& i) {
                 i.GetData()->Number = u"FV/renumbered";
                 attached = i.GetPaymentReceipts()->TypedItem(0)->Id;
             });
             return std::vector<TObjectKey>{{voucherType, attached}};
         }},
        {"several, one unchanged",
         [&] {
             // Back to incoming, so in the list of kind 11 a row that had left has to return. The
             // new form has no row there, and vouchers[2], which no step touches, must come back
             // just as it was.
             change(TPaymentReceipt(), vouchers[0],
                    [](TPaymentReceipt& v) { v.GetData()->Kind = StoredKind(kDocKP); });
             forms.push_back(StoreForm(u"PP/new", "2024-03-09"));
             return std::vector<TObjectKey>{
                 {voucherType, vouchers[0]}, {formType, forms.back()}, {voucherType, vouchers[2]}};
         }},
    };
    int round = 0;
    for (const int kind : {0, 11}) {
        // The ids of the round before are dropped so that the indices used by the steps, such as
        // vouchers[0] and forms[0], mean this round's documents.
        vouchers.clear();
        forms.clear();
        // Documents of the first round stay in the database, so the round goes into the numbers to
        // keep them apart: KP/0/1 to KP/0/3, then KP/1/1 to KP/1/3.
        const std::string r = std::to_string(round++);
        for (int n = 1; n <= 3; ++n)
            vouchers.push_back(StoreVoucher(
                textconv::Utf8ToUtf16("KP/" + r + "/" + std::to_string(n)), "2024-03-05"));
        for (int n = 1; n <= 2; ++n)
            forms.push_back(StoreForm(textconv::Utf8ToUtf16("PP/" + r + "/" + std::to_string(n)),
                                      "2024-03-06"));
        invoice = StoreInvoiceWithVoucher(textconv::Utf8ToUtf16("FV/" + r), "2024-03-07");
        auto list = Open(kind);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(kind));
            TSelectResult& result = *list->Query->Result;
            // A fresh probe for each step, kept before the change: if the step made the list read
            // its whole result again, the text would be gone.
            const TSelectText probe = result.KeepText(u"probe");
            const std::vector<std::string> before = ShownIn(*list);
            const std::vector<TObjectKey> changed = c.apply();
            list->RefreshListRows(changed);
            // The other rows stayed: the result was not read again.
            EXPECT_TRUE(result.Keeps(probe));
            // Guards against a comparison that passes because nothing happened. In the list of
            // every kind each step has to show; among incoming vouchers only the plain change is
            // held to that, since a step may concern a form, which has no row there.
            if (kind == 0 || std::string(c.name) == "changed") {
                EXPECT_NE(ShownIn(*list), before);
            }
            // Opened after the step, so it reads everything from the database and serves as the
            // expected state.
            auto fresh = Open(kind);
            EXPECT_EQ(ShownIn(*list), ShownIn(*fresh));
        }
        CloseWindows();
    }
}

TEST_F(SlipsListTest, OneKindDeletesThroughTheBaseInOneRequest) {
    StoreForm(u"PP/1", "2024-03-07");
    StoreForm(u"PP/2", "2024-03-08");
    std::filesystem::remove(DataFile());
    auto list = Open(13);
    list->SelectResultFrame->SelectAll();
    AnswerBoxes({QMessageBox::Yes});
    list->ADelete->trigger();
    // Two rows but one type line, so one request: the rows share a type and needn't be sent one by
    // one as in the list of every kind.
    EXPECT_EQ(DeletedTypes(*recorder), (std::vector<std::string>{"objecttype=38"}));
    EXPECT_TRUE(Numbers(*list->SelectResultFrame).empty());
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
}

TEST_F(SlipsListTest, AFailingDeleteInTheMiddleStopsThereRefreshesWritesAndThenShowsTheError) {
    StoreVoucher(u"KP/1", "2024-03-05");
    StoreVoucher(u"KW/1", "2024-03-06", kDocKW);
    StoreForm(u"PP/1", "2024-03-07");
    TRefusingDeletes refusing(server, 2);
    // The client now talks to the refusing server in place of the recorder, so the requests are
    // counted on that object. It is a local of this test, so the recorder has to be set again
    // before the test ends, or the client would keep a pointer to a destroyed server.
    client->SetServer(&refusing);
    std::filesystem::remove(DataFile());
    auto list = Open(0);
    list->SelectResultFrame->SelectAll();
    // Two answers are needed: Yes to the question, then Ok to the error.
    AnswerBoxes({QMessageBox::Yes, QMessageBox::Ok});
    list->ADelete->trigger();                      // the handler shows the refusal
    EXPECT_EQ(refusing.WithAction(8).size(), 2u);  // the third was not tried
    // Of three rows the first was deleted, the second refused and the third not tried, so two
    // remain in the list and in the database.
    EXPECT_EQ(Numbers(*list->SelectResultFrame).size(), 2u);
    EXPECT_EQ(RequestSlipCount(TestDatabase().Client()), 2);
    // The first delete did take effect, so the data file has to be written despite the error.
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
    ASSERT_EQ(shownBoxes.size(), 2u);
    EXPECT_NE(shownBoxes[1].find("The store is locked."), std::string::npos);
    client->SetServer(recorder.get());
}

// --- Report sums ---

TEST_F(SlipsListTest, AReportGetsASumsRowOnlyWithTheSummaryBoxAndOneCurrency) {
    // The amounts add up to 1000013.01, and the first two alone to 13.00, so the two sums below
    // can't be mistaken for each other.
    StoreVoucher(u"KP/1", "2024-03-05", kDocKP, "12.34");
    StoreVoucher(u"KP/2", "2024-03-06", kDocKP, "0.66");
    StoreVoucher(u"KP/3", "2024-03-07", kDocKP, "1000000.01");
    auto list = Open(11);
    TDocumentsHtmlReportWnd html;
    const TFieldIdSet columns = {93, 766, 786};
    std::vector<std::string> cells;
    html.CBSummary->setChecked(false);
    // AppendSummaryRow isn't handed the dialog: PrepareReportWnd is what links the list to the
    // box, so it is called again after the box changes.
    list->PrepareReportWnd(html);
    EXPECT_FALSE(list->AppendSummaryRow(cells, false, columns, tsHTML));
    EXPECT_TRUE(cells.empty());

    html.CBSummary->setChecked(true);
    list->PrepareReportWnd(html);
    ASSERT_TRUE(list->AppendSummaryRow(cells, false, columns, tsHTML));
    // One cell for each column, filled only under the amount, 766. The value is given in
    // ten-thousandths: 1000013.01 is 10000130100, and the 13.00 of the two selected rows below is
    // 130000.
    EXPECT_EQ(cells, (std::vector<std::string>{"", FormatCurrencyValue(10000130100, 2, true), ""}));
    // Only the selected rows.
    SelectNumbers(*list->SelectResultFrame, {u"KP/1", u"KP/2"});
    cells.clear();
    ASSERT_TRUE(list->AppendSummaryRow(cells, true, columns, tsHTML));
    EXPECT_EQ(cells[1], FormatCurrencyValue(130000, 2, true));

    // A voucher in euro: no sums row any more, and none on screen.
    StoreVoucher(u"KP/4", "2024-03-08", kDocKP, "5.00", 2);
    // The voucher was stored behind the open list, so it counts only once the list is read again.
    // Its currency 2 now stands next to the 1 of the others.
    list->Refresh();
    cells.clear();
    EXPECT_FALSE(list->RowsShareCurrency(false));
    EXPECT_FALSE(list->AppendSummaryRow(cells, false, columns, tsHTML));
    list->SelectResultFrame->SelectAll();
    // Starts as true so that the handler has to refuse the sums itself.
    bool allowed = true;
    list->SelectResultFrame->OnSumsAllowed(*list->SelectResultFrame, allowed);
    EXPECT_FALSE(allowed);
}

// --- Closing ---

TEST_F(SlipsListTest, ClosingIsRefusedWhileBusy) {
    auto list = Open(11);
    list->show();
    list->Busy = true;
    // close() returns false when the window ignores the close event.
    EXPECT_FALSE(list->close());
    // Escape takes another way out of a dialog than close(): it calls reject(). The cast reaches
    // the method through QDialog, and as it is virtual the list's own version still runs, if it
    // has one.
    static_cast<QDialog*>(list.get())->reject();  // Escape
    EXPECT_TRUE(list->isVisible());
    list->Busy = false;
    EXPECT_TRUE(list->close());
}

// --- Printing ---

namespace {

// Records every print job; the job numbered `failAt` (from 1) fails, and
// `during` runs inside every job, as the user might act while the run
// pumps events.
class TPrintRecorder : public TRecordingOutput {
  public:
    // The callback runs before the job is recorded, and a failing job is recorded as well, so
    // `printed` counts the jobs tried. After recording, its size is the number of the current job,
    // which is compared with `failAt`. Clearing `printed` starts the numbering again.
    bool PrintDocument(const TMarkupLines& markup, bool progress) override {
        if (during)
            during();
        TRecordingOutput::PrintDocument(markup, progress);
        return static_cast<int>(printed.size()) != failAt;
    }
    // With 0 no job fails, since the count is at least 1 when compared.
    int failAt = 0;
    std::function<void()> during;
};

}  // namespace

class SlipsListPrintTest : public SlipsListTest {
  protected:
    void SetUp() override {
        SlipsListTest::SetUp();
        output = std::make_shared<TPrintRecorder>();
        // Portrait by default. The test keeps its own pointer to the output shared with the
        // session, so it can change the sheet or read the jobs while a list is open.
        output->sheet = std::make_shared<TSheetMm>(210, 297);
        TestSession().SetDocumentOutput(output);
    }
    // Runs the print with options, answering its dialog.
    void PrintWithOptions(TSlipsListWnd& list, bool all, bool printOnForm) {
        // Has to be set up before the action is triggered, because trigger() returns only after
        // the modal dialog has closed. The flags are captured by copy.
        WhenModalShows([all, printOnForm](QWidget* modal) {
            auto* dialog = dynamic_cast<TPrintPaymentDocsWnd*>(modal);
            ASSERT_NE(dialog, nullptr);
            (all ? dialog->RBAll : dialog->RBSelected)->setChecked(true);
            dialog->CBPrintOnForm->setChecked(printOnForm);
            dialog->BPrint->click();
        });
        list.AAdvancedPrintDocs->trigger();
    }
    std::shared_ptr<TPrintRecorder> output;
};

TEST_F(SlipsListPrintTest, AllVisiblePrintsEveryVisibleRowSelectedOnlyTheSelectedOnes) {
    StoreVoucher(u"KP/1", "2024-03-05");
    StoreVoucher(u"KW/1", "2024-03-06", kDocKW);
    StoreForm(u"PP/1", "2024-03-07");
    auto list = Open(0);
    // The quick print needs a selection.
    list->SelectResultFrame->ClearSelection();
    list->APrintDocs->trigger();
    EXPECT_TRUE(output->printed.empty());

    SelectNumbers(*list->SelectResultFrame, {u"KW/1"});
    // All three rows print although just one is selected. `printed` is cleared after each run
    // because the jobs would otherwise add up.
    PrintWithOptions(*list, true, false);
    EXPECT_EQ(output->printed.size(), 3u);
    output->printed.clear();
    PrintWithOptions(*list, false, false);
    EXPECT_EQ(output->printed.size(), 1u);
    output->printed.clear();
    list->APrintDocs->trigger();
    EXPECT_EQ(output->printed.size(), 1u);
    // The window has to be usable again after the last run.
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(list->Busy);
}

TEST_F(SlipsListPrintTest, TheOptionsDialogDecidesWhetherRemittanceFormsPrintOnPreparedForms) {
    const uint32_t id = StoreForm(u"PP/1", "2024-03-07");
    TRemittanceForm form;
    form.Id = id;
    form.LoadFrom(client->RequiredServer(), 1);
    // Makes the markup that is expected, with the same script and sheet as the list uses, so the
    // comparison is about the option alone.
    auto expected = [&](bool onForm) {
        TRemittanceFormScript script(output->Sheet(), client->RequiredServer());
        script.Document = &form;
        script.ApplySettings(Settings());
        // Set after ApplySettings so that the argument decides, whatever the setting says.
        script.PrintOnForm = onForm;
        TMarkupLines markup;
        script.Make(markup);
        return markup;
    };
    // The setting is the opposite of the first dialog answer, so the first job shows that the
    // dialog wins over the setting.
    Settings().RemittancePrintOnForm = true;
    auto list = Open(13);
    list->SelectResultFrame->SelectAll();
    PrintWithOptions(*list, false, false);
    PrintWithOptions(*list, false, true);
    list->APrintDocs->trigger();  // the quick print follows the setting
    ASSERT_EQ(output->printed.size(), 3u);
    EXPECT_EQ(output->printed[0], expected(false));
    EXPECT_EQ(output->printed[1], expected(true));
    EXPECT_EQ(output->printed[2], expected(true));
    // If both layouts were the same, the three comparisons above would hold whatever option was
    // used.
    EXPECT_NE(expected(false), expected(true));
}

// Each row's script lays its page out on the sheet of the output the list
// prints through.
TEST_F(SlipsListPrintTest, EveryDocumentIsLaidOutOnTheSheetOfTheListsOutput) {
    StoreVoucher(u"KP/1", "2024-03-05");
    StoreForm(u"PP/1", "2024-03-07");
    auto list = Open(0);
    static const QRegularExpression page(
        QStringLiteral("<page [^>]*width=\"([0-9]+)mm\" height=\"([0-9]+)mm\""));
    for (const auto& [widthMm, heightMm] : {std::make_pair(297, 210), std::make_pair(210, 297)}) {
        SCOPED_TRACE(std::to_string(widthMm) + " x " + std::to_string(heightMm));
        // The sheet is replaced while the list stays open, first 297 x 210 and then 210 x 297, so
        // a size remembered from the first run would be caught in the second.
        output->sheet = std::make_shared<TSheetMm>(widthMm, heightMm);
        output->printed.clear();
        PrintWithOptions(*list, true, false);
        ASSERT_EQ(output->printed.size(), 2u);
        for (const TMarkupLines& markup : output->printed) {
            // A new match for each document, taken from the first line that has a page tag, so a
            // document without one can't pass on the strength of the one before.
            QRegularExpressionMatch match;
            for (const std::string& line : markup)
                if (!match.hasMatch())
                    match = page.match(QString::fromStdString(line));
            ASSERT_TRUE(match.hasMatch());
            EXPECT_EQ(match.captured(1).toInt(), widthMm);
            EXPECT_EQ(match.captured(2).toInt(), heightMm);
        }
    }
}

TEST_F(SlipsListPrintTest, IncompleteAndFailedDocumentsAreNamedInOneWarningEachAtTheEnd) {
    StoreVoucher(u"KP/1", "2024-03-05");
    StoreVoucher(u"KP/2", "2024-03-06");
    StoreVoucher(u"KP/3", "2024-03-07", kDocKP, "0.00");  // no amount: incomplete
    auto list = Open(11);
    list->SelectResultFrame->SelectAll();
    // The incomplete voucher never reaches the output, so the first job is that of the first
    // complete row.
    output->failAt = 1;
    // The run is busy, the window disabled and closing refused meanwhile.
    bool busy = false, enabled = true, closed = true;
    // Each variable starts with the opposite of what is expected, so a callback that doesn't run
    // makes the checks fail.
    output->during = [&] {
        busy = list->Busy;
        enabled = list->isEnabled();
        closed = list->close();
    };
    list->show();
    AnswerBoxes({QMessageBox::Ok, QMessageBox::Ok});
    list->APrintDocs->trigger();
    EXPECT_TRUE(busy);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(list->Busy);
    EXPECT_TRUE(list->isEnabled());
    // Three rows selected, two jobs: the failed one is recorded, the incomplete one isn't.
    EXPECT_EQ(output->printed.size(), 2u);
    ASSERT_EQ(shownBoxes.size(), 2u);
    EXPECT_NE(shownBoxes[0].find("incompleteness"), std::string::npos) << shownBoxes[0];
    // The warning about incomplete documents comes first, then this one. The number is read from
    // the list's first row, so the check doesn't rest on how the rows are ordered.
    EXPECT_EQ(shownBoxes[1], "The following documents could not be printed or saved: " +
                                 Utf8(list->SelectResultFrame->GetRecord(0)
                                          ->FieldByColumn(kDocumentNumberField)
                                          .ValueString()));
    EXPECT_FALSE(GetWindow("TPrintDocsProgressWnd")->isVisible());
}

TEST_F(SlipsListPrintTest, AbortAfterTheFirstDocumentStopsBeforeTheSecond) {
    StoreVoucher(u"KP/1", "2024-03-05");
    StoreVoucher(u"KP/2", "2024-03-06");
    auto list = Open(11);
    list->SelectResultFrame->SelectAll();
    // Abort is clicked from inside the first job. That job still finishes and is recorded; the
    // request takes effect only before the next document.
    output->during = [] {
        GetWindowAs<TPrintDocsProgressWnd>("TPrintDocsProgressWnd")->BAbort->click();
    };
    list->APrintDocs->trigger();
    EXPECT_EQ(output->printed.size(), 1u);
    // Documents left out by an abort are not failures, so no warning names them.
    EXPECT_TRUE(shownBoxes.empty());
}

TEST_F(SlipsListPrintTest, AnAttachedVoucherPrintsWithTheAmountItTakesFromItsInvoice) {
    // Its own amount is 0: alone it would be incomplete.
    StoreInvoiceWithVoucher(u"FV/1", "2024-03-06", true);
    auto list = Open(11);
    list->SelectResultFrame->SelectAll();
    list->APrintDocs->trigger();
    // No box means that the voucher was not taken for incomplete. The amount below is the
    // invoice's 100.00 net with 23 % added: 123.00.
    EXPECT_TRUE(shownBoxes.empty());
    ASSERT_EQ(output->printed.size(), 1u);
    const std::string markup = JoinedMarkup(output->printed[0]);
    // The amount and its currency are kept on one line (a no-break space).
    EXPECT_NE(markup.find("Kwota: 123.00\u00a0PLN"), std::string::npos) << markup;
}

// --- Menus and screenshots ---

TEST_F(SlipsListTest, TheMenusHoldTheirActionsInOrder) {
    auto list = Open(11);
    // The entries are given by the names of actions and submenus, with "-" for a separator.
    EXPECT_EQ(MenuEntries(list->PopupMenu),
              (std::vector<std::string>{"AOpen", "AClone", "AOpenParent", "-", "ASelectAll",
                                        "ADelete", "-", "APrint", "popSaveReportAs",
                                        "popPrintDocuments", "-", "ARefresh"}));
    EXPECT_EQ(MenuEntries(list->PopupNew),
              (std::vector<std::string>{"ANewKP", "ANewKW", "ANewRemittance"}));
    EXPECT_EQ(MenuEntries(list->popPrintDocuments),
              (std::vector<std::string>{"APrintDocs", "-", "AAdvancedPrintDocs"}));
    EXPECT_EQ(list->AOpenParent->text().toStdString(), "Open parent...");
    EXPECT_EQ(list->AClone->text().toStdString(), "Clone...");
}

TEST_F(SlipsListTest, TheMainWindowsCommandOpensTheRegisteredList) {
    StoreVoucher(u"KP/1", "2024-03-05");
    std::string caption;
    // A value no kind has, so the check below fails if the callback never saw the window.
    int kind = -1;
    // Set up before ShowForm, which shows the list modally here and returns only after the
    // callback has closed it.
    WhenModalShows([&](QWidget* modal) {
        auto* list = dynamic_cast<TSlipsListWnd*>(modal);
        ASSERT_NE(list, nullptr);
        kind = list->GetKind();
        caption = list->windowTitle().toStdString();
        list->close();
    });
    GetXDI()->ShowForm("TSlipsListWnd", TestWindowServices());
    EXPECT_EQ(kind, 11);
    // Only the start of the caption is compared. This list is not set to all dates, so how many
    // rows are visible depends on the period it opens with.
    EXPECT_EQ(caption.rfind("Saved payment receipts (incoming) (total: 1 / visible: ", 0), 0u)
        << caption;
}

TEST_F(SlipsListTest, TheSecondMenuClickOffersTheHintInsteadOfTheMenu) {
    RegisterWindow("THTMLTipWnd", [] { return std::make_unique<THTMLTipWnd>(TestSteadyClock()); });
    const bool hint = Settings().ContextMenusHint;
    Settings().ContextMenusHint = true;
    auto list = Open(11);
    CheckSecondMenuClickOffersTheHint(*list);
    // A failed ASSERT inside the helper leaves only the helper, so the test has to stop by itself.
    if (HasFatalFailure())
        return;
    Settings().ContextMenusHint = hint;
}

TEST_F(SlipsListTest, ScreenshotsOfBothViews) {
    StoreVoucher(u"KP/1/2024", "2024-03-05", kDocKP, "120.00");
    StoreVoucher(u"KW/1/2024", "2024-03-06", kDocKW, "45.50");
    StoreForm(u"PP/1/2024", "2024-03-07", "1234.56");
    StoreInvoiceWithVoucher(u"FV/1/2024", "2024-03-08");
    auto simple = Open(0);
    simple->show();
    simple->SelectResultFrame->SelectIndex(0);
    // Gives the window time to lay itself out and paint before the picture is taken.
    QTest::qWait(50);
    SaveScreenshot(simple.get(), "slips_list_simple");
    EXPECT_FALSE(simple->AdvancedFiltersPanel->isVisible());
    // From here windows take the workspace view. The one made next goes through its opening steps
    // by hand: view mode first, then the filters, and the query only after the period is chosen.
    GetXDI()->SetMode(1);
    auto workspace = std::make_unique<TSlipsListWnd>(TestWindowServices());
    workspace->ApplyViewMode();
    workspace->OnShellLoaded();
    TPanelPeriodFilterWnd* tree = workspace->AdvancedPeriodFilter->GetFilterWnd();
    // Picks all dates in the period tree, which replaces the period box in this view. It has to
    // come before RunQuery, which reads the rows for the chosen period.
    tree->TreeView->setCurrentItem(tree->AllNode);
    workspace->RunQuery();
    workspace->ShowQueryResult();
    workspace->show();
    QTest::qWait(50);
    SaveScreenshot(workspace.get(), "slips_list_workspace");
    EXPECT_TRUE(workspace->AdvancedFiltersPanel->isVisible());
    EXPECT_FALSE(workspace->PeriodFilterPanel->isVisible());
    // No kind was set, so the window lists incoming vouchers: KP/1/2024 and the invoice's
    // KP/FV/1/2024.
    EXPECT_EQ(workspace->SelectResultFrame->GetRowCount(), 2);  // incoming vouchers
}
