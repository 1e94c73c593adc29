#pragma once

// TColorsWnd ("Documents' colors and font"): the colours of printed sales
// documents (texts and headers outside and inside tables, lines, the two
// table backgrounds), the font (one of the screen's fonts) with its base size
// and the bold, italic and underline styles of the four kinds of text, shown
// at once on five samples. The designer keeps one for its whole life:
// LoadColors and LoadFont when it is shown, exec for the user, SaveColors and
// SaveFont when the designer saves. Cancel (and every way of closing but OK)
// puts back what the dialog showed when it came up and answers 2; OK
// answers 1. GUI thread only.

#include <QDialog>

#include <functional>
#include <memory>

#include "shell/settings/document_layout.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/unsaved_changes.h"

namespace Ui {
class ColorsWnd;
}
class QColor;
class QToolButton;

class TColorsWnd : public QDialog, public TBaseForm {
  public:
    explicit TColorsWnd(QWidget* parent = nullptr);
    ~TColorsWnd() override;

    void LoadColors(const TDocumentColors& colors);
    // Selects the font's name in the list (a name the screen lacks is added
    // to it) and shows the size and styles.
    void LoadFont(const TDocumentFont& font);
    void SaveColors(TDocumentColors& colors) const;
    // The size is read as a whole number: unreadable text counts as 0, 0
    // becomes 10, above 20 becomes 20; the corrected size is written back
    // into the field.
    void SaveFont(TDocumentFont& font);
    // "Arial" when the screen has it, size 9, bold headers outside and inside
    // tables, black texts and lines, white backgrounds.
    void SetDefault();

    // Asks for a colour starting at `current`; an invalid colour when
    // cancelled. Tests replace it.
    std::function<QColor(QWidget* parent, const QColor& current)> FChooseColor;

    // OK (1) first checks the size: a text that is no whole number from 1
    // to 20 is refused in an error box naming the range, the dialog stays
    // open with the field focused. Any other result puts back what the
    // dialog showed when it came up.
    void done(int result) override;

    std::unique_ptr<Ui::ColorsWnd> FUi;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct TState {
        TDocumentColors colors;
        TDocumentFont font;
        QString sizeText;
    };
    TState State() const;
    void SetState(const TState& state);
    void SetStyles(TFontStyles styles, QToolButton* bold, QToolButton* italic,
                   QToolButton* underline);
    TFontStyles Styles(const QToolButton* bold, const QToolButton* italic,
                       const QToolButton* underline) const;
    void PickColor(TColor& color);
    void UpdateSamples();
    bool FontSizeAccepted();

    TDocumentColors FColors;
    TState FShown;
    TShownValues FShownControls;
};
