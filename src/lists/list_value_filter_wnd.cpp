#include "lists/list_value_filter_wnd.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <deque>
#include <functional>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "framework/objects/select_query.h"
#include "lists/list_multifilter_picker_wnd.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/case_mapping.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/window_translation.h"

namespace {

// A funnel, grey when the filter is off; green with a white tick when on.
QPixmap CheckGlyph(bool on, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QPainterPath funnel;
    funnel.moveTo(0.1 * s, 0.15 * s);
    funnel.lineTo(0.9 * s, 0.15 * s);
    funnel.lineTo(0.58 * s, 0.52 * s);
    funnel.lineTo(0.58 * s, 0.88 * s);
    funnel.lineTo(0.42 * s, 0.78 * s);
    funnel.lineTo(0.42 * s, 0.52 * s);
    funnel.closeSubpath();
    painter.setPen(QPen(on ? QColor(20, 110, 40) : QColor(96, 96, 96), 1));
    painter.setBrush(on ? QColor(60, 170, 80) : QColor(200, 200, 200));
    painter.drawPath(funnel);
    if (on) {
        painter.setPen(QPen(QColor(20, 110, 40), 0.14 * s, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0.62 * s, 0.74 * s), QPointF(0.72 * s, 0.86 * s));
        painter.drawLine(QPointF(0.72 * s, 0.86 * s), QPointF(0.92 * s, 0.6 * s));
    }
    return pixmap;
}

// Three dots: opens the value picker.
QPixmap SelectGlyph(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(48, 48, 48));
    const double r = size / 10.0;
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(size * (0.25 + 0.25 * i), size * 0.6), r, r);
    return pixmap;
}

// A drop-down list whose items may be filled late: BeforeItemsUsed runs
// before anything of Qt's own reads them: the list dropping down, the keys
// and the wheel that move through the items, and the typed text being
// accepted (Return, or leaving the box with text in it, picks the item
// equal to the text ignoring case).
class TDeferredItemsComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

    std::function<void()> BeforeItemsUsed;

    void showPopup() override {
        ItemsUsed();
        QComboBox::showPopup();
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_F4:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Select:
                ItemsUsed();
                break;
            default:
                break;
        }
        QComboBox::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        ItemsUsed();
        QComboBox::wheelEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        if (isEditable() && !currentText().isEmpty())
            ItemsUsed();
        QComboBox::focusOutEvent(event);
    }

  private:
    void ItemsUsed() {
        try {
            if (BeforeItemsUsed)
                BeforeItemsUsed();
        } catch (...) {
            ShowCurrentException();
        }
    }
};

// The result the frame shows now; null without a frame or a query.
const TSelectResult* ShownResult(const TSelectResultFrame* frame) {
    return frame != nullptr && frame->Query != nullptr ? frame->Query->Result.get() : nullptr;
}

QLabel* MakeDescription(QWidget* parent) {
    auto* label = new QLabel("Opis filtra:", parent);
    label->setObjectName("LDescription");
    return label;
}

// Calls `take` with each line of the text: lines end at CR LF, CR or LF, and
// one final line break ends the last line rather than starting one (an
// empty text is one empty line).
template <class Take>
void ForEachLine(std::u16string_view text, Take take) {
    if (text.size() >= 2 && text.substr(text.size() - 2) == u"\r\n")
        text.remove_suffix(2);
    else if (!text.empty() && (text.back() == u'\n' || text.back() == u'\r'))
        text.remove_suffix(1);
    size_t start = 0;
    while (true) {
        size_t end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        take(text.substr(start, end - start));
        if (end >= text.size())
            break;
        start =
            end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
}

}  // namespace

QToolButton* MakeFilterCheckButton(QWidget* parent, int size) {
    auto* button = new QToolButton(parent);
    button->setObjectName("SBCheck");
    button->setCheckable(true);
    button->setFixedSize(size, size);
    const int glyph = size - 10;
    QIcon icon;
    icon.addPixmap(CheckGlyph(false, glyph), QIcon::Normal, QIcon::Off);
    icon.addPixmap(CheckGlyph(true, glyph), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    button->setIconSize(QSize(glyph, glyph));
    button->setToolTip(QString::fromStdString(GLS_LngStr("LISTFILTERWND", "CheckHint")));
    return button;
}

void FillFrameWith(QWidget* frame, QWidget* window) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    window->show();
}

// --- TListFilterWnd ---

