// Phrase dictionaries: what an item sends and takes, copies between items
// and dictionaries, the texts of a bit mask, saving and loading phrases
// through the database client, and the cached public dictionaries that a
// reply's meta block invalidates.

#include "framework/objects/dictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/stream.h"
#include "framework/network/database_client.h"
#include "framework/objects/memo_dict_item.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/public_dictionary.h"
#include "support/in_process_server.h"
#include "support/phrase_helpers.h"

namespace {

using Fields = std::vector<TBasicDataObject::TDBField>;
using Lines = std::vector<std::string>;
using Network::EDatabaseError;

// A request peer that keeps phrases the way the storage does: creates build
// a TMemoDictItem through the object factory from the request's field pairs,
// saves change it, deletes remove it, and the phrases query (kind 1) lists
// them in id order with the catalogue's columns.
class TPhraseServer : public TInProcessServer {
  public:
    // The callback captures this object, so the server has to stay where it was built for as long
    // as requests can reach it.
    TPhraseServer() {
        Answer = [this](const Network::TPostArray& request, Network::TReplyWriter& writer) {
            Respond(request, writer);
        };
    }

    // Rebuilds the whole phrase table from the stored objects before the base class answers, so a
    // query sees the creates, saves and deletes posted up to then.
    void ExecuteQuery(TQueryRequest& request) override {
        TTable& phrases = Tables[kPhrasesQueryKind];
        // Assigning the whole table also drops the rows of the query before, without which phrases
        // would be listed twice. The header lists run in step: field 382 is the column "Rodzaj"
        // and carries the kind.
        phrases = {{"381", "382", "383"}, {"Id", "Rodzaj", "Fraza"}, {"3", "3", "10"}, {}};
        for (const auto& [key, object] : Stored) {
            // The cast relies on phrases being the one class stored here. Storing another type
            // would need a check of the type half of the key first.
            const auto& phrase = static_cast<const TMemoDictItem&>(*object);
            phrases.Rows.push_back({std::to_string(key.second), phrase.Kind.GetUTF8Text(),
                                    phrase.Phrase.GetUTF8Text()});
        }
        TInProcessServer::ExecuteQuery(request);
    }

    // Gives null for an id that is not stored. The object still belongs to the store, so the
    // pointer is good until a delete request for that id.
    TMemoDictItem* Phrase(uint32_t id) {
        const auto found = Stored.find({ObjectType::kMemoDictItem, id});
        return found == Stored.end() ? nullptr : static_cast<TMemoDictItem*>(found->second.get());
    }

  private:
    // Each property of the phrase takes the request's value of its field.
    static void Take(TBasicDataObject& phrase, const Network::TPostArray& request) {
        // Fields are matched by the decimal text of their id, such as "383". A field missing from
        // the request keeps its value, so a save that carries no field pairs changes nothing.
        for (int32_t i = 0; i < phrase.GetPropertyCount(); ++i) {
            TObjectProperty& property = *phrase.GetPropertyAt(i);
            const std::string name = std::to_string(property.GetFieldId());
            if (request.Has(name))
                property.SetText(request.GetWideString(name));
        }
    }

