// A data file an earlier build wrote may hold documents whose dates of issue
// are no dates (not a number, infinite, the null date, a day of the year
// 10000, one before 1900). Read back, each is in every list of its kind
// with the period at "All", its date cell empty, counted in the caption,
// found by the search; the lists open it, the register deletes it, and its
// editor shows the date empty and saves only once a date is typed. The VAT
// sales register, which such a document belongs to in no month, names it.
// Every list is found from the code: every window of the program is made as
// its command makes it, every period filter it holds is put on "All", and
// every list that shows a dated document of a kind must show the undated
// one of that kind too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/invoice_base_wnd.h"
#include "every_window.h"
#include "framework/core/file_system.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/list_search.h"
#include "lists/object_list_base_wnd.h"
#include "lists/panel_period_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "model/document_kind.h"
#include "model/payment_document.h"
#include "output/sales_register_wnd.h"
#include "registers/invoices_list_wnd.h"
#include "sale_document_builders.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// One document of a kind, dated and not: its number and, for the undated
// one, the stored value that is no date.
struct TPair {
    std::string Kind;
    std::string Dated;
    std::string Undated;
    double Stored;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kYear10000 = 2958470.0;
constexpr double kYear1850 = -18000.0;

const std::vector<TPair> kPairs = {
    {"VAT", "FV/D/2026", "FV/U/2026", kNaN},
    {"KP", "KP/D/2026", "KP/U/2026", kInf},
    {"KW", "KW/D/2026", "KW/U/2026", 0.0},
    {"remittance", "PP/D/2026", "PP/U/2026", kYear10000},
    {"receipt", "PA/D/2026", "PA/U/2026", kInf},
    {"daily report", "RD/D/2026", "RD/U/2026", 0.0},
    {"RR", "RR/D/2026", "RR/U/2026", kYear10000},
    {"correction note", "NK/D/2026", "NK/U/2026", kNaN},
    {"VAT before 1900", "FV/D2/2026", "FV/U2/2026", kYear1850},
};

class UndatedDocumentsEveryList : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }
    void TearDown() override {
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    // The marker a document's dates are stored as before the file is
    // changed: a day no other date of the test has.
    static double Marker(size_t pair) { return 30001.0 + static_cast<double>(pair); }

    static void Date(TBasicDocument& document, const std::string& number, double issued) {
        document.GetData()->Number = textconv::Utf8ToUtf16(number);
        document.GetData()->IssueDate = issued;
    }

    // Both documents of every pair, through the object model; the undated
    // ones dated by their markers (the VAT date too), which the data file
    // written then has replaced by their values; the file read back.
    void StoreDocuments() {
        for (const bool dated : {true, false}) {
            const auto day = [dated](size_t pair) { return dated ? kToday : Marker(pair); };
            const auto number = [dated](size_t pair) {
                return dated ? kPairs[pair].Dated : kPairs[pair].Undated;
            };
            for (const size_t vat : {size_t{0}, size_t{8}}) {
                std::unique_ptr<TRegularInvoice> invoice =
                    NewInvoice(textconv::Utf8ToUtf16(number(vat)));
                Date(*invoice, number(vat), day(vat));
                invoice->GetInvoiceData()->VatDate = day(vat);
                if (vat == 0) {
                    Date(*invoice->AddKP(kToday), number(1), day(1));
                    Date(*invoice->AddKW(kToday), number(2), day(2));
                    Date(*invoice->AddRemittanceForm(kToday), number(3), day(3));
                }
                ASSERT_NE(invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                                      std::nullopt),
                          0u);
            }
            std::unique_ptr<TReceipt> receipt = NewReceipt(u"");
            Date(*receipt, number(4), day(4));
            std::unique_ptr<TDailyReport> report = NewReport(u"");
            Date(*report, number(5), day(5));
            report->GetInvoiceData()->VatDate = day(5);
            std::unique_ptr<TRRInvoice> rr = NewRRInvoice(u"");
            Date(*rr, number(6), day(6));
            std::unique_ptr<TCrtNote> note = NewCorrectionNote(u"");
            Date(*note, number(7), day(7));
            for (TBasicDataObject* document : std::initializer_list<TBasicDataObject*>{
                     receipt.get(), report.get(), rr.get(), note.get()})
                ASSERT_NE(document->CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                                       std::nullopt),
                          0u);
        }
        // The data file as an earlier build could have written it.
        Dbstorage::TDBStorage& storage = TestDatabase().Storage();
        const std::string file = folder_.Path("earlier.dat");
        storage.SaveToFile(RealFileSystem(), file, false, kToday);
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        for (size_t pair = 0; pair < kPairs.size(); ++pair) {
            char marker[8];
            char stored[8];
            const double markerValue = Marker(pair);
            std::memcpy(marker, &markerValue, 8);
            std::memcpy(stored, &kPairs[pair].Stored, 8);
            int replaced = 0;
            for (size_t at = bytes.find(std::string(marker, 8)); at != std::string::npos;
                 at = bytes.find(std::string(marker, 8), at + 8)) {
                bytes.replace(at, 8, stored, 8);
                ++replaced;
            }
            EXPECT_GE(replaced, 1) << kPairs[pair].Undated;
        }
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        storage.LoadFromFile(RealFileSystem(), file);
    }

    // Every period filter and the kind of document of the window on "All"
    // (each list's first choice), as the user chooses them.
    static void ChooseAllPeriods(QWidget& window) {
        bool chosen = false;
        for (auto* kind : window.findChildren<QComboBox*>()) {
            if (kind->objectName() != "CBInvoiceType" && kind->objectName() != "CBDocumentType")
                continue;
            kind->setCurrentIndex(0);
            emit kind->activated(0);
            chosen = true;
        }
        for (auto* month : window.findChildren<TListMonthFilterWnd*>()) {
            if (!month->IncludeAll || month->CBMonths->count() == 0)
                continue;
            month->CBMonths->setCurrentIndex(0);
            emit month->CBMonths->activated(0);
            // A window that asks anew by itself has done so.
            chosen = chosen || !month->OnChange;
        }
        for (auto* panel : window.findChildren<TPanelPeriodFilterWnd*>())
            if (panel->TreeView->topLevelItemCount() > 0) {
                panel->TreeView->setCurrentItem(panel->TreeView->topLevelItem(0));
                chosen = chosen || !panel->OnChange;
            }
        // The list asks for its rows anew, as a change of its filters does
        // once the window is shown.
        if (auto* list = dynamic_cast<TManagedListWnd*>(&window); list != nullptr && chosen) {
            list->RunQuery();
            list->ShowQueryResult();
        }
    }

    // The texts of every row, by the document number found in one of its
    // cells.
    static std::map<std::string, std::vector<std::string>> RowsByNumber(
        const TSelectResultFrame& frame) {
        std::map<std::string, std::vector<std::string>> rows;
        const QAbstractItemModel* model = frame.List->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            std::vector<std::string> cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells.push_back(model->index(r, c).data().toString().toStdString());
            for (const std::string& cell : cells)
                for (const TPair& pair : kPairs)
                    if (cell == pair.Dated || cell == pair.Undated)
                        rows[cell] = cells;
        }
        return rows;
    }

    // The search bar of the window finds the number in one of its columns.
    static bool SearchFinds(QWidget& window, TSelectResultFrame& frame, const std::string& number) {
        for (auto* bar : window.findChildren<TListSearchFrame*>()) {
            if (bar->Search == nullptr || bar->Search->Frame != &frame)
                continue;
            for (int c = 0; c < bar->CBColumn->count(); ++c) {
                bar->CBColumn->setCurrentIndex(c);
                bar->EPhrase->setText(QString::fromStdString(number));
                if (!bar->Search->Find() || frame.GetSelCount() != 1)
                    continue;
                const QModelIndex current = frame.List->currentIndex();
                for (int col = 0; col < frame.List->model()->columnCount(); ++col)
                    if (frame.List->model()->index(current.row(), col).data().toString() ==
                        QString::fromStdString(number))
                        return true;
            }
        }
        return false;
    }

    // Selects the row of the number; false when the list has none.
    static bool SelectNumber(TSelectResultFrame& frame, const std::string& number) {
        const QAbstractItemModel* model = frame.List->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->index(r, c).data().toString() == QString::fromStdString(number)) {
                    frame.SelectIndex(r);
                    return true;
                }
        return false;
    }

    std::vector<std::string> Faults;
};

