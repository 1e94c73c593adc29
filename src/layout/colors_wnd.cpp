/*
 * Lets the user pick the colours, font family, base size and text styles of printed documents, and
 * shows each choice at once on sample labels. The colours live in FColors, while the family, size
 * and styles live in the controls themselves and are read back from there. LoadColors and LoadFont
 * fill the dialog before it is shown, and SaveColors and SaveFont copy the result out. Showing the
 * dialog takes a snapshot with State, and a close with any result but 1 puts that snapshot back.
 * Changes of the controls and colours end in UpdateSamples, which redraws all the samples.
 */
#include "layout/colors_wnd.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

#include "framework/core/number_field.h"
#include "layout/designer_records.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_number_field.h"
#include "ui_colors_wnd.h"

namespace {

// Stands in where the size field gives no number; SetDefault sets its own size, 9.
constexpr int kDefaultFontSize = 10;
constexpr int kLargestFontSize = 20;
// The documents' base font size.
constexpr TNumberField kDocumentFontSizeField{1.0, kLargestFontSize, 0, TNumberUnit::Plain,
                                              TEmptyNumber::Refused};

QColor AskColor(QWidget* parent, const QColor& current) {
    return QColorDialog::getColor(current, parent);
}

// Shows `label` in the font, styles and colours given; a background only
// for the table samples.
void StyleSample(QLabel* label, const QString& family, int size, TFontStyles styles, TColor text,
                 const TColor* background) {
    QFont font(family);
    // QFont takes point sizes above 0 only, and a sample must stay within its label: 0 is shown as
    // 1, 72 as 20.
    font.setPointSize(std::clamp(size, 1, kLargestFontSize));
    font.setBold((styles & fsBold) != 0);
    font.setItalic((styles & fsItalic) != 0);
    font.setUnderline((styles & fsUnderline) != 0);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(text));
    if (background != nullptr)
        palette.setColor(QPalette::Window, ColorToQColor(*background));
    // A label paints its palette's Window colour only with this on; without a background it stays
    // see-through.
    label->setAutoFillBackground(background != nullptr);
    label->setPalette(palette);
}

}  // namespace

