/*
 * Shows and edits the values of one list row: a TSmartListBar is the row's widget and owns one
 * TSmartListCell per column, which paints the value and owns its editor and buttons. In nmGrid a
 * cell is painted text until StartEditing shows a one-line editor, and EndEditing or CancelEditing
 * closes it; in other modes an editable cell has a permanent editor chosen by data type. What the
 * user enters goes from the editor's signal through an On...Changed method to the item's
 * DoValueChanged, while DoValueChanged of the cell carries a value back to the screen. Keys reach
 * the bar's event filter before the editor, and PreviewKey decides whether they end the edit, go
 * to the host or go on. Host handlers may remove the row in the middle of such a call, so FItem,
 * null after Release, is tested again after them.
 */
#include "lists/grid/smart_list_cell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <stdexcept>
#include <string>

#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "framework/core/number_field.h"
#include "lists/grid/smart_list_date_frames.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/text_input_limits.h"

namespace {

const QString kTrue = QStringLiteral("TAK");
const QString kFalse = QStringLiteral("NIE");
const QString kDeleteQuestion = QStringLiteral("Na pewno usunąć rekord?");

// Uses the first character of the configured separator and falls back to a point when none is
// configured.
QChar UserDecimalSeparator() {
    const QString separator = QString::fromStdString(NumberConventions().UserDecimalSeparator());
    return separator.isEmpty() ? QChar('.') : separator.at(0);
}

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString TimeText(TDateTime value) {
    const double fraction = std::fabs(value - std::trunc(value));
    const int minutes = static_cast<int>(std::floor(fraction * 1440.0 + 1e-7));
    return QTime(0, 0).addSecs(minutes * 60).toString(QStringLiteral("hh:mm"));
}

}  // namespace

TSmartListEditDialog::TSmartListEditDialog(QWidget* parent) : QDialog(parent), TBaseForm(this) {}

// Watches the application's input from the moment a cell's refusal box
// closed: the first key or mouse press disarms it. A mouse press still
// being delivered then (the press on a button that took the focus and so
// ended the edit) is the one that brought the refusal, and is let pass.
class TCellPressWatch : public QObject {
  public:
    // An event filter on the application object sees events before the widgets they are meant for,
    // so the watch notices input anywhere in the program and not just in the cell. Whether a mouse
    // button is down has to be recorded now, as it cannot be told later.
    TCellPressWatch() : FPressGoingOn(QApplication::mouseButtons() != Qt::NoButton) {
        qApp->installEventFilter(this);
    }
    ~TCellPressWatch() override { Disarm(); }
    TCellPressWatch(const TCellPressWatch&) = delete;
    TCellPressWatch& operator=(const TCellPressWatch&) = delete;

    bool Armed() const { return FArmed; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                // The pending press is let through once; clearing the flag makes the next press
                // disarm the watch.
                if (FPressGoingOn) {
                    FPressGoingOn = false;
                    break;
                }
                Disarm();
                break;
            case QEvent::KeyPress:
            // Qt sends ShortcutOverride ahead of a key press, and a key taken by a shortcut may
            // produce no KeyPress at all, so both count as a key. Likewise the second press of a
            // double-click arrives as MouseButtonDblClick and not as a press.
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonDblClick:
                Disarm();
                break;
            default:
                break;
        }
        // The watch only observes: the base class answers false, and the event goes on to its
        // target.
        return QObject::eventFilter(watched, event);
    }

  private:
    void Disarm() {
        // qApp is null once the application object is gone. FArmed makes a second call harmless,
        // such as the one from the destructor after a key has already disarmed the watch.
        if (FArmed && qApp != nullptr)
            qApp->removeEventFilter(this);
        FArmed = false;
    }
    bool FArmed = true;
    bool FPressGoingOn;
};

// ---------------------------------------------------------------------------
// Cell

TSmartListCell::TSmartListCell(TSmartListColumn* column, TSmartListBar* bar)
    : FBar(bar),
      FColumn(column),
      FEditMode(column->EditMode),
      FEditable(column->Editable),
      FShowEditButton(column->ShowEditButton),
      FEditDialog(column->EditDialog),
      FEditButtonPicture(column->EditButtonPicture),
      FDigits(column->Digits) {
    // The widgets come first, then their places, then the value, since the later steps work on
    // what the earlier ones made. The settings above are copies of the column's, so the cell keeps
    // its own until something like SetEditable changes them. The bar arranges the cells again once
    // their left edges are known.
    CreateControl();
    CreateActionButtons();
    CreateEditButton();
    DoArrangementChanged();
    DoValueChanged();
}

TSmartListCell::~TSmartListCell() {
    FPressWatch.reset();
    TSmartListItem* item = GetItem();
    // The item and its owner remember the selected cell by pointer. Both are told to forget it
    // before the widgets go, so that nothing run by their removal reaches a cell being destroyed.
    if (item != nullptr && item->SelectedCell == this) {
        item->Owner()->ForgetSelectedCell(this);
        item->SelectedCell = nullptr;
    }
    DestroyWidget(FEditor);
    DestroyWidget(FEditButton);
    DestroyWidget(FUpButton);
    DestroyWidget(FDownButton);
    DestroyWidget(FDeleteButton);
}

TSmartListItem* TSmartListCell::GetItem() const {
    return FBar->Item();
}

TSmartListView* TSmartListCell::View() const {
    return FColumn->Owner()->View();
}

int TSmartListCell::GetIndex() const {
    return FColumn->GetIndex();
}

bool TSmartListCell::GetCanSelect() const {
    return FEditable && FColumn->GetDataType() != dtActions;
}

// In nmGrid this answers whether the cell could be edited, even while FEditor is still null,
// because that editor is made on first use. In other modes it answers whether an editor exists.
bool TSmartListCell::HasEditor() const {
    if (View()->GetNavigationMode() == nmGrid) {
        return FEditable && FColumn->GetDataType() != dtActions;
    }
    return FEditor != nullptr;
}

TSmartListValue TSmartListCell::Value() const {
    TSmartListItem* item = GetItem();
    const int index = GetIndex();
    // There is no item after the bar's Release, and no valid index for a column outside its list;
    // both read as an empty value.
    if (item == nullptr || index < 0) {
        return {};
    }
    return item->GetValues(index);
}

// The widget is deleted later and so may outlive the cell, while its handlers captured the cell's
// this pointer. They are therefore cut here, before anything else can be signalled. For the editor
// just the connections the cell recorded are cut; for a button, everything connected to its
// signals.
void TSmartListCell::ReleaseWidget(QWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    if (widget == FEditor) {
        for (const QMetaObject::Connection& connection : FEditorConnections) {
            QObject::disconnect(connection);
        }
        FEditorConnections.clear();
        if (auto* frame = dynamic_cast<TSmartListDateFrame*>(widget)) {
            // The date frames report through a std::function and not through a signal, so
            // disconnecting does not silence them.
            frame->OnChange = nullptr;
        } else if (auto* timeFrame = dynamic_cast<TSmartListDateTimeFrame*>(widget)) {
            timeFrame->OnChange = nullptr;
        }
        widget->removeEventFilter(FBar);
        FEditing = false;
    } else {
        QObject::disconnect(widget, nullptr, nullptr, nullptr);
    }
    widget->hide();
    // Deletion waits for the event loop because this can run inside a signal or key event of the
    // same widget.
    widget->deleteLater();
}

