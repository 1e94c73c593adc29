#pragma once

// How tall a piece of page markup comes out, for a script that must choose
// its font size or its pages before it writes them: a cash voucher's half.

#include <optional>
#include <string>

// The height in millimetres that `body` (markup of a body's content) takes in
// the flow of a page `widthMm` wide without padding, whose page element
// carries `pageAttributes` as well (font face, size, line spacing): from the
// page's top to the lowest line, rule or box drawn. Nothing when no
// QGuiApplication runs, since fonts cannot be measured then. Throws as the
// layout engine does for markup it refuses.
std::optional<double> MarkupHeightMm(const std::string& pageAttributes, const std::string& body,
                                     double widthMm);
