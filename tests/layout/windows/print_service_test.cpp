// Two print services side by side, each with a printer of its own: every way
// a page is laid out (the jobs, the document scripts, the payment documents,
// the designer's sample, the list reports) takes the sheet of the service it
// was handed, never the other's nor the run's, and a job refused beside a
// running one is refused only on the service that runs it.

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"
#include "layout/cash_voucher_script.h"
#include "layout/designer_example.h"
#include "layout/designer_wnd.h"
#include "layout/invoice_script.h"
#include "layout/layout_registration.h"
#include "layout/preview_progress_wnd.h"
#include "layout/print_preview_wnd.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "layout/remittance_form_script.h"
#include "layout/render_jobs.h"
#include "model/payment_document.h"
#include "model/regular_invoice.h"
#include "shell/services/document_output.h"
#include "shell/services/table_script.h"
#include "shell/settings/my_settings.h"
#include "support/in_process_server.h"
#include "support/window_services.h"
#include "test_currencies.h"
#include "windows/gui_test_support.h"
#include "windows/job_fixture.h"

namespace {

using namespace layouttest;

// A sheet in whole mm, width first, as the page was laid out. Two are the
// same within the mm that a printer's whole pixels and the floored page
// sizes lose.
struct TSheet {
    int width = 0;
    int height = 0;
    bool operator==(const TSheet& other) const {
        return std::abs(width - other.width) <= 1 && std::abs(height - other.height) <= 1;
    }
};

std::ostream& operator<<(std::ostream& out, const TSheet& sheet) {
    return out << sheet.width << " x " << sheet.height << " mm";
}

// The first page's size of a PDF file, in whole mm.
TSheet PdfSheet(const QString& file) {
    const QString size = PdfInfo(file, QStringLiteral("Page size"));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts")).match(size);
    if (!match.hasMatch())
        return {};
    auto mm = [](const QString& pts) {
        return static_cast<int>(std::lround(pts.toDouble() * 25.4 / 72.0));
    };
    return {mm(match.captured(1)), mm(match.captured(2))};
}

// The page a script wrote into its markup: the size of its page element.
TSheet MarkupSheet(const TMarkupLines& markup) {
    static const QRegularExpression page(
        QStringLiteral("<page [^>]*width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\""));
    for (const std::string& line : markup) {
        const QRegularExpressionMatch match = page.match(QString::fromStdString(line));
        if (match.hasMatch())
            return {static_cast<int>(std::lround(match.captured(1).toDouble())),
                    static_cast<int>(std::lround(match.captured(2).toDouble()))};
    }
    return {};
}

// The page the preview window shows at 100 %, in whole mm.
TSheet PreviewSheet(const TPrintPreviewWnd& window) {
    const double dpi = window.Image->logicalDpiX();
    auto mm = [dpi](int px) { return static_cast<int>(std::lround(px * 25.4 / dpi)); };
    return {mm(window.PageWidth()), mm(window.PageHeight())};
}

// One printer of a service: a PDF device of a given paper and orientation.
struct TPrinterOf {
    QPrinter printer{QPrinter::HighResolution};
    QString file;
    TPrinterOf(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
               const QString& into) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setPageSize(QPageSize(paper));
        printer.setPageOrientation(orientation);
        printer.setFromTo(0, 0);
        file = into;
        printer.setOutputFileName(file);
    }
};

class PrintServices : public TJobTest {
  protected:
    void SetUp() override {
        TJobTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        for (auto* side : {&a_, &b_}) {
            TPrintService::TOptions options;
            options.printer = &side->printer->printer;
            options.hasPrinter = true;
            side->print = std::make_shared<TPrintService>(std::move(options));
            TPrintService& print = *side->print;
            side->output = MakeLayoutDocumentOutput(
                [&print, side](const TPrinterPage& sheet, Network::TRequestServer&,
                               const TMySettings&, const TBasicDataObject&, TMarkupLines& markup) {
                    // The payment script is handed the sheet of its output.
                    side->paymentSheet = &sheet;
                    EXPECT_EQ(&sheet, &print.Sheet());
                    markup = {PagesMarkup(1)};
                },
                nullptr, side->print);
        }
        // The run's own output and windows are made for a third service:
        // neither side may fall back on it.
        RegisterLayoutWindows(TestSession(), nullptr, print_);
    }