void TSmartListCell::CreateControl() {
    if (FColumn->GetDataType() == dtActions) {
        return;
    }
    // The old editor goes before the tests below, so that a cell made read-only by SetEditable
    // loses its editor and does not keep the former one.
    DestroyWidget(FEditor);
    if (!FEditable || View()->GetNavigationMode() == nmGrid) {
        // In nmGrid the one-line editor is made when editing first starts.
        return;
    }
    const TDataType type = FColumn->GetDataType();
    const bool combo = FEditMode == emCombo || FEditMode == emComboList;
    QWidget* editor = nullptr;
    switch (type) {
        case dtText: {
            auto* memo = new QPlainTextEdit(FBar);
            // Room for three lines of text plus the frame and 8 pixels: with a line spacing of 16
            // and a frame of 1 that is 48 + 2 + 8 = 58. PositionControls keeps this height, and
            // GetMinHeight makes the row fit it.
            memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 2 * memo->frameWidth() +
                                 8);
            if (FColumn->TextBytes)
                LimitTextInput(memo, *FColumn->TextBytes);
            FEditorConnections.push_back(QObject::connect(
                memo, &QPlainTextEdit::textChanged, memo,
                [this, memo] { Guarded([&] { OnMemoChanged(memo->toPlainText()); }); }));
            editor = memo;
            break;
        }
        case dtBool:
            if (combo) {
                auto* box = new QComboBox(FBar);
                // The order is relied on elsewhere: OnComboSelected reads index 0 as true, and
                // DoValueChanged selects 0 for true and 1 for false.
                box->addItems({kTrue, kFalse});
                FEditorConnections.push_back(QObject::connect(
                    box, &QComboBox::activated, box,
                    [this](int index) { Guarded([&] { OnComboSelected(index); }); }));
                editor = box;
            } else {
                auto* check = new QCheckBox(FBar);
                FEditorConnections.push_back(QObject::connect(
                    check, &QCheckBox::clicked, check,
                    [this](bool checked) { Guarded([&] { OnCheckBoxClicked(checked); }); }));
                editor = check;
            }
            break;
        case dtInt:
            if (combo) {
                auto* box = new QComboBox(FBar);
                box->setEditable(FEditMode == emCombo);
                for (int i = 0; i < FColumn->Dictionary.GetCount(); ++i) {
                    // Entries are added in dictionary order, so a box index is also a dictionary
                    // index. OnComboSelected and DoValueChanged translate between the two without
                    // a table.
                    box->addItem(QString::fromStdString(FColumn->Dictionary.GetCaptions(i)));
                }
                FEditorConnections.push_back(QObject::connect(
                    box, &QComboBox::activated, box,
                    [this](int index) { Guarded([&] { OnComboSelected(index); }); }));
                editor = box;
                break;
            }
            // An integer that is not edited by a combo box shares the one-line editor of the text
            // and number types.
            [[fallthrough]];
        case dtStr:
        case dtFloat:
        case dtCurr: {
            auto* edit = new TSmartListEdit(FBar);
            edit->SetAlignment(FColumn->GetAlignment());
            LimitTextOf(edit);
            FEditorConnections.push_back(QObject::connect(
                edit, &QLineEdit::textChanged, edit,
                [this](const QString& text) { Guarded([&] { OnEditChanged(text); }); }));
            editor = edit;
            break;
        }
        case dtDateTime: {
            auto* frame = new TSmartListDateTimeFrame(View()->Calendars(), View()->Clock(), FBar);
            frame->SetAlignment(FColumn->GetAlignment());
            // The handler holds the cell's this pointer; ReleaseWidget clears it before the frame
            // is left to be deleted.
            frame->OnChange = [this](QWidget*, TDateTime value) {
                Guarded([&] { OnDateTimeChanged(value); });
            };
            editor = frame;
            break;
        }
        case dtDate: {
            auto* frame = new TSmartListDateFrame(View()->Calendars(), View()->Clock(), FBar);
            frame->SetAlignment(FColumn->GetAlignment());
            frame->OnChange = [this](QWidget*, TDateTime value) {
                Guarded([&] { OnDateChanged(value); });
            };
            editor = frame;
            break;
        }
        case dtBitSet:
        case dtTime:
        case dtActions:
            break;
    }
    if (editor != nullptr) {
        BindEditor(editor);
        editor->show();
    }
}

// Makes the one editor an nmGrid cell uses, whatever its data type. It is hidden between edits and
// reused: StartEditing calls this each time, and the first test returns once the editor exists.
void TSmartListCell::EnsureGridEditor() {
    if (FEditor != nullptr || View()->GetNavigationMode() != nmGrid || !HasEditor()) {
        return;
    }
    auto* edit = new TSmartListEdit(FBar);
    edit->SetAlignment(FColumn->GetAlignment());
    // The editor takes the focus only when an edit starts: Tab stops at the
    // grid itself, never at a hidden cell editor inside it.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->hide();
    LimitTextOf(edit);
    FEditorConnections.push_back(
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [this](const QString& text) { Guarded([&] { OnEditChanged(text); }); }));
    BindEditor(edit);
    PositionControls();
}

void TSmartListCell::LimitTextOf(QLineEdit* edit) const {
    // A number column reads its text by its field; only stored text is
    // limited by what the store keeps.
    if (FColumn->TextBytes && !FColumn->IsNumberColumn())
        LimitTextInput(edit, *FColumn->TextBytes);
}

void TSmartListCell::BindEditor(QWidget* editor) {
    FEditor = editor;
    editor->setObjectName(QStringLiteral("CellEditor"));
    editor->installEventFilter(FBar);
    // A date frame consists of inner widgets, and keys go to the one with the focus. The bar has
    // to filter those children too, or it would miss keys typed inside the frame.
    for (QWidget* child : editor->findChildren<QWidget*>()) {
        child->installEventFilter(FBar);
    }
    editor->setEnabled(GetItem() == nullptr || GetItem()->GetEnabled());
}

QToolButton* TSmartListCell::CreateButton(int picture) {
    auto* button = new QToolButton(FBar);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    const int size = View()->ButtonSize();
    button->setFixedSize(size, size);
    const TSmartListImages* images = View()->Images;
    // A picture number outside the image list, such as -1, gives a button without an icon. Icons
    // get a margin of 2 pixels on each side: a button of 20 shows an icon of 16.
    if (images != nullptr && picture >= 0 && picture < static_cast<int>(images->size())) {
        button->setIcon((*images)[static_cast<size_t>(picture)]);
        button->setIconSize(QSize(size - 4, size - 4));
    }
    button->show();
    return button;
}

