// The print preview window driven offscreen through PreviewDocument: page
// navigation, zoom, fit, the answers of its ways of closing, and what it
// draws.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

#include "layout/print_preview_wnd.h"
#include "layout/render_jobs.h"
#include "platform/pagemarkup/layout_dump.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/pagemarkup/page_output.h"
#include "support/test_paths.h"
#include "windows/gui_test_support.h"
#include "windows/job_fixture.h"

namespace {

using namespace layouttest;

// Most tests open the window modally through Preview, whose hook runs the test's steps inside the
// modal loop and hands back the window's answer. The steps act on the controls and then compare
// the label, the enabled buttons, the scale and the image size. A few tests build a window
// directly or call PreviewDocument themselves. The print service print_ comes from the base
// fixture, and two tests replace it with one that has no printer before anything is previewed.
class PrintPreview : public TJobTest {
  protected:
    // Previews `markup` and runs `drive` on the window once it is up; the
    // window's answer.
    // Previews in `window` (null: the kept print preview).
    int Preview(const std::string& markup, std::function<void(TPrintPreviewWnd*)> drive,
                TPrintPreviewWnd* window = nullptr) {
        // Without this flag a preview that never came up would pass unnoticed, because the checks
        // inside drive would simply not run.
        bool driven = false;
        WhenModalShows([&](QWidget* modal) {
            auto* window = qobject_cast<TPrintPreviewWnd*>(modal);
            if (window == nullptr) {
                ADD_FAILURE() << "not the preview window: " << modal->metaObject()->className();
                // Closed so that the modal call can end and the test fails instead of hanging.
                modal->close();
                return;
            }
            driven = true;
            drive(window);
            // Ends the modal loop if drive left the window open. If drive closed it, the answer it
            // gave must not be replaced.
            if (window->isVisible())
                window->done(kPreviewClosed);
        });
        const int answer = PreviewDocument(*print_, markup, false, window);
        EXPECT_TRUE(driven);
        return answer;
    }
};

// The four states compare as one value, so a failed check shows all of them together.
struct TPageButtons {
    bool first, previous, next, last;
    bool operator==(const TPageButtons&) const = default;
};

TPageButtons Buttons(const TPrintPreviewWnd* w) {
    return {w->BFirst->isEnabled(), w->BPrevious->isEnabled(), w->BNext->isEnabled(),
            w->BLast->isEnabled()};
}

// googletest finds this by its name and argument type and prints the four states as digits: the
// first of three pages reads 0011.
void PrintTo(const TPageButtons& b, std::ostream* out) {
    *out << b.first << b.previous << b.next << b.last;
}

TEST_F(PrintPreview, PageButtonsMoveAndDisableAsThePageRequires) {
    const int answer = Preview(PagesMarkup(3), [](TPrintPreviewWnd* w) {
        EXPECT_EQ(w->LPageNumber->text(), QStringLiteral("Page 1 out of 3"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Print preview [Lista FV 1/2012]"));
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separators between its arguments.
        EXPECT_EQ(Buttons(w), (TPageButtons{false, false, true, true}));
        struct Step {
            QToolButton* button;
            const char* label;
            TPageButtons enabled;
        };
        // Each step starts from the page the one before it left, so the order matters: 1, 2, 3, 2,
        // 3, 1.
        const Step steps[] = {
            {w->BNext, "Page 2 out of 3", {true, true, true, true}},
            {w->BNext, "Page 3 out of 3", {true, true, false, false}},
            {w->BPrevious, "Page 2 out of 3", {true, true, true, true}},
            {w->BLast, "Page 3 out of 3", {true, true, false, false}},
            {w->BFirst, "Page 1 out of 3", {false, false, true, true}},
        };
        for (const Step& step : steps) {
            QTest::mouseClick(step.button, Qt::LeftButton);
            EXPECT_EQ(w->LPageNumber->text(), QString::fromUtf8(step.label));
            EXPECT_EQ(Buttons(w), step.enabled);
        }
        SaveScreenshot(w, QStringLiteral("print_preview_three_pages"));
        // Printing closes the window with its own answer, so the fallback in Preview does not come
        // into play.
        QTest::mouseClick(w->BPrint, Qt::LeftButton);
    });
    EXPECT_EQ(answer, kPreviewPrint);
    EXPECT_EQ(print_->LastDocumentTitle(), QStringLiteral("Lista FV 1/2012"));
}

TEST_F(PrintPreview, OnePageDisablesAllPageButtonsAndEveryOtherWayOutAnswersTwo) {
    const std::function<void(TPrintPreviewWnd*)> ways[] = {
        [](TPrintPreviewWnd* w) { QTest::mouseClick(w->BClose, Qt::LeftButton); },
        [](TPrintPreviewWnd* w) { w->close(); },
        [](TPrintPreviewWnd* w) { QTest::keyClick(w, Qt::Key_Escape); },
    };
    for (const auto& way : ways) {
        const int answer = Preview(PagesMarkup(1), [&](TPrintPreviewWnd* w) {
            EXPECT_EQ(w->LPageNumber->text(), QStringLiteral("Page 1 out of 1"));
            EXPECT_EQ(Buttons(w), (TPageButtons{false, false, false, false}));
            way(w);
            // Checked here because Preview would close a window left open with the same answer,
            // and a way out that did nothing would then pass.
            EXPECT_FALSE(w->isVisible());
        });
        EXPECT_EQ(answer, kPreviewClosed);
    }
}

TEST_F(PrintPreview, ZoomFromTheListTheButtonsAndTypedText) {
    Preview(PagesMarkup(1), [](TPrintPreviewWnd* w) {
        EXPECT_DOUBLE_EQ(w->Scale(), 1.0);
        EXPECT_EQ(w->CBScale->currentText(), QStringLiteral("100%"));
        EXPECT_EQ(w->CBScale->count(), 10);
        EXPECT_EQ(w->CBScale->itemText(0), QStringLiteral("25%"));
        EXPECT_EQ(w->CBScale->itemText(9), QStringLiteral("500%"));
        // Selecting everything first makes the typed text replace the old one, and Return enters
        // it. An empty text types nothing, so the shown percentage stays and is entered again.
        auto type = [w](const char* text) {
            w->CBScale->lineEdit()->selectAll();
            QTest::keyClicks(w->CBScale->lineEdit(), QString::fromUtf8(text));
            QTest::keyClick(w->CBScale->lineEdit(), Qt::Key_Return);
        };
        struct Case {
            const char* start;  // typed first, to set a known scale
            const char* typed;
            double scale;
            const char* shown;
        };
        // Numbers outside the range are held to its ends: 1000 gives 5.0 and 10 gives 0.25. Text
        // that is no number, and zero, keep the scale that was set; those two cases start from 200
        // and 75 so that a fall back to 100 would show.
        const Case cases[] = {
            {"100", "150 %", 1.5, "150%"}, {"100", "1000", 5.0, "500%"}, {"100", "10", 0.25, "25%"},
            {"200", "abc", 2.0, "200%"},   {"75", "0", 0.75, "75%"},     {"100", "", 1.0, "100%"},
        };
        for (const Case& c : cases) {
            type(c.start);
            type(c.typed);
            EXPECT_DOUBLE_EQ(w->Scale(), c.scale) << c.typed;
            EXPECT_EQ(w->CBScale->currentText(), QString::fromUtf8(c.shown)) << c.typed;
            // The image follows the scale with fractions cut off: a page 793 pixels wide at 150%
            // is 1189 wide, from 1189.5.
            EXPECT_EQ(w->Image->width(), static_cast<int>(std::floor(w->PageWidth() * c.scale)));
        }

        // Zoom buttons: steps of 0.25 held to 0.25 ... 5.0.
        type("490");
        // 4.9 + 0.25 = 5.15 is held to 5.0, and at that end the button for zooming in goes off.
        QTest::mouseClick(w->SBZoomIn, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(w->Scale(), 5.0);
        EXPECT_FALSE(w->SBZoomIn->isEnabled());
        EXPECT_TRUE(w->SBZoomOut->isEnabled());
        // The same at the lower end: 0.3 - 0.25 = 0.05 is held to 0.25. The next step up then
        // gives 0.5.
        type("30");
        QTest::mouseClick(w->SBZoomOut, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(w->Scale(), 0.25);
        EXPECT_FALSE(w->SBZoomOut->isEnabled());
        QTest::mouseClick(w->SBZoomIn, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(w->Scale(), 0.5);
        EXPECT_EQ(w->CBScale->currentText(), QStringLiteral("50%"));

        // An item chosen from the list.
        w->CBScale->setCurrentIndex(6);
        // Setting the index from code does not make a combo box emit activated, which is kept for
        // a user's choice, so the test emits it.
        emit w->CBScale->activated(6);
        EXPECT_DOUBLE_EQ(w->Scale(), 2.0);
    });
}

TEST_F(PrintPreview, FitCanGoBelowTheZoomRangeAndShowsItsPercentage) {
    // The page is so tall that a quarter of its size is still too much: 2000 mm are 7559 pixels at
    // 96 dots per inch, and a quarter of that is 1889.
    Preview(SizedPageMarkup(210, 2000), [](TPrintPreviewWnd* w) {
        QTest::mouseClick(w->SBFit, Qt::LeftButton);
        const QSize area = w->ScrollBox->viewport()->size();
        EXPECT_LT(w->Scale(), 0.25);
        EXPECT_GT(w->Scale(), 0.0);
        EXPECT_LE(w->Image->height(), area.height());
        EXPECT_LE(w->Image->width(), area.width());
        // The small addend keeps a product that falls just under a whole number from losing one
        // percent: 0.29 x 100 is slightly less than 29 in doubles.
        EXPECT_EQ(w->CBScale->currentText(),
                  QString::number(static_cast<int>(std::floor(w->Scale() * 100 + 1e-9))) + "%");
        // Below the range there is only the way back up, so zooming in stays on and zooming out is
        // off.
        EXPECT_TRUE(w->SBZoomIn->isEnabled());
        EXPECT_FALSE(w->SBZoomOut->isEnabled());
        SaveScreenshot(w, QStringLiteral("print_preview_fit"));
    });
}

TEST_F(PrintPreview, TheWindowOpensMaximisedNeverSmallerThanMadeAndTheWheelScrolls) {
    Preview(PagesMarkup(1), [](TPrintPreviewWnd* w) {
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        EXPECT_GE(w->minimumWidth(), 600);
        EXPECT_GE(w->minimumHeight(), 400);
        // The maximised state is left first, so that the resize to 100 x 100 is held by the
        // minimum size alone.
        w->setWindowState(Qt::WindowNoState);
        w->resize(100, 100);
        EXPECT_GE(w->width(), w->minimumWidth());
        EXPECT_GE(w->height(), w->minimumHeight());
        w->CBScale->lineEdit()->setText(QStringLiteral("300"));
        // Setting the text from code enters nothing by itself, so the scale is applied by a direct
        // call. At 300% the page is tall enough to scroll.
        w->DoSelectScale();
        QScrollBar* bar = w->ScrollBox->verticalScrollBar();
        // Two wheel steps of 120 are made below. With less room the bar would stop at its end and
        // the values would prove nothing.
        ASSERT_GT(bar->maximum(), 240);
        EXPECT_EQ(bar->value(), 0);
        // A negative turn moves the page down, one pixel for each unit, so the bar goes from 0 to
        // 120.
        w->WheelScroll(-120);
        EXPECT_EQ(bar->value(), 120);
        // The same step as a real event sent to the viewport, which shows that the wheel reaches
        // the scrolling: 120 becomes 240.
        QWheelEvent wheel(QPointF(10, 10), w->ScrollBox->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->ScrollBox->viewport(), &wheel);
        EXPECT_EQ(bar->value(), 240);
    });
}

// The page at 100 % drawn where the layout puts it: the table's 0.6 mm top
// border, 40 mm from the paper's top, is dark on the pixel row the layout's
// position gives at the screen's dots per inch; the rows a few pixels above
// and below it are white.
TEST_F(PrintPreview, TheShownPageHasTheTableLineWhereTheLayoutPutsIt) {
    // The layout is worked out a second time, apart from the window, with the options of the same
    // print service, so its positions can serve as the expected ones.
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(PagesMarkup(1)),
                                   pagemarkup::DeviceLayoutOptions(print_->PageLayout()));
    // The dump lists boxes with their absolute positions in 0.01 mm.
    const std::string dump = pagemarkup::DumpLayout(layout);
    const auto at = dump.find("table ");
    ASSERT_NE(at, std::string::npos) << dump;
    int left = 0, top = 0, width = 0;
    // All three numbers must be read, as the pixel positions below are computed from them.
    ASSERT_EQ(std::sscanf(dump.c_str() + at, "table %d,%d %dx", &left, &top, &width), 3) << dump;
    EXPECT_EQ(top, 4000);

    Preview(PagesMarkup(1), [&](TPrintPreviewWnd* w) {
        const QImage page = w->Image->grab().toImage();
        const double dpi = w->Image->logicalDpiX();
        EXPECT_EQ(page.width(), static_cast<int>(std::floor(210 * dpi / 25.4)));
        // Hundredths of a millimetre go to millimetres, inches and then pixels. The middle of the
        // table's width keeps clear of its side borders.
        const int x = static_cast<int>((left + width / 2) / 100.0 * dpi / 25.4);
        // For a top of 4000 at 96 dots per inch this is 40 x 96 / 25.4 = 151.2, so row 151.
        const int y = static_cast<int>(std::lround(top / 100.0 * dpi / 25.4));
        auto dark = [&](int py) { return qGray(page.pixel(x, py)) < 128; };
        // A 0.6 mm line is a little over two pixels thick at 96 dots per inch, so rounding may
        // shift it by a row; four rows away it must be gone.
        EXPECT_TRUE(dark(y) || dark(y - 1) || dark(y + 1)) << "row " << y;
        EXPECT_FALSE(dark(y - 4));
        EXPECT_FALSE(dark(y + 4));
        EXPECT_EQ(page.pixel(5, 5), qRgb(255, 255, 255));
        SaveScreenshot(w, QStringLiteral("print_preview_table_line"));
        w->Image->grab().save(QString(ZELMORA_SCREENSHOT_DIR) + "/print_preview_page.png");
    });
}

// Destroying the window moves the focus out of the zoom list, which answers
// with its `activated` signal: that must not reach the half-destroyed window.
TEST_F(PrintPreview, DestroyingTheWindowWithTheZoomListFocusedIsSafe) {
    auto window = std::make_unique<TPrintPreviewWnd>(*print_);
    window->show();
    // Only an active window can hold the keyboard focus, which the list needs here.
    QApplication::setActiveWindow(window.get());
    window->CBScale->lineEdit()->setFocus();
    window->CBScale->setEditText(QStringLiteral("150%"));
    // The focus may arrive only after events are handled. Without it the destruction would not
    // move the focus, and the case would not be tested.
    ASSERT_TRUE(WaitUntil([&] { return window->CBScale->lineEdit()->hasFocus(); }));
    window.reset();
    // There is no value to compare: coming this far without a crash is the result.
    SUCCEED();
}

TEST_F(PrintPreview, PdfPreviewKeepsItsPageSizeInMm) {
    TPdfPreviewWnd window(*print_);
    const double dpi = window.Image->logicalDpiX();
    // Until a size in millimetres is set, the window takes the size in pixels it is given.
    window.SetPage(300, 400);
    EXPECT_EQ(window.PageWidth(), 300);
    // Landscape A4: trunc(dpi x mm / 25.4) each way, 1122 x 793 at 96 dpi.
    window.SetPageSizeMm(297, 210);
    EXPECT_EQ(window.PageWidth(), static_cast<int>(std::trunc(297 * dpi / 25.4)));
    EXPECT_EQ(window.PageHeight(), static_cast<int>(std::trunc(210 * dpi / 25.4)));
    // The fixed numbers hold at this resolution only: 297 x 96 / 25.4 = 1122.5 and 210 x 96 / 25.4
    // = 793.7, both cut off.
    if (dpi == 96) {
        EXPECT_EQ(window.PageWidth(), 1122);
        EXPECT_EQ(window.PageHeight(), 793);
    }
    // The rendering's own size does not replace it.
    window.SetPage(300, 400);
    EXPECT_EQ(window.PageWidth(), static_cast<int>(std::trunc(297 * dpi / 25.4)));
    EXPECT_EQ(window.PageHeight(), static_cast<int>(std::trunc(210 * dpi / 25.4)));
}

TEST_F(PrintPreview, PdfPreviewSavesWithoutAPrinterAndHidesThePrinterButton) {
    // Replaced before the window is made, since the window is built on this service.
    print_ = MakePrintService(false);
    auto* window = new TPdfPreviewWnd(*print_);
    const int answer = Preview(
        PagesMarkup(1),
        [](TPrintPreviewWnd* w) {
            EXPECT_FALSE(w->BPrinter->isVisible());
            EXPECT_TRUE(w->BPrint->isEnabled());
            EXPECT_EQ(w->BPrint->text(), "Zapisz");
            w->BPrint->click();
        },
        window);
    EXPECT_EQ(answer, kPreviewPrint);
    // The window belongs to the test; Preview only runs it, so it is deleted once the answer is
    // in.
    delete window;
}

// The common preview window is made for the run's print service; a job on
// a service without a printer gets a window of its own with printing off.
TEST_F(PrintPreview, WithoutAPrinterTheA4PageShowsAndPrintingIsOff) {
    print_ = MakePrintService(false);
    const int answer = Preview(PagesMarkup(1), [](TPrintPreviewWnd* w) {
        const double dpi = w->Image->logicalDpiX();
        // Without a printer to ask, the page is A4: 793 x 1122 pixels at 96 dots per inch.
        EXPECT_EQ(w->PageWidth(), static_cast<int>(std::floor(210 * dpi / 25.4)));
        EXPECT_EQ(w->PageHeight(), static_cast<int>(std::floor(297 * dpi / 25.4)));
        EXPECT_FALSE(w->BPrint->isEnabled());
        EXPECT_FALSE(w->BPrinter->isEnabled());
        EXPECT_TRUE(w->BClose->isEnabled());
    });
    // The steps above close nothing, so this answer comes from Preview ending the window.
    EXPECT_EQ(answer, kPreviewClosed);
}

TEST_F(PrintPreview, MarkupErrorsShowTheMessageAndNothingElse) {
    // Calls PreviewDocument directly, because Preview would fail when no window comes up to be
    // driven.
    EXPECT_EQ(PreviewDocument(*print_, BrokenMarkup(), false), kPreviewClosed);
    // Stops the test unless exactly one message was noted, since the next line reads the first.
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].find("blink"), std::string::npos) << boxes_.shown[0];
    // The markup is refused before any preview window is made, so none is kept under this name.
    EXPECT_EQ(FindKeptWindow("TPrintPreviewWnd"), nullptr);
}

}  // namespace