    void Respond(const Network::TPostArray& request, Network::TReplyWriter& writer) {
        switch (request.GetInteger("action")) {
            case 4: {
                std::unique_ptr<TBasicDataObject> phrase =
                    CreateDataObject(static_cast<uint32_t>(request.GetInteger("objecttype")), true);
                // A fatal assertion returns from the function, so an unregistered type fails the
                // test without Take being handed a null. This works because the function returns
                // void.
                ASSERT_NE(phrase, nullptr);
                Take(*phrase, request);
                // The id is set before the object is stored because it forms half of the key.
                phrase->Id = ++LastId;
                Stored[{phrase->TypeId, phrase->Id}] = std::move(phrase);
                // The client learns the new id from this text. The return then skips the plain OK
                // that closes the other actions.
                writer.WriteText("id=" + std::to_string(LastId));
                return;
            }
            case 5:
                Take(*Phrase(static_cast<uint32_t>(request.GetInteger("id"))), request);
                break;
            case 8:
                // Erasing an id that is not there does nothing and is still answered with OK.
                Stored.erase(
                    {ObjectType::kMemoDictItem, static_cast<uint32_t>(request.GetInteger("id"))});
                break;
            default:
                break;
        }
        writer.WriteOK();
    }
};

// Adds an item that already has its id and both field ids, the text under 383 and the number under
// 382. The item belongs to the dictionary, so the returned pointer must not outlive it.
TDictionaryItem* AddItem(TDictionary& dictionary, uint32_t id, const WideString& text,
                         int32_t number = 0) {
    TDictionaryItem* item = dictionary.AddNew();
    item->Id = id;
    item->Text = text;
    item->TextFieldId = MemoDictField::kPhrase;
    item->Number = number;
    item->NumberFieldId = MemoDictField::kKind;
    return item;
}

// --- Items ---

TEST(DictionaryItem, SendsTheTextPairThenTheNumberPairWhenItHasOne) {
    struct Case {
        int32_t numberField;
        int32_t number;
        Fields expected;
    };
    // The field id decides whether the number is sent, not the number itself: with field 0 the
    // value 3 is left out. The text pair comes first, and a number travels as signed decimal text.
    const Case cases[] = {
        {0, 3, {{383, u"Płatne przelewem"}}},
        {382, 3, {{383, u"Płatne przelewem"}, {382, u"3"}}},
        {382, -7, {{383, u"Płatne przelewem"}, {382, u"-7"}}},
    };
    for (const Case& c : cases) {
        TDictionaryItem item(ObjectType::kMemoDictItem);
        item.Text = u"Płatne przelewem";
        item.TextFieldId = 383;
        item.Number = c.number;
        item.NumberFieldId = c.numberField;
        Fields fields;
        item.GetFieldValues(fields);
        // The size check is fatal because the loop below indexes both lists by the same position.
        ASSERT_EQ(fields.size(), c.expected.size()) << c.numberField;
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].Column, c.expected[i].Column);
            EXPECT_EQ(fields[i].Value, c.expected[i].Value);
        }
    }
}

TEST(DictionaryItem, CopiesFromAnyItemWhateverItsTypeCodeAndFromNothingElse) {
    TDictionaryItem source(ObjectType::kCustomersDirItem);
    source.Id = 8;
    source.IsNew = true;
    source.IsDeleted = true;
    source.Text = u"Dziękujemy";
    source.TextFieldId = 52;
    source.Number = 4;
    source.NumberFieldId = 53;

    // The target has another type code than the source. Assign takes over the id, the flags and
    // both pairs but leaves the target's own type code alone.
    TDictionaryItem item(ObjectType::kMemoDictItem);
    ASSERT_TRUE(item.Assign(source, false));
    EXPECT_EQ(item.TypeId, ObjectType::kMemoDictItem);
    EXPECT_EQ(item.Id, 8u);
    EXPECT_TRUE(item.IsNew);
    EXPECT_TRUE(item.IsDeleted);
    EXPECT_EQ(item.Text, u"Dziękujemy");
    EXPECT_EQ(item.TextFieldId, 52);
    EXPECT_EQ(item.Number, 4);
    EXPECT_EQ(item.NumberFieldId, 53);

    // CopyAsNew takes the same content but clears the id and both flags, so the copy is not tied
    // to the stored record with id 8.
    TDictionaryItem copy(ObjectType::kMemoDictItem);
    ASSERT_TRUE(copy.CopyAsNew(source, false));
    EXPECT_EQ(copy.Id, 0u);
    EXPECT_FALSE(copy.IsNew);
    EXPECT_FALSE(copy.IsDeleted);
    EXPECT_EQ(copy.Text, u"Dziękujemy");
    EXPECT_EQ(copy.Number, 4);

    // The phrase carries the type code that the copy has, yet it is refused, since what counts is
    // the class of the source. A refusal returns false and leaves the target as it was.
    TMemoDictItem phrase;
    phrase.Id = 99;
    EXPECT_FALSE(copy.Assign(phrase, false));
    EXPECT_FALSE(copy.CopyAsNew(phrase, false));
    EXPECT_EQ(copy.Id, 0u);
    EXPECT_EQ(copy.Text, u"Dziękujemy");
}

// --- Dictionaries ---