// These buttons act on the row and not on the cell, so their handlers capture the bar and are tied
// to its lifetime.
void TSmartListCell::CreateActionButtons() {
    if (FColumn->GetDataType() != dtActions) {
        return;
    }
    const TSmartListView* view = View();
    TSmartListBar* bar = FBar;
    if (view->ShowUpButton) {
        FUpButton = CreateButton(view->UpButtonPicture);
        FUpButton->setObjectName(QStringLiteral("UpButton"));
        QObject::connect(FUpButton, &QToolButton::clicked, bar,
                         [bar] { Guarded([bar] { bar->OnUpClick(); }); });
    }
    if (view->ShowDownButton) {
        FDownButton = CreateButton(view->DownButtonPicture);
        FDownButton->setObjectName(QStringLiteral("DownButton"));
        QObject::connect(FDownButton, &QToolButton::clicked, bar,
                         [bar] { Guarded([bar] { bar->OnDownClick(); }); });
    }
    if (view->ShowDeleteButton) {
        FDeleteButton = CreateButton(view->DeleteButtonPicture);
        FDeleteButton->setObjectName(QStringLiteral("DeleteButton"));
        QObject::connect(FDeleteButton, &QToolButton::clicked, bar,
                         [bar] { Guarded([bar] { bar->OnDeleteClick(); }); });
    }
}

void TSmartListCell::CreateEditButton() {
    if (FColumn->GetDataType() == dtActions) {
        return;
    }
    DestroyWidget(FEditButton);
    if (!FShowEditButton) {
        return;
    }
    FEditButton = CreateButton(FEditButtonPicture);
    FEditButton->setObjectName(QStringLiteral("EditButton"));
    // The handler captures the cell, and the button is its context: the connection ends when
    // ReleaseWidget cuts it or when the button is destroyed.
    QObject::connect(FEditButton, &QToolButton::clicked, FEditButton,
                     [this] { Guarded([this] { OnEditButtonClicked(); }); });
}

void TSmartListCell::SetEditable(bool editable) {
    // Setting the same state again must not rebuild the control, which would throw away an editor
    // in use.
    if (editable == FEditable) {
        return;
    }
    FEditable = editable;
    RecreateControl();
    FBar->DoColumnChanged();
}

// A new editor has neither place nor content, so it is positioned and filled right after it is
// made.
void TSmartListCell::RecreateControl() {
    CreateControl();
    PositionControls();
    DoValueChanged();
}

QString TSmartListCell::MakeSingleLine(const QString& text) {
    QString line = text;
    // The pair is replaced first, so that a Windows line end becomes one space: "a\r\nb" gives "a
    // b". Replacing the single characters first would give two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QChar('\n'), QChar(' '));
    line.replace(QChar('\r'), QChar(' '));
    return line;
}

// The text a cell shows, also passed to OnDrawCell and measured by WidthShowingWhole. In nmGrid
// every type is shown by ValueToText on a single line; in other modes the data type decides, with
// dictionary captions, digits and date formats.
QString TSmartListCell::BuildValueStr() const {
    const TSmartListValue value = Value();
    const TDataType type = FColumn->GetDataType();
    if (View()->GetNavigationMode() == nmGrid || type == dtStr) {
        return MakeSingleLine(ValueToText(value));
    }
    // This stands before the test for emptiness on purpose of the result: an empty boolean shows
    // as kFalse and not as a blank cell.
    if (type == dtBool) {
        return value == TSmartListValue(true) ? kTrue : kFalse;
    }
    if (IsEmptyValue(value)) {
        return QString();
    }
    const TSmartListDictionary& dictionary = FColumn->Dictionary;
    switch (type) {
        case dtText:
            return ValueToText(value);
        case dtInt:
            if (dictionary.GetCount() > 0) {
                const int index = dictionary.IndexOf(ValueToInt(value));
                // A number the dictionary does not know is shown as blank, not as the bare number.
                return index >= 0 ? QString::fromStdString(dictionary.GetCaptions(index))
                                  : QString();
            }
            return QString::number(ValueToInt(value));
        case dtBitSet:
            if (dictionary.GetCount() > 0) {
                return QString::fromStdString(dictionary.GetBitSetCaption(ValueToInt(value)));
            }
            return QString::number(ValueToInt(value));
        case dtFloat:
            return QString::fromStdString(
                FormatNumber(ValueToDouble(value), FDigits < 0 ? -1 : FDigits, true));
        case dtCurr:
            return QString::fromStdString(
                FormatCurrencyValue(ValueToMoney(value), FDigits < 0 ? -1 : FDigits, true));
        case dtDateTime: {
            const QDateTime moment = DateTimeToQDateTime(ValueToDateTime(value));
            return moment.isValid() ? FormatShortDate(moment.date()) + QChar(' ') +
                                          moment.time().toString(QStringLiteral("hh:mm"))
                                    : QString();
        }
        case dtDate:
            return FormatShortDate(DateTimeToQDateTime(ValueToDateTime(value)).date());
        case dtTime:
            return TimeText(ValueToDateTime(value));
        default:
            return QString();
    }
}

// The height the row must have for this cell, with one pixel more for the grid line below a
// control. In nmGrid the editor's height is counted before the editor exists, so the row does not
// grow when an edit first starts.
int TSmartListCell::GetMinHeight() const {
    const int buttonSize = View()->ButtonSize();
    if (HasEditor()) {
        if (FEditor == nullptr) {
            return View()->EditorHeight() + 1;
        }
        return FEditor->height() + 1;
    }
    if (FEditButton != nullptr || FDeleteButton != nullptr || FUpButton != nullptr ||
        FDownButton != nullptr) {
        return buttonSize + 1;
    }
    // A cell that is only painted takes one and a half text heights, rounded down: 22 pixels for a
    // text height of 15.
    return static_cast<int>(std::floor(1.5 * View()->TextHeight()));
}

void TSmartListCell::PositionControls() {
    const int width = FColumn->GetWidth();
    const int buttonSize = View()->ButtonSize();
    if (FEditor != nullptr) {
        if (auto* check = dynamic_cast<QCheckBox*>(FEditor)) {
            // A check box is made square and centred in the cell: in a column 60 wide a box of 16
            // starts (60 - 16) / 2 = 22 pixels from the left edge. In a narrower column it starts
            // at the edge itself. The vertical place depends on the bar's height, so
            // CalculateHeight calls this again when that changes.
            const int side = check->sizeHint().height();
            int x = Left;
            if (width > side) {
                x += (width - side) / 2;
            }
            const int y = FBar->height() > side ? (FBar->height() - side) / 2 : 0;
            check->setGeometry(x, y, side, side);
        } else {
            int height = FEditor->sizeHint().height();
            if (dynamic_cast<QPlainTextEdit*>(FEditor) != nullptr) {
                height = FEditor->height();
            } else if (dynamic_cast<TSmartListDateFrame*>(FEditor) != nullptr ||
                       dynamic_cast<TSmartListDateTimeFrame*>(FEditor) != nullptr) {
                height = buttonSize;
            } else if (dynamic_cast<QLineEdit*>(FEditor) != nullptr) {
                height = View()->EditorHeight();
            }
            // One pixel is left for the grid line, and the edit button's width if there is one:
            // 100 wide with a button of 20 leaves 79. The result is kept from going negative in a
            // very narrow column.
            const int editorWidth = width - 1 - (FShowEditButton ? buttonSize : 0);
            FEditor->setGeometry(Left, 0, std::max(0, editorWidth), height);
        }
    }
    if (FEditButton != nullptr) {
        FEditButton->move(Left + width - buttonSize - 1, 0);
    }
}

