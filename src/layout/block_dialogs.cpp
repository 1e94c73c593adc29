/*
 * Modal dialogs for the settings of three document blocks: the footer, the recipient's signature
 * and the issuer's signature. SetData fills the controls before the dialog is shown, and GetData
 * reads them back after it closes. TBlockDialog supplies the OK and Cancel buttons and sends every
 * result through one check that can keep the dialog open. The footer and issuer dialogs also keep
 * a working copy, FData, which holds the picture settings that EditImage changes, so the caller's
 * data stays untouched until it takes the answer from GetData.
 */
#include "layout/block_dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "layout/image_params_wnd.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/window_translation.h"

namespace {

QString Text(const char* section, const char* key) {
    return QString::fromStdU16String(GLS_LngStrW(section, key));
}

// The box belongs to `owner`, which deletes it. It has no caption until OnShellLoaded gives it
// one.
QCheckBox* NewCheckBox(QWidget* owner, const char* name) {
    auto* box = new QCheckBox(owner);
    box->setObjectName(name);
    return box;
}

QPushButton* NewButton(QWidget* owner, const char* name) {
    auto* button = new QPushButton(owner);
    button->setObjectName(name);
    return button;
}

// Shows the picture dialog for `image` (footer picture or facsimile) and
// takes its answer after OK.
void EditPicture(QWidget* owner, TImageUse use, TDocumentImage& image) {
    TImageParamsWnd dialog(owner);
    GLS_UpdateMe(&dialog);
    dialog.LoadSettings(use, image);
    // 1 is the OK result. After any other answer `image` keeps its former settings.
    if (dialog.exec() == 1)
        dialog.SaveSettings(image);
}

}  // namespace

// Creates the buttons but no layout: each derived dialog builds its own and places them with
// ButtonRow.
TBlockDialog::TBlockDialog(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setModal(true);
    BOK = NewButton(this, "BOK");
    BOK->setDefault(true);
    BCancel = NewButton(this, "BCancel");
    connect(BOK, &QPushButton::clicked, this, [this] { done(1); });
    connect(BCancel, &QPushButton::clicked, this, [this] { done(2); });
}

// Records the controls as they are at the moment of showing, the state that done() later hands to
// the closing check. Values set before that moment therefore count as the starting state.
void TBlockDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FShownControls.Remember(this);
}

// Esc and the window's close button also arrive here, through QDialog::reject with result 0. If
// the check refuses, the base method is not called and the dialog stays open. Otherwise the result
// is reduced to two values: 1 for OK and 2 for everything else.
void TBlockDialog::done(int result) {
    if (MayCloseWithoutSaving(*this, result, FShownControls, BOK))
        QDialog::done(result == 1 ? 1 : 2);
}

namespace {

// The returned row has no parent yet; the caller's addLayout takes ownership. `left` may be null
// for a dialog without an extra button, and the stretch then still keeps OK and Cancel at the
// right.
QHBoxLayout* ButtonRow(QWidget* left, TBlockDialog* dialog) {
    auto* row = new QHBoxLayout;
    if (left != nullptr)
        row->addWidget(left);
    row->addStretch();
    row->addWidget(dialog->BOK);
    row->addWidget(dialog->BCancel);
    return row;
}

}  // namespace

// --- Footer ---

