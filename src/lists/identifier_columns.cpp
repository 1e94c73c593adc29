#include "lists/identifier_columns.h"

#include <algorithm>
#include <array>

#include "database/query_catalogue.h"

namespace {

// In ascending order.
constexpr std::array<uint32_t, 22> kIdentifierFields = {
    93,   // a document's number
    125,  // the issuer's NIP
    128,  // the recipient's NIP
    129,  // the recipient's PESEL
    130,  // the recipient's bank account
    141,  // the recipient's identity card
    326,  // a currency's ISO code
    423,  // a customer's NIP
    425,  // a customer's telephone
    426,  // a customer's fax
    429,  // a customer's bank account
    430,  // a customer's REGON
    431,  // a customer's KRS
    432,  // a customer's PESEL
    433,  // a customer's identity card
    463,  // a product's symbol
    642,  // the number of the document a correction corrects
    783,  // the number of the invoice a payment document pays
    803,  // the remitter's bank account
    804,  // the recipient's bank account
    864,  // a document's number in the sales register
    869,  // the customer's NIP in the sales register
};

}  // namespace

bool IsIdentifierColumn(uint32_t fieldId, uint32_t columnType) {
    namespace Type = Dbstorage::ColumnType;
    switch (static_cast<int32_t>(columnType)) {
        case Type::kInteger:
        case Type::kUnsigned:
        case Type::kDouble:
        case Type::kMoney:
        case Type::kDateTime:
        case Type::kDate:
        case Type::kTime:
            return true;
        default:
            return std::binary_search(kIdentifierFields.begin(), kIdentifierFields.end(), fieldId);
    }
}