void TSmartListCell::DoArrangementChanged() {
    if (FColumn->GetDataType() != dtActions) {
        PositionControls();
        return;
    }
    const int buttonSize = View()->ButtonSize();
    const int width = FColumn->GetWidth();
    int count = 0;
    for (QToolButton* button : {FUpButton, FDownButton, FDeleteButton}) {
        count += button != nullptr ? 1 : 0;
    }
    // The offset is half the free space: three buttons of 20 in a column of 100 leave 40, so the
    // offset is 20. Centred buttons start there, right-aligned ones at twice that, and
    // left-aligned ones at Left. When the buttons do not fit, the offset is 0.
    const int offset = std::max(0, (width - count * buttonSize) / 2);
    const Qt::Alignment alignment = FColumn->GetAlignment();
    int x = Left;
    if (alignment.testFlag(Qt::AlignHCenter)) {
        x += offset;
    } else if (alignment.testFlag(Qt::AlignRight)) {
        x += 2 * offset;
    }
    for (QToolButton* button : {FUpButton, FDownButton, FDeleteButton}) {
        if (button != nullptr) {
            button->move(x, 0);
            x += buttonSize;
        }
    }
}

void TSmartListCell::DoValueChanged() {
    const bool grid = View()->GetNavigationMode() == nmGrid;
    // Without a live editor the value is just painted, so asking for a repaint is enough. That is
    // the usual case in nmGrid, where the editor shows the value only during an edit.
    if (!FEditable || (grid && !FEditing) || FEditor == nullptr) {
        FBar->update(Left, 0, FColumn->GetWidth(), FBar->height());
        return;
    }
    const TSmartListValue value = Value();
    const TDataType type = FColumn->GetDataType();
    if (type == dtBool && !grid) {
        if (auto* check = dynamic_cast<QCheckBox*>(FEditor)) {
            // setChecked and setCurrentIndex do not raise clicked or activated, the signals the
            // cell listens to, so showing a value here does not store it back. The text editors
            // need FWritingEditor for that.
            check->setChecked(ValueToBool(value));
        } else if (auto* box = dynamic_cast<QComboBox*>(FEditor)) {
            box->setCurrentIndex(ValueToBool(value) ? 0 : 1);
        }
    } else if (type == dtInt && !grid && FEditMode == emComboList) {
        if (auto* box = dynamic_cast<QComboBox*>(FEditor)) {
            // A value missing from the dictionary leaves the box with no entry selected.
            box->setCurrentIndex(FColumn->Dictionary.IndexOf(ValueToInt(value)));
        }
    } else if (type == dtInt && !grid && FEditMode == emCombo) {
        // A typable combo box keeps what it shows.
    } else if (type == dtDate && !grid) {
        if (auto* frame = dynamic_cast<TSmartListDateFrame*>(FEditor)) {
            frame->SetDate(ValueToDateTime(value));
        }
    } else if (type == dtDateTime && !grid) {
        if (auto* frame = dynamic_cast<TSmartListDateTimeFrame*>(FEditor)) {
            frame->SetDate(ValueToDateTime(value));
        }
    } else if (auto* edit = dynamic_cast<QLineEdit*>(FEditor)) {
        WriteEditorText(edit, BuildValueStr());
    } else if (auto* memo = dynamic_cast<QPlainTextEdit*>(FEditor)) {
        // setPlainText raises textChanged at once; the flag makes OnMemoChanged ignore it, so that
        // displaying a value is not taken for typing.
        FWritingEditor = true;
        memo->setPlainText(BuildValueStr());
        FWritingEditor = false;
    }
    FBar->update(Left, 0, FColumn->GetWidth(), FBar->height());
}

void TSmartListCell::DoFontChanged() {
    PositionControls();
}

int TSmartListCell::WidthShowingWhole() const {
    // As Draw lays the text out: an inset of one "i" on each side, the edit
    // button's room, and a pixel for the grid line.
    const QFontMetrics metrics(FBar->font());
    const int inset = metrics.horizontalAdvance(QChar('i'));
    const int button = FShowEditButton ? View()->ButtonSize() + 1 : 0;
    // With a text of 60 pixels, an "i" of 3 and a button of 20 the column needs 60 + 6 + 21 + 1 =
    // 88. A change to the insets in Draw has to be made here too, or texts would be elided at the
    // width this reports.
    return metrics.horizontalAdvance(BuildValueStr()) + 2 * inset + button + 1;
}

// Paints background, text and grid lines. While the view is updating, or without an item, the
// background and text are skipped and just the lines are drawn; without a painter nothing is.
void TSmartListCell::Draw(TSmartListCanvas& canvas) {
    TSmartListView* view = View();
    TSmartListItem* item = GetItem();
    const QRect rect(Left, 0, FColumn->GetWidth(), FBar->height());
    if (!view->GetUpdating() && item != nullptr && canvas.Painter != nullptr) {
        const QPalette& palette = FBar->palette();
        const QColor ink = item->GetEnabled() ? palette.color(QPalette::Active, QPalette::Text)
                                              : QColor(128, 128, 128);
        // The selection colours are used only while the cell is not being edited; during an edit
        // the ground around the editor stays plain.
        if (IsSelected() && !GetEditing()) {
            canvas.BrushColor =
                view->SelectedCellFill(palette.color(QPalette::Active, QPalette::Highlight));
            canvas.FontColor =
                view->SelectedCellText(palette.color(QPalette::Active, QPalette::Base), ink);
        } else {
            canvas.BrushColor = palette.color(QPalette::Active, QPalette::Base);
            canvas.FontColor = ink;
        }
        canvas.FillRect(rect);
        const QString text = BuildValueStr();
        // Set before the handler runs; the grid lines at the end use whatever colour the canvas
        // holds by then.
        canvas.PenColor = palette.color(QPalette::Active, QPalette::Button);
        bool defaultDraw = true;
        if (view->OnDrawCell) {
            // With a handler installed, the standard text is off unless the handler sets the flag
            // back to true.
            defaultDraw = false;
            view->OnDrawCell(view, item, GetIndex(), text, rect, defaultDraw);
        }
        const bool grid = view->GetNavigationMode() == nmGrid;
        // The text is painted where no editor covers it: in read-only cells, and in nmGrid cells
        // not being edited.
        if (defaultDraw && (!FEditable || (grid && !FEditing)) &&
            FColumn->GetDataType() != dtActions) {
            QRect textRect = rect;
            if (FShowEditButton) {
                // The text stops short of the edit button, and what does not fit is cut with an
                // ellipsis.
                textRect.setRight(textRect.right() - (view->ButtonSize() + 1));
            }
            const QFontMetrics metrics(FBar->font());
            const int inset = metrics.horizontalAdvance(QChar('i'));
            textRect.adjust(inset, 0, -inset, 0);
            const QString shown = metrics.elidedText(text, Qt::ElideRight, textRect.width());
            canvas.Painter->setFont(FBar->font());
            canvas.Painter->setPen(canvas.FontColor);
            canvas.Painter->drawText(
                textRect,
                static_cast<int>(FColumn->GetAlignment() | Qt::AlignVCenter | Qt::TextSingleLine),
                shown);
        }
    }
    if (canvas.Painter == nullptr) {
        return;
    }
    canvas.Painter->setFont(FBar->font());
    // paintEvent clears the pen colour before each cell, so an invalid colour here means the part
    // above was skipped; the palette then supplies the colour.
    canvas.Painter->setPen(canvas.PenColor.isValid() ? canvas.PenColor
                                                     : FBar->palette().color(QPalette::Button));
    const int right = rect.right();
    const int bottom = rect.bottom();
    // The lines lie on the cell's own last row and column of pixels. This is the pixel the size
    // calculations set aside.
    canvas.Painter->drawLine(rect.left(), bottom, right + 1, bottom);
    canvas.Painter->drawLine(right, bottom, right, rect.top() - 1);
}

