// The print, XHTML and spreadsheet report dialogs and the print format
// dialog, driven through their widgets; then the list window's reports with
// the real dialogs.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/objects/select_result.h"
#include "list_window_fixture.h"
#include "lists/reports/csv_report_wnd.h"
#include "lists/reports/export_report_wnd.h"
#include "lists/reports/print_report_format_wnd.h"
#include "lists/reports/report_dialog_registration.h"
#include "report_dialog_support.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/report_page_settings.h"
#include "shell/toolkit/file_opener.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// A result with the given column ids, captions "C<id>", and no rows.
std::unique_ptr<TSelectResult> Columns(const std::vector<uint32_t>& ids) {
    // Ids, types and aliases are parallel lists, so each pass appends exactly one entry to all
    // three; a missing append would shift the captions against the ids.
    auto result = std::make_unique<TSelectResult>();
    for (uint32_t id : ids) {
        result->ColumnIds.push_back(id);
        result->ColumnTypes.push_back(6);
        // The caption takes only the last digit of the id: 5 gives "C5", but 12 would give "C2".
        // The tests therefore keep to ids from 1 to 7, which stay distinct on screen.
        result->ColumnAliases.push_back(u"C" + std::u16string(1, u'0' + id % 10));
    }
    return result;
}

TFieldIdSet Set(std::initializer_list<uint32_t> ids) {
    TFieldIdSet set;
    for (uint32_t id : ids)
        set.Include(id);
    return set;
}

// The column ids behind the boxes, in the order the dialog holds them. The id is read from the
// box's "tag" property rather than its caption, so comparisons do not depend on the text shown.
std::vector<uint32_t> Tags(const TExportReportBaseWnd& dialog) {
    std::vector<uint32_t> tags;
    for (QCheckBox* box : dialog.ColumnBoxes())
        tags.push_back(box->property("tag").toUInt());
    return tags;
}

}  // namespace

