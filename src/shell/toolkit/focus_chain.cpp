/*
 * Only the areas of a window are stored, in a child object of that window; the stops themselves
 * are worked out anew from Qt's focus ring on each query. ChainTabOrder writes the record,
 * TabChainOf expands it through TabStopsOf, and MoveAlongTabChain walks the result. The label
 * functions at the end are independent of this and only set accessible names.
 */
#include "shell/toolkit/focus_chain.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kStopOfItsOwn = "zelmoraStopOfItsOwn";

bool TakesTabFocus(const QWidget* widget) {
    // The mask lets StrongFocus and WheelFocus through, since both contain the TabFocus bit, and
    // keeps ClickFocus out.
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           widget->focusProxy() == nullptr;
}

// The areas of a window, kept as a child object of the window.
class TTabAreas : public QObject {
  public:
    explicit TTabAreas(QWidget* window) : QObject(window) {
        setObjectName(QStringLiteral("TabAreas"));
    }
    // An area may be destroyed before its window: its pointer then turns null and TabChainOf skips
    // it.
    QList<QPointer<QWidget>> Areas;
};

TTabAreas* AreasOf(QWidget* window) {
    // The lookup relies on the object name, which must stay the same as the one the constructor
    // sets.
    return window != nullptr ? window->findChild<TTabAreas*>(QStringLiteral("TabAreas"),
                                                             Qt::FindDirectChildrenOnly)
                             : nullptr;
}

}  // namespace

std::vector<QWidget*> TabStopsOf(QWidget* area) {
    std::vector<QWidget*> candidates;
    if (area == nullptr)
        return candidates;
    // The window's focus chain is a ring over all its widgets.
    QWidget* window = area->window();
    // The walk starts after the window and ends on reaching it again, so the window itself is
    // never a candidate, even when it is the area.
    for (QWidget* widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        if ((widget == area || area->isAncestorOf(widget)) && TakesTabFocus(widget))
            candidates.push_back(widget);
    }
    // A frame that holds controls of its own only hands the focus on to one
    // of them: it is no stop of its own. Parts it keeps hidden (a tab bar's
    // scroll arrows while every tab fits) do not count.
    std::vector<QWidget*> stops;
    for (QWidget* candidate : candidates) {
        bool holdsStops = false;
        // Visibility is asked relative to the candidate, so a window not shown yet gives the same
        // stops as a shown one.
        for (QWidget* other : candidates)
            if (other != candidate && candidate->isAncestorOf(other) &&
                other->isVisibleTo(candidate)) {
                holdsStops = true;
                break;
            }
        if (!holdsStops || IsStopOfItsOwn(candidate))
            stops.push_back(candidate);
    }
    return stops;
}

void MarkAsStopOfItsOwn(QWidget* control) {
    control->setProperty(kStopOfItsOwn, true);
}

bool IsStopOfItsOwn(const QWidget* control) {
    return control->property(kStopOfItsOwn).toBool();
}

void ChainTabOrder(const std::vector<QWidget*>& areas) {
    QWidget* window = nullptr;
    for (QWidget* area : areas)
        if (area != nullptr) {
            window = area->window();
            break;
        }
    // With no area but null ones, an earlier record stays as it was.
    if (window == nullptr)
        return;
    TTabAreas* kept = AreasOf(window);
    if (kept == nullptr)
        kept = new TTabAreas(window);
    kept->Areas.clear();
    for (QWidget* area : areas)
        if (area != nullptr)
            kept->Areas.push_back(area);
}

std::vector<QWidget*> TabChainOf(QWidget* window) {
    std::vector<QWidget*> stops;
    if (TTabAreas* kept = AreasOf(window))
        for (const QPointer<QWidget>& area : kept->Areas) {
            if (area.isNull())
                continue;
            const std::vector<QWidget*> own = TabStopsOf(area);
            stops.insert(stops.end(), own.begin(), own.end());
        }
    return stops;
}

bool MoveAlongTabChain(QWidget* window, bool next) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr)
        return false;
    const std::vector<QWidget*> stops = TabChainOf(window);
    const int count = static_cast<int>(stops.size());
    int at = -1;
    for (int i = 0; i < count && at < 0; ++i)
        if (stops[i] == focused || stops[i]->isAncestorOf(focused))
            at = i;
    if (at < 0)
        return false;
    for (int step = 1; step < count; ++step) {
        // Going back adds count - step, which keeps the sum from turning negative: with 5 stops,
        // at 0 and step 1, (0 + 4) % 5 gives 4, the last stop.
        QWidget* stop = stops[(at + (next ? step : count - step)) % count];
        if (stop->isVisibleTo(window) && stop->isEnabled()) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // No other stop can take the focus: it stays where it is, but the key still counts as handled.
    return true;
}

QString AccessibleNameOfLabel(const QString& labelText) {
    QString name;
    // "Save && &Close:" becomes "Save & Close:" here. An "&" that ends the text has nothing to
    // mark and is kept.
    for (qsizetype i = 0; i < labelText.size(); ++i) {
        // "&&" stands for one "&"; a lone "&" marks the mnemonic.
        if (labelText[i] == u'&' && i + 1 < labelText.size())
            ++i;
        name += labelText[i];
    }
    // Trimmed before the colon test so that "Name: " is recognised, and again afterwards because
    // "Name :" leaves a blank behind.
    name = name.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void NameFieldsAfterTheirLabels(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QWidget* buddy = label->buddy();
        if (buddy == nullptr)
            continue;
        const QString name = AccessibleNameOfLabel(label->text());
        // A label without usable text must not wipe a name the field already has.
        if (name.isEmpty())
            continue;
        // TFieldFrame is no QObject, so dynamic_cast crosses over from the widget to it; for a
        // buddy without a parent the second cast simply gives null.
        if (auto* frame = dynamic_cast<TFieldFrame*>(buddy))
            frame->SetFieldName(name);
        else if (auto* around = dynamic_cast<TFieldFrame*>(buddy->parentWidget()))
            around->SetFieldName(name);
        else
            buddy->setAccessibleName(name);
    }
}
