/*
 * Edits a message in bracket markup and, in template mode, the templates of a list it is given.
 * The formatting buttons and Ctrl shortcuts end in InsertTags, which changes the memo through its
 * cursor. Combo box entries carry the templates' addresses and CurrentTemplate follows the chosen
 * one; ShowTemplate loads it into the fields, SaveTemplate writes them back. Changes in the fields
 * reach Edited, which sets Modified unless Updating says the code itself is filling them.
 * UpdateControls derives the controls' state from TemplateMode, the selection and Modified, so it
 * has to run after a change to any of them.
 */
#include "output/compose_email_frame.h"

#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include "output/compose_email_dialogs.h"
#include "output/emailer/emailer.h"
#include "output/message_templates_wnd.h"
#include "platform/translation/lookup.h"
#include "shell/settings/message_templates.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/qt_texts.h"
#include "ui_compose_email_frame.h"

namespace {

// The opening of a value tag: [TAG="value"].
QString ValueTag(const QString& tag, const QString& value) {
    return "[" + tag + "=\"" + value + "\"]";
}

// Marks the default template in the list, in the interface's language (a
// translation file without the text marks it as the Polish one does).
QString DefaultMark() {
    const QString word = TComposeEmailFrame::Text("DefaultMark");
    return " (" + (word.isEmpty() ? QString::fromUtf8("domyślny") : word) + ")";
}

// Line breaks of any kind as the memo keeps them: "\n".
QString ToMemoBreaks(QString text) {
    // Pairs go first; replacing single "\r" first would turn each pair into two breaks.
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

// Normalising first keeps an existing "\r\n" from becoming "\r\r\n".
QString ToStoredBreaks(const QString& text) {
    QString out = ToMemoBreaks(text);
    out.replace('\n', "\r\n");
    return out;
}

// A toolbar picture: `glyph` drawn in the middle, in `font`.
QIcon GlyphIcon(const QString& glyph, QFont font, const QColor& color = Qt::black) {
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Three characters, as in "www", get the smaller size to fit the 40-pixel picture; "14" and
    // "Aa" still get 24.
    font.setPixelSize(glyph.size() > 2 ? 15 : 24);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(picture.rect(), Qt::AlignCenter, glyph);
    return QIcon(picture);
}

}  // namespace

TComposeEmailFrame::TComposeEmailFrame(QWidget* parent)
    : QWidget(parent), FUi(std::make_unique<Ui::ComposeEmailFrame>()) {
    FUi->setupUi(this);
    setObjectName("ComposeFrame");

    QFont memoFont("Courier New");
    memoFont.setStyleHint(QFont::Monospace);
    FUi->MMessage->setFont(memoFont);
    QPalette palette = FUi->MMessage->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    FUi->MMessage->setPalette(palette);
    // Lets eventFilter catch the formatting shortcuts before the memo sees the key.
    FUi->MMessage->installEventFilter(this);

    QFont plain = font();
    QFont bold = plain;
    bold.setBold(true);
    QFont italic = plain;
    italic.setItalic(true);
    QFont underline = plain;
    underline.setUnderline(true);
    const struct {
        QToolButton* button;
        QString glyph;
        QFont font;
        QColor color;
    } pictures[] = {
        {FUi->SBBold, "B", bold, Qt::black},
        {FUi->SBItalic, "I", italic, Qt::black},
        {FUi->SBUnderline, "U", underline, Qt::black},
        {FUi->SBSize, "14", plain, Qt::black},
        {FUi->SBFont, "Aa", plain, Qt::black},
        {FUi->SBColor, "A", bold, Qt::red},
        {FUi->SBOrderedList, "1.", plain, Qt::black},
        {FUi->SBUnorderedList, QString::fromUtf8("•"), bold, Qt::black},
        {FUi->SBLeft, QString::fromUtf8("⇤"), plain, Qt::black},
        {FUi->SBCenter, QString::fromUtf8("↔"), plain, Qt::black},
        {FUi->SBRight, QString::fromUtf8("⇥"), plain, Qt::black},
        {FUi->SBJustify, QString::fromUtf8("≡"), plain, Qt::black},
        {FUi->SBImage, QString::fromUtf8("▣"), plain, Qt::darkGreen},
        {FUi->SBMailLink, "@", bold, Qt::darkBlue},
        {FUi->SBLink, "www", underline, Qt::darkBlue},
        {FUi->SBUndo, QString::fromUtf8("↶"), plain, Qt::black},
        {FUi->SBAdd, "+", bold, Qt::darkGreen},
        {FUi->SBSave, QString::fromUtf8("✔"), plain, Qt::darkGreen},
        {FUi->SBDelete, QString::fromUtf8("✖"), plain, Qt::darkRed},
        {FUi->SBPreview, QString::fromUtf8("⌕"), bold, Qt::black},
    };
    for (const auto& picture : pictures) {
        picture.button->setIcon(GlyphIcon(picture.glyph, picture.font, picture.color));
        picture.button->setIconSize(QSize(20, 20));
    }
    // Neither host window offers undo as a button (Ctrl+Z works in the body).
    FUi->SBUndo->hide();

    // The click handler keeps the two pointers, not copies of the texts, so pass string literals,
    // which live as long as the program.
    const auto wrap = [this](QToolButton* button, const char* open, const char* close) {
        connect(button, &QToolButton::clicked, this, [this, open, close] {
            InsertTags(QString::fromLatin1(open), QString::fromLatin1(close));
        });
    };
    wrap(FUi->SBBold, "[B]", "[/B]");
    wrap(FUi->SBItalic, "[I]", "[/I]");
    wrap(FUi->SBUnderline, "[U]", "[/U]");
    wrap(FUi->SBLeft, "[LEFT]", "[/LEFT]");
    wrap(FUi->SBCenter, "[CENTER]", "[/CENTER]");
    wrap(FUi->SBRight, "[RIGHT]", "[/RIGHT]");
    wrap(FUi->SBJustify, "[JUSTIFY]", "[/JUSTIFY]");
    connect(FUi->SBFont, &QToolButton::clicked, this, [this] { InsertFontFace(); });
    connect(FUi->SBSize, &QToolButton::clicked, this, [this] { InsertFontSize(); });
    connect(FUi->SBColor, &QToolButton::clicked, this, [this] { InsertColor(); });
    connect(FUi->SBOrderedList, &QToolButton::clicked, this, [this] { InsertList("OLIST"); });
    connect(FUi->SBUnorderedList, &QToolButton::clicked, this, [this] { InsertList("ULIST"); });
    connect(FUi->SBImage, &QToolButton::clicked, this, [this] { InsertImage(); });
    connect(FUi->SBLink, &QToolButton::clicked, this, [this] {
        InsertLink(KeptWindow<TComposeEmailLinkWnd>("TComposeEmailLinkWnd"), "URL", "http://");
    });
    connect(FUi->SBMailLink, &QToolButton::clicked, this, [this] {
        InsertLink(KeptWindow<TComposeEmailMailLinkWnd>("TComposeEmailMailLinkWnd"), "EMAIL",
                   QString());
    });
    connect(FUi->SBUndo, &QToolButton::clicked, FUi->MMessage, &QPlainTextEdit::undo);
    connect(FUi->SBAdd, &QToolButton::clicked, this, [this] { SBAddClick(); });
    connect(FUi->SBSave, &QToolButton::clicked, this, [this] { SaveTemplate(); });
    connect(FUi->SBDelete, &QToolButton::clicked, this, [this] { SBDeleteClick(); });
    connect(FUi->BDefault, &QPushButton::clicked, this, [this] { BDefaultClick(); });
    connect(FUi->SBPreview, &QToolButton::clicked, this, [this] { SBPreviewClick(); });
    // activated comes only from the user's choice, not from setCurrentIndex, so the code can move
    // the selection without raising the question in TemplateChosen.
    connect(FUi->CBTemplates, &QComboBox::activated, this,
            [this](int index) { TemplateChosen(index); });
    connect(FUi->MMessage, &QPlainTextEdit::textChanged, this, [this] { Edited(); });
    connect(FUi->ETitle, &QLineEdit::textChanged, this, [this] { Edited(); });
    UpdateControls();
}

TComposeEmailFrame::~TComposeEmailFrame() = default;

// The result has "\r\n" breaks and no white space at either end; the memo itself is not changed.
QString TComposeEmailFrame::GetContent() const {
    return ToStoredBreaks(FUi->MMessage->toPlainText()).trimmed();
}

void TComposeEmailFrame::SetContent(const QString& text) {
    FUi->MMessage->setPlainText(ToMemoBreaks(text));
    // setPlainText has just fired textChanged, through which Edited may have set Modified. Cleared
    // only afterwards, the new text counts as unedited.
    Modified = false;
    UpdateControls();
}

// The frame does not own the list: it and its items must stay alive while they are shown here.
// Null empties the combo box.
void TComposeEmailFrame::SetTemplates(TMessageTemplates* templates) {
    Templates = templates;
    FillTemplates();
}

void TComposeEmailFrame::UpdateControls() {
    for (QWidget* control :
         {static_cast<QWidget*>(FUi->SBAdd), static_cast<QWidget*>(FUi->SBDelete),
          static_cast<QWidget*>(FUi->SBSave), static_cast<QWidget*>(FUi->BDefault)})
        control->setVisible(TemplateMode);
    const bool selected = FUi->CBTemplates->currentIndex() >= 0;
    // Outside template mode the fields are open without a selection; in template mode there must
    // be a template to receive the text.
    const bool editing = !TemplateMode || selected;
    for (QWidget* control : std::initializer_list<QWidget*>{
             FUi->LTitle,  FUi->ETitle,   FUi->MMessage,      FUi->LContent,
             FUi->SBBold,  FUi->SBItalic, FUi->SBUnderline,   FUi->SBSize,
             FUi->SBFont,  FUi->SBColor,  FUi->SBOrderedList, FUi->SBUnorderedList,
             FUi->SBLeft,  FUi->SBCenter, FUi->SBRight,       FUi->SBJustify,
             FUi->SBImage, FUi->SBLink,   FUi->SBMailLink,    FUi->SBPreview})
        control->setEnabled(editing);
    FUi->SBSave->setEnabled(selected && Modified);
    FUi->SBUndo->setEnabled(selected && Modified);
    FUi->SBDelete->setEnabled(selected);
    FUi->BDefault->setEnabled(selected);
}

void TComposeEmailFrame::FillTemplates() {
    Updating = true;
    FUi->CBTemplates->clear();
    FUi->CBTemplates->setCurrentIndex(-1);
    CurrentTemplate = nullptr;
    if (Templates != nullptr) {
        for (int i = 0; i < Templates->Count(); ++i) {
            TMessageTemplate* item = Templates->getPointer(i);
            // The address is kept as an integer, so findData can match an entry by value and
            // itemData gives the pointer back. It must stay valid as long as the entry exists.
            FUi->CBTemplates->addItem(FromUtf8(item->Description),
                                      QVariant::fromValue(reinterpret_cast<quintptr>(item)));
        }
    }
    // The first entry added to an empty combo box becomes current by itself; this undoes that, so
    // no entry is selected while CurrentTemplate is null.
    FUi->CBTemplates->setCurrentIndex(-1);
    Updating = false;
    UpdateControls();
    RefreshTemplateCaptions();
}

// With a closing text the selection is wrapped and stays selected; without one the opening text
// replaces it. Take "abc def" with "def" selected (4 to 7) and the tag [B]: the opening goes in at
// 4, the closing at 7 + 3 = 10, and 7 to 10, again "def", is selected. With nothing selected the
// cursor ends between the tags, ready for typing.
void TComposeEmailFrame::InsertTags(const QString& open, const QString& close) {
    // The positions below are computed from these sizes, so a break must count as one character:
    // "[OLIST]\r\n[LI]" has 13 where the memo holds 12.
    const QString opening = ToMemoBreaks(open);
    const QString closing = ToMemoBreaks(close);
    QTextCursor cursor = FUi->MMessage->textCursor();
    // The edit block makes the removal and both insertions a single undo step.
    cursor.beginEditBlock();
    // Done before the positions are read, since the removal collapses the selection to length 0.
    if (closing.isEmpty())
        cursor.removeSelectedText();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const int length = end - start;
    cursor.setPosition(start);
    cursor.insertText(opening);
    if (!closing.isEmpty()) {
        cursor.setPosition(end + static_cast<int>(opening.size()));
        cursor.insertText(closing);
    }
    cursor.endEditBlock();
    cursor.setPosition(start + static_cast<int>(opening.size()));
    cursor.setPosition(start + static_cast<int>(opening.size()) + length, QTextCursor::KeepAnchor);
    FUi->MMessage->setTextCursor(cursor);
    FUi->MMessage->setFocus();
}

void TComposeEmailFrame::SetTitle(const QString& text) {
    FUi->ETitle->setText(text);
}

QString TComposeEmailFrame::GetTitle() const {
    return FUi->ETitle->text().trimmed();
}

void TComposeEmailFrame::SetTemplateMode(bool on) {
    TemplateMode = on;
    UpdateControls();
}

// Loads the fields from CurrentTemplate, or empties them when there is none. Both ways reset the
// memo's undo history, so Ctrl+Z cannot bring one template's text into another.
void TComposeEmailFrame::ShowTemplate() {
    // The earlier value is put back at the end, not false, since SBAddClick and SBDeleteClick call
    // this while they hold Updating themselves.
    const bool updating = Updating;
    Updating = true;
    if (CurrentTemplate != nullptr) {
        FUi->MMessage->setPlainText(ToMemoBreaks(FromUtf8(CurrentTemplate->Content)));
        FUi->ETitle->setText(FromUtf8(CurrentTemplate->Title));
    } else {
        FUi->MMessage->clear();
        FUi->ETitle->clear();
    }
    QTextCursor cursor = FUi->MMessage->textCursor();
    cursor.setPosition(0);
    FUi->MMessage->setTextCursor(cursor);
    Updating = updating;
    Modified = false;
    UpdateControls();
}

// Writes the trimmed fields as UTF-8 into the template object in memory. Without a current
// template it only clears Modified.
void TComposeEmailFrame::SaveTemplate() {
    if (CurrentTemplate != nullptr) {
        CurrentTemplate->Title = GetTitle().toStdString();
        CurrentTemplate->Content = GetContent().toStdString();
    }
    Modified = false;
    UpdateControls();
}

// Each caption is built anew from Description, so the mark neither piles up nor stays on a former
// default.
void TComposeEmailFrame::RefreshTemplateCaptions() {
    const bool updating = Updating;
    Updating = true;
    for (int i = 0; i < FUi->CBTemplates->count(); ++i) {
        const auto* item = reinterpret_cast<const TMessageTemplate*>(
            FUi->CBTemplates->itemData(i).value<quintptr>());
        if (item == nullptr)
            continue;
        FUi->CBTemplates->setItemText(
            i, FromUtf8(item->Description) + (item->IsDefault ? DefaultMark() : QString()));
    }
    Updating = updating;
}

// Turns the selected lines into list items and leaves the outermost tags to InsertList: "a\n\nb"
// becomes "a[/LI]\n[LI]b".
void TComposeEmailFrame::PrepareListSelection() {
    QTextCursor cursor = FUi->MMessage->textCursor();
    if (!cursor.hasSelection())
        return;
    // The memo hands out its line breaks as paragraph separators.
    QString text = ToMemoBreaks(cursor.selectedText().replace(QChar::ParagraphSeparator, '\n'));
    // One pass is not enough: three breaks in a row become two, and only the next pass makes them
    // one.
    while (text.contains("\n\n"))
        text.replace("\n\n", "\n");
    text.replace("\n", "[/LI]\n[LI]");
    // Read before insertText, which replaces the selection and leaves the cursor behind the new
    // text. That text is then selected again, so that InsertTags wraps all of it.
    const int start = cursor.selectionStart();
    cursor.insertText(text);
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    FUi->MMessage->setTextCursor(cursor);
}

// A null or unlisted item changes nothing. Unsaved edits are not asked about here and ShowTemplate
// overwrites them; the question is ConfirmLeave's.
void TComposeEmailFrame::SelectTemplate(const TMessageTemplate* item) {
    const int index =
        item == nullptr
            ? -1
            : FUi->CBTemplates->findData(QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    if (index < 0)
        return;
    FUi->CBTemplates->setCurrentIndex(index);
    // The const is dropped because SaveTemplate writes through CurrentTemplate.
    CurrentTemplate = const_cast<TMessageTemplate*>(item);
    ShowTemplate();
}

// True lets the caller go on. "No" leaves Modified set, and the edits go only when another
// template is shown: if the prompt for a new name is then cancelled, they are still there and will
// be asked about again.
bool TComposeEmailFrame::ConfirmLeave() {
    if (!TemplateMode || !Modified)
        return true;
    switch (MsgBox(Text("SaveChangesPrompt"), kMbYesNoCancel | kMbIconQuestion)) {
        case kIdYes:
            SaveTemplate();
            return true;
        case kIdNo:
            return true;
        default:
            return false;
    }
}

void TComposeEmailFrame::SBAddClick() {
    if (Templates == nullptr || !ConfirmLeave())
        return;
    auto* prompt = KeptWindow<TNewMessageTemplateWnd>("TNewMessageTemplateWnd");
    prompt->SetValue(QString());
    // A name already taken is refused in the prompt, where it is corrected.
    prompt->Refusal = [this](const QString& name) {
        for (int i = 0; i < Templates->Count(); ++i)
            if (FromUtf8(Templates->getPointer(i)->Description)
                    .compare(name, Qt::CaseInsensitive) == 0)
                return Text("ErrorDuplicate");
        return QString();
    };
    const int answer = ExecOver(*prompt, this);
    // The prompt is kept for later use and the callback points to this frame, so it is removed
    // before the answer is looked at.
    prompt->Refusal = nullptr;
    if (answer != QDialog::Accepted)
        return;
    const QString name = prompt->GetValue();
    // A template without a name cannot be stored: nothing is added.
    if (name.isEmpty())
        return;
    Updating = true;
    // The template is made before its entry, which needs the address. Its title and content are
    // empty, so ShowTemplate opens blank fields.
    TMessageTemplate* item = Templates->Add(name.toStdString(), "", "");
    FUi->CBTemplates->addItem(name, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    FUi->CBTemplates->setCurrentIndex(FUi->CBTemplates->count() - 1);
    CurrentTemplate = item;
    ShowTemplate();
    Updating = false;
    UpdateControls();
    FUi->ETitle->setFocus();
}

void TComposeEmailFrame::SBDeleteClick() {
    if (Templates == nullptr || CurrentTemplate == nullptr)
        return;
    if (MsgBox(Text("DeletePrompt"), kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    Updating = true;
    // Taken before removeItem, which moves the combo box's own current index.
    int index = FUi->CBTemplates->currentIndex();
    FUi->CBTemplates->removeItem(index);
    Templates->Delete(CurrentTemplate);
    CurrentTemplate = nullptr;
    const int left = FUi->CBTemplates->count();
    if (left > 0) {
        // The entry that followed moves into the gap and is selected; after the last one, its
        // predecessor is. Of three entries, deleting index 2 leaves two and selects 1, while
        // deleting index 0 selects the new 0.
        if (index >= left)
            index = left - 1;
        FUi->CBTemplates->setCurrentIndex(index);
        CurrentTemplate = reinterpret_cast<TMessageTemplate*>(
            FUi->CBTemplates->itemData(index).value<quintptr>());
    } else {
        FUi->CBTemplates->setCurrentIndex(-1);
    }
    ShowTemplate();
    Updating = false;
    RefreshTemplateCaptions();
    UpdateControls();
}

void TComposeEmailFrame::BDefaultClick() {
    if (Templates == nullptr || CurrentTemplate == nullptr)
        return;
    // Takes effect without SaveTemplate and leaves unsaved edits as they are. All captions are
    // rebuilt, since the mark can leave another entry.
    Templates->SetDefault(CurrentTemplate);
    RefreshTemplateCaptions();
}

// Shows the memo as it stands, unsaved edits included. The sender object only converts the markup
// here, using the frame's font settings. Html has to be set before ExecOver, because the window
// loads it when shown.
void TComposeEmailFrame::SBPreviewClick() {
    Emailer::TEmailer sender;
    sender.FontFace = FontFace.toStdString();
    sender.FontSize = FontSize;
    auto* preview = KeptWindow<TPreviewEmailWnd>("TPreviewEmailWnd");
    preview->Html = QString::fromStdString(sender.MarkupToHtml(GetContent().toStdString()));
    ExecOver(*preview, this);
}

bool TComposeEmailFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FUi->MMessage && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // An equality, not a bit test: Ctrl+Shift+B goes on to the memo. Returning true below
        // keeps a handled key from it.
        if (key->modifiers() == Qt::ControlModifier) {
            switch (key->key()) {
                case Qt::Key_B:
                    InsertTags("[B]", "[/B]");
                    return true;
                case Qt::Key_I:
                    InsertTags("[I]", "[/I]");
                    return true;
                case Qt::Key_U:
                    InsertTags("[U]", "[/U]");
                    return true;
                default:
                    break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TComposeEmailFrame::showEvent(QShowEvent* event) {
    UpdateHints();
    QWidget::showEvent(event);
}

// Runs at each showing, so the hints follow button texts that changed in the meantime.
void TComposeEmailFrame::UpdateHints() {
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setToolTip(button->text());
}

void TComposeEmailFrame::Edited() {
    if (Updating)
        return;
    Modified = true;
    UpdateControls();
}

void TComposeEmailFrame::TemplateChosen(int index) {
    if (Updating)
        return;
    // The combo box has already moved, but CurrentTemplate still names the former template. So
    // "Yes" saves into the right one, and after a cancel SelectCurrentEntry can find its entry
    // again.
    if (!ConfirmLeave()) {
        SelectCurrentEntry();
        return;
    }
    CurrentTemplate =
        reinterpret_cast<TMessageTemplate*>(FUi->CBTemplates->itemData(index).value<quintptr>());
    ShowTemplate();
}

void TComposeEmailFrame::SelectCurrentEntry() {
    const bool updating = Updating;
    Updating = true;
    FUi->CBTemplates->setCurrentIndex(CurrentTemplate == nullptr
                                          ? -1
                                          : FUi->CBTemplates->findData(QVariant::fromValue(
                                                reinterpret_cast<quintptr>(CurrentTemplate))));
    Updating = updating;
}

void TComposeEmailFrame::InsertFontFace() {
    auto* dialog = KeptWindow<TComposeEmailFontFaceWnd>("TComposeEmailFontFaceWnd");
    // Proposes the message's own face; one that is not listed leaves the dialog's last choice.
    dialog->SetFontFace(FontFace);
    if (ExecOver(*dialog, this) != QDialog::Accepted)
        return;
    InsertTags(ValueTag("FONT", dialog->GetFontFace()), "[/FONT]");
}

void TComposeEmailFrame::InsertFontSize() {
    auto* dialog = KeptWindow<TComposeEmailFontSizeWnd>("TComposeEmailFontSizeWnd");
    dialog->SetFontSize(FontSize);
    if (ExecOver(*dialog, this) != QDialog::Accepted)
        return;
    InsertTags(ValueTag("SIZE", QString::number(dialog->GetFontSize())), "[/SIZE]");
}

void TComposeEmailFrame::InsertColor() {
    QColorDialog dialog(this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor color = dialog.selectedColor().toRgb();
    // Two hexadecimal digits for each part, padded with a zero: 0, 128 and 255 give "#0080FF".
    const QString rgb = QString("#%1%2%3")
                            .arg(color.red(), 2, 16, QChar('0'))
                            .arg(color.green(), 2, 16, QChar('0'))
                            .arg(color.blue(), 2, 16, QChar('0'))
                            .toUpper();
    InsertTags(ValueTag("COLOR", rgb), "[/COLOR]");
}

// Selected lines "a" and "b" end as "[ULIST]", "[LI]a[/LI]", "[LI]b[/LI]" and "[/ULIST]", each on
// its own line. Without a selection one empty item is inserted, with the cursor inside it.
void TComposeEmailFrame::InsertList(const QString& kind) {
    PrepareListSelection();
    InsertTags("[" + kind + "]\r\n[LI]", "[/LI]\r\n[/" + kind + "]");
}

void TComposeEmailFrame::InsertImage() {
    auto* dialog = KeptWindow<TComposeEmailImageWnd>("TComposeEmailImageWnd");
    dialog->SetValue("http://");
    if (ExecOver(*dialog, this) != QDialog::Accepted)
        return;
    // The empty closing text makes InsertTags replace the selection with the whole element.
    InsertTags("[IMAGE]" + dialog->GetValue() + "[/IMAGE]", QString());
}

// Selected text becomes the label, with the value only in the opening tag. Without a selection the
// value serves as both: tag EMAIL and value x give [EMAIL="x"]x[/EMAIL], with the cursor behind
// it.
void TComposeEmailFrame::InsertLink(TValueWnd* dialog, const QString& tag, const QString& preset) {
    dialog->SetValue(preset);
    if (ExecOver(*dialog, this) != QDialog::Accepted)
        return;
    const QString value = dialog->GetValue();
    const QString open = ValueTag(tag, value);
    if (FUi->MMessage->textCursor().hasSelection())
        InsertTags(open, "[/" + tag + "]");
    else
        InsertTags(open + value + "[/" + tag + "]", QString());
}
