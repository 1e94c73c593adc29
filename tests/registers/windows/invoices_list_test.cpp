// The document register over the real document queries (the real request
// server through the database client), with the document editors replaced
// by recording editors behind the real document services.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <map>
#include <memory>
#include <set>
#include "database/document_queries.h"
#include "database/run_database.h"
#include "document_list_test_support.h"
#include "editors/editors_registration.h"
#include "editors/invoice_base_wnd.h"
#include "editors/invoice_payments_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/money.h"
#include "framework/network/reply.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/select_result.h"
#include "layout/digital_signature_wnd.h"
#include "layout/layout_registration.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "layout/render_jobs.h"
#include "list_window_fixture.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/panel_period_filter_wnd.h"
#include "lists/reports/report_dialog_registration.h"
#include "model/base_document.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/files/atomic_file.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/shells.h"
#include "polish_separators.h"
#include "registers/batch_docs_wnds.h"
#include "registers/documents_report_wnds.h"
#include "registers/invoice_type_frame.h"
#include "registers/invoices_list_layout.h"
#include "registers/invoices_list_payments_wnd.h"
#include "registers/invoices_list_wnd.h"
#include "registers/register_windows.h"
#include "shell/info/hints.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/services/document_output.h"
#include "shell/services/document_service_requests.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/progress_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "signing_fixtures.h"
#include "support/pdf_tools.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/test_paths.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/recording_editor.h"

namespace {

// Fixture for the register tests. Documents are stored straight through the client, then Open
// makes a register over them; a document stored later shows only after another run or refresh. The
// kind to show goes in through Settings().Type, which Open sets, so opening a second list also
// changes the setting for whatever reads it next.
class InvoicesListTest : public DocumentListTest {
  protected:
    // The settings the register reads are pinned to known values: VAT invoices, no payment
    // columns, no highlighting. Tests that need something else set it before they call Open.
    void SetUp() override {
        DocumentListTest::SetUp();
        Settings().Type = 1;
        Settings().ShowPaymentTerms = false;
        Settings().HilightOverdue = false;
        Settings().PaymentOverdue = 1;
        Settings().TaxationPeriod = 1;
    }
    // The kept windows go first and the view mode returns to 0 while the base fixture is still up.
    // DocumentListTest has no TearDown of its own, so the base's is called directly.
    void TearDown() override {
        CloseWindows();
        ListWindowTest::TearDown();
    }
    // A document of the class with number, issue date, and one line of
    // 100.00 net at 23 % for invoices.
    static uint32_t StoreInvoice(const std::u16string& number, const char* issued, int kind = 1,
                                 const std::function<void(TRegularInvoice&)>& more = {}) {
        // Builds the least that the register shows: number, kind, date, currency, a recipient
        // named after the number, and one line. With the chair at 100.00 net and 23 % the gross is
        // 123.00, the figure the sum tests count on.
        TRegularInvoice invoice;
        TBasicDocumentData& data = *invoice.GetData();
        data.Number = number;
        data.Kind = static_cast<uint32_t>(kind);
        data.IssueDate = ISOTextToDate(issued);
        data.Currency = 1;
        data.GetRecipient()->Name = u"Odbiorca " + number;
        // The line is added before the caller's changes run, so those can reach it as item 0 and
        // alter its price or quantity.
        AddChairLine(invoice);
        if (more)
            more(invoice);
        return invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    // A correcting note has neither lines nor a recipient here. It thus has no amounts and does
    // not match a search for a customer.
    static uint32_t StoreNote(const std::u16string& number, const char* issued) {
        TCrtNote note;
        note.GetData()->Number = number;
        note.GetData()->IssueDate = ISOTextToDate(issued);
        return note.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    // The window as the window manager makes and shows it, on all dates.
    std::unique_ptr<TInvoicesListWnd> Open(int kind) {
        // Set before the window is made, so the register comes up on this kind without anyone
        // touching its combo.
        Settings().Type = kind;
        auto list = std::make_unique<TInvoicesListWnd>(TestWindowServices());
        ShowOnAllDates(*list);
        return list;
    }
};

// --- Column layouts ---

TEST_F(InvoicesListTest, KindLayoutsGiveQueryTypeHiddenColumnsSharesAndParameters) {
    // One row per kind: the query and object type expected, the number of shown columns without
    // and with the payment columns, and the width shares before they are scaled to a sum of 1.
    struct Case {
        int kind;
        int32_t query;
        int32_t type;
        int without;
        int with;
        std::vector<double> paymentShares;  // before normalising, with payment columns
    };
    // Shared by the five kinds laid out like the VAT invoice. The eleven shares add up to 1.56, so
    // the window has to divide by that to fill the width.
    const std::vector<double> regular = {0.12, 0.14, 0.22, 0.14, 0.14, 0.14,
                                         0.14, 0.14, 0.14, 0.14, 0.10};
    const std::vector<double> retail = {0.17, 0.17, 0.40, 0.17, 0.17, 0.17, 0.17, 0.17, 0.09};
    // Kinds 4 and 10 have the same column count in both fields: the payment setting adds no column
    // to them. Kind 5 gains two columns, the others four.
    const Case cases[] = {
        {0, 21, 0, 7, 11, regular},
        {1, 11, 15, 7, 11, regular},
        {2, 12, 15, 7, 11, regular},
        {3,
         15,
         32,
         9,
         13,
         {0.10, 0.09, 0.18, 0.18, 0.12, 0.12, 0.09, 0.09, 0.09, 0.09, 0.09, 0.09, 0.09}},
        {4, 19, 31, 4, 4, {0.2, 0.2, 0.2, 0.4}},
        {5, 18, 45, 8, 10, {0.11, 0.11, 0.11, 0.26, 0.11, 0.11, 0.11, 0.11, 0.11, 0.08}},
        {6, 13, 15, 7, 11, regular},
        {7, 17, 19, 5, 9, retail},
        {8, 14, 15, 7, 11, regular},
        {9, 16, 22, 5, 9, retail},
        {10, 20, 25, 6, 6, {0.17, 0.17, 0.17, 0.17, 0.17, 0.15}},
    };
    // One invoice is enough, since the test looks at columns and conditions and not at rows. It
    // also gives the period entry "All" real dates to hand over.
    StoreInvoice(u"FV/1", "2024-03-05");
    auto list = Open(1);
    for (const Case& c : cases) {
        for (const bool payments : {false, true}) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (payments ? " with" : " without"));
            // ApplyKindLayout reads this setting and the kind of the frame, so both are put in
            // place before the call.
            Settings().ShowPaymentTerms = payments;
            list->InvoiceTypeFrame->SetKind(c.kind);
            list->ApplyKindLayout();
            EXPECT_EQ(list->Query->QueryId, c.query);
            EXPECT_EQ(list->ObjectType, c.type);
            // The hidden columns are the same with and without payment columns; kind 3 alone hides
            // 422 as well.
            TFieldIdSet hidden = {12, 92, 98, 139, 151, 157};
            if (c.kind == 3)
                hidden.Include(422);
            EXPECT_TRUE(list->SelectResultFrame->HiddenColumns == hidden);
            const std::vector<double>& shares = list->SelectResultFrame->WidthRatios;
            const int count = payments ? c.with : c.without;
            ASSERT_EQ(static_cast<int>(shares.size()), count);
            // The shares are fractions of the list's width, so they have to add up to 1 whatever
            // the kind. The tolerance only allows for rounding in the additions.
            double sum = 0;
            for (double share : shares)
                sum += share;
            EXPECT_NEAR(sum, 1.0, 1e-12);
            if (payments) {
                // Scales the expected shares as the layout does. For the VAT invoice 0.22 becomes
                // 0.22 / 1.56, about 0.141.
                double total = 0;
                for (double share : c.paymentShares)
                    total += share;
                for (size_t i = 0; i < shares.size(); ++i)
                    EXPECT_NEAR(shares[i], c.paymentShares[i] / total, 1e-12);
            }
            EXPECT_EQ(list->SelectResultFrame->Decimals, std::vector<int>(count, 2));
            // The query's shown columns are as many as the shares.
            list->TObjectListBaseWnd::RunQuery();
            list->TObjectListBaseWnd::ShowQueryResult();
            EXPECT_EQ(list->SelectResultFrame->GetShownColumnCount(), count);
            // All dates: the dates of the period entry "All".
            const TListPeriodFilterExWnd* period = list->PeriodFilter->GetFilterWnd();
            std::vector<std::string> expected = {Utf8(period->GetValue(0)),
                                                 Utf8(period->GetValue(1)), payments ? "1" : "0"};
            // The list of all kinds takes one more condition, an empty text before the dates; the
            // other queries begin with the start date. The last condition is the payment columns'
            // flag, "1" or "0".
            if (c.kind == 0)
                expected.insert(expected.begin(), "");
            EXPECT_EQ(list->Query->GetConditions(), expected);
        }
    }
    // The VAT share example: 0.22 / 1.56 for the customer with payment columns.
    EXPECT_NEAR(InvoicesListLayoutOf(1, true).Shares[2], 0.22 / 1.56, 1e-12);
    // Kind 11 does not exist; the layout then falls back to the query of all kinds, 21 as for kind
    // 0.
    EXPECT_EQ(InvoicesListLayoutOf(11, false).QueryId, 21);

    // The workspace view's tree before any period is chosen: empty dates.
    GetXDI()->SetMode(1);
    Settings().ShowPaymentTerms = false;
    // Made without ApplyViewMode, OnShellLoaded or a run, so nothing in the tree has been chosen.
    // Two empty dates must then reach the query, not the dates of some default month.
    TInvoicesListWnd bare(TestWindowServices());
    bare.InvoiceTypeFrame->SetKind(0);
    bare.ApplyKindLayout();
    EXPECT_EQ(bare.Query->GetConditions(), (std::vector<std::string>{"", "", "", "0"}));
}

TEST_F(InvoicesListTest, ThePeriodGivesTheQueryItsDatesAndTheDocumentsTheirRange) {
    StoreInvoice(u"FV/1", "2023-11-05");
    StoreInvoice(u"FV/2", "2024-03-05");
    auto list = Open(1);
    TListPeriodFilterExWnd* period = list->PeriodFilter->GetFilterWnd();
    // After the run both period filters know the first and last date of the stored documents: 5
    // November 2023 to 5 March 2024 here, the bounds for what "All" and the month entries offer.
    EXPECT_EQ(period->RangeStart, ISOTextToDate("2023-11-05"));
    EXPECT_EQ(period->RangeEnd, ISOTextToDate("2024-03-05"));
    EXPECT_EQ(list->AdvancedPeriodFilter->GetFilterWnd()->RangeEnd, ISOTextToDate("2024-03-05"));
    // Choosing March 2024 re-reads the list for that month.
    int march = -1;
    // The entry is searched by month and year, as the combo's positions depend on which months it
    // offers.
    const auto& items = period->ShownItems();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Number == 3 && items[i].Year == 2024)
            march = static_cast<int>(i);
    }
    ASSERT_GE(march, 0);
    period->CBMonths->setCurrentIndex(march);
    // SelectAllDates took away the combo's OnChange handler, so picking an entry runs nothing by
    // itself and the register is told by hand.
    list->OnFilterChanged();
    // The chosen month becomes its first and last day, both included in the conditions, so March
    // gives the 31st. FV/1 of November then drops out.
    EXPECT_EQ(list->Query->GetConditions(),
              (std::vector<std::string>{"2024-03-01", "2024-03-31", "0"}));
    EXPECT_EQ(Numbers(*list->SelectResultFrame), (std::vector<std::string>{"FV/2"}));
}

// --- Caption, editors, reselection ---

TEST_F(InvoicesListTest, CaptionCountsTheStoredDocumentsOfTheKindShownAndTheVisibleRows) {
    // The numbers of the stored documents differ per kind (2, 3 and 1), so a caption that counted
    // another kind would show.
    StoreInvoice(u"FV/1", "2024-03-05");
    StoreInvoice(u"FV/2", "2024-03-06");
    StoreInvoice(u"MP/1", "2024-03-06", 2);
    StoreInvoice(u"MP/2", "2024-03-07", 2);
    StoreInvoice(u"MP/3", "2024-03-08", 2);
    StoreNote(u"NK/1", "2024-03-07");
    struct Case {
        int kind;
        std::string caption;
    };
    // The total counts what is stored of the kind, the visible number what the filter left. All
    // kinds give 2 + 3 + 1 = 6, with a caption worded a little differently.
    const Case cases[] = {
        {1, "Saved VAT invoices (total count: 2 / visible: 1)"},
        {2, "Saved VAT MP invoices (total count: 3 / visible: 0)"},
        {4, "Saved correcting notes (total count: 1 / visible: 0)"},
        {3, "Saved VAT RR invoices (total count: 0 / visible: 0)"},
        {0, "Saved documents (total: 6 / visible: 1)"},
    };
    for (const Case& c : cases) {
        auto list = Open(c.kind);
        // The search bar hides every row but FV/2 (or all, for the notes).
        TSelectResultFrame& frame = *list->SelectResultFrame;
        TListFilterWnd* customer = list->CustomerFilter->GetFilterWnd();
        // StoreInvoice names the recipient after the number, so this text picks out FV/2 alone. A
        // note has no recipient and so cannot match.
        customer->CBDictionary->setEditText("Odbiorca FV/2");
        customer->SetActive(true);
        frame.Refilter();
        EXPECT_EQ(list->windowTitle().toStdString(), c.caption);
    }
}

TEST_F(InvoicesListTest, ThePeriodTreeOffersEveryYearThatHoldsDocumentsOfAnyKind) {
    StoreInvoice(u"FV/1/2019", "2019-05-10");
    StoreInvoice(u"MP/1/2023", "2023-11-30", 2);
    StoreInvoice(u"FV/1/2026", "2026-01-02");
    StoreNote(u"NK/1/2026", "2026-02-03");
    // The mode is set before Open, because ApplyViewMode within it lays the window out for the
    // current mode.
    GetXDI()->SetMode(1);
    // The list shows VAT invoices; the tree still offers the year of the VAT
    // MP invoice, and no year without documents.
    auto list = Open(1);
    TPanelPeriodFilterWnd* tree = list->AdvancedPeriodFilter->GetFilterWnd();
    // Reads the year nodes as shown, in tree order, so the comparison also checks that the years
    // ascend.
    auto shownYears = [tree] {
        std::vector<std::string> years;
        for (int i = 0; i < tree->YearNode->childCount(); ++i)
            years.push_back(tree->YearNode->child(i)->text(0).toStdString());
        return years;
    };
    // The current year is always offered.
    auto expected = [](std::set<std::string> years) {
        years.insert(DateToISOText(TestClock().Day()).substr(0, 4));
        return std::vector<std::string>(years.begin(), years.end());
    };
    EXPECT_EQ(shownYears(), expected({"2019", "2023", "2026"}));

    // A document of a new year, and the next run of the list offers it.
    StoreInvoice(u"FV/1/2021", "2021-07-07");
    // The years are renewed with each run of the list: no new window is needed for 2021 to take
    // its place between 2019 and 2023.
    list->RunQuery();
    list->ShowQueryResult();
    EXPECT_EQ(shownYears(), expected({"2019", "2021", "2023", "2026"}));
}

TEST_F(InvoicesListTest, EditorFollowsTheKindOrTheRowsObjectTypeAndOpensTheDocument) {
    const uint32_t invoice = StoreInvoice(u"FV/1", "2024-03-05");
    const uint32_t note = StoreNote(u"NK/1", "2024-03-07");
    auto list = Open(0);
    TSelectResultFrame& frame = *list->SelectResultFrame;
    // In the list of all kinds the editor depends on the row, so with nothing selected there is
    // none to choose and EditWnd stays null.
    list->ChooseEditor();
    EXPECT_EQ(list->EditWnd, nullptr);  // all kinds, nothing selected
    SelectNumbers(frame, {u"NK/1"});
    list->ChooseEditor();
    EXPECT_EQ(list->EditWnd, GetWindow("TCrtNoteWnd", TestWindowServices()));
    // The stored id noted by the editor proves that the selected row's document was loaded, not
    // merely that the right window opened.
    list->OpenSelected();
    TRecordingEditor& notes = Editor("TCrtNoteWnd");
    EXPECT_EQ(notes.runs, 1);
    EXPECT_EQ(notes.lastMode, 1);
    EXPECT_EQ(notes.lastStoredId, note);
    SelectNumbers(frame, {u"FV/1"});
    // ChooseEditor is not called by hand this time: OpenSelected has to change from the note's
    // editor to the invoice's on its own.
    list->OpenSelected();
    EXPECT_EQ(Editor("TRegularInvoiceWnd").lastStoredId, invoice);

    auto vat = Open(2);
    // No VAT MP invoice is stored, so this list is empty. With one kind shown the editor follows
    // the kind and needs no row.
    vat->ChooseEditor();
    EXPECT_EQ(vat->EditWnd, GetWindow("TRegularInvoiceWnd", TestWindowServices()));
}

// What the register shows, all rows selected: each row's texts in display
// order, the sums row and the caption.
struct TRegisterShown {
    std::vector<std::string> rows;
    std::vector<std::string> sums;
    std::string caption;
    // Compares rows, sums and caption together, so two registers count as equal only when all
    // three agree.
    bool operator==(const TRegisterShown&) const = default;
};

// The test library finds this by argument lookup and uses it in failure messages; it has to stay
// in the namespace of TRegisterShown for that.
void PrintTo(const TRegisterShown& shown, std::ostream* out) {
    *out << "caption " << shown.caption << "\n";
    for (const std::string& row : shown.rows)
        *out << "  " << row << "\n";
    for (const std::string& sum : shown.sums)
        *out << "  sum " << sum << "\n";
}

// Takes a picture of the register that can be compared. It selects all rows, so that the sums
// cover the whole list; a test that cares about the selection has to check it before calling this.
TRegisterShown ShownIn(TInvoicesListWnd& list) {
    TSelectResultFrame& frame = *list.SelectResultFrame;
    TRegisterShown shown;
    frame.SelectAll();
    // The texts come from FillItem in display order, so a row at the wrong place after a sort
    // makes the pictures differ too.
    for (int row = 0; row < frame.GetRowCount(); ++row)
        shown.rows.push_back(frame.FillItem(row).join(u'|').toStdString());
    for (const auto& cell : frame.SumCells)
        shown.sums.push_back(std::to_string(cell->FieldId) + " " +
                             cell->Panel->text().trimmed().toStdString());
    shown.caption = list.windowTitle().toStdString();
    return shown;
}

