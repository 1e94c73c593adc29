#pragma once

// TDocItemFrm: one block of the layout designer's page. It shows the
// block's name in its colours (lightened while the block's printing is off),
// can be dragged with the mouse inside its drag limits, offers the alignment
// of the block's text (one of three buttons down), buttons that widen or
// narrow it, and for the logo, the two signatures and the footer a button
// that opens their settings dialog. It keeps those four blocks' settings
// while the designer is open. The keys do what the mouse does: Tab reaches
// the block (its frame then shows the focus), where the arrows move it and
// Shift with the left or right arrow widens or narrows it, then the
// alignment chosen (the arrows choose another) and the other buttons.
// GUI thread only.

#include <QFrame>
#include <QPoint>

#include <functional>

#include "layout/designer_matrix.h"
#include "layout/designer_records.h"
#include "platform/geometry/rect_geometry.h"

class QLabel;
class QToolButton;
class TMySettings;

class TDocItemFrm : public QFrame {
  public:
    // Called with the block's left and top (parent coordinates) when a drag
    // ends.
    using TDropHandler = std::function<void(int left, int top, TDocItemFrm* block)>;
    // Called by the width buttons.
    using TSizeHandler = std::function<void(TDocItemSizeChange change, TDocItemFrm* block)>;
    // Called by the arrow keys.
    using TMoveHandler = std::function<void(TDocItemMove move, TDocItemFrm* block)>;
    // Called by Shift with the left (`toLeft`) or the right arrow.
    using TWidthKeyHandler = std::function<void(bool toLeft, TDocItemFrm* block)>;

    explicit TDocItemFrm(QWidget* parent = nullptr);

    // Stores the kind and sets the cursor (a hand unless the block cannot be
    // dragged), the caption and which buttons show.
    void SetItemType(TDocItem kind);
    TDocItem GetItemType() const { return FKind; }
    void SetBgColor(TColor color);
    void SetTextColor(TColor color);
    TColor GetBgColor() const { return FBgColor; }
    // Presses the matching alignment button (kAlignLeft, kAlignRight,
    // kAlignCenter).
    void SetTextAlignment(uint8_t alignment);
    // Left when its button is down, else right when that one is, else centre.
    uint8_t GetTextAlignment() const;
    void SetBoundLeft(bool bound);
    void SetBoundRight(bool bound);
    // The rectangle (parent coordinates, right and bottom exclusive) the
    // block must stay in while dragged; an empty one makes it undraggable.
    void SetDragLimits(const geometry::TRect& limits) { FLimits = limits; }
    const geometry::TRect& GetDragLimits() const { return FLimits; }
    bool IsOn() const { return FOn; }

    // Exchange the block's record with the settings object; kinds without a
    // record exchange nothing. LoadSettings also sets the "on" switch.
    void LoadSettings(const TMySettings& settings);
    void SaveSettings(TMySettings& settings) const;
    // Sets the caption again (after a change of the GUI language).
    void RefreshCaption();
    // Opens the block's settings dialog; on OK takes its answer, sets "on"
    // from its print switch and repaints.
    void EditSettings();

    // The colour the block is filled with now.
    QColor FillColor() const;

    TDropHandler FOnDrop;
    TSizeHandler FOnSizeChange;
    TMoveHandler FOnMove;
    TWidthKeyHandler FOnWidthKey;

    QLabel* LCaption = nullptr;
    QToolButton* SBLeftJustify = nullptr;
    QToolButton* SBCenter = nullptr;
    QToolButton* SBRightJustify = nullptr;
    QToolButton* SBSettings = nullptr;
    QToolButton* SBExpandLeft = nullptr;
    QToolButton* SBExpandRight = nullptr;
    QToolButton* SBShrinkLeft = nullptr;
    QToolButton* SBShrinkRight = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void PlaceButtons();
    void UpdateWidthButtons();
    void SizeChange(TDocItemSizeChange change);
    // Moves or widens the block for an arrow key; false for another key.
    bool ArrowKey(const QKeyEvent& event);

    TDocItem FKind = diNone;
    bool FBoundLeft = false;
    bool FBoundRight = false;
    TColor FBgColor = 0xC0C0C0;
    TColor FTextColor = 0x808080;
    bool FOn = true;
    geometry::TRect FLimits;
    bool FDragging = false;
    QPoint FGrabPoint;
    TDocItemFrameLogoSettings FLogo;
    TDocItemFrameIssSignSettings FIssSign;
    TDocItemFrameRecSignSettings FRecSign;
    TDocItemFrameFooterSettings FFooter;
};