TEST(ExportReportBaseWnd, ColumnBoxesFollowTheVisibleColumns) {
    // The dialog gets bare pointers to the results, which the test keeps owning. One dialog runs
    // through all the showings, since what it remembers from one to the next is the point here.
    TPrintReportWnd dialog;
    auto first = Columns({1, 2, 3, 4});
    auto same = Columns({1, 2, 3, 4});
    auto other = Columns({1, 2, 5});

    // Hidden columns never get a box; all boxes start checked.
    dialog.SetResult(first.get());
    dialog.SetHiddenColumns(Set({3}));
    // Boxes are read after a showing, so each change of result or hidden columns is followed by
    // one. BClose ends it without confirming anything.
    ShowAndClick(dialog, dialog.BClose);
    EXPECT_EQ(Tags(dialog), (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_EQ(dialog.GetCheckedColumnCount(), 3);
    EXPECT_EQ(dialog.ColumnBoxes()[0]->text(), "C1");
    EXPECT_EQ(dialog.ColumnBoxes()[0]->font().family(), "Arial");
    EXPECT_EQ(dialog.ColumnBoxes()[0]->font().pointSize(), 8);

    // Unchecking is kept for the same list and for another list with the
    // same visible ids.
    dialog.ColumnBoxes()[1]->click();
    // The box at index 1 belongs to column 2, because hidden column 3 takes no place: the boxes
    // are 1, 2, 4. Unchecking it leaves 1 and 4.
    ShowAndClick(dialog, dialog.BClose);
    EXPECT_EQ(dialog.GetCheckedColumnCount(), 2);
    // A different object with equal ids, while column 3 is still hidden from before. The unchecked
    // box surviving shows that the ids are compared, not the result's address.
    dialog.SetResult(same.get());
    ShowAndClick(dialog, dialog.BClose);
    EXPECT_TRUE(dialog.GetCheckedColumns() == Set({1, 4}));
    // The index counts checked columns only, so index 1 skips unchecked column 2 and gives 4. An
    // index past the end or below zero gives 0, which callers can take as "no such column".
    EXPECT_EQ(dialog.GetCheckedColumn(0), 1u);
    EXPECT_EQ(dialog.GetCheckedColumn(1), 4u);
    EXPECT_EQ(dialog.GetCheckedColumn(2), 0u);
    EXPECT_EQ(dialog.GetCheckedColumn(-1), 0u);

    // Other visible columns: fresh boxes, all checked.
    dialog.SetResult(other.get());
    // The hidden set is kept by the dialog across results, so it has to be emptied explicitly.
    dialog.SetHiddenColumns({});
    ShowAndClick(dialog, dialog.BClose);
    EXPECT_EQ(Tags(dialog), (std::vector<uint32_t>{1, 2, 5}));
    // Column 2 was unchecked before and is present in the new list too, yet it counts as checked
    // again: with a changed set of ids, no old choice is carried over.
    EXPECT_EQ(dialog.GetCheckedColumnCount(), 3);

    dialog.ColumnBoxes()[0]->click();
    dialog.ColumnBoxes()[1]->click();
    // With 1 and 2 unchecked, column 5 moves up to index 0 although its box is the third.
    EXPECT_EQ(dialog.GetCheckedColumnCount(), 1);
    EXPECT_EQ(dialog.GetCheckedColumn(0), 5u);
}

// An odd number of columns is used to pin down the layout: boxes fill two columns row by row, so
// the seventh, index 6, lands in row 6 / 2 = 3, column 6 % 2 = 0, and the cell beside it stays
// empty.
TEST(ExportReportBaseWnd, SevenBoxesInFourRowsTheLastAlone) {
    THtmlReportWnd dialog;
    auto result = Columns({1, 2, 3, 4, 5, 6, 7});
    dialog.SetResult(result.get());
    ShowAndClick(dialog, dialog.BClose);
    ASSERT_EQ(dialog.ColumnBoxes().size(), 7u);
    // The layout has to be a grid for the position queries below, hence the fatal assertion before
    // the pointer is used.
    auto* grid = qobject_cast<QGridLayout*>(dialog.GBColumns->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 4);
    for (int i = 0; i < 7; ++i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(dialog.ColumnBoxes()[static_cast<size_t>(i)]), &row,
                              &column, &rows, &columns);
        EXPECT_EQ(row, i / 2) << i;
        EXPECT_EQ(column, i % 2) << i;
    }
    EXPECT_EQ(grid->itemAtPosition(3, 1), nullptr);
    SaveScreenshot(&dialog, "html_report_wnd");
}

TEST(ExportReportBaseWnd, AllColumnsHiddenNoBoxAndNoConfirm) {
    auto result = Columns({1, 2});
    TPrintReportWnd print;
    THtmlReportWnd html;
    // The HTML dialog gets a usable file name, so that the absence of columns is the only thing
    // that can keep Save disabled.
    html.SetFileName("  /tmp/x.html ");
    for (TExportReportBaseWnd* dialog :
         std::initializer_list<TExportReportBaseWnd*>{&print, &html}) {
        dialog->SetResult(result.get());
        dialog->SetHiddenColumns(Set({1, 2}));
        // Both flags start as true, so a handler that never ran would fail the expectations below
        // instead of passing unnoticed.
        bool printEnabled = true, saveEnabled = true;
        // The handler must be in place before RunModal, which does not return until the dialog
        // closes. It reads the buttons while the dialog is open and then closes it.
        WhenModalShows([&](QWidget*) {
            printEnabled = print.BPrint->isEnabled() || print.BPreview->isEnabled();
            saveEnabled = html.BSave->isEnabled();
            dialog->reject();
        });
        // Rejecting the dialog comes back from RunModal as 2, the same answer that BClose gives in
        // the other tests.
        EXPECT_EQ(dialog->RunModal(nullptr), 2);
        EXPECT_TRUE(dialog->ColumnBoxes().empty());
        if (dialog == &print)
            EXPECT_FALSE(printEnabled);
        else
            EXPECT_FALSE(saveEnabled);
    }
}

TEST(PrintReportWnd, ButtonsSetThePrintModeAndTheResult) {
    TPrintReportWnd dialog;
    auto result = Columns({1, 2});
    dialog.SetResult(result.get());
    dialog.SetReportTitle("Customers");
    // The return value tells confirmed (1) from closed (2), and the print action tells which
    // button confirmed: 1 for printing, 2 for the preview.
    EXPECT_EQ(ShowAndClick(dialog, dialog.BPrint), 1);
    EXPECT_EQ(dialog.GetPrintAction(), 1);
    EXPECT_EQ(ShowAndClick(dialog, dialog.BPreview), 1);
    EXPECT_EQ(dialog.GetPrintAction(), 2);
    EXPECT_EQ(ShowAndClick(dialog, dialog.BClose), 2);
    // Closing resets the action to 0, so the preview chosen in the showing before cannot be
    // mistaken for a new request.
    EXPECT_EQ(dialog.GetPrintAction(), 0);
    EXPECT_EQ(dialog.GetReportTitle(), "Customers");
    // The getters that concern a file or a summary can be called on a print dialog too and give
    // empty or false, so code handling all report dialogs alike needs no special case.
    EXPECT_EQ(dialog.GetFileName(), "");
    EXPECT_FALSE(dialog.GetOpenAfterSaving());
    EXPECT_FALSE(dialog.AddSummary());

    // Unchecking the last box disables both confirm buttons at once.
    EXPECT_EQ(ShowAndClick(dialog, dialog.BClose,
                           [&] {
                               dialog.RBSelected->click();
                               // Two columns: after this click one is still checked and printing
                               // stays possible; the click on the second box leaves none. That box
                               // is clicked once more at the end, so the dialog closes with one
                               // column chosen.
                               dialog.ColumnBoxes()[0]->click();
                               EXPECT_TRUE(dialog.BPrint->isEnabled());
                               dialog.ColumnBoxes()[1]->click();
                               EXPECT_FALSE(dialog.BPrint->isEnabled());
                               EXPECT_FALSE(dialog.BPreview->isEnabled());
                               dialog.ColumnBoxes()[1]->click();
                               SaveScreenshot(&dialog, "print_report_wnd");
                           }),
              2);
    // The choice of selected rows only is still readable after the dialog was closed, and it
    // changes when the other radio button is clicked outside a showing.
    EXPECT_TRUE(dialog.GetSelectedOnly());
    dialog.RBAll->click();
    EXPECT_FALSE(dialog.GetSelectedOnly());
}

TEST(FileReportWnd, TypingAPathEnablesSaveInTheHtmlAndSpreadsheetDialogs) {
    THtmlReportWnd html;
    TXlsReportWnd xls;
    // Both dialogs are driven through their common base class, so the rule for enabling Save is
    // checked once for each of them.
    for (TFileReportWnd* dialog : std::initializer_list<TFileReportWnd*>{&html, &xls}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        auto result = Columns({1, 2});
        dialog->SetResult(result.get());
        ShowAndClick(*dialog, dialog->BClose, [&] {
            EXPECT_FALSE(dialog->BSave->isEnabled());
            // Real key events are sent instead of setting the text, so Save has to react to each
            // edit while the dialog is open. One letter is enough, and deleting it disables the
            // button again.
            QTest::keyClicks(dialog->EFile, "r");
            EXPECT_TRUE(dialog->BSave->isEnabled());
            QTest::keyClick(dialog->EFile, Qt::Key_Backspace);
            EXPECT_FALSE(dialog->BSave->isEnabled());
            QTest::keyClicks(dialog->EFile, "   ");  // blanks name no file
            EXPECT_FALSE(dialog->BSave->isEnabled());
            QTest::keyClicks(dialog->EFile, "typed");
            EXPECT_TRUE(dialog->BSave->isEnabled());
            // Without a column there is nothing to save.
            for (QCheckBox* box : dialog->ColumnBoxes())
                if (box->isChecked())
                    box->click();
            // The typed name is still there, so this shows that the name and the columns are both
            // required. Checking a single column again is enough to bring Save back.
            EXPECT_FALSE(dialog->BSave->isEnabled());
            dialog->ColumnBoxes()[0]->click();
            EXPECT_TRUE(dialog->BSave->isEnabled());
        });
    }
}

TEST(FileReportWnd, ThePickerFillsTheNameAndEnablesSave) {
    THtmlReportWnd dialog;
    auto result = Columns({1, 2});
    dialog.SetResult(result.get());
    // Chosen without an extension on purpose: the picker has to add its default suffix, turning
    // "zelmora-report-picked" into "zelmora-report-picked.html".
    const QString chosen = QDir::tempPath() + "/zelmora-report-picked";
    ShowAndClick(dialog, dialog.BClose, [&] {
        EXPECT_FALSE(dialog.BSave->isEnabled());
        // The picker: its filters and suffix, the chosen name into EFile.
        WhenModalShows([&](QWidget* modal) {
            // The cast also proves that the window shown is Qt's own file dialog, whose options
            // and filters can be read.
            auto* picker = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(picker, nullptr);
            // The interface language's names of the kinds, with their patterns.
            EXPECT_EQ(picker->nameFilters(), FileFilters({TFileKind::Html, TFileKind::All}));
            EXPECT_TRUE(picker->nameFilters().at(0).endsWith("(*.html *.htm)"));
            EXPECT_EQ(picker->defaultSuffix(), "html");
            // With this option the picker accepts an existing file without asking about
            // overwriting it.
            EXPECT_TRUE(picker->testOption(QFileDialog::DontConfirmOverwrite));
            picker->selectFile(chosen);
            // QFileDialog keeps accept() protected while QDialog has it public. Calling through
            // the base pointer makes it reachable, and as it is virtual, the picker's own
            // handling, including the suffix, still runs.
            static_cast<QDialog*>(picker)->accept();
        });
        // This click returns only once the picker has been answered, so the name can be checked
        // straight after it.
        dialog.SBFile->click();
        EXPECT_EQ(dialog.EFile->text(), chosen + ".html");
        EXPECT_TRUE(dialog.BSave->isEnabled());
    });
    dialog.SetFileName("  spaced.html  ");
    // Blanks around a name are removed when it is set, so the edit field and GetFileName agree on
    // the same text.
    EXPECT_EQ(dialog.EFile->text(), "spaced.html");
    EXPECT_EQ(ShowAndClick(dialog, dialog.BSave), 1);
    EXPECT_EQ(dialog.GetFileName(), "spaced.html");
    // Opening the saved report is off until the check box is ticked; saving alone does not turn it
    // on.
    EXPECT_FALSE(dialog.GetOpenAfterSaving());
    dialog.CBShowSaved->setChecked(true);
    EXPECT_TRUE(dialog.GetOpenAfterSaving());
}

TEST(FileReportWnd, SpreadsheetFilters) {
    TXlsReportWnd dialog;
    auto result = Columns({1, 2, 3});
    dialog.SetResult(result.get());
    // A name set before the showing counts like a typed one: Save is enabled from the start.
    dialog.SetFileName("a.xls");
    ShowAndClick(dialog, dialog.BClose, [&] {
        EXPECT_TRUE(dialog.BSave->isEnabled());
        WhenModalShows([&](QWidget* modal) {
            auto* picker = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(picker, nullptr);
            // The order matters as well as the contents: the default suffix belongs to the first
            // kind, and the XML pattern is looked up at index 1.
            EXPECT_EQ(picker->nameFilters(),
                      FileFilters({TFileKind::Xls, TFileKind::Xml, TFileKind::All}));
            EXPECT_TRUE(picker->nameFilters().at(1).endsWith("(*.xml)"));
            EXPECT_EQ(picker->defaultSuffix(), "xls");
            picker->reject();
        });
        dialog.SBFile->click();
        EXPECT_EQ(dialog.EFile->text(), "a.xls");  // a cancelled picker changes nothing
        SaveScreenshot(&dialog, "xls_report_wnd");
    });
}

TEST(PrintReportFormatWnd, FontNamesAndDefaults) {
    TPrintReportFormatWnd format;
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QString installed = families.first();
    // The name is looked up without regard to case, and the getter hands back the installed
    // spelling rather than the one passed in.
    format.SetFontName(installed.toUpper());
    EXPECT_EQ(format.GetFontName(), installed);

    // A font that is not installed is kept as it is, as an extra first entry
    // that the next name removes again.
    const int count = format.CBFonts->count();
    format.SetFontName("No Such Font 12");
    EXPECT_EQ(format.GetFontName(), "No Such Font 12");
    // One entry more while the unknown font is selected, and back to the old count after an
    // installed one is set. Without that removal the list would grow with each unknown name.
    EXPECT_EQ(format.CBFonts->count(), count + 1);
    format.SetFontName(installed);
    EXPECT_EQ(format.CBFonts->count(), count);
    format.SetFontName("");
    // An empty name leaves the getter empty instead of falling back to some installed font.
    EXPECT_EQ(format.GetFontName(), "");

    // Ranges: 1..20 points, 0..100 mm.
    format.SetFontSize(40);
    // Values outside the range are brought to the nearest limit, not refused: 40 becomes 20, -5
    // becomes 0 and 150 becomes 100.
    EXPECT_EQ(format.GetFontSize(), 20);
    format.SetMarginLeft(-5);
    EXPECT_EQ(format.GetMarginLeft(), 0);
    format.SetMarginBottom(150);
    EXPECT_EQ(format.GetMarginBottom(), 100);

    struct Case {
        TPrintReportFormatWnd* window;
        int size, margin;
    };
    TPrintSalesReportFormatWnd sales;
    // The two format dialogs differ in their defaults: 9 points and 20 mm for list reports, 8
    // points and 10 mm for the sales register.
    for (const Case& c : {Case{&format, 9, 20}, Case{&sales, 8, 10}}) {
        // Size, top margin and font are first moved away from the defaults, so the button has
        // something to put back.
        c.window->SetFontSize(3);
        c.window->SetMarginTop(77);
        c.window->SetFontName("Something Else");
        c.window->BDefault->click();
        EXPECT_EQ(c.window->GetFontSize(), c.size);
        EXPECT_EQ(c.window->GetFontName().compare("Arial", Qt::CaseInsensitive), 0);
        for (int margin : {c.window->GetMarginLeft(), c.window->GetMarginTop(),
                           c.window->GetMarginRight(), c.window->GetMarginBottom()})
            EXPECT_EQ(margin, c.margin);
    }
    SaveScreenshot(&format, "print_report_format_wnd");
}

TEST(PrintReportFormatWnd, FormatButtonLoadsAndStoresTheListReportValues) {
    TPrintReportFormatWnd format;
    TPrintReportWnd dialog(&format);
    // The settings of the list that runs the dialog.
    TMySettings settings;
    // The settings are handed over before the fields below are filled, and the dialog still sees
    // those later values: it works on this object itself. The object must therefore live as long
    // as the format button can be used.
    dialog.SetReportSettings(settings);
    settings.ReportFontName = "No Such Font 12";
    settings.ReportFontSize = 11;
    settings.ReportMarginLeft = 1;
    settings.ReportMarginTop = 2;
    settings.ReportMarginRight = 3;
    settings.ReportMarginBottom = 4;

    // Cancel keeps the values.
    WhenModalShows([&](QWidget* modal) {
        // The format window passed to the constructor is the one shown, so the test can drive it
        // directly.
        EXPECT_EQ(modal, &format);
        format.SetMarginLeft(50);
        format.BCancel->click();
    });
    // The click runs the format window modally and returns after it closes; by then the settings
    // have been stored or left alone.
    dialog.BFormat->click();
    EXPECT_EQ(settings.ReportMarginLeft, 1);

    // OK stores them; a font that is not installed survives unchanged.
    WhenModalShows([&](QWidget*) {
        // The values are loaded from the settings when the format button is clicked. The unknown
        // font name arrives intact, through the extra entry the font list makes for it.
        EXPECT_EQ(format.GetFontName(), "No Such Font 12");
        EXPECT_EQ(format.GetFontSize(), 11);
        EXPECT_EQ(format.GetMarginBottom(), 4);
        format.SetMarginLeft(50);
        format.SetFontSize(7);
        format.BOK->click();
    });
    dialog.BFormat->click();
    EXPECT_EQ(settings.ReportFontName, "No Such Font 12");
    EXPECT_EQ(settings.ReportFontSize, 7);
    EXPECT_EQ(settings.ReportMarginLeft, 50);
    // OK writes back fields that were not edited as well, and they keep the value they were loaded
    // with.
    EXPECT_EQ(settings.ReportMarginTop, 2);

    // Nothing selected: the stored name stays rather than becoming empty.
    WhenModalShows([&](QWidget*) {
        // An index of -1 leaves the font list without a current entry, so there is no name to
        // store. The check after OK shows that the setting is then left alone.
        format.CBFonts->setCurrentIndex(-1);
        format.BOK->click();
    });
    dialog.BFormat->click();
    EXPECT_EQ(settings.ReportFontName, "No Such Font 12");
}

TEST(PrintReportFormatWnd, SalesRegisterDialogUsesTheSalesRegisterValues) {
    TPrintSalesReportFormatWnd format;
    TPrintSalesReportWnd dialog(&format);
    TMySettings settings;
    dialog.SetReportSettings(settings);
    EXPECT_TRUE(dialog.AddSummary());
    EXPECT_TRUE(THtmlSalesReportWnd().AddSummary());
    EXPECT_FALSE(THtmlReportWnd().AddSummary());
    // 33 is neither of the default margins, so finding it in the format window proves that the
    // sales register's field was loaded and not the list report's.
    settings.SalesReportMarginTop = 33;
    const int listTop = settings.ReportMarginTop;
    WhenModalShows([&](QWidget*) {
        EXPECT_EQ(format.GetMarginTop(), 33);
        // Defaults only fill the widgets; it takes OK to store them. The settings end up with the
        // sales register's 10 mm and 8 points.
        format.BDefault->click();
        format.BOK->click();
    });
    dialog.BFormat->click();
    EXPECT_EQ(settings.SalesReportMarginTop, 10);
    EXPECT_EQ(settings.SalesReportFontSize, 8);
    EXPECT_EQ(settings.ReportMarginTop, listTop);  // the list-report values untouched
}

TEST(CsvReportWnd, FormatChoicesThroughTheWidgets) {
    TCsvReportWnd dialog;
    // A new dialog proposes a file a spreadsheet reads as it comes: the
    // field separator is not the decimal mark, and the columns are named.
    EXPECT_EQ(dialog.GetSeparator(), ';');
    EXPECT_EQ(dialog.GetDecimalSeparator(), ',');
    EXPECT_EQ(dialog.GetDateFormat(), "dd-mm-yyyy");
    // 12 is the number of the last entry in the character set list, UTF-8, and not its position
    // there, which is 26.
    EXPECT_EQ(dialog.GetCharset(), 12);
    EXPECT_TRUE(dialog.GetHeading());

    struct SeparatorCase {
        QRadioButton* radio;
        QString other;
        char expected;
    };
    // The first three cases leave "|" in the edit field to show that it is ignored unless "Other"
    // is chosen. With "Other", a text that does not come to exactly one byte falls back to a
    // comma: the empty text has none, "ą" in UTF-8 has two.
    for (const SeparatorCase& c :
         {SeparatorCase{dialog.RBTabulator, "|", '\t'}, SeparatorCase{dialog.RBSemicolon, "|", ';'},
          SeparatorCase{dialog.RBComma, "|", ','}, SeparatorCase{dialog.RBOther, "|", '|'},
          SeparatorCase{dialog.RBOther, "", ','},
          SeparatorCase{dialog.RBOther, QString::fromUtf8("ą"), ','}}) {  // UTF-8: two bytes
        dialog.EOther->setText(c.other);
        c.radio->click();
        EXPECT_EQ(dialog.GetSeparator(), c.expected) << c.radio->objectName().toStdString();
    }
    dialog.EOther->setText("ab");
    EXPECT_EQ(dialog.EOther->text(), "a");  // one character at most

    dialog.CBDecimalSeparator->setCurrentIndex(1);
    EXPECT_EQ(dialog.GetDecimalSeparator(), '.');

    // Offered with "RRRR"/"RR", handed out in lower case with "yyyy"/"yy".
    ASSERT_EQ(dialog.CBDateFormat->count(), 24);
    EXPECT_EQ(dialog.CBDateFormat->itemText(0), "DD-MM-RRRR");
    const std::vector<std::pair<int, std::string>> dates = {
        {5, "yy-mm-dd"}, {12, "dd.mm.yyyy"}, {18, "ddmmyyyy"}, {23, "yymmdd"}};
    for (const auto& [index, expected] : dates) {
        dialog.CBDateFormat->setCurrentIndex(index);
        EXPECT_EQ(dialog.GetDateFormat(), expected) << index;
    }

    ASSERT_EQ(dialog.CBCharset->count(), 27);
    // The number handed out for each list position. The list is not in numeric order: entry 0
    // gives 1, entry 2 gives 15, entry 17 gives 11 and entry 26 gives 12. Reordering the list
    // without its mapping would write files in the wrong encoding.
    const std::vector<int> numbers = {1,  2,  15, 16, 17, 13, 14, 18, 19, 20, 21, 22, 23, 24,
                                      25, 26, 27, 11, 10, 9,  8,  7,  6,  5,  4,  3,  12};
    for (int entry = 0; entry < 27; ++entry) {
        dialog.CBCharset->setCurrentIndex(entry);
        EXPECT_EQ(dialog.GetCharset(), numbers[static_cast<size_t>(entry)]) << entry;
    }
    dialog.CBCharset->setCurrentIndex(-1);
    // With no entry selected the dialog answers with its initial choice, 12, so the caller gets a
    // usable number in this case too.
    EXPECT_EQ(dialog.GetCharset(), 12);

    dialog.CBIncludeHeadingRow->click();
    EXPECT_FALSE(dialog.GetHeading());
}

TEST(CsvReportWnd, OpensOnTheReportPageTypingEnablesSave) {
    TCsvReportWnd dialog;
    auto result = Columns({1, 2, 3});
    dialog.SetResult(result.get());
    dialog.SetReportTitle("Ignored");
    // A CSV file carries no title, so one that is set is dropped and reads back empty.
    EXPECT_EQ(dialog.GetReportTitle(), "");
    EXPECT_FALSE(dialog.GBTitle->isVisible());
    ShowAndClick(dialog, dialog.BClose, [&] {
        EXPECT_EQ(dialog.PageControl->currentWidget(), dialog.TSReport);
        // The dialog is left on the CSV page on purpose. The second showing below has to start on
        // the report page again, although the separator chosen in between is kept.
        dialog.PageControl->setCurrentWidget(dialog.TSCSV);
        EXPECT_FALSE(dialog.BSave->isEnabled());
        QTest::keyClicks(dialog.EFile, "out.csv");
        EXPECT_TRUE(dialog.BSave->isEnabled());
        dialog.RBSemicolon->click();
        SaveScreenshot(&dialog, "csv_report_wnd");
    });
    EXPECT_EQ(
        ShowAndClick(dialog, dialog.BSave,
                     [&] { EXPECT_EQ(dialog.PageControl->currentWidget(), dialog.TSReport); }),
        1);
    EXPECT_EQ(dialog.GetFileName(), "out.csv");
    EXPECT_EQ(dialog.GetSeparator(), ';');  // kept between showings
    // All three columns count as chosen, since no box was unchecked in either showing.
    EXPECT_EQ(dialog.GetChosenCount(), 3);
}

// An "Other" separator the chosen character set cannot write as one byte is
// refused at Save with the reason, on the CSV page; one it can is written as
// the character set's byte.
TEST(CsvReportWnd, AnOtherSeparatorTheCharacterSetCannotHoldIsRefused) {
    // The refusal is compared word for word, so the English texts are selected before the dialog
    // is created.
    UseEnglishGuiTexts();
    RegisterReportDialogs();
    // The dialog is made through the registry, which needs the registration just before it. It
    // comes back as a general window and is then cast to its real type.
    auto window = CreateRegisteredWindow(kCsvReportWndClass);
    auto* dialog = dynamic_cast<TCsvReportWnd*>(window.get());
    ASSERT_NE(dialog, nullptr);
    auto result = Columns({1, 2, 3});
    dialog->SetResult(result.get());
    dialog->SetFileName("out.csv");
    dialog->RBOther->setChecked(true);
    dialog->EOther->setText(QString::fromUtf8("ą"));
    struct TCase {
        int charset;  // list entry
        const char* refusal;
        char separator;
    };
    const char* const cannot =
        "The chosen encoding cannot write the separator \"ą\" as one character. Choose another "
        "separator or another encoding (UTF-8, for one, writes as one character only letters "
        "without diacritics, digits and punctuation).";
    // The same letter in four encodings. In UTF-8 (entry 26) it takes two bytes and entry 0 cannot
    // write it, so the getter gives the comma. Entry 17, Windows-1250, has it as the byte 0xB9 and
    // entry 1 as 0xB1.
    for (const TCase& c : {TCase{26, cannot, ','}, TCase{0, cannot, ','},
                           TCase{17, nullptr, '\xB9'}, TCase{1, nullptr, '\xB1'}}) {
        SCOPED_TRACE(c.charset);
        dialog->CBCharset->setCurrentIndex(c.charset);
        EXPECT_EQ(dialog->GetSeparator(), c.separator);
        std::vector<QString> boxes;
        // A refused Save leaves the dialog open, so BClose has to end the showing, with answer 2.
        // In the accepted cases the clicked button is Save itself and the answer is 1.
        QAbstractButton* last = c.refusal != nullptr ? dialog->BClose : dialog->BSave;
        const int answer = ShowAndClick(*dialog, last, [&] {
            // Starting from the report page makes the jump to the CSV page visible when Save is
            // refused.
            dialog->PageControl->setCurrentWidget(dialog->TSReport);
            if (c.refusal == nullptr)
                return;
            WhenModalShows([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                ASSERT_NE(box, nullptr);
                boxes.push_back(box->text());
                ClickBoxButton(box, QMessageBox::Ok);
            });
            // The message box is answered inside this click. Afterwards the dialog must still be
            // open, with the CSV page in front and the focus in the field that has to be
            // corrected.
            dialog->BSave->click();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->PageControl->currentWidget(), dialog->TSCSV);
            EXPECT_EQ(dialog->focusWidget(), dialog->EOther);
            if (c.charset == 26)
                SaveScreenshot(dialog, "csv_report_wnd_separator");
        });
        if (c.refusal != nullptr) {
            EXPECT_EQ(answer, 2);
            // Exactly one message for one click: the reason is not repeated.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].toStdString(), c.refusal);
        } else {
            EXPECT_EQ(answer, 1);
        }
    }
    // The dialog's own texts follow the language file.
    EXPECT_EQ(dialog->RBSemicolon->text(), "Semicolon");
    // The same entry reads "DD-MM-RRRR" in the test of the format choices, where these texts are
    // not selected. Only the caption follows the language; the format handed out is spelled with
    // "yyyy".
    EXPECT_EQ(dialog->CBDateFormat->itemText(0), "DD-MM-YYYY");
    EXPECT_EQ(dialog->CBCharset->itemText(26), "UTF-8 (multilingual)");
}