// Re-reading the rows of the documents that changed leaves the register as
// a full refresh leaves a freshly opened one: the same rows in the same
// order with the same texts, sums and caption, in the list of every kind
// and in that of VAT invoices (which a document leaves when its kind
// changes), sorted by number or not. A document that would be the first of
// its type in the list is refused, the list left as it was.
TEST_F(InvoicesListTest, RereadRowsOfChangedDocumentsEqualAFullRefresh) {
    // The payment columns are on, so that the re-read rows have to bring those fields up to date
    // as well.
    Settings().ShowPaymentTerms = true;
    // Two rows that no case touches, one of another kind and one of another object type. They have
    // to survive the partial re-read as they are.
    StoreInvoice(u"PRO/1", "2024-03-06", 6);
    StoreNote(u"NK/1", "2024-03-07");
    std::vector<uint32_t> ids;
    // Loads the stored invoice, edits it and saves it through the client, past the register, which
    // therefore knows nothing until it is given the keys. MarkAllChanged before the save has
    // everything written, not just what the edit is known to have touched.
    const auto change = [this](uint32_t id, const std::function<void(TRegularInvoice&)>& edit) {
        TRegularInvoice invoice;
        invoice.Id = id;
        invoice.LoadFrom(client->RequiredServer(), 0);
        edit(invoice);
        invoice.MarkAllChanged();
        invoice.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
    };
    struct Case {
        const char* name;
        // Makes the change in the store and returns the keys the register is told about, a pair of
        // object type and id for each document.
        std::function<std::vector<TObjectKey>()> apply;
        bool refused;  // a row that would be the first of its type
    };
    const int32_t vat = ObjectType::kRegularInvoice;
    // The cases run in this order on one open list, each starting from what the one before left.
    // "new" appends to ids, "deleted" uses up ids[2], and "leaves the VAT list" turns ids[3] into
    // kind 6, which the next case turns back.
    const Case cases[] = {
        {"changed",
         [&] {
             // Number, recipient and amounts change together, so text columns, the sort key and
             // the sums are all affected by the one row. The second chair doubles the invoice to
             // 246.00 gross.
             change(ids[1], [](TRegularInvoice& invoice) {
                 invoice.GetData()->Number = invoice.GetData()->Number.GetValue() + u"a";
                 invoice.GetData()->GetRecipient()->Name = u"Nowy odbiorca";
                 AddChairLine(invoice);
                 invoice.GetRecords()->GetItem(1)->IsNew = true;
             });
             return std::vector<TObjectKey>{{vat, ids[1]}};
         },
         false},
        {"new",
         [&] {
             // Dated before the other documents, and its number sorts differently, so appending
             // the row at the end would not be enough for the sorted list.
             ids.push_back(StoreInvoice(u"FV/new", "2024-02-01"));
             return std::vector<TObjectKey>{{vat, ids.back()}};
         },
         false},
        {"deleted",
         [&] {
             // The key returned afterwards names a document that no longer exists. The re-read
             // finds no row for it and has to take the old row away.
             TBasicDataObject::DeleteObjects(TestDatabase().Client(),
                                             static_cast<TObjectTypeCode>(vat), {ids[2]});
             return std::vector<TObjectKey>{{vat, ids[2]}};
         },
         false},
        {"leaves the VAT list",
         [&] {
             change(ids[3], [](TRegularInvoice& invoice) { invoice.GetData()->Kind = 6u; });
             return std::vector<TObjectKey>{{vat, ids[3]}};
         },
         false},
        {"several, one unchanged",
         [&] {
             // Mixes three effects in one call: a row that changes, one that comes back into the
             // VAT list, and one named as changed although it was not.
             change(ids[0], [](TRegularInvoice& invoice) { invoice.GetData()->Duplicate = true; });
             change(ids[3], [](TRegularInvoice& invoice) { invoice.GetData()->Kind = 1u; });
             return std::vector<TObjectKey>{{vat, ids[0]}, {vat, ids[3]}, {vat, ids[1]}};
         },
         false},
        {"the first of its type",
         [&] {
             // An RR invoice has another object type than the rows so far. It is stored without
             // lines, as only its presence in the list matters.
             TRRInvoice rr;
             rr.GetData()->Number = u"RR/1";
             rr.GetData()->IssueDate = ISOTextToDate("2024-03-08");
             return std::vector<TObjectKey>{
                 {ObjectType::kRRInvoice,
                  rr.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt)}};
         },
         true},
    };
    int round = 0;
    for (const int kind : {0, 1}) {
        for (const bool sorted : {false, true}) {
            // Documents of this round's own.
            ids.clear();
            // The numbers carry the round, as FV/0/1 to FV/0/4 and then FV/1/1 and on. Documents
            // of earlier rounds stay stored and listed, and their numbers must not mix with the
            // new ones.
            for (int n = 1; n <= 4; ++n)
                ids.push_back(StoreInvoice(
                    textconv::Utf8ToUtf16("FV/" + std::to_string(round) + "/" + std::to_string(n)),
                    "2024-03-05"));
            ++round;
            auto list = Open(kind);
            if (sorted)
                list->SelectResultFrame->SortByColumn(kDocumentNumberField);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(kind) +
                             (sorted ? ", sorted" : ""));
                // Refers to the result object the list holds before the change. It is used after
                // RefreshRows, but not after the full Refresh in the refused branch, which reads
                // the list again.
                TSelectResult& result = *list->Query->Result;
                // A text kept in this result serves as a mark. The result still knows it as long
                // as its rows were patched in place; reading the whole list again would lose it.
                const TSelectText probe = result.KeepText(u"probe");
                // Refused: no row of the type shown yet, one to come.
                bool typeShown = false;
                // RR invoices of earlier rounds stay stored. In the first round of all kinds none
                // is shown and the new one is refused; in the sorted round one is there already,
                // and the same change is accepted.
                for (int r = 0; r < result.GetRecordCount(); ++r)
                    typeShown |=
                        result.GetRecord(r)->FieldByColumn(kObjectTypeField).ValueString() ==
                        std::u16string_view(u"32");
                const TRegisterShown before = ShownIn(*list);
                const std::vector<TObjectKey> changed = c.apply();
                const bool reread = list->SelectResultFrame->RefreshRows(changed, kObjectTypeField);
                // Every change shows, but the kind's in the list of all kinds and
                // an RR invoice refused or in the VAT list.
                const bool refusedOrHidden = c.refused && (kind == 1 || !typeShown);
                if ((kind == 1 || std::string(c.name) != "leaves the VAT list") &&
                    !refusedOrHidden) {
                    EXPECT_NE(ShownIn(*list), before);
                }
                // The kind 1 list never shows the RR invoice: nothing to refuse.
                const bool refused = c.refused && kind == 0 && !typeShown;
                EXPECT_EQ(reread, !refused);
                if (refused) {
                    // A refusal must not leave the list half changed. Only afterwards is it read
                    // in full, so that the next case starts from an up-to-date list.
                    EXPECT_EQ(ShownIn(*list), before);
                    list->SelectResultFrame->Refresh();
                } else {
                    // The other rows stayed: the result was not read again.
                    EXPECT_TRUE(result.Keeps(probe));
                }
                // The list as the whole refresh leaves it.
                auto fresh = Open(kind);
                if (sorted)
                    fresh->SelectResultFrame->SortByColumn(kDocumentNumberField);
                fresh->SelectResultFrame->Refresh();
                EXPECT_EQ(ShownIn(*list), ShownIn(*fresh));
            }
            // Drops the windows kept during the round, so that the next kind starts without any
            // state in them.
            CloseWindows();
        }
    }
}

// After the editor saved the opened document alone, its row is re-read
// alone; after a run that changed other documents too, the whole list.
TEST_F(InvoicesListTest, OpeningADocumentRereadsItsRowAloneWhenTheEditorChangedNoOther) {
    const uint32_t first = StoreInvoice(u"FV/1", "2024-03-05");
    const uint32_t second = StoreInvoice(u"FV/2", "2024-03-05");
    auto list = Open(0);
    TRecordingEditor& editor = Editor("TRegularInvoiceWnd");
    // With save on, the recording editor reports its run as saved, and the register then has
    // something to bring up to date.
    editor.save = true;
    struct Case {
        const char* name;
        // The editor's count of saves that changed other documents. The register needs it before
        // and after the run: equal counts mean the row alone will do, a higher one or no count at
        // all means reading the whole list.
        std::optional<uint64_t> before;
        bool others;  // the run changes the other document too
        bool rowAlone;
    };
    // The starting count of 3 is arbitrary; only whether it grows matters. Without a count the
    // list is read in full even though no other document changed, as the register cannot know
    // that.
    for (const Case c :
         {Case{"its own document", 3, false, true}, Case{"another document too", 3, true, false},
          Case{"an editor that does not count", std::nullopt, false, false}}) {
        SCOPED_TRACE(c.name);
        editor.savesChangingOthers = c.before;
        // Stands in for the user's edit: it saves the opened invoice through the client and, where
        // the case asks for it, a second one as well.
        editor.inspect = [&](TBasicDataObject& object) {
            auto& invoice = static_cast<TRegularInvoice&>(object);
            invoice.GetData()->Number = invoice.GetData()->Number.GetValue() + u"+";
            invoice.MarkAllChanged();
            invoice.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
            if (c.others) {
                TRegularInvoice other;
                other.Id = second;
                other.LoadFrom(client->RequiredServer(), 0);
                other.GetData()->Number = other.GetData()->Number.GetValue() + u"*";
                other.MarkAllChanged();
                other.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
                // The count goes up by one, from 3 to 4, which is how the register learns that
                // another document was touched.
                editor.savesChangingOthers = *c.before + 1;
            }
        };
        // The first invoice is selected by id in every case, since its number grows with each run
        // and its row may have moved.
        list->SelectResultFrame->SelectId(first);
        const TSelectText probe = list->Query->Result->KeepText(u"probe");
        list->OpenSelected();
        EXPECT_EQ(editor.lastStoredId, first);
        EXPECT_EQ(list->Query->Result->Keeps(probe), c.rowAlone);
        auto fresh = Open(0);
        // The row-alone path could leave the second invoice's row out of date; comparing with a
        // register read afresh would show it.
        EXPECT_EQ(ShownIn(*list), ShownIn(*fresh));
    }
    std::vector<std::string> numbers = Numbers(*list->SelectResultFrame);
    std::sort(numbers.begin(), numbers.end());
    // FV/1 got a "+" in each of the three runs, FV/2 its "*" in the single run that changed it
    // too.
    EXPECT_EQ(numbers, (std::vector<std::string>{"FV/1+++", "FV/2*"}));
}

// Deleted documents lose their rows alone; a document made in the register
// gets its row alone when its editor's save changed no other document (the
// whole list is read otherwise). Each time the list is as a fresh one.
TEST_F(InvoicesListTest, DeletesAndNewDocumentsRereadTheirRowsAlone) {
    StoreInvoice(u"FV/1", "2024-03-05");
    StoreInvoice(u"FV/2", "2024-03-05");
    StoreInvoice(u"FV/3", "2024-03-06");
    StoreNote(u"NK/1", "2024-03-07");
    auto list = Open(0);
    // Compares with a newly opened register. It selects all rows on the way, so selections have to
    // be checked before it is called.
    const auto sameAsFresh = [&] {
        auto fresh = Open(0);
        EXPECT_EQ(ShownIn(*list), ShownIn(*fresh));
    };
    // One invoice and one note, so the delete goes through two object types and both rows have to
    // leave the same result.
    SelectNumbers(*list->SelectResultFrame, {u"FV/2", u"NK/1"});
    TSelectText probe = list->Query->Result->KeepText(u"probe");
    AnswerBoxes({QMessageBox::Yes});
    list->DeleteSelected();
    // The mark is still known: the two rows were taken out and the list was not read again.
    EXPECT_TRUE(list->Query->Result->Keeps(probe));
    std::vector<std::string> numbers = Numbers(*list->SelectResultFrame);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"FV/1", "FV/3"}));
    sameAsFresh();

    TRecordingEditor& editor = Editor("TRegularInvoiceWnd");
    editor.save = true;
    struct Case {
        const char* number;
        std::optional<uint64_t> before;
        bool others;  // the save changes another document too
        bool rowAlone;
    };
    // The same three situations as with an opened document: the count stays at 7, it rises to 8,
    // or there is none.
    for (const Case c : {Case{"FV/4", 7, false, true}, Case{"FV/5", 7, true, false},
                         Case{"FV/6", std::nullopt, false, false}}) {
        SCOPED_TRACE(c.number);
        editor.savesChangingOthers = c.before;
        // Gives the new document its number and date before the editor saves it. Here the editor
        // does the saving, so the hook changes only the object and, where asked, the count.
        editor.inspect = [&](TBasicDataObject& object) {
            auto& invoice = dynamic_cast<TRegularInvoice&>(object);
            invoice.GetData()->Number = textconv::Utf8ToUtf16(c.number);
            invoice.GetData()->IssueDate = ISOTextToDate("2024-03-08");
            if (c.others)
                editor.savesChangingOthers = *c.before + 1;
        };
        probe = list->Query->Result->KeepText(u"probe");
        list->NewDocumentOfKind(1);
        EXPECT_EQ(list->Query->Result->Keeps(probe), c.rowAlone);
        // Checked before sameAsFresh, which selects every row. After the save the new document has
        // to be the one selected, on the partial and on the full path alike.
        ASSERT_EQ(list->SelectResultFrame->GetSelCount(), 1);
        EXPECT_EQ(Utf8(list->SelectResultFrame->GetSelectedRecord(0)
                           ->FieldByColumn(kDocumentNumberField)
                           .ValueString()),
                  c.number);
        sameAsFresh();
    }
    // The hook refers to variables of the loop that are gone now, while the kept editor lives on
    // until the fixture closes it.
    editor.inspect = nullptr;
}

TEST_F(InvoicesListTest, NewDocumentIsSelectedOnlyWhenTheListShowsItsKind) {
    StoreInvoice(u"FV/1", "2024-03-05");
    Settings().SerialNoMode = 0;
    TRecordingEditor& editor = Editor("TRegularInvoiceWnd");
    editor.save = true;
    // Every document made in this test gets the same number, so the number alone cannot tell the
    // three apart.
    editor.inspect = [](TBasicDataObject& object) {
        auto& invoice = dynamic_cast<TRegularInvoice&>(object);
        invoice.GetData()->Number = u"FV/NEW";
        invoice.GetData()->IssueDate = TestClock().Day();
    };
    auto list = Open(1);
    // The new documents are dated by the test clock, so the list has to be on all dates for them
    // to be shown at all.
    SelectAllDates(*list);
    list->NewDocumentOfKind(1);
    ASSERT_EQ(list->SelectResultFrame->GetSelCount(), 1);
    EXPECT_EQ(Utf8(list->SelectResultFrame->GetSelectedRecord(0)
                       ->FieldByColumn(kDocumentNumberField)
                       .ValueString()),
              "FV/NEW");
    // A VAT MP invoice while the list shows VAT invoices: the cursor stays
    // on the row it was on.
    list->NewDocumentOfKind(2);
    // Still one row, and the earlier one: the VAT MP invoice was stored but is not in this list,
    // and the selection must not be lost over it.
    ASSERT_EQ(list->SelectResultFrame->GetSelCount(), 1);
    EXPECT_EQ(Utf8(list->SelectResultFrame->GetSelectedRecord(0)
                       ->FieldByColumn(kDocumentNumberField)
                       .ValueString()),
              "FV/NEW");
    // Both documents went through the editor, so the second was indeed made and was not refused
    // because of the list's kind.
    EXPECT_EQ(editor.runs, 2);

    // All kinds: the document is found by id and kind.
    auto all = Open(0);
    all->NewDocumentOfKind(2);
    ASSERT_EQ(all->SelectResultFrame->GetSelCount(), 1);
    // Three documents are numbered FV/NEW by now, so the check is on column 92, which holds the
    // kind.
    EXPECT_EQ(all->SelectResultFrame->GetSelectedRecord(0)->FieldByColumn(92).GetAsInteger(), 2);
}

// A document whose edit takes it out of the month the list shows leaves the
// cursor on the row now at its place, selected and current: Enter opens it,
// the sums row adds it up and Down goes on to the row after it. The same
// whether its row alone is read again or the whole list.
TEST_F(InvoicesListTest, AnEditThatTakesTheRowOutOfThePeriodLeavesTheRowAtItsPlaceCurrent) {
    // Five are needed: two leave during the test, and the last step still moves from the second
    // row to a third.
    for (const std::u16string number : {u"FV/1", u"FV/2", u"FV/3", u"FV/4", u"FV/5"})
        StoreInvoice(number, "2024-03-05");
    TRecordingEditor& editor = Editor("TRegularInvoiceWnd");
    editor.save = true;
    auto list = Open(1);
    list->show();
    TSelectResultFrame& frame = *list->SelectResultFrame;
    // The month of March 2024.
    TListPeriodFilterExWnd* period = list->PeriodFilter->GetFilterWnd();
    const std::vector<TListPeriodItem>& months = period->ShownItems();
    const auto march = std::find_if(months.begin(), months.end(), [](const TListPeriodItem& item) {
        return item.Number == 3 && item.Year == 2024;
    });
    ASSERT_NE(march, months.end());
    // The distance from the start of the shown items is the combo's index, as the items stand in
    // the combo's order.
    period->CBMonths->setCurrentIndex(static_cast<int>(march - months.begin()));
    list->OnFilterChanged();
    ASSERT_EQ(frame.GetRowCount(), 5);
    // With a count that stays at 3 the row is re-read alone; with no count the whole list is. Both
    // paths have to end in the same place.
    for (const std::optional<uint64_t> rowAlone :
         {std::optional<uint64_t>(3), std::optional<uint64_t>()}) {
        SCOPED_TRACE(rowAlone ? "its row alone" : "the whole list");
        editor.savesChangingOthers = rowAlone;
        // Moves the invoice into April, outside the chosen March, so its row disappears although
        // the document still exists.
        editor.inspect = [&](TBasicDataObject& object) {
            auto& invoice = static_cast<TRegularInvoice&>(object);
            invoice.GetData()->IssueDate = ISOTextToDate("2024-04-02");
            invoice.MarkAllChanged();
            invoice.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
        };
        const int count = frame.GetRowCount();
        // The second row is taken, so there is a row before and one after it. A cursor thrown back
        // to the top would be noticed.
        frame.SelectIndex(1);
        const std::string edited = Numbers(frame)[1];
        const std::string next = Numbers(frame)[2];
        list->OpenSelected();
        ASSERT_EQ(frame.GetRowCount(), count - 1);
        const std::vector<std::string> shown = Numbers(frame);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), edited), 0);
        // The row that followed the edited one now has index 1. With FV/1 to FV/5 in number order,
        // editing FV/2 would leave FV/3 selected.
        EXPECT_EQ(frame.GetSelectedIndexes(), std::vector<int>{1});
        // Selected and current are two separate states of the table. Keys start from the current
        // row, so a selection without it would look right and yet move wrongly.
        EXPECT_EQ(frame.List->currentIndex().row(), 1);
        EXPECT_EQ(shown[1], next);
        EXPECT_TRUE(list->AOpen->isEnabled());
        // A dash would mean that the sums still count nothing as selected; the sums must have
        // followed the new selection.
        for (const auto& cell : frame.SumCells)
            EXPECT_NE(cell->Panel->text().trimmed(), "-");
        frame.List->setFocus();
        // A real key press shows that the list goes on from the new place; setting the index in
        // code would not prove that.
        QTest::keyClick(frame.List, Qt::Key_Down);
        EXPECT_EQ(frame.GetSelectedIndexes(), std::vector<int>{2});
        EXPECT_EQ(frame.List->currentIndex().row(), 2);
    }
    // The hook refers to this test's locals, while the kept editor outlives the function body.
    editor.inspect = nullptr;
}

