#pragma once

// TDesignerWnd ("Documents designer"): arranges the blocks of printed sales
// documents on a page of two columns and ten rows (drag a block to another
// cell or between rows, widen or narrow it, choose its text alignment, switch
// the optional blocks on or off), and opens the margins and colours dialogs.
// The keys do all of it: Tab reaches each block and its buttons, the arrows
// move the block a row up or down or into the other half of its row, Shift
// with the left or right arrow widens or narrows it by half a row. The page
// is drawn smaller where the screen is not high enough to show it whole.
// It is made with the services of the window that opens it, and works on
// its own copy of the layout: every show starts again from their settings,
// Save (result 1) writes the copy into those settings in memory, Discard and
// every other way of closing (result 2) leave it as it was; after a change
// they ask first (shell/toolkit/unsaved_changes.h). Example hands a scratch
// settings object with the unsaved layout to the example handler, which
// later layers install. The documents settings page keeps one of its own;
// GUI thread only.

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

#include "layout/designer_matrix.h"
#include "layout/designer_records.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"

namespace Ui {
class DesignerWnd;
}
class TColorsWnd;
class TDocItemFrm;
class TMarginsWnd;
class TMySettings;

class TDesignerWnd : public QDialog, public TBaseForm, public TServicesWindow {
  public:
    // Shows a sample document laid out with `settings` (a scratch object that
    // the designer frees after the call, also when it throws).
    using TExampleHandler = std::function<void(TDesignerWnd& designer, TMySettings& settings)>;

    // The page picture's size in pixels.
    static constexpr int kPageWidth = 550;
    static constexpr int kPageHeight = 780;

    // The Example button runs `example`; without one it is disabled.
    explicit TDesignerWnd(const TApplicationServices& services, QWidget* parent = nullptr,
                          TExampleHandler example = {});
    ~TDesignerWnd() override;

    // Takes the layout, the blocks' settings, margins, spacing, colours and
    // font from `settings` and places the blocks (what every show does with
    // the program's settings).
    void LoadFrom(const TMySettings& settings);
    // Writes the working layout, the alignments read back from the blocks,
    // margins and spacing, colours and font, the blocks' settings and the
    // page background into `settings`.
    void DoSave(TMySettings& settings);

    // Places and sizes the blocks from the working matrix and sets their
    // bounds and drag limits.
    void InvoiceMatrixToBoxes();
    void InvoiceAlignmentsToBoxes();
    void BoxesToInvoiceAlignments();
    // The block of a kind; null for a kind without one.
    TDocItemFrm* FindFrame(TDocItem kind) const;
    // The block's new cell from its left and top after a drag; then the
    // blocks are placed again.
    void DocItemDropped(int left, int top, TDocItemFrm* block);
    void DocItemSizeChangeRequest(TDocItemSizeChange change, TDocItemFrm* block);
    // The arrow keys' move of a block (MoveDocItem); then the blocks are
    // placed again and the block is scrolled into view.
    void DocItemMoveRequest(TDocItemMove move, TDocItemFrm* block);
    // The default matrix and alignments.
    void SetDefaultLayout();
    // Runs the example handler with a scratch settings object filled by
    // DoSave; nothing without a handler.
    void RunExample();

    const TInvoiceMatrix& Matrix() const { return FMatrix; }
    const TItemAlignment& Alignments() const { return FAlignments; }
    // The page picture's top left corner in the blocks' coordinates.
    // Tests place their drags on the page through it.
    QPoint PageOrigin() const;
    // How large the page is drawn: 1 at its full size, less on a screen
    // too low for it (never below kLeastScale).
    double Scale() const { return FScale; }
    static constexpr double kLeastScale = 0.6;
    // Whether the layout, the blocks' settings or those of the margins and
    // colours dialogs differ from what the window showed when it opened.
    bool Changed();
    TMarginsWnd* MarginsWnd() const { return FMarginsWnd; }
    TColorsWnd* ColorsWnd() const { return FColorsWnd; }
    const std::array<TDocItemFrm*, 9>& Blocks() const { return FBlocks; }

    void OnShellLoaded() override;
    void done(int result) override;

    std::unique_ptr<Ui::DesignerWnd> FUi;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CentrePage();
    void EditPageBackground();
    // A length of the full-size page at the scale it is drawn.
    int Px(int units) const;

    TInvoiceMatrix FMatrix{};
    TItemAlignment FAlignments{};
    TDocItemFramePageBcgSettings FPageBcg;
    std::array<TDocItemFrm*, 9> FBlocks{};
    TMarginsWnd* FMarginsWnd = nullptr;
    TColorsWnd* FColorsWnd = nullptr;
    double FScale = 1.0;
    // What the window showed when it opened, as Save would store it.
    std::unique_ptr<TMySettings> FShown;
    TExampleHandler FExample;
};