TEST(Dictionary, TextOfTheFirstItemOfTheId) {
    TDictionary dictionary(ObjectType::kMemoDictItem);
    // The ids are out of order and 1 occurs twice, so the lookup has to go by id and stop at the
    // first match in list order. An unknown id gives an empty text.
    AddItem(dictionary, 4, u"delta");
    AddItem(dictionary, 1, u"alfa");
    AddItem(dictionary, 3, u"three");
    AddItem(dictionary, 1, u"second alfa");

    EXPECT_TRUE(dictionary.Contains(3));
    EXPECT_FALSE(dictionary.Contains(5));
    EXPECT_EQ(dictionary.TextOf(1), u"alfa");
    EXPECT_EQ(dictionary.TextOf(5), u"");
}

TEST(Dictionary, AssignLeavesExactlyTheOtherDictionarysItems) {
    TDictionary source(ObjectType::kMemoDictItem);
    // One item is flagged new and another deleted, to show that Assign carries the flags over
    // while CopyAsNew drops them.
    AddItem(source, 1, u"one", 1)->IsNew = true;
    AddItem(source, 2, u"two", 2)->IsDeleted = true;
    AddItem(source, 3, u"three", 3);

    TDictionary dictionary(ObjectType::kMemoDictItem);
    AddItem(dictionary, 7, u"old");
    AddItem(dictionary, 8, u"older");
    ASSERT_TRUE(dictionary.Assign(source, false));
    ASSERT_EQ(dictionary.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const TDictionaryItem* item = dictionary.ItemAt(i);
        const TDictionaryItem* from = source.ItemAt(i);
        // The copy must be deep: separate item objects whose parent is the new dictionary. Shared
        // items would be reached through two owners.
        EXPECT_NE(item, from);
        EXPECT_EQ(item->GetParent(), &dictionary);
        EXPECT_EQ(item->Id, from->Id);
        EXPECT_EQ(item->IsNew, from->IsNew);
        EXPECT_EQ(item->IsDeleted, from->IsDeleted);
        EXPECT_EQ(item->Text, from->Text);
        EXPECT_EQ(item->Number, from->Number);
        EXPECT_EQ(item->NumberFieldId, 382);
    }
    // The items it held before are gone, not kept as children.
    EXPECT_EQ(dictionary.GetChildCount(), 3);

    TDictionary copy(ObjectType::kMemoDictItem);
    ASSERT_TRUE(copy.CopyAsNew(source, false));
    ASSERT_EQ(copy.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.ItemAt(i)->Id, 0u);
        EXPECT_FALSE(copy.ItemAt(i)->IsNew);
        EXPECT_FALSE(copy.ItemAt(i)->IsDeleted);
        EXPECT_EQ(copy.ItemAt(i)->Text, source.ItemAt(i)->Text);
    }

    // Clearing the target before reading the source would empty both here, as they are the same
    // object.
    ASSERT_TRUE(copy.Assign(copy, false));  // from itself: nothing lost
    EXPECT_EQ(Texts(copy), u"one|two|three");

    // A single item is no dictionary, even with the same type code, so both calls refuse it and
    // the three items stay.
    TDictionaryItem lone(ObjectType::kMemoDictItem);
    EXPECT_FALSE(copy.Assign(lone, false));
    EXPECT_FALSE(copy.CopyAsNew(lone, false));
    EXPECT_EQ(Texts(copy), u"one|two|three");
}

TEST(Dictionary, RefusesItemsOfAnotherTypeCodeAndObjectsThatAreNoItems) {
    TDictionary dictionary(ObjectType::kMemoDictItem);
    AddItem(dictionary, 1, u"one");
    TDictionaryItem stranger(0);
    TMemoDictItem phrase;  // the stored class has the element type, but no text to show
    // The three fail for different reasons: the right class with the wrong type code, the right
    // code with the wrong class, and no object at all.
    TBasicDataObject* const refused[] = {&stranger, &phrase, nullptr};
    for (TBasicDataObject* object : refused) {
        EXPECT_FALSE(dictionary.AddItem(object));
        EXPECT_FALSE(dictionary.InsertItem(object, 0));
        // A refused object must not get a parent. These two live on the stack, and a dictionary
        // that took them as children would free them.
        if (object != nullptr) {
            EXPECT_EQ(object->GetParent(), nullptr);
        }
    }
    EXPECT_EQ(Texts(dictionary), u"one");
    EXPECT_EQ(dictionary.GetChildCount(), 1);
}