// An edit that takes the last document out of the chosen month (and its
// year) leaves that month chosen, in both views: the period shown is the
// one the rows are read for, after the edit and when the list is read again
// (as it is when the window opens anew), never another one put in its place
// without a query.
TEST_F(InvoicesListTest, AnEditThatEmptiesTheChosenMonthLeavesItChosenAndShown) {
    StoreInvoice(u"FV/1", "2024-03-05");
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "the month list" : "the period tree");
        // Set before the list is made: in mode 0 the combo decides the period, in mode 1 the tree
        // does.
        GetXDI()->SetMode(mode);
        // The one document of 2025 (the first run's went to 2024).
        const std::u16string number = mode == 0 ? u"FV/2" : u"FV/3";
        // Alone in 2025, so once it is moved the year and its month have no document left that
        // would keep them offered.
        StoreInvoice(number, "2025-01-10");
        auto list = Open(1);
        list->show();
        TSelectResultFrame& frame = *list->SelectResultFrame;
        TListPeriodFilterExWnd* combo = list->PeriodFilter->GetFilterWnd();
        TPanelPeriodFilterWnd* tree = list->AdvancedPeriodFilter->GetFilterWnd();
        // January 2025, as the user chooses it.
        if (mode == 0) {
            const std::vector<TListPeriodItem>& months = combo->ShownItems();
            const auto january = std::find_if(
                months.begin(), months.end(),
                [](const TListPeriodItem& item) { return item.Number == 1 && item.Year == 2025; });
            ASSERT_NE(january, months.end());
            // The combo's own handler was taken away when the list was opened, hence the direct
            // OnFilterChanged call. The tree in the other branch runs the query by itself when its
            // current node changes.
            combo->CBMonths->setCurrentIndex(static_cast<int>(january - months.begin()));
            list->OnFilterChanged();
        } else {
            // The year node is looked up by its text; its first child is the month, January being
            // the only one of 2025 with a document.
            QTreeWidgetItem* year = nullptr;
            for (int i = 0; i < tree->YearNode->childCount(); ++i) {
                if (tree->YearNode->child(i)->text(0) == "2025")
                    year = tree->YearNode->child(i);
            }
            ASSERT_NE(year, nullptr);
            tree->TreeView->setCurrentItem(year->child(0));
        }
        // Gives the visible period as one text for both views. A month node shows the month alone,
        // so the year is taken from its parent; a node without a parent gives an empty text, which
        // matches no period.
        const auto shown = [&] {
            if (mode == 0)
                return combo->CBMonths->currentText().toStdString();
            const QTreeWidgetItem* node = tree->TreeView->currentItem();
            return node != nullptr && node->parent() != nullptr
                       ? node->text(0).toStdString() + " " + node->parent()->text(0).toStdString()
                       : std::string();
        };
        // Checks the period at three levels: what the window shows, what the active filter hands
        // over, and what the query was last given. They can drift apart, for instance when the
        // control falls back to another entry without a run.
        const auto periodHolds = [&](const std::string& when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(shown(), "January 2025");
            const TListFilterBaseFrame* period = list->ActivePeriodFilter();
            EXPECT_EQ(period->GetValue(0), u"2025-01-01");
            EXPECT_EQ(period->GetValue(1), u"2025-01-31");
            const std::vector<std::string>& conditions = list->Query->GetConditions();
            // Guards the two index accesses below. In a lambda it ends only the lambda, so the
            // test goes on with its other checks.
            ASSERT_GE(conditions.size(), 2u);
            EXPECT_EQ(conditions[0], "2025-01-01");
            EXPECT_EQ(conditions[1], "2025-01-31");
        };
        ASSERT_EQ(Numbers(frame), std::vector<std::string>{mode == 0 ? "FV/2" : "FV/3"});
        // The editor (made anew for each window) moves the document to 2024.
        TRecordingEditor& editor = Editor("TRegularInvoiceWnd");
        editor.save = true;
        // The date goes to 2024, so January 2025 becomes empty by the user's own edit while the
        // list is open.
        editor.inspect = [](TBasicDataObject& object) {
            auto& invoice = static_cast<TRegularInvoice&>(object);
            invoice.GetData()->IssueDate = ISOTextToDate("2024-03-06");
            invoice.MarkAllChanged();
            invoice.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
        };
        periodHolds("chosen");
        frame.SelectIndex(0);
        list->OpenSelected();
        EXPECT_EQ(frame.GetRowCount(), 0);
        periodHolds("after the edit");
        // The second path to a lost choice: a run brings the periods up to date with the stored
        // documents, and none of those is in 2025 any more.
        list->RunQuery();
        list->ShowQueryResult();
        EXPECT_EQ(frame.GetRowCount(), 0);
        periodHolds("read again");
        editor.inspect = nullptr;
        // Closes the editors, so the next round gets a new one without this hook, and returns to
        // view mode 0.
        CloseWindows();
    }
}

TEST_F(InvoicesListTest, NewCopiedDuplicatedAndCorrectingDocumentsCarryTheSellersTaxId) {
    // The invoice was stored before the seller's tax id was set.
    StoreInvoice(u"FV/1", "2024-03-05", 1, [](TRegularInvoice& invoice) {
        // This seller has a name and an address but no tax number. Copies of the invoice would
        // inherit the gap if the numbers were not taken from the settings.
        invoice.GetData()->GetIssuer()->Name = u"Hurtownia Zenit";
        invoice.GetData()->GetIssuer()->Address = u"ul. Długa 5";
    });
    Settings().NIP = "725-18-01-126";
    Settings().PESEL = "80010112345";
    std::vector<std::string> taxIds;
    // One hook for both editor classes, because the correcting documents open in TCrtInvoiceWnd
    // and the rest in TRegularInvoiceWnd.
    const auto record = [&](TBasicDataObject& object) {
        const TCustomer& issuer = *dynamic_cast<TBasicDocument&>(object).GetIssuer();
        taxIds.push_back(Utf8(issuer.VatId.GetValue()) + " " + Utf8(issuer.Pesel.GetValue()));
    };
    Editor("TRegularInvoiceWnd").inspect = record;
    Editor("TCrtInvoiceWnd").inspect = record;
    auto list = Open(1);
    list->NewDocumentOfKind(1);
    // Four actions on the stored invoice, after the one new document above, give the five entries
    // expected. The row is selected again each time, since the run before may have changed the
    // selection.
    for (QAction* action : {list->AClone, list->ADuplicate, list->ACorrect, list->ANullify}) {
        SCOPED_TRACE(action->objectName().toStdString());
        SelectNumbers(*list->SelectResultFrame, {u"FV/1"});
        action->trigger();
    }
    EXPECT_EQ(taxIds, std::vector<std::string>(5, "725-18-01-126 80010112345"));
}

TEST_F(InvoicesListTest, CloneWithAdditionalsNeedsAutomaticNumbering) {
    StoreInvoice(u"FV/1", "2024-03-05");
    auto list = Open(1);
    list->SelectResultFrame->SelectIndex(0);
    // Mode 1 stands for numbering that is not automatic, and the command then has to refuse with a
    // message before any editor runs.
    Settings().SerialNoMode = 1;
    AnswerBox(QMessageBox::Ok);
    list->ACloneWithSlips->trigger();
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_NE(shownBoxes[0].find("automatic numbering"), std::string::npos);
    EXPECT_EQ(Editor("TRegularInvoiceWnd").runs, 0);
}

// --- Action states ---

TEST_F(InvoicesListTest, ActionStatesFollowSelectionKindAndPaymentSetting) {
    // The smallest set that covers no row, one, two, and a note, which cannot be corrected like an
    // invoice.
    StoreInvoice(u"FV/1", "2024-03-05");
    StoreInvoice(u"FV/2", "2024-03-05");
    StoreNote(u"NK/1", "2024-03-07");
    struct Case {
        int kind;
        std::vector<std::u16string> selected;
        bool payments;
        // open, clone, clone with slips, correct, delete with slips, paid
        std::vector<bool> enabled;
    };
    // Two rules are easy to miss. With two invoices selected only the delete with slips and "paid"
    // stay on, as these can work on several documents. A lone note turns "paid" off in the list of
    // notes but not in the list of all kinds.
    const Case cases[] = {
        {1, {}, true, {false, false, false, false, false, false}},
        {1, {u"FV/1"}, true, {true, true, true, true, true, true}},
        {1, {u"FV/1"}, false, {true, true, true, true, true, false}},
        {1, {u"FV/1", u"FV/2"}, true, {false, false, false, false, true, true}},
        {4, {u"NK/1"}, true, {true, true, false, false, true, false}},
        {0, {u"NK/1"}, true, {true, true, false, false, true, true}},
        {0, {u"FV/2"}, true, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(c.selected.size()));
        // Set before the register is opened, since the state of "paid" depends on whether the
        // payment columns are shown.
        Settings().ShowPaymentTerms = c.payments;
        auto list = Open(c.kind);
        SelectNumbers(*list->SelectResultFrame, c.selected);
        list->OnSelectionChanged();
        // The order has to match the six flags of each case, which are compared by position.
        const QAction* actions[] = {list->AOpen,    list->AClone,           list->ACloneWithSlips,
                                    list->ACorrect, list->ADeleteWithSlips, list->AMakeFullyPaid};
        for (size_t i = 0; i < std::size(actions); ++i)
            EXPECT_EQ(actions[i]->isEnabled(), c.enabled[i])
                << actions[i]->objectName().toStdString();
        // These two have no flag of their own in the table, since each shares its condition with
        // another action.
        EXPECT_EQ(list->ADuplicate->isEnabled(), list->AClone->isEnabled());
        EXPECT_EQ(list->ANullify->isEnabled(), list->ACorrect->isEnabled());
        // New documents do not depend on a selection, so their actions stay on in every case.
        for (const auto& entry : list->NewActions)
            EXPECT_TRUE(entry.Action->isEnabled());
    }
}

// --- Deleting and settling ---

// Deleting an invoice that a correction and a voucher refer to: the
// question names both and what becomes of them, and offers the delete with
// additionals; "Delete" leaves the voucher stored and detached, "Delete
// with additionals" deletes it too, keeping (the default) deletes nothing.
// The correction stays stored in every case. The menu's delete with
// additionals asks without the plain delete.
TEST_F(InvoicesListTest, DeletingADocumentOthersReferToNamesThemAndWhatBecomesOfThem) {
    struct Case {
        bool withSlipsCommand;
        const char* button;
        bool deleted;
        int vouchersLeft;
    };
    // Each row is one answer to the question. The empty button name stands for Enter, which must
    // take the default and keep the document. One voucher is stored with the invoice, so one left
    // means that it was spared.
    const Case cases[] = {
        {false, "BAct", true, 1},   {false, "BOther", true, 0},
        {false, "BKeep", false, 1}, {false, "", false, 1},  // Enter: the default
        {true, "BAct", true, 0},    {true, "BKeep", false, 1},
    };
    // The opening part is the same for both commands, as a correction stays stored either way. The
    // texts differ in what they say about the voucher.
    const std::string deleteOnly =
        "Delete the selected documents (1)?\n\n"
        "The corrections that refer to the deleted documents stay "
        "stored unchanged (they keep their own copy of the corrected "
        "document's number and data):\n"
        "Correcting invoice FK/1 (corrects FV/1)\n\n";
    const std::string voucher = "Payment receipt (incoming) KP/FV/1 (attached to FV/1)";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.withSlipsCommand ? "with additionals, " : "") + c.button);
        // Vouchers that were detached in earlier cases stay in the store, so the counts are
        // compared with this starting number and not with fixed ones.
        const int slipsBefore = RequestSlipCount(TestDatabase().Client());
        const uint32_t invoiceId =
            StoreInvoice(u"FV/1", "2024-03-05", 1, [](TRegularInvoice& invoice) {
                TPaymentReceipt* kp = invoice.AddKP(ISOTextToDate("2024-03-05"));
                kp->GetData()->Number = u"KP/FV/1";
                kp->GetData()->IssueDate = ISOTextToDate("2024-03-05");
            });
        const uint32_t otherId = StoreInvoice(u"FV/2", "2024-03-06");
        TCrtInvoice correction;
        correction.GetData()->Number = u"FK/1";
        correction.GetData()->IssueDate = ISOTextToDate("2024-03-07");
        // The correction refers to the invoice by number alone, not by id, and still has to be
        // found and named in the question.
        correction.GetCorrectedData()->Number = u"FV/1";
        const uint32_t correctionId =
            correction.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
        const int documentsBefore = RequestSaleDocumentCount(TestDatabase().Client());

        auto list = Open(1);
        SelectNumbers(*list->SelectResultFrame, {u"FV/1"});
        std::string text;
        std::vector<std::string> buttons;
        // Set up before the trigger, as the question is modal. It notes text and buttons first and
        // presses the case's button last, since that closes the box.
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            text = box->text().toStdString();
            for (QAbstractButton* button : box->buttons())
                buttons.push_back(button->objectName().toStdString() + "=" +
                                  button->text().toStdString());
            ASSERT_NE(box->defaultButton(), nullptr);
            // The default has to be the answer that deletes nothing, so that a hasty Enter does no
            // harm.
            EXPECT_EQ(box->defaultButton()->objectName(), "BKeep");
            SaveScreenshot(box, "invoices_list_delete_dependents");
            if (std::string(c.button).empty()) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            auto* button = box->findChild<QPushButton*>(c.button);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        (c.withSlipsCommand ? list->ADeleteWithSlips : list->ADelete)->trigger();
        if (c.withSlipsCommand) {
            EXPECT_EQ(text, deleteOnly +
                                "The payment documents attached to the deleted documents are "
                                "deleted with them:\n" +
                                voucher);
            // Sorted because the order of a message box's buttons depends on the platform's style.
            std::sort(buttons.begin(), buttons.end());
            EXPECT_EQ(buttons, (std::vector<std::string>{"BAct=Delete with additionals",
                                                         "BKeep=Do not delete"}));
        } else {
            EXPECT_EQ(text, deleteOnly +
                                "Payment documents attached to the deleted documents: \"Delete\" "
                                "keeps them stored, detached from the document; \"Delete with "
                                "additionals\" deletes them with it:\n" +
                                voucher);
            std::sort(buttons.begin(), buttons.end());
            EXPECT_EQ(buttons, (std::vector<std::string>{"BAct=Delete", "BKeep=Do not delete",
                                                         "BOther=Delete with additionals"}));
        }
        // One document fewer at most: the correction and FV/2 are stored in every case, whatever
        // was answered.
        EXPECT_EQ(RequestSaleDocumentCount(TestDatabase().Client()),
                  documentsBefore - (c.deleted ? 1 : 0));
        EXPECT_EQ(RequestSlipCount(TestDatabase().Client()), slipsBefore + c.vouchersLeft);
        const std::vector<std::string> rowsLeft =
            c.deleted ? std::vector<std::string>{"FV/2"} : std::vector<std::string>{"FV/1", "FV/2"};
        EXPECT_EQ(Numbers(*list->SelectResultFrame), rowsLeft);
        // The documents go for the next case (a voucher left detached stays).
        list.reset();
        // The question is asked about everything stored, so the next case needs a clean start; the
        // windows go before the documents they may have shown.
        DestroyKeptWindows();
        TBasicDataObject::DeleteObjects(TestDatabase().Client(),
                                        static_cast<TObjectTypeCode>(ObjectType::kCrtInvoice),
                                        {correctionId});
        const std::vector<uint32_t> invoicesLeft =
            c.deleted ? std::vector<uint32_t>{otherId} : std::vector<uint32_t>{invoiceId, otherId};
        for (const uint32_t id : invoicesLeft)
            TBasicDataObject::DeleteObjects(
                TestDatabase().Client(), static_cast<TObjectTypeCode>(ObjectType::kRegularInvoice),
                {id});
        // Deleting through the client takes the attached voucher along. The count is back at its
        // start only in the cases where nothing had been detached.
        if (!c.deleted) {
            EXPECT_EQ(RequestSlipCount(TestDatabase().Client()),
                      slipsBefore);  // went with its invoice
        }
    }
}

TEST_F(InvoicesListTest, DeleteUsesEachRowsTypeWithAllKindsAndTheKindsTypeOtherwise) {
    StoreInvoice(u"FV/1", "2024-03-05");
    StoreNote(u"NK/1", "2024-03-07");
    auto list = Open(0);
    list->SelectResultFrame->SelectAll();
    AnswerBoxes({QMessageBox::Yes});
    list->DeleteSelected();
    // The recorder stands between the client and the server. Action 8 is the delete request, and
    // the two object types must not be put into one.
    const auto deletes = recorder->WithAction(8);
    ASSERT_EQ(deletes.size(), 2u);
    std::vector<std::string> types;
    for (const auto& lines : deletes) {
        for (const std::string& line : lines) {
            if (line.rfind("objecttype=", 0) == 0)
                types.push_back(line);
        }
    }
    std::sort(types.begin(), types.end());
    // The invoice's row gives 15 and the note's 31. With the type of the list's kind alone, one of
    // the two would have been asked for under the wrong type.
    EXPECT_EQ(types, (std::vector<std::string>{"objecttype=15", "objecttype=31"}));
    EXPECT_EQ(RequestSaleDocumentCount(TestDatabase().Client()), 0);
}

TEST_F(InvoicesListTest, NoAnswerDeletesNothing) {
    StoreInvoice(u"FV/1", "2024-03-05");
    auto list = Open(1);
    list->SelectResultFrame->SelectAll();
    AnswerBoxes({QMessageBox::No});
    list->DeleteSelected();
    // No request at all was sent, which says more than the unchanged count: the question comes
    // before anything reaches the server.
    EXPECT_TRUE(recorder->WithAction(8).empty());
    EXPECT_EQ(RequestSaleDocumentCount(TestDatabase().Client()), 1);
}

TEST_F(InvoicesListTest, AFailingDeleteMidwayStillRefreshesAndWritesTheDataFile) {
    StoreInvoice(u"FV/1", "2024-03-05");
    StoreInvoice(u"FV/2", "2024-03-06");
    StoreInvoice(u"FV/3", "2024-03-07");
    // Wraps the real server and refuses the second delete, so the first one has already been
    // carried out when the failure comes.
    TRefusingDeletes refusing(server, 2);
    client->SetServer(&refusing);
    // The file is removed so that its being there afterwards proves a write by the delete that
    // broke off.
    std::filesystem::remove(DataFile());
    auto list = Open(1);
    list->SelectResultFrame->SelectAll();
    // Two boxes are awaited: the question, then the refusal's message.
    AnswerBoxes({QMessageBox::Yes, QMessageBox::Ok});
    // The action is triggered and DeleteSelected not called directly, because the failure is
    // turned into a message by the action's handler.
    list->ADelete->trigger();  // the handler shows the refusal
    // The first delete stands and is shown and written; the others stay.
    EXPECT_EQ(Numbers(*list->SelectResultFrame).size(), 2u);
    EXPECT_EQ(RequestSaleDocumentCount(TestDatabase().Client()), 2);
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
    ASSERT_EQ(shownBoxes.size(), 2u);
    EXPECT_NE(shownBoxes[1].find("The store is locked."), std::string::npos);
    // Counts the refused request too, as it is recorded before the refusal is written. Two of
    // three means that the run ended at the failure.
    EXPECT_EQ(refusing.WithAction(8).size(), 2u);  // the third was not tried
    // The refusing server is a local of this test; the client must not point to it once the test
    // is over.
    client->SetServer(recorder.get());
}