TColorsWnd::TColorsWnd(QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      FChooseColor(AskColor),
      FUi(std::make_unique<Ui::ColorsWnd>()) {
    // Must come first: the field setup, the button searches and the connections below all need the
    // widgets it creates.
    FUi->setupUi(this);
    SetNumberField(FUi->EFontSize, kDocumentFontSizeField);
    setObjectName("ColorsWnd");
    setModal(true);
    FUi->CBFont->addItems(QFontDatabase::families());
    // Each style button shows its style on its letter.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        QFont font = button->font();
        // The style is read from the end of the button's object name in the form, so a renamed
        // button loses the look of its letter.
        const QString name = button->objectName();
        font.setBold(name.endsWith(QLatin1String("Bold")));
        font.setItalic(name.endsWith(QLatin1String("Italic")));
        font.setUnderline(name.endsWith(QLatin1String("Underline")));
        button->setFont(font);
    }

    // Each button is paired with a member of the colour record, not with a value, so a click reads
    // and changes whatever FColors holds at that moment.
    const std::pair<QPushButton*, TColor TDocumentColors::*> colorButtons[] = {
        {FUi->BOuterHeaderTextColor, &TDocumentColors::OuterHeaderText},
        {FUi->BOuterTextColor, &TDocumentColors::OuterText},
        {FUi->BCellTextColor, &TDocumentColors::CellText},
        {FUi->BCellBckgColor, &TDocumentColors::CellBackground},
        {FUi->BHeaderTextColor, &TDocumentColors::HeaderText},
        {FUi->BHeaderBckgColor, &TDocumentColors::HeaderBackground},
        {FUi->BLinesColor, &TDocumentColors::Lines},
    };
    for (const auto& [button, field] : colorButtons) {
        connect(button, &QPushButton::clicked, this,
                [this, field = field] { PickColor(FColors.*field); });
    }
    for (QToolButton* button : findChildren<QToolButton*>())
        connect(button, &QToolButton::toggled, this, [this] { UpdateSamples(); });
    connect(FUi->CBFont, &QComboBox::currentIndexChanged, this, [this] { UpdateSamples(); });
    connect(FUi->EFontSize, &QLineEdit::textChanged, this, [this] { UpdateSamples(); });
    connect(FUi->BDefault, &QPushButton::clicked, this, [this] { SetDefault(); });
    connect(FUi->BOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(FUi->BCancel, &QPushButton::clicked, this, [this] { done(2); });
    // Gives the dialog a complete state even when nothing is loaded before it is shown.
    LoadColors(TDocumentColors{});
    LoadFont(TDocumentFont{});
}

TColorsWnd::~TColorsWnd() = default;

void TColorsWnd::LoadColors(const TDocumentColors& colors) {
    FColors = colors;
    UpdateSamples();
}

void TColorsWnd::LoadFont(const TDocumentFont& font) {
    const QString name = QString::fromStdString(font.Name);
    // The match ignores case. A family not installed here is added at the top of the list, so that
    // saving gives back the same name instead of another font; an empty name that matches nothing
    // leaves no entry selected.
    int index = FUi->CBFont->findText(name, Qt::MatchFixedString);
    if (index < 0 && !name.isEmpty()) {
        FUi->CBFont->insertItem(0, name);
        index = 0;
    }
    FUi->CBFont->setCurrentIndex(index);
    ShowFieldNumber(FUi->EFontSize, font.BaseSize);
    SetStyles(font.OuterHeaderText, FUi->SBOuterHeaderTextBold, FUi->SBOuterHeaderTextItalic,
              FUi->SBOuterHeaderTextUnderline);
    SetStyles(font.OuterText, FUi->SBOuterTextBold, FUi->SBOuterTextItalic,
              FUi->SBOuterTextUnderline);
    SetStyles(font.CellText, FUi->SBCellTextBold, FUi->SBCellTextItalic, FUi->SBCellTextUnderline);
    SetStyles(font.HeaderText, FUi->SBHeaderTextBold, FUi->SBHeaderTextItalic,
              FUi->SBHeaderTextUnderline);
    // The controls signal only real changes, so a load of equal values would not redraw by itself.
    UpdateSamples();
}

void TColorsWnd::SaveColors(TDocumentColors& colors) const {
    colors = FColors;
}

void TColorsWnd::SaveFont(TDocumentFont& font) {
    // Taken only after FontSizeAccepted: a refused size keeps the font's.
    const int size = static_cast<int>(
        FieldNumberOr(FUi->EFontSize, font.BaseSize > 0 ? font.BaseSize : kDefaultFontSize));
    // Writes the number taken back into the field, so that the field and the record agree.
    ShowFieldNumber(FUi->EFontSize, size);
    font.Name = FUi->CBFont->currentText().toStdString();
    font.BaseSize = size;
    font.OuterHeaderText = Styles(FUi->SBOuterHeaderTextBold, FUi->SBOuterHeaderTextItalic,
                                  FUi->SBOuterHeaderTextUnderline);
    font.OuterText =
        Styles(FUi->SBOuterTextBold, FUi->SBOuterTextItalic, FUi->SBOuterTextUnderline);
    font.CellText = Styles(FUi->SBCellTextBold, FUi->SBCellTextItalic, FUi->SBCellTextUnderline);
    font.HeaderText =
        Styles(FUi->SBHeaderTextBold, FUi->SBHeaderTextItalic, FUi->SBHeaderTextUnderline);
}

// Fills the controls and FColors only; no record changes until the caller saves, and Cancel still
// brings back the values shown at the start.
void TColorsWnd::SetDefault() {
    TDocumentFont font;
    font.Name = QFontDatabase::families().contains(QStringLiteral("Arial"))
                    ? "Arial"
                    : FUi->CBFont->currentText().toStdString();
    font.BaseSize = 9;
    font.OuterHeaderText = fsBold;
    font.OuterText = 0;
    font.CellText = 0;
    font.HeaderText = fsBold;
    LoadFont(font);
    LoadColors(TDocumentColors{});
}

TColorsWnd::TState TColorsWnd::State() const {
    TState state;
    state.colors = FColors;
    state.font.Name = FUi->CBFont->currentText().toStdString();
    state.font.OuterHeaderText = Styles(FUi->SBOuterHeaderTextBold, FUi->SBOuterHeaderTextItalic,
                                        FUi->SBOuterHeaderTextUnderline);
    state.font.OuterText =
        Styles(FUi->SBOuterTextBold, FUi->SBOuterTextItalic, FUi->SBOuterTextUnderline);
    state.font.CellText =
        Styles(FUi->SBCellTextBold, FUi->SBCellTextItalic, FUi->SBCellTextUnderline);
    state.font.HeaderText =
        Styles(FUi->SBHeaderTextBold, FUi->SBHeaderTextItalic, FUi->SBHeaderTextUnderline);
    // The size is kept as typed, not as a number, so that even an unfinished entry can be put back
    // exactly; font.BaseSize is left unset here.
    state.sizeText = FUi->EFontSize->text();
    return state;
}

void TColorsWnd::SetState(const TState& state) {
    LoadFont(state.font);
    // Must follow LoadFont, which has just written the snapshot's unset BaseSize into this field.
    FUi->EFontSize->setText(state.sizeText);
    LoadColors(state.colors);
}

void TColorsWnd::SetStyles(TFontStyles styles, QToolButton* bold, QToolButton* italic,
                           QToolButton* underline) {
    bold->setChecked((styles & fsBold) != 0);
    italic->setChecked((styles & fsItalic) != 0);
    underline->setChecked((styles & fsUnderline) != 0);
}

TFontStyles TColorsWnd::Styles(const QToolButton* bold, const QToolButton* italic,
                               const QToolButton* underline) const {
    // The flags are combined as int, hence the cast back: bold and underline checked give fsBold |
    // fsUnderline.
    return static_cast<TFontStyles>((bold->isChecked() ? fsBold : 0) |
                                    (italic->isChecked() ? fsItalic : 0) |
                                    (underline->isChecked() ? fsUnderline : 0));
}

// `color` is a member of FColors, changed in place. A cancelled colour dialog returns an invalid
// colour, and the old one stays.
void TColorsWnd::PickColor(TColor& color) {
    const QColor chosen = FChooseColor(this, ColorToQColor(color));
    if (!chosen.isValid())
        return;
    color = QColorToColor(chosen);
    UpdateSamples();
}

void TColorsWnd::UpdateSamples() {
    const QString family = FUi->CBFont->currentText();
    const int size = static_cast<int>(FieldNumberOr(FUi->EFontSize, kDefaultFontSize));
    const TState state = State();
    StyleSample(FUi->LOuterHeaderText, family, size, state.font.OuterHeaderText,
                FColors.OuterHeaderText, nullptr);
    StyleSample(FUi->LOuterText, family, size, state.font.OuterText, FColors.OuterText, nullptr);
    StyleSample(FUi->LCellText, family, size, state.font.CellText, FColors.CellText,
                &FColors.CellBackground);
    StyleSample(FUi->LHeaderText, family, size, state.font.HeaderText, FColors.HeaderText,
                &FColors.HeaderBackground);
    // The lines' colour is shown as the colour of the label's text, with no style.
    StyleSample(FUi->LLines, family, size, 0, FColors.Lines, nullptr);
}

void TColorsWnd::showEvent(QShowEvent* event) {
    // What was loaded before showing is the state that a cancelled dialog returns to.
    FShown = State();
    QDialog::showEvent(event);
    FShownControls.Remember(this);
}

bool TColorsWnd::FontSizeAccepted() {
    return TypedNumberAccepted(FUi->EFontSize);
}

void TColorsWnd::done(int result) {
    // A size the documents cannot take is refused here, never changed into
    // another one on save.
    if (result == 1 && !FontSizeAccepted())
        return;
    // Asked before anything is restored, so a user who decides to stay keeps the edits.
    if (!MayCloseWithoutSaving(*this, result, FShownControls, FUi->BOK))
        return;
    // The dialog may be read or shown again after a cancel, and then holds the values it was
    // opened with.
    if (result != 1)
        SetState(FShown);
    // Escape and the close box arrive as QDialog's 0 and leave as 2, so callers see just 1 or 2.
    QDialog::done(result == 1 ? 1 : 2);
}
