#pragma once

// Typing into a shown window's edit in the GUI benchmarks.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

// Sends one key press of `key` to the edit and processes what it caused.
inline void TypeKey(QLineEdit* edit, char16_t key) {
    const QString text(QChar(static_cast<ushort>(key)));
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QApplication::processEvents();
}
