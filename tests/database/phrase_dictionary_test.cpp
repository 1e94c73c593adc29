// Phrase dictionaries against the real server: the requests the dictionary
// posts are stored by the object actions, and kind 1 lists them back.

#include <gtest/gtest.h>

#include "app_server_fixture.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/memo_dict_item.h"
#include "framework/objects/select_query.h"
#include "support/phrase_helpers.h"

namespace phrase_dictionary_test {

using PhraseDictionaryServerTest = AppServerTest;

TEST_F(PhraseDictionaryServerTest, PhrasesAreStoredAndComeBackByKind) {
    TDictionary dictionary(ObjectType::kMemoDictItem);
    // Quotes, an ampersand, angle brackets and, in the next phrase, a line break must all come
    // through the request and back unchanged.
    AddNewPhrase(dictionary, u"Zapłacono \"gotówką\" & <kartą>", 2);
    AddNewPhrase(dictionary, u"Termin: 14 dni\r\nod wystawienia", 2);
    // Saved together with the others but under another kind, so loading kind 2 must leave it out.
    AddNewPhrase(dictionary, u"Inna lista", 5);
    dictionary.SaveWithChildren(*client, true, std::nullopt);
    EXPECT_EQ(storage->Count(ObjectType::kMemoDictItem), 3);

    std::unique_ptr<TDictionary> loaded = LoadPhraseDictionary(*server, 2);
    EXPECT_EQ(Texts(*loaded), u"Zapłacono \"gotówką\" & <kartą>|Termin: 14 dni\r\nod wystawienia");
    EXPECT_EQ(loaded->ItemAt(1)->Id, 2u);
    EXPECT_EQ(Texts(*LoadPhraseDictionary(*server, 5)), u"Inna lista");

    // A removal and an addition are saved in one go; the list then starts with the former second
    // phrase and ends with the new one.
    loaded->Remove(loaded->ItemAt(0));
    AddNewPhrase(*loaded, u"C", 2);
    loaded->SaveWithChildren(*client, true, std::nullopt);
    EXPECT_EQ(Texts(*LoadPhraseDictionary(*server, 2)), u"Termin: 14 dni\r\nod wystawienia|C");
    // The removal must reach the store too, not only the list in memory.
    EXPECT_FALSE(storage->Exists(ObjectType::kMemoDictItem, 1));
}

TEST_F(PhraseDictionaryServerTest, TheQueryGivesTheColumnsAlsoForAnEmptyStoreAndIgnoresParameters) {
    TSelectQuery query;
    query.SetServer(server);
    query.SetQuery(1);
    // With nothing stored the result still has its three columns, so a caller can rely on them
    // before there are rows.
    query.Run();
    EXPECT_EQ(query.Result->GetColumnCount(), 3);
    EXPECT_EQ(query.Result->GetRecordCount(), 0);

    TMemoDictItem phrase;
    phrase.Kind = 7;
    phrase.Phrase = u"Łódź";
    phrase.CreateWithChildren(*client, std::nullopt, std::nullopt);
    // Neither value fits the phrase just stored, whose kind is 7, so a query that applied them
    // would return no row.
    const std::vector<std::string> conditions = {"anything", "0"};
    query.SetConditions(&conditions);
    query.Run();
    ASSERT_EQ(query.Result->GetRecordCount(), 1);
    const TSelectRecord& row = *query.Result->GetRecord(0);
    // The three columns carry the id, the kind and the text, in that order.
    EXPECT_EQ(row.FieldByColumn(381).ValueString(), u"1");
    EXPECT_EQ(row.FieldByColumn(382).ValueString(), u"7");
    EXPECT_EQ(row.FieldByColumn(383).ValueString(), u"Łódź");
}

}  // namespace phrase_dictionary_test