bool TSmartListCell::CanFocus() const {
    // isHidden tells whether the editor itself was hidden, so an editor in a window that is not on
    // the screen yet still counts as able to take the focus.
    return FEditor != nullptr && FEditor->isEnabled() && !FEditor->isHidden() &&
           FEditor->focusPolicy() != Qt::NoFocus;
}

void TSmartListCell::SetFocus() {
    if (CanFocus()) {
        FEditor->setFocus(Qt::OtherFocusReason);
    }
}

bool TSmartListCell::GetFocused() const {
    return FEditor != nullptr &&
           (FEditor->hasFocus() || FEditor->isAncestorOf(QApplication::focusWidget()));
}

// In nmGrid an edit is a state begun and ended by the cell; in other modes, where the editor is
// always there, having the focus counts as editing.
bool TSmartListCell::GetEditing() const {
    if (View()->GetNavigationMode() == nmGrid) {
        return FEditing;
    }
    return GetFocused();
}

void TSmartListCell::Select() {
    if (TSmartListItem* item = GetItem()) {
        item->Select(GetIndex());
    }
}

bool TSmartListCell::IsSelected() const {
    const TSmartListItem* item = GetItem();
    // Both tests are needed: a row can remember its selected cell while another row is the
    // selected one.
    return item != nullptr && item->SelectedCell == this && item->IsSelected();
}

void TSmartListCell::ScrollIntoView() {
    FColumn->ScrollIntoView();
    if (TSmartListItem* item = GetItem()) {
        item->ScrollIntoView();
    }
}

// The value kept here is what a refused or cancelled edit goes back to when the host does not
// handle it.
void TSmartListCell::BackupValue() {
    FBackupValue = Value();
    FBackupText = ValueToText(FBackupValue);
}

void TSmartListCell::RestoreValue() {
    if (TSmartListItem* item = GetItem()) {
        item->SetValues(GetIndex(), FBackupValue);
    }
}

// Starts an edit in nmGrid; in other modes, during an edit or in a cell that cannot be edited it
// does nothing. Callers that depend on the edit check FEditing afterwards, as KeepEditing does.
void TSmartListCell::StartEditing() {
    TSmartListView* view = View();
    if (FEditing || view->GetNavigationMode() != nmGrid || !HasEditor()) {
        return;
    }
    EnsureGridEditor();
    auto* edit = dynamic_cast<QLineEdit*>(FEditor);
    if (edit == nullptr) {
        return;
    }
    // The backup is taken before the user can type, since each change of the text goes straight to
    // the item.
    BackupValue();
    WriteEditorText(edit, ValueToText(Value()));
    PositionControls();
    // Set before the focus moves, so that code reacting to the focus change already finds the cell
    // in editing.
    FEditing = true;
    edit->show();
    edit->raise();
    edit->setFocus(Qt::OtherFocusReason);
    // The edit begins with the whole text selected, as in a spreadsheet:
    // what the user types then replaces the value instead of landing
    // somewhere inside it ("25" after "-100,00" is not "-100,0025").
    edit->selectAll();
    FSelectingClick = true;
    FBar->update();
    if (view->OnStartEditing) {
        view->OnStartEditing(this);
    }
}

// Answers true at most once per edit, for a click that arrives while the whole text is still
// selected; the bar then swallows that click. The flag is cleared in any case, so the next click
// places the cursor normally. An empty editor has nothing to protect and answers false.
bool TSmartListCell::TakeSelectingClick() {
    const bool selecting = FSelectingClick && FEditing;
    FSelectingClick = false;
    auto* edit = dynamic_cast<QLineEdit*>(FEditor);
    return selecting && edit != nullptr && !edit->text().isEmpty() &&
           edit->selectedText() == edit->text();
}

// Closes the edit and answers whether it is over. False means the cell is in editing again,
// because its number was refused or a handler restarted the edit; the caller must then leave the
// selection where it is. With no edit going on the answer is true.
bool TSmartListCell::EndEditing(bool giveFocusBack) {
    TSmartListView* view = View();
    if (!FEditing || view->GetNavigationMode() != nmGrid || FEditor == nullptr) {
        return true;
    }
    // Cleared first, so that a nested call caused by the focus change or the hiding below returns
    // at once and does not end the edit twice.
    FEditing = false;
    TSmartListItem* item = GetItem();
    auto* edit = dynamic_cast<QLineEdit*>(FEditor);
    // What the cell shows is what it took: a number cell's value written
    // while the edit went on stands for another text, and the text shown
    // is read instead.
    if (item != nullptr && edit != nullptr && FColumn->IsNumberColumn() &&
        ValueToText(Value()) != edit->text()) {
        item->DoValueChanged(ReadNumber(edit->text()), GetIndex());
    }
    // A local copy: the refused text and its message are still needed after the item's value has
    // been put back below.
    const TSmartListValue value = Value();
    const auto* number = std::get_if<TSmartListNumber>(&value);
    const bool refused = number != nullptr && number->Typed && number->Refused();
    if (giveFocusBack) {
        // The focus goes to the view before the editor is hidden. Hiding a focused widget would
        // make Qt pass the focus on to some other widget.
        view->setFocus(Qt::OtherFocusReason);
    }
    FEditor->hide();
    FBar->update();
    if (refused) {
        // Refused whole: the edit ends as Escape ends it (the line as it
        // was before), and the refused text stays in its cell, edited
        // again, for the correction.
        if (view->OnCancelEditing) {
            view->OnCancelEditing(this);
        } else if (item != nullptr) {
            item->DoValueChanged(FBackupValue, GetIndex());
        }
        // The old value is back by now, so the new edit backs up that one and not the refused
        // text, and a later Escape still returns to it. ShowRefusal comes after, since it arms its
        // watch only if the edit was resumed.
        KeepEditing(number->Text);
        ShowRefusal(QString::fromStdString(number->Refusal));
        return !FEditing;
    }
    // Not reached for a refused number, so the host hears of the end of an edit only when the text
    // was taken.
    if (view->OnEndEditing) {
        view->OnEndEditing(this);
    }
    return !FEditing;
}

void TSmartListCell::CancelEditing() {
    TSmartListView* view = View();
    if (!FEditing || view->GetNavigationMode() != nmGrid || FEditor == nullptr) {
        return;
    }
    // As in EndEditing, the state is cleared before the focus moves and the editor is hidden, but
    // here the text is not read again. With OnCancelEditing installed, restoring the value is left
    // to the handler.
    FEditing = false;
    view->setFocus(Qt::OtherFocusReason);
    FEditor->hide();
    FBar->update();
    if (view->OnCancelEditing) {
        view->OnCancelEditing(this);
    } else {
        RestoreValue();
    }
}

