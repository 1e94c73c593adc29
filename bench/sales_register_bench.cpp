// The VAT sales register window over a quarter of 30,000 documents (60,000
// rows: two VAT rates a document): showing the query's result (the
// rate texts, two decimals, the sums row, the column widths), a local sort
// by the customer and by the gross amount, and the XHTML report of every
// row with its number column, sums row and summary by VAT rate, from the
// table through the real table writer to the file's bytes. The query itself
// is measured by bench_data_layer. Medians of several runs, milliseconds.
//
//   bench_sales_register [documents] [runs]      (default 30000 7)

#include <QApplication>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "layout/table_script_writer.h"
#include "lists/select_result_frame.h"
#include "output/sales_register_wnd.h"
#include "platform/textconv/unicode.h"
#include "shell/services/document_output.h"
#include "support/window_services.h"
#include "synthetic_result.h"

namespace {

// Query kind 30's columns: number, issue and sale dates, customer, address,
// VAT ID, the three document totals, rate, net, VAT, gross.
const std::vector<uint32_t> kColumns = {864, 865, 866, 867, 868, 869, 874,
                                        875, 876, 870, 871, 872, 873};

std::u16string Text(const std::string& text) {
    return textconv::Utf8ToUtf16(text);
}

// Two rows per document at the usual rates; the same for every run.
std::unique_ptr<TSelectResult> MakeRegister(int documents) {
    auto result = std::make_unique<TSelectResult>();
    result->ColumnIds.assign(kColumns.begin(), kColumns.end());
    result->ColumnTypes = {6, 8, 8, 6, 6, 6, 5, 5, 5, 12, 5, 5, 5};
    for (const uint32_t id : kColumns)
        result->ColumnAliases.push_back(Text("Column " + std::to_string(id)));
    std::mt19937 random(7);
    const double rates[] = {23, 8, 5, 0, -1};
    for (int d = 0; d < documents; ++d) {
        const int lines = 2;
        Money nets[2], taxes[2];
        double rateOf[2];
        Money totalNet = 0, totalTax = 0;
        for (int l = 0; l < lines; ++l) {
            rateOf[l] = rates[(random() + static_cast<unsigned>(l)) % 5];
            nets[l] = static_cast<Money>(random() % 10000000);
            taxes[l] = rateOf[l] > 0 ? nets[l] * static_cast<Money>(rateOf[l]) / 100 : 0;
            totalNet += nets[l];
            totalTax += taxes[l];
        }
        const std::string day =
            "2011-0" + std::to_string(1 + d % 3) + "-" + std::to_string(10 + d % 18);
        for (int l = 0; l < lines; ++l) {
            TSelectRecord* record = result->AddRecord();
            for (const std::string& cell :
                 {"FV " + std::to_string(d + 1) + "/2011", day, day,
                  "Customer " + std::to_string(random() % 5000),
                  "ul. Długa " + std::to_string(random() % 200) + ", 00-950 Warszawa",
                  std::to_string(5260000000 + random() % 100000), MoneyToCanonicalText(totalNet),
                  MoneyToCanonicalText(totalTax), MoneyToCanonicalText(totalNet + totalTax),
                  FloatToCanonicalText(rateOf[l]), MoneyToCanonicalText(nets[l]),
                  MoneyToCanonicalText(taxes[l]), MoneyToCanonicalText(nets[l] + taxes[l])})
                record->AddField(Text(cell));
        }
    }
    return result;
}

// The choices of an HTML report of every column.
class TAllColumnsDialog : public TListReportDialog {
  public:
    void SetReportTitle(const QString&) override {}
    void SetResult(const TSelectResult*) override {}
    void SetHiddenColumns(const TFieldIdSet&) override {}
    int RunModal(QWidget*) override { return 1; }
    QString GetReportTitle() const override { return "VAT sales report 1st quarter 2011"; }
    bool GetSelectedOnly() const override { return false; }
    TFieldIdSet GetChosenColumns() const override {
        TFieldIdSet set;
        for (const uint32_t id : kColumns)
            set.Include(id);
        return set;
    }
    int GetChosenCount() const override { return static_cast<int>(kColumns.size()); }
    uint32_t GetChosenFieldId(int n) const override { return kColumns[static_cast<size_t>(n)]; }
    std::string GetFileName() const override { return {}; }
    bool GetOpenAfterSaving() const override { return false; }
};

// The program's table writer behind the output seam.
class TWriterOutput : public TDocumentOutput {
  public:
    bool PrintDocument(const TMarkupLines&, bool) override { return false; }
    int PreviewDocument(const TMarkupLines&, bool, QWidget*) override { return 0; }
    bool SaveDocumentToPDF(const TMarkupLines&, const std::string&, TPDFParams&, bool) override {
        return false;
    }
    void InitPDFParamsFromPrinter(TPDFParams& params) override { InitPDFParams(params); }
    void SignPDF(const TPDFSignatureParams&) override {}
    bool PrintPaymentDocument(const TBasicDataObject&, const TMySettings&,
                              Network::TRequestServer&) override {
        return false;
    }
    QPrinter* Printer() override { return nullptr; }
    void InitTableScriptParams(TTableScriptParams& params) override {
        InitTableScriptDefaults(params);
    }
    bool MakeTableScript(TTableScriptParams& params) override { return ::MakeTableScript(params); }
};

// The report's file bytes, without the write to disk.
std::string XhtmlReport(TSalesRegisterWnd& window) {
    TAllColumnsDialog dialog;
    TTableScriptParams params;
    params.Kind = tsHTML;
    TestSession().DocumentOutput()->InitTableScriptParams(params);
    window.MakeReportTable(params, dialog, false);
    return JoinLines(std::move(params.Output));
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char ch : text) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int documents = argc > 1 ? std::atoi(argv[1]) : 30000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    QApplication app(argc, argv);
    std::setlocale(LC_COLLATE, "pl_PL.UTF-8");
    TestSession().SetDocumentOutput(std::make_shared<TWriterOutput>());