TListFilterWnd::TListFilterWnd(QWidget* parent) : TListFilterBaseFrame(parent) {
    setObjectName("ListFilterWnd");
    LDescription = MakeDescription(this);
    auto* dictionary = new TDeferredItemsComboBox(this);
    dictionary->BeforeItemsUsed = [this] { EnsureValues(); };
    CBDictionary = dictionary;
    CBDictionary->setObjectName("CBDictionary");
    CBDictionary->setMaxVisibleItems(16);
    CBDictionary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SBCheck = MakeFilterCheckButton(this, 28);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(CBDictionary, 1);
    row->addWidget(SBCheck);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(LDescription);
    layout->addLayout(row);
    layout->addStretch();
    connect(CBDictionary, &QComboBox::activated, this, [this] { CBDictionarySelect(); });
    connect(CBDictionary, &QComboBox::editTextChanged, this, [this] { CBDictionaryChange(); });
    connect(SBCheck, &QToolButton::clicked, this, [this] { SBCheckClick(); });
    GLS_UpdateMe(this);
}

TListFilterWnd::~TListFilterWnd() = default;

WideString TListFilterWnd::GetValue(int index) const {
    return index == 0 ? ToWide(CBDictionary->currentText()) : WideString();
}

void TListFilterWnd::SetLocked(bool locked) {
    TListFilterBaseFrame::SetLocked(locked);
    for (QWidget* control : {static_cast<QWidget*>(CBDictionary), static_cast<QWidget*>(SBCheck),
                             static_cast<QWidget*>(LDescription)})
        control->setEnabled(!locked);
}

std::vector<WideString> TListFilterWnd::ValuesOf(const TSelectResult* result,
                                                 uint32_t fieldId) const {
    std::vector<WideString> values;
    GetDistinctValues(result, fieldId, values);
    return values;
}

void TListFilterWnd::LoadValues(const TSelectResult* result, uint32_t fieldId) {
    // Reading a column of long texts that nearly all differ (a document's
    // products) costs more than showing the rows; an editable window needs
    // the choices only for its drop-down list, so it reads them from the
    // frame's result when they are first wanted. The frame reloads the
    // window whenever its result changes, and no pointer into the result is
    // kept meanwhile.
    if (IsEditable() && Frame != nullptr && result != nullptr && result == ShownResult(Frame)) {
        DeferValues(fieldId);
        return;
    }
    TListFilterWnd::SetValues(ValuesOf(result, fieldId));
}

void TListFilterWnd::DeferValues(uint32_t fieldId) {
    // What SetValues would keep of the state, without the items: the chosen
    // text of an active filter stays chosen, any other typed text stays typed.
    const QSignalBlocker blocker(CBDictionary);
    Busy = true;
    const int index = CBDictionary->currentIndex();
    const QString text = CBDictionary->currentText();
    FDeferredChosen.reset();
    if (index != -1 && IsActive())
        FDeferredChosen = text;
    CBDictionary->clear();
    if (FDeferredChosen) {
        CBDictionary->addItem(text);
        CBDictionary->setCurrentIndex(0);
    } else {
        CBDictionary->setCurrentIndex(-1);
        CBDictionary->setEditText(text);
    }
    FValuesDeferred = true;
    FDeferredField = fieldId;
    Busy = false;
}

void TListFilterWnd::EnsureValues() const {
    if (!FValuesDeferred)
        return;
    FValuesDeferred = false;
    const std::vector<WideString> values = ValuesOf(ShownResult(Frame), FDeferredField);
    QStringList items;
    items.reserve(static_cast<qsizetype>(values.size()) + 1);
    for (const WideString& value : values)
        items.append(FromWide(value));
    // As SetValues at the load: the chosen text found exactly, else appended.
    int chosen = -1;
    if (FDeferredChosen) {
        chosen = static_cast<int>(items.indexOf(*FDeferredChosen));
        if (chosen < 0) {
            items.append(*FDeferredChosen);
            chosen = static_cast<int>(items.size()) - 1;
        }
    }
    const QSignalBlocker blocker(CBDictionary);
    const int index = CBDictionary->currentIndex();
    const QString text = CBDictionary->currentText();
    QLineEdit* edit = CBDictionary->lineEdit();
    const int cursor = edit != nullptr ? edit->cursorPosition() : 0;
    CBDictionary->clear();
    CBDictionary->addItems(items);
    CBDictionary->setCurrentIndex(index != -1 ? chosen : -1);
    if (edit != nullptr && edit->text() != text) {
        CBDictionary->setEditText(text);
        edit->setCursorPosition(cursor);
    }
}