TEST_F(InvoicesListTest, AFailedWriteOfTheDataFileOnlyWarnsAndTheDeleteStands) {
    StoreInvoice(u"FV/1", "2024-03-05");
    StoreInvoice(u"FV/2", "2024-03-06");
    // A folder where the data file should be: the write cannot replace it.
    std::filesystem::remove(DataFile());
    // A directory cannot be replaced by renaming a file over it, so the write fails for any user,
    // root included.
    std::filesystem::create_directory(DataFile());
    auto list = Open(1);
    SelectNumbers(*list->SelectResultFrame, {u"FV/1"});
    AnswerBoxes({QMessageBox::Yes});  // the warning is the services' box
    list->DeleteSelected();
    EXPECT_EQ(Numbers(*list->SelectResultFrame), (std::vector<std::string>{"FV/2"}));
    EXPECT_EQ(RequestSaleDocumentCount(TestDatabase().Client()), 1);
    // The warning has to name the file, so the user knows what was not written. AllMessages is
    // searched because this text comes through the services and not through an answered box.
    EXPECT_NE(AllMessages().find(DataFile()), std::string::npos) << AllMessages();
    // Clears the directory away, so that later writes of the data file find the place free.
    std::filesystem::remove_all(DataFile());
}

TEST_F(InvoicesListTest, MakeFullyPaidSettlesExactlyTheSelectedDocumentsInOneRequest) {
    // Without PaymentInfoKept the invoice would have no known payments to settle. With it and a
    // term of seven days the full 123.00 is outstanding.
    auto unpaid = [](TRegularInvoice& invoice) {
        invoice.GetInvoiceData()->PaymentInfoKept = true;
        TPaymentTerms& terms = *invoice.GetPaymentTerms();
        terms.Mode = kPayTransfer;
        terms.Kind = kTermDays;
        terms.Count = 7;
    };
    StoreInvoice(u"FV/1", "2024-03-05", 1, unpaid);
    StoreInvoice(u"FV/2", "2024-03-05", 1, unpaid);
    Settings().ShowPaymentTerms = true;
    auto list = Open(0);
    // Only the second of two alike invoices is selected; the first is there to show that it stays
    // untouched.
    SelectNumbers(*list->SelectResultFrame, {u"FV/2"});
    list->OnSelectionChanged();
    AnswerBoxes({QMessageBox::Yes});
    list->AMakeFullyPaid->trigger();
    // Several kinds of request share action 51, so those without exaction=13 are passed over
    // before counting.
    const auto requests = recorder->WithAction(51);
    int settles = 0;
    for (const auto& lines : requests) {
        if (std::find(lines.begin(), lines.end(), "exaction=13") == lines.end())
            continue;
        ++settles;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "documenttype=1"), lines.end());
        // The payment is dated the day of the list's clock.
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "documentdate=" + DateToISOText(TestClock().Day())),
                  lines.end());
    }
    // One request for the selection, whatever else the command sent with the same action number.
    EXPECT_EQ(settles, 1);
    // Reads the outstanding amounts back from the refreshed rows by document number, so the result
    // does not depend on row order.
    std::map<std::string, std::string> remaining;
    for (int row = 0; row < list->SelectResultFrame->GetRowCount(); ++row) {
        const TSelectRecord* record = list->SelectResultFrame->GetRecord(row);
        remaining[Utf8(record->FieldByColumn(kDocumentNumberField).ValueString())] =
            Utf8(record->FieldByColumn(160).ValueString());
    }
    EXPECT_NE(remaining["FV/1"], remaining["FV/2"]);
    // The values are compared as numbers because the canonical text of zero is not the point. FV/1
    // still owes 100.00 plus 23 %, that is 123.00.
    EXPECT_EQ(CanonicalTextToFloat(remaining["FV/2"]), 0.0);
    EXPECT_EQ(CanonicalTextToFloat(remaining["FV/1"]), 123.0);
}

// --- Rows and sums ---

TEST_F(InvoicesListTest, SharedNumbersCountOnceAndMixedCurrenciesGiveNoSums) {
    // Four rows with two distinct numbers: the original, its duplicate and "fv/1" are one document
    // for the sums, FV/2 the other.
    StoreInvoice(u"FV/1", "2024-03-05");
    StoreInvoice(u"FV/1", "2024-03-05", 1,
                 [](TRegularInvoice& invoice) { invoice.GetData()->Duplicate = true; });
    StoreInvoice(u"fv/1", "2024-03-05");
    StoreInvoice(u"FV/2", "2024-03-05");
    auto list = Open(1);
    TSelectResultFrame& frame = *list->SelectResultFrame;
    // The duplicate's number carries the suffix.
    std::vector<std::string> shown;
    for (int row = 0; row < frame.GetRowCount(); ++row)
        shown.push_back(frame.FillItem(row)[0].toStdString());
    // Sorted by character code, which puts the lower-case "fv/1" after the upper-case numbers.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"FV/1", "FV/1 (duplicate)", "FV/2", "fv/1"}));
    // Nothing selected: "-".
    frame.ClearSelection();
    frame.UpdateSums();
    ASSERT_FALSE(frame.SumCells.empty());
    for (const auto& cell : frame.SumCells)
        EXPECT_EQ(cell->Panel->text().trimmed().toStdString(), "-");
    frame.SelectAll();
    // FV/1 (three rows, letter case ignored) once, FV/2 once: 2 x 123.00 gross.
    for (const auto& cell : frame.SumCells) {
        // Field 275 is the gross column and 273 the net one. Counting every row would give 492,00
        // and 400,00 instead of 246,00 and 200,00.
        if (cell->FieldId == 275) {
            EXPECT_EQ(cell->Panel->text().trimmed().toStdString(), "246,00");
        }
        if (cell->FieldId == 273) {
            EXPECT_EQ(cell->Panel->text().trimmed().toStdString(), "200,00");
        }
    }
    // True sums the selected rows and false all rows. With everything selected both give 246.00,
    // in ten-thousandths 2460000.
    EXPECT_EQ(list->ColumnMoneyTotal(275, true), 2460000);
    EXPECT_EQ(list->ColumnMoneyTotal(275, false), 2460000);
    // A sort moves the rows: the sums row still knows each row's number, and
    // agrees with the report's totalling.
    auto gross = [&] {
        for (const auto& cell : frame.SumCells) {
            if (cell->FieldId == 275)
                return cell->Panel->text().trimmed().toStdString();
        }
        return std::string("<no cell>");
    };
    // Sorting by the same column twice turns the order round, so the check runs on two different
    // row orders.
    for (int sort = 0; sort < 2; ++sort) {
        frame.SortByColumn(kDocumentNumberField);
        SelectNumbers(frame, {u"FV/1", u"fv/1"});
        // Two rows are numbered "FV/1" in the store, the duplicate's suffix being added for
        // display only, and one "fv/1": three rows, counted once at 123,00.
        EXPECT_EQ(frame.GetSelCount(), 3);
        EXPECT_EQ(gross(), "123,00");
        EXPECT_EQ(list->ColumnMoneyTotal(275, true), 1230000);
        SelectNumbers(frame, {u"fv/1", u"FV/2"});
        EXPECT_EQ(gross(), "246,00");
        EXPECT_EQ(list->ColumnMoneyTotal(275, true), 2460000);
    }
}

// A document kept by an earlier version with amounts beyond the largest
// kept shows them empty; a selection that holds it has no known sum, and its
// sums row and the report's say so, never 0,00 or the sum of the others.
TEST_F(InvoicesListTest, ASelectedRowWithoutAmountsLeavesEverySumUnknown) {
    StoreInvoice(u"FV/1", "2024-03-05");
    StoreInvoice(u"FV/9", "2024-03-06", 1, [](TRegularInvoice& invoice) {
        auto* line = dynamic_cast<TRegInvoiceRecord*>(invoice.GetRecords()->GetItem(0));
        // Each price within the limit, the line's amount 1000 times beyond.
        line->GetProduct()->NetPrice = Money{90'000'000'000'000} * kMoneyPerUnit;
        line->GetProduct()->GrossPrice = Money{90'000'000'000'000} * kMoneyPerUnit;
        line->GetQuantity()->Quantity = 1000;
    });
    auto list = Open(1);
    TSelectResultFrame& frame = *list->SelectResultFrame;
    // The text for a missing cell differs from any sum, so a column that has lost its cell fails
    // the comparison and does not pass for an unknown sum.
    const auto sumText = [&](uint32_t field) {
        for (const auto& cell : frame.SumCells) {
            if (cell->FieldId == field)
                return cell->Panel->text().trimmed().toStdString();
        }
        return std::string("<no cell>");
    };
    // Taken from the loaded texts, so the test does not depend on their wording. Were it empty, an
    // empty cell would pass as the right answer, hence the check after it.
    const std::string unknown = GLS_LngStr("SELECTRESULTFRAME", "SumNotComputed");
    ASSERT_FALSE(unknown.empty());
    // Alone, and beside an invoice with a known amount: in the second case a sum of 123,00 would
    // look plausible and be wrong.
    for (const bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "alone" : "with another");
        SelectNumbers(frame, alone ? std::vector<std::u16string>{u"FV/9"}
                                   : std::vector<std::u16string>{u"FV/1", u"FV/9"});
        for (const uint32_t field : {273u, 274u, 275u}) {
            EXPECT_EQ(sumText(field), unknown) << field;
            // The total is an optional without a value and not zero, so a report can tell an
            // unknown sum from an empty one.
            EXPECT_EQ(list->ColumnMoneyTotal(field, true), std::nullopt) << field;
        }
    }
    // Once the row is out of the selection the sums are known again; the unknown state must not
    // stick.
    SelectNumbers(frame, {u"FV/1"});
    EXPECT_EQ(sumText(275), "123,00");
    EXPECT_EQ(list->ColumnMoneyTotal(275, true), 1230000);
    frame.SelectAll();
    EXPECT_EQ(sumText(275), unknown);
    SaveScreenshot(list.get(), "invoices_list_sum_unknown");
}

TEST_F(InvoicesListTest, TwoCurrenciesAmongTheSelectedRowsShowADashInEverySumCell) {
    StoreInvoice(u"FV/1", "2024-03-05");
    StoreInvoice(u"FV/2", "2024-03-05", 1,
                 [](TRegularInvoice& invoice) { invoice.GetData()->Currency = 2; });
    auto list = Open(1);
    TSelectResultFrame& frame = *list->SelectResultFrame;
    frame.SelectAll();
    // True asks about the selected rows only, which is why the answer changes below when FV/2 is
    // selected alone.
    EXPECT_FALSE(list->RowsShareCurrency(true));
    ASSERT_FALSE(frame.SumCells.empty());
    for (const auto& cell : frame.SumCells)
        EXPECT_EQ(cell->Panel->text().trimmed().toStdString(), "-");
    std::vector<std::string> cells;
    // On a refusal the function leaves the cells as they were, so the caller has no half-filled
    // row to take back.
    EXPECT_FALSE(list->AppendSummaryRow(cells, true, {273, 274, 275}, tsHTML));
    EXPECT_TRUE(cells.empty());
    SelectNumbers(frame, {u"FV/2"});
    EXPECT_TRUE(list->RowsShareCurrency(true));
}

TEST_F(InvoicesListTest, MissingPaymentDateReadsNotApplicableAndUnknownPaymentsADash) {
    StoreInvoice(u"FV/1", "2024-03-05");  // no payment information kept
    // Payments are kept for this one and the term is zero days, so the date due is the day of
    // issue itself.
    StoreInvoice(u"FV/2", "2024-03-05", 1, [](TRegularInvoice& invoice) {
        invoice.GetInvoiceData()->PaymentInfoKept = true;
        invoice.GetPaymentTerms()->Mode = kPayTransfer;
        invoice.GetPaymentTerms()->Kind = kTermDays;
        invoice.GetPaymentTerms()->Count = 0;
        invoice.GetPaymentTerms()->DueDate = ISOTextToDate("2024-03-05");
    });
    Settings().ShowPaymentTerms = true;
    auto list = Open(1);
    TSelectResultFrame& frame = *list->SelectResultFrame;
    ASSERT_NE(frame.OnDrawCell, nullptr);
    // The column's place is looked up by field id, because positions shift with the layout; a
    // missing field gives the size of the list, which the check below catches.
    const int paid =
        static_cast<int>(std::find(frame.ColumnFieldIds.begin(), frame.ColumnFieldIds.end(), 159u) -
                         frame.ColumnFieldIds.begin());
    const int date =
        static_cast<int>(std::find(frame.ColumnFieldIds.begin(), frame.ColumnFieldIds.end(), 164u) -
                         frame.ColumnFieldIds.begin());
    ASSERT_LT(paid, static_cast<int>(frame.ColumnFieldIds.size()));
    for (int row = 0; row < frame.GetRowCount(); ++row) {
        TSelectRecord* record = frame.GetRecord(row);
        const bool kept = record->FieldByColumn(139).GetAsBoolean();
        // The handler needs a painter, and a small image gives it one without any window being
        // shown.
        QImage image(100, 20, QImage::Format_RGB32);
        QPainter painter(&image);
        // Starts as false and is set by the handler: true leaves the text to the frame, false
        // means that the cell is already drawn.
        bool drawText = false;
        frame.OnDrawCell(frame, record->FieldByColumn(159), "0,00", QRect(0, 0, 100, 20),
                         QStyle::State_None, painter, drawText);
        EXPECT_EQ(drawText, kept);  // the dash is drawn by the register itself
        const QString dateText = frame.FillItem(row)[date];
        // FV/1 has no payment date: "n/a" and an empty value text.
        const bool dated = Utf8(record->FieldByColumn(93).ValueString()) == "FV/2";
        EXPECT_EQ(dateText == "n/a", !dated);
        // "n/a" is made for display only. The record's own value stays empty and must not be taken
        // for a date.
        EXPECT_EQ(record->FieldByColumn(164).ValueString().empty(), !dated);
    }
}

