/*
 * Checks the helpers of TDBStorage that turn stored values into text or a yes/no answer: numbering
 * templates, captions and the date filter. The template tests need nothing but an empty storage.
 * The caption tests depend on the active GUI language, which is shared by the whole process, so
 * each test that reads a text first picks its language. The date filter tests store one data part
 * and let a document point to it by id, because the filter takes the issue date from that part and
 * not from the document.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "database/caption_keys.h"
#include "database/store_catalogue.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/memo_dict_item.h"
#include "model/base_document.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "support/scoped_class_registrations.h"

namespace storage_overrides_test {

using Dbstorage::TDBStorage;

// The check does not stop the test, so a wrong date in a table is reported here and the remaining
// cases still run.
TDateTime Date(int year, int month, int day) {
    TDateTime date = kNullDate;
    EXPECT_TRUE(TryEncodeDate(year, month, day, date));
    return date;
}

// --- Numbering templates ---

TEST(NumberingTemplate, PlaceholdersAreReplacedOnceEachInTheirOrderIgnoringCase) {
    struct Case {
        const char* pattern;
        TDateTime date;
        const char* expected;
    };
    const TDateTime march5 = Date(2012, 3, 5);
    // The letters R and Y both stand for the year, so "#RRRR#-#YY#-#DD#" gives 2012-12-05 with
    // each of its placeholders replaced once. "#Y#" and "#MMM#" have no such length and stay as
    // they are.
    const Case cases[] = {
        {"FV/#MM#/#YYYY#", march5, "FV/03/2012"},
        {"#M#-#D#", march5, "3-5"},
        {"#yyyy#/#mm#", march5, "2012/03"},
        {"#RR#/#RR#", Date(2012, 7, 1), "12/#RR#"},
        {"#RRRR#-#YY#-#DD#", march5, "2012-12-05"},
        // "#DD#" goes before "#D#", wherever each stands.
        {"#D##DD#", march5, "505"},
        {"#M#/#D#", Date(2009, 12, 25), "12/25"},
        {"Łódź #MM#", march5, "Łódź 03"},
        {"no placeholders", march5, "no placeholders"},
        {"#Y#/#MMM#", march5, "#Y#/#MMM#"},
    };
    TDBStorage storage;
    for (const Case& c : cases)
        EXPECT_EQ(storage.ExpandSeqNoTemplate(c.pattern, c.date), c.expected) << c.pattern;

    // The text is changed in place. The search ignores case, so "#x#" is the first hit for "#X#",
    // and the later "#X#" must survive.
    std::string text = "A#x#B#X#";
    storage.ReplacePlaceholder(text, "#X#", "-");
    EXPECT_EQ(text, "A-B#X#");
}

TEST(NumberingTemplate, SequenceNumbersBetweenPrefixAndSuffix) {
    struct Case {
        const char* number;
        const char* prefix;
        const char* suffix;
        bool matches;
        const char* sequence;
    };
    // Unlike a plain match, the sequence comes back as text without leading zeros, so "0012" gives
    // "12" while "000" and no digits both give an empty text. A wrong prefix or suffix does not
    // stop the reading, but a character other than a digit between them does: "12a" and "-5" give
    // nothing. "FV/12" has 5 characters and its prefix and suffix need 8, so nothing is left to
    // read.
    const Case cases[] = {
        {"FV/0012/2012", "FV/", "/2012", true, "12"},
        {"FV/12a/2012", "FV/", "/2012", false, ""},
        {"FV//2012", "FV/", "/2012", true, ""},
        {"FV/000/2012", "FV/", "/2012", true, ""},
        {"fv/7/2012", "FV/", "/2012", false, "7"},
        {"FV/7/2013", "FV/", "/2012", false, "7"},
        {"42", "", "", true, "42"},
        {"", "", "", true, ""},
        {"FV/12", "FV/", "/2012", false, ""},
        // Prefix and suffix may not share characters of the number.
        {"ABC", "AB", "BC", false, ""},
        {"FV/-5/2012", "FV/", "/2012", false, ""},
        // Read as digits, never as a machine integer.
        {"FV/2147483648/2012", "FV/", "/2012", true, "2147483648"},
        {"FV/018446744073709551616/2012", "FV/", "/2012", true, "18446744073709551616"},
    };
    TDBStorage storage;
    for (const Case& c : cases) {
        EXPECT_EQ(storage.SeqNoMatches(c.number, c.prefix, c.suffix), c.matches) << c.number;
        EXPECT_EQ(storage.SeqNoOf(c.number, c.prefix, c.suffix), c.sequence) << c.number;
    }
}

// --- Captions ---

class CaptionsTest : public ::testing::Test {
  protected:
    // The run's GUI languages loaded once, `code` loaded and active.
    static void UseGuiLanguage(int code) {
        // The registry lasts longer than one test, so the embedded languages are loaded only when
        // the code is not found yet.
        if (translation::GUILanguages().FindByCode(code) == nullptr)
            translation::LoadEmbeddedGUILanguages();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(translation::GUILanguages().FindByCode(code)->Load());
        ASSERT_TRUE(translation::ActivateGUILang(code));
    }

    TDBStorage storage;
};

TEST_F(CaptionsTest, FieldCaptionKeysAreTheClassAndFieldNamesInIdOrder) {
    const auto keys = Dbstorage::FieldCaptionKeys();
    ASSERT_EQ(keys.size(), 189u);
    EXPECT_EQ(keys.front().Id, 91);
    EXPECT_EQ(keys.back().Id, 1170);
    // The whole key must fit: a class part of capital letters, an underscore, then the field part,
    // as in CUSTOMER_NIP.
    const std::regex shape("[A-Z]+_[A-Z0-9_]+");
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(std::regex_match(std::string(keys[i].Key), shape)) << keys[i].Key;
        if (i > 0) {
            // Strictly rising ids also rule out duplicates.
            EXPECT_LT(keys[i - 1].Id, keys[i].Id) << keys[i].Key;
        }
        EXPECT_EQ(Dbstorage::FieldCaptionKey(keys[i].Id), keys[i].Key);
    }
    // Ids without a key give an empty text, whether they are a gap inside the range, like 107, or
    // outside it, like 0.
    EXPECT_EQ(Dbstorage::FieldCaptionKey(564), "MARGININVOICERECORD_QUANTITYE");
    EXPECT_EQ(Dbstorage::FieldCaptionKey(423), "CUSTOMER_NIP");
    EXPECT_EQ(Dbstorage::FieldCaptionKey(107), "");
    EXPECT_EQ(Dbstorage::FieldCaptionKey(0), "");
}

TEST_F(CaptionsTest, EveryFieldKeyHasATextInBothGuiLanguagesButTheFourWithout) {
    const std::set<std::string> without = {
        "MARGININVOICERECORD_QUANTITYE", "PAYMENTDOCUMENTDATA_AMOUNT_FROM_PARENT",
        "SALESREGISTERRECORD_DOCUMENT_TYPE", "SALESREGISTERRECORD_DOCUMENT_ID"};
    for (int code : {translation::kLangPolish, translation::kLangEnglish}) {
        UseGuiLanguage(code);
        for (const Dbstorage::TCaptionKey& key : Dbstorage::FieldCaptionKeys()) {
            const bool hasText = !storage.FieldCaption(key.Id).empty();
            // Compared both ways: a missing text fails, and so does a text that turns up for one
            // of the four.
            EXPECT_EQ(hasText, !without.contains(std::string(key.Key))) << code << " " << key.Key;
        }
    }
}

TEST_F(CaptionsTest, CaptionsComeFromTheActiveGuiLanguage) {
    UseGuiLanguage(translation::kLangEnglish);
    // The last two are empty for different reasons: 107 has no key at all, while 564 has a key but
    // no text.
    const std::pair<int32_t, const char16_t*> fields[] = {{92, u"Document type"},
                                                          {104, u"Exchange rate"},
                                                          {159, u"Paid"},
                                                          {160, u"Remaining"},
                                                          {328, u"NBP table"},
                                                          {469, u"Base price"},
                                                          {784, u"Balance"},
                                                          {806, u"Form's recipient"},
                                                          {1169, u"Settled"},
                                                          {107, u""},
                                                          {564, u""}};
    for (const auto& [field, text] : fields)
        EXPECT_EQ(storage.FieldCaption(field), text) << field;
    EXPECT_EQ(storage.QueryCaption(48), u"Incoming payment receipts");
    EXPECT_EQ(storage.QueryCaption(39), u"Correcting invoices");
    EXPECT_EQ(storage.QueryCaption(44), u"");

    // The same storage object must now answer differently, so a caption may not be kept from the
    // language active before.
    UseGuiLanguage(translation::kLangPolish);
    EXPECT_FALSE(storage.FieldCaption(92).empty());
    EXPECT_NE(storage.FieldCaption(92), u"Document type");
}

// --- The date filter ---

class DateRangeTest : public ::testing::Test {
  protected:
    // The id is read after Insert and written into the document's link as text; this is how the
    // filter gets from the document to its issue date, 31 January 2012.
    void SetUp() override {
        classes.Register(ObjectType::kBasicDocumentData,
                         [](bool noParts) { return new TBasicDocumentData(nullptr, 0, noParts); });
        TBasicDocumentData data(nullptr, 0, true);
        data.IssueDate = Date(2012, 1, 31);
        storage.Insert(data);
        document.GetProperty(kDocumentDataLink)->SetUTF8Text(ObjectIdText(data.Id));
    }

    // Declared first and so destroyed last: the registration object outlives the storage and the
    // document.
    TScopedClassRegistrations classes;
    TDBStorage storage;
    TBasicDocument document{nullptr, 0, true};
};

TEST_F(DateRangeTest, IssueDatesAreComparedByDateOnly) {
    struct Case {
        const char* what;
        TDateTime from;
        TDateTime to;
        bool in;
    };
    const TDateTime jan1 = Date(2012, 1, 1);
    const TDateTime jan31 = Date(2012, 1, 31);
    // A date is a count of days with the time as its fraction, so 0.75 is 18:00 and 0.9993 is
    // about 23:59. The issue date lies at midnight, yet a range from 18:00 that day includes it,
    // because times are dropped. Taking 0.001 from 31 January lands on the 30th, which excludes
    // it. Zero means no filter only when both ends are zero: a lone start leaves the end at day 0,
    // before the issue date.
    const Case cases[] = {
        {"no filter", 0, 0, true},
        {"January", jan1, jan31, true},
        {"January until 23:59", jan1, jan31 + 0.9993, true},
        {"from later on the same day", jan31 + 0.75, jan31 + 0.8, true},
        {"until the day before", jan1, jan31 - 0.001, false},
        {"from the day after", jan31 + 1, jan31 + 5, false},
        {"only a start", jan1, 0, false},
        {"only an end", 0, jan31, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storage.InDateRange(document, c.from, c.to), c.in) << c.what;
}

TEST_F(DateRangeTest, ADocumentWithoutAStoredDataPartIsOutsideEveryRangeButNoFilter) {
    const TDateTime jan1 = Date(2012, 1, 1);
    TBasicDocument orphan(nullptr, 0, true);
    // None of these links leads to a stored part: zero, an id never inserted here, and an empty
    // text.
    for (const char* link : {"0", "99", ""}) {
        orphan.GetProperty(kDocumentDataLink)->SetUTF8Text(link);
        EXPECT_FALSE(storage.InDateRange(orphan, jan1, jan1 + 100)) << link;
        EXPECT_TRUE(storage.InDateRange(orphan, 0, 0)) << link;
    }
    // An object of another type, without the link field, must be turned down in the same way.
    const TMemoDictItem noLinkField;
    EXPECT_FALSE(storage.InDateRange(noLinkField, jan1, jan1 + 100));
}

}  // namespace storage_overrides_test