void TListFilterWnd::SetValue(const WideString& value) {
    EnsureValues();
    {
        const QSignalBlocker blocker(CBDictionary);
        const bool wasBusy = Busy;
        Busy = true;
        const QString text = FromWide(value);
        CBDictionary->setCurrentIndex(-1);
        int index = CBDictionary->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0) {
            CBDictionary->addItem(text);
            index = CBDictionary->count() - 1;
        }
        CBDictionary->setCurrentIndex(index);
        Busy = wasBusy;
    }
    Changed();
}

void TListFilterWnd::ClearSelection() {
    const QSignalBlocker blocker(CBDictionary);
    Busy = true;
    CBDictionary->setCurrentIndex(-1);
    if (IsEditable())
        CBDictionary->setEditText({});
    Busy = false;
}

void TListFilterWnd::SetValues(const std::vector<WideString>& values) {
    FValuesDeferred = false;
    const QSignalBlocker blocker(CBDictionary);
    Busy = true;
    const int index = CBDictionary->currentIndex();
    const QString text = CBDictionary->currentText();
    CBDictionary->clear();
    QStringList items;
    items.reserve(static_cast<qsizetype>(values.size()));
    for (const WideString& value : values)
        items.append(FromWide(value));
    CBDictionary->addItems(items);
    if (index != -1 && IsActive()) {
        auto onChange = std::move(OnChange);
        OnChange = nullptr;
        SetValue(ToWide(text));
        OnChange = std::move(onChange);
    } else if (IsEditable()) {
        // What the user typed stays: it is the filter's value while it is on.
        CBDictionary->setCurrentIndex(-1);
        CBDictionary->setEditText(text);
    } else if (CBDictionary->count() > 0) {
        CBDictionary->setCurrentIndex(0);
    }
    Busy = false;
}

void TListFilterWnd::SetEditable(bool editable) {
    EnsureValues();
    const QSignalBlocker blocker(CBDictionary);
    const QString text = CBDictionary->currentText();
    CBDictionary->setEditable(editable);
    if (editable) {
        CBDictionary->setCompleter(nullptr);
        CBDictionary->setInsertPolicy(QComboBox::NoInsert);
        CBDictionary->setEditText(text);
    }
    SubstringMatch = editable;
    WholeValue = !editable;
}

void TListFilterWnd::CBDictionarySelect() {
    try {
        if (IsActive() && !IsEditable())
            Changed();
    } catch (...) {
        ShowCurrentException();
    }
}

void TListFilterWnd::CBDictionaryChange() {
    // In the editable list a pick changes the text too: the change of the
    // text is the one notification.
    try {
        if (IsActive() && IsEditable() && !Busy)
            Changed();
    } catch (...) {
        ShowCurrentException();
    }
}

void TListFilterWnd::SBCheckClick() {
    try {
        Changed();
    } catch (...) {
        ShowCurrentException();
    }
}

// --- TProductsFilterWnd ---

TProductsFilterWnd::TProductsFilterWnd(QWidget* parent) : TListFilterWnd(parent) {
    setObjectName("ProductsFilterWnd");
    GLS_UpdateMe(this);
}

std::vector<WideString> TProductsFilterWnd::ValuesOf(const TSelectResult* result,
                                                     uint32_t fieldId) const {
    // The lines are taken straight from the rows. The whole texts of a
    // register's products nearly all differ, and sorting them first (as
    // splitting the column's distinct texts would) cost seconds and hundreds
    // of megabytes with a million documents, for a few thousand products.
    // Of lines equal ignoring case, the one kept is the one in the first
    // whole text in the order the distinct texts sort (lower-cased, by the
    // interface collator, then by code units; of texts equal ignoring case
    // the first row's): the whole texts are compared only when a line comes
    // in a second form.
    std::vector<WideString> choices;
    const int32_t column = result != nullptr ? result->IndexOfColumn(fieldId) : -1;
    if (column < 0)
        return choices;
    const bool values = ChoicesAreValues(*result, column);
    struct TChoice {
        std::u16string Line;
        int32_t Row = 0;  // the row whose text the line was taken from
    };
    std::deque<std::u16string> keys;  // never move: the map holds views of them
    std::unordered_map<std::u16string_view, TChoice> byKey;
    WideString made, value, key, wholeKey;
    WideString otherMade, otherValue, otherKey;
    const QCollator& collator = InterfaceCollator();
    const int32_t count = result->GetRecordCount();
    for (int32_t row = 0; row < count; ++row) {
        if (!result->GetRecord(row)->GetField(column))
            continue;
        const std::u16string_view text = ChoiceText(*result, column, row, values, made, value);
        bool wholeKeyMade = false;
        ForEachLine(text, [&](std::u16string_view line) {
            textconv::LowerCaseUtf16(line, key);
            const auto found = byKey.find(key);
            if (found == byKey.end()) {
                byKey.emplace(keys.emplace_back(key), TChoice{std::u16string(line), row});
                return;
            }
            TChoice& choice = found->second;
            if (choice.Row == row || choice.Line == line)
                return;
            if (!wholeKeyMade) {
                textconv::LowerCaseUtf16(text, wholeKey);
                wholeKeyMade = true;
            }
            textconv::LowerCaseUtf16(
                ChoiceText(*result, column, choice.Row, values, otherMade, otherValue), otherKey);
            const int order = collator.compare(FromWide(wholeKey), FromWide(otherKey));
            if (order < 0 || (order == 0 && wholeKey < otherKey)) {
                choice.Line.assign(line);
                choice.Row = row;
            }
        });
    }
    // In the order of the lists themselves (the interface collator, then
    // code units), each key made once.
    std::vector<std::pair<std::u16string_view, const TChoice*>> entries;
    entries.reserve(byKey.size());
    for (const auto& [entryKey, choice] : byKey)
        entries.emplace_back(entryKey, &choice);
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(entries.size());
    for (const auto& entry : entries)
        sortKeys.push_back(collator.sortKey(FromWide(entry.first)));
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int r = sortKeys[a].compare(sortKeys[b]);
        return r != 0 ? r < 0 : entries[a].first < entries[b].first;
    });
    choices.reserve(order.size());
    for (const size_t i : order)
        choices.emplace_back(entries[i].second->Line);
    return choices;
}

