#pragma once

// What the invoice script's tests share: the zloty and the euro in the
// currencies list, a sale document filled for the blocks, the script with
// its blocks open, the markup of a whole document, and a fixture with the
// languages as the program loads them (Polish GUI active), the active
// language's number forms, the settings' defaults, the two currencies and an
// A4 printer, with today fixed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "fake_printer.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/number_conventions.h"
#include "layout/invoice_script.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/invoice_builder.h"
#include "model/model_test_support.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "model/sale_document.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "support/dated_by_hand.h"
#include "support/in_process_server.h"

namespace layouttest {

// The zloty (id 1) and the euro (id 2) in the currencies list and its
// dictionary while it lives.
class TTestCurrencies {
  public:
    TTestCurrencies() {
        RegisterCurrencyClasses();
        server_.Tables[kCurrenciesQuery] = {{"321", "326"}, {"ID", "ISO code"}, {"3", "6"}, {}};
        Add(1, u"złoty", u"złote", u"złotych", u"zloty", u"PLN", u"zł");
        Add(2, u"euro", u"euro", u"euro", u"euro", u"EUR", u"€");
    }
    TTestCurrencies(const TTestCurrencies&) = delete;
    TTestCurrencies& operator=(const TTestCurrencies&) = delete;

    // The server that serves them, the one the scripts are handed.
    Network::TRequestServer& Server() { return server_; }

    // One more currency, before anything looks currencies up.
    void Add(uint32_t id, const char16_t* pl, const char16_t* pl24, const char16_t* pl59,
             const char16_t* en, const char16_t* iso, const char16_t* sign) {
        auto currency = std::make_unique<TCurrency>();
        currency->Id = id;
        currency->NamePl = pl;
        currency->NamePlPlural24 = pl24;
        currency->NamePlPlural59 = pl59;
        currency->NameEn = en;
        currency->IsoCode = iso;
        currency->Sign = sign;
        server_.Stored[{ObjectType::kCurrency, id}] = std::move(currency);
        server_.Tables[kCurrenciesQuery].Rows.push_back(
            {std::to_string(id), textconv::Utf16ToUtf8(iso)});
    }

  private:
    TInProcessServer server_;
};

// Whether `text` holds `part`.
inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline TDateTime Date(const char* iso) {
    return ISOTextToDate(iso);
}

// A sale document of the kind in English with both parties, dated in March
// 2026.
inline void FillSale(TSaleDocument& document, TDocumentKind kind) {
    TBasicDocumentData& data = *document.GetData();
    data.Kind = StoredKind(kind);
    data.Number = u"FV 12/2026";
    data.Language = translation::kLangEnglish;
    data.IssueDate = Date("2026-03-02");
    data.Currency = 1;
    document.GetSaleData()->SaleDate = Date("2026-03-01");
    TCustomer& issuer = *document.GetIssuer();
    issuer.Name = u"Seller Ltd";
    issuer.Address = u"1 High St\r\nKraków";
    issuer.VatId = u"676-000-00-00";
    issuer.Phone = u"12 345 67 89";
    TCustomer& recipient = *document.GetRecipient();
    recipient.Name = u"Buyer & Co";
    recipient.Address = u"2 Low St";
    recipient.VatId = u"521-000-00-00";
    recipient.Phone = u"22 000 00 00";
}

// The English VAT invoice of the golden "vat_invoice_en.markup": the sale of
// FillSale with an agreement, a remark, one line of 1000.00 net at 23 %,
// payment by transfer in 14 days and ownership kept until paid.
inline void FillEnglishVatInvoice(TRegularInvoice& invoice) {
    FillSale(invoice, kDocVat);
    invoice.GetData()->Agreement = u"U-7/2026";
    invoice.GetData()->Remarks = u"Goods delivered to the warehouse in Nowa Huta.";
    AddLine(invoice, {23, "1000.00", "1230.00"});
    TPaymentTerms& terms = *invoice.GetPaymentTerms();
    terms.Mode = kPayTransfer;
    terms.Kind = kTermDays;
    terms.Count = 14;
    invoice.GetSaleData()->DelayedOwnershipTransfer = true;
}

// The script with its blocks open to the tests.
class TOpenScript : public TInvoiceScript {
  public:
    explicit TOpenScript(Network::TRequestServer& server, const TPrinterPage& sheet = A4Sheet())
        : TInvoiceScript(sheet, server) {}
    using TInvoiceScript::IsCellFilled;
    using TInvoiceScript::IsLowerItemPrintable;
    using TInvoiceScript::IsRowFilled;
    using TInvoiceScript::MakeDates;
    using TInvoiceScript::MakeImage;
    using TInvoiceScript::MakeIssuer;
    using TInvoiceScript::MakeLogo;
    using TInvoiceScript::MakeRecipient;
    using TInvoiceScript::MakeTitle;
    using TInvoiceScript::WriteAmounts;
    using TInvoiceScript::WriteCurrency;
    using TInvoiceScript::WriteItemsTable;
    using TInvoiceScript::WriteLowerArea;
    using TInvoiceScript::WriteUpperArea;

    // As Make leaves things before it writes the pages: settings copied,
    // prepared, measured, writing into Lines, the document's language active.
    void Ready(TBasicInvoice& document, const TMySettings& settings) {
        Document = &document;
        ApplySettings(settings);
        ASSERT_TRUE(Prepare());
        SetMetrics();
        Script = &Lines;
        ASSERT_TRUE(translation::ActivateDocLang(
            static_cast<int>(document.GetData()->Language.GetValue())));
    }

    TMarkupLines Lines;
};

// A document filled by hand, as if made under `settings` on `madeOn`: it
// keeps their place of issue, and the day as every date a new document
// starts with, unless the test gave it its own.
inline void MadeUnder(TBasicInvoice& document, const TMySettings& settings, TDateTime madeOn) {
    if (document.GetData()->IssuePlace.GetValue().empty())
        document.GetData()->IssuePlace = textconv::Utf8ToUtf16(settings.Place);
    testsupport::DateUndatedAsNew(document, madeOn);
}

// The markup of the whole document, as the editors ask for it: one script
// reading the currencies of `server`, the settings applied, then Make.
inline TMarkupLines MakeDocument(Network::TRequestServer& server, TBasicInvoice& document,
                                 const TMySettings& settings, TDateTime madeOn, int printMode = 1,
                                 unsigned copies = 0) {
    MadeUnder(document, settings, madeOn);
    TInvoiceScript script(A4Sheet(), server);
    script.Document = &document;
    script.PrintMode = printMode;
    script.Copies = copies;
    script.ApplySettings(settings);
    TMarkupLines lines;
    script.Make(lines);
    return lines;
}

// The languages, the settings' defaults (installed as Settings()), the
// active language's number forms and the two currencies.
class InvoiceScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The script measures a document's pages when a GUI application
        // runs, as it always does in the program.
        EnsureGuiApp();
        translation::LoadEmbeddedGUILanguages();
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::LoadEmbeddedDocLang(translation::kLangGerman, translation::kResDocGerman);
        settings_.GUILanguage = translation::kLangPolish;
        SetSettings(&settings_);
        SetNumberConventions(&numbers_);
        ASSERT_TRUE(translation::ActivateGUILang(translation::kLangPolish));
    }

    // The server of the two currencies, handed to every script.
    Network::TRequestServer& Server() { return currencies_.Server(); }

    // The day the documents filled by hand are made (MadeUnder).
    const TDateTime madeOn_ = ISOTextToDate("2026-03-02");
    TMySettings settings_;
    TActiveLanguageNumbers numbers_;
    TTestCurrencies currencies_;
};

}  // namespace layouttest