TEST_F(UndatedDocumentsEveryList, EveryListShowsThemAtAllAndTheyOpenAndDelete) {
    StoreDocuments();
    std::set<std::string> showing;
    int searched = 0;
    for (const auto& [name, make] : EveryWindow()) {
        if (IsEditorClass(name))
            continue;
        std::unique_ptr<QWidget> window;
        {
            // The sales register names the undated documents as it opens.
            TOtherModalsCloser warnings(nullptr);
            window = MakeAsItsCommandDoesOrFail(name, make);
        }
        if (window == nullptr)
            continue;
        const QList<TSelectResultFrame*> frames = window->findChildren<TSelectResultFrame*>();
        // The sales register lists a period's VAT dates, never "All": it
        // names the undated documents instead (the test below).
        if (frames.isEmpty() || !window->isWindow() || name == "TSalesRegisterWnd")
            continue;
        SCOPED_TRACE(name);
        TOtherModalsCloser closer(window.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            continue;
        ChooseAllPeriods(*window);
        for (TSelectResultFrame* frame : frames) {
            if (!frame->isVisible())
                continue;
            const std::map<std::string, std::vector<std::string>> rows = RowsByNumber(*frame);
            for (const TPair& pair : kPairs) {
                if (rows.count(pair.Dated) == 0)
                    continue;
                const std::string where = name + ", " + pair.Kind + " " + pair.Undated;
                const auto row = rows.find(pair.Undated);
                if (row == rows.end()) {
                    Faults.push_back(where + ": not listed at \"All\"");
                    continue;
                }
                showing.insert(name);
                // No cell shows the base date, a year past 9999 or 1850, nor
                // a value that is no number.
                for (const std::string& cell : row->second)
                    for (const char* shown : {"1899", "1850", "10000", "nan", "inf"})
                        if (cell.find(shown) != std::string::npos)
                            Faults.push_back(where + ": a cell shows \"" + cell + "\"");
                if (!window->findChildren<TListSearchFrame*>().isEmpty()) {
                    ++searched;
                    if (!SearchFinds(*window, *frame, pair.Undated))
                        Faults.push_back(where + ": the search finds it not");
                }
            }
        }
        // The register counts what it stores and what it shows alike.
        if (auto* documents = dynamic_cast<TInvoicesListWnd*>(window.get())) {
            documents->UpdateCaption();
            EXPECT_EQ(documents->StoredCount, documents->SelectResultFrame->GetRowCount());
        }
        window->hide();
    }
    for (const char* must : {"TInvoicesListWnd", "TSlipsListWnd", "TInvoicesPickWnd"})
        EXPECT_EQ(showing.count(must), 1u) << must << " shows no undated document";
    EXPECT_GE(searched, 8);
    std::string faults;
    for (const std::string& fault : Faults)
        faults += fault + "\n";
    EXPECT_TRUE(Faults.empty()) << faults;
}

// The register opens the undated invoice in its editor: the date of issue
// empty, the save refused with the cursor in it until a date is typed; the
// register then deletes the undated daily report.
TEST_F(UndatedDocumentsEveryList, TheEditorSavesOnlyOnceDatedAndTheRegisterDeletes) {
    StoreDocuments();
    std::unique_ptr<QWidget> window = MakeAsItsCommandDoes(
        [] { return CreateRegisteredWindow("TInvoicesListWnd", TestWindowServices()); });
    auto& list = dynamic_cast<TInvoicesListWnd&>(*window);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ChooseAllPeriods(*window);
    TSelectResultFrame& frame = *list.SelectResultFrame;
    ASSERT_TRUE(SelectNumber(frame, "FV/U/2026"));

    bool opened = false;
    std::vector<std::string> refusals;
    WhenModalShows([&](QWidget* modal) {
        auto* editor = dynamic_cast<TInvoiceBaseWnd*>(modal);
        ASSERT_NE(editor, nullptr);
        opened = true;
        auto* date = dynamic_cast<TTDateFrame*>(editor->IssueDateField());
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->EDate->text(), "");
        EXPECT_EQ(date->GetDate(), 0.0);
        {
            TBoxAnswers boxes;
            editor->BSave->click();
            refusals = boxes.texts;
        }
        EXPECT_TRUE(editor->isVisible()) << "saved without a date";
        date->EDate->setFocus();
        date->EDate->selectAll();
        // Day, month and year with dots read in every interface language.
        const QDate today = DateTimeToQDate(kToday);
        QTest::keyClicks(date->EDate,
                         QString("%1.%2.%3").arg(today.day()).arg(today.month()).arg(today.year()));
        TBoxAnswers boxes;
        editor->BSave->click();
        if (editor->isVisible())
            editor->close();
    });
    frame.List->setFocus();
    QTest::keyClick(frame.List, Qt::Key_Return);
    ASSERT_TRUE(opened);
    EXPECT_EQ(refusals.size(), 1u);
    // Stored with the date typed.
    bool dated = false;
    for (TBasicDataObject* object :
         TestDatabase().Storage().GetStore(ObjectType::kBasicDocumentData)->Objects()) {
        const auto& data = dynamic_cast<const TBasicDocumentData&>(*object);
        if (data.Number.GetUTF8Text() == "FV/U/2026")
            dated = data.IssueDate.GetValue() == kToday;
    }
    EXPECT_TRUE(dated);

    // The undated daily report leaves the register by its Delete.
    ChooseAllPeriods(*window);
    ASSERT_TRUE(SelectNumber(frame, "RD/U/2026"));
    const int rows = frame.GetRowCount();
    list.UpdateActionStates();
    ASSERT_TRUE(list.ADelete->isEnabled());
    {
        TBoxAnswers yes;
        list.ADelete->trigger();
    }
    EXPECT_EQ(frame.GetRowCount(), rows - 1);
    EXPECT_FALSE(SelectNumber(frame, "RD/U/2026"));
    int stored = 0;
    for (TBasicDataObject* object :
         TestDatabase().Storage().GetStore(ObjectType::kBasicDocumentData)->Objects())
        stored +=
            dynamic_cast<const TBasicDocumentData&>(*object).Number.GetUTF8Text() == "RD/U/2026";
    EXPECT_EQ(stored, 0);
    list.UpdateCaption();
    EXPECT_EQ(list.StoredCount, frame.GetRowCount());
}

