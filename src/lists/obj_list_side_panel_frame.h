#pragma once

// TObjListSidePanelFrame: the narrow strip on the left of a list window's
// list in the simple view. It paints three silver bars lined up with three
// controls of its host (the filters panel, the result list, the search panel
// under it): a filter picture in the first, a column of small white squares
// in the second, a magnifying glass in the third, each bar shown only while
// its control is. It only paints; it takes no clicks and sends nothing.
//
// The host sets the three controls (all of them; until then the strip moves
// nothing) and calls UpdateBars after panels moved or changed visibility.
// The strip also follows its own resizing. GUI thread only.

#include <QPointer>
#include <QWidget>
#include <vector>

class QLabel;

class TObjListSidePanelFrame : public QWidget {
  public:
    explicit TObjListSidePanelFrame(QWidget* parent = nullptr);

    // One bar: paints silver, the result bar its squares too.
    class TBar : public QWidget {
      public:
        TBar(TObjListSidePanelFrame* frame, bool squares);

      protected:
        void paintEvent(QPaintEvent* event) override;

      private:
        TObjListSidePanelFrame* FFrame;
        bool FSquares;
    };

    TBar* FilterBar = nullptr;
    TBar* ResultBar = nullptr;
    TBar* SearchBar = nullptr;
    QLabel* FilterImage = nullptr;  // 20 x 20
    QLabel* SearchImage = nullptr;  // 20 x 20
    // The host's controls; not owned (null again once destroyed).
    QPointer<QWidget> SearchPanel;
    QPointer<QWidget> FiltersPanel;
    QPointer<QWidget> ResultPanel;

    // Sets the three host controls and follows their moves, resizes and
    // visibility from then on (UpdateBars).
    void SetHostControls(QWidget* filtersPanel, QWidget* resultPanel, QWidget* searchPanel);

    // Fills (0, 0, width, height) with silver (192, 192, 192).
    virtual void PaintBarBackground(QPainter& painter, int width, int height);
    // Paints the result bar's white 9 x 9 squares, centred, at y = 24, 56, ...
    // while a square ends above the bar's bottom less 8.
    virtual void PaintSquares(QPainter& painter, int width, int height);
    // FrameResize, then each bar (with its picture) shown exactly while its
    // host control is not hidden.
    virtual void UpdateBars();
    // Lines the bars up with the host controls; nothing until all three are
    // set.
    void FrameResize();

    // The tops (y) of the squares PaintSquares paints in a bar of that height.
    static std::vector<int> SquareTops(int height);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The control's top in this frame's coordinates.
    int TopOf(const QWidget* control) const;
};
