/*
 * Drives the modal preview of a laid-out document, from choosing a page and a scale to painting
 * it. The controls end in ShowPage or SetScale, which store the new page or scale, let PlaceImage
 * size the page widget and give it the page and pixels per mm, then let UpdateControls bring
 * buttons and texts in line. The page widget only stores these values and paints later, when Qt
 * asks for an exposed area. The page size must be set before the window is shown or given a
 * document while visible, since SetPage by itself redraws nothing. The PDF variant reuses this
 * path with a size fixed in mm.
 */
#include "layout/print_preview_wnd.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "framework/core/wait_cursor.h"
#include "layout/millimetres.h"
#include "layout/print_service.h"
#include "platform/geometry/rect_geometry.h"
#include "platform/pagemarkup/layout_tree.h"
#include "platform/pagemarkup/page_painter.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/error_reasons.h"
#include "ui_print_preview_wnd.h"

namespace {

constexpr const char* kPrintPreviewSection = "PRINTPREVIEWWND";
// Added to or taken from the current scale, not snapped to the list's entries: zooming in from 29
// % gives 54 %.
constexpr double kZoomStep = 0.25;

// The scale as the zoom list shows it: whole percent, rounded down (a
// hair of floating-point error must not turn 29 % into 28 %).
QString PercentText(double scale) {
    return QString::number(static_cast<long long>(std::floor(scale * 100.0 + 1e-9))) +
           QLatin1Char('%');
}

// The zoom buttons' pictures, drawn at any size: a magnifier with a minus
// or a plus, and a page inside a frame for Fit.
enum class TZoomGlyph { Out, In, Fit };

QIcon ZoomIcon(TZoomGlyph glyph, const QColor& colour) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    if (glyph == TZoomGlyph::Fit) {
        p.drawRect(QRectF(4, 4, 24, 24));
        p.setPen(QPen(colour, 2));
        p.drawRect(QRectF(11, 8, 10, 16));
    } else {
        p.drawEllipse(QRectF(4, 4, 18, 18));
        p.drawLine(QPointF(20, 20), QPointF(28, 28));
        p.drawLine(QPointF(9, 13), QPointF(17, 13));
        // The flat bar alone is the minus; In adds an upright stroke through the same centre (13,
        // 13), the middle of the lens, which makes it a plus.
        if (glyph == TZoomGlyph::In)
            p.drawLine(QPointF(13, 9), QPointF(13, 17));
    }
    return QIcon(pixmap);
}

}  // namespace

// The page painter of the shown document, with its picture cache.
struct TPreviewPage::TPainterHolder {
    explicit TPainterHolder(const pagemarkup::TLayoutResult& result) : painter(result) {}
    pagemarkup::TPagePainter painter;
};

TPreviewPage::TPreviewPage(QWidget* parent) : QWidget(parent) {
    setObjectName("Image");
    // Qt then no longer clears the background before a paint, so paintEvent must itself fill the
    // whole exposed area, even when there is no page to draw.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Defined here, where TPainterHolder is complete: the header only declares it, and the unique_ptr
// needs the full type to delete it.
TPreviewPage::~TPreviewPage() = default;

void TPreviewPage::SetDocument(const pagemarkup::TLayoutResult* document) {
    FDocument = document;
    // The painter exists exactly while a document is set, so paintEvent may test FPainter alone
    // before it reads FDocument. A new document gets a new painter, and with it a new picture
    // cache.
    FPainter.reset(document ? new TPainterHolder(*document) : nullptr);
    update();
}

void TPreviewPage::SetPage(int page, double pixelsPerMm) {
    FPage = page;
    FPixelsPerMm = pixelsPerMm;
    update();
}

void TPreviewPage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    // FPage can be out of range for a moment: SetDocument does not touch it, so a shorter document
    // may be in place before SetPage brings a valid number. The white page is then all that shows.
    if (!FPainter || FPage < 0 || FPage >= static_cast<int>(FDocument->pages.size()))
        return;
    painter.setClipRect(event->rect());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    FPainter->painter.PaintScaled(painter, FPage, FPixelsPerMm);
}

