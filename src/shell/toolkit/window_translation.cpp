/*
 * Walks a window's object tree and gives each named object its text in the active language.
 * GLS_UpdateMe derives the section from the window's name and sets the caption, then
 * TranslateChildren descends and passes named children to Translate, which picks the setter by
 * type and leaves combo boxes to SetComboItems. GLS_UpdateAll does this for the open windows,
 * those in MDI sub-windows last.
 */
#include "shell/toolkit/window_translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <optional>
#include <string>

#include "platform/translation/shells.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/qt_texts.h"

namespace {

std::optional<std::u16string> Text(const std::string& section, const QString& key) {
    static const translation::TGlsArgsW kNoArgs;
    return GLS_GetStringW(section, key.toStdString(), kNoArgs, 0);
}

void SetComboItems(QComboBox* combo, const std::string& section) {
    const std::string key = combo->objectName().toStdString();
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant listed = combo->itemData(i, kListItemRole);
        // Two items holding 0 and 2 in the role take the list's items 0 and 2; without the role
        // they would take 0 and 1, their positions.
        const int index = listed.isValid() ? listed.toInt() : i;
        if (index < 0) {
            continue;
        }
        const std::optional<std::u16string> item = GLS_GetListItemW(section, key, index);
        if (!item) {
            // Role indexes may come in any order, so a miss says nothing about the next item.
            // Positions only grow, so the first miss there means the list has run out.
            if (listed.isValid()) {
                continue;
            }
            break;
        }
        combo->setItemText(i, FromWide(*item));
    }
}

// The tab widget that shows `page` as one of its tabs, or nullptr.
QTabWidget* TabsOf(QWidget* page) {
    // QTabWidget keeps its pages in an inner QStackedWidget, which makes the tab widget the page's
    // grandparent.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

void Translate(QObject* object, const std::string& section) {
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
        SetComboItems(combo, section);
        return;
    }
    const std::optional<std::u16string> found = Text(section, object->objectName());
    if (!found) {
        return;
    }
    const QString text = FromWide(*found);
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(text);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(text);
    } else if (auto* page = qobject_cast<QWidget*>(object)) {
        // Labels, buttons, group boxes and menus are QWidgets too, so this branch must stay last
        // or it would take them.
        if (QTabWidget* tabs = TabsOf(page)) {
            tabs->setTabText(tabs->indexOf(page), text);
        }
    }
}

void TranslateChildren(QObject* parent, const std::string& section) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Skips the whole subtree of a separate window. A menu also counts as a window in Qt, but
        // its title stands in this window's section.
        if (widget != nullptr && widget->isWindow() && qobject_cast<QMenu*>(widget) == nullptr) {
            continue;
        }
        // An unnamed object, such as a plain container, has no key, but the descent goes on to its
        // children.
        if (!child->objectName().isEmpty()) {
            Translate(child, section);
        }
        TranslateChildren(child, section);
    }
}

}  // namespace

void GLS_UpdateMe(QWidget* window) {
    if (window == nullptr || window->objectName().isEmpty()) {
        return;
    }
    const std::string section = window->objectName().toUpper().toStdString();
    if (std::optional<std::u16string> caption = Text(section, window->objectName())) {
        window->setWindowTitle(FromWide(*caption));
    }
    TranslateChildren(window, section);
    // The fields' names for screen readers follow their labels' new texts.
    NameFieldsAfterTheirLabels(window);
}

void GLS_UpdateAll() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(window) == nullptr && !window->objectName().isEmpty()) {
            GLS_UpdateMe(window);
        }
    }
    // The windows of the advanced view live inside MDI sub-windows.
    for (QWidget* widget : QApplication::allWidgets()) {
        // Comes after the first pass, which reaches these windows as children of the window around
        // them and looks in that window's section; their own section then has the last word.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(widget); sub != nullptr && sub->widget()) {
            GLS_UpdateMe(sub->widget());
        }
    }
}
