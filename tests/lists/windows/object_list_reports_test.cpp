// The list window's reports with recording report dialogs and a recording
// table writer: what reaches the table parameters, the print and PDF dialog
// loops, and the real files of the XHTML, spreadsheet-XML and CSV exports.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "list_window_fixture.h"
#include "platform/textconv/unicode.h"
#include "report_dialog_fixture.h"
#include "result_fixture.h"
#include "shell/services/application_services.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/report_page_settings.h"
#include "shell/toolkit/file_opener.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "windows/recording_document_output.h"

namespace {

// Columns of the hand-made result: id, name, date, time, amount, a hidden note.
constexpr uint32_t kId = 421;
// Except for the time and the note, these ids also occur among the customer list's columns, but
// the rows here are made by hand and no query fills them.
constexpr uint32_t kReportName = 422;
constexpr uint32_t kDate = 435;
constexpr uint32_t kTime = 436;
constexpr uint32_t kAmount = 437;
constexpr uint32_t kNote = 438;

class ObjectListReportsTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        SetNumberConventions(&polish);
        // The dialogs are registered under the class names by which the window looks them up.
        // Without them the report actions stay disabled, as the first test shows.
        for (const char* name : {kPrintReportWndClass, kHtmlReportWndClass, kCsvReportWndClass,
                                 kXlsReportWndClass, kPdfReportWndClass})
            RegisterWindow(name, [] { return std::make_unique<TFakeReportDialog>(); });
        output = std::make_shared<TRecordingOutput>();
        // A table writer that writes one line per cell after a line naming
        // the kind.
        output->tableWriter = [](TTableScriptParams& params) {
            params.Output.push_back("kind " + std::to_string(params.Kind));
            for (const std::string& cell : params.Cells)
                params.Output.push_back(cell);
            return true;
        };
        TestSession().SetDocumentOutput(output);
        // Records each file instead of starting a program. Returning true means that it was
        // opened; a later test returns false to see the other case.
        SetFileOpener([this](const QString& path) {
            opened.push_back(path.toStdString());
            return true;
        });
        window = std::make_unique<TCustomersTestListWnd>();
        window->setWindowTitle("Turnover");
        ShowRows();
        window->show();
        // The ratios are for the four shown columns, Name, Date, Time and Amount. They are applied
        // after show(), when the list has its width, and reports later take their column widths
        // from the list.
        window->Frame->SetWidthRatios({0.4, 0.2, 0.1, 0.3});
        window->Frame->ApplyWidthRatios();
        window->Frame->SetAlignments({taLeftJustify, taCenter, taCenter, taRightJustify});
        window->Frame->ApplyAlignments();
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, the reverse of SetUp.
        window.reset();
        ListWindowTest::TearDown();
    }
    // Three rows: ids 1-3; the second has no date and no time.
    void ShowRows() {
        auto result = std::make_unique<TSelectResult>();
        result->ColumnIds = {kId, kReportName, kDate, kTime, kAmount, kNote};
        // One type and one caption for each column id, in the same order. The types of the chosen
        // columns reach the reports unchanged: 6 for the name, 8 and 9 for date and time, 5 for
        // the amount.
        result->ColumnTypes = {3, 6, 8, 9, 5, 6};
        result->ColumnAliases = {u"Id", u"Name", u"Date", u"Time", u"Amount", u"Note"};
        const std::vector<std::vector<std::u16string>> rows = {
            {u"1", u"Alfa", u"2012-02-15", u"08:30", u"1234.5", u"a"},
            {u"2", u"Beta", u"", u"", u"-20", u"b"},
            {u"3", u"Gamma", u"2026-12-01", u"23:59:30", u"0.01", u"c"},
        };
        for (const auto& row : rows) {
            TSelectRecord* record = result->AddRecord();
            for (const auto& cell : row)
                record->AddField(cell);
        }
        window->Query->Result = std::move(result);
        // Set before the result is shown, so the note never becomes a column of the list, although
        // the rows carry it.
        window->Frame->HiddenColumns = {kNote};
        window->Frame->FillDecimals(2, 4);  // per shown column
        window->ShowQueryResult();
    }
    // The registered dialog, the same object that the window's command will show. Its answers and
    // choices can therefore be set before the command is triggered, and what it received read
    // afterwards.
    static TFakeReportDialog* Dialog(const char* className) {
        return GetWindowAs<TFakeReportDialog>(className);
    }
    static std::string ReadFile(const std::string& path) {
        // Read as binary, so that line ends and the signature bytes are compared exactly as
        // written.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The cell as the list displays it, formatted by its decimals and the number conventions, and
    // not the value it holds.
    std::string Shown(int row, uint32_t column) const {
        return textconv::Utf16ToUtf8(
            window->Frame->GetRecord(row)->FieldByColumn(column).ShownString());
    }

    std::shared_ptr<TRecordingOutput> output;
    std::unique_ptr<TCustomersTestListWnd> window;
    std::vector<std::string> opened;
    TPolishSeparators polish;
};