TPrintPreviewWnd::TPrintPreviewWnd(const TPrintService& print, QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      FPrint(print),
      FUi(std::make_unique<Ui::PrintPreviewWnd>()) {
    FUi->setupUi(this);
    setObjectName("PrintPreviewWnd");
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    BPrint = FUi->BPrint;
    BPrinter = FUi->BPrinter;
    BFirst = FUi->BFirst;
    BPrevious = FUi->BPrevious;
    BNext = FUi->BNext;
    BLast = FUi->BLast;
    LPageNumber = FUi->LPageNumber;
    CBScale = FUi->CBScale;
    SBZoomOut = FUi->SBZoomOut;
    SBZoomIn = FUi->SBZoomIn;
    SBFit = FUi->SBFit;
    BClose = FUi->BClose;
    ScrollBox = FUi->ScrollBox;
    // Pictures in place of the buttons' stand-in texts.
    const auto setIcon = [](QToolButton* button, const QIcon& icon) {
        button->setText(QString());
        button->setArrowType(Qt::NoArrow);
        button->setIcon(icon);
    };
    setIcon(BFirst, style()->standardIcon(QStyle::SP_MediaSkipBackward));
    setIcon(BPrevious, style()->standardIcon(QStyle::SP_MediaSeekBackward));
    setIcon(BNext, style()->standardIcon(QStyle::SP_MediaSeekForward));
    setIcon(BLast, style()->standardIcon(QStyle::SP_MediaSkipForward));
    const QColor ink = palette().color(QPalette::ButtonText);
    setIcon(SBZoomOut, ZoomIcon(TZoomGlyph::Out, ink));
    setIcon(SBZoomIn, ZoomIcon(TZoomGlyph::In, ink));
    setIcon(SBFit, ZoomIcon(TZoomGlyph::Fit, ink));
    Image = new TPreviewPage;
    ScrollBox->setWidget(Image);
    ScrollBox->setBackgroundRole(QPalette::Dark);
    // Wheel events over the page reach the viewport before the scroll area handles them, so
    // eventFilter can send them through the virtual WheelScroll.
    ScrollBox->viewport()->installEventFilter(this);
    // The window never gets smaller than it was made.
    setMinimumSize(size());

    for (const char* item :
         {"25%", "50%", "75%", "100%", "125%", "150%", "200%", "300%", "400%", "500%"})
        CBScale->addItem(QString::fromLatin1(item));
    // Adding the first item to an empty combo box selects it; this undoes that, as the text is to
    // follow FScale and not a list entry.
    CBScale->setCurrentIndex(-1);

    // Every slot shows its own failure: nothing may unwind through Qt.
    auto guarded = [this](auto action) {
        return [this, action] {
            try {
                action();
            } catch (const std::exception& e) {
                translation::ShowMessageBox(
                    QString::fromStdString(ReasonOfError(e)).toStdU16String(),
                    translation::kMbError);
            }
        };
    };
    connect(BPrint, &QPushButton::clicked, this, [this] { done(kPreviewPrint); });
    connect(BClose, &QPushButton::clicked, this, [this] { done(kPreviewClosed); });
    connect(BPrinter, &QPushButton::clicked, this, guarded([this] { PrinterSetup(); }));
    connect(BFirst, &QToolButton::clicked, this, guarded([this] { ShowPage(0); }));
    connect(BPrevious, &QToolButton::clicked, this, guarded([this] {
                if (FCurrentPage > 0)
                    ShowPage(FCurrentPage - 1);
            }));
    connect(BNext, &QToolButton::clicked, this, guarded([this] {
                if (FCurrentPage < PageCount() - 1)
                    ShowPage(FCurrentPage + 1);
            }));
    connect(BLast, &QToolButton::clicked, this, guarded([this] { ShowPage(PageCount() - 1); }));
    connect(SBZoomIn, &QToolButton::clicked, this,
            guarded([this] { SetScale(std::min(FScale + kZoomStep, GetMaxScale())); }));
    connect(SBZoomOut, &QToolButton::clicked, this,
            guarded([this] { SetScale(std::max(FScale - kZoomStep, GetMinScale())); }));
    connect(SBFit, &QToolButton::clicked, this, guarded([this] { Fit(); }));
    connect(CBScale->lineEdit(), &QLineEdit::returnPressed, this,
            guarded([this] { DoSelectScale(); }));
    connect(CBScale, &QComboBox::activated, this, guarded([this] {
                // While the flag is set, the UpdateControls inside DoSelectScale leaves the zoom
                // list alone, so the entry just chosen is not cleared while its signal is still
                // being handled. The call after the flag is cleared writes the scale really in
                // use. The flag must also be cleared on a failure, or the zoom text would stop
                // following the scale; the rethrow lets the guard show the message.
                FListChoice = true;
                try {
                    DoSelectScale();
                } catch (...) {
                    FListChoice = false;
                    throw;
                }
                FListChoice = false;
                UpdateControls();
            }));
}

TPrintPreviewWnd::~TPrintPreviewWnd() {
    // Tearing the window down moves the focus, and the zoom list answers a
    // lost focus with `activated`: no slot may run on a half-destroyed window.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void TPrintPreviewWnd::SetDocument(const pagemarkup::TLayoutResult* document) {
    FDocument = document;
    FCurrentPage = 0;
    Image->SetDocument(document);
    // A hidden window needs nothing here, because showEvent starts at the first page anyway.
    if (isVisible())
        ShowPage(0);
}

void TPrintPreviewWnd::SetPage(int width, int height) {
    FPageWidth = std::max(width, 0);
    FPageHeight = std::max(height, 0);
}

void TPrintPreviewWnd::SetTitle(const std::string& title) {
    FTitle = title;
    setWindowTitle(QString::fromStdString(GLS_LngStr(kPrintPreviewSection, "Caption", title)));
}

int TPrintPreviewWnd::GetPreviewWidth() const {
    // At a page width of 794 pixels and 25 % this is floor(198.5) = 198. Without scaling the page
    // keeps its 100 % size, and PlaceImage draws it at scale 1 to match.
    return CanScale() ? static_cast<int>(std::floor(FPageWidth * FScale)) : FPageWidth;
}

int TPrintPreviewWnd::GetPreviewHeight() const {
    return CanScale() ? static_cast<int>(std::floor(FPageHeight * FScale)) : FPageHeight;
}

int TPrintPreviewWnd::PageCount() const {
    return FDocument ? static_cast<int>(FDocument->pages.size()) : 0;
}

void TPrintPreviewWnd::WheelScroll(int delta) {
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    // A usual wheel notch gives 120, positive when turned away from the user, so the page moves
    // 120 pixels towards its top. The scroll bar limits the value to its own range.
    bar->setValue(bar->value() - delta);
}

void TPrintPreviewWnd::DoSelectScale() {
    QString digits;
    for (const QChar c : CBScale->currentText())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    bool ok = false;
    const long long percent = digits.toLongLong(&ok);
    // An empty digit string and a number too big for long long both fail to convert.
    // UpdateControls then puts the current scale back in place of the rejected text. A valid
    // "1000%" becomes 10.0 and is limited to 5.0, and "10%" is raised to 0.25.
    if (!ok || percent == 0) {
        UpdateControls();
        return;
    }
    SetScale(std::clamp(percent / 100.0, GetMinScale(), GetMaxScale()));
}

void TPrintPreviewWnd::reject() {
    // QDialog's own reject would answer 0, which is neither of the two answers a caller expects.
    done(kPreviewClosed);
}

void TPrintPreviewWnd::OnShellLoaded() {
    if (!FTitle.empty() || isVisible())
        SetTitle(FTitle);
    UpdateControls();
}

void TPrintPreviewWnd::showEvent(QShowEvent* event) {
    if (FFirstShow) {
        FFirstShow = false;
        // The screen's size first, for a desktop whose window manager does
        // not maximise.
        if (const QScreen* screen = this->screen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // The limits are virtual, so 100 % itself has to be fitted into the range a derived window
    // allows.
    FScale = std::clamp(1.0, GetMinScale(), GetMaxScale());
    ShowPage(0);
    QDialog::showEvent(event);
}

bool TPrintPreviewWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox->viewport() && event->type() == QEvent::Wheel) {
        WheelScroll(static_cast<QWheelEvent*>(event)->angleDelta().y());
        // Reporting the event as handled keeps the scroll area from scrolling a second time for
        // the same turn.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPrintPreviewWnd::ShowPage(int page) {
    TWaitCursor wait;
    // With no pages PageCount() - 1 is -1, and std::clamp must not get an upper limit below its
    // lower one; the inner max makes the range 0 to 0.
    FCurrentPage = std::clamp(page, 0, std::max(PageCount() - 1, 0));
    PlaceImage();
    UpdateControls();
}

void TPrintPreviewWnd::SetScale(double scale) {
    TWaitCursor wait;
    // Taken as given: the zoom buttons and DoSelectScale limit the value before they call.
    FScale = scale;
    PlaceImage();
    UpdateControls();
}

void TPrintPreviewWnd::PlaceImage() {
    // The scroll box centres a page smaller than itself and starts a larger
    // one at its top left corner.
    Image->resize(std::max(GetPreviewWidth(), 1), std::max(GetPreviewHeight(), 1));
    ScrollBox->horizontalScrollBar()->setValue(0);
    ScrollBox->verticalScrollBar()->setValue(0);
    const double dpi = Image->logicalDpiX();
    // At 96 dpi and 100 % this is about 3.78 pixels per mm, at 50 % about 1.89. The widget's size
    // comes from the page size in pixels instead, so SetPage must be given pixels at this same
    // dpi, or page and drawing differ in size.
    Image->SetPage(FCurrentPage, dpi * (CanScale() ? FScale : 1.0) / kMmPerInch);
}

void TPrintPreviewWnd::UpdateControls() {
    const int count = PageCount();
    LPageNumber->setText(QString::fromStdString(GLS_LngStr(
        kPrintPreviewSection, "Page",
        GLS_StrArgsA(std::to_string(count > 0 ? FCurrentPage + 1 : 0), std::to_string(count)), 2)));
    const bool several = count > 1;
    BFirst->setEnabled(several && FCurrentPage > 0);
    BPrevious->setEnabled(several && FCurrentPage > 0);
    BNext->setEnabled(several && FCurrentPage < count - 1);
    BLast->setEnabled(several && FCurrentPage < count - 1);
    SBZoomIn->setEnabled(CanScale() && FScale < GetMaxScale());
    SBZoomOut->setEnabled(CanScale() && FScale > GetMinScale());
    SBFit->setEnabled(CanScale());
    CBScale->setEnabled(CanScale());
    BPrint->setEnabled(CanConfirm());
    BPrinter->setEnabled(FPrint.HasPrinter());
    if (!FListChoice) {
        // Clearing the choice empties the edit text too, so the percentage has to be written after
        // it.
        CBScale->setCurrentIndex(-1);
        CBScale->setEditText(PercentText(FScale));
    }
}

bool TPrintPreviewWnd::CanConfirm() const {
    return FPrint.HasPrinter();
}

void TPrintPreviewWnd::Fit() {
    if (FPageWidth <= 0 || FPageHeight <= 0)
        return;
    // The corners are inclusive, so a page 794 pixels wide runs from 0 to 793. The scale is the
    // fitted width over the full one: 397 of 794 gives 0.5. The check above also keeps this
    // division from having a zero divisor.
    geometry::TRect rect{0, 0, FPageWidth - 1, FPageHeight - 1};
    const QSize area = ScrollBox->viewport()->size();
    if (!geometry::FitRectangleIntoArea(area.width(), area.height(), rect, true))
        return;
    SetScale(static_cast<double>(geometry::RectWidth(rect)) / FPageWidth);
}

void TPrintPreviewWnd::PrinterSetup() {
    try {
        // The dialog changes the service's own printer object, so the choice also holds for the
        // jobs printed later. The pages on show are not laid out again.
        QPrintDialog dialog(&FPrint.Printer(), this);
        dialog.exec();
    } catch (const std::exception&) {
        translation::ShowMessageBox(GLS_LngStrW("ERRORS", "ErrorPrinterSetup"),
                                    translation::kMbError);
    }
}

// The same texts as the print preview (it keeps the window's name), but for
// the confirming button, which saves.
TPdfPreviewWnd::TPdfPreviewWnd(const TPrintService& print, QWidget* parent)
    : TPrintPreviewWnd(print, parent) {
    BPrinter->hide();
    BPrint->setText(QString::fromUtf8("Zapisz"));
}

void TPdfPreviewWnd::SetPageSizeMm(int widthMm, int heightMm) {
    const double dpi = Image->logicalDpiX();
    // An A4 page of 210 x 297 mm at 96 dpi becomes 793 x 1122 pixels (793.7 and 1122.5 cut off).
    // The horizontal dpi serves both directions, as it does in PlaceImage.
    FWidthPx = static_cast<int>(std::trunc(dpi * widthMm / kMmPerInch));
    FHeightPx = static_cast<int>(std::trunc(dpi * heightMm / kMmPerInch));
    TPrintPreviewWnd::SetPage(*FWidthPx, *FHeightPx);
}

void TPdfPreviewWnd::SetPage(int width, int height) {
    // Both values are set together in SetPageSizeMm and not cleared afterwards, so the size in mm
    // wins for the rest of the window's life.
    if (FWidthPx && FHeightPx) {
        width = *FWidthPx;
        height = *FHeightPx;
    }
    TPrintPreviewWnd::SetPage(width, height);
}

void TPdfPreviewWnd::OnShellLoaded() {
    TPrintPreviewWnd::OnShellLoaded();
    // Without a loaded language the form's own text stays.
    const QString save = QString::fromStdString(GLS_LngStr("PDFPREVIEWWND", "BPrint"));
    if (!save.isEmpty())
        BPrint->setText(save);
}
