/*
 * Shows the three calculation modes side by side, with radio buttons to choose one or with plain
 * headings to read about them, and opens an enlarged chart when a thumbnail is clicked. The
 * selection frame builds a column per mode and passes a click's mode number to ShowChart, which
 * fills the chart window and runs it over the frame. The info window embeds the same frame with
 * selection switched off. Mode numbers 1 net, 2 gross and 3 mixed tie together the column order,
 * chart names, captions and GetMode, so they have to change together.
 */
#include "editors/invoice_mode_windows.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/editor_icons.h"
#include "platform/translation/lookup.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/dialog_support.h"

namespace {

const QColor kPanel(245, 245, 245);
const QColor kGrey(128, 128, 128);
// Close to the shape of the 600 x 386 charts: at 120 high a chart is 120 * 600 / 386, about 186,
// wide, so scaling leaves no empty strip.
const QSize kThumbnail(186, 120);

// A frame of `width` pixels along the inside of `rect`.
void PaintFrame(QWidget& widget, const QColor& colour) {
    QPainter p(&widget);
    p.setPen(colour);
    // A one-pixel pen draws a rectangle of width w over w + 1 pixels, so without the shrink the
    // right and bottom edges would fall outside the widget.
    const QRect outer = widget.rect().adjusted(0, 0, -1, -1);
    p.drawRect(outer);
    // The second rectangle, one pixel further in, makes the frame two pixels thick.
    p.drawRect(outer.adjusted(1, 1, -1, -1));
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Everything except 1 and 2 yields the mixed chart, 0 included, so a caller has to check the range
// itself, as ShowChart does.
const char* ChartName(int mode) {
    switch (mode) {
        case 1:
            return kNetInvoiceChart;
        case 2:
            return kGrossInvoiceChart;
        default:
            return kMixedInvoiceChart;
    }
}

}  // namespace

// --- TChartPicture ---

TChartPicture::TChartPicture(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
}

// Keeps the scaled picture without its frame and drops an earlier highlight; the size is a limit,
// since the aspect ratio is preserved.
void TChartPicture::SetPicture(const QImage& picture, const QSize& size) {
    FPicture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    FHighlighted = false;
    Show();
}

void TChartPicture::HighlightImage() {
    FHighlighted = true;
    Show();
}

void TChartPicture::UnhighlightImage() {
    FHighlighted = false;
    Show();
}

void TChartPicture::Show() {
    // The frame goes onto a copy. QImage shares its pixels until one side is painted on, so
    // FPicture stays unframed for the next change of highlight.
    QImage framed = FPicture;
    DrawPictureFrame(framed, FHighlighted);
    setPixmap(QPixmap::fromImage(framed));
}

void TChartPicture::enterEvent(QEnterEvent* event) {
    HighlightImage();
    QLabel::enterEvent(event);
}

void TChartPicture::leaveEvent(QEvent* event) {
    UnhighlightImage();
    QLabel::leaveEvent(event);
}

void TChartPicture::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
    // position test lets the user cancel by dragging off the picture.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QLabel::mouseReleaseEvent(event);
}

// --- TInvoiceModeSelectionFrame ---