namespace {

// A table writer that writes one line per cell after a line naming the kind,
// and notes what was printed and previewed.
class TCellsOutput : public TDocumentOutput {
  public:
    bool PrintDocument(const TMarkupLines& markup, bool) override {
        printed.push_back(markup);
        return true;
    }
    int PreviewDocument(const TMarkupLines& markup, bool, QWidget*) override {
        previewed.push_back(markup);
        // The list takes 0 as "not printed" and shows its print dialog again, which the preview
        // test relies on.
        return 0;  // closed without printing
    }
    bool SaveDocumentToPDF(const TMarkupLines&, const std::string&, TPDFParams&, bool) override {
        return false;
    }
    void InitPDFParamsFromPrinter(TPDFParams& params) override { InitPDFParams(params); }
    void SignPDF(const TPDFSignatureParams&) override {}
    bool PrintPaymentDocument(const TBasicDataObject&, const TMySettings&,
                              Network::TRequestServer&) override {
        return false;
    }
    QPrinter* Printer() override { return &printer; }
    // Writes one output line for the kind and one for each cell, so a test can look for single
    // cells in the saved file without knowing any markup.
    bool MakeTableScript(TTableScriptParams& params) override {
        params.Output.push_back("kind " + std::to_string(params.Kind));
        for (const std::string& cell : params.Cells)
            params.Output.push_back(cell);
        return true;
    }