    struct TSide {
        explicit TSide(std::unique_ptr<TPrinterOf> device) : printer(std::move(device)) {}
        std::unique_ptr<TPrinterOf> printer;
        std::shared_ptr<TPrintService> print;
        std::shared_ptr<TDocumentOutput> output;
        const TPrinterPage* paymentSheet = nullptr;
    };

    // The sheet the page came out on when previewed through `run` (the
    // job's progress window passed over).
    TSheet Previewed(const std::function<void()>& run) {
        TSheet shown;
        std::function<void(QWidget*)> onModal = [&](QWidget* modal) {
            if (qobject_cast<TPreviewProgressWnd*>(modal) != nullptr) {
                WhenModalShows(onModal);
                return;
            }
            auto* window = qobject_cast<TPrintPreviewWnd*>(modal);
            if (window == nullptr) {
                ADD_FAILURE() << "not a preview: " << modal->metaObject()->className();
                modal->close();
                return;
            }
            shown = PreviewSheet(*window);
            window->done(kPreviewClosed);
        };
        WhenModalShows(onModal);
        run();
        return shown;
    }

    QTemporaryDir dir_;
    TSide a_{std::make_unique<TPrinterOf>(QPageSize::A4, QPageLayout::Portrait,
                                          dir_.filePath(QStringLiteral("a.pdf")))};
    // Turned, so that the payment documents, which need A4, print on both.
    TSide b_{std::make_unique<TPrinterOf>(QPageSize::A4, QPageLayout::Landscape,
                                          dir_.filePath(QStringLiteral("b.pdf")))};
};

TEST_F(PrintServices, EveryWayOfLayingOutAPageTakesTheSheetOfItsOwnService) {
    // The documents read their currency from the database.
    TInProcessServer server;
    ServeNoCurrencies(server);
    AddCurrency(server, kZloty);
    const std::string markup = PagesMarkup(1);
    const TMarkupLines lines = {markup};
    using TWay = std::function<TSheet(TSide&)>;
    const std::vector<std::pair<const char*, TWay>> ways = {
        {"preview",
         [&](TSide& side) {
             return Previewed([&] { PreviewDocument(*side.print, markup, false); });
         }},
        {"print",
         [&](TSide& side) {
             EXPECT_TRUE(PrintDocument(*side.print, markup, false));
             return PdfSheet(side.printer->file);
         }},
        {"PDF file",
         [&](TSide& side) {
             TPDFParams params;
             InitPDFParamsFromPrinter(*side.print, params);
             const QString file = dir_.filePath(QStringLiteral("job.pdf"));
             EXPECT_TRUE(SaveDocumentToPDF(*side.print, markup, file.toStdString(), params, false));
             return PdfSheet(file);
         }},
        // The editors' PDF and e-mail attachment: the output's page
        // parameters and its PDF job.
        {"e-mail attachment",
         [&](TSide& side) {
             TPDFParams params;
             side.output->InitPDFParamsFromPrinter(params);
             const QString file = dir_.filePath(QStringLiteral("attachment.pdf"));
             EXPECT_TRUE(side.output->SaveDocumentToPDF(lines, file.toStdString(), params, false));
             return PdfSheet(file);
         }},
        // The invoice list's batch: asks the output for a printer, prints
        // through it.
        {"list batch print",
         [&](TSide& side) {
             EXPECT_TRUE(side.output->HasPrinter());
             EXPECT_EQ(side.output->Printer(), &side.printer->printer);
             EXPECT_TRUE(side.output->PrintDocument(lines, false));
             return PdfSheet(side.printer->file);
         }},
        {"payment document",
         [&](TSide& side) {
             TPaymentReceipt voucher;
             EXPECT_TRUE(side.output->PrintPaymentDocument(voucher, Settings(), server));
             EXPECT_EQ(side.paymentSheet, &side.print->Sheet());
             return PdfSheet(side.printer->file);
         }},
        // What the editors, the invoice list's batch and the slips list lay
        // out: each document script handed its output's sheet, the paper
        // checked on it first, the pages sent through that output.
        {"invoice",
         [&](TSide& side) {
             EXPECT_TRUE(TInvoiceScript::CheckInvoicePaperSize(OutputSheet(side.output.get())));
             const std::unique_ptr<TRegularInvoice> invoice =
                 MakeSampleInvoice(Settings(), ISOTextToDate("2026-12-14"));
             TInvoiceScript script(side.output->Sheet(), server);
             script.Document = invoice.get();
             script.PrintMode = 1;
             script.ApplySettings(Settings());
             TMarkupLines markup;
             script.Make(markup);
             EXPECT_TRUE(side.output->PrintDocument(markup, false));
             return MarkupSheet(markup);
         }},
        {"cash voucher",
         [&](TSide& side) {
             EXPECT_TRUE(TInvoiceScript::CheckSlipPaperSize(OutputSheet(side.output.get())));
             TPaymentReceipt voucher;
             voucher.GetData()->Number = u"KP 1/2026";
             TPaymentReceiptScript script(side.output->Sheet(), server);
             script.Document = &voucher;
             script.ApplySettings(Settings());
             TMarkupLines markup;
             script.Make(markup);
             EXPECT_TRUE(side.output->PrintDocument(markup, false));
             return MarkupSheet(markup);
         }},
        {"remittance form",
         [&](TSide& side) {
             TRemittanceForm form;
             form.GetData()->Number = u"PP 1/2026";
             TRemittanceFormScript script(side.output->Sheet(), server);
             script.Document = &form;
             script.ApplySettings(Settings());
             TMarkupLines markup;
             script.Make(markup);
             EXPECT_TRUE(side.output->PrintDocument(markup, false));
             return MarkupSheet(markup);
         }},
        {"designer preview",
         [&](TSide& side) {
             // The sample invoice reads its currency from the database of
             // the designer's services.
             TestWindowServices().Database.Storage().LoadDefaultCurrencies();
             TDesignerWnd designer(TestWindowServices(), nullptr,
                                   [&](TDesignerWnd& window, TMySettings& look) {
                                       ShowDesignerExample(*side.print, window, look);
                                   });
             return Previewed([&] { designer.RunExample(); });
         }},
        // A list's report: the table's page from the output, then previewed
        // through it.
        {"report window",
         [&](TSide& side) {
             TTableScriptParams params;
             params.Kind = tsDocRender;
             side.output->InitTableScriptParams(params);
             params.Title = "Kontrahenci";
             params.ColCount = 1;
             params.Cells = {"Nazwa", "Hurtownia Zenit"};
             EXPECT_TRUE(side.output->MakeTableScript(params));
             const TSheet preview =
                 Previewed([&] { side.output->PreviewDocument(params.Output, false, nullptr); });
             EXPECT_EQ((TSheet{params.PageWidthMm, params.PageHeightMm}), preview);
             return preview;
         }},
    };
    for (const auto& [way, lay] : ways) {
        SCOPED_TRACE(way);
        EXPECT_EQ(lay(a_), (TSheet{210, 297}));
        EXPECT_EQ(lay(b_), (TSheet{297, 210}));
    }
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
}