TEST(Dictionary, ItemsInsertedAtAPositionAreDictionaryItems) {
    TDictionary dictionary(ObjectType::kMemoDictItem);
    AddItem(dictionary, 1, u"one");
    AddItem(dictionary, 3, u"three");
    dictionary.InsertNew(1)->Text = u"two";
    dictionary.InsertNew(9)->Text = u"last";  // past the end: appended
    EXPECT_EQ(Texts(dictionary), u"one|two|three|last");
    // The inserted item gets its type code and parent from the dictionary; the caller sets nothing
    // but the text.
    EXPECT_EQ(dictionary.ItemAt(1)->TypeId, ObjectType::kMemoDictItem);
    EXPECT_EQ(dictionary.ItemAt(1)->GetParent(), &dictionary);
}

TEST(Dictionary, RemovingTakesOutNewItemsAndFlagsStoredOnes) {
    TDictionary dictionary(ObjectType::kMemoDictItem);
    TDictionaryItem* stored = AddItem(dictionary, 1, u"stored");
    TDictionaryItem* fresh = AddNewPhrase(dictionary, u"fresh", 1);

    // Both calls return true but act differently. A stored item stays in the list with its flag
    // set, so the next save can send its delete; a new one has no record to delete and leaves the
    // list.
    EXPECT_TRUE(dictionary.Remove(stored));
    EXPECT_TRUE(dictionary.Remove(fresh));
    EXPECT_EQ(Texts(dictionary), u"stored");
    EXPECT_TRUE(stored->IsDeleted);
    // The item taken out is still the dictionary's, freed with it.
    EXPECT_EQ(dictionary.GetChildCount(), 2);
    EXPECT_EQ(fresh->GetParent(), &dictionary);
    // The second attempt fails because the item is no longer in the list, although it is still a
    // child.
    EXPECT_FALSE(dictionary.Remove(fresh));
}

// --- Saving and loading through the client ---

// The start-up wiring, with the factory's entry for phrases put back after.
class TDictionariesRegistered {
  public:
    // Registering a null creator hands back the earlier one. This has to happen before the body
    // registers the real classes, or the value kept for the destructor would be the new entry
    // itself.
    TDictionariesRegistered()
        : FPrevious(RegisterDataObjectClass(ObjectType::kMemoDictItem, nullptr)) {
        RegisterDictionaryClasses();
    }
    ~TDictionariesRegistered() {
        RegisterDataObjectClass(ObjectType::kMemoDictItem, std::move(FPrevious));
    }
    // A copy would put the earlier entry back a second time, so copying is ruled out.
    TDictionariesRegistered(const TDictionariesRegistered&) = delete;
    TDictionariesRegistered& operator=(const TDictionariesRegistered&) = delete;

  private:
    TDataObjectCreator FPrevious;
};

// Members are built in the order they are declared and destroyed in reverse. The classes are
// therefore registered before the server needs the factory, and the server outlives the client
// that points to it.
class PhraseDictionaryTest : public ::testing::Test {
  protected:
    TDictionariesRegistered registered;
    TPhraseServer server;
    // What the test's objects post through: the test's server answers.
    Network::TDatabaseClient client{&server};
};

