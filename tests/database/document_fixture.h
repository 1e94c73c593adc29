#pragma once

// Documents of every class stored through the database client over the real
// server and storage, for the tests of the all-documents queries and of the
// document and payment services; and the helpers that post a service of
// action 51 and read query results.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_server_fixture.h"
#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "framework/objects/select_query.h"
#include "model/amount_text.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/margin_invoice.h"
#include "model/new_document_dates.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/retail_documents.h"
#include "model/rr_invoice.h"
#include "platform/textconv/unicode.h"
#include "support/test_clock.h"
#include "support/test_database.h"

struct TTestLineInput {
    const char16_t* Name;
    double Rate;
    const char* Price;  // net for net-priced lines, gross for gross-priced ones
    double Quantity = 1.0;
};

class DocumentFixture : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterSaleDocumentClasses();
        RegisterPaymentClasses();
        RegisterRetailDocumentClasses();
        RegisterCorrectionClasses();
        storage->LoadDefaultCurrencies();  // PLN is currency 1
    }

    // --- Building documents ---

    // The document is first dated as a new one made on the day of the test's
    // clock (set by the test, TestClock()), as the services date what they
    // make by their clock; the number, date of issue and recipient follow.
    static void Head(TBasicDocument& document, const char16_t* number, const char* issued,
                     const char16_t* recipient = u"") {
        SetNewDocumentDates(document, TestClock().Day());
        TBasicDocumentData& data = *document.GetData();
        data.Number = number;
        data.IssueDate = ISOTextToDate(issued);
        if (TCustomer* party = data.GetRecipient())
            party->Name = recipient;
    }

    // A new line of the list (flagged new, so that the document's create
    // stores it): name, unit, rate and quantity set; null when the list
    // builds no TLine.
    template <class TLine>
    static TLine* NewLine(TBasicObjectList* lines, const TTestLineInput& input) {
        auto* line = dynamic_cast<TLine*>(lines->AddNew());
        EXPECT_NE(line, nullptr);
        if (line == nullptr)
            return nullptr;
        line->IsNew = true;
        TProduct& product = *line->GetProduct();
        product.Name = input.Name;
        product.Unit = u"szt.";
        product.TaxRate = input.Rate;
        product.PriceDecimals = 2;
        line->GetQuantity()->Quantity = input.Quantity;
        return line;
    }
    // A line priced net.
    template <class TLine>
    static void AddNetLine(TBasicObjectList* lines, const TTestLineInput& input) {
        if (TLine* line = NewLine<TLine>(lines, input)) {
            TProduct& product = *line->GetProduct();
            product.CalcBy = kBasisNet;
            product.NetPrice = RoundToMoney(CanonicalTextToFloat(input.Price));
            product.ComputeOtherPrice();
        }
    }
    // A line priced gross (receipts, margin invoices).
    template <class TLine>
    static void AddGrossLine(TBasicObjectList* lines, const TTestLineInput& input) {
        if (TLine* line = NewLine<TLine>(lines, input))
            line->SetPrice(RoundToMoney(CanonicalTextToFloat(input.Price)));
    }

    static void Terms(TBasicDocument& document, uint32_t mode, uint32_t days = 0) {
        TPaymentTerms& terms = *document.GetPaymentTerms();
        terms.Mode = mode;
        terms.Kind = kTermDays;
        terms.Count = static_cast<int32_t>(days);
    }

    // A payment stored with the invoice.
    static void AddPayment(TBasicInvoice& invoice, const char* amount, const char* date) {
        TPayment* payment = invoice.GetPayments()->TypedAddNew();
        payment->IsNew = true;
        payment->Amount = RoundToMoney(CanonicalTextToFloat(amount));
        payment->Date = ISOTextToDate(date);
    }

    // Stores the document through the client; its id.
    uint32_t Create(TBasicDataObject& document) {
        return document.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }

    // A VAT invoice (kind 1 unless given) with one line of 100.00 net at 23 %.
    uint32_t StoreInvoice(const char16_t* number, const char* issued,
                          const std::function<void(TRegularInvoice&)>& more = {}) {
        TRegularInvoice invoice;
        Head(invoice, number, issued, u"Odbiorca");
        AddNetLine<TRegInvoiceRecord>(invoice.GetRecords(), {u"Krzesło", 23, "100"});
        if (more)
            more(invoice);
        return Create(invoice);
    }

    // A receipt paid in cash with a line of 2 x 12.30 gross at 23 %, and an
    // RR invoice from "Rolnik" with a line of 100.00 net at 7 %, stored in
    // that order; each with the number and date of issue.
    void StoreReceiptAndRRInvoice(const char16_t* receiptNumber, const char* receiptIssued,
                                  const char16_t* rrNumber, const char* rrIssued) {
        TReceipt receipt;
        Head(receipt, receiptNumber, receiptIssued);
        Terms(receipt, kPaidInCash);
        AddGrossLine<TReceiptRecord>(receipt.GetRecords(), {u"Kawa", 23, "12.30", 2});
        Create(receipt);
        TRRInvoice rr;
        Head(rr, rrNumber, rrIssued, u"Rolnik");
        AddNetLine<TRRInvoiceRecord>(rr.GetRecords(), {u"Jabłka", 7, "100"});
        Create(rr);
    }

    // The id of the invoice data part of a stored invoice.
    uint32_t InvoiceDataOf(int32_t type, uint32_t id) const {
        const TBasicDataObject* head = storage->GetStore(type)->Get(id);
        return static_cast<uint32_t>(
            SafeStrToInt(head->GetProperty(kInvoiceDataLink)->GetUTF8Text()));
    }
    uint32_t DocumentDataOf(int32_t type, uint32_t id) const {
        const TBasicDataObject* head = storage->GetStore(type)->Get(id);
        return static_cast<uint32_t>(
            SafeStrToInt(head->GetProperty(kDocumentDataLink)->GetUTF8Text()));
    }

    // --- Requests ---

    // Sub-action `exaction` of action 51 with the items, through the client:
    // the reply's body, or "FAIL <code>" when the server refused.
    static std::string Service(
        int32_t exaction, const std::vector<std::pair<std::string, std::u16string>>& items = {}) {
        Network::TDatabaseClient& client = TestDatabase().Client();
        Network::TRequest& request = client.Request();
        request.Clear();
        request.Add("action", u"51");
        request.Add("exaction", UTF8ToUnicode_2(std::to_string(exaction)));
        for (const auto& [name, value] : items)
            request.Add(name, value);
        try {
            return client.PostText();
        } catch (const Network::EDatabaseError&) {
            return "FAIL " + std::to_string(client.LastError());
        }
    }

    // A catalogue query through TSelectQuery: the columns as "field:type",
    // their captions, then each row.
    static std::vector<Lines> Table(int32_t kind, const Lines& conditions = {}) {
        TSelectQuery query;
        query.SetServer(&TestDatabase().Server());
        query.SetQuery(kind);
        query.SetConditions(&conditions);
        query.Run();
        std::vector<Lines> rows(2);
        for (int32_t c = 0; c < query.Result->GetColumnCount(); ++c) {
            rows[0].push_back(std::to_string(query.Result->GetColumn(c)) + ":" +
                              std::to_string(query.Result->GetColumnType(c)));
            rows[1].push_back(UnicodeToUTF8_2(query.Result->GetColumnAlias(c)));
        }
        for (int32_t r = 0; r < query.Result->GetRecordCount(); ++r) {
            Lines& row = rows.emplace_back();
            for (int32_t c = 0; c < query.Result->GetColumnCount(); ++c)
                row.push_back(
                    textconv::Utf16ToUtf8(query.Result->GetRecord(r)->GetField(c).ValueString()));
        }
        return rows;
    }

    // A values-only kind run on the storage as the server's handlers run it.
    Lines Values(int32_t kind, const Lines& params) const {
        TQueryRequest request;
        request.Kind = kind;
        request.Params = params;
        storage->RunQuery(request);
        EXPECT_TRUE(request.IdList.empty());
        return request.ValueList;
    }
};