// The VAT sales register of this month lists the dated documents and names
// the undated ones of its kinds, which lie in no month, in its warning.
TEST_F(UndatedDocumentsEveryList, TheSalesRegisterNamesTheDocumentsWithoutAVatDate) {
    StoreDocuments();
    TOtherModalsCloser closer(nullptr);
    std::unique_ptr<QWidget> window = MakeAsItsCommandDoes(
        [] { return CreateRegisteredWindow("TSalesRegisterWnd", TestWindowServices()); });
    auto& salesRegister = dynamic_cast<TSalesRegisterWnd&>(*window);
    const std::vector<std::string>& undated = salesRegister.UndatedNumbers();
    for (const char* number : {"FV/U/2026", "FV/U2/2026"})
        EXPECT_EQ(std::count(undated.begin(), undated.end(), number), 1) << number;
    const std::map<std::string, std::vector<std::string>> rows =
        RowsByNumber(*salesRegister.SelectResultFrame);
    EXPECT_EQ(rows.count("FV/D/2026"), 1u);
    EXPECT_EQ(rows.count("FV/U/2026"), 0u);
    ASSERT_FALSE(closer.Boxes.empty());
    const std::string& warning = closer.Boxes.back();
    for (const std::string& number : undated)
        EXPECT_NE(warning.find(number), std::string::npos) << number << " in " << warning;
    for (const char* number : {"RR/U/2026", "PA/U/2026", "FV/D/2026"})
        EXPECT_EQ(warning.find(number), std::string::npos) << number << " in " << warning;
}

}  // namespace