TEST_F(PhraseDictionaryTest, NewPhrasesAreCreatedFromTheirTwoPairsAndLoadBackByKind) {
    TDictionary dictionary(ObjectType::kMemoDictItem);
    AddNewPhrase(dictionary, u"Zapłacono gotówką", 2);
    AddNewPhrase(dictionary, u"Termin: 14 dni\r\nod wystawienia", 2);
    AddNewPhrase(dictionary, u"Inna lista", 5);
    dictionary.SaveWithChildren(client, true, std::nullopt);

    // One create goes out for each new item, in list order, with the text pair before the number
    // pair. The line break inside the second phrase is sent as %0D%0A and must come back as a real
    // line break.
    const std::vector<Lines> expected = {
        {"action=4", "objecttype=11", "383=Zapłacono gotówką", "382=2"},
        {"action=4", "objecttype=11", "383=Termin: 14 dni%0D%0Aod wystawienia", "382=2"},
        {"action=4", "objecttype=11", "383=Inna lista", "382=5"},
    };
    EXPECT_EQ(server.Requests, expected);
    // The server counts ids from 1, so the second item gets 2. Clearing IsNew keeps a later save
    // from creating the phrase again.
    EXPECT_EQ(dictionary.ItemAt(1)->Id, 2u);
    EXPECT_FALSE(dictionary.ItemAt(1)->IsNew);
    // The stored phrases are the real class, filled from the pairs.
    ASSERT_NE(server.Phrase(2), nullptr);
    EXPECT_EQ(server.Phrase(2)->Kind.GetValue(), 2u);
    EXPECT_EQ(server.Phrase(2)->Phrase.GetText(), u"Termin: 14 dni\r\nod wystawienia");

    // The query carries no parameters and the server lists all three phrases, so picking out kind
    // 2 is the loader's work.
    std::unique_ptr<TDictionary> loaded = LoadPhraseDictionary(server, 2);
    ASSERT_EQ(server.Queries.size(), 1u);
    EXPECT_EQ(server.Queries[0].Kind, kPhrasesQueryKind);
    EXPECT_TRUE(server.Queries[0].Params.empty());
    EXPECT_EQ(server.Requests.size(), 3u);  // the query posts nothing
    ASSERT_EQ(loaded->GetCount(), 2);
    EXPECT_EQ(loaded->TypeId, ObjectType::kMemoDictItem);
    EXPECT_EQ(loaded->ItemAt(0)->Id, 1u);
    EXPECT_EQ(loaded->ItemAt(0)->Text, u"Zapłacono gotówką");
    EXPECT_EQ(loaded->ItemAt(1)->Text, u"Termin: 14 dni\r\nod wystawienia");
    EXPECT_EQ(loaded->ItemAt(1)->Number, 2);
    EXPECT_EQ(loaded->ItemAt(1)->TextFieldId, 383);
    EXPECT_EQ(loaded->ItemAt(1)->NumberFieldId, 382);
    EXPECT_FALSE(loaded->ItemAt(1)->IsNew);
    EXPECT_EQ(Texts(*LoadPhraseDictionary(server, 5)), u"Inna lista");
    // A kind without phrases gives an empty dictionary, not a null pointer.
    EXPECT_EQ(LoadPhraseDictionary(server, 9)->GetCount(), 0);
}

TEST_F(PhraseDictionaryTest, SavingReplaysAdditionsAndDeletionsInItemOrder) {
    TDictionary first(ObjectType::kMemoDictItem);
    AddNewPhrase(first, u"A", 1);
    AddNewPhrase(first, u"B", 1);
    first.SaveWithChildren(client, true, std::nullopt);

    std::unique_ptr<TDictionary> dictionary = LoadPhraseDictionary(server, 1);
    ASSERT_EQ(dictionary->GetCount(), 2);
    // The snapshot is taken before the edits, so it can show later that its items do not follow
    // the dictionary's.
    TDictionary snapshot(ObjectType::kMemoDictItem);
    snapshot.Assign(*dictionary, false);

    dictionary->Remove(dictionary->ItemAt(0));
    AddNewPhrase(*dictionary, u"C", 1);
    // The two creates from the first save are dropped, so the comparison covers the second save
    // alone.
    server.Requests.clear();
    dictionary->SaveWithChildren(client, true, std::nullopt);

    // A is flagged deleted and sends action 8, and C is new and sends action 4. B has not changed
    // but still sends action 5, with an empty dismiss and no field pairs, which leaves its record
    // as it was.
    const std::vector<Lines> expected = {
        {"action=8", "objecttype=11", "id=1"},
        {"action=5", "objecttype=11", "id=2", "dismiss="},
        {"action=4", "objecttype=11", "383=C", "382=1"},
    };
    EXPECT_EQ(server.Requests, expected);
    EXPECT_EQ(Texts(*LoadPhraseDictionary(server, 1)), u"B|C");
    // The copy taken before still holds what was loaded then.
    EXPECT_EQ(Texts(snapshot), u"A|B");
    EXPECT_FALSE(snapshot.ItemAt(0)->IsDeleted);
}