TEST_F(PrintServices, ASecondJobIsRefusedOnlyOnTheServiceThatRunsOne) {
    TPDFParams params;
    InitPDFParams(params);
    bool checked = false;
    a_.print->SetJobPageObserver([&](int page, int) {
        if (page != 1)
            return;
        checked = true;
        EXPECT_TRUE(a_.print->JobRunning());
        EXPECT_FALSE(b_.print->JobRunning());
        const std::string beside = dir_.filePath(QStringLiteral("obok.pdf")).toStdString();
        // The same service: every kind of job returns at once.
        EXPECT_FALSE(SaveDocumentToPDF(*a_.print, PagesMarkup(1), beside, params, false));
        EXPECT_FALSE(PrintDocument(*a_.print, PagesMarkup(1), false));
        EXPECT_EQ(PreviewDocument(*a_.print, PagesMarkup(1), false), kPreviewClosed);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(beside)));
        // The other service runs its own.
        EXPECT_TRUE(SaveDocumentToPDF(*b_.print, PagesMarkup(1), beside, params, false));
        EXPECT_TRUE(PrintDocument(*b_.print, PagesMarkup(2), false));
        EXPECT_EQ(PdfInfo(b_.printer->file, QStringLiteral("Pages")), QStringLiteral("2"));
        EXPECT_FALSE(b_.print->JobRunning());
    });
    const QString outer = dir_.filePath(QStringLiteral("zewnetrzny.pdf"));
    ASSERT_TRUE(SaveDocumentToPDF(*a_.print, PagesMarkup(3), outer.toStdString(), params, false));
    EXPECT_TRUE(checked);
    EXPECT_EQ(PdfInfo(outer, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_FALSE(a_.print->JobRunning());
    EXPECT_TRUE(boxes_.shown.empty());
}

}  // namespace
