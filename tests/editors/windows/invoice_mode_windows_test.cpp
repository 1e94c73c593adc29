// The calculation-mode windows: the selection frame, the information window
// and the chart window with its pictures.

#include "editors/invoice_mode_windows.h"
#include "database/app_server_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "windows/gui_test_support.h"

namespace {

// The hover test and the chart test compare against this exact RGB value, so changing the frame
// colour in one window alone breaks one of them.
const QColor kOrange(255, 128, 0);

// Reads the pixmap held by the label, not the screen, so x and y are picture coordinates and the
// label need not be shown.
QColor PixelOf(const QLabel* label, int x, int y) {
    return label->pixmap().toImage().pixelColor(x, y);
}

class InvoiceModeWindows : public ::testing::Test {
  protected:
    // Texts such as "GROSS INVOICE" are compared literally below, so the language is set before
    // each test.
    void SetUp() override { UseEnglishGuiTexts(); }
};

TEST_F(InvoiceModeWindows, ThreeSchemaPicturesOfTheirSizeAndNoneForAnotherName) {
    const QImage net = InvoiceModeChart(kNetInvoiceChart);
    const QImage gross = InvoiceModeChart(kGrossInvoiceChart);
    const QImage mixed = InvoiceModeChart(kMixedInvoiceChart);
    for (const QImage* image : {&net, &gross, &mixed})
        EXPECT_EQ(image->size(), QSize(600, 386));
    // Equal sizes would also come out if one picture were returned for several names, so the
    // pixels are compared too.
    EXPECT_NE(net, gross);
    EXPECT_NE(gross, mixed);
    // An unknown name gives a null image, not a default picture; the chart window test relies on
    // the same rule to get an empty pixmap.
    EXPECT_TRUE(InvoiceModeChart("OTHERCHART").isNull());
}

TEST_F(InvoiceModeWindows, TheSelectionFrameOffersRadioButtonsUntilMadeReadOnly) {
    TInvoiceModeSelectionFrame frame;
    EXPECT_TRUE(frame.IsSelectable());
    EXPECT_FALSE(frame.RBNetInvoice->isHidden());
    EXPECT_TRUE(frame.LNetInvoice->isHidden());
    // The mode is not the position of the button: a fresh frame reports 0, gross gives 2 and mixed
    // gives 3.
    EXPECT_EQ(frame.GetMode(), 0);
    frame.RBGrossInvoice->setChecked(true);
    EXPECT_EQ(frame.GetMode(), 2);
    frame.RBMixedInvoice->setChecked(true);
    EXPECT_EQ(frame.GetMode(), 3);
    frame.SetSelectable(false);
    // The frame is never shown here, so isVisible() would be false for every child; isHidden()
    // tells which ones were hidden explicitly.
    for (QRadioButton* button : {frame.RBNetInvoice, frame.RBGrossInvoice, frame.RBMixedInvoice})
        EXPECT_TRUE(button->isHidden());
    for (QLabel* heading : {frame.LNetInvoice, frame.LGrossInvoice, frame.LMixedInvoice})
        EXPECT_FALSE(heading->isHidden());
    EXPECT_EQ(frame.LGrossInvoice->text(), "GROSS INVOICE");
    EXPECT_EQ(frame.NetImage->toolTip(), "Click to enlarge");
}

TEST_F(InvoiceModeWindows, PicturesAreHighlightedWhileTheMouseIsOverThem) {
    TInvoiceModeSelectionFrame frame;
    TChartPicture* image = frame.MixedImage;
    // At rest the border is one pixel wide: (0, 0) is black and (1, 1) is already white.
    // Highlighted, it is two wide, so both turn orange, as does the inner pixel at the opposite
    // corner.
    EXPECT_EQ(PixelOf(image, 0, 0), QColor(Qt::black));
    EXPECT_EQ(PixelOf(image, 1, 1), QColor(Qt::white));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // sendEvent delivers the event before it returns, so the highlight can be checked on the next
    // line without running the event loop.
    QApplication::sendEvent(image, &enter);
    EXPECT_TRUE(image->IsHighlighted());
    EXPECT_EQ(PixelOf(image, 0, 0), kOrange);
    EXPECT_EQ(PixelOf(image, 1, 1), kOrange);
    EXPECT_EQ(PixelOf(image, image->pixmap().width() - 2, image->pixmap().height() - 2), kOrange);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(image, &leave);
    EXPECT_FALSE(image->IsHighlighted());
    EXPECT_EQ(PixelOf(image, 0, 0), QColor(Qt::black));
}

TEST_F(InvoiceModeWindows, TheChartPictureGetsItsFrameAndItsGreyBottomLine) {
    TInvoiceModeChartWnd chart;
    chart.SetChartImage(kNetInvoiceChart);
    const QImage picture = chart.Image->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(600, 386));
    EXPECT_EQ(picture.pixelColor(0, 0), kOrange);
    EXPECT_EQ(picture.pixelColor(1, 1), kOrange);
    EXPECT_EQ(picture.pixelColor(598, 200), kOrange);
    // Row 385 is the last of 386. The grey line starts at x = 2, inside the two orange border
    // columns, so (0, 385) stays orange.
    EXPECT_EQ(picture.pixelColor(300, 385), QColor(128, 128, 128));
    EXPECT_EQ(picture.pixelColor(2, 385), QColor(128, 128, 128));
    EXPECT_EQ(picture.pixelColor(0, 385), kOrange);
    // A name without a picture must clear the one already on show, not leave the net chart
    // standing.
    chart.SetChartImage("OTHERCHART");
    EXPECT_TRUE(chart.Image->pixmap().isNull());
}

