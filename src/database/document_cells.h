#pragma once

// Cell texts that several document lists write alike.

#include <string>

class TBasicDocumentData;
class TBasicInvoice;
class TCustomer;

namespace Dbstorage {

// The party's name; empty without a party.
std::string NameOf(const TCustomer* party);

// The caption of the document's currency.
std::string CurrencyCell(const TBasicDocumentData& data);

// Every line's product name in line order, repeats kept, each ended by
// CR LF; empty for a document without lines.
std::string ProductsCell(const TBasicInvoice& document);

}  // namespace Dbstorage
