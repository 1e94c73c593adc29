// Checks of the embedded language files themselves: every text the lower
// layers look up is there in both GUI languages, and the document languages
// agree with each other and with the rules user files are held to.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "platform/context/application_context.h"
#include "platform/translation/language_file.h"
#include "platform/translation/language_registry.h"
#include "resources/embedded_resource.h"

namespace {

using translation::TLanguageFile;

// A missing resource and a parse error are both recorded as non-fatal failures that give the
// resource's name. The caller then gets an empty file, so its own checks run on and may report
// every key as missing; the first failure is the one to read.
TLanguageFile Embedded(const char* name) {
    const std::optional<std::string_view> bytes = resources::EmbeddedResource(name);
    EXPECT_TRUE(bytes.has_value()) << name;
    std::string error;
    std::optional<TLanguageFile> file = TLanguageFile::Parse(bytes.value_or(""), error);
    EXPECT_TRUE(file.has_value()) << name << ": " << error;
    return file.value_or(TLanguageFile());
}

// section -> key -> text, in upper-case names.
std::map<std::string, std::map<std::string, std::string>> Contents(const TLanguageFile& file) {
    // Holds each section's own values only: includes are not followed here, unlike in Find. Should
    // a section hold two keys that differ only in case, they fold to one entry and the later text
    // wins.
    std::map<std::string, std::map<std::string, std::string>> out;
    for (int s = 0; s < file.SectionCount(); ++s) {
        // Indexing the map makes the entry even when the section has no values, so the size of the
        // result also counts empty sections.
        auto& section = out[translation::FoldName(file.SectionName(s))];
        for (int v = 0; v < file.ValueCount(s); ++v) {
            // The dereference relies on both indexes staying below the counts of the loops. The
            // text is the decoded one, where "##" in the file has become "#".
            section[translation::FoldName(file.ValueName(s, v))] = *file.Value(s, v);
        }
    }
    return out;
}

// Flattens the names to "SECTION/KEY" and drops the texts, so that two languages can be compared
// as sets and a failure prints the names themselves. A section without values leaves no trace in
// the result.
std::set<std::string> Keys(const std::map<std::string, std::map<std::string, std::string>>& all) {
    std::set<std::string> keys;
    for (const auto& [section, values] : all) {
        for (const auto& [key, text] : values) {
            keys.insert(section + "/" + key);
        }
    }
    return keys;
}

// Each search resumes two characters on, past the "%s" just found: in "%s/%s" the hits are at 0
// and 3, which gives 2. Other format marks, such as "%d", are not counted.
int Placeholders(const std::string& text) {
    int count = 0;
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2)) {
        ++count;
    }
    return count;
}