// Reopens the edit with the given text, provided the cell is still the selected one: the handlers
// run before this may have moved the selection.
void TSmartListCell::KeepEditing(const QString& text) {
    if (FEditing || !IsSelected()) {
        return;
    }
    StartEditing();
    auto* edit = dynamic_cast<QLineEdit*>(FEditor);
    if (!FEditing || edit == nullptr) {
        return;
    }
    WriteEditorText(edit, text);
    if (TSmartListItem* item = GetItem()) {
        // WriteEditorText keeps OnEditChanged silent, so the value for this text has to be stored
        // here. Otherwise the item would hold the old value under a different text.
        item->DoValueChanged(TypedValue(text), GetIndex());
    }
    edit->selectAll();
}

void TSmartListCell::ShowRefusal(const QString& message) {
    // The previous watch goes before the box opens and the new one starts after it closes, so the
    // key or click that dismisses the box does not count as the user's next input.
    FPressWatch.reset();
    if (!message.isEmpty()) {
        ErrorMsg(message);
    }
    if (FEditing) {
        FPressWatch = std::make_unique<TCellPressWatch>();
    }
}

// True from the closing of the refusal box to the next key or mouse press, as long as the edit
// goes on.
bool TSmartListCell::RefusalJustShown() const {
    return FEditing && FPressWatch != nullptr && FPressWatch->Armed();
}

void TSmartListCell::WriteEditorText(QLineEdit* edit, const QString& text) {
    // Showing a value must not store the shown text back: a dictionary
    // caption would read as 0 and a number would lose its hidden decimals.
    FWritingEditor = true;
    edit->setText(text);
    FWritingEditor = false;
}

// Turns typed text into a number without letting a refusal escape as an exception: the result
// carries the text together with either the number or the fault and its message. EndEditing looks
// at that later, so half-typed input such as a lone "-" does not interrupt typing.
TSmartListNumber TSmartListCell::ReadNumber(const QString& text) const {
    TSmartListNumber number;
    number.Text = text;
    number.Typed = true;
    const TNumberField field = FColumn->GetNumberField();
    try {
        number.Number = ReadFieldNumber(text.toStdString(), field);
        number.AmountKept = field.Places <= 4 && !number.Number.Hours;
    } catch (const ETypedNumber& refused) {
        number.Fault = refused.Fault();
        number.Refusal = refused.what();
    }
    return number;
}

// Chooses how typed text is stored. Number columns are tested first, so an integer column that
// counts as one is read by its own number field and not by ReadInteger. Other types keep the text
// as typed.
TSmartListValue TSmartListCell::TypedValue(const QString& text) const {
    if (FColumn->IsNumberColumn()) {
        return ReadNumber(text);
    }
    if (FColumn->GetDataType() == dtInt) {
        return ReadInteger(text);
    }
    return text;
}

// Runs on each change of the editor's text, not just at the end of the edit; the flag skips
// changes made by WriteEditorText.
void TSmartListCell::OnEditChanged(const QString& text) {
    TSmartListItem* item = GetItem();
    if (item == nullptr || FWritingEditor) {
        return;
    }
    // A number that does not read (yet) is held with its refusal: the
    // host takes nothing of it, and the end of the edit reports it.
    item->DoValueChanged(TypedValue(text), GetIndex());
}

void TSmartListCell::OnMemoChanged(const QString& text) {
    if (FWritingEditor) {
        return;
    }
    if (TSmartListItem* item = GetItem()) {
        item->DoValueChanged(text, GetIndex());
    }
}

void TSmartListCell::OnCheckBoxClicked(bool checked) {
    if (TSmartListItem* item = GetItem()) {
        item->DoValueChanged(checked, GetIndex());
    }
}

void TSmartListCell::OnComboSelected(int index) {
    TSmartListItem* item = GetItem();
    if (item == nullptr) {
        return;
    }
    // For booleans the first entry is true. For integers the entry's dictionary id is stored, not
    // its position, and an index outside the dictionary stores nothing.
    if (FColumn->GetDataType() == dtBool) {
        item->DoValueChanged(index == 0, GetIndex());
    } else if (FColumn->GetDataType() == dtInt && index >= 0 &&
               index < FColumn->Dictionary.GetCount()) {
        item->DoValueChanged(FColumn->Dictionary.GetIds(index), GetIndex());
    }
}

void TSmartListCell::OnDateChanged(TDateTime date) {
    if (TSmartListItem* item = GetItem()) {
        item->DoValueChanged(TSmartListDateTime{date}, GetIndex());
    }
}

void TSmartListCell::OnDateTimeChanged(TDateTime dateTime) {
    OnDateChanged(dateTime);
}

void TSmartListCell::OnEditButtonClicked() {
    if (FEditDialog == nullptr) {
        return;
    }
    // The dialog comes from the column and is shared by its cells, so the item and column are set
    // anew before each opening.
    FEditDialog->Item = GetItem();
    FEditDialog->Column = FColumn;
    ExecOver(*FEditDialog, FEditor);
}

// Keeps digits, a minus sign at the front and the first decimal separator, and drops the rest.
// With a point as separator "-1a2.5.3" becomes "-12.53", or "-1253" when only integers are wanted.
// Text with nothing to keep gives "0".
QString TSmartListCell::FilterNumberString(const QString& text, bool integerOnly) {
    const QChar separator = UserDecimalSeparator();
    QString result;
    bool separatorKept = false;
    for (const QChar c : text) {
        if (c >= QChar('0') && c <= QChar('9')) {
            result += c;
        } else if (c == separator && !integerOnly && !separatorKept) {
            result += c;
            separatorKept = true;
        } else if (c == QChar('-') && result.isEmpty()) {
            result += c;
        }
    }
    return result.isEmpty() ? QStringLiteral("0") : result;
}

// Answers an int32_t, or for refused text a TSmartListNumber that holds the text and the reason,
// so the caller has to look at which kind it got. An empty text reads as zero.
TSmartListValue TSmartListCell::ReadInteger(const QString& text) {
    // A whole number a dtInt cell keeps: 32 bits, grouped as typed.
    static constexpr TNumberField kCellIntegerField{-2147483648.0, 2147483647.0, 0,
                                                    TNumberUnit::Plain, TEmptyNumber::Zero};
    try {
        const TFieldNumber number = ReadFieldNumber(text.toStdString(), kCellIntegerField);
        // The cast relies on the field's bounds, which are exactly the limits of int32_t.
        return static_cast<int32_t>(number.Value);
    } catch (const ETypedNumber& refused) {
        TSmartListNumber refusal;
        refusal.Text = text;
        refusal.Typed = true;
        refusal.Fault = refused.Fault();
        refusal.Refusal = refused.what();
        return refusal;
    }
}

// ---------------------------------------------------------------------------
// Row bar