TAdFooterWnd::TAdFooterWnd(QWidget* parent) : TBlockDialog(parent) {
    setObjectName("AdFooterWnd");
    LFooter = new QLabel(this);
    LFooter->setObjectName("LFooter");
    MFooter = new QPlainTextEdit(this);
    MFooter->setObjectName("MFooter");
    // Tab moves on to the next control instead of entering a tab character in the text.
    MFooter->setTabChangesFocus(true);
    MFooter->setMinimumSize(380, 80);
    LFooter->setBuddy(MFooter);
    CBPrintFooter = NewCheckBox(this, "CBPrintFooter");
    CBAsImage = NewCheckBox(this, "CBAsImage");
    CBSkipOnCopies = NewCheckBox(this, "CBSkipOnCopies");
    BImage = NewButton(this, "BImage");
    BDefault = NewButton(this, "BDefault");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LFooter);
    layout->addWidget(MFooter);
    layout->addWidget(CBPrintFooter);
    auto* image = new QHBoxLayout;
    image->addWidget(CBAsImage);
    image->addStretch();
    image->addWidget(BImage);
    layout->addLayout(image);
    auto* copies = new QHBoxLayout;
    // The indent shows that this option depends on the picture option above it.
    copies->setContentsMargins(20, 0, 0, 0);
    copies->addWidget(CBSkipOnCopies);
    layout->addLayout(copies);
    layout->addLayout(ButtonRow(BDefault, this));

    // toggled also fires when code changes the tick, so the default button and SetData refresh the
    // enabled states too, but only where a tick really changes.
    connect(CBPrintFooter, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(CBAsImage, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(BImage, &QPushButton::clicked, this, [this] { RunGuarded([this] { EditImage(); }); });
    // Resets the text and the boxes but leaves the picture in FData alone. Like any other edit, it
    // can still be dropped with Cancel.
    connect(BDefault, &QPushButton::clicked, this, [this] {
        MFooter->setPlainText(QString::fromStdString(TMySettings::GetDefaultAdFooter()));
        CBPrintFooter->setChecked(true);
        CBAsImage->setChecked(false);
        CBSkipOnCopies->setChecked(false);
    });
    // Needs all the widgets above to exist. Called from a constructor, it runs this class's
    // version, not one of a further derived class.
    OnShellLoaded();
    // New boxes start unticked without a toggled signal, so the first enabled states have to be
    // set by hand.
    UpdateControls();
}

// Sets captions only and leaves the entered data alone, so it can run again while the dialog is in
// use.
void TAdFooterWnd::OnShellLoaded() {
    constexpr const char* kSection = "ADFOOTERWND";
    setWindowTitle(Text(kSection, "AdFooterWnd"));
    LFooter->setText(Text(kSection, "LFooter"));
    CBPrintFooter->setText(Text(kSection, "CBPrintFooter"));
    CBAsImage->setText(Text(kSection, "CBAsImage"));
    CBSkipOnCopies->setText(Text(kSection, "CBSkipOnCopies"));
    BImage->setText(Text(kSection, "BImage"));
    BDefault->setText(Text(kSection, "BDefault"));
    BOK->setText(Text(kSection, "BOK"));
    BCancel->setText(Text(kSection, "BCancel"));
}

// The picture button follows only the print option, so a picture can be prepared before CBAsImage
// is ticked. A disabled box keeps its tick, and GetData still returns it.
void TAdFooterWnd::UpdateControls() {
    const bool print = CBPrintFooter->isChecked();
    CBAsImage->setEnabled(print);
    BImage->setEnabled(print);
    // Reads the enabled state of CBAsImage, so it must come after that state is set above.
    CBSkipOnCopies->setEnabled(CBAsImage->isEnabled() && CBAsImage->isChecked());
}

void TAdFooterWnd::SetData(const TDocItemFrameFooterSettings& data) {
    // The whole structure is kept because the controls show only part of it; GetData needs the
    // rest.
    FData = data;
    MFooter->setPlainText(QString::fromStdString(data.Text));
    CBPrintFooter->setChecked(data.PrintFooter);
    CBAsImage->setChecked(data.AsImage);
    CBSkipOnCopies->setChecked(data.Image.SkipOnCopies);
    // Needed when the new ticks equal the old ones, since then no toggled signal arrives.
    UpdateControls();
}

// Starts from FData, so the picture settings and anything else without a control come back as
// well.
TDocItemFrameFooterSettings TAdFooterWnd::GetData() const {
    TDocItemFrameFooterSettings data = FData;
    data.Text = MFooter->toPlainText().toStdString();
    data.PrintFooter = CBPrintFooter->isChecked();
    data.AsImage = CBAsImage->isChecked();
    // This flag is stored inside the picture settings, but the box has the last word: its tick
    // replaces whatever FData.Image holds.
    data.Image.SkipOnCopies = CBSkipOnCopies->isChecked();
    return data;
}

// Works on the copy in FData, so a picture accepted in its own dialog is still lost if the footer
// dialog is cancelled.
void TAdFooterWnd::EditImage() {
    EditPicture(this, iuFooter, FData.Image);
}

// --- Recipient's signature ---

TRecSignWnd::TRecSignWnd(QWidget* parent) : TBlockDialog(parent) {
    setObjectName("RecSignWnd");
    CBPrintSignature = NewCheckBox(this, "CBPrintSignature");
    LRemark = new QLabel(this);
    LRemark->setObjectName("LRemark");
    // Lets a long translated remark break into several lines instead of widening the dialog.
    LRemark->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBPrintSignature);
    layout->addWidget(LRemark);
    layout->addLayout(ButtonRow(nullptr, this));
    OnShellLoaded();
}

