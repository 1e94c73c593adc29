#pragma once

// The value forms of page markup attributes: lengths with their units,
// angles, colours, switches, whole numbers and keywords. Parsing is strict:
// a value the writers never produce is an error, so a fault in a writer shows
// at once instead of as a silently shifted box.

#include <QColor>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pagemarkup {

// Every failure to read markup: malformed text, an unknown element, an
// element in a place it cannot stand, a value of the wrong form.
class EPageMarkupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class TUnit : std::uint8_t { Bare, Mm, Cm, Pt, Px, Ln, Percent };

struct TLength {
    double value = 0.0;
    TUnit unit = TUnit::Bare;
};

// The engine's logical unit: a hundredth of a millimetre. All layout is done
// in it, whatever the output device.
inline constexpr double kUnitsPerMm = 100.0;
inline constexpr double kUnitsPerPt = 2540.0 / 72.0;
inline constexpr double kUnitsPerPx = 2540.0 / 96.0;

// "12.5mm", "-2.75ln", "3.703703%", "1px", "0". Throws EPageMarkupError on
// anything else (no blanks, no exponent, no second unit).
TLength ParseLength(std::string_view text);

// "#rrggbb" (either case), "gray", "ltgray"; throws otherwise.
QColor ParseColor(std::string_view text);

// "on" / "off"; throws otherwise.
bool ParseSwitch(std::string_view text);

// "270deg" or a bare number of degrees; throws otherwise.
double ParseAngle(std::string_view text);

// A whole number of at most 9 digits, optionally negative; throws otherwise.
int ParseWhole(std::string_view text);

// What a length resolves against: the line height of the element's font
// (times its `interln`) for `ln`, the enclosing size for `%`.
struct TLengthContext {
    double lineHeight = 0.0;   // logical units
    double percentBase = 0.0;  // logical units
};

// The length in logical units. A bare number counts as millimetres, as in
// the cut-line widths that the payment slips write without a unit.
double ToUnits(const TLength& length, const TLengthContext& context);

// A font size in points: bare numbers are points; `mm`, `cm`, `px` convert.
// Throws for `ln` and `%`, which have nothing to refer to for a font size.
double FontSizeToPoints(const TLength& length);

}  // namespace pagemarkup