TEST_F(InvoicesListTest, OverduePaymentsAreRedFromTheSetNumberOfDays) {
    const TDateTime today = ISOTextToDate("2024-03-10");
    // Holds the clock at 10 March 2024 for the life of the object, so the days overdue do not
    // depend on when the test runs.
    TClockAt fixed(TestClock(), today);
    StoreInvoice(u"FV/1", "2024-03-01", 1, [&](TRegularInvoice& invoice) {
        invoice.GetInvoiceData()->PaymentInfoKept = true;
        invoice.GetPaymentTerms()->Mode = kPayTransfer;
        invoice.GetPaymentTerms()->Kind = kTermDays;
        invoice.GetPaymentTerms()->Count = 7;  // due on 2024-03-08
    });
    Settings().ShowPaymentTerms = true;
    Settings().HilightOverdue = true;
    auto list = Open(1);
    TSelectResultFrame& frame = *list->SelectResultFrame;
    ASSERT_EQ(frame.GetRowCount(), 1);
    TSelectRecord* record = frame.GetRecord(0);
    // Dates count in days: 1 March plus 7 gives the 8th, two days before the clock's day. The
    // thresholds of 2 and 3 below lie on either side of the change.
    ASSERT_EQ(record->FieldByColumn(164).GetAsDate(), today - 2);
    // Calls the drawing handler on a black pen and returns the pen's colour afterwards: the
    // handler sets the colour and leaves the text to the frame.
    auto penOf = [&](uint32_t fieldId, QStyle::State state) {
        QImage image(100, 20, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        bool drawText = false;
        frame.OnDrawCell(frame, record->FieldByColumn(fieldId), "x", QRect(0, 0, 100, 20), state,
                         painter, drawText);
        return painter.pen().color();
    };
    const QColor red(255, 0, 0);
    Settings().PaymentOverdue = 2;
    // Two days overdue at a threshold of 2 is red already, so the limit itself counts. At 3 the
    // cell returns to the colour of its kind.
    EXPECT_EQ(penOf(164, QStyle::State_None), red);
    EXPECT_EQ(penOf(160, QStyle::State_None), red);
    // Only the payment cells turn red; the number keeps the colour of VAT invoices.
    EXPECT_EQ(penOf(93, QStyle::State_None), GetInvoiceTypeColor(1));
    // A selected row is left out, as red text would meet the selection's background.
    EXPECT_NE(penOf(164, QStyle::State_Selected), red);
    Settings().PaymentOverdue = 3;
    EXPECT_EQ(penOf(164, QStyle::State_None), GetInvoiceTypeColor(1));
    // The switch wins over the number of days: the threshold is met again here, but the cell stays
    // in its kind's colour.
    Settings().HilightOverdue = false;
    Settings().PaymentOverdue = 2;
    EXPECT_EQ(penOf(164, QStyle::State_None), GetInvoiceTypeColor(1));
}

TEST_F(InvoicesListTest, ReportSumsRowIsTheExactMoneyTotalAndFollowsTheSummaryBox) {
    auto list = Open(1);
    // 100,000 VAT invoices of two-decimal amounts, every tenth number twice.
    auto result = std::make_unique<TSelectResult>();
    // Pairs of field id and column type for a result put together by hand, in the order in which
    // the fields are added to each record below.
    const std::pair<uint32_t, uint32_t> columns[] = {{12, 3}, {151, 3}, {93, 6},
                                                     {94, 8}, {275, 5}, {326, 12}};
    for (const auto& [field, type] : columns) {
        result->ColumnIds.push_back(field);
        result->ColumnTypes.push_back(type);
        result->ColumnAliases.push_back(u"c" + textconv::Utf8ToUtf16(std::to_string(field)));
    }
    Money expected = 0;
    for (int i = 0; i < 100000; ++i) {
        TSelectRecord* record = result->AddRecord();
        // Spreads the amounts in whole hundredths, from 0.17 up. The largest product, 99999 *
        // 7919, is about 792 million and still fits an int.
        const Money amount = static_cast<Money>((i * 7919) % 100000) * 100 + 1700;
        // Rows 9, 19, 29 and so on take the number of the row before, so row 9 is FV/8 again.
        // Their own amounts differ and must not be added, as the first row with a number is the
        // one that counts.
        const bool repeated = i % 10 == 9;  // shares its number with the row before
        if (!repeated)
            expected += amount;
        record->AddField(u"15");
        record->AddField(textconv::Utf8ToUtf16(std::to_string(i + 1)));
        record->AddField(textconv::Utf8ToUtf16("FV/" + std::to_string(repeated ? i - 1 : i)));
        record->AddField(u"2024-03-05");
        record->AddField(textconv::Utf8ToUtf16(MoneyToCanonicalText(amount)));
        record->AddField(u"PLN");
    }
    // Replaces the list's real result. ShowResult then builds the rows from it as if the query had
    // returned them.
    list->Query->Result = std::move(result);
    list->SelectResultFrame->ShowResult();
    ASSERT_EQ(list->SelectResultFrame->GetRowCount(), 100000);

    TDocumentsHtmlReportWnd html;
    html.CBSummary->setChecked(true);
    // Preparing a dialog also lets the register know which dialog the report is for; its summary
    // box is then asked when the row is built.
    list->PrepareReportWnd(html);
    EXPECT_EQ(html.GetReportTitle().toStdString(), "Saved VAT invoices");
    std::vector<std::string> cells;
    ASSERT_TRUE(list->AppendSummaryRow(cells, false, {93, 275, 326}, tsHTML));
    // One cell for each requested column, empty where there is nothing to add up. The sum stands
    // under 275, the middle one of the three.
    EXPECT_EQ(cells, (std::vector<std::string>{"", FormatCurrencyValue(expected, 2, true), ""}));
    EXPECT_EQ(list->ColumnMoneyTotal(275, false), expected);

    // Without the box, and from a dialog that has none, no sums row.
    html.CBSummary->setChecked(false);
    // The box is read when the row is asked for, so unticking it takes effect without preparing
    // the dialog again.
    cells.clear();
    EXPECT_FALSE(list->AppendSummaryRow(cells, false, {93, 275, 326}, tsHTML));
    TPrintDocumentsReportWnd print;
    print.CBSummary->setChecked(true);
    list->PrepareReportWnd(print);
    EXPECT_TRUE(list->AppendSummaryRow(cells, false, {275}, tsDocRender));
    // This dialog has no summary box. The print dialog before it had its box ticked, so a sums row
    // here would mean that the earlier dialog was still being asked.
    TXlsReportWnd xls;
    list->PrepareReportWnd(xls);
    cells.clear();
    EXPECT_FALSE(list->AppendSummaryRow(cells, false, {275}, tsXLS));
    EXPECT_TRUE(cells.empty());
}

// --- Kind combo, payment options, closing ---

TEST_F(InvoicesListTest, KindComboMapsIndexesAndSetKindIgnoresUnknownKinds) {
    TInvoiceTypeFrame frame;
    // The combo's order is not that of the kind numbers: index 4 is kind 9 and index 10 is kind 6.
    // Settings and queries use the kind, so the mapping has to hold both ways.
    const int kinds[] = {0, 1, 2, 3, 9, 7, 5, 4, 8, 10, 6};
    for (int index = 0; index < 11; ++index)
        EXPECT_EQ(frame.KindOfIndex(index), kinds[index]);
    // An index past the end counts as all kinds.
    EXPECT_EQ(frame.KindOfIndex(11), 0);
    int changes = 0;
    frame.OnKindChange = [&](QObject*) { ++changes; };
    frame.SetKind(4);
    // Kind 4 sits at index 7 in the table above; this is the way back from kind to index.
    EXPECT_EQ(frame.CBInvoiceType->currentIndex(), 7);
    // Neither number is a kind, so the choice stays at 4. No change is reported for any of the
    // SetKind calls, as the handler is meant for the user's picks.
    frame.SetKind(11);
    frame.SetKind(-1);
    EXPECT_EQ(frame.GetKind(), 4);
    EXPECT_EQ(changes, 0);
    // Picking an item tells the host.
    frame.CBInvoiceType->activated(4);
    EXPECT_EQ(changes, 1);
    // The items are painted in their kind's colour, here the fourth item, whose index and kind are
    // both 3.
    EXPECT_EQ(frame.CBInvoiceType->itemData(3, Qt::ForegroundRole).value<QColor>(),
              QColor(0, 129, 0));
    EXPECT_EQ(GetInvoiceTypeColor(5), QColor(128, 0, 0));
    EXPECT_EQ(GetInvoiceTypeColor(4), QColor(168, 96, 0));
}

// The user's guide counts eight Tabs from where the register opens to its
// list, where Down and Enter work; Shift+Tab and Tab step over one control
// each. That holds however the window was left the time before: on another
// kind ("all kinds" among them), with the focus anywhere.
TEST_F(InvoicesListTest, EightTabsReachTheListFromWhereverTheRegisterWasLeft) {
    StoreInvoice(u"FV/1/12/2026", "2026-12-01");
    StoreInvoice(u"FV/2/12/2026", "2026-12-02");
    StoreNote(u"NK/1/12/2026", "2026-12-03");
    auto list = Open(1);
    QTableView* rows = list->SelectResultFrame->List;
    const auto focused = [] { return QApplication::focusWidget(); };
    // How the user leaves the window each time before it is opened again.
    const std::vector<std::function<void()>> leave = {
        [&] { list->InvoiceTypeFrame->CBInvoiceType->setFocus(Qt::TabFocusReason); },
        [&] {
            // "All kinds", picked by keys in the kind combo.
            list->InvoiceTypeFrame->CBInvoiceType->setFocus(Qt::TabFocusReason);
            // Home moves the combo to its first entry, all kinds. The choice stays for the later
            // rounds, which is why the last check of the test expects kind 0.
            QTest::keyClick(focused(), Qt::Key_Home);
        },
        [&] { list->BClose->setFocus(Qt::TabFocusReason); },
        [&] { rows->setFocus(Qt::TabFocusReason); },
    };
    // One round more than there are ways to leave: the last opening checks the state after the
    // final one and leaves nothing behind.
    for (size_t round = 0; round <= leave.size(); ++round) {
        SCOPED_TRACE(round);
        list->show();
        QApplication::setActiveWindow(list.get());
        // Key presses go to the widget with the focus, and without an active window there may be
        // none; the test waits for it before pressing anything.
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
        EXPECT_EQ(focused(), list->InvoiceTypeFrame->CBInvoiceType);
        // The focus is asked for anew each time, because every Tab moves it and the next key has
        // to go to the new holder.
        for (int tab = 0; tab < 8; ++tab)
            QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), rows);
        QTest::keyClick(focused(), Qt::Key_Backtab);
        EXPECT_EQ(focused(), list->BPayments);
        QTest::keyClick(focused(), Qt::Key_Tab);
        ASSERT_EQ(focused(), rows);
        // Reached by Tab, the list has a row selected and the arrows move
        // on from it.
        ASSERT_GE(list->SelectResultFrame->GetRowCount(), 2);
        // The current row may be the first or a later one, depending on the earlier rounds. The
        // arrow is therefore chosen to have a row to go to: up if there is one above, else down.
        const int at = rows->currentIndex().row();
        ASSERT_GE(at, 0);
        EXPECT_EQ(list->SelectResultFrame->GetSelCount(), 1);
        QTest::keyClick(rows, at > 0 ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(rows->currentIndex().row(), at > 0 ? at - 1 : at + 1);
        // One Tab on: the search bar's first field, no stop between.
        QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_EQ(focused()->objectName(), "CBColumn");
        if (round < leave.size())
            leave[round]();
        list->hide();
    }
    EXPECT_EQ(list->InvoiceTypeFrame->GetKind(), 0);
}

TEST_F(InvoicesListTest, PaymentOptionsWriteTheSettingsOnOkOnly) {
    TInvoicesListPaymentsWnd window(TestWindowServices().Settings);
    Settings().ShowPaymentTerms = false;
    Settings().HilightOverdue = true;
    Settings().PaymentOverdue = 5;
    WhenModalShows([&](QWidget*) {
        // Highlighting depends on the payment columns, so its box is off as long as they are. The
        // saved choice is kept all the same.
        EXPECT_FALSE(window.CBHighlightOverdue->isEnabled());
        EXPECT_EQ(window.UDOverdue->value(), 5);
        // A click turns the box over, so what it does also shows what it stood at: it must have
        // been loaded as unticked.
        window.CBShowPaymentCol->click();
        EXPECT_TRUE(window.CBHighlightOverdue->isEnabled());
        window.CBHighlightOverdue->click();
        window.UDOverdue->stepUp();
        window.BCancel->click();
    });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    // All three values were changed in the window, and none of them may have reached the settings
    // by way of Cancel.
    EXPECT_FALSE(Settings().ShowPaymentTerms);
    EXPECT_TRUE(Settings().HilightOverdue);
    EXPECT_EQ(Settings().PaymentOverdue, 5);
    // The window is the same object, so it has to reload the settings when it opens again. If it
    // kept the cancelled state, the click would untick the box and the days would go from 6 to 7.
    WhenModalShows([&](QWidget*) {
        window.CBShowPaymentCol->click();
        window.UDOverdue->stepUp();
        window.BOK->click();
    });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(Settings().ShowPaymentTerms);
    EXPECT_EQ(Settings().PaymentOverdue, 6);
    EXPECT_EQ(window.UDOverdue->maximum(), 10000);
    window.show();
    SaveScreenshot(&window, "invoices_list_payments");
}

TEST_F(InvoicesListTest, ClosingStoresTheTaxationPeriodOfTheChosenPeriodType) {
    auto simple = Open(1);
    // Period type 1 is stored as taxation period 2; SetUp has set it to 1, so the change comes
    // from closing.
    simple->PeriodFilter->GetFilterWnd()->SetPeriodType(1);
    simple->close();
    EXPECT_EQ(Settings().TaxationPeriod, 2);

    GetXDI()->SetMode(1);
    struct Case {
        uint8_t node;
        int before;
        int after;
    };
    // Quarter nodes store 2 and month nodes 1. A year says nothing about the length of the
    // taxation period, so the value before is kept, shown with a 2 in one case and a 1 in the
    // other.
    const Case cases[] = {
        {TPanelPeriodFilterWnd::kPastQuarter, 1, 2}, {TPanelPeriodFilterWnd::kCurrentMonth, 2, 1},
        {TPanelPeriodFilterWnd::kCurrentYear, 2, 2}, {TPanelPeriodFilterWnd::kYearNode, 1, 1},
        {TPanelPeriodFilterWnd::kMonthNode, 2, 1},   {TPanelPeriodFilterWnd::kQuarterNode, 1, 2},
    };
    for (const Case& c : cases) {
        Settings().TaxationPeriod = c.before;
        // Built without running the query, as the stored period depends on the chosen node alone.
        auto list = std::make_unique<TInvoicesListWnd>(TestWindowServices());
        list->ApplyViewMode();
        list->OnShellLoaded();
        list->AdvancedPeriodFilter->GetFilterWnd()->SelectKind(c.node);
        EXPECT_EQ(list->AdvancedPeriodFilter->GetFilterWnd()->GetSelectedKind(), c.node);
        list->close();
        EXPECT_EQ(Settings().TaxationPeriod, c.after);
    }
    auto busy = Open(1);
    busy->show();
    // A busy register refuses to close, and close() then returns false; once the flag is down the
    // same call works.
    busy->Busy = true;
    EXPECT_FALSE(busy->close());
    busy->Busy = false;
    EXPECT_TRUE(busy->close());
}

// "Payments..." shows the payments of the selected document, as the guide
// says: the document's editor opens with its payments window at the
// payments page. The payment-column options moved to the list's menu.
TEST_F(InvoicesListTest, ThePaymentsButtonShowsTheSelectedDocumentsPayments) {
    // Puts the real editors in place of the recording ones, as the test is about their payments
    // window.
    RegisterEditorWindows();
    // One payment of 50.00 with a remark, by which the list in the payments window can be
    // recognised.
    StoreInvoice(u"FV/7", "2024-03-05", 1, [](TRegularInvoice& invoice) {
        invoice.GetInvoiceData()->PaymentInfoKept = true;
        TPayment* payment = invoice.GetPayments()->TypedAddNew();
        payment->IsNew = true;
        payment->Amount = 500000;
        payment->Date = ISOTextToDate("2024-03-06");
        payment->Remarks = u"zaliczka";
    });
    StoreInvoice(u"FV/8", "2024-03-05");
    StoreNote(u"NK/1", "2024-03-07");
    auto list = Open(0);
    TSelectResultFrame& frame = *list->SelectResultFrame;

    // Nothing, two documents, a note: a message, and nothing opens.
    const std::pair<std::vector<std::u16string>, const char*> refused[] = {
        {{}, "Select the one document"},
        {{u"FV/7", u"FV/8"}, "Select the one document"},
        {{u"NK/1"}, "have no payments"}};
    for (const auto& [numbers, message] : refused) {
        SelectNumbers(frame, numbers);
        shownBoxes.clear();
        AnswerBoxes({QMessageBox::Ok});
        list->BPayments->click();
        ASSERT_EQ(shownBoxes.size(), 1u) << message;
        EXPECT_NE(shownBoxes[0].find(message), std::string::npos) << shownBoxes[0];
    }

    SelectNumbers(frame, {u"FV/7"});
    int page = -1;
    QStringList rows;
    QString editorNumber;
    bool done = false;
    // Two modal windows are open at once here, the editor and its payments window on top, so a
    // timer watches which of them is active instead of waiting for one.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, timer, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // The page number doubles as the state: below 0 the payments window has not been seen yet,
        // and from then on the editor is the one to wait for.
        if (auto* payments = qobject_cast<TInvoicePaymentsWnd*>(modal); payments && page < 0) {
            page = payments->PageControl->currentIndex();
            for (int row = 0; row < payments->PaymentsList->rowCount(); ++row)
                rows << payments->PaymentsList->item(row, 2)->text();
            SaveScreenshot(payments, "invoices_list_payments_of_document");
            payments->BOK->click();
        } else if (auto* editor = dynamic_cast<TRegularInvoiceWnd*>(modal); editor && page >= 0) {
            // Reached once the payments window has closed and the editor is active again. Its
            // number proves that the right document was opened.
            editorNumber = editor->SerialNoFrame->GetText();
            timer->stop();
            done = true;
            editor->reject();
        } else if (++ticks > 1000) {
            timer->stop();
            if (modal != nullptr)
                modal->close();
        }
    });
    timer->start();
    // Returns only when the editor has closed, so all that the timer noted is complete on the next
    // line.
    list->BPayments->click();
    delete timer;
    EXPECT_TRUE(done);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(rows, QStringList{"zaliczka"});
    EXPECT_EQ(editorNumber, "FV/7");
    // The request to open the payments applies to one showing. The editor is kept, so a flag left
    // on would bring the payments window up the next time as well.
    EXPECT_FALSE(
        dynamic_cast<TInvoiceBaseWnd*>(GetWindow("TRegularInvoiceWnd", TestWindowServices()))
            ->OpenPaymentsWhenShown);

    // The editor opened the plain way shows no payments window of itself.
    bool paymentsShown = false;
    WhenModalShows([&paymentsShown](QWidget* modal) {
        // Waits a tenth of a second, so that a payments window opened by mistake has time to come
        // up before the check. The editor is closed either way if it is the active one.
        QTimer::singleShot(100, modal, [modal, &paymentsShown] {
            paymentsShown =
                qobject_cast<TInvoicePaymentsWnd*>(QApplication::activeModalWidget()) != nullptr;
            if (auto* editor = dynamic_cast<TInvoiceBaseWnd*>(QApplication::activeModalWidget()))
                editor->reject();
        });
    });
    list->OpenSelected();
    EXPECT_FALSE(paymentsShown);

    // The column options: from the list's menu now.
    auto* options =
        GetWindowAs<TInvoicesListPaymentsWnd>("TInvoicesListPaymentsWnd", list->Services());
    ASSERT_NE(options, nullptr);
    WhenModalShows([options](QWidget* modal) {
        EXPECT_EQ(modal, options);
        // Sets the box directly, as the test only needs the result and not the state before.
        options->CBShowPaymentCol->setChecked(true);
        options->BOK->click();
    });
    list->APaymentColumns->trigger();
    EXPECT_TRUE(Settings().ShowPaymentTerms);
    EXPECT_EQ(list->APaymentColumns->text(), "Payment columns...");
}

TEST_F(InvoicesListTest, SecondMenuClickOffersTheHintAndTheMenusHoldTheirActionsInOrder) {
    RegisterWindow("THTMLTipWnd", [] { return std::make_unique<THTMLTipWnd>(TestSteadyClock()); });
    const bool hint = Settings().ContextMenusHint;
    Settings().ContextMenusHint = true;
    auto list = Open(1);
    CheckSecondMenuClickOffersTheHint(*list);
    // A failed ASSERT in the helper ends the helper alone, so the test has to ask and stop by
    // itself.
    if (HasFatalFailure())
        return;
    // The helper ticks the hint's "don't show" box, which switches the setting off; the value from
    // before the test is put back.
    Settings().ContextMenusHint = hint;

    // The whole order is compared, separators included, so an entry added to the menu has to be
    // entered here too. Submenus appear under the name of their menu.
    EXPECT_EQ(MenuEntries(list->PopupMenu), (std::vector<std::string>{"AOpen",
                                                                      "AClone",
                                                                      "ACloneWithSlips",
                                                                      "ACorrect",
                                                                      "ANullify",
                                                                      "ADuplicate",
                                                                      "-",
                                                                      "AMakeFullyPaid",
                                                                      "APaymentColumns",
                                                                      "-",
                                                                      "ASelectAll",
                                                                      "ADelete",
                                                                      "ADeleteWithSlips",
                                                                      "-",
                                                                      "APrint",
                                                                      "popSaveReportAs",
                                                                      "-",
                                                                      "popPrintDocuments",
                                                                      "popSaveDocuments",
                                                                      "-",
                                                                      "ARefresh"}));
    // The names of the new-document entries, in groups divided by separators as the user meets
    // them.
    EXPECT_EQ(MenuEntries(list->PopupNew),
              (std::vector<std::string>{"ANewVAT", "ANewVATMP", "ANewVATRR", "ANewMargin",
                                        "ANewReceipt", "-", "ANewCrt", "ANewNote", "-", "ANewDaily",
                                        "ANewInternal", "-", "ANewProForma"}));
    EXPECT_EQ(MenuEntries(list->popSaveReportAs),
              (std::vector<std::string>{"APdf", "AHtml", "AXls", "ACsv"}));
}