    QPrinter printer;
    // Public, so that tests can check whether the markup went to the printer or to the preview.
    std::vector<TMarkupLines> printed, previewed;
};

class ListReportDialogsTest : public ListWindowTest {
  protected:
    void SetUp() override {
        // The base class prepares the session and the data folder first; the lines after it build
        // on them.
        ListWindowTest::SetUp();
        RegisterReportDialogs();
        output = std::make_shared<TCellsOutput>();
        // The session and the fixture share the output object, so the fixture can still read what
        // was recorded after a report has run.
        TestSession().SetDocumentOutput(output);
        // Files are not really opened during the tests: the path is noted and success reported. A
        // test can then check whether a report asked for its file to be opened.
        SetFileOpener([this](const QString& path) {
            opened.push_back(path.toStdString());
            return true;
        });
        StoreCustomer(u"Alfa", u"Kraków");
        StoreCustomer(u"Beta", u"Gdańsk");
        window = std::make_unique<TCustomersTestListWnd>();
        window->setWindowTitle("Customers");
        window->show();
        // Loads the two customers stored above into the list, so the reports have rows to write.
        window->Refresh();
    }
    void TearDown() override {
        // The window goes before the base class takes down what it runs on. Left to the fixture's
        // destructor, it would outlive that teardown.
        window.reset();
        ListWindowTest::TearDown();
    }
    static std::string ReadFile(const std::string& path) {
        // Binary mode keeps the line ends and the bytes as they are in the file; the tests check
        // for CR LF and for single Windows-1250 bytes.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::shared_ptr<TCellsOutput> output;
    std::unique_ptr<TCustomersTestListWnd> window;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(ListReportDialogsTest, HtmlFileThroughTheRealDialog) {
    window->UpdateActionStates();
    EXPECT_TRUE(window->APrint->isEnabled());
    EXPECT_TRUE(window->AHtml->isEnabled());
    EXPECT_TRUE(window->AXls->isEnabled());
    const std::string file = DataFolder + "/customers.html";
    // Removes a leftover of an earlier run, so the text read below can only come from this export.
    // A missing file is no error here.
    std::filesystem::remove(file);
    std::vector<std::string> captions;
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = dynamic_cast<THtmlReportWnd*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTitle(), "Customers");
        EXPECT_EQ(dialog->windowTitle(), "Save report as HTML");
        for (QCheckBox* box : dialog->ColumnBoxes())
            captions.push_back(box->text().toStdString());
        // Only the name column stays checked.
        for (QCheckBox* box : dialog->ColumnBoxes())
            if (box->property("tag").toUInt() != kCustomerName)
                box->click();
        dialog->SetFileName(QString::fromStdString(file));
        // Two clicks cancel each other out: the choice of columns stays the same, but Save has to
        // remain enabled through the changes.
        dialog->ColumnBoxes()[0]->click();
        dialog->ColumnBoxes()[0]->click();
        ASSERT_TRUE(dialog->BSave->isEnabled());
        // Saving ends with a message box that blocks the click, so its answer is arranged
        // beforehand. The text shown is collected in shownBoxes and checked after the export.
        AnswerBox(QMessageBox::Ok);
        dialog->BSave->click();
    });
    window->AHtml->trigger();
    EXPECT_FALSE(captions.empty());
    EXPECT_EQ(shownBoxes, std::vector<std::string>{"Report has been successfully exported."});
    const std::string text = ReadFile(file);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with the kind line.
    EXPECT_EQ(text.rfind("kind 0\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Alfa\r\n"), std::string::npos);
    EXPECT_NE(text.find("Beta\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Kraków"), std::string::npos);  // an unchecked column
    // The box for opening the saved file was not ticked, so the opener must not have been called.
    EXPECT_TRUE(opened.empty());
}

