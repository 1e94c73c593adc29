/*
 * Builds two modal question windows whose answers are radio buttons with wrapping labels beside
 * them. The constructors lay out widgets that have object names but no texts; window translation
 * supplies the texts, and OnShellLoaded then moves those of the buttons to their labels. QDialog
 * sends OK, Escape and the title bar alike through done, which both windows override: the first
 * works out its result from the checked button and asks for confirmation, the second refuses to
 * close unless BOK has set FClosing.
 */
#include "shell/startup/conversion_prompts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/startup/earlier_data_conversion.h"
#include "shell/toolkit/typed_ahead_keys.h"
#include "shell/toolkit/window_registry.h"

namespace {

// Scales with the parent's font: a 10 point window gets a 14 point header.
QLabel* MakeHeader(QWidget* parent) {
    auto* header = new QLabel(parent);
    header->setObjectName("LHeader");
    QFont font("Arial");
    font.setBold(true);
    font.setPointSizeF(parent->font().pointSizeF() * 1.4);
    header->setFont(font);
    header->setWordWrap(true);
    return header;
}

// Plain text keeps a translated text containing "<" or "&" from being read as rich text.
QLabel* MakeText(QWidget* parent, const char* name) {
    auto* text = new QLabel(parent);
    text->setObjectName(name);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextFormat(Qt::PlainText);
    return text;
}

// Radio buttons with the same parent exclude each other, so the choices of a window must all be
// made with that window as parent.
QRadioButton* MakeChoice(QWidget* parent, const char* name) {
    auto* choice = new QRadioButton(parent);
    choice->setObjectName(name);
    return choice;
}

// The wrapping caption of a radio button: window translation puts the text
// of the button's key on the button, where a long text cannot wrap, and
// MoveCaption hands it to this label; a click on the label chooses the
// button.
class TChoiceCaption : public QLabel {
  public:
    TChoiceCaption(QRadioButton* button, QWidget* parent) : QLabel(parent), FButton(button) {
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
    }
    // Has to run after each translation of the window. A button without text is left alone, since
    // a second call with no translation in between would otherwise overwrite the caption with
    // nothing.
    void MoveCaption() {
        if (FButton->text().isEmpty())
            return;
        setText(FButton->text());
        FButton->setText(QString());
    }

  protected:
    // Does by hand what a click on the button's own text would do, because that text is now empty.
    // Checking the button unchecks its siblings.
    void mousePressEvent(QMouseEvent*) override {
        FButton->setChecked(true);
        FButton->setFocus();
    }

  private:
    // Not owned; button and caption are both children of the window and go with it.
    QRadioButton* FButton;
};

// The button and its caption side by side.
QHBoxLayout* ChoiceRow(QRadioButton* button, TChoiceCaption* caption) {
    auto* row = new QHBoxLayout;
    row->addWidget(button, 0, Qt::AlignTop);
    row->addWidget(caption, 1);
    return row;
}

// Reaches captions at any depth below the window and passes over the header and the explanatory
// texts, which are plain labels.
void MoveCaptions(QWidget* window) {
    // The captions carry no meta-object of their own: findChildren would
    // take every label for one.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (auto* caption = dynamic_cast<TChoiceCaption*>(label))
            caption->MoveCaption();
    }
}

// The bottom of both windows: a separator line (Bevel1), then BOK on the
// right.
void AddButtonRow(QVBoxLayout* layout, QWidget* parent, QPushButton* ok) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bevel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

// Anything but a Yes, such as closing the message box, counts as a refusal.
bool Confirmed(const char* key) {
    return translation::ShowMessageBox(GLS_LngStrW("LEGACYCONVERSIONPROMPTWND", key),
                                       translation::kMbYesNoQuestion) == translation::kIdYes;
}

}  // namespace