TSmartListBar::TSmartListBar(TSmartListItem* item, QWidget* board) : QWidget(board), FItem(item) {
    setObjectName(QStringLiteral("SmartListBar"));
    setFocusPolicy(Qt::NoFocus);
    // Not marked opaque, though it paints every pixel: the board's region of
    // opaque children would then be a union of every row's rectangle, made
    // again whenever any child of the board shows, hides or moves (a cell
    // editor at the end of every edit), so that an edit would cost as many
    // rectangles as the grid has rows. The board fills the one row's area
    // under it instead.
}

TSmartListBar::~TSmartListBar() = default;

// Makes the cells in column order, so that a position in FCells is also the column's index;
// DoColumnAdded and DoColumnDeleted keep it so. The left edges are set by DoArrangementChanged,
// which places the controls a second time.
void TSmartListBar::CreateCells() {
    TSmartListColumns* columns = FItem->View()->Columns.get();
    FCells.reserve(static_cast<size_t>(columns->GetCount()));
    for (int i = 0; i < columns->GetCount(); ++i) {
        FCells.push_back(std::make_unique<TSmartListCell>(columns->GetColumns(i), this));
    }
    CalculateHeight();
    DoArrangementChanged();
    show();
}

// Throws on a bad index and never answers null, so callers use the result untested.
TSmartListCell* TSmartListBar::GetCell(int index) const {
    if (index < 0 || index >= GetCellCount()) {
        throw std::out_of_range("cell index " + std::to_string(index) + " outside 0.." +
                                std::to_string(GetCellCount() - 1));
    }
    return FCells[static_cast<size_t>(index)].get();
}

// Adds up the column widths until the sum reaches x. With widths 50 and 70, x = 60 falls in the
// second cell and x = 130 is past the last one, which gives null.
TSmartListCell* TSmartListBar::FindPointedCell(int x) const {
    int right = 0;
    for (const auto& cell : FCells) {
        right += cell->Column()->GetWidth();
        if (right >= x) {
            return cell.get();
        }
    }
    return nullptr;
}

// The row is as high as its most demanding cell. Controls are placed again only if the height
// changed, since some are centred by it.
void TSmartListBar::CalculateHeight() {
    int height = 0;
    for (const auto& cell : FCells) {
        height = std::max(height, cell->GetMinHeight());
    }
    if (height != this->height()) {
        resize(width(), height);
        for (const auto& cell : FCells) {
            cell->PositionControls();
        }
    }
}

// Gives each cell the sum of the widths before it: widths 50, 70 and 30 give left edges 0, 50 and
// 120 and a bar 150 wide. Left is set before the cell arranges itself, because its controls are
// placed from it.
void TSmartListBar::DoArrangementChanged() {
    int left = 0;
    for (const auto& cell : FCells) {
        cell->Left = left;
        cell->DoArrangementChanged();
        left += cell->Column()->GetWidth();
    }
    if (left != width()) {
        resize(left, height());
    }
    update();
}

// The column must already stand at this index in the view's list, since it is looked up there.
void TSmartListBar::DoColumnAdded(int index) {
    TSmartListColumn* column = FItem->View()->Columns->GetColumns(index);
    FCells.insert(FCells.begin() + index, std::make_unique<TSmartListCell>(column, this));
    CalculateHeight();
    DoArrangementChanged();
}

void TSmartListBar::DoColumnDeleted(int index) {
    // The cell is taken out of the list before it is destroyed, so code called from its destructor
    // does not find a dying cell or an empty slot among the others.
    std::unique_ptr<TSmartListCell> doomed = std::move(FCells[static_cast<size_t>(index)]);
    FCells.erase(FCells.begin() + index);
    doomed.reset();
    CalculateHeight();
    DoArrangementChanged();
}

void TSmartListBar::DoFontChanged() {
    for (const auto& cell : FCells) {
        cell->DoFontChanged();
        CalculateHeight();
    }
    update();
}

void TSmartListBar::DoValueChanged(int index) {
    GetCell(index)->DoValueChanged();
}

void TSmartListBar::OnDeleteClick() {
    if (FItem == nullptr) {
        return;
    }
    // The "No" button is the default here, so a stray Return does not delete the row.
    if (FItem->View()->ConfirmDelete &&
        MsgBox(kDeleteQuestion, kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes) {
        return;
    }
    // Tested again because events are handled while the question is open, and the row may have
    // been released meanwhile.
    if (FItem != nullptr) {
        FItem->Delete();
    }
}

void TSmartListBar::OnUpClick() {
    if (FItem != nullptr) {
        FItem->Up();
    }
}

void TSmartListBar::OnDownClick() {
    if (FItem != nullptr) {
        FItem->Down();
    }
}

void TSmartListBar::SetFocus(int columnIndex) {
    if (FItem != nullptr) {
        FItem->SetFocus(columnIndex);
    }
}

void TSmartListBar::Release() {
    // A cell's editor that holds the focus (a refused value still being
    // corrected) would hand it on as it hides, to the view, which selects
    // a cell of this very row while its cells go. The focus leaves first,
    // and goes to the view once the row is gone.
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && isAncestorOf(focused)) {
        QPointer<QWidget> view = FItem != nullptr ? FItem->View() : nullptr;
        focused->clearFocus();
        // The view is the timer's context, so nothing runs if it is destroyed first. The focus is
        // taken only if no other widget has received it by then.
        if (view != nullptr)
            QTimer::singleShot(0, view, [view] {
                if (view->isVisible() && QApplication::focusWidget() == nullptr)
                    view->setFocus(Qt::OtherFocusReason);
            });
    }
    // The cells go while FItem is still set: their destructors reach the item through the bar to
    // clear the selected cell.
    FCells.clear();
    FItem = nullptr;
    hide();
    // The bar may be released from one of its own handlers, such as a click on its delete button,
    // so it must survive until that call returns.
    deleteLater();
}

void TSmartListBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // A released bar can still be asked to paint before it is deleted; it has no cells left and
    // just fills its area.
    if (FItem == nullptr) {
        painter.fillRect(event->rect(), palette().color(QPalette::Base));
        return;
    }
    TSmartListCanvas canvas;
    canvas.Painter = &painter;
    // The canvas lives on the stack of this call, so the member is valid only while the cells are
    // drawn and is cleared right after.
    FCanvas = &canvas;
    const QRect dirty = event->rect();
    for (const auto& cell : FCells) {
        const int width = cell->Column()->GetWidth();
        // Cells wholly to the left or right of the area to repaint are skipped.
        if (cell->Left + width < dirty.left() || cell->Left > dirty.right()) {
            continue;
        }
        canvas.PenColor = QColor();
        cell->Draw(canvas);
    }
    FCanvas = nullptr;
    // Whatever the repaint area reaches beyond the bar's width is filled with the base colour.
    const int used = width();
    if (used < dirty.right() + 1) {
        painter.fillRect(QRect(used, 0, dirty.right() + 1 - used, height()),
                         palette().color(QPalette::Base));
    }
}

void TSmartListBar::mousePressEvent(QMouseEvent* event) {
    // A click counts only if the left button was pressed on this bar and is released inside it;
    // Click checks the second half.
    FPressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TSmartListBar::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] { Click(event); });
}