TInvoiceModeSelectionFrame::TInvoiceModeSelectionFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("InvoiceModeSelectionFrame");
    const char* section = "INVOICEMODESELECTIONFRAME";
    struct TColumn {
        QString prefix;
        QRadioButton** button;
        QLabel** heading;
        QLabel** hint;
        TChartPicture** image;
    };
    // The row order gives the mode numbers: the first row becomes mode 1 in column 0. The
    // addresses of the members let one loop create the widgets and still fill the named fields.
    const TColumn columns[] = {
        {"Net", &RBNetInvoice, &LNetInvoice, &LNetInvoiceHint, &NetImage},
        {"Gross", &RBGrossInvoice, &LGrossInvoice, &LGrossInvoiceHint, &GrossImage},
        {"Mixed", &RBMixedInvoice, &LMixedInvoice, &LMixedInvoiceHint, &MixedImage},
    };
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    int mode = 1;
    for (const TColumn& column : columns) {
        const int at = mode - 1;
        const QString name = column.prefix + "Invoice";
        auto* button = new QRadioButton(this);
        button->setObjectName("RB" + name);
        button->setText(
            QString::fromStdU16String(GLS_LngStrW(section, ("RB" + name).toStdString())));
        *column.button = button;
        QLabel* heading =
            Label(this, "L" + name,
                  QString::fromStdU16String(GLS_LngStrW(section, ("L" + name).toStdString())));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        // Button and heading share the bold font because one stands in for the other, depending on
        // FSelectable.
        button->setFont(bold);
        *column.heading = heading;
        QLabel* hint = Label(
            this, "L" + name + "Hint",
            QString::fromStdU16String(GLS_LngStrW(section, ("L" + name + "Hint").toStdString())));
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Wrapped text could otherwise shrink its column below the width of the thumbnail.
        hint->setMinimumWidth(kThumbnail.width());
        *column.hint = hint;
        auto* image = new TChartPicture(this);
        image->setObjectName(column.prefix + "Image");
        image->SetPicture(InvoiceModeChart(ChartName(mode)), kThumbnail);
        image->setToolTip(TBaseForm::SectionText(section, "ClickToEnlarge"));
        *column.image = image;
        grid->addWidget(button, 0, at);
        grid->addWidget(heading, 1, at);
        grid->addWidget(hint, 2, at);
        grid->addWidget(image, 3, at, Qt::AlignHCenter | Qt::AlignTop);
        // The mode is captured by value, since the loop goes on counting and the variable is gone
        // when a click arrives.
        connect(image, &TChartPicture::Clicked, this,
                [this, mode] { RunGuarded([this, mode] { ShowChart(mode); }); });
        ++mode;
    }
    LLegal = Label(this, "LLegal", TBaseForm::SectionText(section, "LLegal"));
    LLegal->setWordWrap(true);
    grid->addWidget(LLegal, 4, 0, 1, 3);
    // Spare height goes to the hint row, which keeps the thumbnails and the legal text together at
    // the bottom.
    grid->setRowStretch(2, 1);
    // Has to follow the loop, because it uses the buttons and headings of all three columns.
    UpdateSelectable();
}

void TInvoiceModeSelectionFrame::SetSelectable(bool selectable) {
    FSelectable = selectable;
    UpdateSelectable();
}

// Gives 0 while no button is checked. The buttons share a parent, so Qt keeps at most one of them
// checked.
int TInvoiceModeSelectionFrame::GetMode() const {
    if (RBNetInvoice->isChecked())
        return 1;
    if (RBGrossInvoice->isChecked())
        return 2;
    if (RBMixedInvoice->isChecked())
        return 3;
    return 0;
}

void TInvoiceModeSelectionFrame::UpdateSelectable() {
    for (QRadioButton* button : {RBNetInvoice, RBGrossInvoice, RBMixedInvoice})
        button->setVisible(FSelectable);
    for (QLabel* heading : {LNetInvoice, LGrossInvoice, LMixedInvoice})
        heading->setVisible(!FSelectable);
}

void TInvoiceModeSelectionFrame::ShowChart(int mode) {
    static const char* const kCaptions[] = {"NetImageCaption", "GrossImageCaption",
                                            "MixedImageCaption"};
    // Guards the caption lookup below, where mode 1 reads index 0 and mode 3 index 2.
    if (mode < 1 || mode > 3)
        return;
    TInvoiceModeChartWnd* chart = InvoiceModeChartWnd();
    // The caption goes in before the picture because SetChartImage ends by fitting the window to
    // its contents.
    chart->SetChartCaption(
        TBaseForm::SectionText("INVOICEMODESELECTIONFRAME", kCaptions[mode - 1]));
    chart->SetChartImage(ChartName(mode));
    ExecOver(*chart, this);
}

// --- TInvoiceModeInfoWnd ---