TEST_F(InvoicesListTest, ScreenshotsOfBothViews) {
    StoreInvoice(u"FV/1/2024", "2024-03-05");
    StoreInvoice(u"FV/2/2024", "2024-03-06", 1, [](TRegularInvoice& invoice) {
        invoice.GetInvoiceData()->PaymentInfoKept = true;
        invoice.GetPaymentTerms()->Mode = kPayTransfer;
    });
    StoreNote(u"NK/1/2024", "2024-03-07");
    Settings().ShowPaymentTerms = true;
    auto simple = Open(0);
    simple->show();
    simple->SelectResultFrame->SelectIndex(0);
    // Gives the window time to lay out and paint before the picture is taken.
    QTest::qWait(50);
    SaveScreenshot(simple.get(), "invoices_list_simple");
    GetXDI()->SetMode(1);
    auto workspace = std::make_unique<TInvoicesListWnd>(TestWindowServices());
    workspace->ApplyViewMode();
    workspace->OnShellLoaded();
    TPanelPeriodFilterWnd* tree = workspace->AdvancedPeriodFilter->GetFilterWnd();
    // With nothing chosen in the tree the dates would stay empty; the "all" node gives the query
    // real ones before the run.
    tree->TreeView->setCurrentItem(tree->AllNode);
    workspace->InvoiceTypeFrame->SetKind(1);
    workspace->RunQuery();
    workspace->ShowQueryResult();
    workspace->show();
    QTest::qWait(50);
    SaveScreenshot(workspace.get(), "invoices_list_workspace");
    EXPECT_TRUE(workspace->AdvancedFiltersPanel->isVisible());
    // The first window was laid out in the simple view and keeps that, although the mode has
    // changed since: the mode applies when ApplyViewMode runs.
    EXPECT_FALSE(simple->AdvancedFiltersPanel->isVisible());
}

}  // namespace

// --- Printing and saving documents in batches ---

namespace {

// Records what the register prints and writes: the pages of every print job
// (page breaks + 1) and the PDF files, written as small text files. A
// document number in `failing` makes its output fail; `during` runs inside
// every job, as the user might act while the run pumps events.
class TRegisterRecordingOutput : public TDocumentOutput {
  public:
    // Counts page breaks in the markup instead of rendering it: a document with one copy has one
    // break and so two pages. The job is noted even when it is told to fail, so a test can see
    // that it was tried.
    bool PrintDocument(const TMarkupLines& markup, bool) override {
        if (during)
            during();
        int pages = 1;
        for (const std::string& line : markup)
            for (size_t at = line.find("<pagebreak"); at != std::string::npos;
                 at = line.find("<pagebreak", at + 1))
                ++pages;
        printedPages.push_back(pages);
        printedMarkup.push_back(markup);
        return !failPrint;
    }
    int PreviewDocument(const TMarkupLines&, bool, QWidget*) override { return 0; }
    // Follows the order of a real save: the hook first, then the refusal for names in `failing`,
    // which leaves no file, and last the writing.
    bool SaveDocumentToPDF(const TMarkupLines&, const std::string& fileName, TPDFParams& params,
                           bool) override {
        if (during)
            during();
        params.FileName = fileName;
        imageMode.push_back(params.ImageMode);
        const std::string name = std::filesystem::path(fileName).filename().string();
        // Compared by the start of the file name, so "FV_1" also covers numbered names such as
        // "FV_1 (1).pdf".
        for (const std::string& prefix : failing)
            if (name.rfind(prefix, 0) == 0)
                return false;
        // A staged file lies beside the target, as the real output puts it.
        std::string path = fileName;
        // With Staged set the bytes go into a new unique file next to the target, whose name is
        // handed back in StagedFile. The caller signs that file and moves it into place, so the
        // user's file is untouched until then.
        if (params.Staged) {
            const int fd = files::CreateUniqueFile(files::TemporaryPrefix(fileName), path);
            if (fd < 0)
                return false;
            ::close(fd);
            params.StagedFile = path;
        }
        std::ofstream file(path, std::ios::binary);
        // The content names the target, so a test can tell a new file from an old one and see
        // which document it belongs to.
        file << "new " << name;
        written.push_back(name);
        // False if the stream failed, so a target that cannot be written counts as a failed save
        // here as well.
        return static_cast<bool>(file);
    }
    void InitPDFParamsFromPrinter(TPDFParams& params) override { InitPDFParams(params); }
    void SignPDF(const TPDFSignatureParams&) override {}
    bool PrintPaymentDocument(const TBasicDataObject&, const TMySettings&,
                              Network::TRequestServer&) override {
        return true;
    }
    QPrinter* Printer() override { return &printer; }
    bool HasPrinter() override { return hasPrinter; }
    // The scripts lay the documents out on its printer's sheet.
    const TPrinterPage& Sheet() const override { return sheet; }

    bool hasPrinter = true;
    std::vector<int> printedPages;
    std::vector<TMarkupLines> printedMarkup;
    std::vector<std::string> written;
    std::vector<bool> imageMode;
    std::vector<std::string> failing;
    bool failPrint = false;
    // Lets a test act in the middle of a run, for instance press Abort or try to close the list.
    std::function<void()> during;
    QPrinter printer;
    // Declared after the printer because it is built on it, and members are initialised in the
    // order of their declaration.
    TQtPrinterPage sheet{printer};
};

// The standard output of a PDF tool run on the arguments (pdftools::RunTool).
std::string RunTool(const QString& program, const QStringList& arguments) {
    return pdftools::RunTool(program, arguments).toStdString();
}

// A path as a tool's argument.
QString Arg(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}
// Reads in binary, so bytes are compared as they are. A missing file gives an empty text and no
// error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

// Fixture for runs over many documents. The recording output belongs to the session, where the
// register finds it, and each test gets its own folder. The quick saves ask nothing and take
// folder and options from the kept TSaveDocsWnd, which is therefore filled in beforehand.
class InvoicesListBatchTest : public InvoicesListTest {
  protected:
    // An invoice every check finds complete: seller and buyer named with
    // addresses (and the seller's tax number).
    static uint32_t StoreComplete(const std::u16string& number, const char* issued) {
        // Documents with gaps are skipped by a batch, so every name, address and tax number is
        // given. StoreInvoice supplies the recipient's name.
        return StoreInvoice(number, issued, 1, [](TRegularInvoice& invoice) {
            TCustomer& seller = *invoice.GetIssuer();
            seller.Name = u"Sprzedawca";
            seller.Address = u"ul. Polna 1";
            seller.VatId = u"5250000000";
            invoice.GetRecipient()->Address = u"ul. Leśna 2";
        });
    }
    void SetUp() override {
        InvoicesListTest::SetUp();
        RegisterDialogWindows();
        output = std::make_shared<TRegisterRecordingOutput>();
        // The session shares ownership with the fixture, so the test can read what was recorded
        // after the run.
        TestSession().SetDocumentOutput(output);
        // The process id keeps test programs that run side by side apart. What an earlier process
        // with the same id left is removed first.
        folder = std::filesystem::temp_directory_path() /
                 ("zelmora-batch-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The quick saves use these controls as they stand. No signing and a question before
        // overwriting are the starting point, and tests change them where needed.
        GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", TestWindowServices())
            ->EDirectory->setText(QString::fromStdString(folder.string()));
        GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", TestWindowServices())
            ->CBSignDigitally->setChecked(false);
        GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", TestWindowServices())
            ->CBOverwritePrompt->setChecked(true);
    }
    // The folder goes before the base closes the windows; no test run is left that could still
    // write to it.
    void TearDown() override {
        std::filesystem::remove_all(folder);
        InvoicesListTest::TearDown();
    }
    // Every row of the list selected.
    std::unique_ptr<TInvoicesListWnd> OpenAllSelected(int kind) {
        auto list = Open(kind);
        list->SelectResultFrame->SelectAll();
        // Selecting in code may leave the batch actions as they were, so their states are renewed
        // before a test triggers one.
        list->UpdateActionStates();
        return list;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // A directory lists its entries in no particular order, so the names are sorted for
        // comparing.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::shared_ptr<TRegisterRecordingOutput> output;
    std::filesystem::path folder;
};

TEST_F(InvoicesListBatchTest, QuickActionsNeedASelectionAndTheSetupActionsDoNot) {
    StoreComplete(u"FV/1", "2026-03-01");
    auto list = Open(1);
    list->SelectResultFrame->ClearSelection();
    list->UpdateActionStates();
    // Entries 3 and 7 are the print and save runs with options. They offer a choice of all
    // documents, so they need no selection.
    for (size_t i = 0; i < list->BatchActions.size(); ++i)
        EXPECT_EQ(list->BatchActions[i]->isEnabled(), i == 3 || i == 7) << i;
    list->SelectResultFrame->SelectAll();
    list->UpdateActionStates();
    for (QAction* action : list->BatchActions)
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(InvoicesListBatchTest, OriginalPlusCopyPrintsTwoPagesPerDocumentAndSkipsIncompleteOnes) {
    // One copy beside the original: the run prints two pages per document.
    Settings().CopyCount = 1;
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    StoreComplete(u"", "2026-03-03");  // no number: incomplete
    auto list = OpenAllSelected(1);
    AnswerBoxes({QMessageBox::Ok});
    list->BatchActions[2]->trigger();  // APrintCopyOrg
    // Two jobs for three rows. The document without a number was left out but did not stop the
    // run, and one message at the end tells of it.
    EXPECT_EQ(output->printedPages, (std::vector<int>{2, 2}));
    ASSERT_EQ(shownBoxes.size(), 1u) << AllMessages();
    EXPECT_NE(shownBoxes[0].find("incompleteness"), std::string::npos) << shownBoxes[0];
    // After the run the window must be usable again, also when it ended with a message.
    EXPECT_FALSE(list->Busy);
    EXPECT_TRUE(list->isEnabled());
}

// Each document of a batch is laid out on the sheet of the list's output:
// its printer's, turned or upright.
TEST_F(InvoicesListBatchTest, EveryDocumentIsLaidOutOnTheSheetOfTheListsOutput) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    auto list = OpenAllSelected(1);
    // Takes the sheet's width and height in whole millimetres from the markup's page element. It
    // is static because compiling the expression once is enough.
    static const QRegularExpression page(
        QStringLiteral("<page [^>]*width=\"([0-9]+)mm\" height=\"([0-9]+)mm\""));
    for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
        output->printer.setPageSize(QPageSize(QPageSize::A4));
        // The printer is turned between two runs of the same open list, so the sheet has to be
        // read at each run and not once when the window is made.
        output->printer.setPageOrientation(orientation);
        const bool turned = orientation == QPageLayout::Landscape;
        SCOPED_TRACE(turned ? "turned" : "upright");
        output->printedMarkup.clear();
        list->BatchActions[0]->trigger();  // APrintOrg
        ASSERT_EQ(output->printedMarkup.size(), 2u) << AllMessages();
        for (const TMarkupLines& markup : output->printedMarkup) {
            QRegularExpressionMatch match;
            // The first page element decides; the later lines are passed over once there is a
            // match.
            for (const std::string& line : markup)
                if (!match.hasMatch())
                    match = page.match(QString::fromStdString(line));
            ASSERT_TRUE(match.hasMatch());
            // The printer's whole pixels may lose a hair of a mm.
            EXPECT_NEAR(match.captured(1).toInt(), turned ? 297 : 210, 1);
            EXPECT_NEAR(match.captured(2).toInt(), turned ? 210 : 297, 1);
        }
    }
}

TEST_F(InvoicesListBatchTest, FailedPrintsAreNamedInOneWarningAtTheEnd) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    output->failPrint = true;
    auto list = OpenAllSelected(1);
    AnswerBoxes({QMessageBox::Ok});
    list->BatchActions[0]->trigger();  // APrintOrg
    // Both were sent to the printer although the first failed, so one failure does not end the
    // run.
    EXPECT_EQ(output->printedPages.size(), 2u);
    ASSERT_EQ(shownBoxes.size(), 1u) << AllMessages();
    EXPECT_NE(shownBoxes[0].find("FV/1"), std::string::npos) << shownBoxes[0];
    EXPECT_NE(shownBoxes[0].find("FV/2"), std::string::npos) << shownBoxes[0];
}

TEST_F(InvoicesListBatchTest, WithoutAPrinterAPrintRunSaysSoOnceAndStartsNot) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    output->hasPrinter = false;
    auto list = OpenAllSelected(1);
    // The quick runs, then the run with options, whose dialog never shows.
    for (const int action : {0, 1, 2, 3}) {
        shownBoxes.clear();
        // Also closes a dialog, should one come up where none is expected. The test then fails on
        // the noted text and does not wait for ever.
        WhenModalShows([this](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shownBoxes.push_back(box->text().toStdString());
                ClickBoxButton(box, QMessageBox::Ok);
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                shownBoxes.push_back("a dialog: " + dialog->objectName().toStdString());
                dialog->reject();
            }
        });
        list->BatchActions[static_cast<size_t>(action)]->trigger();
        // Exactly one message for two selected documents: the printer is asked for once, before
        // the first of them.
        ASSERT_EQ(shownBoxes.size(), 1u) << action << "\n" << AllMessages();
        EXPECT_NE(shownBoxes[0].find("printer"), std::string::npos) << shownBoxes[0];
    }
    EXPECT_TRUE(output->printedPages.empty());
    EXPECT_FALSE(list->Busy);
    // Saving needs no printer.
    list->BatchActions[4]->trigger();
    // The same output, still without a printer, writes both files, so the refusal belongs to the
    // print runs alone.
    EXPECT_EQ(output->written.size(), 2u);
}

TEST_F(InvoicesListBatchTest, TheRunIsBusyDisabledRefusesToCloseAndAbortStopsBeforeTheNextRow) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    StoreComplete(u"FV/3", "2026-03-03");
    auto list = OpenAllSelected(1);
    list->show();
    bool busy = false, enabled = true, visibleAfterClose = false;
    // Runs inside the first job. It notes the state of the window, tries to close it and presses
    // Abort, as a user could while the run lets events through.
    output->during = [&] {
        busy = list->Busy;
        enabled = list->isEnabled();
        list->close();
        visibleAfterClose = list->isVisible();
        GetWindowAs<TPrintDocsProgressWnd>("TPrintDocsProgressWnd")->BAbort->click();
    };
    list->BatchActions[0]->trigger();
    // The job under way is finished and the next is not begun, so one of three documents is
    // printed.
    EXPECT_EQ(output->printedPages.size(), 1u);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(enabled);
    // The close request during the run had no effect; the register must outlive a run that is
    // still working on it.
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(list->Busy);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(GetWindowAs<TPrintDocsProgressWnd>("TPrintDocsProgressWnd")->isVisible());
    list->close();
}

TEST_F(InvoicesListBatchTest, SameNamesAreNumberedAndOldFilesAreAskedAbout) {
    // Three invoices share a number, as nothing in the store forbids it, and all of them would be
    // saved as FV_1.pdf.
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/1", "2026-03-02");
    StoreComplete(u"FV/1", "2026-03-03");
    StoreComplete(u"FV/2", "2026-03-04");
    {
        std::ofstream old(folder / "FV_2.pdf", std::ios::binary);
        old << "old file";
    }
    auto list = OpenAllSelected(1);
    // One question is enough: the names that repeat within the run are numbered without asking,
    // and FV_2.pdf was there before it.
    AnswerBoxes({QMessageBox::No});
    list->BatchActions[4]->trigger();  // ASaveOrg
    // The slash of the number becomes an underscore in the file name. The first FV/1 keeps the
    // plain name, the next two get (1) and (2).
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"FV_1 (1).pdf", "FV_1 (2).pdf", "FV_1.pdf", "FV_2.pdf"}));
    EXPECT_EQ(ReadFile(folder / "FV_2.pdf"), "old file");
    ASSERT_EQ(shownBoxes.size(), 1u) << AllMessages();
    EXPECT_NE(shownBoxes[0].find("FV_2.pdf"), std::string::npos) << shownBoxes[0];
    // Vector pages: the text of the files stays searchable.
    EXPECT_FALSE(output->imageMode.empty());
    for (bool image : output->imageMode)
        EXPECT_FALSE(image);

    // A second run starts its own names afresh: the plain names are from
    // before it and asked about, its repeated name takes the next free
    // numbers.
    shownBoxes.clear();
    output->written.clear();
    AnswerBoxes({QMessageBox::Yes, QMessageBox::Yes});
    list->BatchActions[4]->trigger();
    ASSERT_EQ(shownBoxes.size(), 2u) << AllMessages();
    EXPECT_NE(shownBoxes[0].find("FV_1.pdf"), std::string::npos) << shownBoxes[0];
    EXPECT_NE(shownBoxes[1].find("FV_2.pdf"), std::string::npos) << shownBoxes[1];
    // FV_1.pdf is overwritten after the first question. The repeats find (1) and (2) taken by the
    // earlier run and go on with (3) and (4), so no file of that run is lost.
    EXPECT_EQ(output->written,
              (std::vector<std::string>{"FV_1.pdf", "FV_1 (3).pdf", "FV_1 (4).pdf", "FV_2.pdf"}));
    EXPECT_EQ(ReadFile(folder / "FV_2.pdf"), "new FV_2.pdf");
}

TEST_F(InvoicesListBatchTest, AFailedWriteKeepsTheOldFileAndNamesTheDocument) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    {
        std::ofstream old(folder / "FV_1.pdf", std::ios::binary);
        old << "old file";
    }
    // Without the question nothing but the way of writing protects the old file, which is what the
    // test is after.
    GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", TestWindowServices())
        ->CBOverwritePrompt->setChecked(false);
    // Lets every save fail whose file name starts so, which is FV/1 but not FV/2.
    output->failing = {"FV_1"};
    auto list = OpenAllSelected(1);
    AnswerBoxes({QMessageBox::Ok});
    list->BatchActions[6]->trigger();  // ASaveCopyOrg
    EXPECT_EQ(ReadFile(folder / "FV_1.pdf"), "old file");
    // The second document was still saved after the first had failed, and the warning names the
    // failed one alone.
    EXPECT_EQ(output->written, (std::vector<std::string>{"FV_2.pdf"}));
    ASSERT_EQ(shownBoxes.size(), 1u) << AllMessages();
    EXPECT_NE(shownBoxes[0].find("FV/1"), std::string::npos) << shownBoxes[0];
    EXPECT_EQ(shownBoxes[0].find("FV/2"), std::string::npos) << shownBoxes[0];
}

