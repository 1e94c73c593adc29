#include "layout/script_functions.h"

#include "model/currency.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"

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

std::string AmountInWords(Network::TRequestServer& server, int64_t amount, uint32_t currencyId,
                          int language) {
    TCurrencyData data;
    const TCurrencyData* currency = nullptr;
    if (currencyId != 0) {
        if (const auto* found =
                dynamic_cast<const TCurrency*>(GetCurrencies(server).FindById(currencyId))) {
            data = {found->NamePl.GetValue(),         found->NamePlPlural24.GetValue(),
                    found->NamePlPlural59.GetValue(), found->NameEn.GetValue(),
                    found->IsoCode.GetValue(),        found->Sign.GetValue()};
            currency = &data;
        }
    }
    const TNumberWordsTexts numbers{GLS_LngStr("NUMBERS", "NumbersToWords"),
                                    GLS_LngStr("NUMBERS", "Digits")};
    return AmountInWords(amount, currency, language, numbers);
}
