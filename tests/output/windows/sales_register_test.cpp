// The VAT sales register: the period dialog, the register window over a
// fixture month stored through the database client, and its reports through
// the real table writer (XHTML and page markup compared with reviewed
// files, the markup laid out by the page engine and read back from its PDF).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "database/document_query_fixture.h"
#include "database/run_database.h"
#include "framework/core/my_application.h"
#include "framework/objects/select_query.h"
#include "layout/golden_support.h"
#include "layout/print_service.h"
#include "layout/printout_text_check.h"
#include "layout/render_jobs.h"
#include "layout/table_script_writer.h"
#include "layout/whole_words_check.h"
#include "lists/select_result_frame.h"
#include "output/new_sales_register_wnd.h"
#include "output/output_windows.h"
#include "output/sales_register_wnd.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/layout_dump.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/message_box.h"
#include "polish_separators.h"
#include "report_dialog_fixture.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/report_page_settings.h"
#include "shell/shell_application.h"
#include "shell/toolkit/file_opener.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/window_registry.h"
#include "support/outside_reader.h"
#include "support/scratch_folder.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/test_paths.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/recording_document_output.h"

namespace {

constexpr uint32_t kNumber = 864;
constexpr uint32_t kRate = 870;
constexpr uint32_t kNet = 871;
constexpr uint32_t kTax = 872;
constexpr uint32_t kGross = 873;
constexpr uint32_t kTotalGross = 876;

// A click on the box's indicator.
void ClickBox(QAbstractButton* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

std::string Iso(TDateTime date) {
    return DateToISOText(date);
}

// The services' message boxes: noted, answered with Yes.
class TRecordingBoxesForRegister : public translation::TMessageBoxes {
  public:
    int MsgBox(const std::u16string& text, int) override {
        shown.push_back(textconv::Utf16ToUtf8(text));
        return translation::kIdYes;
    }
    std::vector<std::string> shown;
};

struct TDocumentInput {
    std::u16string Number;
    std::string VatDate;
    std::vector<TLineInput> Lines;
    uint32_t Territory = 0;
    bool Duplicate = false;
    std::string Currency = "PLN";
    bool Recalculated = false;
    int Customer = -1;                             // one of kCustomers, or the fixture's own
    const struct TCustomerInput* Buyer = nullptr;  // else this one, when set
};

// The buyers of a quarter: long names, addresses on two lines.
struct TCustomerInput {
    const char16_t* Name;
    const char16_t* Address;
    const char16_t* VatId;
};
const TCustomerInput kCustomers[] = {
    {u"Hurtownia Spożywcza „Zbożex” Sp. z o.o.", u"ul. Przemysłowa 12\r\n30-701 Kraków",
     u"679-000-00-00"},
    {u"Przedsiębiorstwo Handlowo-Usługowe MARKOPOL Marek Nowak",
     u"ul. Jana Pawła II 148/12\r\n31-982 Kraków", u"678-000-00-00"},
    {u"Piekarnia \"Pod Kłosem\" s.c.", u"ul. Długa 5 lok. 2\r\n31-147 Kraków", u"676-000-00-00"},
    {u"Gospodarstwo Ogrodnicze Jan Wiśniewski", u"Zawada 12\r\n32-400 Myślenice", u"681-000-00-00"},
    {u"Biuro Rachunkowe Bilans Anna Zielińska", u"al. Kasztanowa 3\r\n43-300 Bielsko-Biała",
     u"547-000-00-00"},
};

// The printed quarter laid out: its page count and the width of the address
// column; every register row's number cell must hold one line.
struct TPrintedQuarter {
    int pages = 0;
    double addressWidth = 0.0;
    int numberCellsOnTwoLines = 0;
    // Document numbers and tax numbers set in a smaller font than the
    // dates of their rows, to squeeze them into a column too narrow.
    int numbersSetSmaller = 0;
    std::vector<std::string> faults;
};

class SalesRegisterTest : public DocumentQueryTest {
  protected:
    void SetUp() override {
        // Each test starts with the process's own environment, so each
        // names the binary's data folder again.
        static TScratchFolder* home = new TScratchFolder("zelmora-sales-register-");
        setenv("ZELMORA_HOME", home->Folder().c_str(), 1);
        // Before each test: the process state put back before it has none.
        InstallShellApplication();
        DataFolder = home->Folder().string();
        DocumentQueryTest::SetUp();
        // The report's dates follow the interface language's conventions,
        // which loading the language put in force; the goldens were made
        // with the plain ones (dates of the C locale), and the conventions
        // have tests of their own.
        SetInterfaceConventions(TInterfaceConventions());
        translation::SetMessageBoxes(&boxes);
        TestClock().Set(ISOTextToDate("2011-03-15"));
        RegisterOutputWindows(TestSession());
        for (const char* name : {"TPrintSalesReportWnd", "THtmlSalesReportWnd",
                                 "TPdfSalesReportWnd", kCsvReportWndClass, kXlsReportWndClass})
            RegisterWindow(name, [] { return std::make_unique<TFakeReportDialog>(); });
        // The real table writer; printing, previewing and saving only note
        // the markup. The page of printed reports is A4 whatever the printer.
        output = std::make_shared<TRecordingOutput>();
        output->tableWriter = [](TTableScriptParams& params) { return ::MakeTableScript(params); };
        TestSession().SetDocumentOutput(output);
        SetFileOpener([](const QString&) { return true; });
    }
    void TearDown() override {
        DestroyKeptWindows();
        DocumentQueryTest::TearDown();
    }

    static TNewSalesRegisterWnd& Dialog() {
        return *GetWindowAs<TNewSalesRegisterWnd>("TNewSalesRegisterWnd", TestWindowServices());
    }
    static TFakeReportDialog* ReportDialog(const char* className) {
        return GetWindowAs<TFakeReportDialog>(className);
    }
    static void ChooseMonth(int month, int year) {
        Dialog().RBMonth->setChecked(true);
        Dialog().CBMonth->setCurrentIndex(month - 1);
        Dialog().UDYearM->setValue(year);
    }

    void Store(const TDocumentInput& input, const std::string& issued = "2011-03-01") {
        TRegularInvoice invoice;
        Describe(invoice, input.Number, issued);
        if (input.Customer >= 0 || input.Buyer != nullptr) {
            const TCustomerInput& customer =
                input.Buyer != nullptr ? *input.Buyer : kCustomers[input.Customer];
            TCustomer& recipient = *invoice.GetData()->GetRecipient();
            recipient.Name = customer.Name;
            recipient.Address = customer.Address;
            recipient.VatId = customer.VatId;
        }
        invoice.GetData()->Duplicate = input.Duplicate;
        invoice.GetSaleData()->SaleDate = ISOTextToDate("2011-02-28");
        invoice.GetInvoiceData()->VatDate = ISOTextToDate(input.VatDate);
        invoice.GetInvoiceData()->Territoriality = input.Territory;
        for (const TLineInput& line : input.Lines)
            AddStoredLine(invoice, line);
        const auto currency = static_cast<uint32_t>(CurrencyIdByCaption(*server, input.Currency));
        if (input.Recalculated)
            SetSecondCurrency(invoice, currency, 1, 4.0, 1, 1);
        else
            invoice.GetData()->Currency = currency;
        invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    // March 2011: rates 23 and 8 on one invoice, 5, 0 (export), exempt, a
    // euro invoice recalculated into zloty; a euro invoice without
    // recalculation, a duplicate and a February invoice stay out.
    void StoreMonth() {
        Store({u"FV 1/2011", "2011-03-01", {{23, "100.00", "123.00"}, {8, "50.00", "54.00"}}});
        Store({u"FV 1/2011",
               "2011-03-01",
               {{23, "100.00", "123.00"}},
               0,
               /*Duplicate=*/true});
        Store({u"FV 2/2011", "2011-03-31", {{5, "20.00", "21.00"}}});
        Store({u"FV 3/2011", "2011-02-28", {{23, "1000.00", "1230.00"}}});
        Store({u"EX 1/2011", "2011-03-10", {{0, "30.00", "30.00"}}, 2});
        Store({u"ZW 1/2011", "2011-03-15", {{-1, "40.00", "40.00"}}});
        Store({u"EUR 1/2011", "2011-03-20", {{23, "10.00", "12.30"}}, 0, false, "EUR", true});
        Store({u"EUR 2/2011", "2011-03-21", {{23, "10.00", "12.30"}}, 0, false, "EUR"});
    }

    // The first quarter of 2011: three dozen invoices to five buyers at 23,
    // 8, 5 and 0 % and exempt, amounts from a few zloty to 25 615,67 gross,
    // prices such as 2 099,99, several rates on one invoice.
    void StoreQuarter() {
        const std::vector<TLineInput> kinds[] = {
            {{23, "20825.75", "25615.67"}},
            {{8, "1944.44", "2099.99", kBasisGross}},
            {{23, "1250.00", "1537.50"}, {8, "35.50", "38.34", kBasisNet, 12}},
            {{5, "12.40", "13.02", kBasisNet, 40}},
            {{0, "4200.00", "4200.00"}},
            {{-1, "150.00", "150.00", kBasisNet, 3}},
            {{23, "99999.99", "122999.99"}, {5, "19.99", "20.99"}},
            {{23, "7.32", "9.00"}},
            {{8, "2099.99", "2267.99", kBasisNet, 5}, {23, "310.00", "381.30"}},
        };
        int number = 0;
        for (int month = 1; month <= 3; ++month) {
            for (int day = 2; day <= 28; day += 2) {
                if ((day + month) % 3 == 0)
                    continue;
                ++number;
                char date[11];
                std::snprintf(date, sizeof date, "2011-%02d-%02d", month, day);
                TDocumentInput input;
                input.Number = u"FV " + textconv::Utf8ToUtf16(std::to_string(number)) + u"/2011";
                input.VatDate = date;
                input.Lines = kinds[number % std::size(kinds)];
                input.Customer = number % static_cast<int>(std::size(kCustomers));
                Store(input, date);
            }
        }
    }

    // A busy quarter: `count` invoices spread over its 90 days, four in ten
    // of them at two rates (a row per rate), to the five buyers.
    void StoreBusyQuarter(int count, const char16_t* prefix = u"FV ",
                          const char16_t* suffix = u"/2011") {
        const std::vector<TLineInput> kinds[] = {
            {{23, "20825.75", "25615.67"}},
            {{8, "1944.44", "2099.99", kBasisGross}},
            {{23, "1250.00", "1537.50"}, {8, "35.50", "38.34", kBasisNet, 12}},
            {{5, "12.40", "13.02", kBasisNet, 40}},
            {{0, "4200.00", "4200.00"}},
            {{23, "99999.99", "122999.99"}, {5, "19.99", "20.99"}},
            {{-1, "150.00", "150.00", kBasisNet, 3}},
            {{8, "2099.99", "2267.99", kBasisNet, 5}, {23, "310.00", "381.30"}},
            {{23, "7.32", "9.00"}},
            {{23, "640.00", "787.20"}, {0, "80.00", "80.00"}},
        };
        const QDate start(2011, 1, 1);
        for (int number = 1; number <= count; ++number) {
            const QDate day = start.addDays((number - 1) * 90 / count);
            TDocumentInput input;
            input.Number = prefix + textconv::Utf8ToUtf16(std::to_string(number)) + suffix;
            input.VatDate = day.toString(Qt::ISODate).toStdString();
            input.Lines = kinds[number % std::size(kinds)];
            input.Customer = number % static_cast<int>(std::size(kCustomers));
            Store(input, input.VatDate);
        }
    }

    // The chosen period printed with every column, laid out and measured.
    TPrintedQuarter PrintQuarter() {
        TPrintedQuarter printed;
        auto window = Open();
        Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
        if (output->printed.empty()) {
            ADD_FAILURE() << "nothing printed";
            return printed;
        }
        const TMarkupLines& markup = output->printed.back();
        printed.faults = layouttest::LayoutFaults(markup);
        const pagemarkup::TLayoutResult layout = LaidOut(markup);
        printed.pages = static_cast<int>(layout.pages.size());
        for (const pagemarkup::TLayoutPage& page : layout.pages)
            for (const pagemarkup::TBox& box : page.sheet.children) {
                if (box.kind != pagemarkup::TBoxKind::Table)
                    continue;
                for (std::size_t r = 1; r < box.children.size(); ++r) {
                    const pagemarkup::TBox& row = box.children[r];
                    if (row.children.size() != 14)
                        continue;
                    printed.addressWidth = row.children[5].width;
                    const pagemarkup::TBox& number = row.children[1];
                    std::size_t lines = 0;
                    for (const pagemarkup::TBox& paragraph : number.children)
                        lines += paragraph.lines.size();
                    if (lines > 1)
                        ++printed.numberCellsOnTwoLines;
                    const auto pointSize = [&layout](const pagemarkup::TBox& cell) {
                        for (const pagemarkup::TBox& paragraph : cell.children)
                            for (const pagemarkup::TTextLine& line : paragraph.lines)
                                for (const pagemarkup::TTextRun& run : line.runs)
                                    return layout.fonts[static_cast<std::size_t>(run.font)]
                                        .font.pointSizeF();
                        return 0.0;
                    };
                    const double date = pointSize(row.children[2]);
                    for (const std::size_t column : {1u, 6u}) {
                        const double size = pointSize(row.children[column]);
                        if (size > 0.0 && size < date * 0.95)
                            ++printed.numbersSetSmaller;
                    }
                }
            }
        return printed;
    }

    // The register window as the window manager makes and opens it, on the
    // screen at its first size (the reports take the list's column widths):
    // the size it opens at on a screen up to 1222 pixels wide. (The test's
    // screen is narrower, and a window opens inside its screen.)
    std::unique_ptr<TSalesRegisterWnd> Open() {
        std::unique_ptr<QWidget> made =
            CreateRegisteredWindow("TSalesRegisterWnd", TestWindowServices());
        auto window =
            std::unique_ptr<TSalesRegisterWnd>(dynamic_cast<TSalesRegisterWnd*>(made.release()));
        window->show();
        window->resize(1100, 600);
        window->RunQuery();
        window->ShowQueryResult();
        return window;
    }
    static std::vector<std::string> Column(const TSalesRegisterWnd& window, uint32_t field) {
        std::vector<std::string> texts;
        const TSelectResultFrame& frame = *window.SelectResultFrame;
        for (int row = 0; row < frame.GetRowCount(); ++row)
            texts.push_back(
                textconv::Utf16ToUtf8(frame.GetRecord(row)->FieldByColumn(field).ShownString()));
        return texts;
    }
    static std::vector<std::string> SumTexts(const TSalesRegisterWnd& window) {
        std::vector<std::string> texts;
        for (const auto& cell : window.SelectResultFrame->SumCells)
            texts.push_back(std::to_string(cell->FieldId) + " " +
                            cell->Panel->text().trimmed().toStdString());
        return texts;
    }
    // Runs the report of `action` with the chosen columns and answers the
    // export's message; the table handed to the writer.
    TTableScriptParams Report(QAction* action, const char* dialogClass,
                              std::vector<uint32_t> chosen, bool selectedOnly = false,
                              const std::string& file = {}) {
        TFakeReportDialog* dialog = ReportDialog(dialogClass);
        dialog->answers = {QDialog::Accepted};
        dialog->chosen = std::move(chosen);
        dialog->selectedOnly = selectedOnly;
        dialog->printAction = 1;
        dialog->fileName = file.empty() ? std::string() : DataFolder + "/" + file;
        if (!file.empty())
            WhenModalShows([](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    ClickBoxButton(box, QMessageBox::Ok);
            });
        const size_t before = output->tables.size();
        action->trigger();
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
        if (output->tables.size() != before + 1) {
            ADD_FAILURE() << "no table written";
            return {};
        }
        return output->tables.back();
    }
    // The period dialog set to the first quarter of 2011.
    void ChooseFirstQuarterOf2011() {
        Dialog().RBQuarter->setChecked(true);
        Dialog().CBQuarter->setCurrentIndex(0);
        Dialog().UDYearQ->setValue(2011);
    }
    // The printed markup laid out in pages, as the preview lays it out.
    static pagemarkup::TLayoutResult LaidOut(const TMarkupLines& markup) {
        EnsureGuiApp();
        return pagemarkup::LayoutDocument(
            pagemarkup::TMarkupDocument::Parse(layouttest::Joined(markup)));
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The text against golden/<name> (rewritten with ZELMORA_UPDATE_GOLDEN).
    static void ExpectTextGolden(const std::string& text, const std::string& name) {
        const std::filesystem::path path = std::filesystem::path(ZELMORA_LAYOUT_GOLDEN_DIR) / name;
        if (std::getenv("ZELMORA_UPDATE_GOLDEN") != nullptr)
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const std::string golden = ReadFile(path.string());
        ASSERT_FALSE(golden.empty()) << "no golden file " << path;
        EXPECT_EQ(text, golden) << name;
    }
    static std::vector<uint32_t> AllColumns() {
        return {864, 865, 866, 867, 868, 869, 874, 875, 876, 870, 871, 872, 873};
    }
    // The cells of row `row` of a written table.
    static std::vector<std::string> TableRow(const TTableScriptParams& table, int row) {
        const auto begin = table.Cells.begin() + row * table.ColCount;
        return {begin, begin + table.ColCount};
    }

    std::string DataFolder;
    TRecordingBoxesForRegister boxes;
    std::shared_ptr<TRecordingOutput> output;
    TInstalledPolishSeparators separators;
};

}  // namespace

// --- The period dialog ---

TEST_F(SalesRegisterTest, DialogStartsAtTheCurrentMonthAndQuarterInEnglish) {
    TNewSalesRegisterWnd& dialog = Dialog();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Generate VAT sales report");
    EXPECT_EQ(dialog.CBMonth->itemText(0).toStdString(), "January");
    EXPECT_EQ(dialog.CBMonth->count(), 12);
    EXPECT_EQ(dialog.CBMonth->currentIndex(), 2);
    EXPECT_EQ(dialog.CBQuarter->currentIndex(), 0);
    EXPECT_EQ(dialog.UDYearM->value(), 2011);
    EXPECT_EQ(dialog.UDYearQ->value(), 2011);
    EXPECT_EQ(dialog.UDYearM->minimum(), 2000);
    EXPECT_EQ(dialog.UDYearQ->maximum(), 2100);
    EXPECT_TRUE(dialog.RBMonth->isChecked());
    EXPECT_TRUE(dialog.BCreate->isEnabled());
    EXPECT_TRUE(dialog.CBMonth->isEnabled());
    EXPECT_FALSE(dialog.CBQuarter->isEnabled());
    EXPECT_FALSE(dialog.UDYearQ->isEnabled());
    for (QCheckBox* box : {dialog.CBVat, dialog.CBVatMp, dialog.CBDaily, dialog.CBCrt,
                           dialog.CBInternal, dialog.CBLocal, dialog.CBEU, dialog.CBExport})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    // A year of four digits, no grouping.
    dialog.UDYearM->setValue(2100);
    EXPECT_EQ(dialog.UDYearM->text().toStdString(), "2100");
    dialog.show();
    SaveScreenshot(&dialog, "new_sales_register_wnd");
}

TEST_F(SalesRegisterTest, PeriodIsTheWholeMonthOrQuarter) {
    TNewSalesRegisterWnd& dialog = Dialog();
    struct Case {
        bool quarterly;
        int index;  // month or quarter, from 0
        int year;
        std::string from, to;
    };
    const Case cases[] = {
        {false, 1, 2012, "2012-02-01", "2012-02-29"}, {false, 1, 2011, "2011-02-01", "2011-02-28"},
        {false, 1, 2100, "2100-02-01", "2100-02-28"}, {false, 0, 2000, "2000-01-01", "2000-01-31"},
        {false, 3, 2011, "2011-04-01", "2011-04-30"}, {false, 11, 2011, "2011-12-01", "2011-12-31"},
        {true, 2, 2011, "2011-07-01", "2011-09-30"},  {true, 0, 2012, "2012-01-01", "2012-03-31"},
        {true, 3, 2100, "2100-10-01", "2100-12-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        if (c.quarterly) {
            ClickBox(dialog.RBQuarter);
            dialog.CBQuarter->setCurrentIndex(c.index);
            dialog.UDYearQ->setValue(c.year);
        } else {
            ClickBox(dialog.RBMonth);
            dialog.CBMonth->setCurrentIndex(c.index);
            dialog.UDYearM->setValue(c.year);
        }
        EXPECT_EQ(Iso(dialog.GetDateFrom()), c.from);
        EXPECT_EQ(Iso(dialog.GetDateTo()), c.to);
    }
}

TEST_F(SalesRegisterTest, QuarterlyModeTakesItsOwnYear) {
    TNewSalesRegisterWnd& dialog = Dialog();
    dialog.show();
    ClickBox(dialog.RBQuarter);
    ASSERT_TRUE(dialog.RBQuarter->isChecked());
    EXPECT_FALSE(dialog.UDYearM->isEnabled());
    EXPECT_FALSE(dialog.CBMonth->isEnabled());
    EXPECT_TRUE(dialog.UDYearQ->isEnabled());
    dialog.CBQuarter->setCurrentIndex(2);
    dialog.UDYearQ->setValue(2011);
    dialog.UDYearM->setValue(2020);
    EXPECT_EQ(Iso(dialog.GetDateFrom()), "2011-07-01");
    EXPECT_EQ(Iso(dialog.GetDateTo()), "2011-09-30");
}

TEST_F(SalesRegisterTest, GenerateNeedsADocumentKindAndATransactionKind) {
    TNewSalesRegisterWnd& dialog = Dialog();
    dialog.show();
    for (QCheckBox* box : {dialog.CBLocal, dialog.CBEU, dialog.CBExport})
        ClickBox(box);
    EXPECT_FALSE(dialog.BCreate->isEnabled());
    ClickBox(dialog.CBEU);
    EXPECT_TRUE(dialog.BCreate->isEnabled());
    for (QCheckBox* box :
         {dialog.CBVat, dialog.CBVatMp, dialog.CBDaily, dialog.CBCrt, dialog.CBInternal})
        ClickBox(box);
    EXPECT_FALSE(dialog.BCreate->isEnabled());
    ClickBox(dialog.CBCrt);
    EXPECT_TRUE(dialog.BCreate->isEnabled());
    EXPECT_TRUE(dialog.GetCrt());
    EXPECT_FALSE(dialog.GetVat());
    EXPECT_TRUE(dialog.GetEU());
    EXPECT_FALSE(dialog.GetLocal());

    // Generate answers 1, Cancel 2.
    dialog.hide();
    WhenModalShows([&](QWidget*) { QTest::mouseClick(dialog.BCreate, Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), 1);
    WhenModalShows([&](QWidget*) { QTest::mouseClick(dialog.BCancel, Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), 2);
}

// --- The register window ---

TEST_F(SalesRegisterTest, QueryTakesTheTenConditionsInOrder) {
    ChooseMonth(3, 2011);
    TNewSalesRegisterWnd& dialog = Dialog();
    auto window = Open();
    EXPECT_EQ(window->Query->QueryId, 30);
    EXPECT_EQ(window->Query->GetConditions(),
              (std::vector<std::string>{"2011-03-01", "2011-03-31", "1", "1", "1", "1", "1", "1",
                                        "1", "1"}));
    // Each flag in its place: VAT, VAT MP, daily, correction, internal,
    // local, EU, export.
    QCheckBox* const boxes[] = {dialog.CBVat,      dialog.CBVatMp, dialog.CBDaily, dialog.CBCrt,
                                dialog.CBInternal, dialog.CBLocal, dialog.CBEU,    dialog.CBExport};
    for (size_t i = 0; i < std::size(boxes); ++i) {
        boxes[i]->setChecked(false);
        window->RunQuery();
        std::vector<std::string> expected = {"2011-03-01", "2011-03-31", "1", "1", "1",
                                             "1",          "1",          "1", "1", "1"};
        expected[2 + i] = "0";
        EXPECT_EQ(window->Query->GetConditions(), expected) << i;
        boxes[i]->setChecked(true);
    }
}

TEST_F(SalesRegisterTest, CaptionNamesTheMonthOrTheQuarter) {
    ChooseMonth(3, 2011);
    auto window = Open();
    EXPECT_EQ(window->windowTitle().toStdString(), "VAT sales report March 2011");
    Dialog().RBQuarter->setChecked(true);
    Dialog().CBQuarter->setCurrentIndex(3);
    Dialog().UDYearQ->setValue(2012);
    window->RunQuery();
    EXPECT_EQ(window->windowTitle().toStdString(), "VAT sales report 4th quarter 2012");
}

TEST_F(SalesRegisterTest, MonthListsItsDocumentsByRateWithSums) {
    StoreMonth();
    ChooseMonth(3, 2011);
    auto window = Open();
    EXPECT_EQ(Column(*window, kNumber),
              (std::vector<std::string>{"FV 1/2011", "FV 1/2011", "FV 2/2011", "EX 1/2011",
                                        "ZW 1/2011", "EUR 1/2011"}));
    EXPECT_EQ(Column(*window, kRate),
              (std::vector<std::string>{"23%", "8%", "5%", "0%", "exempt", "23%"}));
    EXPECT_EQ(Column(*window, kNet),
              (std::vector<std::string>{"100,00", "50,00", "20,00", "30,00", "40,00", "40,00"}));
    // Both rows of the two-rate invoice repeat its totals.
    EXPECT_EQ(Column(*window, kTotalGross),
              (std::vector<std::string>{"177,00", "177,00", "21,00", "30,00", "40,00", "49,20"}));
    window->SelectResultFrame->SelectAll();
    EXPECT_EQ(SumTexts(*window),
              (std::vector<std::string>{"871 280,00", "872 37,20", "873 317,20"}));
    // The other money columns have no header filter.
    for (uint32_t field : {871u, 872u, 873u, 874u, 875u, 876u})
        EXPECT_FALSE(window->SelectResultFrame->WantsHeaderFilter(field)) << field;
    window->show();
    SaveScreenshot(window.get(), "sales_register_wnd");

    // The quarter adds February's invoice.
    Dialog().RBQuarter->setChecked(true);
    Dialog().CBQuarter->setCurrentIndex(0);
    window->Refresh();
    EXPECT_EQ(window->SelectResultFrame->GetRowCount(), 7);
    EXPECT_EQ(window->windowTitle().toStdString(), "VAT sales report 1st quarter 2011");
}

// A month whose sums pass the largest amount one document may hold: the
// sums row and every report add them up whole, to the grosz. A document an
// earlier version kept at a rate that takes its złoty past that amount is
// in its month's register without amounts, a warning names it, and a sum
// over it is unknown ("?"), never one that leaves it out.
TEST_F(SalesRegisterTest, AMonthPastTheLargestAmountIsSummedWholeAndADocumentOutOfReachIsNamed) {
    // 699 999 999 993 000,00 net, 860 999 999 991 390,00 gross each.
    for (const char16_t* number : {u"FV 1/2011", u"FV 2/2011", u"FV 3/2011"})
        Store({number, "2011-03-10", {{23, "99999999999", "122999999998.77", kBasisNet, 7000}}});
    TRegularInvoice euro;
    Describe(euro, u"EUR 9/2011", "2011-04-01");
    euro.GetSaleData()->SaleDate = ISOTextToDate("2011-03-31");
    euro.GetInvoiceData()->VatDate = ISOTextToDate("2011-04-20");
    AddStoredLine(euro, {23, "99999999999", "122999999998.77", kBasisNet, 1000});
    SetSecondCurrency(euro, static_cast<uint32_t>(CurrencyIdByCaption(*server, "EUR")), 1, 100000.0,
                      1, 1);
    euro.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    ChooseMonth(3, 2011);
    // As the main window opens it: the period asked, the list shown.
    auto window = Open();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Column(*window, kNumber),
              (std::vector<std::string>{"FV 1/2011", "FV 2/2011", "FV 3/2011"}));
    window->SelectResultFrame->SelectAll();
    EXPECT_EQ(SumTexts(*window), (std::vector<std::string>{"871 2 099 999 999 979 000,00",
                                                           "872 482 999 999 995 170,00",
                                                           "873 2 582 999 999 974 170,00"}));
    // The reports: the sums row and the summary by rate, whole.
    const TTableScriptParams page =
        Report(window->AHtml, "THtmlSalesReportWnd", AllColumns(), false, "big.html");
    EXPECT_EQ(TableRow(page, 4)[13], "2 582 999 999 974 170,00");
    EXPECT_EQ(TableRow(page, 4)[9], "2 582 999 999 974 170,00");
    const std::string html = ReadFile(DataFolder + "/big.html");
    EXPECT_NE(html.find(">2 099 999 999 979 000,00<"), std::string::npos);
    Report(window->APdf, "TPdfSalesReportWnd", AllColumns(), false, "big.pdf");
    ASSERT_EQ(output->pdfs.size(), 1u);
    const std::string markup = layouttest::Joined(output->pdfs[0]);
    EXPECT_NE(markup.find("2\xC2\xA0"
                          "582\xC2\xA0"
                          "999\xC2\xA0"
                          "999\xC2\xA0"
                          "974\xC2\xA0"
                          "170,00"),
              std::string::npos);
    EXPECT_TRUE(layouttest::LayoutFaults(output->pdfs[0]).empty());
    EXPECT_TRUE(boxes.shown.empty());

    // April holds the document out of reach: named on every run, listed
    // without amounts, its sums unknown.
    ChooseMonth(4, 2011);
    window->Refresh();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0],
              "The amounts in PLN of these documents cannot be computed: they would exceed the "
              "largest amount the program keeps (922 337 203 685 477,00). The register shows "
              "them without amounts: EUR 9/2011. Open each of them and correct its exchange rate "
              "or its lines.");
    boxes.shown.clear();
    window->Refresh();
    ASSERT_EQ(boxes.shown.size(), 1u);
    boxes.shown.clear();
    EXPECT_EQ(Column(*window, kNumber), (std::vector<std::string>{"EUR 9/2011"}));
    EXPECT_EQ(Column(*window, kNet).back(), "");
    EXPECT_EQ(Column(*window, kRate).back(), "");
    window->SelectResultFrame->SelectAll();
    EXPECT_EQ(SumTexts(*window), (std::vector<std::string>{"871 ?", "872 ?", "873 ?"}));
}

TEST_F(SalesRegisterTest, EveryAmountColumnShowsItsWidestAmountWhole) {
    // Five- and six-digit amounts ("25 615,67", "122 999,99") at the
    // window's first size: the amount columns are no narrower than their
    // widest text with the cell's margins, which the list would otherwise
    // cut short with an ellipsis.
    StoreQuarter();
    ChooseFirstQuarterOf2011();
    auto window = Open();
    QApplication::processEvents();
    const TSelectResultFrame& frame = *window->SelectResultFrame;
    const QTableView& list = *frame.List;
    const QFontMetrics metrics(list.font());
    const int margins =
        2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    int checked = 0;
    // The document number (864) is read whole as well.
    for (const uint32_t field : {864u, 874u, 875u, 876u, 871u, 872u, 873u}) {
        int column = -1;
        for (size_t c = 0; c < frame.ColumnFieldIds.size(); ++c) {
            if (frame.ColumnFieldIds[c] == field)
                column = static_cast<int>(c);
        }
        ASSERT_GE(column, 0) << field;
        std::string widestText;
        int widest = 0;
        for (const std::string& text : Column(*window, field)) {
            const int width = metrics.horizontalAdvance(QString::fromStdString(text));
            if (width > widest) {
                widest = width;
                widestText = text;
            }
        }
        EXPECT_GE(list.horizontalHeader()->sectionSize(column), widest + margins)
            << "field " << field << " cuts \"" << widestText << "\"";
        ++checked;
    }
    EXPECT_EQ(checked, 7);
    const std::vector<std::string> gross = Column(*window, kTotalGross);
    EXPECT_NE(std::find(gross.begin(), gross.end(), "25 615,67"), gross.end());
    // The sums of every row are wider than any one amount: their cells
    // under the columns show them whole too.
    window->SelectResultFrame->SelectAll();
    QApplication::processEvents();
    ASSERT_EQ(frame.SumCells.size(), 3u);
    for (const auto& cell : frame.SumCells) {
        const QLabel& label = *cell->Panel;
        EXPECT_TRUE(label.isVisible()) << cell->FieldId;
        EXPECT_GE(label.width(), label.sizeHint().width())
            << "field " << cell->FieldId << " cuts its sum \"" << label.text().toStdString()
            << "\"";
    }
    EXPECT_EQ(SumTexts(*window),
              (std::vector<std::string>{"871 423 232,72", "872 87 773,08", "873 511 005,80"}));
    SaveScreenshot(window.get(), "sales_register_wide_amounts");
}

// An empty period has no row to select: no sum is shown.
TEST_F(SalesRegisterTest, EmptyPeriodGivesAnEmptyListWithNoSums) {
    StoreMonth();
    ChooseMonth(6, 2011);
    auto window = Open();
    EXPECT_EQ(window->SelectResultFrame->GetRowCount(), 0);
    window->SelectResultFrame->SelectAll();
    EXPECT_EQ(SumTexts(*window), (std::vector<std::string>{"871 -", "872 -", "873 -"}));
}

TEST_F(SalesRegisterTest, NewRunsTheDialogAndShowsTheNewRegisterInTheSameWindow) {
    StoreMonth();
    ChooseMonth(3, 2011);
    auto window = Open();
    ASSERT_EQ(window->SelectResultFrame->GetRowCount(), 6);
    window->show();
    // Cancel: nothing changes.
    WhenModalShows([](QWidget* modal) {
        auto* dialog = dynamic_cast<TNewSalesRegisterWnd*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->CBMonth->setCurrentIndex(1);
        QTest::mouseClick(dialog->BCancel, Qt::LeftButton);
    });
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    EXPECT_EQ(window->windowTitle().toStdString(), "VAT sales report March 2011");
    // Generate: February.
    WhenModalShows([](QWidget* modal) {
        auto* dialog = dynamic_cast<TNewSalesRegisterWnd*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->CBMonth->setCurrentIndex(1);
        QTest::mouseClick(dialog->BCreate, Qt::LeftButton);
    });
    window->ANew->trigger();
    EXPECT_EQ(window->windowTitle().toStdString(), "VAT sales report February 2011");
    EXPECT_EQ(Column(*window, kNumber), (std::vector<std::string>{"FV 3/2011"}));
    EXPECT_TRUE(boxes.shown.empty());
    // The menu holds the list's commands; Close closes.
    EXPECT_EQ(window->ANew->text().toStdString(), "New...");
    EXPECT_EQ(window->PopupMenu->actions().size(), 6);
    QTest::mouseClick(window->BClose, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(SalesRegisterTest, TheSalesReportDialogsAndTheirActions) {
    auto window = Open();
    EXPECT_EQ(window->PrintReportWnd.data(), GetWindow("TPrintSalesReportWnd"));
    EXPECT_EQ(window->HtmlReportWnd.data(), GetWindow("THtmlSalesReportWnd"));
    EXPECT_EQ(window->PdfReportWnd.data(), GetWindow("TPdfSalesReportWnd"));
    EXPECT_EQ(window->XlsReportWnd.data(), GetWindow(kXlsReportWndClass));
    for (QAction* action :
         {window->APrint, window->AHtml, window->APdf, window->AXls, window->ACsv})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();

    // Without the sales variants the general dialogs are not taken.
    ResetWindowRegistry();
    RegisterOutputWindows(TestSession());
    for (const char* name : {kPrintReportWndClass, kHtmlReportWndClass, kPdfReportWndClass})
        RegisterWindow(name, [] { return std::make_unique<TFakeReportDialog>(); });
    TSalesRegisterWnd bare(TestWindowServices());
    bare.UpdateActionStates();
    for (QAction* action : {bare.APrint, bare.AHtml, bare.APdf})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(SalesRegisterTest, QueryErrorsAreShownNotThrown) {
    auto window = Open();
    window->Query->SetQuery(9999);  // a kind the catalogue lacks
    QMessageBox::StandardButton answered = QMessageBox::NoButton;
    std::string text;
    WhenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text().toStdString();
        answered = QMessageBox::Ok;
        ClickBoxButton(box, QMessageBox::Ok);
    });
    window->ARefresh->trigger();
    EXPECT_EQ(answered, QMessageBox::Ok);
    EXPECT_FALSE(text.empty());
}

// --- The reports ---

TEST_F(SalesRegisterTest, XhtmlReportWithNumbersSumsAndSummary) {
    StoreMonth();
    ChooseMonth(3, 2011);
    auto window = Open();
    const TTableScriptParams table =
        Report(window->AHtml, "THtmlSalesReportWnd", AllColumns(), false, "march.html");
    EXPECT_EQ(table.ColCount, 14);
    EXPECT_TRUE(table.SummaryRow);
    ASSERT_EQ(table.ColWidths.size(), 14u);
    EXPECT_DOUBLE_EQ(table.ColWidths[0], 0.035);
    EXPECT_EQ(table.ColAligns[0], kTableAlignCenter);
    ASSERT_EQ(table.ColTypes.size(), 14u);
    EXPECT_EQ(table.ColTypes[0], 0u);
    EXPECT_EQ(table.ColTypes[13], 5u);
    // The XHTML page keeps the writer's font.
    EXPECT_EQ(table.FontSize, 10);
    EXPECT_EQ(TableRow(table, 0)[0], "No");
    EXPECT_EQ(TableRow(table, 1)[0], "1");
    EXPECT_EQ(TableRow(table, 6)[0], "6");
    // The sums row is labelled and sums the document totals too, each
    // document's once: the second row of FV 1/2011 leaves them empty.
    EXPECT_EQ(TableRow(table, 2)[8], "");
    const std::vector<std::string> sums = {"", "Total",  "",       "",      "",
                                           "", "",       "280,00", "37,20", "317,20",
                                           "", "280,00", "37,20",  "317,20"};
    EXPECT_EQ(TableRow(table, 7), sums);
    ExpectTextGolden(ReadFile(DataFolder + "/march.html"), "sales_register.xhtml");
}

TEST_F(SalesRegisterTest, PrintedAndPdfReportsShareTheirMarkupWithSummary) {
    StoreMonth();
    ChooseMonth(3, 2011);
    Settings().SalesReportFontSize = 7;
    auto window = Open();
    const TTableScriptParams printed = Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
    Settings().SalesReportFontSize = GetDefaultSalesReportFontSize();
    EXPECT_EQ(printed.FontFace, "Arial");
    EXPECT_EQ(printed.FontSize, 7);
    EXPECT_EQ(printed.MarginLeft, 10);
    EXPECT_EQ(printed.MarginBottom, 10);
    ASSERT_EQ(output->printed.size(), 1u);
    ASSERT_EQ(output->printed[0].size(), 1u);  // the whole document as one text

    Settings().SalesReportFontSize = 7;
    Report(window->APdf, "TPdfSalesReportWnd", AllColumns(), false, "march.pdf");
    Settings().SalesReportFontSize = GetDefaultSalesReportFontSize();
    ASSERT_EQ(output->pdfs.size(), 1u);
    EXPECT_EQ(output->pdfs[0], output->printed[0]);
    layouttest::ExpectGolden(output->printed[0], "sales_register.markup");
}

TEST_F(SalesRegisterTest, PdfOfThePrintedMarkupReadsBackWithTheSummary) {
    StoreMonth();
    ChooseMonth(3, 2011);
    auto window = Open();
    Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
    ASSERT_EQ(output->printed.size(), 1u);
    QTemporaryDir folder;
    const std::string pdf = folder.filePath("register.pdf").toStdString();
    TPDFParams params;
    // The page engine refuses unknown elements and attributes: it takes the
    // summary's markup as it is.
    TPrintService print;  // the PDF job reads no printer
    ASSERT_TRUE(SaveDocumentToPDF(print, output->printed[0], pdf, params, false));
    QProcess process;
    process.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const std::string text = process.readAllStandardOutput().toStdString();
    EXPECT_NE(text.find("VAT sales report March 2011"), std::string::npos) << text;
    EXPECT_NE(text.find("Summary by VAT rates:"), std::string::npos) << text;
    EXPECT_NE(text.find("exempt"), std::string::npos) << text;
    for (const char* total : {"280,00", "37,20", "317,20"})
        EXPECT_NE(text.find(total), std::string::npos) << total << "\n" << text;
    // The summary follows the table: its heading after the last document.
    EXPECT_LT(text.rfind("1/2011"), text.find("Summary by VAT rates:"));
}

// The sums row is that of the selected rows, and says so in the interface's
// language: with nothing selected it shows "-" under each amount, no 0,00
// that reads as the period's total.
TEST_F(SalesRegisterTest, TheSumsRowSaysItSumsTheSelectedRowsAndShowsADashForNone) {
    StoreQuarter();
    const auto switchTo = [](int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        InstallShellApplication()->OnShellLoaded();
    };
    for (const auto& [language, caption] :
         {std::pair{translation::kLangEnglish, "Sum of selected:"},
          std::pair{translation::kLangPolish, "Suma zaznaczonych:"}}) {
        SCOPED_TRACE(caption);
        switchTo(language);
        ChooseFirstQuarterOf2011();
        auto window = Open();
        QApplication::processEvents();
        const TSelectResultFrame& frame = *window->SelectResultFrame;
        ASSERT_GE(frame.GetRowCount(), 36);
        ASSERT_EQ(frame.SumCells.size(), 3u);
        ASSERT_NE(frame.SumsCaption, nullptr);
        EXPECT_EQ(frame.SumsCaption->text().toStdString(), caption);
        EXPECT_TRUE(frame.SumsCaption->isVisible());
        EXPECT_LE(frame.SumsCaption->geometry().right(), frame.SumCells[0]->Panel->x());
        // It opens at its first row, which Enter opens: the sums are that
        // row's. With nothing selected the row shows "-" under each amount.
        for (const std::string& text : SumTexts(*window))
            EXPECT_EQ(text.find(" -"), std::string::npos) << text;
        window->SelectResultFrame->ClearSelection();
        window->SelectResultFrame->UpdateSums();
        EXPECT_EQ(SumTexts(*window), (std::vector<std::string>{"871 -", "872 -", "873 -"}));
        if (language == translation::kLangPolish)
            SaveScreenshot(window.get(), "sales_register_sums_of_none");
        window->SelectResultFrame->SelectAll();
        QApplication::processEvents();
        for (const std::string& text : SumTexts(*window))
            EXPECT_EQ(text.find(" -"), std::string::npos) << text;
    }
    switchTo(translation::kLangEnglish);
}

// A quarter printed at the default size, in English and in Polish, through
// the window's print command: its columns do not fit an upright A4 sheet at
// the register's font, so the sheet lies sideways and the font stays.
// Compared with reviewed pages, and read on the laid-out lines: no caption,
// rate or amount breaks, no amount touches a line.
TEST_F(SalesRegisterTest, AQuarterPrintsOnA4TurnedSidewaysWithNoWordOrAmountBroken) {
    StoreQuarter();
    const auto switchTo = [](int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        InstallShellApplication()->OnShellLoaded();
    };
    for (const auto& [language, golden] :
         {std::pair{translation::kLangEnglish, "sales_register_quarter.markup"},
          std::pair{translation::kLangPolish, "sales_register_quarter_pl.markup"}}) {
        SCOPED_TRACE(golden);
        switchTo(language);
        ChooseFirstQuarterOf2011();
        auto window = Open();
        ASSERT_GE(window->SelectResultFrame->GetRowCount(), 36);
        const size_t before = output->printed.size();
        const TTableScriptParams table =
            Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
        EXPECT_EQ(table.FontSize, GetDefaultSalesReportFontSize());
        EXPECT_EQ(table.TableFontSize, 0.0);
        EXPECT_EQ(table.PageWidthMm, 297);
        EXPECT_EQ(table.PageHeightMm, 210);
        ASSERT_EQ(output->printed.size(), before + 1);
        const TMarkupLines& markup = output->printed.back();
        const std::string text = markup.front();
        // Thousands and the amount that asks for the widest column.
        EXPECT_NE(text.find("25\xC2\xA0"
                            "615,67"),
                  std::string::npos);
        EXPECT_NE(text.find("2\xC2\xA0"
                            "099,99"),
                  std::string::npos);
        EXPECT_EQ(layouttest::LayoutFaults(markup), std::vector<std::string>{});
        // At 8 pt the quarter's 45 rows take two sheets.
        EXPECT_EQ(layouttest::PageCount(markup), 2);
        layouttest::ExpectGolden(markup, golden);
    }
    switchTo(translation::kLangEnglish);
}

// The printed register says whose it is and which period it covers: the
// seller's name and tax number and the month under the title, in the
// interface's language, on the page and in the text a PDF reader copies out.
TEST_F(SalesRegisterTest, ThePrintedRegisterNamesTheSellerAndThePeriod) {
    StoreMonth();
    TMySettings& settings = Settings();
    const std::string name = settings.Name, nip = settings.NIP;
    settings.Name = "Zelmora Sp. z o.o.";
    settings.NIP = "768-000-24-66";
    const auto switchTo = [](int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        InstallShellApplication()->OnShellLoaded();
    };
    const struct {
        int language;
        const char* golden;
        const char* seller;
        const char* period;
    } cases[] = {
        {translation::kLangPolish, "sales_register_heading_pl.markup",
         "Sprzedawca: Zelmora Sp. z o.o., NIP: 768-000-24-66", "Okres: marzec 2011"},
        {translation::kLangEnglish, "sales_register_heading_en.markup",
         "Seller: Zelmora Sp. z o.o., VAT ID (NIP): 768-000-24-66", "Period: March 2011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        switchTo(c.language);
        ChooseMonth(3, 2011);
        auto window = Open();
        const TTableScriptParams table =
            Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
        EXPECT_EQ(table.HeadingLines, (std::vector<std::string>{c.seller, c.period}));
        const TMarkupLines& markup = output->printed.back();
        layouttest::ExpectGolden(markup, c.golden);
        QTemporaryDir folder;
        const std::string pdf = folder.filePath("heading.pdf").toStdString();
        TPDFParams params;
        TPrintService print;  // the PDF job reads no printer
        ASSERT_TRUE(SaveDocumentToPDF(print, markup, pdf, params, false));
        QProcess process;
        process.start("pdftotext", {QString::fromStdString(pdf), "-"});
        ASSERT_TRUE(process.waitForFinished(30000));
        const std::string text = process.readAllStandardOutput().toStdString();
        EXPECT_NE(text.find(c.seller), std::string::npos) << text;
        EXPECT_NE(text.find(c.period), std::string::npos) << text;
    }
    settings.Name = name;
    settings.NIP = nip;
    switchTo(translation::kLangEnglish);
}

// Buyers with names of 56 to 60 characters, as companies register them,
// among the quarter's: on A4 (lying sideways) at the default size each name takes
// one or two lines of its column, and so does its address; the columns of
// short texts (numbers, dates, amounts) give up the room for them.
TEST_F(SalesRegisterTest, NamesOfUpToSixtyCharactersTakeTwoLinesOnA4) {
    static const TCustomerInput kLongNames[] = {
        {u"Gospodarstwo Rolne Jan Wiśniewski i Anna Wiśniewska s.c.",
         u"Zawada 12\r\n32-400 Myślenice", u"681-000-00-00"},
        {u"Przedsiębiorstwo Usługowo-Handlowe MARKOPOL Marek Nowakowski",
         u"al. Kasztanowa 3\r\n43-300 Bielsko-Biała", u"547-000-00-00"},
        {u"Przedsiębiorstwo Produkcyjno-Handlowe AGROMAX Jan Kowalski",
         u"ul. Jana Pawła II 148/12\r\n31-982 Kraków", u"678-000-00-00"},
        // As registers give them, in capitals: a third wider.
        {u"PRZEDSIĘBIORSTWO PRODUKCYJNO-HANDLOWE AGROMAX SP. Z O.O.",
         u"ul. Przemysłowa 12\r\n30-701 Kraków", u"679-000-00-00"},
        {u"ZAKŁAD USŁUG TRANSPORTOWYCH I SPEDYCYJNYCH TRANSBUD SP. J.",
         u"ul. Ludowa 122\r\n18-200 Wysokie Mazowieckie", u"722-000-00-00"},
    };
    EXPECT_EQ(std::u16string(kLongNames[0].Name).size(), 56u);
    EXPECT_EQ(std::u16string(kLongNames[1].Name).size(), 60u);
    EXPECT_EQ(std::u16string(kLongNames[3].Name).size(), 56u);
    EXPECT_EQ(std::u16string(kLongNames[4].Name).size(), 58u);
    StoreQuarter();
    int number = 100;
    for (const TCustomerInput& buyer : kLongNames) {
        TDocumentInput input;
        input.Number = u"FV " + textconv::Utf8ToUtf16(std::to_string(++number)) + u"/2011";
        input.VatDate = "2011-03-30";
        input.Lines = {{23, "20825.75", "25615.67"}, {8, "2099.99", "2267.99", kBasisNet, 5}};
        input.Buyer = &buyer;
        Store(input, input.VatDate);
    }
    ChooseFirstQuarterOf2011();
    auto window = Open();
    const TTableScriptParams table = Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
    EXPECT_EQ(table.PageWidthMm, 297);
    ASSERT_EQ(output->printed.size(), 1u);
    const TMarkupLines& markup = output->printed.back();
    EXPECT_EQ(layouttest::LayoutFaults(markup), std::vector<std::string>{});
    // "SP. Z O.O." and "SP. J." stay whole, wherever the name's lines end.
    for (const TCustomerInput& buyer : kLongNames)
        EXPECT_EQ(layouttest::LinesEndingApart(layouttest::Joined(markup), buyer.Name),
                  std::vector<std::string>{});

    const pagemarkup::TLayoutResult layout = LaidOut(markup);
    // The lines of each register row's customer and address cells, by the
    // customer's name as the lines give it (a hyphen at a line's end joins).
    std::map<QString, std::pair<int, int>> lines;
    const auto cellLines = [](const pagemarkup::TBox& cell, QString& text) {
        int count = 0;
        std::function<void(const pagemarkup::TBox&)> walk = [&](const pagemarkup::TBox& box) {
            for (const pagemarkup::TTextLine& line : box.lines) {
                QString shown;
                for (const pagemarkup::TTextRun& run : line.runs)
                    shown += run.text;
                shown = shown.trimmed();
                if (shown.isEmpty())
                    continue;
                ++count;
                // A compound broken at its hyphen repeats it on the next line.
                if (text.endsWith(QLatin1Char('-')) && shown.startsWith(QLatin1Char('-')))
                    shown.remove(0, 1);
                text += text.isEmpty() || text.endsWith(QLatin1Char('-'))
                            ? shown
                            : QLatin1Char(' ') + shown;
            }
            for (const pagemarkup::TBox& child : box.children)
                walk(child);
        };
        walk(cell);
        return count;
    };
    for (const pagemarkup::TLayoutPage& page : layout.pages)
        for (const pagemarkup::TBox& box : page.sheet.children)
            if (box.kind == pagemarkup::TBoxKind::Table)
                for (const pagemarkup::TBox& row : box.children) {
                    if (row.children.size() != 14)
                        continue;
                    QString name, address;
                    const int nameLines = cellLines(row.children[4], name);
                    const int addressLines = cellLines(row.children[5], address);
                    lines[name.replace(QChar(0x00A0), QLatin1Char(' '))] = {nameLines,
                                                                            addressLines};
                }
    std::string found;
    for (const auto& [name, count] : lines)
        found += "\n" + name.toStdString();
    for (const TCustomerInput& buyer : kLongNames) {
        const QString name = QString::fromStdU16String(buyer.Name);
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(lines.count(name), 1u) << found;
        EXPECT_GE(lines[name].first, 1);
        EXPECT_LE(lines[name].first, 2);
        EXPECT_LE(lines[name].second, 2);
    }
    // The quarter's own buyers as well.
    for (const TCustomerInput& buyer : kCustomers) {
        const QString name = QString::fromStdU16String(buyer.Name);
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(lines.count(name), 1u) << found;
        EXPECT_LE(lines[name].first, 2);
        EXPECT_LE(lines[name].second, 2);
    }
}

// Five hundred invoices of a quarter, printed: the captions head every
// page, every page says which of how many it is, and the table is set so
// that its rows take few lines: the quarter fits 18 sheets.
TEST_F(SalesRegisterTest, ABusyQuarterRepeatsItsCaptionsAndNumbersItsPages) {
    StoreBusyQuarter(500);
    ChooseFirstQuarterOf2011();
    auto window = Open();
    ASSERT_EQ(window->SelectResultFrame->GetRowCount(), 700);
    const TTableScriptParams table = Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
    ASSERT_EQ(output->printed.size(), 1u);
    const TMarkupLines& markup = output->printed.back();
    EXPECT_EQ(layouttest::LayoutFaults(markup), std::vector<std::string>{});
    // No buyer's "Sp. z o.o." ends a line at "Sp." or "z", in any row of the quarter.
    for (const TCustomerInput& buyer : kCustomers)
        EXPECT_EQ(layouttest::LinesEndingApart(layouttest::Joined(markup), buyer.Name),
                  std::vector<std::string>{});

    const pagemarkup::TLayoutResult layout = LaidOut(markup);
    const int pages = static_cast<int>(layout.pages.size());
    // At the register's font on sheets lying sideways: about 24 rows a page.
    EXPECT_GE(pages, 20);
    EXPECT_LE(pages, 34);
    const std::string dump = pagemarkup::DumpLayout(layout);
    int rows = 0, tallRows = 0;
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        SCOPED_TRACE(page.number);
        // The first row of the table on each page is the captions'.
        std::vector<const pagemarkup::TBox*> tables;
        for (const pagemarkup::TBox& box : page.sheet.children)
            if (box.kind == pagemarkup::TBoxKind::Table)
                tables.push_back(&box);
        ASSERT_FALSE(tables.empty());
        const pagemarkup::TBox& heading = tables.front()->children.front();
        if (heading.children.size() != 14) {
            // The summary by rates alone, after the register's last row.
            EXPECT_EQ(page.number, pages);
            continue;
        }
        const pagemarkup::TBox& caption = heading.children[4];
        ASSERT_FALSE(caption.children.empty());
        EXPECT_EQ(caption.children[0].lines[0].runs[0].text.trimmed(), QStringLiteral("Customer"));
        // The register's title and "page n of m" at its foot.
        const std::string line = "\"VAT sales report 1st quarter 2011 \xE2\x80\x93 page " +
                                 std::to_string(page.number) + " of " + std::to_string(pages) +
                                 "\"";
        EXPECT_NE(dump.find(line), std::string::npos) << line;
        // No row beyond three lines (most take two: the longest names and
        // addresses three).
        const double lineHeight =
            layout.fonts[caption.children[0].lines[0].runs[0].font].lineSpacing;
        for (const pagemarkup::TBox& table : page.sheet.children) {
            if (table.kind != pagemarkup::TBoxKind::Table)
                continue;
            for (std::size_t r = 1; r < table.children.size(); ++r) {
                ++rows;
                if (table.children[r].height > 3.5 * lineHeight)
                    ++tallRows;
            }
        }
    }
    EXPECT_EQ(tallRows, 0) << "of " << rows;
}

// Numbers written with slashes throughout ("FV/7/03/2011"), as many
// numbering templates make them: no number breaks after "FV/", and each
// takes one line of its column.
TEST_F(SalesRegisterTest, DocumentNumbersWithSlashesStayOnOneLine) {
    StoreBusyQuarter(120, u"FV/", u"/03/2011");
    ChooseFirstQuarterOf2011();
    const TPrintedQuarter printed = PrintQuarter();
    EXPECT_EQ(printed.faults, std::vector<std::string>{});
    EXPECT_EQ(printed.numberCellsOnTwoLines, 0);
}

// One invoice of 4 555 555,51 among a quarter of ordinary ones changes
// nothing but its own row: its amounts print whole (set smaller where their
// columns are narrow), the address column keeps its width and the quarter
// its page count.
TEST_F(SalesRegisterTest, OneLargeAmountLeavesTheLayoutOfTheOthers) {
    StoreBusyQuarter(150, u"FV ", u"/2011");
    ChooseFirstQuarterOf2011();
    const TPrintedQuarter ordinary = PrintQuarter();
    ASSERT_GT(ordinary.pages, 1);
    TDocumentInput large;
    large.Number = u"FV 999/2011";
    large.VatDate = "2011-03-30";
    large.Lines = {{23, "3703703.67", "4555555.51"}};
    large.Customer = 1;
    Store(large, large.VatDate);
    output->printed.clear();
    DestroyKeptWindows();
    ChooseFirstQuarterOf2011();
    const TPrintedQuarter withLarge = PrintQuarter();
    EXPECT_EQ(withLarge.faults, std::vector<std::string>{});
    EXPECT_LE(withLarge.pages, ordinary.pages + 1);
    // The sums row, which always counts, carries the quarter's larger totals
    // under the six amount columns: those grow by their own digits, about 6 %
    // of the address; an amount that set its column's width for every row
    // took about 8 % more on top.
    EXPECT_GE(withLarge.addressWidth, ordinary.addressWidth * 0.93);
}

// A month of numbers written with slashes, several rates on one invoice,
// an export, an exempt sale and one invoice of 4 555 555,51 among ordinary
// ones, printed in each interface language at 10, 12 and 14 pt: the seller
// and the month under the title, every number on one line, nothing broken;
// compared with reviewed pages. The XHTML page, the spreadsheet and the CSV
// file of the same register (which take no font size) are compared with
// reviewed files in each language.
TEST_F(SalesRegisterTest, AMonthPrintsInEachLanguageAtEverySize) {
    int number = 0;
    const auto next = [&number] {
        return u"FV/" + textconv::Utf8ToUtf16(std::to_string(++number)) + u"/03/2011";
    };
    const std::vector<TLineInput> kinds[] = {
        {{23, "100.00", "123.00"}, {8, "50.00", "54.00"}},
        {{5, "12.40", "13.02", kBasisNet, 40}},
        {{-1, "150.00", "150.00", kBasisNet, 3}},
        {{23, "20825.75", "25615.67"}},
        {{8, "2099.99", "2267.99", kBasisNet, 5}, {23, "310.00", "381.30"}},
    };
    for (int i = 0; i < 10; ++i) {
        char date[11];
        std::snprintf(date, sizeof date, "2011-03-%02d", 2 + 2 * i);
        TDocumentInput input;
        input.Number = next();
        input.VatDate = date;
        input.Lines = kinds[i % std::size(kinds)];
        input.Customer = i % static_cast<int>(std::size(kCustomers));
        Store(input, date);
        if (i == 4)
            Store({next(), date, {{0, "4200.00", "4200.00"}}, 2, false, "PLN", false, 3});
        if (i == 6)
            Store({next(), date, {{23, "3703703.67", "4555555.51"}}, 0, false, "PLN", false, 1});
    }
    TMySettings& settings = Settings();
    const std::string name = settings.Name, nip = settings.NIP;
    settings.Name = "Zelmora Sp. z o.o.";
    settings.NIP = "768-000-24-66";
    const auto switchTo = [](int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        InstallShellApplication()->OnShellLoaded();
    };
    const struct {
        int language;
        const char* code;
        const char* seller;
        const char* period;
    } languages[] = {
        {translation::kLangPolish, "pl", "Sprzedawca: Zelmora Sp. z o.o., NIP: 768-000-24-66",
         "Okres: marzec 2011"},
        {translation::kLangEnglish, "en", "Seller: Zelmora Sp. z o.o., VAT ID (NIP): 768-000-24-66",
         "Period: March 2011"},
    };
    for (const auto& language : languages) {
        switchTo(language.language);
        for (const int size : {10, 12, 14}) {
            const std::string golden = std::string("sales_register_sized_") + language.code + "_" +
                                       std::to_string(size) + ".markup";
            SCOPED_TRACE(golden);
            Settings().SalesReportFontSize = size;
            DestroyKeptWindows();
            ChooseMonth(3, 2011);
            const TPrintedQuarter printed = PrintQuarter();
            Settings().SalesReportFontSize = GetDefaultSalesReportFontSize();
            ASSERT_FALSE(output->tables.empty());
            EXPECT_EQ(output->tables.back().FontSize, size);
            EXPECT_EQ(output->tables.back().HeadingLines,
                      (std::vector<std::string>{language.seller, language.period}));
            EXPECT_EQ(printed.faults, std::vector<std::string>{});
            EXPECT_EQ(printed.numberCellsOnTwoLines, 0);
            EXPECT_EQ(printed.numbersSetSmaller, 0);
            ASSERT_FALSE(output->printed.empty());
            const std::string markup = output->printed.back().front();
            EXPECT_NE(markup.find("4\xC2\xA0"
                                  "555\xC2\xA0"
                                  "555,51"),
                      std::string::npos);
            // No customer's "Sp. z o.o." ends a line at "Sp." or "z".
            for (const TCustomerInput& customer : kCustomers)
                EXPECT_EQ(layouttest::LinesEndingApart(layouttest::Joined(output->printed.back()),
                                                       customer.Name),
                          std::vector<std::string>{});
            layouttest::ExpectGolden(output->printed.back(), golden);
        }
        DestroyKeptWindows();
        ChooseMonth(3, 2011);
        auto window = Open();
        const std::string stem = std::string("sales_register_sized_") + language.code;
        Report(window->AHtml, "THtmlSalesReportWnd", AllColumns(), false, stem + ".html");
        Report(window->AXls, kXlsReportWndClass, AllColumns(), false, stem + ".xls");
        TFakeReportDialog* csv = ReportDialog(kCsvReportWndClass);
        csv->answers = {QDialog::Accepted};
        csv->chosen = AllColumns();
        csv->fileName = DataFolder + "/" + stem + ".csv";
        WhenModalShows([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                ClickBoxButton(box, QMessageBox::Ok);
        });
        window->ACsv->trigger();
        for (const char* extension : {".html", ".xls", ".csv"}) {
            SCOPED_TRACE(stem + extension);
            const std::string file = ReadFile(DataFolder + "/" + stem + extension);
            // The large amount, in whatever form the format writes it.
            EXPECT_TRUE(file.find("4555555,51") != std::string::npos ||
                        file.find("4555555.51") != std::string::npos ||
                        file.find("4 555 555,51") != std::string::npos ||
                        file.find("4\xC2\xA0"
                                  "555\xC2\xA0"
                                  "555,51") != std::string::npos);
            ExpectTextGolden(file,
                             stem + (std::string(extension) == ".html" ? ".xhtml" : extension));
        }
    }
    settings.Name = name;
    settings.NIP = nip;
    switchTo(translation::kLangEnglish);
}

// A text without its blanks and the marks that only steer line breaking, as
// an output that breaks lines or keeps words together may write it.
std::string Squeezed(std::string text) {
    for (const std::string& mark :
         {std::string(" "), std::string("\xC2\xA0"), std::string("\xE2\x81\xA0"),
          std::string("\xC2\xAD"), std::string("\r"), std::string("\n")})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.erase(at, mark.size());
    return text;
}

// Buyers whose addresses take 300 to 600 bytes of Polish text, one of them
// with a name of over 255 bytes: the register writes what the documents
// hold, whole, on paper, in the PDF file, the XHTML page, the spreadsheet
// and the CSV file, each address on its one line.
TEST_F(SalesRegisterTest, EveryOutputCarriesEachAddressWhole) {
    const auto polish = [](std::size_t bytes, int street) {
        std::u16string text = u"ul. Źródlana " + textconv::Utf8ToUtf16(std::to_string(street));
        for (int branch = 1; textconv::Utf16ToUtf8(text).size() < bytes; ++branch)
            text += u", oddział " + textconv::Utf8ToUtf16(std::to_string(branch)) +
                    (branch % 3 == 0 ? u"\r\n" : u"") + u" łąka żółta źrebię Ćwikła";
        return text;
    };
    const std::u16string name =
        u"Spółdzielnia Mleczarsko-Owocowo-Warzywna „Wielkopolska” Zakład Przetwórstwa "
        u"Żywności Oddział Północny Kórnik Średzka Ściegiennego Żółkiewskiego Łąkowa "
        u"Źródlana Ćwiklińskiej Zakład nr 3 Przetwórnia Owoców i Warzyw Łódź Śródmieście "
        u"Sp. z o.o.";
    ASSERT_GT(textconv::Utf16ToUtf8(name).size(), 255u);
    const std::u16string addresses[] = {polish(300, 1), polish(450, 2), polish(600, 3)};
    const TCustomerInput buyers[] = {
        {name.c_str(), addresses[0].c_str(), u"679-000-00-00"},
        {u"Piekarnia Kłos", addresses[1].c_str(), u"676-000-00-00"},
        {u"Ogrody Wiśniewski", addresses[2].c_str(), u"681-000-00-00"}};
    for (int i = 0; i < 3; ++i) {
        TDocumentInput input;
        input.Number = u"FV " + textconv::Utf8ToUtf16(std::to_string(i + 1)) + u"/03/2011";
        input.VatDate = "2011-03-1" + std::to_string(i);
        input.Lines = {{23, "100.00", "123.00"}};
        input.Buyer = &buyers[i];
        Store(input, input.VatDate);
    }
    // Each text on its one line, as the register writes it.
    const auto oneLine = [](const std::u16string& text) {
        std::string line = textconv::Utf16ToUtf8(text);
        for (std::size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n"))
            line.replace(at, 2, " ");
        return line;
    };
    std::vector<std::string> whole = {oneLine(name)};
    for (const std::u16string& address : addresses) {
        ASSERT_GE(textconv::Utf16ToUtf8(address).size(), 300u);
        whole.push_back(oneLine(address));
    }
    ChooseMonth(3, 2011);
    auto window = Open();
    EXPECT_EQ(Column(*window, 868), (std::vector<std::string>{whole[1], whole[2], whole[3]}));
    EXPECT_EQ(Column(*window, 867)[0], whole[0]);

    Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
    Report(window->APdf, "TPdfSalesReportWnd", AllColumns(), false, "long.pdf");
    ASSERT_EQ(output->printed.size(), 1u);
    ASSERT_EQ(output->pdfs.size(), 1u);
    EXPECT_EQ(output->pdfs[0], output->printed[0]);
    EXPECT_EQ(layouttest::PrintoutTextFaults(output->printed[0]), std::vector<std::string>{});
    std::map<std::string, std::string> outputs = {
        {"print and PDF", layouttest::Joined(output->printed[0])}};
    Report(window->AHtml, "THtmlSalesReportWnd", AllColumns(), false, "long.html");
    Report(window->AXls, kXlsReportWndClass, AllColumns(), false, "long.xls");
    TFakeReportDialog* csv = ReportDialog(kCsvReportWndClass);
    csv->answers = {QDialog::Accepted};
    csv->chosen = AllColumns();
    csv->fileName = DataFolder + "/long.csv";
    WhenModalShows([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->button(QMessageBox::Ok)->click();
    });
    window->ACsv->trigger();
    for (const char* extension : {"html", "xls", "csv"})
        outputs[extension] = ReadFile(DataFolder + "/long." + extension);
    for (const auto& [kind, text] : outputs)
        for (const std::string& expected : whole)
            EXPECT_NE(Squeezed(text).find(Squeezed(expected)), std::string::npos)
                << kind << ": " << expected.substr(0, 40);
    // The CSV file writes each text as it is, blanks and all.
    for (const std::string& expected : whole)
        EXPECT_NE(outputs["csv"].find(expected), std::string::npos) << expected.substr(0, 40);
    layouttest::ExpectGolden(output->printed[0], "sales_register_long_addresses.markup");
    ExpectTextGolden(outputs["html"], "sales_register_long_addresses.xhtml");
    ExpectTextGolden(outputs["xls"], "sales_register_long_addresses.xls");
    ExpectTextGolden(outputs["csv"], "sales_register_long_addresses.csv");
}

// A month of seven-figure sales to buyers with long names, printed in
// Polish and in English: the table keeps the register's own font (8 pt by
// default) and the page lies sideways for its columns; every amount stands
// whole and 0.45 mm at least from its cell's lines.
TEST_F(SalesRegisterTest, LargeAmountsPrintAtTheRegistersFontWithRoomAroundThem) {
    static const TCustomerInput kLongNames[] = {
        {u"PRZEDSIĘBIORSTWO PRODUKCYJNO-HANDLOWE AGROMAX SP. Z O.O.",
         u"ul. Przemysłowa 12\r\n30-701 Kraków", u"679-000-00-00"},
        {u"Przedsiębiorstwo Produkcyjno-Handlowo-Usługowe „Wielkopolska Spółdzielnia "
         u"Mleczarsko-Owocowo-Warzywna” Sp. z o.o. Kórnik",
         u"Zakład nr 3, budynek C, wejście od ul. Poznańskiej, ul. Średzka 124/126 lok. 15, "
         u"62-035 Kórnik k. Poznania",
         u"777-000-00-00"},
        {u"ZAKŁAD USŁUG TRANSPORTOWYCH I SPEDYCYJNYCH TRANSBUD SP. J.",
         u"ul. Ludowa 122\r\n18-200 Wysokie Mazowieckie", u"722-000-00-00"},
    };
    const std::vector<TLineInput> kinds[] = {
        {{23, "3703703.67", "4555555.51"}},
        {{8, "2099999.99", "2267999.99"}, {5, "1999999.99", "2099999.99"}},
        {{23, "20825.75", "25615.67"}},
    };
    for (int i = 0; i < 12; ++i) {
        char date[11];
        std::snprintf(date, sizeof date, "2011-03-%02d", 2 + 2 * i);
        TDocumentInput input;
        input.Number = u"FV/" + textconv::Utf8ToUtf16(std::to_string(i + 1)) + u"/03/2011";
        input.VatDate = date;
        input.Lines = kinds[i % std::size(kinds)];
        input.Buyer = &kLongNames[i % std::size(kLongNames)];
        Store(input, date);
    }
    const auto switchTo = [](int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        InstallShellApplication()->OnShellLoaded();
    };
    for (const auto& [language, golden] :
         {std::pair{translation::kLangPolish, "sales_register_large_pl.markup"},
          std::pair{translation::kLangEnglish, "sales_register_large_en.markup"}}) {
        SCOPED_TRACE(golden);
        switchTo(language);
        DestroyKeptWindows();
        ChooseMonth(3, 2011);
        const TPrintedQuarter printed = PrintQuarter();
        ASSERT_FALSE(output->tables.empty());
        const TTableScriptParams& table = output->tables.back();
        EXPECT_EQ(table.FontSize, GetDefaultSalesReportFontSize());
        EXPECT_EQ(table.TableFontSize, 0.0);
        EXPECT_EQ(table.PageWidthMm, 297);
        EXPECT_EQ(table.PageHeightMm, 210);
        EXPECT_EQ(printed.faults, std::vector<std::string>{});
        EXPECT_EQ(printed.numberCellsOnTwoLines, 0);
        const TMarkupLines& markup = output->printed.back();
        EXPECT_EQ(layouttest::LayoutFaults(markup, 0.45), std::vector<std::string>{});
        EXPECT_NE(markup.front().find("4\xC2\xA0"
                                      "555\xC2\xA0"
                                      "555,51"),
                  std::string::npos);
        layouttest::ExpectGolden(markup, golden);
    }
    switchTo(translation::kLangEnglish);
}

namespace {

// The least and the largest size, in points, at which the pages of `markup`
// set an amount ("1 234 567,89", "1,234,567.89").
std::pair<double, double> AmountSizes(const TMarkupLines& markup) {
    EnsureGuiApp();
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(layouttest::Joined(markup)));
    static const QRegularExpression kAmount(
        QStringLiteral("^\\d{1,3}([ \\x{00A0},]\\d{3})*[,.]\\d\\d$"));
    std::pair<double, double> sizes{1000.0, 0.0};
    const std::function<void(const pagemarkup::TBox&)> walk = [&](const pagemarkup::TBox& box) {
        for (const pagemarkup::TTextLine& line : box.lines)
            for (const pagemarkup::TTextRun& run : line.runs) {
                if (!kAmount.match(run.text.trimmed()).hasMatch())
                    continue;
                const double size =
                    layout.fonts[static_cast<std::size_t>(run.font)].font.pointSizeF();
                sizes = {std::min(sizes.first, size), std::max(sizes.second, size)};
            }
        for (const pagemarkup::TBox& child : box.children)
            walk(child);
    };
    for (const pagemarkup::TLayoutPage& page : layout.pages)
        walk(page.sheet);
    return sizes;
}

}  // namespace

// A month of twelve sales of one to seven million net to companies with long
// names, its sums of eight figures: printed and saved as PDF in Polish and in
// English, the register keeps its font (8 pt) on an A4 sheet turned sideways,
// and every amount, the bold sums too, stands whole at that size with room
// between it and its cell's lines. The PDF lies as the print does, and the
// PDF page settings are left as they were.
TEST_F(SalesRegisterTest, AMonthOfMillionsPrintsAndSavesAtTheRegistersFontOnATurnedSheet) {
    static const TCustomerInput kBuyers[] = {
        {u"Przedsiębiorstwo Handlowo-Usługowe Kowalski i Wspólnicy Sp. z o.o.",
         u"ul. Długa 15/3\r\n00-950 Warszawa", u"7740001454"},
        {u"Zakłady Mechaniczne Wielkopolska Spółka Produkcyjna Sp. z o.o.",
         u"ul. Poznańska 124\r\n62-035 Kórnik", u"5260250274"},
        {u"Hurtownia Materiałów Budowlanych i Instalacyjnych Nowak Sp. z o.o.",
         u"ul. Średzka 7\r\n61-001 Poznań", u"7740001454"},
        {u"Centrum Logistyczno-Magazynowe Pomorze Sp. z o.o.", u"ul. Portowa 2\r\n80-001 Gdańsk",
         u"5260250274"},
        {u"Spółdzielnia Mleczarsko-Owocowo-Warzywna Mazowsze Sp. z o.o.",
         u"ul. Rolna 9\r\n05-800 Pruszków", u"7740001454"},
        {u"Zakład Remontowo-Budowlany Adam Kowalski i Synowie Sp. z o.o.",
         u"ul. Krótka 6\r\n00-100 Warszawa", u"7740001454"},
    };
    const std::pair<const char*, const char*> amounts[] = {
        {"1234567.89", "1518518.50"}, {"2345678.90", "2885185.05"}, {"6913578.02", "8503700.96"},
        {"987654.32", "1214814.81"},  {"3333333.33", "4100000.00"}, {"1234567.89", "1518518.50"},
        {"2234567.89", "2748518.50"}, {"3234567.89", "3978518.50"}, {"4234567.89", "5208518.50"},
        {"5234567.89", "6438518.50"}, {"6234567.89", "7668518.50"}, {"7234567.89", "8898518.50"},
    };
    for (std::size_t i = 0; i < std::size(amounts); ++i) {
        TDocumentInput input;
        input.Number = u"FV/" + textconv::Utf8ToUtf16(std::to_string(i + 1)) + u"/03/2011";
        input.VatDate = "2011-03-16";
        input.Lines = {{23, amounts[i].first, amounts[i].second}};
        input.Buyer = &kBuyers[std::min(i, std::size(kBuyers) - 1)];
        Store(input, input.VatDate);
    }
    const auto switchTo = [](int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
        InstallShellApplication()->OnShellLoaded();
    };
    const bool pdfLandscape = Settings().PdfReportLandscape;
    // Amounts, dates and numbers as the program writes them in each
    // language ("1,234,567.89" in English).
    SetNumberConventions(&InterfaceNumberConventions());
    for (const int language : {translation::kLangPolish, translation::kLangEnglish}) {
        switchTo(language);
        DestroyKeptWindows();
        ChooseMonth(3, 2011);
        auto window = Open();
        Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
        Report(window->APdf, "TPdfSalesReportWnd", AllColumns(), false, "millions.pdf");
        ASSERT_GE(output->tables.size(), 2u);
        ASSERT_FALSE(output->printed.empty());
        ASSERT_FALSE(output->pdfs.empty());
        ASSERT_FALSE(output->pdfParams.empty());
        const struct {
            const char* kind;
            const TTableScriptParams& table;
            const TMarkupLines& markup;
        } outputs[] = {
            {"printed", output->tables[output->tables.size() - 2], output->printed.back()},
            {"pdf", output->tables.back(), output->pdfs.back()},
        };
        for (const auto& made : outputs) {
            SCOPED_TRACE(std::string(made.kind) +
                         (language == translation::kLangPolish ? " pl" : " en"));
            EXPECT_EQ(made.table.PageWidthMm, 297);
            EXPECT_EQ(made.table.PageHeightMm, 210);
            EXPECT_EQ(made.table.TableFontSize, 0.0);
            EXPECT_EQ(layouttest::LayoutFaults(made.markup, 0.45), std::vector<std::string>{});
            const auto [least, largest] = AmountSizes(made.markup);
            EXPECT_NEAR(least, 8.0, 0.05);
            EXPECT_NEAR(largest, 8.0, 0.05);
        }
        // The sheet turned for this PDF only: the writer is told, the
        // settings keep the user's choice.
        EXPECT_TRUE(output->pdfParams.back().Landscape);
        EXPECT_EQ(window->Services().Settings.PdfReportLandscape, pdfLandscape);
        EXPECT_EQ(output->pdfs.back(), output->printed.back());
    }
}

TEST_F(SalesRegisterTest, EmptyRegisterPrintsHeadingSumsAndAZeroSummary) {
    ChooseMonth(6, 2011);
    auto window = Open();
    const TTableScriptParams table = Report(window->APrint, "TPrintSalesReportWnd", AllColumns());
    EXPECT_EQ(table.Cells.size(), 28u);  // heading and sums
    EXPECT_EQ(TableRow(table, 1)[13], "0,00");
    ASSERT_EQ(output->printed.size(), 1u);
    const std::string& markup = output->printed[0][0];
    EXPECT_EQ(markup.find("<trow><tcell>"), markup.rfind("<trow><tcell>"));  // no rate line
    layouttest::ExpectGolden(output->printed[0], "sales_register_empty.markup");
}

TEST_F(SalesRegisterTest, OnlyTheGrossColumnChosen) {
    StoreMonth();
    ChooseMonth(3, 2011);
    auto window = Open();
    const TTableScriptParams table =
        Report(window->AHtml, "THtmlSalesReportWnd", {kGross}, false, "gross.html");
    EXPECT_EQ(table.ColCount, 2);
    EXPECT_EQ(TableRow(table, 0), (std::vector<std::string>{"No", "Gross"}));
    EXPECT_EQ(TableRow(table, 7), (std::vector<std::string>{"", "317,20"}));
    // The summary covers every rate whatever the columns.
    const std::string page = ReadFile(DataFolder + "/gross.html");
    EXPECT_NE(page.find(">exempt<"), std::string::npos);
}

TEST_F(SalesRegisterTest, SelectedOnlyNumbersSumsAndSummarisesTheSelectedRows) {
    StoreMonth();
    ChooseMonth(3, 2011);
    auto window = Open();
    window->SelectResultFrame->SelectIndex(1);       // FV 1/2011 at 8 %
    window->SelectResultFrame->AddSelectedIndex(4);  // ZW 1/2011, exempt
    const TTableScriptParams table = Report(window->AHtml, "THtmlSalesReportWnd",
                                            {kNumber, kNet, kTax, kGross}, true, "two.html");
    ASSERT_EQ(table.Cells.size(), 20u);
    EXPECT_EQ(TableRow(table, 1),
              (std::vector<std::string>{"1", "FV 1/2011", "50,00", "4,00", "54,00"}));
    EXPECT_EQ(TableRow(table, 2),
              (std::vector<std::string>{"2", "ZW 1/2011", "40,00", "0,00", "40,00"}));
    EXPECT_EQ(TableRow(table, 3),
              (std::vector<std::string>{"", "Total", "90,00", "4,00", "94,00"}));
    const std::string page = ReadFile(DataFolder + "/two.html");
    const size_t summary = page.find("Summary by VAT rates:");
    ASSERT_NE(summary, std::string::npos);
    const std::string tail = page.substr(summary);
    EXPECT_NE(tail.find(">8%<"), std::string::npos);
    EXPECT_EQ(tail.find(">23%<"), std::string::npos);
    EXPECT_LT(tail.find(">8%<"), tail.find(">exempt<"));
    EXPECT_NE(tail.find(">94,00<"), std::string::npos);
}

// What a bookkeeper gets from the files: in a spreadsheet or CSV file a
// column of document totals sums to the register's totals (a document with
// two rates carries them once), a sums row follows the rows, and the summary
// by VAT rate stands in the rate and amount columns. Read back by outside
// readers (xml.etree, python's csv module).
TEST_F(SalesRegisterTest, SpreadsheetAndCsvCarryDocumentTotalsOnceWithSumsAndSummary) {
    StoreMonth();
    ChooseMonth(3, 2011);
    auto window = Open();
    const TTableScriptParams table =
        Report(window->AXls, kXlsReportWndClass, AllColumns(), false, "march.xls");
    EXPECT_EQ(table.ColCount, 13);
    EXPECT_EQ(table.Cells[0], "Seq no");
    EXPECT_EQ(ReadFile(DataFolder + "/march.xls").find(">No<"), std::string::npos);

    // Rows of cell texts; a number in cents, an empty cell as "".
    using TRows = std::vector<std::vector<std::string>>;
    // A caption in an amount column stays as it is.
    const auto cents = [](QString text) {
        bool number = false;
        const double value = QString(text).replace(',', '.').toDouble(&number);
        return text.isEmpty() || !number ? text.toStdString()
                                         : std::to_string(qRound64(value * 100));
    };
    TRows book;
    const QJsonObject read =
        ReadWithOutsideReader("workbook", QString::fromStdString(DataFolder + "/march.xls"));
    for (const QJsonValue row : read["sheets"].toArray().at(0).toObject()["rows"].toArray()) {
        std::vector<std::string>& texts = book.emplace_back();
        for (const QJsonValue cell : row.toArray()) {
            const QJsonObject data = cell.toObject();
            texts.push_back(data["type"].toString() == "Number"
                                ? cents(data["text"].toString())
                                : data["text"].toString().toStdString());
        }
        texts.resize(13);
    }
    TRows csvRows;
    TFakeReportDialog* csv = ReportDialog(kCsvReportWndClass);
    csv->answers = {QDialog::Accepted};
    csv->chosen = AllColumns();
    csv->fileName = DataFolder + "/march.csv";
    WhenModalShows([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            ClickBoxButton(box, QMessageBox::Ok);
    });
    window->ACsv->trigger();
    for (const QJsonValue row :
         ReadWithOutsideReader("csv", QString::fromStdString(csv->fileName), {";"})["rows"]
             .toArray()) {
        std::vector<std::string>& texts = csvRows.emplace_back();
        int c = 0;
        for (const QJsonValue cell : row.toArray()) {
            const bool amount = c >= 6 && c != 9;
            texts.push_back(amount ? cents(cell.toString()) : cell.toString().toStdString());
            ++c;
        }
    }

    for (const auto& [what, rows] : {std::pair{"workbook", book}, std::pair{"csv", csvRows}}) {
        SCOPED_TRACE(what);
        ASSERT_EQ(rows.size(), 1u + 6u + 1u + 1u + 1u + 1u + 5u + 1u);
        // The second row of the two-rate invoice leaves its totals empty.
        EXPECT_EQ(rows[1][0], "FV 1/2011");
        EXPECT_EQ(rows[1][8], "17700");
        EXPECT_EQ(rows[2][0], "FV 1/2011");
        EXPECT_EQ((std::vector<std::string>(rows[2].begin() + 6, rows[2].begin() + 9)),
                  (std::vector<std::string>{"", "", ""}));
        EXPECT_EQ(rows[2][12], "5400");
        // Each column of amounts sums to what the sums row says.
        for (const size_t c : {6u, 7u, 8u, 10u, 11u, 12u}) {
            long long sum = 0;
            for (size_t r = 1; r <= 6; ++r)
                sum += rows[r][c].empty() ? 0 : std::stoll(rows[r][c]);
            EXPECT_EQ(std::to_string(sum), rows[7][c]) << "column " << c;
        }
        EXPECT_EQ(rows[7], (std::vector<std::string>{"Total", "", "", "", "", "", "28000", "3720",
                                                     "31720", "", "28000", "3720", "31720"}));
        EXPECT_EQ(rows[8], std::vector<std::string>(13));
        EXPECT_EQ(rows[9][0], "Summary by VAT rates:");
        // The summary's caption row and its total row, as on paper.
        EXPECT_EQ((std::vector<std::string>(rows[10].begin() + 9, rows[10].end())),
                  (std::vector<std::string>{"Rate", "Net", "VAT", "Gross"}));
        EXPECT_EQ((std::vector<std::string>(rows[16].begin() + 9, rows[16].end())),
                  (std::vector<std::string>{"Total", "28000", "3720", "31720"}));
        const TRows summary = {{"23%", "14000", "3220", "17220"},
                               {"8%", "5000", "400", "5400"},
                               {"5%", "2000", "100", "2100"},
                               {"0%", "3000", "0", "3000"},
                               {"exempt", "4000", "0", "4000"}};
        for (size_t i = 0; i < summary.size(); ++i)
            EXPECT_EQ((std::vector<std::string>(rows[11 + i].begin() + 9, rows[11 + i].end())),
                      summary[i])
                << i;
    }
}

namespace {

// A register as a reader finds it in one file: per row the document totals
// (when the row gives them) and the amounts at its rate, the sums row, the
// summary by rate and its total; amounts in grosze.
struct TReadRegister {
    using TAmounts = std::vector<long long>;
    std::vector<TAmounts> totals;  // rows that give a document's totals
    std::vector<TAmounts> atRate;  // every row
    TAmounts sums;                 // total net, VAT, gross, then net, VAT, gross
    std::vector<std::pair<std::string, TAmounts>> summary;
    TAmounts summaryTotal;
    std::string sumsLabel;
};

// "1 234,50" (blanks of any kind as separators), "1234.5": grosze; no
// amount: nullopt.
std::optional<long long> Grosze(const QString& text) {
    QString digits;
    for (const QChar ch : text)
        if (ch.isDigit() || ch == '-' || ch == ',' || ch == '.')
            digits += ch;
    if (digits.isEmpty() || !digits.contains(QRegularExpression("\\d")))
        return std::nullopt;
    bool ok = false;
    const double value = digits.replace(',', '.').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return qRound64(value * 100);
}

// Rows of cell texts (file order), the first a heading; the register's
// columns from `first` on: number, dates, customer, address, VAT ID, the
// three totals, rate, net, VAT, gross. The data rows run to the sums row,
// the first without a rate. `summary`: the summary's rows (rate, net, VAT,
// gross), its caption row first and its total row last.
TReadRegister FromTable(const std::vector<std::vector<QString>>& rows, size_t first,
                        const std::vector<std::vector<QString>>& summary) {
    TReadRegister read;
    size_t r = 1;
    for (; r < rows.size() && !rows[r][first + 9].isEmpty(); ++r) {
        const std::vector<QString>& row = rows[r];
        if (!row[first + 6].isEmpty())
            read.totals.push_back(
                {*Grosze(row[first + 6]), *Grosze(row[first + 7]), *Grosze(row[first + 8])});
        read.atRate.push_back(
            {*Grosze(row[first + 10]), *Grosze(row[first + 11]), *Grosze(row[first + 12])});
    }
    if (r >= rows.size())
        return read;
    for (const size_t c : {6u, 7u, 8u, 10u, 11u, 12u})
        read.sums.push_back(Grosze(rows[r][first + c]).value_or(-1));
    read.sumsLabel = rows[r][first].toStdString();
    for (size_t s = 1; s + 1 < summary.size(); ++s)
        read.summary.emplace_back(
            summary[s][0].toStdString(),
            TReadRegister::TAmounts{*Grosze(summary[s][1]), *Grosze(summary[s][2]),
                                    *Grosze(summary[s][3])});
    if (!summary.empty())
        read.summaryTotal = {*Grosze(summary.back()[1]), *Grosze(summary.back()[2]),
                             *Grosze(summary.back()[3])};
    return read;
}

// The file's rows after the sums row, from the summary's caption row on,
// in the rate and amount columns.
std::vector<std::vector<QString>> FileSummary(const std::vector<std::vector<QString>>& rows) {
    std::vector<std::vector<QString>> summary;
    bool in = false;
    for (const auto& row : rows) {
        if (row.size() >= 13 && row[9] == "Rate")
            in = true;
        if (in && row.size() >= 13)
            summary.push_back({row[9], row[10], row[11], row[12]});
    }
    return summary;
}

// pdftotext's lines: the table's rows give six amounts (the first row of a
// document) or three, the sums row six after "Total"; the summary's lines
// after its heading a rate and three amounts, its last "Total".
TReadRegister FromPdfText(const QString& text) {
    TReadRegister read;
    const QRegularExpression amount("(?<![\\d,.-])-?\\d{1,3}(?:[ \\x{a0}\\x{202f}]\\d{3})*,\\d\\d");
    bool inSummary = false;
    for (const QString& line : text.split('\n')) {
        if (line.contains("Summary by VAT rates:")) {
            inSummary = true;
            continue;
        }
        std::vector<long long> amounts;
        for (auto it = amount.globalMatch(line); it.hasNext();)
            amounts.push_back(*Grosze(it.next().captured()));
        const QString trimmed = line.trimmed();
        if (inSummary) {
            if (amounts.size() != 3)
                continue;
            const std::string rate =
                trimmed.section(QRegularExpression("\\s{2,}"), 0, 0).toStdString();
            if (rate == "Total")
                read.summaryTotal = amounts;
            else
                read.summary.emplace_back(rate, amounts);
            continue;
        }
        if (trimmed.startsWith("Total")) {
            read.sumsLabel = "Total";
            read.sums = amounts;
            continue;
        }
        if (amounts.size() == 6) {
            read.totals.push_back({amounts[0], amounts[1], amounts[2]});
            read.atRate.push_back({amounts[3], amounts[4], amounts[5]});
        } else if (amounts.size() == 3) {
            read.atRate.push_back(amounts);
        }
    }
    return read;
}

}  // namespace

// One register written as a PDF, an XHTML page, a spreadsheet and a CSV
// file, each read back by a reader of its own (pdftotext, html5lib,
// xml.etree, python's csv module): the same rows, each amount column summing
// to its sums row (a document's totals given once), the same sums labelled
// "Total", the same summary by rate with its total.
TEST_F(SalesRegisterTest, OneRegisterInFourFormatsReadsBackTheSameSums) {
    StoreMonth();
    ChooseMonth(3, 2011);
    auto window = Open();
    std::map<std::string, TReadRegister> formats;

    Report(window->AHtml, "THtmlSalesReportWnd", AllColumns(), false, "four.html");
    {
        const QJsonObject page =
            ReadWithOutsideReader("html", QString::fromStdString(DataFolder + "/four.html"));
        const QJsonArray tables = page["tables"].toArray();
        ASSERT_EQ(tables.size(), 2);
        std::vector<std::vector<QString>> table[2];
        for (int t = 0; t < 2; ++t)
            for (const QJsonValue row : tables[t].toArray()) {
                auto& cells = table[t].emplace_back();
                for (const QJsonValue cell : row.toObject()["cells"].toArray())
                    cells.push_back(cell.toString().trimmed());
            }
        formats["html"] = FromTable(table[0], 1, table[1]);
    }

    Report(window->AXls, kXlsReportWndClass, AllColumns(), false, "four.xls");
    {
        const QJsonObject book =
            ReadWithOutsideReader("workbook", QString::fromStdString(DataFolder + "/four.xls"));
        const QJsonObject sheet = book["sheets"].toArray().at(0).toObject();
        EXPECT_EQ(sheet["name"].toString().toStdString(), "VAT register 2011-03");
        std::vector<std::vector<QString>> rows;
        for (const QJsonValue row : sheet["rows"].toArray()) {
            auto& cells = rows.emplace_back();
            for (const QJsonValue cell : row.toArray())
                cells.push_back(cell.toObject()["text"].toString());
            cells.resize(13);
        }
        formats["workbook"] = FromTable(rows, 0, FileSummary(rows));
    }

    TFakeReportDialog* csv = ReportDialog(kCsvReportWndClass);
    csv->answers = {QDialog::Accepted};
    csv->chosen = AllColumns();
    csv->fileName = DataFolder + "/four.csv";
    WhenModalShows([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            ClickBoxButton(box, QMessageBox::Ok);
    });
    window->ACsv->trigger();
    {
        std::vector<std::vector<QString>> rows;
        for (const QJsonValue row :
             ReadWithOutsideReader("csv", QString::fromStdString(csv->fileName), {";"})["rows"]
                 .toArray()) {
            auto& cells = rows.emplace_back();
            for (const QJsonValue cell : row.toArray())
                cells.push_back(cell.toString());
            cells.resize(13);
        }
        // Every amount with its two decimals.
        for (size_t r = 1; r < rows.size(); ++r)
            for (const size_t c : {6u, 7u, 8u, 10u, 11u, 12u}) {
                if (!Grosze(rows[r][c]))
                    continue;
                EXPECT_TRUE(QRegularExpression("^-?\\d+,\\d\\d$").match(rows[r][c]).hasMatch())
                    << rows[r][c].toStdString();
            }
        formats["csv"] = FromTable(rows, 0, FileSummary(rows));
    }

    Report(window->APdf, "TPdfSalesReportWnd", AllColumns(), false, "four.pdf");
    ASSERT_EQ(output->pdfs.size(), 1u);
    {
        QTemporaryDir folder;
        const std::string pdf = folder.filePath("four.pdf").toStdString();
        TPDFParams params;
        TPrintService print;  // the PDF job reads no printer
        ASSERT_TRUE(SaveDocumentToPDF(print, output->pdfs[0], pdf, params, false));
        QProcess process;
        process.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
        ASSERT_TRUE(process.waitForFinished(30000));
        formats["pdf"] = FromPdfText(QString::fromUtf8(process.readAllStandardOutput()));
    }

    const TReadRegister::TAmounts sums = {28000, 3720, 31720, 28000, 3720, 31720};
    const std::vector<std::pair<std::string, TReadRegister::TAmounts>> summary = {
        {"23%", {14000, 3220, 17220}}, {"8%", {5000, 400, 5400}},   {"5%", {2000, 100, 2100}},
        {"0%", {3000, 0, 3000}},       {"exempt", {4000, 0, 4000}},
    };
    ASSERT_EQ(formats.size(), 4u);
    for (const auto& [format, read] : formats) {
        SCOPED_TRACE(format);
        // Six rows, five documents: FV 1/2011 gives its totals once.
        EXPECT_EQ(read.atRate.size(), 6u);
        EXPECT_EQ(read.totals.size(), 5u);
        EXPECT_EQ(read.sumsLabel, "Total");
        EXPECT_EQ(read.sums, sums);
        TReadRegister::TAmounts added(6, 0);
        for (const auto& row : read.totals)
            for (size_t c = 0; c < 3; ++c)
                added[c] += row[c];
        for (const auto& row : read.atRate)
            for (size_t c = 0; c < 3; ++c)
                added[3 + c] += row[c];
        EXPECT_EQ(added, sums);
        EXPECT_EQ(read.summary, summary);
        EXPECT_EQ(read.summaryTotal, (TReadRegister::TAmounts{28000, 3720, 31720}));
    }
}
