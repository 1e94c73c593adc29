#pragma once

// Helpers of the earlier-data tests: a GUI language with the texts these
// records use, the fixtures that make_legacy_fixtures.py writes, and the
// hand-written table of expected field values (records.txt).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/number_conventions.h"
#include "platform/translation/lookup.h"
#include "platform/translation/shells.h"
#include "support/test_paths.h"

// Number conventions from the active language's NUMBERS section, as the
// program wires them; the user locale writes "," and groups with a space.
class TLegacyTestNumbers : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return ","; }
    std::string UserThousandSeparator() const override { return " "; }
};

// An English GUI and document language with the keys the earlier-data
// functions look up; `symbol` goes into [HEAD].
inline std::string LegacyTestLanguage(const std::string& symbol, const std::string& signPosition) {
    return "[HEAD]\nSymbol=" + symbol +
           "\nName=Test\n\n[NUMBERS]\nDecimalSeparator=.\n"
           "ThousandSeparator=,\nTaxExempt=exempt\nTaxNA=n/a\nTaxExemptOptions=exempt;ex.;zw;\n"
           "TaxNAOptions=na;n/a;\nCurrencySignPos=" +
           signPosition +
           "\nCurrencyISOCodePos=after\n"
           "TimeFormat=hh:nn\n\n[PAYMENTS]\nCash=cash\nTransfer=bank transfer\nPaidInCash=paid in "
           "cash\n"
           "PaidByTransfer=paid by bank transfer\nCreditCard=credit card\nCashOnDelivery=cash on "
           "delivery\n"
           "Compensation=compensation\nSkip=n/a\nRemittanceCash=cash "
           "deposit\nRemittanceTransfer=transfer\n"
           "RemittanceForCustomer=for "
           "customer\nRemittancePostal=postal\n\n[COMMONS]\nDrawerName=%s\n"
           "DrawerAddress=%s\nDrawerVatID=VAT ID: %s\nRecipientName=%s\nRecipientAddress=%s\n"
           "RecipientVatID=VAT ID: %s\nRecipientPESEL=PESEL: %s\n";
}

// Loads the test language into the active shell and installs the number
// conventions for the test's run.
class TLegacyLanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(GLS_LoadShellMem(LegacyTestLanguage("EN", "before")));
        SetNumberConventions(&FNumbers);
    }

  private:
    TLegacyTestNumbers FNumbers;
};

inline std::string ReadBinaryFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

inline std::string FixturePath(const std::string& name) {
    return std::string(ZELMORA_TEST_DATA_DIR) + "/fixtures/" + name;
}

// One record of records.txt: its class, version, the expected values and
// whether reading must fail.
struct TExpectedRecord {
    std::string Name;
    std::string Class;
    std::string Version;
    std::map<std::string, std::string> Fields;
    bool Invalid = false;
};

inline std::string UnescapeTableText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'r' ? '\r' : (next == 'n' ? '\n' : next);
        } else {
            out += text[i];
        }
    }
    return out;
}

// The records of a table file (records.txt, documents.txt); a record "like"
// an earlier one starts from its fields.
inline std::vector<TExpectedRecord> ReadExpectedRecords(const std::string& table = "records.txt") {
    std::ifstream file(std::string(ZELMORA_TEST_DATA_DIR) + "/" + table);
    EXPECT_TRUE(file.good());
    std::vector<TExpectedRecord> records;
    TExpectedRecord current;
    std::string line;
    while (std::getline(file, line)) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::string body = line.substr(start);
        if (body.rfind("record ", 0) == 0) {
            std::istringstream words(body.substr(7));
            current = TExpectedRecord();
            words >> current.Name >> current.Class >> current.Version;
            std::string like;
            std::string base;
            if (words >> like >> base && like == "like") {
                for (const TExpectedRecord& earlier : records) {
                    if (earlier.Name == base)
                        current.Fields = earlier.Fields;
                }
            }
        } else if (body == "end") {
            records.push_back(current);
        } else if (body == "expect invalid") {
            current.Invalid = true;
        } else if (body.rfind("raw ", 0) != 0) {
            const size_t equals = body.find('=');
            std::string name = body.substr(0, equals);
            name.erase(name.find_last_not_of(' ') + 1);
            std::string value = body.substr(equals + 1);
            if (!value.empty() && value[0] == ' ')
                value.erase(0, 1);
            current.Fields[name] = UnescapeTableText(value);
        }
    }
    return records;
}
