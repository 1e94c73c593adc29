// The RR invoice's printout takes every text it looks up in its own section
// from that section's own lines in each shipped document language: a key
// the section lacks would be found through its "$include" in the general
// invoice section, and a farmer's invoice would print a caption worded for
// a sale (or, before, an English caption among Polish ones).

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/translation/language_file.h"
#include "resources/embedded_resource.h"

namespace {

using translation::TLanguageFile;

struct TLanguageCase {
    const char* Name;
    const char* Resource;
};

constexpr TLanguageCase kLanguages[] = {
    {"Polish", "lang/pl.dlng"}, {"English", "lang/en.dlng"}, {"German", "lang/de.dlng"}};

// Every key the RR printout looks up in its own section: the title, dates
// and parties (invoice_script.cpp), the farmer's contact lines
// (customer.cpp), the item table's and the rate summary's captions in each
// calculation mode (item_table_script.cpp), the currency lines, the fund
// deduction, the amounts, payment and remarks lines, and the signatures.
constexpr const char* kRRKeys[] = {"Header",
                                   "TransactionDate",
                                   "Agreement",
                                   "Currency",
                                   "CurrencyPLNExchange",
                                   "PLNCurrencyExchange",
                                   "Drawer",
                                   "Recipient",
                                   "RecipientPESEL",
                                   "RecipientID",
                                   "RecipientIDIssuedBy",
                                   "RecipientIDDate",
                                   "ItemNo",
                                   "ProductName",
                                   "Measurement",
                                   "Quantity",
                                   "Discount",
                                   "NetPrice",
                                   "GrossPrice",
                                   "NetAmount",
                                   "TaxRate",
                                   "TaxAmount",
                                   "GrossAmount",
                                   "SummaryNetAmount",
                                   "SummaryTaxRate",
                                   "SummaryTaxAmount",
                                   "SummaryGrossAmount",
                                   "RatesSummary",
                                   "TotalSummary",
                                   "AmountInWords",
                                   "FundTotalGross",
                                   "FundDeclaration1",
                                   "FundDeclaration2",
                                   "FundPayableAmount",
                                   "Funds",
                                   "ModeOfPayment",
                                   "PaymentMaturity",
                                   "DelayedOwnership",
                                   "Remarks",
                                   "DrawerSignature",
                                   "RecipientSignature",
                                   "RecipientDeclaration"};

TLanguageFile Load(const char* resource) {
    const std::optional<std::string_view> bytes = resources::EmbeddedResource(resource);
    if (!bytes)
        throw std::runtime_error(std::string("no embedded ") + resource);
    std::string error;
    std::optional<TLanguageFile> file = TLanguageFile::Parse(*bytes, error);
    if (!file)
        throw std::runtime_error(std::string(resource) + ": " + error);
    return *file;
}

// The section's own value of `key`, not one found through "$include".
std::optional<std::string> OwnValue(const TLanguageFile& file, std::string_view section,
                                    std::string_view key) {
    const int index = file.SectionIndex(section);
    if (index < 0)
        return std::nullopt;
    const int value = file.ValueIndex(index, key);
    if (value < 0)
        return std::nullopt;
    return file.Value(index, value);
}

TEST(RRLanguageKeys, EveryKeyTheRRPrintoutLooksUpIsTheRRSectionsOwn) {
    for (const TLanguageCase& language : kLanguages) {
        SCOPED_TRACE(language.Name);
        const TLanguageFile file = Load(language.Resource);
        for (const char* key : kRRKeys) {
            const std::optional<std::string> value = OwnValue(file, "VATRR", key);
            EXPECT_TRUE(value.has_value()) << key << " falls back to another section";
            if (value) {
                EXPECT_FALSE(value->empty()) << key;
            }
        }
    }
}

// Whatever the RR section could still take from the sections it includes is
// covered by its own lines: every key of the general invoice section.
TEST(RRLanguageKeys, TheRRSectionOverridesEveryKeyOfTheGeneralInvoiceSection) {
    for (const TLanguageCase& language : kLanguages) {
        SCOPED_TRACE(language.Name);
        const TLanguageFile file = Load(language.Resource);
        const int invoice = file.SectionIndex("INVOICE");
        ASSERT_GE(invoice, 0);
        for (int i = 0; i < file.ValueCount(invoice); ++i) {
            const std::string key = file.ValueName(invoice, i);
            if (key == "$include")
                continue;
            EXPECT_TRUE(OwnValue(file, "VATRR", key).has_value())
                << key << " comes from the general invoice section";
        }
    }
}

// The English and German RR sections are worded in their own language: only
// the texts that read the same in every language (a bare value, the PESEL
// line) may equal the Polish ones.
TEST(RRLanguageKeys, TheEnglishAndGermanRRSectionsAreNotPolish) {
    const std::set<std::string> sameInEveryLanguage = {"$include", "ModeOfPayment", "Remarks",
                                                       "RecipientPESEL"};
    const TLanguageFile polish = Load("lang/pl.dlng");
    const int polishSection = polish.SectionIndex("VATRR");
    ASSERT_GE(polishSection, 0);
    for (const TLanguageCase& language : {kLanguages[1], kLanguages[2]}) {
        SCOPED_TRACE(language.Name);
        const TLanguageFile file = Load(language.Resource);
        for (int i = 0; i < polish.ValueCount(polishSection); ++i) {
            const std::string key = polish.ValueName(polishSection, i);
            const std::optional<std::string> own = OwnValue(file, "VATRR", key);
            ASSERT_TRUE(own.has_value()) << key;
            if (sameInEveryLanguage.count(key) == 0) {
                EXPECT_NE(*own, *polish.Value(polishSection, i)) << key << " is the Polish text";
            }
        }
    }
}

}  // namespace