TLegacyConversionPromptWnd::TLegacyConversionPromptWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this) {
    setObjectName("LegacyConversionPromptWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    GuardAgainstKeysTypedAhead(this);
    LHeader = MakeHeader(this);
    LText = MakeText(this, "LText");
    RBConvert = MakeChoice(this, "RBConvert");
    // Preselected, so OK pressed at once leads to the convert question, not straight to a
    // conversion.
    RBConvert->setChecked(true);
    QFont bold = RBConvert->font();
    bold.setBold(true);
    RBConvert->setFont(bold);
    RBSkip = MakeChoice(this, "RBSkip");
    RBExit = MakeChoice(this, "RBExit");
    BOK = new QPushButton(this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LHeader);
    layout->addWidget(LText);
    layout->addSpacing(8);
    for (QRadioButton* choice : {RBConvert, RBSkip, RBExit}) {
        auto* caption = new TChoiceCaption(choice, this);
        // The visible text sits on the caption, so the bold font of the button alone would not
        // show.
        if (choice == RBConvert)
            caption->setFont(bold);
        layout->addLayout(ChoiceRow(choice, caption));
    }
    layout->addStretch();
    AddButtonRow(layout, this, BOK);
    // Wide enough to read the explanation in a few lines; the height follows
    // the texts of the language.
    setMinimumWidth(700);

    // The argument only satisfies the signature; done reads the radio buttons instead.
    connect(BOK, &QPushButton::clicked, this, [this] { done(kConversionConvert); });
}

void TLegacyConversionPromptWnd::OnShellLoaded() {
    MoveCaptions(this);
}

// Escape arrives as done(0). With RBSkip checked it asks SkipPrompt, and a Yes ends the dialog
// with 2; with RBExit checked it ends with 3 and no question.
void TLegacyConversionPromptWnd::done(int) {
    int answer = kConversionExit;
    if (RBConvert->isChecked())
        answer = kConversionConvert;
    else if (RBSkip->isChecked())
        answer = kConversionSkip;
    // Returning without calling QDialog::done leaves the dialog open with its choices as they
    // were, so the user can pick again.
    if (answer == kConversionConvert && !Confirmed("ConvertPrompt"))
        return;
    if (answer == kConversionSkip && !Confirmed("SkipPrompt"))
        return;
    QDialog::done(answer);
}

TRemittancesUpdateWnd::TRemittancesUpdateWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("RemittancesUpdateWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    GuardAgainstKeysTypedAhead(this);
    LHeader = MakeHeader(this);
    LText1 = MakeText(this, "LText1");
    RBCreate = MakeChoice(this, "RBCreate");
    RBSkip = MakeChoice(this, "RBSkip");
    // OK pressed without touching the choices therefore makes GetTranslateRemittances return
    // false.
    RBSkip->setChecked(true);
    LText2 = MakeText(this, "LText2");
    BOK = new QPushButton(this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LHeader);
    layout->addWidget(LText1);
    layout->addSpacing(8);
    for (QRadioButton* choice : {RBCreate, RBSkip})
        layout->addLayout(ChoiceRow(choice, new TChoiceCaption(choice, this)));
    layout->addSpacing(8);
    layout->addWidget(LText2);
    layout->addStretch();
    AddButtonRow(layout, this, BOK);
    setMinimumWidth(552);

    connect(BOK, &QPushButton::clicked, this, [this] {
        // Must be set before done is called, which would otherwise return at once and leave the
        // window open.
        FClosing = true;
        done(1);
    });
}

void TRemittancesUpdateWnd::OnShellLoaded() {
    MoveCaptions(this);
}

bool TRemittancesUpdateWnd::GetTranslateRemittances() const {
    return RBCreate->isChecked();
}

// Escape and the title bar come here with FClosing still false and are ignored. The flag is
// cleared before closing, so a window shown again is guarded from the start.
void TRemittancesUpdateWnd::done(int result) {
    if (!FClosing)
        return;
    FClosing = false;
    QDialog::done(result);
}

void TRemittancesUpdateWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Puts the keyboard on the preselected choice whenever the window is shown.
    RBSkip->setFocus();
}

void RegisterConversionPromptWindows() {
    RegisterWindow(kLegacyConversionPromptClass,
                   [] { return std::make_unique<TLegacyConversionPromptWnd>(); });
    RegisterWindow("TRemittancesUpdateWnd",
                   [] { return std::make_unique<TRemittancesUpdateWnd>(); });
}
