#include "database/document_cells.h"

#include "framework/core/text_conversion.h"
#include "model/amount_text.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "platform/textconv/unicode.h"

namespace Dbstorage {

std::string NameOf(const TCustomer* party) {
    return party != nullptr ? party->Name.GetUTF8Text() : std::string();
}

std::string CurrencyCell(const TBasicDocumentData& data) {
    return CurrencyCaptionById(static_cast<int32_t>(data.Currency.GetValue()));
}

std::string ProductsCell(const TBasicInvoice& document) {
    // Straight from the stored bytes: the same text as reading each name
    // into UTF-16 and writing it back, without either conversion.
    std::string text;
    document.ForEachProductName([&text](const TStringProperty& name) {
        textconv::AppendWellFormedUtf8(text, name.UTF8Bytes());
        text += "\r\n";
    });
    return text;
}

}  // namespace Dbstorage