TEST_F(ListReportDialogsTest, PrintDialogComesBackAfterAPreviewWithTheChoicesKept) {
    int showings = 0;
    size_t checkedAtSecond = 0;
    // A std::function rather than a plain lambda, because the handler has to install itself again
    // for the second showing and so needs a name it can refer to.
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        auto* dialog = dynamic_cast<TPrintReportWnd*>(modal);
        ASSERT_NE(dialog, nullptr);
        ++showings;
        if (showings == 1) {
            dialog->ColumnBoxes().back()->click();
            dialog->RBSelected->click();
            dialog->ETitle->setText("Preview title");
            // Installed before the click on Preview: once the preview is closed the dialog comes
            // back within the same action, and without a handler nobody would close it.
            WhenModalShows(answer);
            dialog->BPreview->click();
            return;
        }
        checkedAtSecond = static_cast<size_t>(dialog->GetCheckedColumnCount());
        EXPECT_TRUE(dialog->RBSelected->isChecked());
        // One box was unchecked in the first showing, so one fewer than all must be checked now; a
        // dialog with fresh boxes would show them all checked.
        EXPECT_EQ(dialog->ColumnBoxes().size() - 1, checkedAtSecond);
        dialog->BClose->click();
    };
    WhenModalShows(answer);
    window->APrint->trigger();
    EXPECT_EQ(showings, 2);
    // One preview and nothing printed: closing the second showing ends the report without another
    // pass through the output.
    EXPECT_EQ(output->previewed.size(), 1u);
    EXPECT_TRUE(output->printed.empty());
    EXPECT_GT(checkedAtSecond, 0u);
}