std::vector<WideString> TProductsFilterWnd::SplitLines(const std::vector<WideString>& values) {
    return SplitLines(std::vector<std::u16string_view>(values.begin(), values.end()));
}

std::vector<WideString> TProductsFilterWnd::SplitLines(
    const std::vector<std::u16string_view>& values) {
    // Lines repeat across many rows (a product on many documents): only the
    // first line of each lower-cased key is kept before sorting, so that the
    // collating sort sees the distinct choices only. Keys are made in one
    // reused buffer; a new one is kept in a deque, where it never moves, so
    // that the set can hold views of it.
    std::vector<std::pair<QString, QString>> keyed;  // lower-cased, line
    std::deque<std::u16string> keys;
    std::unordered_set<std::u16string_view> seen;
    std::u16string key;
    for (const std::u16string_view value : values) {
        ForEachLine(value, [&](std::u16string_view line) {
            textconv::LowerCaseUtf16(line, key);
            if (seen.count(key) == 0) {
                seen.insert(keys.emplace_back(key));
                keyed.emplace_back(FromWide(key), FromWide(line));
            }
        });
    }
    // In the order of the lists themselves (the interface collator), each
    // key made once.
    std::vector<QCollatorSortKey> sortKeys;
    sortKeys.reserve(keyed.size());
    for (const auto& entry : keyed)
        sortKeys.push_back(InterfaceCollator().sortKey(entry.first));
    std::vector<size_t> order(keyed.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&sortKeys](size_t a, size_t b) {
        return sortKeys[a].compare(sortKeys[b]) < 0;
    });
    std::vector<WideString> result;
    const QString* last = nullptr;
    for (const size_t i : order) {
        const auto& [key, line] = keyed[i];
        if (last != nullptr && *last == key)
            continue;
        last = &key;
        result.push_back(ToWide(line));
    }
    return result;
}

void TProductsFilterWnd::SetValues(const std::vector<WideString>& values) {
    TListFilterWnd::SetValues(SplitLines(values));
}

// --- TListMultifilterWnd ---

TListMultifilterWnd::TListMultifilterWnd(QWidget* parent) : TListFilterBaseFrame(parent) {
    setObjectName("ListMultifilterWnd");
    ExclusionTest = true;
    LDescription = MakeDescription(this);
    EValues = new QLineEdit(this);
    EValues->setObjectName("EValues");
    EValues->setReadOnly(true);
    EValues->setFocusPolicy(Qt::NoFocus);
    QPalette palette = EValues->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    EValues->setPalette(palette);
    SBSelect = new QToolButton(this);
    SBSelect->setObjectName("SBSelect");
    SBSelect->setFixedSize(27, 27);
    SBSelect->setIcon(QIcon(SelectGlyph(17)));
    SBSelect->setIconSize(QSize(17, 17));
    SBSelect->setToolTip(QString::fromStdString(GLS_LngStr("LISTFILTERWND", "SelectHint")));
    SBCheck = MakeFilterCheckButton(this, 27);
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    row->addWidget(EValues, 1);
    row->addWidget(SBSelect);
    row->addSpacing(3);
    row->addWidget(SBCheck);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(LDescription);
    layout->addLayout(row);
    layout->addStretch();
    connect(SBSelect, &QToolButton::clicked, this, [this] { SBSelectClick(); });
    connect(SBCheck, &QToolButton::clicked, this, [this] {
        try {
            Changed();
        } catch (...) {
            ShowCurrentException();
        }
    });
    GLS_UpdateMe(this);
}

