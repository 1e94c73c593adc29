/*
 * Lets the user arrange the blocks of a printed document on a scaled page and writes the result to
 * the settings. FMatrix is the truth about places: a drop, a key or a width button changes it
 * through the grid functions, and InvoiceMatrixToBoxes then places the block widgets from it. Text
 * alignments go the other way, living in the blocks and being read back when saving. Showing the
 * window loads the stored settings and keeps a snapshot in FShown, with which done compares the
 * present state before it lets unsaved work go.
 */
#include "layout/designer_wnd.h"

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "layout/colors_wnd.h"
#include "layout/doc_item_frm.h"
#include "layout/image_params_wnd.h"
#include "layout/margins_wnd.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/unsaved_changes.h"
#include "shell/toolkit/window_placement.h"
#include "shell/toolkit/window_translation.h"
#include "ui_designer_wnd.h"

namespace {

// The page's geometry at its full size; the page is drawn smaller when the
// screen has not its height (TDesignerWnd::Px).
constexpr int kRowHeight = 80;
// Five units less than a row, which leaves a gap between blocks in neighbouring rows.
constexpr int kBlockHeight = 75;
// Taller than a plain block by 112 - 75 = 37 units; rows below the products are pushed down by
// that much.
constexpr int kProductsHeight = 112;
constexpr int kSideMargin = 50;
constexpr int kHalfWidth = 175;
constexpr int kFullWidth = 450;
// Both layouts end at the same right edge: 325 + 175 = 500 and 50 + 450 = 500.
constexpr int kRightColumn = 325;
// The middle of the gap between the two halves, which runs from 50 + 175 = 225 to 325.
constexpr int kColumnSplit = 275;

struct TBlockLook {
    TDocItem kind;
    TColor background;
    TColor text;
};

// In the settings' colour order: red in the low byte.
constexpr TColor Rgb(int r, int g, int b) {
    return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

// The order of the rows fixes which kind each entry of FBlocks gets, the numbers in the object
// names and the order of the Tab key. The constructor reads one row for each block, so the table
// and FBlocks must keep the same length.
constexpr TBlockLook kBlockLooks[9] = {
    {diHeader, Rgb(0x9c, 0xda, 0x76), Rgb(0x20, 0x4b, 0x07)},
    {diRecipient, Rgb(0xff, 0xbb, 0x76), Rgb(0x82, 0x46, 0x06)},
    {diIssuer, Rgb(0xff, 0xbb, 0x76), Rgb(0x82, 0x46, 0x06)},
    {diDateLocation, Rgb(0xff, 0xbb, 0x76), Rgb(0x82, 0x46, 0x06)},
    {diLogo, Rgb(0xfb, 0x93, 0x77), Rgb(0x6f, 0x28, 0x05)},
    {diProducts, Rgb(0xc3, 0xbd, 0xc8), Rgb(0x5a, 0x48, 0x66)},
    {diRecipientSignature, Rgb(0xe5, 0xe1, 0x6b), Rgb(0x7b, 0x77, 0x0b)},
    {diIssuerSignature, Rgb(0xe5, 0xe1, 0x6b), Rgb(0x7b, 0x77, 0x0b)},
    {diFooter, Rgb(0xc3, 0xbd, 0xc8), Rgb(0x5a, 0x48, 0x66)},
};

}  // namespace

TDesignerWnd::TDesignerWnd(const TApplicationServices& services, QWidget* parent,
                           TExampleHandler example)
    : QDialog(parent),
      TBaseForm(this),
      TServicesWindow(services),
      FUi(std::make_unique<Ui::DesignerWnd>()),
      FExample(std::move(example)) {
    FUi->setupUi(this);
    setObjectName("DesignerWnd");
    setModal(true);
    FUi->BPageBcg->hide();
    FUi->PPage->setAutoFillBackground(false);
    QPalette page = FUi->IPage->palette();
    page.setColor(QPalette::Window, Qt::white);
    page.setColor(QPalette::WindowText, Qt::black);
    FUi->IPage->setPalette(page);
    FUi->IPage->setLineWidth(1);
    FUi->IPage->setFixedSize(kPageWidth, kPageHeight);
    // The page, then the buttons under it.
    QWidget* previous = nullptr;

    for (size_t k = 0; k < FBlocks.size(); ++k) {
        // Owned by its Qt parent PPage; FBlocks holds plain pointers. Block positions are
        // therefore in PPage's coordinates, the same ones in which the drop handler compares them
        // with the page.
        auto* block = new TDocItemFrm(FUi->PPage);
        block->setObjectName(QStringLiteral("DocFrame%1").arg(k + 1));
        block->FOnDrop = [this](int left, int top, TDocItemFrm* frame) {
            DocItemDropped(left, top, frame);
        };
        block->FOnSizeChange = [this](TDocItemSizeChange change, TDocItemFrm* frame) {
            DocItemSizeChangeRequest(change, frame);
        };
        block->FOnMove = [this](TDocItemMove move, TDocItemFrm* frame) {
            DocItemMoveRequest(move, frame);
        };
        block->FOnWidthKey = [this](bool toLeft, TDocItemFrm* frame) {
            // No answer means the key has no effect on this block, for instance an arrow towards
            // the side it already fills.
            if (const std::optional<TDocItemSizeChange> change =
                    SizeChangeByKey(FMatrix, frame->GetItemType(), toLeft))
                DocItemSizeChangeRequest(*change, frame);
        };
        block->SetItemType(kBlockLooks[k].kind);
        block->SetBgColor(kBlockLooks[k].background);
        block->SetTextColor(kBlockLooks[k].text);
        // Hidden until InvoiceMatrixToBoxes finds the block's kind in the grid.
        block->hide();
        FBlocks[k] = block;
        // Tab goes from a block to its own buttons, then to the next block, and after the last
        // button to BDefault. Each link starts from the widget linked before it, so the calls must
        // be made in this order.
        if (previous != nullptr)
            setTabOrder(previous, block);
        previous = block;
        for (QToolButton* button : block->findChildren<QToolButton*>()) {
            setTabOrder(previous, button);
            previous = button;
        }
    }
    setTabOrder(previous, FUi->BDefault);

    // Both dialogs are kept as long as the window, and hold their values between openings. What
    // the user accepts in them reaches a settings object only through DoSave.
    FMarginsWnd = new TMarginsWnd(this);
    FColorsWnd = new TColorsWnd(this);

    // The page is scaled to the viewport, so its resizes are watched in eventFilter.
    FUi->SBPage->viewport()->installEventFilter(this);
    connect(FUi->BSave, &QPushButton::clicked, this, [this] {
        // Closing stands in the same guarded call after the save: if DoSave throws, done is not
        // reached and the window stays open with the edits.
        Guarded([this] {
            DoSave(Services().Settings);
            done(1);
        });
    });
    connect(FUi->BCancel, &QPushButton::clicked, this, [this] { done(2); });
    // Escape and the close box: as Discard, which asks when something
    // changed.
    connect(FUi->BDefault, &QPushButton::clicked, this,
            [this] { Guarded([this] { SetDefaultLayout(); }); });
    connect(FUi->BColors, &QPushButton::clicked, this, [this] { ExecOver(*FColorsWnd, this); });
    connect(FUi->BMargins, &QPushButton::clicked, this, [this] { ExecOver(*FMarginsWnd, this); });
    connect(FUi->BExample, &QPushButton::clicked, this,
            [this] { Guarded([this] { RunExample(); }); });
    connect(FUi->BPageBcg, &QPushButton::clicked, this,
            [this] { Guarded([this] { EditPageBackground(); }); });

    // The grid needs contents before CentrePage, which ends by placing the blocks from it.
    TMySettings::GetDefaultInvoiceMatrix(FMatrix);
    TMySettings::GetDefaultAlignments(FAlignments);
    CentrePage();
}

TDesignerWnd::~TDesignerWnd() = default;

// The two kept dialogs are translated here along with the block captions; the page background
// dialog is made anew for each use and translated there.
void TDesignerWnd::OnShellLoaded() {
    for (TDocItemFrm* block : FBlocks)
        block->RefreshCaption();
    GLS_UpdateMe(FMarginsWnd);
    GLS_UpdateMe(FColorsWnd);
}

void TDesignerWnd::LoadFrom(const TMySettings& settings) {
    settings.GetInvoiceMatrix(FMatrix);
    settings.GetInvoiceAlignments(FAlignments);
    // Rows left empty by hand-edited files close up, so that row 8 is free
    // for the moves that push rows down.
    ClearEmptyLines(FMatrix);
    for (TDocItemFrm* block : FBlocks)
        block->LoadSettings(settings);
    FMarginsWnd->LoadData(settings.DocumentSpacing);
    FColorsWnd->LoadColors(settings.DocumentColors);
    FColorsWnd->LoadFont(settings.DocumentFont);
    LoadRecord(settings, FPageBcg);
    // Comes after the blocks have loaded their own settings, and works on the grid already closed
    // up above.
    InvoiceMatrixToBoxes();
    InvoiceAlignmentsToBoxes();
}

// Writes the complete look into whichever object is given: the stored settings, the scratch copy
// for the example, or the throwaway copies used to detect changes. It is not const, since SaveFont
// may correct the size in the colours dialog's field and the alignments are gathered into
// FAlignments.
void TDesignerWnd::DoSave(TMySettings& settings) {
    settings.SetInvoiceMatrix(FMatrix);
    // Has to come before the next line, because FAlignments is out of date once the user has
    // changed an alignment in a block.
    BoxesToInvoiceAlignments();
    settings.SetInvoiceAlignments(FAlignments);
    FMarginsWnd->SaveData(settings.DocumentSpacing);
    FColorsWnd->SaveColors(settings.DocumentColors);
    FColorsWnd->SaveFont(settings.DocumentFont);
    for (TDocItemFrm* block : FBlocks)
        block->SaveSettings(settings);
    // Written back even if nobody edited it, so that saving keeps the background that was loaded.
    SaveRecord(FPageBcg, settings);
}

void TDesignerWnd::RunExample() {
    if (!FExample)
        return;
    // A separate object lets the example show unsaved edits while the stored settings stay as they
    // are.
    auto scratch = std::make_unique<TMySettings>();
    // The sample's place of issue and payment date follow the stored
    // settings; the look is the designer's.
    scratch->Place = Services().Settings.Place;
    scratch->PaymentTimingAsDate = Services().Settings.PaymentTimingAsDate;
    DoSave(*scratch);
    FExample(*this, *scratch);
}

// Resets the places and the alignments. Margins, colours, font and the blocks' own settings are
// left alone, and nothing is stored until the user saves.
void TDesignerWnd::SetDefaultLayout() {
    TMySettings::GetDefaultInvoiceMatrix(FMatrix);
    TMySettings::GetDefaultAlignments(FAlignments);
    InvoiceMatrixToBoxes();
    InvoiceAlignmentsToBoxes();
}

TDocItemFrm* TDesignerWnd::FindFrame(TDocItem kind) const {
    for (TDocItemFrm* block : FBlocks) {
        if (block->GetItemType() == kind)
            return block;
    }
    // A kind without a block, such as diNone, gives null, which callers have to test.
    return nullptr;
}

QPoint TDesignerWnd::PageOrigin() const {
    return FUi->IPage->pos();
}

// Converts full-size units to pixels at the present scale, rounded to the nearest: at 0.75 a block
// of 75 units becomes 56 pixels (56.25) and a row of 80 becomes 60. Lengths are rounded one by
// one, so a sum of converted parts can differ by a pixel from the converted sum.
int TDesignerWnd::Px(int units) const {
    return static_cast<int>(std::lround(units * FScale));
}

void TDesignerWnd::InvoiceMatrixToBoxes() {
    const int pageLeft = FUi->IPage->x();
    const int pageTop = FUi->IPage->y();
    const int rowHeight = Px(kRowHeight);
    const int blockHeight = Px(kBlockHeight);
    const int productsHeight = Px(kProductsHeight);
    const int productsExtra = productsHeight - blockHeight;
    const int sideMargin = Px(kSideMargin);
    const int pageWidth = Px(kPageWidth);
    const int pageHeight = Px(kPageHeight);
    // Raised only after a whole row is done, so the products' own row is not shifted and the rows
    // under it are.
    bool productsAbove = false;
    // Notes which blocks the grid holds; the second loop hides the others. Indexed like FBlocks.
    std::array<bool, 9> placed{};
    for (int row = 0; row < kMatrixRows; ++row) {
        bool productsInRow = false;
        for (int column = 0; column < kMatrixColumns; ++column) {
            const TDocItem kind = MatrixAt(FMatrix, column, row);
            if (kind == diNone)
                continue;
            if (column == 1 && MatrixAt(FMatrix, 0, row) == kind)
                continue;  // the right half of a full-width block
            TDocItemFrm* block = FindFrame(kind);
            if (block == nullptr)
                continue;
            productsInRow = productsInRow || kind == diProducts;
            // The footer hangs from the page's bottom edge whatever its row. For the rest at full
            // size, with the page 5 pixels from the top, row 2 starts at 160 + 5 + 10 = 175, or at
            // 175 + 37 = 212 when the products stand above it.
            const int top = kind == diFooter ? pageTop + pageHeight - rowHeight
                                             : row * rowHeight + pageTop + Px(10) +
                                                   (productsAbove ? productsExtra : 0);
            const int height = kind == diProducts ? productsHeight : blockHeight;
            const bool fullWidth = column == 0 && MatrixAt(FMatrix, 1, row) == kind;
            int left = pageLeft + sideMargin;
            int width = Px(kHalfWidth);
            if (fullWidth)
                width = Px(kFullWidth);
            else if (column == 1)
                left = pageLeft + Px(kRightColumn);
            // Tells the block which edges of the row it touches: a half-width one touches one
            // side, a full-width one both.
            block->SetBoundLeft(column == 0);
            block->SetBoundRight(column == 1 || fullWidth);
            block->setGeometry(left, top, width, height);
            block->show();
            placed[static_cast<size_t>(std::find(FBlocks.begin(), FBlocks.end(), block) -
                                       FBlocks.begin())] = true;
        }
        productsAbove = productsAbove || productsInRow;
    }

    // Blocks above the products move above it, the signatures below it.
    const TDocItemFrm* products = FindFrame(diProducts);
    // isVisibleTo answers for the block itself even while the window is not yet on the screen;
    // isVisible would be false then, as in the layout made by the constructor.
    const bool productsShown = products != nullptr && products->isVisibleTo(FUi->PPage);
    const int productsTop = productsShown ? products->y() : pageTop + pageHeight;
    // QRect::bottom is the last row of pixels inside the rectangle, so one is added to reach the
    // edge. Without products the limits fall back to the page's own edges.
    const int productsBottom = productsShown ? products->geometry().bottom() + 1 : pageTop;
    for (size_t k = 0; k < FBlocks.size(); ++k) {
        TDocItemFrm* block = FBlocks[k];
        if (!placed[k]) {
            block->hide();
            continue;
        }
        const TDocItem kind = block->GetItemType();
        // Stays at its default for the products and the footer, which the grid functions treat as
        // fixed.
        geometry::TRect limits;
        // Signatures may be dragged between the products and the footer: the 85 units kept at the
        // bottom are the footer's row of 80 and a gap of 5.
        if (kind == diIssuerSignature || kind == diRecipientSignature) {
            limits = {pageLeft + sideMargin, productsBottom + Px(5),
                      pageLeft + pageWidth - sideMargin, pageTop + pageHeight - Px(85)};
        } else if (kind != diProducts && kind != diFooter) {
            limits = {pageLeft + sideMargin, pageTop - Px(5), pageLeft + pageWidth - sideMargin,
                      productsTop - Px(5)};
        }
        block->SetDragLimits(limits);
    }
}

void TDesignerWnd::InvoiceAlignmentsToBoxes() {
    for (const TItemAlignmentPair& pair : FAlignments) {
        // Pairs whose kind has no block are passed over, here and in the way back, where they keep
        // the alignment they had.
        if (TDocItemFrm* block = FindFrame(static_cast<TDocItem>(pair.item)))
            block->SetTextAlignment(pair.alignment);
    }
}

void TDesignerWnd::BoxesToInvoiceAlignments() {
    for (TItemAlignmentPair& pair : FAlignments) {
        if (const TDocItemFrm* block = FindFrame(static_cast<TDocItem>(pair.item)))
            pair.alignment = block->GetTextAlignment();
    }
}

void TDesignerWnd::DocItemDropped(int left, int top, TDocItemFrm* block) {
    const int pageLeft = FUi->IPage->x();
    const int pageTop = FUi->IPage->y();
    const int rowHeight = Px(kRowHeight);
    const int productsExtra = Px(kProductsHeight) - Px(kBlockHeight);
    // The block's left edge decides the column, not the mouse position.
    const int column = left > pageLeft + Px(kColumnSplit) ? 1 : 0;
    int target = -1;
    bool swap = false;
    bool productsPassed = false;
    for (int row = 0; row < kMatrixRows; ++row) {
        const bool products = MatrixAt(FMatrix, column, row) == diProducts;
        const int middle = row * rowHeight + pageTop + Px(5) +
                           (productsPassed ? productsExtra : 0) +
                           (products ? Px(50) : productsExtra);
        productsPassed = productsPassed || products;
        if (middle > top) {
            target = row;
            // Near the line the drop swaps, farther above it inserts. For row 1 with its line at
            // 127 and a block 75 high, the bound is 37 + 7 = 44: a top from 84 to 126 swaps with
            // the block there, and one from 47 to 83 opens a new row between rows 0 and 1.
            swap = middle - top < block->height() / 2 + Px(7);
            break;
        }
    }
    if (target < 0)
        target = 0;
    // The loop above also covers the footer's row; DropDocItem turns that target into row 8.
    DropDocItem(FMatrix, block->GetItemType(), {column, target}, swap);
    // Done even when the grid did not change, so that a block let go in a place that has no effect
    // returns to its cell.
    InvoiceMatrixToBoxes();
}

void TDesignerWnd::DocItemSizeChangeRequest(TDocItemSizeChange change, TDocItemFrm* block) {
    ChangeDocItemSize(FMatrix, block->GetItemType(), change);
    InvoiceMatrixToBoxes();
    // The new layout may have put the block outside the visible part of the scrolled page.
    FUi->SBPage->ensureWidgetVisible(block);
}

void TDesignerWnd::DocItemMoveRequest(TDocItemMove move, TDocItemFrm* block) {
    // Unlike after a drag, the widget has not moved yet, so an unchanged grid needs no new layout.
    if (MoveDocItem(FMatrix, block->GetItemType(), move))
        InvoiceMatrixToBoxes();
    FUi->SBPage->ensureWidgetVisible(block);
}

void TDesignerWnd::EditPageBackground() {
    TImageParamsWnd dialog(this);
    GLS_UpdateMe(&dialog);
    dialog.LoadSettings(FPageBcg);
    // Any other answer leaves FPageBcg untouched. Accepted values stay in the window until DoSave
    // writes them.
    if (dialog.exec() == 1)
        dialog.SaveSettings(FPageBcg);
}

// Fits the page to the viewport. The scale comes first because Px depends on it, then the page's
// size and position, and last the blocks, whose places are worked out from the page's. The smaller
// of the two ratios is taken so that both height and width fit, and the page is not enlarged
// beyond full size.
void TDesignerWnd::CentrePage() {
    const QSize free = FUi->SBPage->viewport()->size();
    // The whole page in the room the window has (a screen of 768 lines
    // has less than the page's full height), down to a size where the
    // blocks still show their names and buttons; below that it scrolls.
    FScale = std::clamp(std::min(static_cast<double>(free.height() - 10) / kPageHeight,
                                 static_cast<double>(free.width()) / kPageWidth),
                        kLeastScale, 1.0);
    const int pageWidth = Px(kPageWidth);
    const int pageHeight = Px(kPageHeight);
    FUi->IPage->setFixedSize(pageWidth, pageHeight);
    const int width = std::max(free.width(), pageWidth);
    // The 10 pixels are the ones taken off the height for the scale: 5 above the page and 5 below.
    const int height = std::max(free.height(), pageHeight + 10);
    FUi->PPage->resize(width, height);
    // A page wider than the viewport starts at the left edge, since a negative position could not
    // be reached by scrolling.
    const int left = std::max(0, (free.width() - pageWidth) / 2);
    const int top = std::max(5, (free.height() - pageHeight) / 2);
    FUi->IPage->move(left, top);
    InvoiceMatrixToBoxes();
}

bool TDesignerWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FUi->SBPage->viewport() && event->type() == QEvent::Resize)
        CentrePage();
    // The event is passed on, so the viewport still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void TDesignerWnd::showEvent(QShowEvent* event) {
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Loading again then would throw away the user's edits.
    if (!event->spontaneous()) {
        // As large as the screen lets it be, frame and all, with its row of
        // buttons on the screen.
        const QRect room = ScreenRoomFor(this);
        if (!room.isEmpty())
            setGeometry(room);
        FUi->BExample->setEnabled(static_cast<bool>(FExample));
        LoadFrom(Services().Settings);
        // The snapshot is taken by DoSave from the controls just loaded, not copied from the
        // stored settings. Anything the controls correct on the way is thus the same on both sides
        // of the comparison in Changed.
        FShown = std::make_unique<TMySettings>();
        DoSave(*FShown);
    }
    QDialog::showEvent(event);
}

bool TDesignerWnd::Changed() {
    // Without a snapshot, before the first show or after closing, there is nothing to lose.
    if (FShown == nullptr)
        return false;
    // Starts from the same defaults as the snapshot, so fields that DoSave leaves alone cannot
    // count as a change.
    TMySettings now;
    DoSave(now);
    return !SameDocumentLook(now, *FShown);
}

void TDesignerWnd::done(int result) {
    if (result != 1) {
        // What was placed, set or chosen is not dropped without a question;
        // an unchanged layout closes at once.
        const std::optional<int> decided =
            CloseResultAfterAsking(2, Changed(), "WindowChangesPrompt");
        // No decision means the user wants to go on editing, so the window stays open.
        if (!decided)
            return;
        if (*decided == QDialog::Accepted) {
            // The button's handler saves and calls done(1), which comes back into this method,
            // skips the question and closes. That is why this outer call returns without closing
            // anything itself.
            FUi->BSave->click();
            return;
        }
    }
    FShown.reset();
    // Callers get 1 or 2 and nothing else: Escape arrives here as 0 from QDialog and leaves as 2.
    QDialog::done(result == 1 ? 1 : 2);
}
