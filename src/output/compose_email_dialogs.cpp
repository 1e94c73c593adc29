/*
 * Builds the message editor's prompts and its preview window as widgets laid out in code. A prompt
 * is filled through its setter, shown, and read through its getter after OK; the windows are
 * reused, so they keep their last state until a setter changes it. The preview takes its HTML from
 * a public field that showEvent loads into the browser, so the field must be filled before
 * showing. Clicks on links come back as a signal and pass one scheme check before leaving the
 * program.
 */
#include "output/compose_email_dialogs.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

#include "output/dialog_buttons.h"
#include "shell/settings/setting_numbers.h"
#include "shell/toolkit/typed_number_field.h"

namespace {

// setWindowFlags replaces the whole set, so the prompts ask for a title and a close button but not
// for minimise or maximise.
constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The sender writes its three entities without the closing semicolon, as
// mail programs read them; the preview's HTML reader needs it.
QString WithEntitiesClosed(QString html) {
    // The lookahead skips entities that are already closed: "&lt" becomes "&lt;", while "&lt;"
    // does not grow a second semicolon.
    static const QRegularExpression entity("&(amp|lt|gt)(?!;)");
    return html.replace(entity, "&\\1;");
}

}  // namespace

TComposeEmailFontFaceWnd::TComposeEmailFontFaceWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this) {
    setObjectName("ComposeEmailFontFaceWnd");
    setWindowFlags(kDialogFlags);
    setWindowTitle("Krój czcionki");
    CBFonts = new QComboBox(this);
    CBFonts->setObjectName("CBFonts");
    CBFonts->addItems({"Arial", "Courier New", "Tahoma", "Times New Roman", "Verdana"});
    CBFonts->setCurrentIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBFonts);
    AddDialogButtons(this, layout, BOK, BCancel);
    setMinimumWidth(260);
}

QString TComposeEmailFontFaceWnd::GetFontFace() const {
    return CBFonts->currentText();
}

void TComposeEmailFontFaceWnd::SetFontFace(const QString& face) {
    // findText gives -1 for a face that is not listed; passing that on would clear the selection,
    // and GetFontFace would return an empty text.
    const int index = CBFonts->findText(face, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        CBFonts->setCurrentIndex(index);
}

TComposeEmailFontSizeWnd::TComposeEmailFontSizeWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this) {
    setObjectName("ComposeEmailFontSizeWnd");
    setWindowFlags(kDialogFlags);
    setWindowTitle("Rozmiar czcionki");
    CBSize = new QComboBox(this);
    CBSize->setObjectName("CBSize");
    CBSize->setEditable(true);
    // Otherwise Enter on a typed size would add it to the list, and the reused dialog would keep
    // it.
    CBSize->setInsertPolicy(QComboBox::NoInsert);
    CBSize->addItems(
        {"8", "9", "10", "11", "12", "14", "16", "18", "22", "26", "32", "36", "48", "72"});
    SetNumberField(CBSize, kEmailFontSizeField);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBSize);
    // A size the messages cannot take is refused here, never replaced.
    AddDialogButtons(this, layout, BOK, BCancel, "OK", "BOK", false);
    // This handler accepts only a number that passes the field's check; otherwise the dialog stays
    // open for a correction.
    connect(BOK, &QPushButton::clicked, this, [this] {
        if (TypedNumberAccepted(CBSize))
            accept();
    });
    setMinimumWidth(200);
}

int TComposeEmailFontSizeWnd::GetFontSize() const {
    return static_cast<int>(FieldNumberOr(CBSize->lineEdit(), 0));
}

void TComposeEmailFontSizeWnd::SetFontSize(int size) {
    // The list selection left from the last use goes first, then the number is written into the
    // edit line, so an unlisted size such as 13 can be shown too.
    CBSize->setCurrentIndex(-1);
    ShowFieldNumber(CBSize->lineEdit(), size);
}

TComposeEmailImageWnd::TComposeEmailImageWnd(QWidget* parent) : TValueWnd(parent) {
    setObjectName("ComposeEmailImageWnd");
    setWindowTitle("Wstaw obrazek (hiperłącze)");
}

TComposeEmailLinkWnd::TComposeEmailLinkWnd(QWidget* parent) : TValueWnd(parent) {
    setObjectName("ComposeEmailLinkWnd");
    setWindowTitle("Wstaw hiperłącze");
}

TComposeEmailMailLinkWnd::TComposeEmailMailLinkWnd(QWidget* parent) : TValueWnd(parent) {
    setObjectName("ComposeEmailMailLinkWnd");
    setWindowTitle("Wstaw łącze e-mail");
}

TPreviewBrowser::TPreviewBrowser(QWidget* parent) : QTextBrowser(parent) {
    // With both off a click changes nothing in the browser, but anchorClicked is still emitted,
    // and the preview listens to that.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// cppcheck-suppress unusedFunction ; Qt calls it as the browser's override
QVariant TPreviewBrowser::loadResource(int, const QUrl&) {
    // An invalid variant means there is nothing to show; the base class would try to read the name
    // as a file.
    return {};
}

TPreviewEmailWnd::TPreviewEmailWnd(QWidget* parent, TLinkOpener openLink)
    : QDialog(parent), TBaseForm(this), FOpenLink(std::move(openLink)) {
    setObjectName("PreviewEmailWnd");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Podgląd wiadomości");
    resize(720, 540);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName("TopPanel");
    LWarning = new QLabel(
        "Uwaga. Wygląd wiadomości może się różnić w zależności od programu pocztowego lub "
        "strony, która ją wyświetla, dlatego poniższy podgląd jest jedynie przybliżony. Aby "
        "upewnić się, że zaawansowane znaczniki formatowania zostały użyte prawidłowo, "
        "zajrzyj do odpowiedniego rozdziału dokumentacji.",
        TopPanel);
    LWarning->setObjectName("LWarning");
    LWarning->setWordWrap(true);
    BHideWarning = new QPushButton("X", TopPanel);
    BHideWarning->setObjectName("BHideWarning");
    BHideWarning->setFixedWidth(28);
    auto* top = new QHBoxLayout(TopPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(LWarning, 1);
    top->addWidget(BHideWarning, 0, Qt::AlignTop);

    Browser = new TPreviewBrowser(this);
    Browser->setObjectName("Browser");

    BClose = new QPushButton("OK", this);
    BClose->setObjectName("BClose");
    BClose->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TopPanel);
    layout->addWidget(Browser, 1);
    layout->addLayout(bottom);

    // Nothing here shows the panel again, so once hidden it stays hidden at later showings of the
    // same window.
    connect(BHideWarning, &QPushButton::clicked, TopPanel, &QWidget::hide);
    connect(BClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(Browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { LinkClicked(url); });
}

bool TPreviewEmailWnd::MayOpenLink(const QUrl& url) {
    // A relative address has an empty scheme, so the comparison below refuses it just as it
    // refuses "file".
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto");
}

void TPreviewEmailWnd::showEvent(QShowEvent* event) {
    // Loaded anew at each showing, so a reused window does not keep the previous message.
    Browser->setHtml(WithEntitiesClosed(Html));
    QDialog::showEvent(event);
}

void TPreviewEmailWnd::LinkClicked(const QUrl& url) {
    if (!MayOpenLink(url))
        return;
    // An opener given at construction takes the place of the desktop's handler; the check above
    // applies to both.
    if (FOpenLink)
        FOpenLink(url);
    else
        QDesktopServices::openUrl(url);
}
