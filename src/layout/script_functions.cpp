#include "layout/script_functions.h"

#include "platform/textconv/unicode.h"

std::string AlignmentName(int alignment) {
    switch (alignment) {
        case kAlignLeft:
            return "left";
        case kAlignRight:
            return "right";
        case kAlignCenter:
            return "center";
        default:
            return "";
    }
}

uint8_t FindItemAlignment(TDocItem item, const TItemAlignment& alignments) {
    for (const TItemAlignmentPair& pair : alignments) {
        if (pair.item == item) {
            return pair.alignment;
        }
    }
    return kAlignCenter;
}

std::string AmountInWords(int64_t amount, const TCurrencyData* currency, int language,
                          const TNumberWordsTexts& documentNumbers) {
    return textconv::Utf16ToUtf8(FloatToLiteral(amount, currency, language, documentNumbers));
}