TInvoiceModeInfoWnd::TInvoiceModeInfoWnd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), TBaseForm(this) {
    setObjectName("InvoiceModeInfoWnd");
    setWindowTitle(TBaseForm::SectionText("INVOICEMODEINFOWND", "InvoiceModeInfoWnd"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kPanel);
    setPalette(palette);
    InvoiceModeSelectionFrame = new TInvoiceModeSelectionFrame(this);
    InvoiceModeSelectionFrame->SetSelectable(false);
    SBClose = new QToolButton(this);
    SBClose->setObjectName("SBClose");
    SBClose->setIcon(EditorIcon(TEditorIcon::Close));
    SBClose->setAutoRaise(true);
    auto* layout = new QVBoxLayout(this);
    // The margins keep the child widgets off the two-pixel frame drawn in paintEvent.
    layout->setContentsMargins(10, 6, 10, 10);
    layout->addWidget(SBClose, 0, Qt::AlignRight);
    layout->addWidget(InvoiceModeSelectionFrame, 1);
    connect(SBClose, &QToolButton::clicked, this, &QDialog::reject);
}

void TInvoiceModeInfoWnd::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    PaintFrame(*this, kGrey);
}

// --- TInvoiceModeChartWnd ---

TInvoiceModeChartWnd::TInvoiceModeChartWnd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), TBaseForm(this) {
    setObjectName("InvoiceModeChartWnd");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kPanel);
    setPalette(palette);
    Image = Label(this, "Image", QString());
    Image->setAlignment(Qt::AlignCenter);
    LCaption = Label(this, "LCaption", QString());
    QFont bold = LCaption->font();
    bold.setBold(true);
    // A 10 point font becomes 12 point.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    LCaption->setFont(bold);
    LLegalNote =
        Label(this, "LLegalNote", TBaseForm::SectionText("INVOICEMODECHARTWND", "LLegalNote"));
    LLegalNote->setWordWrap(true);
    SBClose = new QToolButton(this);
    SBClose->setObjectName("SBClose");
    SBClose->setIcon(EditorIcon(TEditorIcon::Close));
    SBClose->setAutoRaise(true);
    auto* top = new QHBoxLayout;
    top->addWidget(LCaption, 1);
    top->addWidget(SBClose, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->addLayout(top);
    layout->addWidget(Image);
    layout->addWidget(LLegalNote);
    connect(SBClose, &QToolButton::clicked, this, &QDialog::reject);
    // Clicks on these labels go through eventFilter, so they close the window just as clicks on
    // the bare panel do.
    for (QWidget* child : {static_cast<QWidget*>(Image), static_cast<QWidget*>(LCaption),
                           static_cast<QWidget*>(LLegalNote)})
        child->installEventFilter(this);
}

void TInvoiceModeChartWnd::SetChartCaption(const QString& caption) {
    LCaption->setText(caption);
}

void TInvoiceModeChartWnd::SetChartImage(const QString& name) {
    QImage picture = InvoiceModeChart(name);
    // An unknown name gives a null image, which skips the painting. The grey line from 2 to w - 3
    // needs a width of at least 5.
    if (picture.width() > 4 && picture.height() > 1) {
        QPainter p(&picture);
        const int w = picture.width();
        const int h = picture.height();
        p.setPen(kModeHighlight);
        p.drawRect(0, 0, w - 1, h - 1);
        // The inner row is left open at the bottom, where the grey line runs.
        p.drawLine(1, 1, w - 2, 1);
        p.drawLine(1, 1, 1, h - 2);
        p.drawLine(w - 2, 1, w - 2, h - 2);
        p.setPen(kGrey);
        // Drawn last, as it replaces part of the highlighted bottom row: in a 600 x 386 chart it
        // covers x 2 to 597 on row 385 and leaves two highlighted pixels at each end.
        p.drawLine(2, h - 1, w - 3, h - 1);
    }
    Image->setPixmap(QPixmap::fromImage(picture));
    adjustSize();
}

void TInvoiceModeChartWnd::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    PaintFrame(*this, kModeHighlight);
}

void TInvoiceModeChartWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        reject();
    QDialog::mouseReleaseEvent(event);
}

bool TInvoiceModeChartWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        reject();
        // Ends the event here, so the release is not also handled by the label or the window.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TInvoiceModeInfoWnd* InvoiceModeInfoWnd() {
    return KeptWindow<TInvoiceModeInfoWnd>("TInvoiceModeInfoWnd");
}

// The window starts with an empty caption and no picture; SetChartCaption and SetChartImage have
// to be called before it is shown.
TInvoiceModeChartWnd* InvoiceModeChartWnd() {
    return KeptWindow<TInvoiceModeChartWnd>("TInvoiceModeChartWnd");
}
