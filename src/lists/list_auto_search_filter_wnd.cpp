/*
 * Keeps a lower-cased copy of the box's text and announces each change of it, while the row test
 * itself is left to the prepared filter that reads the copy through GetValue. Typing and SetValue
 * both store Value before they call Changed, since a handler that filters at once would otherwise
 * test the previous text.
 */
#include "lists/list_auto_search_filter_wnd.h"

#include <QLocale>

#include "lists/list_value_filter_wnd.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/window_translation.h"

namespace {

WideString LowerWide(const QString& text) {
    const QString lower = InterfaceLocale().toLower(text);
    return WideString(reinterpret_cast<const char16_t*>(lower.utf16()),
                      static_cast<size_t>(lower.size()));
}

}  // namespace

TListAutoSearchFilterWnd::TListAutoSearchFilterWnd(QWidget* parent) : TListFilterBaseFrame(parent) {
    setObjectName("ListAutoSearchFilterWnd");
    SubstringMatch = true;
    // A promise that GetValue is lower case already: the prepared filter then takes it as it is,
    // and a capital left in it would match no lower-cased record text.
    ValuesLowerCase = true;
    ExclusionTest = false;
    WholeValue = false;
    MatchPosition = 0;
    resize(320, 28);
    LDescription = new QLabel("Opis filtra:", this);
    LDescription->setObjectName("LDescription");
    EValue = new QLineEdit(this);
    EValue->setObjectName("EValue");
    QPalette palette = EValue->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    EValue->setPalette(palette);
    setFocusProxy(EValue);
    connect(EValue, &QLineEdit::textChanged, this, [this] { EValueChange(); });
    GLS_UpdateMe(this);
    ArrangeControls();
}

TListAutoSearchFilterWnd::~TListAutoSearchFilterWnd() = default;

// Value and Active stay untouched, so a locked window with text in its box goes on narrowing the
// list; just TypesAhead turns false.
void TListAutoSearchFilterWnd::SetLocked(bool locked) {
    TListFilterBaseFrame::SetLocked(locked);
    EValue->setEnabled(!locked);
    LDescription->setEnabled(!locked);
}

void TListAutoSearchFilterWnd::SetCaption(const QString& caption) {
    LDescription->setText(caption);
    ArrangeControls();
}

void TListAutoSearchFilterWnd::SetValue(const WideString& value) {
    // Holds back EValueChange during setText, so the one notification is the call below, sent even
    // when the text is unchanged.
    Busy = true;
    EValue->setText(QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size())));
    Value = LowerWide(EValue->text());
    Busy = false;
    Changed();
}

void TListAutoSearchFilterWnd::ArrangeControls() {
    LDescription->adjustSize();
    const int height = EValue->sizeHint().height();
    // A box 22 high in a window of 28 starts at 3; one taller than the window starts at 0.
    const int top = std::max(0, (this->height() - height) / 2);
    LDescription->move(0, top + (height - LDescription->height()) / 2);
    const int left = LDescription->width() + 960 / std::max(1, logicalDpiX());
    EValue->setGeometry(left, top, std::max(0, width() - left), height);
}

void TListAutoSearchFilterWnd::resizeEvent(QResizeEvent* event) {
    TListFilterBaseFrame::resizeEvent(event);
    ArrangeControls();
}

void TListAutoSearchFilterWnd::EValueChange() {
    if (Busy)
        return;
    // Changed runs the host's handler inside a Qt signal, which no exception may leave.
    try {
        Value = LowerWide(EValue->text());
        Changed();
    } catch (...) {
        ShowCurrentException();
    }
}

TListAutoSearchFilterFrame::TListAutoSearchFilterFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("ListAutoSearchFilterFrame");
    resize(320, 56);
    FilterWnd = new TListAutoSearchFilterWnd(this);
    setFocusProxy(FilterWnd);
    FillFrameWith(this, FilterWnd);
}