TEST_F(ListReportDialogsTest, CsvFileInTheChosenCodePage) {
    const std::string file = DataFolder + "/customers.csv";
    std::filesystem::remove(file);
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TCsvReportWnd*>(modal);
        ASSERT_NE(dialog, nullptr);
        for (QCheckBox* box : dialog->ColumnBoxes())
            if (box->property("tag").toUInt() != kCustomerName)
                box->click();
        dialog->RBSemicolon->click();
        dialog->CBCharset->setCurrentIndex(17);  // Windows-1250
        dialog->SetFileName(QString::fromStdString(file));
        AnswerBox(QMessageBox::Ok);
        dialog->BSave->click();
    });
    // Stored before the action is triggered, and refreshed so that the list has it. The name has
    // three letters outside ASCII, which makes the encoding of the file visible.
    StoreCustomer(u"Żółw", u"Łódź");
    window->Refresh();
    window->ACsv->trigger();
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("Alfa"), std::string::npos) << text;
    // One byte for each letter: 0xAF for "Ż", 0xF3 for "ó", 0xB3 for "ł", then a plain "w". In
    // UTF-8 the first three would take two bytes each.
    EXPECT_NE(text.find("\xAF\xF3\xB3w"), std::string::npos);  // "Żółw" in Windows-1250
    EXPECT_EQ(text.find("Kraków"), std::string::npos);
}

