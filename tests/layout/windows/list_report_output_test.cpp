// A list window's reports through the layer's real document output, as the
// program wires it at start-up: the spreadsheet workbook and the XHTML page
// read back as XML with the list's values, and the PDF file of the list.

#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "layout/layout_registration.h"
#include "lists/windows/list_window_fixture.h"
#include "lists/windows/report_dialog_fixture.h"
#include "lists/windows/result_fixture.h"
#include "shell/services/document_output.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Columns of the hand-made result: id, name, date, time, amount.
constexpr uint32_t kId = 421;
constexpr uint32_t kName = 422;
constexpr uint32_t kDate = 435;
constexpr uint32_t kTime = 436;
constexpr uint32_t kAmount = 437;

// Each test runs one list window whose result is built by hand, so the expected texts follow from
// ShowRows alone. SetUp registers the layout's document output, then puts a fake in place of all
// five report dialogs. A test presets the fake's answer, columns and file name, triggers the
// window's action and reads the written file back.
class ListReportOutputTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        // The page and the PDF show amounts with these separators: 1234.5 reads "1 234,50", with a
        // space between thousands and a decimal comma. The workbook cells do not depend on them.
        SetNumberConventions(&polish);
        RegisterLayoutWindows(TestSession());
        // The actions look their dialogs up by class name, so one fake registered under five names
        // serves every kind of report without a user.
        for (const char* name : {kPrintReportWndClass, kHtmlReportWndClass, kCsvReportWndClass,
                                 kXlsReportWndClass, kPdfReportWndClass})
            RegisterWindow(name, [] { return std::make_unique<TFakeReportDialog>(); });
        window = std::make_unique<TCustomersTestListWnd>();
        window->setWindowTitle("Obroty & zwroty");
        ShowRows();
        window->show();
        // One ratio for each column in the order of ColumnIds, adding up to 1. The XHTML test
        // derives its column widths from these numbers.
        window->Frame->SetWidthRatios({0.1, 0.4, 0.2, 0.1, 0.2});
        window->Frame->ApplyWidthRatios();
    }
    void TearDown() override {
        // The list window goes first, then the kept dialogs, and the base fixture is taken down
        // last, the reverse of the order in SetUp.
        window.reset();
        DestroyKeptWindows();
        ListWindowTest::TearDown();
    }
    // Three rows; the second has no date and no time.
    void ShowRows() {
        auto result = std::make_unique<TSelectResult>();
        // The ids, types and aliases run in parallel: the same position in each describes one
        // column, and every row below must give its cells in that order.
        result->ColumnIds = {kId, kName, kDate, kTime, kAmount};
        result->ColumnTypes = {3, 6, 8, 9, 5};
        result->ColumnAliases = {u"Id", u"Nazwa", u"Data", u"Godzina", u"Kwota"};
        // The cells hold the awkward input: an ampersand, quotes and angle brackets that markup
        // has to escape, Polish letters, empty dates and times, a time with and without seconds,
        // and a negative amount.
        const std::vector<std::vector<std::u16string>> rows = {
            {u"1", u"Łódzka Spółka & syn", u"2012-02-15", u"08:30", u"1234.5"},
            {u"2", u"\"Żuraw\" <sp. z o.o.>", u"", u"", u"-20"},
            {u"3", u"Gamma", u"2026-12-01", u"23:59:30", u"0.01"},
        };
        for (const auto& row : rows) {
            TSelectRecord* record = result->AddRecord();
            for (const auto& cell : row)
                record->AddField(cell);
        }
        // The query gets a finished result instead of being run, and owns it from here on.
        // ShowQueryResult then fills the frame from it.
        window->Query->Result = std::move(result);
        window->Frame->ShowIdColumn = true;
        // Two decimals for each of five columns, the id column included, so "-20" is shown as
        // "-20,00" in the page while the workbook keeps -20.
        window->Frame->FillDecimals(2, 5);  // per shown column
        window->ShowQueryResult();
    }
    // Answers the next message box with OK and notes its text in shownBoxes,
    // letting the progress window of a job come and go before it.
    void AnswerNextMessageBox() {
        WhenModalShows([this](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                // The hook serves one modal window, so another kind of window uses it up and it
                // has to be armed again to catch the message box that follows.
                AnswerNextMessageBox();
                return;
            }
            shownBoxes.push_back(box->text().toStdString());
            ClickBoxButton(box, QMessageBox::Ok);
        });
    }
    // Gives the instance that the action will run, so its fields must be set before the action is
    // triggered.
    static TFakeReportDialog* Dialog(const char* className) {
        return GetWindowAs<TFakeReportDialog>(className);
    }
    static std::string ReadFile(const std::string& path) {
        // Binary mode hands the parser the bytes exactly as written. A file that cannot be opened
        // reads as an empty string, which then fails the parse in Export.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Runs the export of `action` to `fileName` with the given columns and
    // parses the file as XML.
    void Export(QAction* action, const char* dialogClass, const std::string& fileName,
                std::vector<uint32_t> chosen, pugi::xml_document& document) {
        TFakeReportDialog* dialog = Dialog(dialogClass);
        dialog->answers = {QDialog::Accepted};
        dialog->chosen = std::move(chosen);
        dialog->fileName = DataFolder + "/" + fileName;
        // Armed before the trigger, because the message box opens and is answered while trigger()
        // is still running.
        AnswerBox(QMessageBox::Ok);
        action->trigger();
        EXPECT_EQ(shownBoxes, std::vector<std::string>{"Report has been successfully exported."});
        const std::string file = ReadFile(dialog->fileName);
        // Parsing turns escaped characters back into plain ones, so the tests compare with the
        // list's own texts. The document type is kept as a node instead of being skipped, and the
        // buffer is copied, so the document outlives the local string.
        const pugi::xml_parse_result parsed =
            document.load_buffer(file.data(), file.size(),
                                 pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
        ASSERT_TRUE(parsed) << parsed.description() << "\n" << file;
    }

    std::unique_ptr<TCustomersTestListWnd> window;
    TPolishSeparators polish;
};

// Calls the writer directly, with no list or dialog. The call changes the parameters in place: the
// cell comes back escaped, and the finished page is in Output.
TEST_F(ListReportOutputTest, TheWriterIsRegisteredAtStartUp) {
    ASSERT_NE(TestSession().DocumentOutput(), nullptr);
    TTableScriptParams params;
    params.Kind = tsHTML;
    TestSession().DocumentOutput()->InitTableScriptParams(params);
    params.ColCount = 1;
    params.Cells = {"a & b"};
    ASSERT_TRUE(TestSession().DocumentOutput()->MakeTableScript(params));
    EXPECT_EQ(params.Cells, std::vector<std::string>{"a &amp; b"});
    EXPECT_EQ(params.Output.back(), "</span></body></html>");
}

TEST_F(ListReportOutputTest, SpreadsheetWorkbookHoldsTypedCells) {
    pugi::xml_document document;
    Export(window->AXls, kXlsReportWndClass, "obroty.xls", {kName, kDate, kTime, kAmount},
           document);
    const pugi::xml_node worksheet = document.child("Workbook").child("Worksheet");
    EXPECT_STREQ(worksheet.attribute("ss:Name").value(), "Obroty & zwroty");
    struct TCell {
        std::string type, style, text;  // type "" for an empty cell
    };
    // The first row holds the headings. A time without a date is placed on 1899-12-30, day zero of
    // spreadsheet dates, so 08:30 becomes 1899-12-30T08:30. An empty date or time keeps its
    // column's style but has no type and no text.
    const std::vector<std::vector<TCell>> expected = {
        {{"String", "", "Nazwa"},
         {"String", "", "Data"},
         {"String", "", "Godzina"},
         {"String", "", "Kwota"}},
        {{"String", "", "Łódzka Spółka & syn"},
         {"DateTime", "LongDateStr", "2012-02-15T00:00:00.000"},
         {"DateTime", "LongTimeStr", "1899-12-30T08:30:00.000"},
         {"Number", "", "1234.5"}},
        {{"String", "", "\"Żuraw\" <sp. z o.o.>"},
         {"", "LongDateStr", ""},
         {"", "LongTimeStr", ""},
         {"Number", "", "-20"}},
        {{"String", "", "Gamma"},
         {"DateTime", "LongDateStr", "2026-12-01T00:00:00.000"},
         {"DateTime", "LongTimeStr", "1899-12-30T23:59:30.000"},
         {"Number", "", "0.01"}},
    };
    size_t r = 0;
    for (const pugi::xml_node row : worksheet.child("Table").children("Row")) {
        // Keeps a surplus row from indexing past the expected ones; a missing row is caught by the
        // count after the loop. The cells are guarded in the same way.
        ASSERT_LT(r, expected.size());
        EXPECT_STREQ(row.attribute("ss:StyleID").value(), r == 0 ? "hdr" : "");
        size_t c = 0;
        for (const pugi::xml_node cell : row.children("Cell")) {
            ASSERT_LT(c, expected[r].size());
            const TCell& want = expected[r][c];
            // An empty cell may lack the Data element: pugixml then gives an empty node whose
            // attribute and text are empty strings, matching the expected "".
            EXPECT_EQ(cell.child("Data").attribute("ss:Type").value(), want.type) << r << c;
            EXPECT_EQ(cell.attribute("ss:StyleID").value(), want.style) << r << c;
            EXPECT_EQ(cell.child_value("Data"), want.text) << r << c;
            ++c;
        }
        EXPECT_EQ(c, expected[r].size());
        ++r;
    }
    EXPECT_EQ(r, expected.size());
}

TEST_F(ListReportOutputTest, XhtmlPageShowsTheListsTexts) {
    pugi::xml_document document;
    Export(window->AHtml, kHtmlReportWndClass, "obroty.html", {kId, kName, kAmount}, document);
    const pugi::xml_node span = document.child("html").child("body").child("span");
    EXPECT_STREQ(span.child_value("p"), "Obroty & zwroty");
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> firstStyles;
    for (const pugi::xml_node tr : span.child("table").children("tr")) {
        // The row is added before its cells are read, so a size of 1 means that the heading is
        // being read.
        rows.emplace_back();
        // The heading's cells are header cells, the others data cells.
        for (const pugi::xml_node td : tr.children(rows.size() == 1 ? "th" : "td")) {
            rows.back().push_back(td.child_value());
            if (rows.size() == 1)
                firstStyles.push_back(td.attribute("style").value());
        }
    }
    const std::vector<std::vector<std::string>> expected = {
        {"Id", "Nazwa", "Kwota"},
        {"1", "Łódzka Spółka & syn", "1 234,50"},
        {"2", "\"Żuraw\" <sp. z o.o.>", "-20,00"},
        {"3", "Gamma", "0,01"},
    };
    EXPECT_EQ(rows, expected);
    // The list's width ratios 0.1, 0.4 and 0.2 as shares of the page.
    ASSERT_EQ(firstStyles.size(), 3u);
    // The shares are taken of the chosen columns only: 0.1 + 0.4 + 0.2 = 0.7, giving 14.3, 57.1
    // and 28.6 percent. The fractions are cut off, not rounded, hence 28 and not 29.
    EXPECT_NE(firstStyles[0].find("width:14%"), std::string::npos) << firstStyles[0];
    EXPECT_NE(firstStyles[1].find("width:57%"), std::string::npos) << firstStyles[1];
    EXPECT_NE(firstStyles[2].find("width:28%"), std::string::npos) << firstStyles[2];
}

TEST_F(ListReportOutputTest, PdfFileOfTheList) {
    TFakeReportDialog* dialog = Dialog(kPdfReportWndClass);
    dialog->answers = {QDialog::Accepted};
    dialog->chosen = {kName, kDate, kAmount};
    dialog->fileName = DataFolder + "/obroty.pdf";
    // This helper is needed in place of AnswerBox because a progress window may come up before the
    // message box.
    AnswerNextMessageBox();
    window->APdf->trigger();
    EXPECT_EQ(shownBoxes, std::vector<std::string>{"Report has been successfully exported."});
    const QString file = QString::fromStdString(dialog->fileName);
    EXPECT_EQ(layouttest::PdfInfo(file, "Pages"), "1");
    EXPECT_EQ(layouttest::PdfInfo(file, "Title"), "Obroty & zwroty");
    // The final "-" sends the text to standard output, and -layout keeps the words of a line
    // together as they stand on the page.
    const QString text = layouttest::RunTool("pdftotext", {"-layout", file, "-"});
    for (const char* shown : {"Łódzka Spółka & syn", "\"Żuraw\" <sp. z o.o.>", "1 234,50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
}

}  // namespace
