#pragma once

// Small stateless text functions shared by every document script.

#include <array>
#include <cstdint>
#include <string>

#include "layout/amount_in_words.h"
#include "shell/settings/document_layout.h"

namespace Network {
class TRequestServer;
}  // namespace Network

// The markup value of an alignment code: "left", "right", "center"; any other
// code gives an empty text.
std::string AlignmentName(int alignment);

// The alignment code of the first pair whose block is `item`; kAlignCenter
// when no pair names it.
uint8_t FindItemAlignment(TDocItem item, const TItemAlignment& alignments);

// FloatToLiteral's words as UTF-8, for the amount-in-words lines. The caller
// fills `currency` from the document's currency (null for none) and
// `documentNumbers` from the active document language.
std::string AmountInWords(int64_t amount, const TCurrencyData* currency, int language,
                          const TNumberWordsTexts& documentNumbers);

// The same for the document scripts: the currency by its id in the currencies
// list of `server`, the one the document is read from (no currency words for
// id 0 or an id the list lacks), and the number words of the active document
// language (section NUMBERS). Throws as FloatToLiteral, and EDatabaseError
// when the currencies list cannot load.
std::string AmountInWords(Network::TRequestServer& server, int64_t amount, uint32_t currencyId,
                          int language);