// Splits at any white space. The lists below are adjacent string literals that the compiler joins,
// so each piece but the last must end in a space. Without it, "A B" followed by "C D" would give
// "A", "BC" and "D". In kGuiLookups such a merged name fails as not found, but in kCaptionless it
// would pass unnoticed, because absence is what is expected there.
std::vector<std::string> Words(const char* list) {
    std::istringstream in(list);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// What the number texts, the data layer, the query catalogue and the
// language repair look up in the GUI language.
const std::map<std::string, std::vector<std::string>> kGuiLookups = {
    {"QTPRINTDIALOG",
     Words("Pages PagesHint DoubleSided DoubleSidedOff LongSideBinding ShortSideBinding "
           "InvalidPages InvalidPagesText PageSetupConflicts PageSetupConflictsText "
           "AdvancedConflicts AdvancedConflictsText DuplexConflicts DuplexConflictsText "
           "OptionsConflictText")},
    {"NUMBERS", Words("DecimalSeparator ThousandSeparator Yes No TaxExempt TaxNA TaxUndefined "
                      "TaxExemptOptions TaxNAOptions TaxUndefinedOptions CurrencySignPos "
                      "CurrencyISOCodePos DateFormat TimeFormat Months")},
    {"DBSERVER",
     Words("ERROR_USER_NOT_LOGGED ERROR_SESSION_EXPIRED ERROR_AUTH_FAILED ERROR_DBSERVER_DOWN "
           "ERROR_DBQUERY_FAILED ERROR_OBJECT_IN_USE ERROR_INVALID_REQUEST ERROR_ALREADY_LOGGED "
           "ERROR_INSUFFICIENT_PRIVILEGES ERROR_EMPTY_QUERY_RESULT ERROR_UNKNOWN_COLUMN_IN_QUERY "
           "ERROR_UNKNOWN_OBJECT_TYPE ERROR_UNKNOWN_ACTION_TYPE ERROR_OBJECT_DOESNT_EXIST "
           "ERROR_OPERATION_FORBIDDEN ERROR_INCOMPATIBLE_CLIENT ERROR_UNDERPRIVILEGED_LOGIN "
           "ERROR_LOGIN_ALREADY_EXISTS ERROR_USER_SELF_DELETION ERROR_USER_SELF_REVOCATION "
           "ERROR_USER_SELF_DEACTIVATION ERROR_QUERY_DOESNT_EXIST ERROR_DUPLICATED_OBJECT "
           "ERROR_CSV_LACKS_REQUIRED_COLUMNS ERROR_CSV_INVALID_COLUMN_COUNT")},
    {"QUERYALIASES",
     Words("QRY_CUSTOMERS_CSVLIST QRY_PRODUCTS_CSVLIST QRY_VAT_CSVLIST QRY_VAT_MP_CSVLIST "
           "QRY_PROFORMA_CSVLIST QRY_INTERNAL_CSVLIST QRY_VAT_RR_CSVLIST QRY_MARGIN_CSVLIST "
           "QRY_RECEIPT_CSVLIST QRY_CRT_CSVLIST QRY_NOTE_CSVLIST QRY_DAILY_CSVLIST "
           "QRY_KP_CSVLIST QRY_KW_CSVLIST QRY_REMITTANCES_CSVLIST")},
    {"DBALIASES",
     Words(
         "DB_CUSTOMERS DB_PRODUCTS RRINVOICE_FUNDS DOCUMENT_VAT DOCUMENT_VAT_MP DOCUMENT_VAT_RR "
         "DOCUMENT_NOTE DOCUMENT_CRT DOCUMENT_PROFORMA DOCUMENT_RECEIPT DOCUMENT_INTERNAL "
         "DOCUMENT_MARGIN DOCUMENT_DAILY DOCUMENT_KP DOCUMENT_KW DOCUMENT_REMITTANCE "
         "BASICDOCUMENTDATA_ID BASICDOCUMENTDATA_DOCUMENT_TYPE BASICDOCUMENTDATA_SERIAL_NO "
         "BASICDOCUMENTDATA_DATE_OF_ISSUE BASICDOCUMENTDATA_PLACE_OF_ISSUE "
         "BASICDOCUMENTDATA_AGREEMENT BASICDOCUMENTDATA_PRINTED_BY BASICDOCUMENTDATA_DUPLICATE "
         "BASICDOCUMENTDATA_DUPLICATE_DATE BASICDOCUMENTDATA_REMARKS "
         "BASICDOCUMENTDATA_BASE_CURRENCY BASICDOCUMENTDATA_RECALC_BETWEEN_CURRENCIES "
         "BASICDOCUMENTDATA_RECALC_CURRENCY BASICDOCUMENTDATA_EXCHANGE_RATE "
         "BASICDOCUMENTDATA_DENOMINATOR BASICDOCUMENTDATA_EXCHANGE_RATE_DATE "
         "BASICDOCUMENTDATA_LANGUAGE BASICDOCUMENTDATA_ISSUER BASICDOCUMENTDATA_RECIPIENT "
         "BASICDOCUMENTDATA_UNDEFINED_RECIPIENT BASICDOCUMENT_ISSUER_NAME "
         "BASICDOCUMENT_ISSUER_ADDRESS BASICDOCUMENT_ISSUER_NIP BASICDOCUMENT_RECIPIENT_NAME "
         "BASICDOCUMENT_RECIPIENT_ADDRESS BASICDOCUMENT_RECIPIENT_NIP "
         "BASICDOCUMENT_RECIPIENT_PESEL BASICDOCUMENT_RECIPIENT_ACCOUNT BASICINVOICEDATA_ID "
         "BASICINVOICEDATA_KP BASICINVOICEDATA_KW BASICINVOICEDATA_REMITTANCE "
         "BASICINVOICEDATA_TERRITORIALITY BASICINVOICEDATA_DISCOUNT "
         "BASICINVOICEDATA_DISCOUNT_TYPE BASICINVOICEDATA_VAT_DATE BASICDOCUMENT_RECIPIENT_ID "
         "BASICDOCUMENT_RECIPIENT_ID_ISSUER BASICDOCUMENT_RECIPIENT_ID_DATE "
         "BASICINVOICE_NET_VALUE BASICINVOICE_TAX_AMOUNT BASICINVOICE_GROSS_VALUE "
         "BASICINVOICE_CURRENCY BASICINVOICE_PRODUCTS BASICINVOICE_CUSTOMER "
         "BASICINVOICE_PAID_AMOUNT BASICINVOICE_REMAINING_AMOUNT PAYMENTTERMS_DATE "
         "PAYMENTTERMS_MODE PAYMENTTERMS_STATUS SALEDOCUMENTDATA_ID "
         "SALEDOCUMENTDATA_DATE_OF_SALE SALEDOCUMENTDATA_CONTINUOUS_SALE "
         "SALEDOCUMENTDATA_PAYMENT_TERMS SALEDOCUMENTDATA_DELAYED_OWNERSHIP_TRANSFER "
         "REGINVOICERECORD_PRODUCT REGINVOICERECORD_QUANTITY REGINVOICERECORD_NET_AMOUNT "
         "REGINVOICERECORD_TAX_AMOUNT REGINVOICERECORD_GROSS_AMOUNT REGULARINVOICE_NET_VALUE "
         "REGULARINVOICE_TAX_AMOUNT REGULARINVOICE_GROSS_VALUE REGULARINVOICE_CURRENCY "
         "REGULARINVOICE_PRODUCTS REGULARINVOICE_PURCHASER CURRENCY_ID CURRENCY_NAME_PL "
         "CURRENCY_NAME_PL_PLURAL_24 CURRENCY_NAME_PL_PLURAL_59 CURRENCY_NAME_EN CURRENCY_ISO "
         "CURRENCY_SIGN CURRENCY_TABLE CURRENCY_DENOMINATOR CURRENCY_CURRENT_RATE "
         "CURRENCY_RATE_DATE CUSTOMER_ID CUSTOMER_NAME CUSTOMER_NIP CUSTOMER_ADDRESS "
         "CUSTOMER_PHONE CUSTOMER_FAX CUSTOMER_EMAIL CUSTOMER_WEBSITE CUSTOMER_ACCOUNT "
         "CUSTOMER_REGON CUSTOMER_KRS CUSTOMER_PESEL CUSTOMER_ID_NO CUSTOMER_ID_ISSUER "
         "CUSTOMER_ID_DATE CUSTOMER_CATEGORY CUSTOMER_DISCOUNT CUSTOMER_REMARKS "
         "RECEIPTRECORD_PRODUCT RECEIPTRECORD_QUANTITY RECEIPTRECORD_PRICE RECEIPTRECORD_AMOUNT "
         "PRODUCT_ID PRODUCT_NAME PRODUCT_SYMBOL PRODUCT_UNIT_TYPE PRODUCT_DISCOUNT "
         "PRODUCT_NET_PRICE PRODUCT_GROSS_PRICE PRODUCT_TAX_RATE PRODUCT_CALC_BY PRODUCT_PRICE "
         "RECEIPT_VALUE RECEIPT_CURRENCY RECEIPT_PRODUCTS RECEIPT_PURCHASER MARGININVOICE_VALUE "
         "MARGININVOICE_CURRENCY MARGININVOICE_PRODUCTS MARGININVOICE_PURCHASER "
         "MARGININVOICERECORD_PRODUCT MARGININVOICERECORD_PRICE MARGININVOICERECORD_AMOUNT "
         "MARGININVOICERECORD_QUANTITY DAILYREPORT_NET_VALUE DAILYREPORT_TAX_AMOUNT "
         "DAILYREPORT_GROSS_VALUE DAILYREPORT_CURRENCY DAILYREPORT_PRODUCTS "
         "CRTDOCUMENTDATA_CI_SERIAL_NO CRTDOCUMENTDATA_CI_DATE_OF_ISSUE "
         "CRTDOCUMENTDATA_CI_DATE_OF_SALE CRTDOCUMENTDATA_CI_CONTINUOUS_SALE "
         "CRTDOCUMENTDATA_CI_SELLER CRTDOCUMENTDATA_CI_PURCHASER CRTDOCUMENTDATA_CI_TYPE "
         "CRTNOTEDATA_INCORRECT_DATA CRTNOTEDATA_CORRECTED_DATA CRTNOTE_RECIPIENT "
         "RRINVOICEDATA_COMPENSATE_FUND RRINVOICEDATA_FUND RRINVOICEDATA_FUND_COMPENSATION_METHOD "
         "RRINVOICEDATA_FUND_NET_PERCENT RRINVOICEDATA_FUND_PER_UNIT_RATE "
         "RRINVOICEDATA_APPROXIMATE_FUND_AMOUNT RRINVOICE_PURCHASER RRINVOICE_SUPPLIER "
         "RRINVOICE_NET_VALUE RRINVOICE_TAX_AMOUNT RRINVOICE_GROSS_VALUE RRINVOICE_CURRENCY "
         "RRINVOICE_PRODUCTS RRINVOICE_CUSTOMER RRINVOICE_FUND_AMOUNT RRINVOICE_PAYABLE_AMOUNT "
         "PAYMENTDOCUMENTDATA_REMITTER PAYMENTDOCUMENTDATA_RECIPIENT PAYMENTDOCUMENTDATA_AMOUNT "
         "PAYMENTDOCUMENT_INVOICE PAYMENTDOCUMENT_BALANCE PAYMENTDOCUMENT_TITLE "
         "PAYMENTDOCUMENT_CURRENCY PAYMENTDOCUMENT_CUSTOMER REMITTANCEFORMDATA_PAYMENT_MODE "
         "REMITTANCEFORMDATA_REMITTERS_ACCOUNT REMITTANCEFORMDATA_RECIPIENTS_ACCOUNT "
         "REMITTANCEFORMDATA_TRANSACTION_TYPE REMITTANCEFORMDATA_PURPOSE "
         "SALESREGISTERRECORD_SERIAL_NO SALESREGISTERRECORD_DATE_OF_ISSUE "
         "SALESREGISTERRECORD_DATE_OF_SALE SALESREGISTERRECORD_CUSTOMER_NAME "
         "SALESREGISTERRECORD_CUSTOMER_ADDRESS SALESREGISTERRECORD_CUSTOMER_NIP "
         "SALESREGISTERRECORD_TAX_RATE SALESREGISTERRECORD_NET_VALUE "
         "SALESREGISTERRECORD_TAX_AMOUNT SALESREGISTERRECORD_GROSS_VALUE "
         "SALESREGISTERRECORD_TOTAL_NET SALESREGISTERRECORD_TOTAL_TAX "
         "SALESREGISTERRECORD_TOTAL_GROSS CRTINVOICERECORD_NAME CRTINVOICERECORD_TITLE "
         "CRTINVOICE_NET_VALUE CRTINVOICE_TAX_AMOUNT CRTINVOICE_GROSS_VALUE CRTINVOICE_CURRENCY "
         "CRTINVOICE_PRODUCTS CRTINVOICE_CI_PURCHASER CRTINVOICE_SETTLED_AMOUNT "
         "CRTINVOICE_REMAINING_AMOUNT")},
    {"PAYMENTS", Words("Cash Transfer PaidInCash PaidByTransfer CreditCard CashOnDelivery "
                       "Compensation Skip NotApplicable")},
    {"PRODUCTSGRIDFRAME", Words("CrtTitle ZeroRateSummary")},
    {"INIT", Words("WarnCantSaveCreatedDocTransl ErrorDocTranslInaccessible WarnDocTranslAdjusted "
                   "WarnDocTranslAdjustedCantSave DocTranslRestorePrompt "
                   "ErrorCannotRestoreDocTransl")},
    {"EXCEPTIONS", Words("UnknownException")},
    {"CALCULATORS", Words("ErrorCannotRun")},
    {"EDITMENU", Words("SelectAll Copy Cut Paste Delete")},
    {"DOCLANGUAGEFRAME", Words("CBLanguage")},
    {"INVOICESLISTWND",
     Words("AOpenAsNew ACloneWithSlips ADuplicate ACorrect ANullify ADeleteWithSlips "
           "AMakeFullyPaid APrintOrg APrintCopy APrintCopyOrg APrintDoc ASaveOrg ASaveCopy "
           "ASaveCopyOrg ASaveDoc ANewVAT ANewVATMP ANewVATRR ANewCrt ANewNote ANewProForma "
           "ANewReceipt ANewMargin ANewInternal ANewDaily popPrintDocuments popSaveDocuments "
           "PeriodFilter CustomerFilter ProductsFilter MakeFullyPaidPrompt "
           "CloningSlipsAutonumber CBInvoiceType Caption CaptionVAT CaptionVATMP CaptionVATRR "
           "CaptionNote CaptionCrt CaptionProforma CaptionReceipt CaptionInternal CaptionMargin "
           "CaptionDaily ReportTitle ReportTitleVAT ReportTitleVATMP ReportTitleVATRR "
           "ReportTitleNote ReportTitleCrt ReportTitleProforma ReportTitleReceipt "
           "ReportTitleInternal ReportTitleMargin ReportTitleDaily CantPrintIncomplete "
           "CantPrintOrSaveSome")},
    {"GENERAL", Words("FileOverwritePrompt")},
    {"SAVEDOCSWND", Words("DirectoryDoesntExist")},
    {"SLIPSLISTWND",
     Words("CBDocumentType ANewKP ANewKW ANewRemittance AOpenAsNew AOpenParent APrintDocs "
           "AAdvancedPrintDocs popPrintDocuments Caption CaptionKP CaptionKW CaptionRemittance "
           "CantPrintIncomplete CantPrintOrSaveSome AClose")},
};

// Identification columns and fields whose caption stays empty, so that
// they are shown without a heading: they must not gain one by accident.
const std::vector<std::string> kCaptionless = Words(
    "MEMODICTITEM_ID MEMODICTITEM_DICTID MEMODICTITEM_VALUE BASICINVOICE_DATA "
    "BASICINVOICEDATA_STORE_PAYMENT_INFORMATION PRODUCT_PRICE_RESOLUTION PAYMENTRECEIPT_ID "
    "REMITTANCEFORM_ID MARGININVOICERECORD_QUANTITYE PAYMENTDOCUMENTDATA_AMOUNT_FROM_PARENT "
    "SALESREGISTERRECORD_DOCUMENT_TYPE SALESREGISTERRECORD_DOCUMENT_ID");

// Checks every key of kGuiLookups in both files, then the keys that must be absent, then the
// lengths of the lists. Code that starts to look up a new text needs its key added to the table,
// or a language lacking it will not be noticed here.
TEST(EmbeddedLanguages, EveryTextLookedUpIsInBothGuiLanguages) {
    for (const char* name : {"lang/pl.lng", "lang/en.lng"}) {
        const TLanguageFile file = Embedded(name);
        for (const auto& [section, keys] : kGuiLookups) {
            for (const std::string& key : keys) {
                // Find also searches included sections, so a text counts as present when the
                // section gets it through an "$include". Case does not matter in either name.
                const std::optional<std::string> text = file.Find(section, key);
                // The Polish thousands separator is empty on purpose (a space is used).
                const bool mayBeEmpty = key == "ThousandSeparator";
                // An absent key and an empty text both fail, except that ThousandSeparator may be
                // empty, in either language. The check is non-fatal, so one run lists all the
                // texts that a file lacks.
                EXPECT_TRUE(text.has_value() && (mayBeEmpty || !text->empty()))
                    << name << " " << section << "/" << key;
            }
        }
        for (const std::string& key : kCaptionless) {
            // The key itself must be absent. A line "PRODUCT_ID_X=" with nothing after the sign
            // would still be found, as an empty text, and an empty text is not equal to nullopt.
            EXPECT_EQ(file.Find("DBALIASES", key), std::nullopt) << name << " " << key;
        }
        // One item for each month. A final semicolon makes no difference to the count, since it
        // only closes the last item, but a doubled one in the middle adds an empty item and would
        // give 13.
        EXPECT_EQ(translation::SplitListItems(*file.Find("NUMBERS", "Months")).size(), 12u);
        // This key stands among the captions but holds a list, so beyond being non-empty it must
        // have the right number of items.
        EXPECT_EQ(translation::SplitListItems(*file.Find("DBALIASES", "RRINVOICE_FUNDS")).size(),
                  9u);
        // Eleven items, as many as the section has caption keys in kGuiLookups: the plain Caption
        // and ten with a suffix, from CaptionVAT to CaptionDaily. An entry added to one language
        // alone breaks the count.
        EXPECT_EQ(
            translation::SplitListItems(*file.Find("INVOICESLISTWND", "CBInvoiceType")).size(),
            11u);
        // Four items, again matching the caption keys of the section: Caption, CaptionKP,
        // CaptionKW and CaptionRemittance.
        EXPECT_EQ(translation::SplitListItems(*file.Find("SLIPSLISTWND", "CBDocumentType")).size(),
                  4u);
    }
}

// The same sections and keys, and the same number of "%s" in each text.
void ExpectSameShape(const char* a, const char* b, const std::set<std::string>& freeKeys) {
    // Both files are reduced to upper-case names first, so a difference in the case of a section
    // or key is not a difference in shape. The order of lines does not count either, as the maps
    // are sorted.
    const auto first = Contents(Embedded(a));
    const auto second = Contents(Embedded(b));
    // Comparing the sets works in both directions: a key too many in either file fails, which the
    // loop below, walking only the first file, could not show.
    EXPECT_EQ(Keys(first), Keys(second)) << a << " vs " << b;
    for (const auto& [section, values] : first) {
        for (const auto& [key, text] : values) {
            auto other = second.find(section);
            // A key missing from the second file has already been reported by the set comparison,
            // so it is passed over here and at() below cannot throw. The names in freeKeys are
            // compared with the bare key, without its section, so they exempt that key in every
            // section and must be written in upper case.
            if (other == second.end() || !other->second.count(key) || freeKeys.count(key)) {
                continue;
            }
            // Only the number of "%s" is compared, not their places, so a translation may move
            // them within its sentence. "Page %s of %s" against "%s pages" would fail with 2 and
            // 1.
            EXPECT_EQ(Placeholders(text), Placeholders(other->second.at(key)))
                << a << " vs " << b << ": " << section << "/" << key;
        }
    }
}

// The GUI languages and the document languages are two separate kinds, and neither is compared
// with the other.
TEST(EmbeddedLanguages, LanguagesOfOneKindHaveTheSameShape) {
    ExpectSameShape("lang/pl.lng", "lang/en.lng", {});
    // Titles of foreign documents carry the number twice (Polish and own title).
    ExpectSameShape("lang/pl.dlng", "lang/en.dlng", {"HEADER"});
    // Polish is the common side of both document comparisons, so English and German are held to
    // the same keys as each other without a third call.
    ExpectSameShape("lang/pl.dlng", "lang/de.dlng", {"HEADER"});
    // A fixed count, because the comparisons only show that the languages agree: a section dropped
    // from all three files at once would pass them. Adding a section to the document languages
    // means raising this number.
    EXPECT_EQ(Contents(Embedded("lang/pl.dlng")).size(), 16u);
}

// Wordings users met and read wrong: misspellings, and a cancelled send
// reported as an abort "on demand". None may come back in any text.
TEST(EmbeddedLanguages, TheEnglishTextsHoldNoWrongWordingsUsersMet) {
    // Plain substrings, matched with their case. The space that ends "will by " keeps the phrase
    // from matching longer words such as "will bypass".
    const char* const wrong[] = {"will by ", "immediatelly", "Aborted on demand"};
    // Contents copies the texts into its own strings, so the loop does not depend on the parsed
    // file, which is only a temporary here.
    for (const auto& [section, values] : Contents(Embedded("lang/en.lng")))
        for (const auto& [key, text] : values)
            for (const char* phrase : wrong)
                EXPECT_EQ(text.find(phrase), std::string::npos) << section << "/" << key;
}

TEST(EmbeddedLanguages, HeadersAndStrictValuesOfTheDocumentLanguagesHold) {
    using namespace translation;
    // Declared first, so it lives until the test ends and outlasts the other locals; everything
    // below runs inside this scope.
    const TApplicationContextScope run;
    // The order of the three loads matters: the loop below expects Polish, English and German at
    // positions 0, 1 and 2. The loads are asserted, not just expected, because the loop
    // dereferences the records they leave.
    ASSERT_TRUE(LoadEmbeddedDocLang(kLangPolish, kResDocPolish));
    ASSERT_TRUE(LoadEmbeddedDocLang(kLangEnglish, kResDocEnglish));
    ASSERT_TRUE(LoadEmbeddedDocLang(kLangGerman, kResDocGerman));
    // Listed in load order. The names are UTF-16 and the symbols narrow strings, matching the
    // fields they are compared with.
    const std::pair<const char16_t*, const char*> headers[] = {
        {u"Polish", "PL"}, {u"English", "EN"}, {u"German", "DE"}};
    for (int i = 0; i < 3; ++i) {
        const TLanguageRecord& record = *DocLanguages().getPointer(i);
        EXPECT_EQ(record.Name, headers[i].first);
        EXPECT_EQ(record.Symbol, headers[i].second);
        // False is the passing answer, and it is required of all three records, each held against
        // the same referential resource. The symbol in the message tells which language failed.
        EXPECT_FALSE(VerifyStrictValues(record, *GetReferentialRes())) << record.Symbol;
    }
    LoadEmbeddedGUILanguages();
    // Only the two ends of the list are pinned down, Polish first and English last. Taking the
    // last position from Count() leaves room for further languages between them.
    EXPECT_EQ(GUILanguages().getPointer(0)->Name, u"Polski");
    EXPECT_EQ(GUILanguages().getPointer(GUILanguages().Count() - 1)->Name, u"English");
}

}  // namespace