TListMultifilterWnd::~TListMultifilterWnd() = default;

TMultifilterDict& TListMultifilterWnd::Dictionary() {
    EnsureValues();
    return FDictionary;
}

const TMultifilterDict& TListMultifilterWnd::Dictionary() const {
    EnsureValues();
    return FDictionary;
}

WideString TListMultifilterWnd::GetValue(int index) const {
    return FDictionary.GetTickedValue(index);
}

WideString TListMultifilterWnd::GetExcludedValue(int index) const {
    return Dictionary().GetUntickedValue(index);
}

void TListMultifilterWnd::SetLocked(bool locked) {
    TListFilterBaseFrame::SetLocked(locked);
    for (QWidget* control : {static_cast<QWidget*>(LDescription), static_cast<QWidget*>(EValues),
                             static_cast<QWidget*>(SBSelect), static_cast<QWidget*>(SBCheck)})
        control->setEnabled(!locked);
}

void TListMultifilterWnd::LoadValues(const TSelectResult* result, uint32_t fieldId) {
    // With no value ticked, rebuilding leaves every new value unticked, so
    // the values can wait until they are wanted. The frame loads the window
    // again whenever its result changes; no pointer into it is kept.
    const bool noneTicked = FValuesDeferred || FDictionary.NoneTicked();
    if (noneTicked && Frame != nullptr && result != nullptr && result == ShownResult(Frame)) {
        FDictionary.Clear();
        FValuesDeferred = true;
        FDeferredField = fieldId;
        UpdateBox();
        return;
    }
    FValuesDeferred = false;
    RebuildFromColumn(FDictionary, result, fieldId, false);
    FDictionary.Apply();
    UpdateBox();
}

void TListMultifilterWnd::EnsureValues() const {
    if (!FValuesDeferred)
        return;
    FValuesDeferred = false;
    RebuildFromColumn(FDictionary, ShownResult(Frame), FDeferredField, false);
    FDictionary.Apply();
}

void TListMultifilterWnd::SetValue(const WideString& value) {
    Dictionary().TickValue(value);
    FDictionary.Apply();
    UpdateBox();
    Changed();
}

void TListMultifilterWnd::ClearSelection() {
    // A deferred dictionary stands for every value unticked already.
    if (!FValuesDeferred)
        FDictionary.UntickAll();
    FDictionary.Apply();
    UpdateBox();
}

void TListMultifilterWnd::SetValues(const std::vector<WideString>& values) {
    // A deferred dictionary is empty and stands for every value unticked:
    // rebuilding leaves every new value unticked either way.
    FValuesDeferred = false;
    FDictionary.Rebuild(values, false);
    FDictionary.Apply();
    UpdateBox();
}

QString TListMultifilterWnd::BoxText() const {
    const int first = FDictionary.FirstTicked();
    return first >= 0 ? FromWide(FDictionary.Text(first)) + QStringLiteral(" ...") : QString();
}

void TListMultifilterWnd::SBSelectClick() {
    try {
        TListMultifilterPickerWnd* picker = TListMultifilterPickerWnd::Shared();
        picker->Fill(Dictionary());
        const QPoint anchor = SBSelect->mapToGlobal(QPoint(0, SBSelect->height()));
        picker->AnchorX = anchor.x();
        picker->AnchorY = anchor.y();
        picker->AnchorWidth = SBSelect->width();
        picker->AnchorHeight = SBSelect->height();
        if (ExecOver(*picker, this) != QDialog::Accepted)
            return;
        FDictionary.Apply();
        UpdateBox();
        Changed();
    } catch (...) {
        ShowCurrentException();
    }
}

// --- host frames ---

TListFilterFrame::TListFilterFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("ListFilterFrame");
    resize(320, 72);
    FilterWnd = new TListFilterWnd(this);
    FillFrameWith(this, FilterWnd);
}

TProductsFilterFrame::TProductsFilterFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("ProductsFilterFrame");
    resize(320, 62);
    FilterWnd = new TProductsFilterWnd(this);
    FillFrameWith(this, FilterWnd);
}

TListMultifilterFrame::TListMultifilterFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("ListMultifilterFrame");
    resize(320, 72);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    FilterWnd = new TListMultifilterWnd(this);
    FillFrameWith(this, FilterWnd);
}