TEST_F(ObjectListReportsTest, ReportActionsWaitForTheirDialogs) {
    window->UpdateActionStates();
    for (QAction* action :
         {window->APrint, window->AHtml, window->ACsv, window->AXls, window->APdf})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // With the registry empty the new window finds no dialogs. The rows of the list play no part:
    // what decides here is whether a command has a dialog to show.
    ResetWindowRegistry();
    TCustomersTestListWnd bare;
    bare.UpdateActionStates();
    for (QAction* action : {bare.APrint, bare.AHtml, bare.ACsv, bare.AXls, bare.APdf})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(ObjectListReportsTest, HtmlTableParametersAndFile) {
    TFakeReportDialog* dialog = Dialog(kHtmlReportWndClass);
    // One answer for each time the dialog is shown; when they are used up it cancels.
    dialog->answers = {QDialog::Accepted};
    dialog->chosen = {kAmount, kReportName};  // check-box order; cells come in result order
    dialog->fileName = DataFolder + "/turnover.html";
    AnswerBox(QMessageBox::Ok);
    window->AHtml->trigger();

    EXPECT_EQ(dialog->titles, std::vector<std::string>{"Turnover"});
    // The dialog is given the very result the window shows, not a copy.
    EXPECT_EQ(dialog->result, window->Query->Result.get());
    EXPECT_TRUE(dialog->hidden.Contains(kNote));
    EXPECT_TRUE(dialog->hidden.Contains(kId));  // the id column is not shown
    ASSERT_EQ(output->tables.size(), 1u);
    const TTableScriptParams& table = output->tables[0];
    EXPECT_EQ(table.Kind, tsHTML);
    EXPECT_EQ(table.ColCount, 2);
    EXPECT_TRUE(table.HeaderRow);
    EXPECT_FALSE(table.SummaryRow);
    EXPECT_EQ(table.Title, "Turnover");
    // The cells run row by row with the captions first: two columns and four rows make eight.
    const std::vector<std::string> cells = {"Name", "Amount",          "Alfa",  Shown(0, kAmount),
                                            "Beta", Shown(1, kAmount), "Gamma", Shown(2, kAmount)};
    EXPECT_EQ(table.Cells, cells);
    EXPECT_EQ(Shown(0, kAmount), "1 234,50");  // the display text, not the value
    ASSERT_EQ(table.ColWidths.size(), 2u);
    // The widths are measured from columns of whole pixels, so they are only near the ratios set
    // in SetUp. Date and Time are left out without the others being stretched to fill the whole.
    EXPECT_NEAR(table.ColWidths[0], 0.4, 0.02);
    EXPECT_NEAR(table.ColWidths[1], 0.3, 0.02);
    EXPECT_EQ(table.ColAligns, (TTableScriptColAligns{kTableAlignLeft, kTableAlignRight}));
    EXPECT_EQ(table.ColTypes, (TTableScriptColTypes{6, 5}));
    // The HTML export leaves font and margins to the writer's defaults.
    EXPECT_EQ(table.FontFace, "Arial");
    EXPECT_EQ(table.FontSize, 10);

    // Each line ends with a carriage return and line feed, the last one too.
    std::string expected = "kind 0\r\n";
    for (const std::string& cell : cells)
        expected += cell + "\r\n";
    EXPECT_EQ(ReadFile(dialog->fileName), expected);
    EXPECT_EQ(shownBoxes, std::vector<std::string>{"Report has been successfully exported."});
    // Opening was not asked for, so the report is announced in a box and the file is left alone.
    EXPECT_TRUE(opened.empty());
}

TEST_F(ObjectListReportsTest, SelectedOnlyWithNothingSelectedGivesTheHeadingAlone) {
    TFakeReportDialog* dialog = Dialog(kHtmlReportWndClass);
    dialog->answers = {QDialog::Accepted};
    dialog->chosen = {kReportName, kDate};
    dialog->selectedOnly = true;
    dialog->fileName = DataFolder + "/selected.html";
    // The file is to be opened, so no answer to a box is prepared here: the opening takes the
    // place of the announcement.
    dialog->openAfterSaving = true;
    window->Frame->ClearSelection();
    window->AHtml->trigger();
    ASSERT_EQ(output->tables.size(), 1u);
    // An empty selection is taken as it is and does not fall back to all rows. The two captions
    // are all that is left.
    EXPECT_EQ(output->tables[0].Cells, (std::vector<std::string>{"Name", "Date"}));
    EXPECT_EQ(opened, std::vector<std::string>{dialog->fileName});

    window->Frame->SelectIndex(2);
    window->AHtml->trigger();  // the dialog cancels now: nothing more
    EXPECT_EQ(output->tables.size(), 1u);
}

TEST_F(ObjectListReportsTest, AHiddenColumnNeverReachesAReport) {
    TFakeReportDialog* dialog = Dialog(kHtmlReportWndClass);
    dialog->answers = {QDialog::Accepted};
    // The choice includes the hidden note and the id, which the list does not show. Only columns
    // that are shown get through, so one of the three remains, and the widths shrink with it.
    dialog->chosen = {kNote, kReportName, kId};
    dialog->fileName = DataFolder + "/hidden.html";
    AnswerBox(QMessageBox::Ok);
    window->AHtml->trigger();
    ASSERT_EQ(output->tables.size(), 1u);
    const TTableScriptParams& table = output->tables[0];
    EXPECT_EQ(table.ColCount, 1);
    EXPECT_EQ(table.Cells, (std::vector<std::string>{"Name", "Alfa", "Beta", "Gamma"}));
    EXPECT_EQ(table.ColWidths.size(), 1u);
}

TEST_F(ObjectListReportsTest, RowsFollowTheListsSortOrder) {
    window->Frame->SortByColumn(kReportName);  // ascending
    // Sorting twice by the same column turns the order round. The descending order is needed
    // because the rows were added in ascending order, which would look the same unsorted.
    window->Frame->SortByColumn(kReportName);  // descending
    TFakeReportDialog* dialog = Dialog(kHtmlReportWndClass);
    dialog->answers = {QDialog::Accepted};
    dialog->chosen = {kReportName};
    dialog->fileName = DataFolder + "/sorted.html";
    AnswerBox(QMessageBox::Ok);
    window->AHtml->trigger();
    ASSERT_EQ(output->tables.size(), 1u);
    EXPECT_EQ(output->tables[0].Cells, (std::vector<std::string>{"Name", "Gamma", "Beta", "Alfa"}));
}

TEST_F(ObjectListReportsTest, PrintFormatAndTheDialogAgainAfterAPreviewThatDidNotPrint) {
    Settings().ReportFontName = "DejaVu Sans";
    Settings().ReportFontSize = 8;
    Settings().ReportMarginLeft = 11;
    Settings().ReportMarginTop = 12;
    Settings().ReportMarginRight = 13;
    Settings().ReportMarginBottom = 14;
    TFakeReportDialog* dialog = Dialog(kPrintReportWndClass);
    // One answer more than is needed: the loop must end because the second preview printed, and
    // not because the answers ran out.
    dialog->answers = {QDialog::Accepted, QDialog::Accepted, QDialog::Accepted};
    dialog->chosen = {kReportName};
    dialog->printAction = 2;
    // A preview that returns 0 was closed without printing and brings the dialog back; 1 means
    // print.
    output->previewAnswers = {0, 1};
    window->APrint->trigger();

    EXPECT_EQ(dialog->titles.size(), 2u);  // shown again after the first preview
    EXPECT_EQ(output->previewed.size(), 2u);
    ASSERT_EQ(output->printed.size(), 1u);  // printed from the second preview
    // The document printed is the one that was last previewed; it is not made anew after the
    // preview.
    EXPECT_EQ(output->printed[0], output->previewed[1]);
    // The table is built afresh for each preview, so choices changed in the dialog between two
    // rounds take effect.
    ASSERT_EQ(output->tables.size(), 2u);
    const TTableScriptParams& table = output->tables[1];
    EXPECT_EQ(table.Kind, tsDocRender);
    EXPECT_EQ(table.FontFace, "DejaVu Sans");
    EXPECT_EQ(table.FontSize, 8);
    EXPECT_EQ((std::vector<int>{table.MarginLeft, table.MarginTop, table.MarginRight,
                                table.MarginBottom}),
              (std::vector<int>{11, 12, 13, 14}));
    // These settings are shared with the other tests, so the values are put back.
    Settings().ReportFontName = GetDefaultReportFontName();
    Settings().ReportFontSize = GetDefaultReportFontSize();
    Settings().ReportMarginLeft = 20;
    Settings().ReportMarginTop = 20;
    Settings().ReportMarginRight = 20;
    Settings().ReportMarginBottom = 20;

    // Print action 1 prints at once; cancelling stops the loop.
    dialog->answers = {QDialog::Accepted};
    dialog->printAction = 1;
    window->APrint->trigger();
    // The counts go on from above: one more document printed, and none previewed.
    EXPECT_EQ(output->printed.size(), 2u);
    EXPECT_EQ(output->previewed.size(), 2u);
}

// A printed, PDF or XHTML report says under its title whose documents it
// lists (the seller and their tax number) and, where the list has one, the
// period; a spreadsheet's rows stay the list's.
TEST_F(ObjectListReportsTest, ReportsNameTheSellerAndThePeriodUnderTheTitle) {
    TMySettings& settings = Settings();
    // Kept in order to be put back, since the other tests read the same settings.
    const std::string name = settings.Name, nip = settings.NIP;
    settings.Name = "Zelmora Sp. z o.o.";
    settings.NIP = "768-000-24-66";
    TFakeReportDialog* dialog = Dialog(kPrintReportWndClass);
    dialog->answers = {QDialog::Accepted};
    dialog->chosen = {kReportName};
    dialog->printAction = 1;
    window->APrint->trigger();
    ASSERT_EQ(output->tables.size(), 1u);
    EXPECT_EQ(output->tables[0].HeadingLines,
              std::vector<std::string>{"Seller: Zelmora Sp. z o.o., VAT ID (NIP): 768-000-24-66"});

    // No seller given: no line.
    settings.Name.clear();
    settings.NIP.clear();
    EXPECT_TRUE(window->ReportHeadingLines().empty());
    settings.Name = name;
    settings.NIP = nip;

    // The period: a whole month by its name, any other by its days.
    EXPECT_EQ(ReportPeriodBetween(ISOTextToDate("2026-12-01"), ISOTextToDate("2026-12-31")),
              "December 2026");
    // A whole month runs from its first to its last day, and in the leap year 2024 February's last
    // day is the 29th.
    EXPECT_EQ(ReportPeriodBetween(ISOTextToDate("2024-02-01"), ISOTextToDate("2024-02-29")),
              "February 2024");
    // Days in the form the list's rows give dates.
    EXPECT_EQ(ReportPeriodBetween(ISOTextToDate("2026-10-01"), ISOTextToDate("2026-12-31")),
              "01/10/2026 \u2013 31/12/2026");
    // One day short of the whole month, so the period is given by its days and the month's name
    // does not appear.
    EXPECT_EQ(ReportPeriodBetween(ISOTextToDate("2026-12-01"), ISOTextToDate("2026-12-30"))
                  .find("December"),
              std::string::npos);
    // Without a start, or with the end before the start, there is no period, and the text is
    // empty.
    EXPECT_EQ(ReportPeriodBetween(kNullDate, ISOTextToDate("2026-12-31")), "");
    EXPECT_EQ(ReportPeriodBetween(ISOTextToDate("2026-12-31"), ISOTextToDate("2026-12-01")), "");
}

TEST_F(ObjectListReportsTest, LandscapePdfPageSwappedForTheTableOnly) {
    TMySettings& page = window->Services().Settings;
    page.PdfReportLandscape = true;
    // The paper is kept upright in the settings, 210 by 297; landscape is a separate flag. The
    // test follows where the two sides are exchanged.
    page.PdfReportPaperWidth = 210;
    page.PdfReportPaperHeight = 297;
    page.PdfReportResolution = 600;
    TFakeReportDialog* dialog = Dialog(kPdfReportWndClass);
    dialog->answers = {QDialog::Accepted, QDialog::Accepted, QDialog::Accepted};
    dialog->chosen = {kReportName, kAmount};
    dialog->fileName = DataFolder + "/turnover.pdf";
    dialog->preview = true;
    output->previewAnswers = {0, 1};
    AnswerBox(QMessageBox::Ok);
    window->APdf->trigger();

    EXPECT_EQ(dialog->titles.size(), 2u);
    ASSERT_EQ(output->tables.size(), 2u);
    EXPECT_EQ(output->tables[1].Kind, tsPDF);
    // The table and the preview get the page as it will be read, with the sides exchanged: 297
    // wide and 210 high.
    EXPECT_EQ(output->tables[1].PageWidthMm, 297);
    EXPECT_EQ(output->tables[1].PageHeightMm, 210);
    EXPECT_EQ(output->previewPageSizes, (std::vector<std::pair<int, int>>{{297, 210}, {297, 210}}));
    ASSERT_EQ(output->pdfParams.size(), 1u);
    const TPDFParams& pdf = output->pdfParams[0];
    EXPECT_TRUE(pdf.Landscape);
    // The PDF parameters keep the paper upright and carry the landscape flag beside it, so the
    // turn is expressed once and not twice.
    EXPECT_EQ(pdf.PageWidthMm, 210);
    EXPECT_EQ(pdf.PageHeightMm, 297);
    EXPECT_EQ(pdf.Resolution, 600);
    EXPECT_EQ(output->pdfFiles, std::vector<std::string>{dialog->fileName});
    EXPECT_EQ(shownBoxes.size(), 1u);

    // Without a preview it is saved at once; "open after saving" opens it.
    dialog->answers = {QDialog::Accepted};
    // No preview this time, so the file is written as soon as the dialog is accepted. The counts
    // below continue from the first run.
    dialog->preview = false;
    dialog->openAfterSaving = true;
    window->APdf->trigger();
    EXPECT_EQ(output->pdfFiles.size(), 2u);
    EXPECT_EQ(opened, std::vector<std::string>{dialog->fileName});

    // A list made with settings of its own lays its report on its own page
    // (portrait A4 at 72 dpi here): the landscape page above stays with the
    // other list's settings.
    TMySettings own;
    own.PdfReportResolution = 72;
    const TApplicationServices& run = window->Services();
    // The same services as the first window's, apart from the settings, which are this test's own.
    const TApplicationServices services{own,       run.Storage, run.Application, run.Clock,
                                        run.Files, run.Editing, run.Database,    run.Session};
    // The first window is kept alive beside the second, so the two lists exist at once, each with
    // its own settings.
    const std::unique_ptr<TCustomersTestListWnd> first = std::move(window);
    window = std::make_unique<TCustomersTestListWnd>(nullptr, services);
    ShowRows();
    window->show();
    dialog->answers = {QDialog::Accepted};
    window->APdf->trigger();
    EXPECT_EQ(output->pdfParams.size(), 3u);
    EXPECT_EQ(output->tables.back().PageWidthMm, 210);
    EXPECT_EQ(output->tables.back().PageHeightMm, 297);
    EXPECT_FALSE(output->pdfParams.back().Landscape);
    EXPECT_EQ(output->pdfParams.back().Resolution, 72);
    EXPECT_TRUE(page.PdfReportLandscape);
    EXPECT_EQ(page.PdfReportResolution, 600);
    // The second window uses the settings and services local to this test, so it is destroyed
    // before they go out of scope; TearDown would come too late.
    window.reset();
}

TEST_F(ObjectListReportsTest, SpreadsheetFileStartsWithTheSignatureAndKeepsTypedCells) {
    TFakeReportDialog* dialog = Dialog(kXlsReportWndClass);
    dialog->answers = {QDialog::Accepted};
    dialog->chosen = {kReportName, kDate, kTime, kAmount};
    dialog->fileName = DataFolder + "/turnover.xls";
    AnswerBox(QMessageBox::Ok);
    window->AXls->trigger();
    EXPECT_EQ(shownBoxes, std::vector<std::string>{"Report has been successfully exported."});

    ASSERT_EQ(output->tables.size(), 1u);
    const TTableScriptParams& table = output->tables[0];
    EXPECT_EQ(table.Kind, tsXLS);
    // The types let the writer make real dates, times and numbers of the cells, which is why the
    // texts below are values and not what the list displays.
    EXPECT_EQ(table.ColTypes, (TTableScriptColTypes{6, 8, 9, 5}));
    // A date gets midnight as its time, and a time alone is put on 1899-12-30. The amount stays
    // "1234.5", where the HTML report has "1 234,50". Empty dates and times stay empty cells.
    const std::vector<std::string> cells = {
        "Name",
        "Date",
        "Time",
        "Amount",
        "Alfa",
        "2012-02-15T00:00:00.000",
        "1899-12-30T08:30:00.000",
        "1234.5",
        "Beta",
        "",
        "",
        "-20",
        "Gamma",
        "2026-12-01T00:00:00.000",
        "1899-12-30T23:59:30.000",
        "0.01",
    };
    EXPECT_EQ(table.Cells, cells);
    const std::string file = ReadFile(dialog->fileName);
    ASSERT_GE(file.size(), 3u);
    // The UTF-8 signature comes before the writer's first line. The next eight bytes are "kind 2"
    // and its line end, so nothing stands between the two.
    EXPECT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(file.substr(3, 8), "kind 2\r\n");
    // Beta has neither date nor time, which gives two empty lines. Dropping them would move the
    // amount into the date's column.
    EXPECT_NE(file.find("\r\nBeta\r\n\r\n\r\n-20\r\n"), std::string::npos);
}

TEST_F(ObjectListReportsTest, CsvFileBytesInTheChosenCodePage) {
    TFakeReportDialog* dialog = Dialog(kCsvReportWndClass);
    dialog->answers = {QDialog::Accepted};
    dialog->chosen = {kReportName, kAmount};
    dialog->fileName = DataFolder + "/turnover.csv";
    dialog->openAfterSaving = true;
    dialog->charset = 12;
    // Rows 0 and 2, with Beta left out between them, so the file shows that only the selected rows
    // are exported.
    window->Frame->SelectIndex(0);
    window->Frame->AddSelectedIndex(2);
    dialog->selectedOnly = true;
    window->ACsv->trigger();
    EXPECT_TRUE(output->tables.empty());  // CSV is the frame's own
    // Amounts have the decimal comma but neither the grouping space nor added zeros: 1234.5
    // becomes "1234,5", where the list displays "1 234,50".
    EXPECT_EQ(ReadFile(dialog->fileName), "Name;Amount\r\nAlfa;1234,5\r\nGamma;0,01\r\n");
    EXPECT_EQ(opened, std::vector<std::string>{dialog->fileName});
}

// A report is made for others: under the usual umask 022 its file is
// readable by them (0644), where it used to be created 0600.
TEST_F(ObjectListReportsTest, ReportFilesFollowTheUmask) {
    // The umask belongs to the whole process, so the old one is kept and set again at the end.
    // With 022 a file created as 0666 becomes 0644.
    const mode_t old = ::umask(022);
    const std::pair<const char*, QAction*> kinds[] = {
        {kHtmlReportWndClass, window->AHtml},
        {kXlsReportWndClass, window->AXls},
        {kCsvReportWndClass, window->ACsv},
    };
    int n = 0;
    for (const auto& [kind, action] : kinds) {
        SCOPED_TRACE(kind);
        TFakeReportDialog* dialog = Dialog(kind);
        dialog->answers = {QDialog::Accepted};
        dialog->chosen = {kReportName, kAmount};
        // A new name for each kind, because the umask counts only when a file is created; one that
        // already exists keeps its mode.
        dialog->fileName = DataFolder + "/report" + std::to_string(n++);
        AnswerBox(QMessageBox::Ok);
        action->trigger();
        struct stat status {};
        ASSERT_EQ(::stat(dialog->fileName.c_str(), &status), 0);
        // The mask removes the bits for the file's type and leaves the permissions.
        EXPECT_EQ(status.st_mode & 0777, 0644u);
    }
    ::umask(old);
}

// A desktop without a program for the file type: the file is kept, and the
// user is told where it went and that nothing could open it.
TEST_F(ObjectListReportsTest, NoProgramForTheSavedFileIsToldWithItsPlace) {
    // Replaces the opener from SetUp with one that records the path and then fails, as when no
    // program is found.
    SetFileOpener([this](const QString& path) {
        opened.push_back(path.toStdString());
        return false;
    });
    TFakeReportDialog* dialog = Dialog(kCsvReportWndClass);
    dialog->answers = {QDialog::Accepted};
    dialog->chosen = {kReportName};
    dialog->fileName = DataFolder + "/turnover.csv";
    dialog->openAfterSaving = true;
    AnswerBox(QMessageBox::Ok);
    window->ACsv->trigger();
    // The opening was tried once. The single box that follows names the file and the reason, and
    // the file itself stays.
    EXPECT_EQ(opened, std::vector<std::string>{dialog->fileName});
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_NE(shownBoxes[0].find(dialog->fileName), std::string::npos) << shownBoxes[0];
    EXPECT_NE(shownBoxes[0].find("no program"), std::string::npos) << shownBoxes[0];
    EXPECT_TRUE(std::filesystem::exists(dialog->fileName));
}

TEST_F(ObjectListReportsTest, AFileThatCannotBeWrittenIsReportedAndNothingIsAnnounced) {
    TFakeReportDialog* dialog = Dialog(kCsvReportWndClass);
    dialog->answers = {QDialog::Accepted};
    dialog->chosen = {kReportName};
    // The folder does not exist, and the export does not create it, so writing fails. The single
    // box is the error with the path in it, not the announcement of success.
    dialog->fileName = DataFolder + "/no such folder/turnover.csv";
    AnswerBox(QMessageBox::Ok);
    window->ACsv->trigger();
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_NE(shownBoxes[0].find("no such folder"), std::string::npos) << shownBoxes[0];
    EXPECT_FALSE(std::filesystem::exists(dialog->fileName));
    EXPECT_TRUE(opened.empty());
}

}  // namespace

TEST(JoinLines, TakingTheLinesGivesTheSameBytes) {
    // Every line gets a line end, the last one too, so no lines give nothing while a single empty
    // line gives "\r\n". A line end inside a line passes through unchanged. The hundred characters
    // make a string too long to be kept inside the string object in the usual libraries.
    const std::vector<std::vector<std::string>> cases = {
        {}, {""}, {"one line"}, {"a", "", "b\r\nc"}, {std::string(100, 'x'), "y"}};
    const std::vector<std::string> expected = {"", "\r\n", "one line\r\n", "a\r\n\r\nb\r\nc\r\n",
                                               std::string(100, 'x') + "\r\ny\r\n"};
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(JoinLines(cases[i]), expected[i]);
        // A copy, since the call below takes the lines away and the cases are to stay as they are.
        std::vector<std::string> lines = cases[i];
        EXPECT_EQ(JoinLines(std::move(lines)), expected[i]);
        // The vector is left empty, which is a promise of this overload; a moved-from vector in
        // general could hold anything.
        EXPECT_TRUE(lines.empty());
    }
}
