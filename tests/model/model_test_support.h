#pragma once

// Helpers of the business-object tests: record bytes as hex, the embedded
// document languages, and small document classes that stand in for the
// concrete documents of later classes (a sale invoice with payment terms, a
// correction with its corrected-document part, a daily report without a
// recipient, an invoice with given totals).

#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/number_conventions.h"
#include "framework/core/stream.h"
#include "framework/objects/property_test_support.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "model/payment_terms.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"

// 31 January 2024, the issue date of most documents of these tests.
inline constexpr TDateTime k2024_01_31 = 45322.0;

inline std::string RecordHex(const TBasicDataObject& object) {
    TMemoryStream stream;
    object.WriteRecord(stream);
    return Hex(stream.Bytes());
}

// Number and date conventions from the active language's NUMBERS section,
// as the program wires them at start-up; the user locale is fixed.
class TActiveLanguageNumbers : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return ","; }
    std::string UserThousandSeparator() const override { return " "; }
};

// Activates an embedded document language (translation::kLangPolish,
// kLangEnglish, kLangGerman), loading the three and the active language's
// number conventions on the run's first use.
inline void UseDocumentLanguage(int code) {
    if (translation::DocLanguages().FindByCode(code) == nullptr) {
        static const TActiveLanguageNumbers numbers;
        SetNumberConventions(&numbers);
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::LoadEmbeddedDocLang(translation::kLangGerman, translation::kResDocGerman);
    }
    translation::ActivateDocLang(code);
}

// A sale invoice: the issuer sells, the recipient buys, terms in a part.
class TTestSaleInvoice : public TBasicInvoice {
  public:
    explicit TTestSaleInvoice(bool shallow = false) : TBasicInvoice(nullptr, 0, shallow) {
        TypeId = ObjectType::kRegularInvoice;
        if (!shallow)
            new TPaymentTerms(this, 3701);
    }
    TCustomer* GetSupplier() const override { return GetIssuer(); }
    TCustomer* GetPurchaser() const override { return GetRecipient(); }
    TPaymentTerms* GetPaymentTerms() const override { return FindPart<TPaymentTerms>(*this, 3701); }

    TUnsignedIntegerProperty TermsLink{this, 0, 3701};

    TBasicDocumentData& Data() const { return *GetData(); }
    TPaymentTerms& Terms() const { return *GetPaymentTerms(); }
};

// The corrected-document part of a correction (number 642, date 643).
class TTestCorrectedData : public TBasicDataObject {
  public:
    TTestCorrectedData(TBasicDataObject* parent, int32_t link)
        : TBasicDataObject(ObjectType::kCrtDocumentData, parent, link) {}
    TVarcharProperty Number{this, u"", 642};
    TDateProperty IssueDate{this, kNullDate, 643};
};

class TTestCorrectionNote : public TBasicInvoice {
  public:
    TTestCorrectionNote() {
        TypeId = ObjectType::kCrtNote;
        Corrected = new TTestCorrectedData(this, 3702);
    }
    TUnsignedIntegerProperty CorrectedLink{this, 0, 3702};
    TTestCorrectedData* Corrected;
};

// Fills only the drawer block and names no recipient.
class TTestDailyReport : public TBasicInvoice {
  public:
    TTestDailyReport() { TypeId = ObjectType::kDailyReport; }
    TCustomer* GetRecipient() const override { return nullptr; }
    int PartyRoleOf(const TCustomer&) const override { return kDrawerRole; }
};

// An invoice whose totals are given.
class TTestTotalsInvoice : public TBasicInvoice {
  public:
    TTestTotalsInvoice() { TypeId = ObjectType::kReceipt; }
    Money GetNetValue() const override { return Totals[0]; }
    Money GetTaxAmount() const override { return Totals[1]; }
    Money GetGrossValue() const override { return Totals[2]; }
    Money GetRecalcNetValue() const override { return Totals[3]; }
    Money GetRecalcTaxAmount() const override { return Totals[4]; }
    Money GetRecalcGrossValue() const override { return Totals[5]; }
    Money Totals[6] = {};
};