// In nmGrid the first click on a cell selects it and a click on the already selected cell starts
// the edit. In other modes the bar ignores clicks.
void TSmartListBar::Click(QMouseEvent* event) {
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    if (!click || FItem == nullptr) {
        return;
    }
    TSmartListView* view = FItem->View();
    if (view->GetNavigationMode() != nmGrid) {
        return;
    }
    TSmartListCell* cell = FindPointedCell(event->position().toPoint().x());
    if (cell == nullptr) {
        return;
    }
    TSmartListCell* selected = view->Items->GetSelectedCell();
    if (selected == cell) {
        cell->StartEditing();
        return;
    }
    // A refused value keeps the cursor in its cell.
    if (selected != nullptr && selected->GetEditing() && !selected->EndEditing()) {
        return;
    }
    // The clicked cell becomes current, a read-only one too: what is typed
    // next must not land in the cell that was current before.
    if (FItem != nullptr) {
        // Ending the other cell's edit runs host code that may remove this row, so FItem is tested
        // again before the cell is used.
        view->Items->Select(FItem, cell->GetIndex(), true);
    }
    view->setFocus(Qt::MouseFocusReason);
}

// cppcheck-suppress unusedFunction ; Qt calls it as the widget's override
void TSmartListBar::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] { DblClick(event); });
}

void TSmartListBar::DblClick(QMouseEvent* event) {
    // Qt sends another release after the double-click; with the flag cleared, Click does not take
    // it for a new click.
    FPressed = false;
    if (FItem == nullptr || FItem->View()->GetNavigationMode() != nmGrid ||
        event->button() != Qt::LeftButton) {
        return;
    }
    TSmartListCell* cell = FindPointedCell(event->position().toPoint().x());
    if (cell == nullptr) {
        return;
    }
    // Only the selected cell is ever edited: a double-click that arrives
    // without its first click selects first.
    if (!cell->IsSelected()) {
        cell->Select();
    }
    if (cell->IsSelected()) {
        cell->StartEditing();
    }
}

void TSmartListBar::wheelEvent(QWheelEvent* event) {
    if (FItem != nullptr && FItem->View()->GetNavigationMode() == nmGrid) {
        // The wheel goes to the view, and the event is accepted so that the parent widget does not
        // handle it as well.
        Guarded([&] { FItem->View()->DoMouseWheel(event->angleDelta().y(), event->timestamp()); });
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void TSmartListBar::keyPressEvent(QKeyEvent* event) {
    // In nmGrid the editor's unused keys stay in the row: they must not move
    // the selection or press the window's buttons while the user edits.
    if (FItem != nullptr && FItem->View()->GetNavigationMode() == nmGrid) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSmartListBar::keyReleaseEvent(QKeyEvent* event) {
    if (FItem != nullptr && FItem->View()->GetNavigationMode() == nmGrid) {
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool TSmartListBar::eventFilter(QObject* watched, QEvent* event) {
    // FRedelivering is set while PreviewKey sends a replaced character to the editor. Without this
    // test that key would be previewed again, and could be replaced again without end.
    if (FItem == nullptr || FRedelivering) {
        return QWidget::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress) {
        // Starts as true, so the key is swallowed if PreviewKey does not come to an answer.
        bool consumed = true;
        Guarded([&] { consumed = PreviewKey(widget, static_cast<QKeyEvent*>(event)); });
        return consumed;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // A click into the editor of a freshly started edit keeps its text
        // selected, as a click into an address bar does.
        for (const auto& cell : FCells) {
            if (cell->Editor() != nullptr && cell->Editor() == widget) {
                if (cell->TakeSelectingClick())
                    return true;
                break;
            }
        }
    }
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key();
        Guarded([&] { FItem->OnItemKeyUp(code, key->modifiers()); });
        // The handler gets the key code by reference and sets it to 0 to keep the key from the
        // editor.
        return code == 0;
    }
    return QWidget::eventFilter(watched, event);
}

// Sees a key before the editor does and answers true to keep it from the editor. The grid's own
// keys come first, then the host's key-down handler, then its handler for the typed character. A
// key the grid has used, such as Enter, is still reported to the host.
bool TSmartListBar::PreviewKey(QWidget* editor, QKeyEvent* event) {
    TSmartListView* view = FItem->View();
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The column the key was typed in, taken before editing ends.
    int column = -1;
    for (const auto& cell : FCells) {
        if (cell->Editor() != nullptr &&
            (cell->Editor() == editor || cell->Editor()->isAncestorOf(editor))) {
            column = cell->GetIndex();
            break;
        }
    }
    // Ending an edit or moving the selection can release this bar or even delete it, and the guard
    // makes that visible afterwards.
    QPointer<TSmartListBar> self(this);
    bool consumed = false;
    if (view->GetNavigationMode() == nmGrid) {
        TSmartListCell* selected = view->Items->GetSelectedCell();
        if (selected != nullptr) {
            if (IsEnterKey(key)) {
                // A refused value keeps the cursor in its cell, and the
                // key goes no further.
                if (!selected->EndEditing()) {
                    return true;
                }
                consumed = true;
            } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // A refused value keeps the cursor in its cell.
                if (!selected->GetEditing() || selected->EndEditing()) {
                    // Tab moves on only if there was no edit or the edit ended. After a refusal
                    // the key is consumed all the same, so Qt does not move the focus either.
                    view->HandleGridKey(key, modifiers);
                }
                consumed = true;
            } else if (key == Qt::Key_Escape) {
                // Escape abandons the edit: what was typed is neither read
                // nor refused nor asked about.
                if (selected->GetEditing()) {
                    selected->CancelEditing();
                }
                consumed = true;
            }
        }
    }
    // The guard is tested first, because FItem is a member and must not be read once the bar is
    // gone.
    if (self.isNull() || FItem == nullptr) {
        return true;
    }
    int code = key;
    FItem->OnItemKeyDown(code, modifiers, column);
    // As with key releases, a code set to 0 means the host has used the key.
    if (code == 0) {
        return true;
    }
    if (FItem == nullptr) {
        return true;
    }
    // The character comes from the event's text, with substitutes for Enter, Tab and Escape when
    // that is empty. Keys without a character, such as the arrows, skip the character handler.
    QChar typed;
    if (!event->text().isEmpty()) {
        typed = event->text().at(0);
    } else if (IsEnterKey(key)) {
        typed = QChar('\r');
    } else if (key == Qt::Key_Tab) {
        typed = QChar('\t');
    } else if (key == Qt::Key_Escape) {
        typed = QChar(0x1b);
    }
    if (typed.isNull()) {
        return consumed;
    }
    QChar changed = typed;
    FItem->OnItemKeyPress(changed, column);
    if (changed.isNull()) {
        return true;
    }
    // When the host swapped the character, for instance a point for a comma, the original key is
    // dropped and a new key event with that text is sent to the editor. Its key code is 0, so the
    // text alone tells the editor what to insert.
    if (changed != typed && !consumed && editor != nullptr) {
        QKeyEvent replacement(QEvent::KeyPress, 0, modifiers, QString(changed));
        FRedelivering = true;
        QCoreApplication::sendEvent(editor, &replacement);
        FRedelivering = false;
        return true;
    }
    return consumed;
}