TEST_F(PhraseDictionaryTest, StoredPhraseLoadsDirectlyAndWritesItsRecord) {
    TMemoDictItem phrase;
    phrase.Kind = 2;
    phrase.Phrase = u"Łódź";
    EXPECT_EQ(phrase.CreateWithChildren(client, std::nullopt, std::nullopt), 1u);
    // The stored class sends the kind before the phrase, the other way round from a dictionary
    // item. The server matches fields by id, so both orders fill the same record.
    EXPECT_EQ(server.Requests.back(), (Lines{"action=4", "objecttype=11", "382=2", "383=Łódź"}));

    TMemoDictItem loaded;
    // The id must be set before loading, since it tells the server which record to read.
    loaded.Id = 1;
    loaded.LoadFrom(server, 0);
    EXPECT_EQ(loaded.Kind.GetValue(), 2u);
    EXPECT_EQ(loaded.Phrase.GetText(), u"Łódź");

    TMemoryStream stream;
    loaded.WriteRecord(stream);
    // id, kind (4 bytes each, little-endian), phrase (2-byte length, UTF-8)
    const std::string expected(
        "\x01\x00\x00\x00\x02\x00\x00\x00\x07\x00\xC5\x81\xC3\xB3\x64\xC5\xBA", 17);
    // The length in the record counts bytes, not letters: the four letters take 7 bytes, because
    // three of them need two each. With 4 + 4 + 2 + 7 the record has 17 bytes, and that count is
    // passed to the string because the data contains zero bytes.
    EXPECT_EQ(stream.Bytes(), expected);
}

TEST_F(PhraseDictionaryTest, APhrasesAnswerWithoutItsColumnsIsMalformed) {
    TInProcessServer other;  // answers in place of the phrase peer while it lives
    // Column 382 is left out, so the kind of a row cannot be told. The loader has to throw rather
    // than return phrases it could not sort by kind.
    other.Tables[kPhrasesQueryKind] = {{"381", "383"}, {"Id", "Fraza"}, {"3", "10"}, {{"1", "a"}}};
    EXPECT_THROW(LoadPhraseDictionary(other, 1), EDatabaseError);
    other.Tables.clear();  // the engine knows no such query
    EXPECT_THROW(LoadPhraseDictionary(other, 1), EDatabaseError);
    // Both queries reached the peer, so the errors come from the answers and not from a check made
    // before sending.
    EXPECT_EQ(other.Queries.size(), 2u);
}

// --- Public dictionaries ---

// A peer with one query of kind 12 (ids, base texts and two translations)
// whose replies to posted requests carry `meta`.
class PublicDictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Tables[12] = {{"901", "902", "903", "904"},
                             {"Id", "Nazwa", "EN", "DE"},
                             {"3", "6", "6", "6"},
                             {{"1", "szt.", "pcs", "Stk."}, {"2", "kg", "kg", "kg"}}};
        // The text is put together when a request arrives, so a test can change meta between two
        // posts and the next reply carries it.
        server.Answer = [this](const Network::TPostArray&, Network::TReplyWriter& writer) {
            writer.WriteText("OK" + meta);
        };
        // This links the client to the registries. Without it a meta block in a reply would leave
        // loaded dictionaries as they are.
        ReloadPublicDictionariesOnRequest(client);
    }

    // Makes queries throw until the test sets QueryAnswer back to null.
    void FailQueries() {
        server.QueryAnswer = [](TQueryRequest&) { throw EDatabaseError("Query failed"); };
    }

    TDictionariesRegistered registered;
    TInProcessServer server;
    // What the test's objects post through: the test's server answers.
    Network::TDatabaseClient client{&server};
    std::string meta;
};

TEST_F(PublicDictionaryTest, RegistriesStayEmptyAndInvalidationOfNothingChangesNothing) {
    // The registries are shared by the tests of a process, so a count of 0 also shows that earlier
    // tests left nothing registered.
    EXPECT_EQ(TPublicDictionary::Registry().Count(), 0);
    EXPECT_EQ(TPublicList::Registry().Count(), 0);
    // The fixture's answer is taken away so that the reply queued below is used instead.
    server.Answer = nullptr;
    std::string reply;
    Network::TReplyWriter(reply).WriteText(
        "OK\r\n<meta>\r\n<updatedicts/><updatelists/>\r\n</meta>");
    server.RawReplies.push_back(reply);
    // The caller gets just "OK"; the meta block is cut off before the text is returned.
    EXPECT_EQ(client.PostText(), "OK");
    EXPECT_EQ(TPublicDictionary::Registry().Count(), 0);
    EXPECT_EQ(TPublicList::Registry().Count(), 0);
}