TEST_F(InvoiceModeWindows, EscapeClosesTheChartThenTheInformationWindow) {
    TInvoiceModeInfoWnd* info = InvoiceModeInfoWnd();
    GLS_UpdateMe(info);
    EXPECT_EQ(info->windowTitle(), "Invoice calculation mode - information");
    EXPECT_TRUE(info->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(info->InvoiceModeSelectionFrame->GetMode(), 0);
    QString chartCaption;
    bool infoAfterChart = false;
    bool chartClosedByClick = false;
    // Armed before exec(), which does not return until the window closes. The inner handlers are
    // likewise armed before the clicks that open the chart, since each click blocks until the
    // chart is gone.
    WhenModalShows([&](QWidget* shown) {
        ASSERT_EQ(shown, info);
        SaveScreenshot(info, "invoice_mode_info_wnd");
        WhenModalShows([&](QWidget* chart) {
            auto* window = dynamic_cast<TInvoiceModeChartWnd*>(chart);
            ASSERT_NE(window, nullptr);
            chartCaption = window->LCaption->text();
            SaveScreenshot(window, "invoice_mode_chart_wnd");
            QTest::keyClick(window, Qt::Key_Escape);
        });
        QTest::mouseClick(info->InvoiceModeSelectionFrame->GrossImage, Qt::LeftButton);
        // The Escape sent to the chart must close the chart alone and leave the information window
        // as the active modal one.
        infoAfterChart = QApplication::activeModalWidget() == info && info->isVisible();

        // A click on the picture closes the chart too.
        WhenModalShows([&](QWidget* chart) {
            auto* window = dynamic_cast<TInvoiceModeChartWnd*>(chart);
            ASSERT_NE(window, nullptr);
            QTest::mouseClick(window->Image, Qt::LeftButton);
            chartClosedByClick = !window->isVisible();
            // If the click did not close the chart, its modal loop would keep the test hanging;
            // rejecting it lets the test go on and report the failure.
            if (!chartClosedByClick)
                window->reject();
        });
        QTest::mouseClick(info->InvoiceModeSelectionFrame->NetImage, Qt::LeftButton);
        // Ends the exec() below with Rejected; without it the call would not return.
        QTest::keyClick(info, Qt::Key_Escape);
    });
    EXPECT_EQ(info->exec(), QDialog::Rejected);
    EXPECT_EQ(chartCaption, "Gross invoice - conceptual schema");
    EXPECT_TRUE(infoAfterChart);
    EXPECT_FALSE(InvoiceModeChartWnd()->isVisible());
    EXPECT_TRUE(chartClosedByClick);
}

}  // namespace
