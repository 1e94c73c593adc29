#pragma once

// Small helpers the settings pages share. GUI thread only.

#include <QAbstractButton>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "shell/toolkit/qt_texts.h"

// Runs `action`; an exception it throws is shown in an error box and goes no
// further (slots of the pages must not let one reach Qt's event loop).
void RunGuarded(const std::function<void()>& action);

// Enables `button` when a window of `className` is registered.
void EnableWhenRegistered(QAbstractButton* button, const std::string& className);

// Checks the radio button at `index` of `buttons` and clears the others; an
// index outside the list leaves them all unchecked.
void CheckOnlyRadio(const std::vector<class QRadioButton*>& buttons, int index);
// The index of the checked radio button of `buttons`; -1 when none is.
int CheckedRadio(const std::vector<class QRadioButton*>& buttons);
