/*
 * Keeps exceptions out of Qt's event loop, ties buttons to registered windows, and sets and reads
 * radio groups by position.
 */
#include "shell/settings_window/page_support.h"

#include <QRadioButton>

#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/window_registry.h"

void RunGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        // Must be called inside the handler, where the exception is still the current one.
        ShowCurrentException();
    }
}

void EnableWhenRegistered(QAbstractButton* button, const std::string& className) {
    button->setEnabled(IsWindowRegistered(className));
}

void CheckOnlyRadio(const std::vector<QRadioButton*>& buttons, int index) {
    // Auto-exclusive buttons cannot all be cleared; lift it while setting.
    for (size_t i = 0; i < buttons.size(); ++i) {
        QRadioButton* button = buttons[i];
        button->setAutoExclusive(false);
        // An index of -1 equals no position, so every button is cleared.
        button->setChecked(static_cast<int>(i) == index);
        button->setAutoExclusive(true);
    }
}

int CheckedRadio(const std::vector<QRadioButton*>& buttons) {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}
