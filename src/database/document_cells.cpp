#include "database/document_cells.h"

#include <vector>

#include "framework/core/text_conversion.h"
#include "model/amount_text.h"
#include "model/base_document.h"
#include "model/customer.h"

namespace Dbstorage {

std::string NameOf(const TCustomer* party) {
    return party != nullptr ? party->Name.GetUTF8Text() : std::string();
}

std::string CurrencyCell(const TBasicDocumentData& data) {
    return CurrencyCaptionById(static_cast<int32_t>(data.Currency.GetValue()));
}

std::string ProductsCell(const TBasicInvoice& document) {
    std::vector<WideString> names;
    document.GetProductNames(names, false);
    std::string text;
    for (const WideString& name : names)
        text += UnicodeToUTF8_2(name) + "\r\n";
    return text;
}

}  // namespace Dbstorage