void TRecSignWnd::OnShellLoaded() {
    constexpr const char* kSection = "RECSIGNWND";
    setWindowTitle(Text(kSection, "RecSignWnd"));
    CBPrintSignature->setText(Text(kSection, "CBPrintSignature"));
    LRemark->setText(Text(kSection, "LRemark"));
    BOK->setText(Text(kSection, "BOK"));
    BCancel->setText(Text(kSection, "BCancel"));
}

// A single flag is all this dialog edits, so the box itself holds the state and no FData copy is
// needed.
void TRecSignWnd::SetData(bool printSignature) {
    CBPrintSignature->setChecked(printSignature);
}

bool TRecSignWnd::GetData() const {
    return CBPrintSignature->isChecked();
}

// --- Issuer's signature ---

TIssSignWnd::TIssSignWnd(QWidget* parent) : TBlockDialog(parent) {
    setObjectName("IssSignWnd");
    CBPrintSignature = NewCheckBox(this, "CBPrintSignature");
    CBPrintFacsimile = NewCheckBox(this, "CBPrintFacsimile");
    CBSkipOnCopies = NewCheckBox(this, "CBSkipOnCopies");
    BFacsimile = NewButton(this, "BFacsimile");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBPrintSignature);
    auto* facsimile = new QHBoxLayout;
    facsimile->setContentsMargins(20, 0, 0, 0);
    facsimile->addWidget(CBPrintFacsimile);
    facsimile->addStretch();
    facsimile->addWidget(BFacsimile);
    layout->addLayout(facsimile);
    auto* copies = new QHBoxLayout;
    // Twice the indent of the facsimile row: this option depends on the facsimile, which in turn
    // depends on the signature.
    copies->setContentsMargins(40, 0, 0, 0);
    copies->addWidget(CBSkipOnCopies);
    layout->addLayout(copies);
    layout->addLayout(ButtonRow(nullptr, this));
    connect(CBPrintSignature, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(CBPrintFacsimile, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(BFacsimile, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { EditImage(); }); });
    OnShellLoaded();
    UpdateControls();
}

void TIssSignWnd::OnShellLoaded() {
    constexpr const char* kSection = "ISSSIGNWND";
    setWindowTitle(Text(kSection, "IssSignWnd"));
    CBPrintSignature->setText(Text(kSection, "CBPrintSignature"));
    CBPrintFacsimile->setText(Text(kSection, "CBPrintFacsimile"));
    CBSkipOnCopies->setText(Text(kSection, "CBSkipOnCopies"));
    BFacsimile->setText(Text(kSection, "BFacsimile"));
    BOK->setText(Text(kSection, "BOK"));
    BCancel->setText(Text(kSection, "BCancel"));
}

// Works down the chain from signature to facsimile to copies. With the signature ticked and the
// facsimile not, the picture button is enabled but CBSkipOnCopies is not. The order matters, as
// the last step reads the state set by the first.
void TIssSignWnd::UpdateControls() {
    const bool signature = CBPrintSignature->isChecked();
    CBPrintFacsimile->setEnabled(signature);
    BFacsimile->setEnabled(signature);
    CBSkipOnCopies->setEnabled(CBPrintFacsimile->isEnabled() && CBPrintFacsimile->isChecked());
}

// Keeps the full settings for GetData, then refreshes the enabled states itself, because unchanged
// ticks send no signal.
void TIssSignWnd::SetData(const TDocItemFrameIssSignSettings& data) {
    FData = data;
    CBPrintSignature->setChecked(data.PrintSignature);
    CBPrintFacsimile->setChecked(data.PrintFacsimile);
    CBSkipOnCopies->setChecked(data.Image.SkipOnCopies);
    UpdateControls();
}

// Lays the three ticks over the stored settings. The facsimile and copies ticks are returned even
// while their boxes are disabled, so unticking the signature does not lose them.
TDocItemFrameIssSignSettings TIssSignWnd::GetData() const {
    TDocItemFrameIssSignSettings data = FData;
    data.PrintSignature = CBPrintSignature->isChecked();
    data.PrintFacsimile = CBPrintFacsimile->isChecked();
    data.Image.SkipOnCopies = CBSkipOnCopies->isChecked();
    return data;
}

// Changes only the facsimile in FData; the caller sees it through GetData.
void TIssSignWnd::EditImage() {
    EditPicture(this, iuFacsimile, FData.Image);
}