// The quick save goes to the folder of the last save, which a new data
// folder's user may not have: the question names it, keeping things as they
// are starts no run, making it saves there.
TEST_F(InvoicesListBatchTest, AMissingDirectoryIsNamedAndMadeOrNotBeforeTheRun) {
    StoreComplete(u"FV/1", "2026-03-01");
    // Two levels are missing, so making the folder has to include its parent.
    const std::filesystem::path missing = folder / "missing" / "pdf";
    GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", TestWindowServices())
        ->EDirectory->setText(QString::fromStdString(missing.string()));
    auto list = OpenAllSelected(1);
    // Keeping comes first, while the folder does not exist; the second round then makes it and
    // saves.
    for (const char* answer : {"BKeep", "BAct"}) {
        SCOPED_TRACE(answer);
        WhenModalShows([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shownBoxes.push_back(box->text().toStdString());
            auto* button = box->findChild<QPushButton*>(answer);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        list->BatchActions[4]->trigger();  // ASaveOrg
        ASSERT_EQ(shownBoxes.size(), 1u) << AllMessages();
        EXPECT_EQ(shownBoxes[0], "The folder " + missing.string() +
                                     ", where the documents are to be saved, does not exist. You "
                                     "can create it or choose another folder.");
        shownBoxes.clear();
        if (std::string(answer) == "BKeep") {
            // Refused before anything was done: no file and no part of the path may have been
            // made.
            EXPECT_TRUE(output->written.empty());
            EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
        }
    }
    EXPECT_EQ(output->written, (std::vector<std::string>{"FV_1.pdf"}));
    EXPECT_TRUE(std::filesystem::is_directory(missing));
    // The folder is remembered only with the run that saved there, for later quick saves.
    EXPECT_EQ(Settings().PDFMultipleSaveDirectory, missing.string());
}

// --- Signing the saved files ---

namespace {

// Signs when the password matches its certificate file's (names compared
// ignoring case); notes every attempt.
class TSigningOutput : public TRegisterRecordingOutput {
  public:
    void SignPDF(const TPDFSignatureParams& params) override {
        // Noted before the password is checked, so wrong ones are recorded as well.
        attempts.push_back(params.CertificatePassword);
        const auto known =
            passwords.find(QString::fromStdString(params.CertificateFile).toLower().toStdString());
        // An unknown certificate and a wrong password end alike, in an exception; the register
        // shows its text and offers to retry, ignore or abort.
        if (known == passwords.end() || known->second != params.CertificatePassword)
            throw std::runtime_error("The certificate password is wrong.");
        // The file is signed where it lies (a staged file beside the
        // user's), and it is the file of the document whose name precedes
        // the temporary marker.
        EXPECT_EQ(params.InputFile, params.OutputFile);
        const std::string name = std::filesystem::path(params.OutputFile).filename().string();
        // A staged name is the document's name followed by the marker and more, and it is cut at
        // the marker. Without a marker find gives npos and the whole name stays.
        signedFiles.push_back(name.substr(0, name.find(files::kTemporaryMarker)));
        // Appends to the file, so one that is both written and signed reads "new FV_2.pdf signed".
        std::ofstream(params.OutputFile, std::ios::app) << " signed";
    }
    // `badCertificate` cannot sign from its `badFrom`-th look on (0: from
    // the first, where it is chosen).
    std::string SigningCertificateProblem(const std::string& file) override {
        // The counter moves only for the bad file, as the comparison before it ends the test for
        // others. With badFrom 0 the first look reports the problem; with 1 the first passes and
        // the second reports it.
        if (file != badCertificate || looks++ < badFrom)
            return {};
        return "The file " + file + " is no certificate file.";
    }
    std::string badCertificate;
    int badFrom = 0;
    int looks = 0;
    std::map<std::string, std::string> passwords;
    std::vector<std::string> attempts;
    std::vector<std::string> signedFiles;
};

}  // namespace

class InvoicesListSigningTest : public InvoicesListBatchTest {
  protected:
    void SetUp() override {
        InvoicesListBatchTest::SetUp();
        RegisterSignatureWindows();
        signer = std::make_shared<TSigningOutput>();
        signer->passwords = {{"/certs/a.p12", "secret-a"}, {"/certs/b.p12", "secret-b"}};
        // Replaces the output in the base fixture's member and in the session alike, so that
        // checks through `output` and through `signer` see the same records.
        output = signer;
        TestSession().SetDocumentOutput(signer);
        // Signing on and no question before overwriting: the modal windows of these tests are then
        // the signature ones and the messages about them.
        GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", TestWindowServices())
            ->CBSignDigitally->setChecked(true);
        GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", TestWindowServices())
            ->CBOverwritePrompt->setChecked(false);
    }
    // Answers the modal windows in turn: the certificate file in the
    // signature options, a password typed (empty: the prompt cancelled), or
    // a message box's button.
    using TStep = std::function<void(QWidget*)>;
    // Static, as it needs nothing of the test; the other steps count prompts or note box texts and
    // so hold the fixture.
    static TStep Certificate(const char* file) {
        return [file](QWidget* modal) {
            auto* window = dynamic_cast<TDigitalSignatureWndEx*>(modal);
            ASSERT_NE(window, nullptr);
            window->ECertificateFile->setText(file);
            window->BNext->click();
        };
    }
    TStep Password(const char* password) {
        return [this, password](QWidget* modal) {
            auto* window = dynamic_cast<TCertificatePasswordWnd*>(modal);
            ASSERT_NE(window, nullptr);
            // Counted before the answer, so a cancelled prompt is a prompt too.
            ++prompts;
            if (*password == 0) {
                window->BCancel->click();
                return;
            }
            window->EPassword->setText(password);
            window->BOK->click();
        };
    }
    TStep Box(QMessageBox::StandardButton button) {
        return [this, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shownBoxes.push_back(box->text().toStdString());
            ClickBoxButton(box, button);
        };
    }
    void Answer(std::vector<TStep> steps) {
        if (steps.empty())
            return;
        // The next step is put in place before this one runs, since pressing a button may open the
        // next window before click() returns.
        WhenModalShows([this, steps](QWidget* modal) {
            Answer(std::vector<TStep>(steps.begin() + 1, steps.end()));
            steps.front()(modal);
        });
    }
    std::shared_ptr<TSigningOutput> signer;
    int prompts = 0;
};

TEST_F(InvoicesListSigningTest, ThePasswordIsAskedOncePerCertificateFileAndNotInALaterRun) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    auto list = OpenAllSelected(1);
    Answer({Certificate("/certs/a.p12"), Password("secret-a")});
    list->BatchActions[4]->trigger();
    // Two documents, one question: the password typed for the first serves the second.
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(signer->signedFiles, (std::vector<std::string>{"FV_1.pdf", "FV_2.pdf"}));

    // The same file in other letter case: no question.
    Answer({Certificate("/CERTS/A.P12")});
    // The file's name is compared ignoring case, so this counts as the certificate whose password
    // is known; another run of the list changes nothing about that.
    list->BatchActions[4]->trigger();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(signer->signedFiles.size(), 4u);

    // Another certificate asks again.
    Answer({Certificate("/certs/b.p12"), Password("secret-b")});
    list->BatchActions[4]->trigger();
    EXPECT_EQ(prompts, 2);
    // Two files in each of three runs. The signing output checks the password each time, so every
    // one of the six was signed with the right one.
    EXPECT_EQ(signer->signedFiles.size(), 6u);
    EXPECT_TRUE(shownBoxes.empty()) << AllMessages();
}

// A certificate file that cannot sign is refused where it is chosen, naming
// it, before any password is asked; one that could not sign by the time the
// documents are signed ends the run there, before any password is asked,
// with no unsigned file saved.
TEST_F(InvoicesListSigningTest, ACertificateFileThatCannotSignIsToldBeforeAnyPassword) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    auto list = OpenAllSelected(1);
    signer->badCertificate = "/certs/notes.txt";
    // With 0 the file is refused in the options window. With 1 it passes there and is found bad at
    // the start of the signing, as when it changes in between.
    for (const int badFrom : {0, 1}) {
        SCOPED_TRACE(badFrom == 0 ? "where it is chosen" : "when signing");
        signer->badFrom = badFrom;
        signer->looks = 0;
        // Hides the fixture's member of the same name, which is why the services' messages are
        // reached through `this` below.
        TMessageBoxWatch boxes([](QMessageBox* box) { box->accept(); });
        bool refused = false;
        WhenModalShows([&](QWidget* modal) {
            auto* window = dynamic_cast<TDigitalSignatureWndEx*>(modal);
            ASSERT_NE(window, nullptr);
            window->ECertificateFile->setText("/certs/notes.txt");
            window->BNext->click();
            // Next leaves the window open when it refuses the file, so being still visible is the
            // sign of a refusal. It is then closed by Cancel, or the run would wait on.
            refused = window->isVisible();
            if (refused)
                window->BCancel->click();
        });
        const size_t before = this->boxes.shown.size();
        list->BatchActions[4]->trigger();
        // Told once, in the window's box or the run's.
        std::vector<std::string> told = boxes.Texts;
        // Joins the two places a message can go, so that one check fits both rounds; messages from
        // before this round are left out.
        told.insert(told.end(), this->boxes.shown.begin() + static_cast<ptrdiff_t>(before),
                    this->boxes.shown.end());
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told[0], "The file /certs/notes.txt is no certificate file.");
        EXPECT_EQ(refused, badFrom == 0);
        EXPECT_EQ(prompts, 0);
        EXPECT_TRUE(signer->attempts.empty());
        EXPECT_TRUE(signer->signedFiles.empty());
        // The pages may have been rendered by then, but they stand in a temporary file that must
        // not become the document's.
        EXPECT_FALSE(std::filesystem::exists(folder / "FV_1.pdf"));
        EXPECT_FALSE(std::filesystem::exists(folder / "FV_2.pdf"));
        EXPECT_FALSE(list->Busy);
    }
}

TEST_F(InvoicesListSigningTest, ACancelledPromptSavesNoUnsignedFileAndAsksAgainForTheNext) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    auto list = OpenAllSelected(1);
    // The steps in order: the certificate, a cancelled prompt for FV/1, the right password for
    // FV/2, and the message at the end.
    Answer({Certificate("/certs/a.p12"), Password(""), Password("secret-a"), Box(QMessageBox::Ok)});
    list->BatchActions[4]->trigger();
    // A cancelled prompt is not remembered as an answer, so the next document asks again.
    EXPECT_EQ(prompts, 2);
    // Both were rendered, since rendering comes before signing. What was not signed is then
    // dropped and not moved into place.
    EXPECT_EQ(output->written, (std::vector<std::string>{"FV_1.pdf", "FV_2.pdf"}));
    EXPECT_EQ(signer->signedFiles, (std::vector<std::string>{"FV_2.pdf"}));
    // The unsigned file is not saved, and the run says so at its end.
    EXPECT_FALSE(std::filesystem::exists(folder / "FV_1.pdf"));
    ASSERT_EQ(shownBoxes.size(), 1u) << AllMessages();
    EXPECT_NE(shownBoxes[0].find("FV/1"), std::string::npos) << shownBoxes[0];
}

// A signing that fails leaves the user's file as it was: the pages are
// rendered and signed beside it and replace it only once signed. The run
// used to write over the file first and sign it then, so a refused
// signature left an unsigned file in place of the user's signed one.
TEST_F(InvoicesListSigningTest, AbortAfterAWrongPasswordLeavesTheUsersFileAsItWasAndEndsTheRun) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    { std::ofstream(folder / "FV_1.pdf", std::ios::binary) << "signed before"; }
    auto list = OpenAllSelected(1);
    // The last box is the run's own message about the document not saved; it follows even after an
    // abort.
    Answer({Certificate("/certs/a.p12"), Password("wrong"), Box(QMessageBox::Abort),
            Box(QMessageBox::Ok)});
    list->BatchActions[4]->trigger();
    // FV/2 was not begun: Abort ends the whole run and not just this document.
    EXPECT_EQ(output->written, (std::vector<std::string>{"FV_1.pdf"}));
    EXPECT_TRUE(signer->signedFiles.empty());
    ASSERT_GE(shownBoxes.size(), 1u) << AllMessages();
    EXPECT_NE(shownBoxes[0].find("wrong"), std::string::npos);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    // The user's file is the only one in the folder, so the temporary one beside it was removed as
    // well.
    EXPECT_EQ(files, std::vector<std::string>{"FV_1.pdf"});
    std::ifstream kept(folder / "FV_1.pdf", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "signed before");
    // A refused password must not be remembered, or the next run would use it without asking.
    EXPECT_TRUE(TestSession().PDFCertificatePassword().empty());
    EXPECT_FALSE(list->Busy);
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(InvoicesListSigningTest, RetryAsksAgainAndIgnoreGoesOnWithTheNextDocument) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    auto list = OpenAllSelected(1);
    // FV/1 takes two wrong passwords: Retry asks again for the same document, Ignore gives it up.
    // FV/2 then gets the right one, and the last box names what was not saved.
    Answer({Certificate("/certs/a.p12"), Password("wrong"), Box(QMessageBox::Retry),
            Password("wrong again"), Box(QMessageBox::Ignore), Password("secret-a"),
            Box(QMessageBox::Ok)});
    list->BatchActions[4]->trigger();
    EXPECT_EQ(signer->attempts.size(), 3u);
    // Retry signs the pages already rendered: FV/1 is written once although it was tried twice.
    EXPECT_EQ(output->written, (std::vector<std::string>{"FV_1.pdf", "FV_2.pdf"}));
    EXPECT_EQ(signer->signedFiles, (std::vector<std::string>{"FV_2.pdf"}));
    // Only the signed file is in the folder, signed.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"FV_2.pdf"});
    std::ifstream kept(folder / "FV_2.pdf", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "new FV_2.pdf signed");
}

TEST_F(InvoicesListSigningTest, TheRememberedPasswordSignsEvenAfterAnotherWasTypedElsewhere) {
    StoreComplete(u"FV/1", "2026-03-01");
    // Puts a certificate and its password into the session as an earlier successful signing would
    // leave them.
    TestSession().PDFCertificateFile() = "/certs/a.p12";
    TestSession().PDFCertificatePassword() = "secret-a";
    // A wrong password last typed for another certificate stays in the prompt.
    GetWindowAs<TCertificatePasswordWnd>("TCertificatePasswordWnd")->EPassword->setText("wrong");
    auto list = OpenAllSelected(1);
    Answer({Certificate("/certs/a.p12")});
    list->BatchActions[4]->trigger();
    // The remembered password was used without a question, and the text left in the prompt's field
    // was not.
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(signer->signedFiles, (std::vector<std::string>{"FV_1.pdf"}));
    EXPECT_EQ(signer->attempts, (std::vector<std::string>{"secret-a"}));
}

// --- Attached payment documents ---

namespace {

// Counts the payment documents printed after their invoice.
class TVoucherCountingOutput : public TRegisterRecordingOutput {
  public:
    // Notes the voucher's number in the same list as the invoices, so that the order of both can
    // be checked. A document of another kind would show as "?".
    bool PrintPaymentDocument(const TBasicDataObject& document, const TMySettings&,
                              Network::TRequestServer&) override {
        const auto* payment = dynamic_cast<const TBasicDocument*>(&document);
        order.push_back(payment != nullptr
                            ? textconv::Utf16ToUtf8(payment->GetData()->Number.GetValue())
                            : "?");
        return !failVouchers;
    }
    bool PrintDocument(const TMarkupLines& markup, bool showProgress) override {
        // Noted before the base records the job, so the entry is there even when the job is told
        // to fail.
        order.push_back("invoice");
        return TRegisterRecordingOutput::PrintDocument(markup, showProgress);
    }
    std::vector<std::string> order;
    bool failVouchers = false;
};

}  // namespace

class InvoicesListAttachedTest : public InvoicesListBatchTest {
  protected:
    void SetUp() override {
        InvoicesListBatchTest::SetUp();
        counting = std::make_shared<TVoucherCountingOutput>();
        // The base class has already set its own output; the member and the session are both
        // turned to this one before anything is printed.
        output = counting;
        TestSession().SetDocumentOutput(counting);
        StoreInvoice(u"FV/1", "2026-03-01", 1, [](TRegularInvoice& invoice) {
            TCustomer& seller = *invoice.GetIssuer();
            seller.Name = u"Sprzedawca";
            seller.Address = u"ul. Polna 1";
            seller.VatId = u"5250000000";
            invoice.GetRecipient()->Address = u"ul. Leśna 2";
            TPaymentReceipt* kp = invoice.AddKP(ISOTextToDate("2026-03-01"));
            kp->GetData()->Number = u"KP/1";
            kp->GetData()->IssueDate = ISOTextToDate("2026-03-01");
            // Marks the voucher to be printed along with its invoice, which is what the runs go
            // by.
            kp->GetData()->PrintWithPayment = true;
            kp->SetRemitterText(u"Jan Kowalski");
            kp->SetRecipientText(u"Sprzedawca");
            kp->SetAmount(1230000);  // 123.00
        });
    }
    std::shared_ptr<TVoucherCountingOutput> counting;
};

TEST_F(InvoicesListAttachedTest, AQuickPrintRunPrintsTheMarkedVoucherAfterItsInvoice) {
    auto list = OpenAllSelected(1);
    list->BatchActions[0]->trigger();
    // Printed after its invoice and without a message, so a complete voucher raises no question.
    EXPECT_EQ(counting->order, (std::vector<std::string>{"invoice", "KP/1"}));
    EXPECT_TRUE(shownBoxes.empty()) << AllMessages();
}

TEST_F(InvoicesListAttachedTest, TheOptionsRunLeavesOutTheKindsWhoseIgnoreBoxIsTicked) {
    auto list = OpenAllSelected(1);
    // Ticked first, then unticked: the second round shows that the choice is read at each run and
    // does not stick.
    for (const bool ignore : {true, false}) {
        counting->order.clear();
        WhenModalShows([ignore](QWidget* modal) {
            auto* dialog = dynamic_cast<TPrintDocsWnd*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The dialog can print all documents or the selected ones; the choice is made here so
            // that it does not depend on the dialog's last use.
            dialog->RBSelected->setChecked(true);
            dialog->CBNoKP->setChecked(ignore);
            dialog->BPrint->click();
        });
        list->BatchActions[3]->trigger();  // APrintDoc
        const std::vector<std::string> expected = ignore
                                                      ? std::vector<std::string>{"invoice"}
                                                      : std::vector<std::string>{"invoice", "KP/1"};
        EXPECT_EQ(counting->order, expected) << ignore;
    }
}

TEST_F(InvoicesListAttachedTest, AVoucherThatFailsToPrintIsNamedInTheEndOfRunWarning) {
    counting->failVouchers = true;
    // A second invoice without a voucher, so the run has something left to do after the failure.
    StoreComplete(u"FV/2", "2026-03-02");
    auto list = OpenAllSelected(1);
    // The quick run and the run with options alike.
    for (const bool withOptions : {false, true}) {
        counting->order.clear();
        shownBoxes.clear();
        if (withOptions) {
            WhenModalShows([this](QWidget* modal) {
                auto* dialog = dynamic_cast<TPrintDocsWnd*>(modal);
                ASSERT_NE(dialog, nullptr);
                dialog->RBSelected->setChecked(true);
                dialog->CBNoKP->setChecked(false);
                // Prepared inside the dialog's handler and before Print is clicked, as the warning
                // comes while that click is still being handled.
                AnswerBoxes({QMessageBox::Ok});
                dialog->BPrint->click();
            });
            list->BatchActions[3]->trigger();  // APrintDoc
        } else {
            AnswerBoxes({QMessageBox::Ok});
            list->BatchActions[0]->trigger();  // APrintOrg
        }
        // The failure stops neither the voucher's invoice nor the next one.
        EXPECT_EQ(counting->order, (std::vector<std::string>{"invoice", "KP/1", "invoice"}))
            << withOptions;
        ASSERT_EQ(shownBoxes.size(), 1u) << AllMessages();
        // The voucher appears by its own number. Its invoice was printed, so no FV number may
        // stand in the warning.
        EXPECT_NE(shownBoxes[0].find("could not be printed or saved: KP/1"), std::string::npos)
            << shownBoxes[0];
        EXPECT_EQ(shownBoxes[0].find("FV/"), std::string::npos) << shownBoxes[0];
    }
}

