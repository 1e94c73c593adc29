#pragma once

// How tall a piece of page markup comes out, and where its lines break, for
// a script that must choose its font size or its pages before it writes
// them: a cash voucher's half, the rows of a remittance slip.

#include <optional>
#include <string>
#include <vector>

// The height in millimetres that `body` (markup of a body's content) takes in
// the flow of a page `widthMm` wide without padding, whose page element
// carries `pageAttributes` as well (font face, size, line spacing): from the
// page's top to the lowest line, rule or box drawn. Nothing when no
// QGuiApplication runs, since fonts cannot be measured then. Throws as the
// layout engine does for markup it refuses.
std::optional<double> MarkupHeightMm(const std::string& pageAttributes, const std::string& body,
                                     double widthMm);

// The texts of the lines that `body` breaks into, laid out as
// MarkupHeightMm lays it out, top down, each as UTF-8 without markup.
// Nothing when no QGuiApplication runs. Throws as the layout engine does for
// markup it refuses.
std::optional<std::vector<std::string>> MarkupLineTexts(const std::string& pageAttributes,
                                                        const std::string& body, double widthMm);