// Every report window of a list (print, HTML, spreadsheet, CSV, PDF) opens
// as the list's dialog, centred over it, each time, and goes back to the
// registry when it closes, the list's no longer.
TEST_F(ListReportDialogsTest, EveryReportWindowOpensOverItsList) {
    // The list gets a known place and enough room, so that a dialog's centre can be compared with
    // its frame. Pending events are then processed to let the new geometry take effect.
    window->move(300, 200);
    window->resize(900, 500);
    window->UpdateActionStates();
    QApplication::processEvents();
    // Counts the windows shown. Within this test the name hides the fixture's list of opened
    // files.
    int opened = 0;
    const QList<QAction*> actions = {window->APrint, window->AHtml, window->AXls, window->ACsv,
                                     window->APdf};
    // Twice: a kept window shown before comes over its list again.
    for (const int showing : {1, 2}) {
        for (QAction* action : actions) {
            // An action that is absent or disabled is passed over rather than failed; the count at
            // the end limits how many may be.
            if (action == nullptr || !action->isEnabled())
                continue;
            SCOPED_TRACE(action->objectName().toStdString() + " showing " +
                         std::to_string(showing));
            // A QPointer turns null when its widget is destroyed. It being set after the action
            // shows that the window outlived its closing and is kept for the next use.
            QPointer<QWidget> shown;
            WhenModalShows([&](QWidget* modal) {
                shown = modal;
                // While open, the window belongs to the list both as a widget and, through the
                // transient parent, for the window system, which uses that to keep it above the
                // list.
                EXPECT_EQ(modal->parentWidget(), window.get());
                ASSERT_NE(modal->windowHandle(), nullptr);
                EXPECT_EQ(modal->windowHandle()->transientParent(), window->windowHandle());
                EXPECT_TRUE(window->frameGeometry().contains(modal->frameGeometry().center()))
                    << "the report window's centre " << modal->frameGeometry().center().x() << ","
                    << modal->frameGeometry().center().y() << " lies outside its list";
                auto* dialog = qobject_cast<QDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                // Ends the dialog with 2, the answer for closing, so no report is written and no
                // message box follows.
                dialog->done(2);
            });
            action->trigger();
            ASSERT_NE(shown, nullptr);
            // Once closed, the window has no parent any more. If it stayed a child of the list,
            // destroying the list would destroy the kept window too.
            EXPECT_EQ(shown->parentWidget(), nullptr);
            ++opened;
        }
    }
    // Five actions shown twice make ten at most. Eight allows one kind of report to be unavailable
    // in both rounds, but not two.
    EXPECT_GE(opened, 8);
}