TEST_F(InvoicesListAttachedTest, SavingNeverIncludesTheVouchers) {
    auto list = OpenAllSelected(1);
    list->BatchActions[4]->trigger();
    EXPECT_EQ(output->written.size(), 1u);
    // Neither an invoice nor a voucher went to the printer; saving goes through the output's other
    // method.
    EXPECT_TRUE(counting->order.empty());
}

// --- The real page output ---

TEST_F(InvoicesListBatchTest, TheLayoutOutputWritesOneImagePdfPerDocument) {
    // The program's own document output; saving needs no printer: the A4
    // sheet, for the scripts as for the output.
    TPrintService::TOptions noPrinter;
    // The print service is told that there is no printer, so the result does not depend on the
    // machine the test runs on.
    noPrinter.hasPrinter = false;
    // Replaces the recording output with the program's own; from here on real PDF files are
    // written.
    RegisterLayoutWindows(TestSession(), nullptr, std::make_shared<TPrintService>(noPrinter));
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/1", "2026-03-02");
    Settings().CopyCount = 1;
    auto list = OpenAllSelected(1);
    list->BatchActions[6]->trigger();  // ASaveCopyOrg: original and one copy
    ASSERT_EQ(Files(), (std::vector<std::string>{"FV_1 (1).pdf", "FV_1.pdf"})) << AllMessages();
    for (const std::string& name : Files()) {
        const std::string info = RunTool("pdfinfo", {Arg(folder / name)});
        // The original and one copy go into one file, so two invoices give two files of two pages,
        // not four files.
        EXPECT_NE(info.find("Pages:           2"), std::string::npos) << name << "\n" << info;
        EXPECT_NE(info.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info;
    }
    const std::string image = (folder / "page").string();
    // Draws the first page at a low resolution, enough to see that the file can be read as a
    // picture. The tool adds the page number to the name, hence "-1.png".
    RunTool("pdftoppm",
            {"-r", "40", "-f", "1", "-l", "1", "-png", Arg(folder / "FV_1.pdf"), Arg(image)});
    const QImage page(QString::fromStdString(image + "-1.png"));
    ASSERT_FALSE(page.isNull());
    page.save(QString(ZELMORA_SCREENSHOT_DIR) + "/register_saved_invoice.png");
    EXPECT_TRUE(shownBoxes.empty()) << AllMessages();
}

TEST_F(InvoicesListBatchTest, TheLayoutOutputSignsEverySavedFileValidly) {
    RegisterLayoutWindows(TestSession());
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", TestWindowServices())
        ->CBSignDigitally->setChecked(true);
    // A real certificate made for the tests, since the signature is checked by an outside tool
    // afterwards.
    const std::string certificate = pdftest::TestCertificates().Modern;
    int prompts = 0;
    WhenModalShows([&](QWidget* modal) {
        // The password's handler is set up inside that of the options window, before Next is
        // pressed, as the prompt may follow at once.
        WhenModalShows([&](QWidget* next) {
            auto* password = dynamic_cast<TCertificatePasswordWnd*>(next);
            ASSERT_NE(password, nullptr);
            ++prompts;
            password->EPassword->setText(QString::fromUtf8(pdftest::kPassword));
            password->BOK->click();
        });
        auto* options = dynamic_cast<TDigitalSignatureWndEx*>(modal);
        ASSERT_NE(options, nullptr);
        options->ECertificateFile->setText(QString::fromStdString(certificate));
        options->BNext->click();
    });
    auto list = OpenAllSelected(1);
    list->BatchActions[4]->trigger();
    EXPECT_EQ(prompts, 1);
    ASSERT_EQ(Files(), (std::vector<std::string>{"FV_1.pdf", "FV_2.pdf"})) << AllMessages();
    for (const std::string& name : Files()) {
        const std::string report = pdftest::CheckSignatures((folder / name).string());
        // Both files are checked, so the password asked for once has signed the second document as
        // well.
        EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos)
            << name << "\n"
            << report;
    }
}

namespace {

// Fails every write into the temporary files of the targets whose names
// start with `prefix`, as a full disk would.
class TFullDiskCalls : public files::TFileCalls {
  public:
    // The prefix is a full path without the ending of the temporary name, which cannot be known
    // beforehand.
    explicit TFullDiskCalls(std::string prefix) : FPrefix(std::move(prefix)) {}
    // Files are opened as usual and the descriptors of the chosen ones noted, so that the failure
    // comes with the write, as on a full disk, and not with the opening.
    int Open(const char* path, int flags, mode_t mode) override {
        const int fd = files::TFileCalls::Open(path, flags, mode);
        // A descriptor number comes back once its file is closed.
        failing.erase(std::remove(failing.begin(), failing.end(), fd), failing.end());
        if (fd >= 0 && std::string(path).rfind(FPrefix, 0) == 0)
            failing.push_back(fd);
        return fd;
    }
    // Sets errno as the system call would, because the caller builds its message from it. All
    // other descriptors write through.
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (std::find(failing.begin(), failing.end(), fd) != failing.end()) {
            ++refused;
            errno = ENOSPC;
            return -1;
        }
        return files::TFileCalls::Write(fd, data, size);
    }
    std::vector<int> failing;
    int refused = 0;

  private:
    std::string FPrefix;
};

// Takes CAP_DAC_OVERRIDE out of the calling thread's effective set for the
// life of the object, so that a test run by root meets folder permissions as
// a user does; puts the set back afterwards.
class TWithoutPermissionOverride {
  public:
    // Root passes over folder permissions, and the test would then not see the failure. For
    // another user there is nothing to take away. If either call fails, nothing was changed and
    // the test goes on with the rights it has.
    TWithoutPermissionOverride() {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        // Works on a copy, so that FSaved stays as it was read and can be put back whole.
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        // The capability's number is below 32, so its bit is in the first of the two parts. Only
        // the effective set changes, which allows raising it again later.
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        FDropped = ::syscall(SYS_capset, &FHeader, reduced) == 0;
    }
    ~TWithoutPermissionOverride() {
        // Restores only what was really dropped; after a failed read FSaved would hold nothing but
        // zeros.
        if (FDropped)
            ::syscall(SYS_capset, &FHeader, FSaved);
    }
    // A copy would put the rights back a second time, at a moment of its own.
    TWithoutPermissionOverride(const TWithoutPermissionOverride&) = delete;
    TWithoutPermissionOverride& operator=(const TWithoutPermissionOverride&) = delete;

  private:
    // Version 3 of this interface passes the sets in two 32-bit parts, hence the arrays of two.
    // The process id 0 means the calling thread.
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FDropped = false;
};

// Whether a new file can be made in `folder` by this thread.
bool CanCreateIn(const std::filesystem::path& folder) {
    // Trying it out is surer than reading the mode bits, which do not bind every user. O_EXCL
    // makes sure that a new file was created, and it is removed again at once.
    const std::string probe = (folder / "probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

TEST_F(InvoicesListBatchTest, TheLayoutOutputKeepsTheOldFileWhenTheDiskIsFull) {
    // The path of the target without a temporary ending is enough, since the temporary file's name
    // starts with it.
    auto calls = std::make_shared<TFullDiskCalls>((folder / "FV_1.pdf").string());
    RegisterLayoutWindows(TestSession(), calls);
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    // Not a complete PDF, which does not matter: the bytes are only compared.
    const std::string oldBytes = "%PDF-1.4 the user's old file\n";
    {
        std::ofstream old(folder / "FV_1.pdf", std::ios::binary);
        old << oldBytes;
    }
    GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", TestWindowServices())
        ->CBOverwritePrompt->setChecked(false);
    auto list = OpenAllSelected(1);
    // For the warning at the end of the run; the output's own message goes through the services
    // and is counted apart below.
    AnswerBoxes({QMessageBox::Ok});
    list->BatchActions[4]->trigger();  // ASaveOrg

    // Makes sure that the write failure did happen. Without it the old file might have survived
    // for another reason.
    EXPECT_GT(calls->refused, 0);
    EXPECT_EQ(ReadFile(folder / "FV_1.pdf"), oldBytes);
    // No temporary file is left beside it; the other document is written.
    ASSERT_EQ(Files(), (std::vector<std::string>{"FV_1.pdf", "FV_2.pdf"})) << AllMessages();
    // The failed write concerned one file; the next document is complete, with its one page.
    EXPECT_NE(RunTool("pdfinfo", {Arg(folder / "FV_2.pdf")}).find("Pages:           1"),
              std::string::npos);
    // The output says why; the end of the run names the document.
    ASSERT_EQ(boxes.shown.size(), 1u) << AllMessages();
    // The system's own words for the fault, in whatever language it speaks.
    EXPECT_NE(boxes.shown[0].find(std::strerror(ENOSPC)), std::string::npos) << boxes.shown[0];
    ASSERT_EQ(shownBoxes.size(), 1u) << AllMessages();
    EXPECT_NE(shownBoxes[0].find("could not be printed or saved: FV/1"), std::string::npos)
        << shownBoxes[0];
    EXPECT_EQ(shownBoxes[0].find("FV/2"), std::string::npos) << shownBoxes[0];
}

TEST_F(InvoicesListBatchTest, AReadOnlyFolderNamesEveryDocumentInTheWarning) {
    RegisterLayoutWindows(TestSession());
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    StoreComplete(u"FV/3", "2026-03-03");
    // Reading and entering stay allowed, creating does not, so every save fails when it makes its
    // temporary file.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    auto list = OpenAllSelected(1);
    {
        // Limited to the block, so the full rights are back before the folder is made writable and
        // cleared.
        TWithoutPermissionOverride asUser;
        if (CanCreateIn(folder)) {
            ::chmod(folder.c_str(), 0700);
            // The skip leaves the test at this point, so the folder's mode is put back first; the
            // tear-down has to be able to remove it.
            GTEST_SKIP() << "the folder permissions cannot be enforced here";
        }
        AnswerBoxes({QMessageBox::Ok});
        list->BatchActions[4]->trigger();  // ASaveOrg
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    EXPECT_TRUE(Files().empty());
    // One message from the output for each document that could not be saved, and then a single
    // closing warning with all three numbers.
    EXPECT_EQ(boxes.shown.size(), 3u) << AllMessages();
    ASSERT_EQ(shownBoxes.size(), 1u) << AllMessages();
    for (const char* number : {"FV/1", "FV/2", "FV/3"})
        EXPECT_NE(shownBoxes[0].find(number), std::string::npos) << shownBoxes[0];
    EXPECT_FALSE(list->Busy);
    EXPECT_TRUE(list->isEnabled());
}

// --- The real printer ---

class InvoicesListPrinterTest : public InvoicesListBatchTest {
  protected:
    // Puts the program's real print service behind the register, on a printer that writes to a PDF
    // file. What was printed can then be read back as text.
    void SetUp() override {
        InvoicesListBatchTest::SetUp();
        TPrintService::TOptions options;
        // The options hold the address of the fixture's printer, so changes made to it below, such
        // as the file name, apply to the service's jobs.
        options.printer = &printer;
        options.hasPrinter = true;
        print = std::make_shared<TPrintService>(options);
        RegisterLayoutWindows(TestSession(), nullptr, print);
        // The printouts in Polish, the window texts as they were.
        const int active = GLS_GetActiveShell();
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        GLS_ActivateShell(active);
        // The scripts lay the documents out on the service's printer's sheet.
        printerFile = (folder / "printer.pdf").string();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printerFile));
        // The pages of every job, noted as the printer starts its first page.
        print->SetJobPageObserver([this](int page, int pageCount) {
            if (page == 1)
                jobPages.push_back(pageCount);
        });
    }
    // A daily report of one line with its seller complete.
    static uint32_t StoreDailyReport(const std::u16string& number, const char* issued) {
        // The report is made by the object factory and then used through a reference to its real
        // class; the reference is good as long as `object` lives.
        std::unique_ptr<TBasicDataObject> object =
            CreateDataObject(ObjectType::kDailyReport, false);
        auto& report = dynamic_cast<TDailyReport&>(*object);
        report.GetData()->Number = number;
        report.GetData()->Currency = 1;
        report.GetData()->IssueDate = ISOTextToDate(issued);
        report.GetReportData()->SaleDate = ISOTextToDate(issued);
        TCustomer& seller = *report.GetIssuer();
        seller.Name = u"Sprzedawca";
        seller.Address = u"ul. Polna 1";
        seller.VatId = u"5250000000";
        auto* line = static_cast<TDailyRecord*>(report.GetRecords()->AddNew());
        line->IsNew = true;
        line->GetProduct()->Name = u"Obiad dnia";
        line->GetProduct()->Unit = u"szt.";
        line->GetProduct()->TaxRate = 23.0;
        // The gross price is the given one, 100.00, so the net price is worked out from it, the
        // other way round from the invoice's chair.
        line->GetProduct()->CalcBy = kBasisGross;
        line->GetProduct()->GrossPrice = 1000000;
        line->GetProduct()->ComputeOtherPrice();
        line->GetQuantity()->Quantity = 4.0;
        return report.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    // The text of the last job's pages.
    std::string PrintedText() const {
        // Keeps the layout and writes to the standard output. The printer file is replaced by each
        // job, so this is the text of the latest one.
        return RunTool("pdftotext", {"-layout", Arg(printerFile), "-"});
    }

    // The printer of the test's print service, into a PDF file.
    QPrinter printer{QPrinter::HighResolution};
    std::shared_ptr<TPrintService> print;
    std::string printerFile;
    std::vector<int> jobPages;
};

TEST_F(InvoicesListPrinterTest, ADailyReportPrintsItsOriginalAloneWhateverCopiesAreAsked) {
    Settings().CopyCount = 1;
    StoreDailyReport(u"RD/1", "2026-03-01");
    auto list = OpenAllSelected(10);
    ASSERT_EQ(list->SelectResultFrame->GetRowCount(), 1);
    const struct {
        int action;
        const char* name;
    } cases[] = {{0, "Original"}, {1, "Copy"}, {2, "Original + copy"}};
    // A daily report carries no copy header: every run prints the page of
    // the original run.
    std::string original;
    for (const auto& test : cases) {
        jobPages.clear();
        // Removed before each run, so a run that printed nothing could not pass with the page of
        // the one before.
        std::filesystem::remove(printerFile);
        list->BatchActions[test.action]->trigger();
        EXPECT_EQ(jobPages, (std::vector<int>{1})) << test.name;
        const std::string text = PrintedText();
        EXPECT_NE(text.find("DZIENNE ZESTAWIENIE SPRZEDAŻY"), std::string::npos) << text;
        EXPECT_EQ(text.find("kopia"), std::string::npos) << test.name << "\n" << text;
        // The first run's text becomes the pattern, and the later ones have to be equal to it,
        // with no sign of a copy.
        if (original.empty())
            original = text;
        EXPECT_EQ(text, original) << test.name;
    }
    // The last printout (asked as "Original + copy") as a picture to look at.
    const std::string image = (folder / "printed").string();
    RunTool("pdftoppm", {"-r", "40", "-png", Arg(printerFile), Arg(image)});
    const QImage page(QString::fromStdString(image + "-1.png"));
    ASSERT_FALSE(page.isNull());
    page.save(QString(ZELMORA_SCREENSHOT_DIR) + "/register_printed_daily_report.png");
    // Both sources of messages are checked: printing less than was asked is not an error and must
    // not be reported as one.
    EXPECT_TRUE(shownBoxes.empty()) << AllMessages();
    EXPECT_TRUE(boxes.shown.empty()) << AllMessages();
}

TEST_F(InvoicesListPrinterTest, AnInvoicePrintedAsCopyGetsTheCopyAndOriginalPlusCopyBoth) {
    Settings().CopyCount = 1;
    StoreComplete(u"FV/1", "2026-03-01");
    auto list = OpenAllSelected(1);
    list->BatchActions[1]->trigger();  // APrintCopy
    EXPECT_EQ(jobPages, (std::vector<int>{1}));
    std::string text = PrintedText();
    EXPECT_NE(text.find("kopia"), std::string::npos) << text;
    // A lone copy must not be headed as the original, even though both come from the same
    // document.
    EXPECT_EQ(text.find("oryginał"), std::string::npos) << text;
    jobPages.clear();
    list->BatchActions[2]->trigger();  // APrintCopyOrg
    // One job of two pages and not two jobs: original and copy go to the printer together.
    EXPECT_EQ(jobPages, (std::vector<int>{2}));
    text = PrintedText();
    EXPECT_NE(text.find("oryginał"), std::string::npos) << text;
    EXPECT_NE(text.find("kopia"), std::string::npos) << text;
}

// --- Aborting a run with options ---

TEST_F(InvoicesListBatchTest, TheProgressWindowsAbortStopsARunWithOptionsBeforeTheNextDocument) {
    StoreComplete(u"FV/1", "2026-03-01");
    StoreComplete(u"FV/2", "2026-03-02");
    StoreComplete(u"FV/3", "2026-03-03");
    // No row is selected here: the dialogs are told to take all documents.
    auto list = Open(1);
    list->show();
    for (const bool toPdf : {false, true}) {
        output->printedPages.clear();
        output->written.clear();
        // The folder is emptied as well, so the save run meets no old file that it would have to
        // ask about.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Each kind of run has its own progress window. The cast gives both branches the common
        // base type, which holds the Abort button.
        TProgressWnd* progress =
            toPdf ? static_cast<TProgressWnd*>(
                        GetWindowAs<TSaveDocsProgressWnd>("TSaveDocsProgressWnd"))
                  : GetWindowAs<TPrintDocsProgressWnd>("TPrintDocsProgressWnd");
        bool progressShown = false;
        output->during = [&] {
            progressShown = progress->isVisible();
            // A real mouse click, which reaches the button only if the progress window takes input
            // while the register itself is disabled.
            QTest::mouseClick(progress->BAbort, Qt::LeftButton);
        };
        WhenModalShows([toPdf](QWidget* modal) {
            if (toPdf) {
                auto* dialog = dynamic_cast<TSaveDocsWnd*>(modal);
                ASSERT_NE(dialog, nullptr);
                dialog->RBAll->setChecked(true);
                dialog->BStart->click();
                return;
            }
            auto* dialog = dynamic_cast<TPrintDocsWnd*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->RBAll->setChecked(true);
            dialog->BPrint->click();
        });
        list->BatchActions[toPdf ? 7 : 3]->trigger();  // ASaveDoc / APrintDoc
        EXPECT_TRUE(progressShown) << toPdf;
        // Printed and saved documents together, as each round uses one of the two: the first
        // document was finished and the other two were not begun.
        EXPECT_EQ(output->printedPages.size() + output->written.size(), 1u) << toPdf;
        EXPECT_FALSE(progress->isVisible()) << toPdf;
        EXPECT_FALSE(list->Busy);
        EXPECT_TRUE(list->isEnabled());
    }
    // An abort by the user is no failure, so the run ends without a warning.
    EXPECT_TRUE(shownBoxes.empty()) << AllMessages();
    // The hook refers to variables of the loop that no longer exist, while the session still holds
    // the output.
    output->during = nullptr;
    list->close();
}
