#pragma once

// Walks an editor by Tab alone, the way a keyboard user goes through it:
// from a start control round to it again (the item grid is left by
// Ctrl+Tab, as Tab moves between its cells), and names the areas and
// controls on the way, so that a test can check that every control is
// reached, in reading order, once, and with the focus where it can be seen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "lists/grid/smart_list_view.h"
#include "shell/toolkit/focus_chain.h"

struct TTabWalk {
    std::vector<QWidget*> Visited;  // the start first
    bool BackAtStart = false;
};

inline TTabWalk WalkByTab(QWidget* start, int limit = 200) {
    TTabWalk walk;
    start->setFocus(Qt::TabFocusReason);
    walk.Visited.push_back(QApplication::focusWidget());
    for (int i = 0; i < limit; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr)
            break;
        const bool grid = dynamic_cast<TSmartListView*>(focused) != nullptr;
        QTest::keyClick(focused, Qt::Key_Tab, grid ? Qt::ControlModifier : Qt::NoModifier);
        QWidget* next = QApplication::focusWidget();
        if (next == walk.Visited.front()) {
            walk.BackAtStart = true;
            break;
        }
        walk.Visited.push_back(next);
    }
    return walk;
}

// The name of the area a control sits in: its outermost group box, or the
// widget directly under the window that holds it (the button bar).
inline std::string AreaOf(const QWidget* control, const QWidget* window) {
    const QWidget* area = nullptr;
    for (const QWidget* w = control; w != nullptr && w != window; w = w->parentWidget()) {
        if (qobject_cast<const QGroupBox*>(w) != nullptr)
            area = w;
        else if (area == nullptr && w->parentWidget() == window)
            area = w;
    }
    return area != nullptr ? area->objectName().toStdString() : std::string("(none)");
}

// The areas in the order the walk entered them, each once per entry.
inline std::vector<std::string> AreasOf(const TTabWalk& walk, const QWidget* window) {
    std::vector<std::string> areas;
    for (const QWidget* control : walk.Visited) {
        const std::string area = AreaOf(control, window);
        if (areas.empty() || areas.back() != area)
            areas.push_back(area);
    }
    return areas;
}

// "frame/control" for each stop of the walk.
inline std::vector<std::string> NamesOf(const TTabWalk& walk) {
    std::vector<std::string> names;
    for (const QWidget* control : walk.Visited) {
        const QWidget* parent = control != nullptr ? control->parentWidget() : nullptr;
        names.push_back(
            (parent != nullptr ? parent->objectName().toStdString() + "/" : std::string()) +
            (control != nullptr ? control->objectName().toStdString() : std::string("(none)")));
    }
    return names;
}

// The window's shown, enabled controls that Tab should stop at and the walk
// never reached.
inline std::vector<std::string> MissedStops(const TTabWalk& walk, QWidget* window) {
    std::vector<std::string> missed;
    for (QWidget* stop : TabStopsOf(window)) {
        if (!stop->isVisibleTo(window) || !stop->isEnabled())
            continue;
        if (std::find(walk.Visited.begin(), walk.Visited.end(), stop) == walk.Visited.end())
            missed.push_back(stop->objectName().toStdString());
    }
    return missed;
}

// The stops of the walk that the user could not see holding the focus:
// hidden, or outside the window.
inline std::vector<std::string> UnseenStops(const TTabWalk& walk, QWidget* window) {
    std::vector<std::string> unseen;
    const QRect inside = window->rect();
    for (QWidget* stop : walk.Visited) {
        if (stop == nullptr) {
            unseen.push_back("(none)");
            continue;
        }
        const QRect where(stop->mapTo(window, QPoint(0, 0)), stop->size());
        if (!stop->isVisible() || !inside.intersects(where))
            unseen.push_back(stop->objectName().toStdString());
    }
    return unseen;
}

// Shows `window`, walks it by Tab from `start` and checks what every editor
// owes a keyboard user: the walk comes back to its start, enters the areas
// in the order of `areas`, misses no control and never puts the focus out
// of sight. The walk's stops ("frame/control"), for checks of a test's own.
inline std::vector<std::string> ExpectReadingOrder(QWidget* window, QWidget* start,
                                                   const std::vector<std::string>& areas) {
    window->show();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    const TTabWalk walk = WalkByTab(start);
    const std::vector<std::string> names = NamesOf(walk);
    EXPECT_TRUE(walk.BackAtStart) << testing::PrintToString(names);
    EXPECT_EQ(AreasOf(walk, window), areas) << testing::PrintToString(names);
    EXPECT_EQ(MissedStops(walk, window), std::vector<std::string>());
    EXPECT_EQ(UnseenStops(walk, window), std::vector<std::string>());
    return names;
}
