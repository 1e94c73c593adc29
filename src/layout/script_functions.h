#pragma once

// Small stateless text functions shared by every document script.

#include <array>
#include <cstdint>
#include <string>

#include "layout/amount_in_words.h"

// Blocks of the printed sales document, one byte each as the layout settings
// store them. A stored byte may lie outside these values.
enum TDocItem : uint8_t {
    diNone = 0,
    diGeneric = 1,
    diHeader = 2,
    diIssuer = 3,
    diRecipient = 4,
    diDateLocation = 5,
    diLogo = 6,
    diProducts = 7,
    diIssuerSignature = 8,
    diRecipientSignature = 9,
    diFooter = 10,
};

// Alignment codes of the layout settings.
constexpr uint8_t kAlignLeft = 0;
constexpr uint8_t kAlignRight = 1;
constexpr uint8_t kAlignCenter = 2;

// One block and its alignment code.
struct TItemAlignmentPair {
    uint8_t item;
    uint8_t alignment;
};

// The alignments of the blocks, copied from the settings.
using TItemAlignment = std::array<TItemAlignmentPair, 9>;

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
