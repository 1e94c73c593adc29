#pragma once

// What the numbers of the e-mail settings are (number_field.h): the SMTP
// port (a number that names, shown as typed: "2526"), and the font size of
// messages, which the settings page and the message editor's font-size box
// take.

#include "framework/core/number_field.h"

inline constexpr TNumberField kSmtpPortField{
    1.0, 65535.0, 0, TNumberUnit::Plain, TEmptyNumber::Refused, TNumberWords::None, false};
inline constexpr TNumberField kEmailFontSizeField{1.0, 72.0, 0, TNumberUnit::Plain,
                                                  TEmptyNumber::Refused};
