#pragma once

// The real server and storage with every document class registered and the
// built-in currencies stored (PLN is 1, EUR 2), for the catalogue kinds that
// list documents. Documents are stored through the database client, the way
// the editors store them.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app_server_fixture.h"
#include "database/query_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/objects/select_result.h"
#include "model/amount_text.h"
#include "model/correction_invoice.h"
#include "model/currency.h"
#include "model/invoice_builder.h"
#include "model/payment_document.h"
#include "model/regular_invoice.h"
#include "model/retail_documents.h"
#include "query_table.h"

class DocumentQueryTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterSaleDocumentClasses();
        RegisterRetailDocumentClasses();
        RegisterPaymentClasses();
        RegisterCorrectionClasses();
        storage->LoadDefaultCurrencies();
    }

  public:
    // A document's number, dates and parties.
    static void Describe(TBasicDocument& document, const std::u16string& number,
                         const std::string& issued) {
        TBasicDocumentData& data = *document.GetData();
        data.Number = number;
        data.IssueDate = ISOTextToDate(issued);
        data.Currency = 1;
        if (TCustomer* issuer = data.GetIssuer()) {
            issuer->Name = u"Zelmora Sp. z o.o.";
            issuer->Address = u"ul. Polna 1\r\n00-001 Warszawa";
            issuer->VatId = u"5260250274";
        }
        if (TCustomer* recipient = data.GetRecipient()) {
            recipient->Name = u"Kowalski";
            recipient->Address = u"ul. Leśna 2";
            recipient->VatId = u"7680002466";
        }
    }

    // A new line of the list, net-priced, that its document's next create
    // stores (for the documents whose lines are not regular-invoice lines).
    template <class LineClass>
    static LineClass& AddStoredProductLine(TBasicObjectList& list, const TLineInput& input) {
        LineClass& line = AddLineTo<LineClass>(list, input);
        line.IsNew = true;
        return line;
    }

  protected:
    // A line that the invoice's next create or save stores.
    static TRegInvoiceRecord& AddStoredLine(TRegularInvoice& invoice, const TLineInput& input) {
        TRegInvoiceRecord& line = AddLine(invoice, input);
        line.IsNew = true;
        return line;
    }
};
