/*
 * Draws a narrow strip of three bars whose places and visibility copy those of three host widgets.
 * SetHostControls installs the strip as event filter on those widgets, and their move, resize,
 * show and hide events lead through UpdateBars to FrameResize, which computes the geometry. The
 * bars hold no drawing code of their own: their paint events call back into the frame's virtual
 * paint methods. The pictures are labels beside the bars, not inside them, so they are moved and
 * hidden separately.
 */
#include "lists/obj_list_side_panel_frame.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kPictureSize = 20;
const QColor kSilver(192, 192, 192);

// A funnel: what the filters panel beside it does.
QPixmap FilterPicture() {
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath funnel;
    funnel.moveTo(2, 3);
    funnel.lineTo(18, 3);
    funnel.lineTo(12, 10);
    funnel.lineTo(12, 17);
    funnel.lineTo(8, 15);
    funnel.lineTo(8, 10);
    funnel.closeSubpath();
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPath(funnel);
    return picture;
}

// A magnifying glass: the search bar beside it.
QPixmap SearchPicture() {
    QPixmap picture(kPictureSize, kPictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QRectF(2, 2, 11, 11));
    painter.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 12), QPointF(17, 17));
    return picture;
}

QLabel* Picture(QWidget* parent, const QPixmap& pixmap, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->setFixedSize(kPictureSize, kPictureSize);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

// The bar keeps a plain pointer to the frame, which is also its parent and so outlives its
// painting.
TObjListSidePanelFrame::TBar::TBar(TObjListSidePanelFrame* frame, bool squares)
    : QWidget(frame), FFrame(frame), FSquares(squares) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TObjListSidePanelFrame::TBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    FFrame->PaintBarBackground(painter, width(), height());
    if (FSquares)
        FFrame->PaintSquares(painter, width(), height());
}

TObjListSidePanelFrame::TObjListSidePanelFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("ObjListSidePanelFrame");
    setFixedWidth(33);
    resize(33, 448);
    // The starting layout fills the 448 pixels with gaps of 6: 0 to 89, 95 to 353 and 359 to 448.
    // It holds until FrameResize finds the three host controls set.
    FilterBar = new TBar(this, false);
    FilterBar->setObjectName("FilterBar");
    FilterBar->setGeometry(0, 0, 33, 89);
    ResultBar = new TBar(this, true);
    ResultBar->setObjectName("ResultBar");
    ResultBar->setGeometry(0, 95, 33, 258);
    SearchBar = new TBar(this, false);
    SearchBar->setObjectName("SearchBar");
    SearchBar->setGeometry(0, 359, 33, 89);
    // Created after the bars, so the pictures lie above them in the stacking order.
    FilterImage = Picture(this, FilterPicture(), "FilterImage");
    FilterImage->move(3, 32);
    SearchImage = Picture(this, SearchPicture(), "SearchImage");
    SearchImage->move(3, 408);
}

void TObjListSidePanelFrame::PaintBarBackground(QPainter& painter, int width, int height) {
    painter.fillRect(QRect(0, 0, width, height), kSilver);
}

// Empty for a height up to 24; above that the first square is taken without a further test.
// Another follows while its top lies above height - 8, which leaves room for its 9 painted rows. A
// height of 258 gives 24, 56 and so on to 248, as 248 is below 250 and 280 is not.
std::vector<int> TObjListSidePanelFrame::SquareTops(int height) {
    std::vector<int> tops;
    if (height <= 24)
        return tops;
    for (int top = 24;; top += 32) {
        tops.push_back(top);
        if (top + 32 >= height - 8)
            break;
    }
    return tops;
}

void TObjListSidePanelFrame::PaintSquares(QPainter& painter, int width, int height) {
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::white);
    // An 8 x 8 rectangle with a pen of 1 covers 9 x 9 pixels. In a bar 32 wide it starts at x = 16
    // - 4 = 12.
    for (const int top : SquareTops(height))
        painter.drawRect(QRect(width / 2 - 4, top, 8, 8));
}

// The control need not be a child of the strip, so both tops are taken in the window and
// subtracted. The control must lie in the same window as the strip, since mapTo needs an ancestor.
int TObjListSidePanelFrame::TopOf(const QWidget* control) const {
    return control->mapTo(window(), QPoint(0, 0)).y() - mapTo(window(), QPoint(0, 0)).y();
}

void TObjListSidePanelFrame::FrameResize() {
    if (!SearchPanel || !FiltersPanel || !ResultPanel)
        return;
    const int barWidth = width() - 1;
    const int filtersTop = TopOf(FiltersPanel);
    FilterBar->setGeometry(0, filtersTop + 1, barWidth, FiltersPanel->height() - 2);
    // Centred in its bar, like the search picture, wherever the filters
    // panel lies in the window.
    FilterImage->move((barWidth - kPictureSize) / 2,
                      FilterBar->y() + (FilterBar->height() - kPictureSize) / 2);
    const int resultTop = TopOf(ResultPanel);
    const int resultBottom = resultTop + ResultPanel->height();
    // The search bar takes the space from the result panel's bottom downwards; the search panel's
    // own geometry is not read.
    SearchBar->setGeometry(0, resultBottom + 1, barWidth, height() - resultBottom);
    SearchImage->move((barWidth - kPictureSize) / 2,
                      SearchBar->y() + (SearchBar->height() - kPictureSize) / 2);
    ResultBar->setGeometry(0, resultTop + 1, barWidth, ResultPanel->height() - 2);
}

void TObjListSidePanelFrame::UpdateBars() {
    FrameResize();
    if (FiltersPanel) {
        // isHidden() asks about the control itself: one out of sight merely because its parent is
        // not shown keeps its bar.
        FilterBar->setVisible(!FiltersPanel->isHidden());
        FilterImage->setVisible(!FiltersPanel->isHidden());
    }
    if (ResultPanel)
        ResultBar->setVisible(!ResultPanel->isHidden());
    if (SearchPanel) {
        SearchBar->setVisible(!SearchPanel->isHidden());
        SearchImage->setVisible(!SearchPanel->isHidden());
    }
}

void TObjListSidePanelFrame::SetHostControls(QWidget* filtersPanel, QWidget* resultPanel,
                                             QWidget* searchPanel) {
    // The old controls are released before the pointers are overwritten; otherwise the strip would
    // go on filtering events of widgets it no longer follows. A control destroyed meanwhile reads
    // as null here.
    for (QWidget* control : {FiltersPanel.data(), ResultPanel.data(), SearchPanel.data()}) {
        if (control != nullptr)
            control->removeEventFilter(this);
    }
    FiltersPanel = filtersPanel;
    ResultPanel = resultPanel;
    SearchPanel = searchPanel;
    for (QWidget* control : {FiltersPanel.data(), ResultPanel.data(), SearchPanel.data()}) {
        if (control != nullptr)
            control->installEventFilter(this);
    }
    UpdateBars();
}

bool TObjListSidePanelFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched == FiltersPanel || watched == ResultPanel || watched == SearchPanel)
                UpdateBars();
            break;
        default:
            break;
    }
    // The base answers false, so the control still receives the event.
    return QWidget::eventFilter(watched, event);
}

void TObjListSidePanelFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}