TEST_F(PublicDictionaryTest, LoadsOnFirstUseAndReloadsAfterTheServerAsks) {
    // The numbers are the query kind, the id column and the text column. Construction registers
    // the dictionary but sends no query; the first Get does that.
    TPublicDictionary units(server, 12, 901, 902, ObjectType::kMemoDictItem);
    EXPECT_EQ(TPublicDictionary::Registry().Count(), 1);
    EXPECT_FALSE(units.IsLoaded());
    EXPECT_TRUE(server.Queries.empty());

    TDictionary* dictionary = units.Get();
    EXPECT_EQ(Texts(*dictionary), u"szt.|kg");
    EXPECT_EQ(dictionary->ItemAt(1)->Id, 2u);
    EXPECT_EQ(dictionary->ItemAt(1)->TextFieldId, 902);
    // A second Get returns the same object and sends nothing, which the single query below
    // confirms.
    EXPECT_EQ(units.Get(), dictionary);
    ASSERT_EQ(server.Queries.size(), 1u);
    EXPECT_EQ(server.Queries[0].Kind, 12);
    EXPECT_TRUE(server.Queries[0].Params.empty());
    EXPECT_TRUE(server.Requests.empty());

    // Any reply may carry the request to reload; the next use loads again.
    server.Tables[12].Rows[0][1] = "sztuka";
    meta = "\r\n<meta>\r\n<updatedicts/>\r\n</meta>";
    // The reply only marks the dictionary as not loaded. The new text appears once Get runs the
    // second query.
    client.PostText();
    EXPECT_FALSE(units.IsLoaded());
    // Without this, later replies would go on asking for a reload.
    meta.clear();
    EXPECT_EQ(Texts(*units.Get()), u"sztuka|kg");
    EXPECT_EQ(server.Queries.size(), 2u);
    EXPECT_EQ(server.Requests.size(), 1u);

    // "updatelists" leaves the dictionaries alone.
    meta = "\r\n<meta>\r\n<updatelists/>\r\n</meta>";
    client.PostText();
    EXPECT_TRUE(units.IsLoaded());
}

TEST_F(PublicDictionaryTest, AFailedLoadKeepsTheDictionaryLoadedBefore) {
    TPublicDictionary units(server, 12, 901, 902, ObjectType::kMemoDictItem);
    TDictionary* dictionary = units.Get();
    FailQueries();
    EXPECT_THROW(units.Load(), EDatabaseError);
    // The failed load must not have touched the old dictionary: same pointer, same texts. A loader
    // therefore has to finish the new one before it replaces the old.
    EXPECT_EQ(units.Get(), dictionary);
    EXPECT_EQ(Texts(*dictionary), u"szt.|kg");

    // Queries work again, so the error below comes from column 905, which the table with its
    // columns 901 to 904 does not have.
    server.QueryAnswer = nullptr;
    TPublicDictionary missing(server, 12, 901, 905, ObjectType::kMemoDictItem);
    EXPECT_THROW(missing.Get(), EDatabaseError);
}

TEST_F(PublicDictionaryTest, PublicListsHaveNoListToLoad) {
    TPublicList list(server, ObjectType::kCurrency);
    EXPECT_EQ(TPublicList::Registry().Count(), 1);
    // A public list registers itself like a dictionary, but Get gives null and sends neither a
    // query nor a request. Callers have to expect the null.
    EXPECT_EQ(list.Get(), nullptr);
    EXPECT_TRUE(server.Requests.empty());
    EXPECT_TRUE(server.Queries.empty());
    TPublicList::InvalidateAll();
    EXPECT_FALSE(list.IsLoaded());
}

TEST(PublicRegistries, ADestroyedDictionaryLeavesItsRegistry) {
    TInProcessServer server;
    {
        TPublicDictionary first(server, 12, 901, 902, ObjectType::kMemoDictItem);
        // The second one is on the heap so that it can be destroyed while the first is still
        // registered. The registry keeps plain pointers in order of construction, so a destructor
        // that left its entry behind would leave a dangling one.
        auto* second = new TPublicDictionary(server, 12, 901, 902, ObjectType::kMemoDictItem);
        EXPECT_EQ(TPublicDictionary::Registry().Items,
                  (std::vector<TPublicDictionary*>{&first, second}));
        delete second;
        EXPECT_EQ(TPublicDictionary::Registry().Items, std::vector<TPublicDictionary*>{&first});
    }
    EXPECT_EQ(TPublicDictionary::Registry().Count(), 0);
}

}  // namespace