    TSalesRegisterWnd window(TestWindowServices());
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    TSelectResultFrame& frame = *window.SelectResultFrame;

    TFigure show, sortText, sortMoney, html;
    size_t rows = 0, bytes = 0;
    for (int run = 0; run < runs; ++run) {
        window.Query->Result = MakeRegister(documents);
        rows = static_cast<size_t>(window.Query->Result->GetRecordCount());
        frame.SortField = 0;
        Ms(show, [&] {
            // What RunQuery does after the query, then the showing.
            window.FormatRateColumn(*window.Query);
            frame.FillDecimals(2, static_cast<int>(kColumns.size()));
            window.ShowQueryResult();
        });
        QApplication::processEvents();
        Ms(sortText, [&] { frame.SortByColumn(867); });
        Ms(sortMoney, [&] { frame.SortByColumn(873); });
        Ms(html, [&] { bytes = XhtmlReport(window).size(); });
    }
    // Outside the timing: shows that a faster report still writes the same
    // bytes.
    const uint64_t checksum = Fnv1a(XhtmlReport(window));
    std::printf("documents %d, rows %zu, runs %d; ms (median)    wall      cpu   target\n",
                documents, rows, runs);
    auto line = [](const char* what, const TFigure& figure, const char* target) {
        std::printf("%-44s %8.2f %8.2f   %s\n", what, Median(figure.Wall), Median(figure.Cpu),
                    target);
    };
    line("showing the result", show, "< 300");
    line("local sort, customer", sortText, "< 300");
    line("local sort, gross", sortMoney, "< 300");
    line("XHTML report with the summary", html, "< 1000");
    std::printf("XHTML file: %zu bytes, FNV-1a %016llx\n", bytes,
                static_cast<unsigned long long>(checksum));
    TestSession().SetDocumentOutput(nullptr);
    return 0;
}
