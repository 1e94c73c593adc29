#pragma once

// The amounts a document derives from what it keeps: its lines' amounts and
// unit prices, its totals by rate and overall, the same in its second
// currency, a correction's differences, an RR invoice's fund contribution
// and the amount payable after it. Each is bounded by the largest amount
// the program keeps, kLargestKeptAmount, whatever the values it comes from:
// a value that would take one past it is refused where the user gives it
// (a grid cell, the exchange rate, the fund's rate, the save), named with
// the limit, and a document kept so by an earlier version is shown by what
// can be computed and never stops a list, a register or a printout.
//
// Sums over many documents (lists, registers, reports) are TMoneyTotal
// (framework/core/money_total.h) and have no limit to meet.
//
// The texts are in the interface language (section AMOUNTLIMITS); the one
// that names the second currency reads its code from the currency dictionary
// of the request server it is handed, the one the document is read from. GUI
// thread only (the texts and the currency dictionary).

#include <cstdint>
#include <string>

#include "framework/core/money.h"
#include "model/conversion_settings.h"

class TBasicInvoice;
class TRRInvoice;
namespace Network {
class TRequestServer;
}  // namespace Network

// The largest amount the program keeps: Money's range in whole units, so
// that every message names it exactly (922 337 203 685 477,00).
inline constexpr Money kLargestKeptAmount = Money{922'337'203'685'477} * kMoneyPerUnit;

// Whether |amount| <= kLargestKeptAmount.
bool WithinLargestAmount(Money amount);

// The largest kept amount as the user reads it ("922 337 203 685 477,00").
std::string LargestKeptAmountText();

// Which of a document's derived amounts lies beyond the limit (or cannot be
// computed at all), checked in this order.
enum class TAmountsBeyond : uint8_t {
    None,       // every one lies within
    Document,   // one in the document's currency: a line, a rate, a total, a difference
    Converted,  // one in the second currency
    Fund,       // the fund contribution or the amount payable after it
};

// The first kind of which some amount of the document lies beyond the limit.
// Never throws for what a document may hold.
TAmountsBeyond DocumentAmountsBeyond(const TBasicInvoice& document);

// The same for the second currency and the fund alone (None, Converted or
// Fund): what an edit of a line can take past the limit besides the line
// and the document's totals, which the item grid checks itself. Nothing
// for a document neither recalculated nor deducting a fund.
TAmountsBeyond ConvertedOrFundBeyond(const TBasicInvoice& document);

// A value refused because it takes the document's amounts of this kind past
// the limit; what() is the arithmetic's word, never shown: the refusal says
// which value and which amounts (TypedValueRefusal).
class EAmountsBeyond : public EMathError {
  public:
    explicit EAmountsBeyond(TAmountsBeyond beyond)
        : EMathError("overflow: a derived amount beyond the largest kept"), FBeyond(beyond) {}
    TAmountsBeyond Beyond() const { return FBeyond; }

  private:
    TAmountsBeyond FBeyond;
};

// --- The second currency ---

// The document's own settings; the initial ones without a data part.
TConversionSettings ConversionSettingsOf(const TBasicInvoice& document);

// Whether, with `settings` in place of its own, every amount the document
// converts lies within the limit. The document is left as it was.
bool ConvertedAmountsWithin(TBasicInvoice& document, const TConversionSettings& settings);

// The rate of four places (at the denominator of `settings`) nearest to the
// one `settings` give at which ConvertedAmountsWithin holds: the greatest
// when the amounts grow with the rate (`least` false), the least when they
// shrink (a document in the home currency converted out of it, `least`
// true); 0 when no rate of an exchange-rate field does. The document is
// left as it was.
double ConvertedRateLimit(TBasicInvoice& document, const TConversionSettings& settings,
                          bool& least);

// The refusal of `settings` when ConvertedAmountsWithin refuses them: the
// rate, the second currency (its code in `server`'s dictionary) and the
// limit, then ConvertedRateLimit. The document is left as it was.
std::string ConvertedAmountsRefusal(Network::TRequestServer& server, TBasicInvoice& document,
                                    const TConversionSettings& settings);

// --- The RR invoice's fund ---

// What decides an RR invoice's fund contribution (its data part's fields
// 712 and 714 to 717).
struct TFundSettings {
    bool Compensate = false;
    uint32_t Method = 1;
    double Percent = 0.0;
    Money PerUnitRate = 0;
    bool Approximate = true;
};

TFundSettings FundSettingsOf(const TRRInvoice& invoice);

// Whether, with `settings` in place of its own, the invoice's fund
// contribution and the amount payable after it lie within the limit.
bool FundWithin(const TRRInvoice& invoice, const TFundSettings& settings);

// The greatest rate per unit (of kFundPerUnitField) at which FundWithin
// holds with the other values of `settings`; 0 when none but 0 does.
Money GreatestFundPerUnit(const TRRInvoice& invoice, const TFundSettings& settings);

// The refusal of `settings` when FundWithin refuses them: the limit and, for
// a contribution per unit, the invoice's units and GreatestFundPerUnit.
std::string FundRefusal(const TRRInvoice& invoice, const TFundSettings& settings);

// --- Where a document kept beyond the limit is shown ---

// For as long as it lives, a document whose amounts in the second currency
// (or whose fund contribution) lie beyond the limit goes without that
// second currency (or that deduction), so that a printout shows what can be
// computed; the document's own values come back with its end. Nothing for
// a document within the limit, or one whose own amounts lie beyond it (no
// part can be left out then: its printout is refused by the arithmetic).
// The warning names the second currency by its code in `server`'s
// dictionary.
class TAmountsLeftOut {
  public:
    TAmountsLeftOut(Network::TRequestServer& server, TBasicInvoice& document);
    ~TAmountsLeftOut();
    TAmountsLeftOut(const TAmountsLeftOut&) = delete;
    TAmountsLeftOut& operator=(const TAmountsLeftOut&) = delete;

    // Converted, Fund or None.
    TAmountsBeyond What() const { return FWhat; }
    // The warning that the printout goes without it, naming the document,
    // why and where it is corrected; empty for None.
    const std::string& Warning() const { return FWarning; }

  private:
    TBasicInvoice& FDocument;
    TAmountsBeyond FWhat = TAmountsBeyond::None;
    std::string FWarning;
};

// --- Where a document is given or saved ---

// The message of a save refused because DocumentAmountsBeyond gives
// `beyond` (not None): what lies beyond, the limit, and the field or window
// where it is corrected; the second currency is named as
// ConvertedAmountsRefusal names it. The document is left as it was.
std::string DocumentAmountsRefusal(Network::TRequestServer& server, TBasicInvoice& document,
                                   TAmountsBeyond beyond);

// The message of a grid cell whose value `typed` takes the document's
// converted amounts or its fund beyond the limit (`beyond` Converted or
// Fund); the second currency is named as ConvertedAmountsRefusal names it.
std::string TypedValueRefusal(Network::TRequestServer& server, const std::string& typed,
                              const TBasicInvoice& document, TAmountsBeyond beyond);
