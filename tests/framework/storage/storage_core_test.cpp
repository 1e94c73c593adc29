/*
 * Drives the storage core through whole documents, a head with its data part, payment terms, lines
 * and notes, and through parties with their directory. A test writes with StoreHead or AddParty,
 * acts on the storage by type and id, then reads back with LoadHead, Load or the stores themselves
 * and often compares plain strings made by Products, NoteTexts or TreeText. Refusals are compared
 * as numbers through CodeOf. The fixture makes a new storage for each test and each store numbers
 * its objects from 1, so the ids written in the tests depend on the order of insertion.
 */
#include "framework/storage/storage_core.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/network/query_request.h"
#include "framework/storage/coded_error.h"
#include "stored_test_objects.h"

namespace {

using Dbstorage::ECodedError;
using namespace storage_test;

// The code thrown by the call; 0 when it throws nothing.
uint32_t CodeOf(const std::function<void()>& call) {
    // Only ECodedError is turned into a number; any other exception leaves CodeOf and fails the
    // test, so it cannot pass for a refusal.
    try {
        call();
    } catch (const ECodedError& e) {
        return e.Code();
    }
    return 0;
}

std::vector<std::string> Products(const TTestList& lines) {
    std::vector<std::string> products;
    for (int32_t i = 0; i < lines.GetCount(); ++i)
        products.push_back(static_cast<TLine*>(lines.GetItem(i))->Product.GetUTF8Text());
    return products;
}

std::vector<std::string> NoteTexts(const TTestList& notes) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < notes.GetCount(); ++i)
        texts.push_back(static_cast<TNote*>(notes.GetItem(i))->Text.GetUTF8Text());
    return texts;
}

class StorageCoreTest : public ::testing::Test {
  protected:
    // Declared before the storage, so it is constructed first and destroyed last. The storage
    // needs registered classes to build objects: a type without one is refused with code 12.
    TStoredClassesRegistered classes;
    std::unique_ptr<Dbstorage::TDBStorageCore> storage = MakeStorage();

    // A stored head with its data part, terms, lines and notes.
    std::unique_ptr<THead> StoreHead(const char16_t* number,
                                     std::initializer_list<const char16_t*> products,
                                     std::initializer_list<const char16_t*> notes = {}) {
        auto head = std::make_unique<THead>();
        head->Number = number;
        head->Data->Text = std::u16string(u"data of ") + number;
        head->Data->Terms->Days = 30;
        for (const char16_t* product : products)
            static_cast<TLine*>(head->Lines->AddNew())->Product = product;
        for (const char16_t* text : notes)
            static_cast<TNote*>(head->Notes->AddNew())->Text = text;
        InsertTree(*storage, *head);
        return head;
    }

    std::unique_ptr<THead> LoadHead(uint32_t id) {
        auto head = std::make_unique<THead>();
        head->Id = id;
        // LoadTree leaves the tree untouched when the id is not stored, so the caller then gets a
        // newly built head with only Id set.
        storage->LoadTree(*head);
        return head;
    }

    int32_t Count(TObjectTypeCode type) const { return storage->Count(type); }
};

TEST_F(StorageCoreTest, AddStoreTwiceKeepsTheFirstRegistration) {
    TColsRange keys;
    keys.Bits[0] = 0x10;
    Dbstorage::TGlobalContainer* first = storage->GetStore(ObjectType::kCustomer);
    // The second registration differs in since id, file, directory and key fields, and none of it
    // may reach the store already there.
    EXPECT_EQ(
        storage->AddStore(ObjectType::kCustomer, "FV191VRK11_BCK", "other.dat", false, 0, keys),
        first);
    EXPECT_EQ(first->FileName(), "Data\\parties.dat");
    EXPECT_EQ(first->SinceId(), "");
    EXPECT_TRUE(first->HasDirectory());
    EXPECT_EQ(first->DirectoryStore(), ObjectType::kCustomersDirItem);
    EXPECT_EQ(first->KeyFields().Bits[0], 0);
    EXPECT_EQ(storage->StoreCount(), 8);
    EXPECT_EQ(storage->StoreAt(5), first);
    EXPECT_EQ(storage->GetStore(ObjectType::kPayment), nullptr);
}

TEST_F(StorageCoreTest, InsertStoresACopyOfTheOwnValuesUnderTheNextId) {
    THead head(true);
    head.Number = u"FV 1/2024";
    head.DataLink = 77;
    storage->Insert(head);
    EXPECT_EQ(head.Id, 1u);
    head.Number = u"changed by the caller";
    THead loaded(true);
    loaded.Id = 1;
    storage->Load(loaded);
    EXPECT_EQ(loaded.Number.GetUTF8Text(), "FV 1/2024");
    EXPECT_EQ(loaded.DataLink.GetValue(), 77u);  // links are copied too
    // The head already has id 1, yet inserting it again makes a second object instead of updating
    // the first, and overwrites the caller's id with 2.
    storage->Insert(head);
    EXPECT_EQ(head.Id, 2u);
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 2);
    EXPECT_EQ(storage->CountObjects(ObjectType::kRegularInvoice, 1), 2);
    EXPECT_TRUE(storage->Exists(ObjectType::kRegularInvoice, 2));
    EXPECT_FALSE(storage->Exists(ObjectType::kRegularInvoice, 3));
}

TEST_F(StorageCoreTest, LoadTreeFillsPartsAndListsInIndexOrder) {
    StoreHead(u"A", {u"bread", u"milk", u"eggs"}, {u"first", u"second"});
    const auto other = StoreHead(u"B", {u"tea"}, {u"other"});
    const auto head = LoadHead(1);
    EXPECT_EQ(head->Number.GetUTF8Text(), "A");
    EXPECT_EQ(head->Data->Id, 1u);
    EXPECT_EQ(head->Data->Text.GetUTF8Text(), "data of A");
    EXPECT_EQ(head->Data->Terms->Id, 1u);
    EXPECT_EQ(head->Data->Terms->Days.GetValue(), 30);
    EXPECT_EQ(Products(*head->Lines), (std::vector<std::string>{"bread", "milk", "eggs"}));
    EXPECT_EQ(static_cast<TLine*>(head->Lines->GetItem(2))->Id, 3u);
    // Notes have no index: found by a scan of their store.
    EXPECT_EQ(NoteTexts(*head->Notes), (std::vector<std::string>{"first", "second"}));

    const auto second = LoadHead(other->Id);
    EXPECT_EQ(second->Data->Id, 2u);
    EXPECT_EQ(Products(*second->Lines), std::vector<std::string>{"tea"});
    EXPECT_EQ(NoteTexts(*second->Notes), std::vector<std::string>{"other"});
}

TEST_F(StorageCoreTest, ListComesInTheIndexsFilingOrderNotTheStoresOrder) {
    StoreHead(u"A", {u"one", u"two", u"three"});
    StoreHead(u"B", {});
    // Line 1 goes to head 2 and back: it is filed last under head 1.
    for (uint32_t owner : {2u, 1u}) {
        TLine line;
        line.Id = 1;
        line.Owner = owner;
        line.ChangedColumns.Include(kLineOwner);
        storage->Update(line);
    }
    EXPECT_EQ(Products(*LoadHead(1)->Lines), (std::vector<std::string>{"two", "three", "one"}));
}

TEST_F(StorageCoreTest, LoadTreeOfAnUnstoredObjectLeavesItAsItWas) {
    StoreHead(u"A", {u"x"});
    // Id 9 is beyond the ids given out and 0 is never given, since numbering starts at 1; both
    // must end the load before the head or its lists are touched.
    for (uint32_t id : {0u, 9u}) {
        THead head;
        head.Id = id;
        head.Number = u"mine";
        static_cast<TLine*>(head.Lines->AddNew())->Product = u"kept";
        storage->LoadTree(head);
        EXPECT_EQ(head.Number.GetUTF8Text(), "mine") << id;
        EXPECT_EQ(Products(*head.Lines), std::vector<std::string>{"kept"}) << id;
    }
}

// The whole tree as text: each object's type, id and values, its parts and
// each list's elements, depth first.
std::string TreeText(const TBasicDataObject& object) {
    // The text has the form type#id(values, parts, [elements]). A list adds its brackets and
    // elements, so an element too many or too few changes the text just as a wrong value does.
    std::string text = std::to_string(object.TypeId) + "#" + std::to_string(object.Id) + "(";
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i)
        text += object.GetPropertyAt(i)->GetUTF8Text() + ",";
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        const TBasicDataObject& child = *object.GetChildAt(i);
        if (!child.IsObjectList()) {
            text += TreeText(child);
            continue;
        }
        const auto& list = static_cast<const TTestList&>(child);
        text += "[";
        for (int32_t k = 0; k < list.GetCount(); ++k)
            text += TreeText(*list.GetItem(k));
        text += "]";
    }
    return text + ")";
}

TEST_F(StorageCoreTest, ReloadTreeLeavesNothingOfTheDocumentLoadedBefore) {
    StoreHead(u"A", {u"bread", u"milk", u"eggs"}, {u"first", u"second"});
    StoreHead(u"B", {u"tea"});
    // C points to a data part that is not stored: its data and terms stay as
    // built, not as A or B left them.
    THead c(true);
    c.Number = u"C";
    c.DataLink = 99;
    c.Rate = 4.5;
    // Insert stores the head alone, so nothing comes to lie under data id 99; C becomes head 3,
    // without lines or notes.
    storage->Insert(c);
    StoreHead(u"D", {u"one", u"two", u"three", u"four"}, {u"n"});

    THead reused;
    THead pristine;
    // The order makes the list of lines shrink and grow between loads: 3, 1, 0, 4, 1, 3, 0 and 0
    // elements. Each step would show an element or value left by the one before it.
    for (uint32_t id : {1u, 2u, 3u, 4u, 2u, 1u, 3u, 9u}) {
        SCOPED_TRACE(id);
        reused.Id = id;
        storage->ReloadTree(reused, pristine);
        std::string expected = TreeText(*LoadHead(id));
        if (id == 9) {
            // Not stored: LoadTree leaves a fresh tree as it was built.
            THead fresh;
            fresh.Id = 9;
            expected = TreeText(fresh);
        }
        EXPECT_EQ(TreeText(reused), expected);
    }
    EXPECT_EQ(reused.Lines->GetCount(), 0);
    // The lines and notes of A came back into the reused elements, never
    // into the model tree's own.
    EXPECT_LE(pristine.Lines->GetCount(), 1);
    // The model may have gained an element by now, but only an empty one: its product must have no
    // text.
    EXPECT_EQ(Products(*pristine.Lines), std::vector<std::string>(pristine.Lines->GetCount(), ""));
}

TEST_F(StorageCoreTest, ReloadTreeRefusesAModelOfAnotherShape) {
    StoreHead(u"A", {u"bread"});
    THead reused;
    reused.Id = 1;
    // Built with `true`, this head lacks the parts and lists that `reused` has, so it cannot serve
    // as the model for them.
    THead shallow(true);
    EXPECT_THROW(storage->ReloadTree(reused, shallow), std::logic_error);
}

TEST_F(StorageCoreTest, DeleteRemovesTheObjectWithItsPartsAndListsOnly) {
    StoreHead(u"A", {u"a1", u"a2"}, {u"an"});
    StoreHead(u"B", {u"b1"}, {u"bn"});
    storage->Delete(ObjectType::kRegularInvoice, 1);
    EXPECT_FALSE(storage->Exists(ObjectType::kRegularInvoice, 1));
    EXPECT_FALSE(storage->Exists(ObjectType::kBasicDocumentData, 1));
    EXPECT_FALSE(storage->Exists(ObjectType::kPaymentTerms, 1));
    EXPECT_EQ(Count(ObjectType::kRegInvoiceRecord), 1);
    EXPECT_EQ(Count(ObjectType::kProductQuantity), 1);
    const auto b = LoadHead(2);
    EXPECT_EQ(Products(*b->Lines), std::vector<std::string>{"b1"});
    EXPECT_EQ(b->Data->Terms->Days.GetValue(), 30);
    // The deleted lines must leave the owner index as well as their store.
    EXPECT_EQ(storage->GetStore(ObjectType::kRegInvoiceRecord)->FindIndex(kLineOwner)->Count(1),
              0u);
}

TEST_F(StorageCoreTest, DeleteOfAnUnstoredIdChangesNothing) {
    StoreHead(u"A", {u"a1"});
    // A missing id in an existing store is no error for Delete, unlike for Load and Update, which
    // refuse it with 14.
    storage->Delete(ObjectType::kRegularInvoice, 5);
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 1);
    EXPECT_EQ(Count(ObjectType::kRegInvoiceRecord), 1);
}

TEST_F(StorageCoreTest, DeleteTreeSkipsPartsThatAreGoneAndStopsAtTransientObjects) {
    const auto head = StoreHead(u"A", {u"a1"});
    // With the terms gone, LoadHead still fills the other parts, and DeleteTree must pass over the
    // missing one without a refusal.
    storage->Delete(ObjectType::kPaymentTerms, 1);
    auto tree = LoadHead(1);
    // Only the loaded tree's data is marked, not the stored copy. DeleteTree therefore removes the
    // head and its line but leaves data 1 in its store.
    tree->Data->Transient = true;
    storage->DeleteTree(*tree);
    EXPECT_FALSE(storage->Exists(ObjectType::kRegularInvoice, 1));
    EXPECT_EQ(Count(ObjectType::kRegInvoiceRecord), 0);
    EXPECT_TRUE(storage->Exists(ObjectType::kBasicDocumentData, 1));
}

TEST_F(StorageCoreTest, UpdateCopiesOnlyTheChangedColumnsAndZeroMeansAll) {
    StoreHead(u"A", {});
    struct Case {
        std::vector<uint32_t> changed;
        std::string number;
        double rate;
    };
    // Column 3741 is Number and 3743 is Rate; 0 stands for all columns and an empty set for none.
    // Each row gives the number and rate expected after an edit to "new" and 2.5 over a stored "A"
    // and 1.0.
    const Case cases[] = {
        {{3741}, "new", 1.0},
        {{3743}, "A", 2.5},
        {{0}, "new", 2.5},
        {{}, "A", 1.0},
    };
    for (const Case& c : cases) {
        // Get returns the stored object itself, so the next two lines reset it directly and every
        // case starts from the same values.
        auto stored = storage->GetStore(ObjectType::kRegularInvoice)->Get(1);
        static_cast<THead*>(stored)->Number = u"A";
        static_cast<THead*>(stored)->Rate = 1.0;
        THead edit(true);
        edit.Id = 1;
        edit.Number = u"new";
        edit.Rate = 2.5;
        // The row marking all columns copies links too; without this value the stored head would
        // lose its data part.
        edit.DataLink = 1;
        edit.ChangedColumns.Clear();
        for (uint32_t column : c.changed)
            edit.ChangedColumns.Include(column);
        storage->Update(edit);
        THead loaded(true);
        loaded.Id = 1;
        storage->Load(loaded);
        EXPECT_EQ(loaded.Number.GetUTF8Text(), c.number);
        EXPECT_EQ(loaded.Rate.GetValue(), c.rate);
    }
}

TEST_F(StorageCoreTest, UpdateOfATransientStoredCopyChangesNothing) {
    StoreHead(u"A", {});
    // The mark is set on the stored object. Update and Delete must then both leave it alone
    // without raising a code, while Load still reads it.
    storage->GetStore(ObjectType::kRegularInvoice)->Get(1)->Transient = true;
    THead edit(true);
    edit.Id = 1;
    edit.Number = u"new";
    edit.ChangedColumns.Include(0);
    storage->Update(edit);
    storage->Delete(ObjectType::kRegularInvoice, 1);
    THead loaded(true);
    loaded.Id = 1;
    storage->Load(loaded);
    EXPECT_EQ(loaded.Number.GetUTF8Text(), "A");
}

TEST_F(StorageCoreTest, UpdateRefilesALineMovedToAnotherOwnerOrDetached) {
    StoreHead(u"A", {u"a1", u"moved", u"detached"});
    StoreHead(u"B", {u"b1"});
    // Line ids follow insertion: a1 is 1, moved 2, detached 3 and b1 4. Both edits mark the owner
    // column only, so the products stay.
    TLine move;
    move.Id = 2;
    move.Owner = 2;
    move.ChangedColumns.Include(kLineOwner);
    storage->Update(move);
    TLine detach;
    detach.Id = 3;
    // Owner 0 belongs to no head: the line leaves the list of head 1 but stays in its store.
    detach.Owner = 0;
    detach.ChangedColumns.Include(kLineOwner);
    storage->Update(detach);

    EXPECT_EQ(Products(*LoadHead(1)->Lines), std::vector<std::string>{"a1"});
    EXPECT_EQ(Products(*LoadHead(2)->Lines), (std::vector<std::string>{"b1", "moved"}));
    storage->Delete(ObjectType::kRegularInvoice, 1);
    EXPECT_TRUE(storage->Exists(ObjectType::kRegInvoiceRecord, 2));
    EXPECT_TRUE(storage->Exists(ObjectType::kRegInvoiceRecord, 3));
    EXPECT_FALSE(storage->Exists(ObjectType::kRegInvoiceRecord, 1));
}

TEST_F(StorageCoreTest, RefusalsCarryTheirCodes) {
    StoreHead(u"A", {});
    THead missing(true);
    missing.Id = 42;
    TLine noStore;
    noStore.TypeId = ObjectType::kPayment;
    // This type has a store but no registered class, so the insert gets past the store lookup and
    // is refused with 12, not 5.
    THead abstractHead(true);
    abstractHead.TypeId = ObjectType::kBasicDocument;
    struct Case {
        const char* what;
        std::function<void()> call;
        uint32_t code;
    };
    // Four codes are covered: 5 for a type without a store, 14 for an id that is not stored, 15
    // for a store without a directory and 12 for a type without a class. The calls hold the
    // objects above by reference and run only in the loop.
    const Case cases[] = {
        {"insert without store", [&] { storage->Insert(noStore); }, 5},
        {"load without store", [&] { storage->Load(noStore); }, 5},
        {"update without store", [&] { storage->Update(noStore); }, 5},
        {"delete without store", [&] { storage->Delete(ObjectType::kPayment, 1); }, 5},
        {"delete tree without store", [&] { storage->DeleteTree(noStore); }, 5},
        {"exists without store", [&] { storage->Exists(ObjectType::kPayment, 1); }, 5},
        {"count without store", [&] { storage->Count(ObjectType::kPayment); }, 5},
        {"count objects without store",
         [&] { storage->CountObjects(ObjectType::kPayment, std::nullopt); }, 5},
        {"directory without store", [&] { storage->ClearDirectoryObjects(ObjectType::kPayment); },
         5},
        {"load missing id", [&] { storage->Load(missing); }, 14},
        {"update missing id", [&] { storage->Update(missing); }, 14},
        {"directory of a store without one",
         [&] { storage->ClearDirectoryObjects(ObjectType::kRegularInvoice); }, 15},
        {"insert of a type no class is built for", [&] { storage->Insert(abstractHead); }, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeOf(c.call), c.code) << c.what;
    // The lookups that find nothing do nothing rather than refuse.
    EXPECT_EQ(CodeOf([&] { storage->LoadTree(noStore); }), 0u);
    EXPECT_EQ(CodeOf([&] { storage->AddToDirectory(noStore, 1); }), 0u);
    EXPECT_EQ(storage->ResolveDuplicates(noStore, TDuplicateCheck{1, 0}), 0u);
}

TEST_F(StorageCoreTest, DeleteOfAStoredTypeWithoutAClassRaisesTheCode) {
    StoreHead(u"A", {});
    // An empty creator stands for no class, and the call hands back the one it replaces. The
    // registration is not part of the storage, so it must be put back for later tests; EXPECT,
    // unlike ASSERT, lets the test reach that line even after a mismatch.
    const TDataObjectCreator previous = RegisterDataObjectClass(ObjectType::kRegularInvoice, {});
    EXPECT_EQ(CodeOf([&] { storage->Delete(ObjectType::kRegularInvoice, 1); }), 12u);
    RegisterDataObjectClass(ObjectType::kRegularInvoice, previous);
    EXPECT_TRUE(storage->Exists(ObjectType::kRegularInvoice, 1));
}

TEST_F(StorageCoreTest, ClearAllEmptiesEveryStoreAndRestartsIds) {
    StoreHead(u"A", {u"x"});
    storage->ClearAll();
    for (int32_t i = 0; i < storage->StoreCount(); ++i)
        EXPECT_EQ(storage->StoreAt(i)->Count(), 0);
    EXPECT_EQ(StoreHead(u"B", {})->Id, 1u);
}

TEST_F(StorageCoreTest, AddColumnGrowsTheThreeColumnListsTogether) {
    TQueryRequest request;
    storage->AddColumn(request, 422, 6, u"Nazwa źródła");
    storage->AddColumn(request, 1192, 3, u"");
    // The lists run in parallel: entry i of each describes column i, with the numbers kept as
    // decimal text and an empty caption still taking its place.
    EXPECT_EQ(request.IdList, (std::vector<std::string>{"422", "1192"}));
    EXPECT_EQ(request.TypeList, (std::vector<std::string>{"6", "3"}));
    EXPECT_EQ(request.CaptionList, (std::vector<std::string>{"Nazwa źródła", ""}));
    EXPECT_TRUE(request.ValueList.empty());
}

// --- Duplicates and directories ---

class DuplicatesTest : public StorageCoreTest {
  protected:
    // Parties get ids 1, 2, 3 in the order of the calls, and the tests name them by these. With
    // `listed` the party also gets an entry in the directory store.
    uint32_t AddParty(const char16_t* name, const char16_t* city, bool listed) {
        TParty party;
        party.Name = name;
        party.City = city;
        storage->Insert(party);
        if (listed)
            storage->AddToDirectory(party, 0);
        return party.Id;
    }
    std::string CityOf(uint32_t id) {
        return static_cast<TParty*>(storage->GetStore(ObjectType::kCustomer)->Get(id))
            ->City.GetUTF8Text();
    }
    // A party not yet stored, matched by its name. Its city differs from those of the stored
    // parties and column 0 marks all columns, so a merge shows as the city "merged".
    std::unique_ptr<TParty> Candidate(const char16_t* name) {
        auto party = std::make_unique<TParty>();
        party->Name = name;
        party->City = u"merged";
        party->ChangedColumns.Include(0);
        return party;
    }
};

TEST_F(DuplicatesTest, ModeOneRefusesTheFirstDuplicate) {
    AddParty(u"Acme", u"Kraków", false);
    const auto fresh = Candidate(u"Acme");
    // Code 23 is raised although the cities differ: the same name is enough to make two parties
    // duplicates.
    EXPECT_EQ(CodeOf([&] { storage->ResolveDuplicates(*fresh, TDuplicateCheck{1, 0}); }), 23u);
    EXPECT_EQ(CodeOf([&] {
                  storage->ResolveDuplicates(*Candidate(u"Other"), TDuplicateCheck{1, 0});
              }),
              0u);
    // An object is never its own duplicate.
    auto self = Candidate(u"Acme");
    self->Id = 1;
    EXPECT_EQ(CodeOf([&] { storage->ResolveDuplicates(*self, TDuplicateCheck{1, 0}); }), 0u);
}

TEST_F(DuplicatesTest, ModeTwoDeletesEveryDuplicate) {
    AddParty(u"Acme", u"Kraków", false);
    AddParty(u"Other", u"Gdańsk", false);
    AddParty(u"Acme", u"Poznań", false);
    // Mode 2 answers 0 although it has just deleted parties 1 and 3; the candidate itself is not
    // stored by the call.
    EXPECT_EQ(storage->ResolveDuplicates(*Candidate(u"Acme"), TDuplicateCheck{2, 0}), 0u);
    EXPECT_EQ(Count(ObjectType::kCustomer), 1);
    EXPECT_TRUE(storage->Exists(ObjectType::kCustomer, 2));
}

TEST_F(DuplicatesTest, ModeThreeMergesIntoEveryDuplicateAndAnswersTheFirst) {
    AddParty(u"Other", u"Gdańsk", false);
    AddParty(u"Acme", u"Kraków", false);
    AddParty(u"Acme", u"Poznań", false);
    // Mode 3 copies the candidate's marked columns into parties 2 and 3 and answers 2, the first
    // of them.
    EXPECT_EQ(storage->ResolveDuplicates(*Candidate(u"Acme"), TDuplicateCheck{3, 0}), 2u);
    EXPECT_EQ(CityOf(1), "Gdańsk");
    EXPECT_EQ(CityOf(2), "merged");
    EXPECT_EQ(CityOf(3), "merged");
    EXPECT_EQ(Count(ObjectType::kCustomer), 3);
    EXPECT_EQ(storage->ResolveDuplicates(*Candidate(u"Nobody"), TDuplicateCheck{3, 0}), 0u);
    // Mode 0, an absent check and mode 7 all answer 0, even for a name that has duplicates.
    EXPECT_EQ(storage->ResolveDuplicates(*Candidate(u"Acme"), TDuplicateCheck{0, 0}), 0u);
    EXPECT_EQ(storage->ResolveDuplicates(*Candidate(u"Acme"), std::nullopt), 0u);
    EXPECT_EQ(storage->ResolveDuplicates(*Candidate(u"Acme"), TDuplicateCheck{7, 0}), 0u);
}

TEST_F(DuplicatesTest, ScopeOneSearchesOnlyTheDirectory) {
    AddParty(u"Acme", u"unlisted", false);
    AddParty(u"Acme", u"listed", true);
    // The second number of the check is the scope: 1 compares only parties with a directory entry,
    // so party 1 is passed over and the answer is 2.
    EXPECT_EQ(storage->ResolveDuplicates(*Candidate(u"Acme"), TDuplicateCheck{3, 1}), 2u);
    EXPECT_EQ(CityOf(1), "unlisted");
    EXPECT_EQ(CityOf(2), "merged");
    std::vector<uint32_t> ids;
    storage->FindDuplicates(*Candidate(u"Acme"), TDuplicateCheck{2, 0}, ids);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
}

TEST_F(DuplicatesTest, DirectoryEntriesAreAddedOnlyWithADictionaryValue) {
    const auto candidate = Candidate(u"Acme");
    TParty& party = *candidate;
    storage->Insert(party);
    storage->AddToDirectory(party, std::nullopt);
    EXPECT_EQ(Count(ObjectType::kCustomersDirItem), 0);
    storage->AddToDirectory(party, 0);  // only the presence of the value counts
    ASSERT_EQ(Count(ObjectType::kCustomersDirItem), 1);
    const auto* entry =
        static_cast<TPartyEntry*>(storage->GetStore(ObjectType::kCustomersDirItem)->GetItem(0));
    EXPECT_EQ(entry->Party.GetValue(), party.Id);
    THead head(true);
    storage->Insert(head);
    storage->AddToDirectory(head, 1);  // heads keep no directory
    EXPECT_EQ(Count(ObjectType::kCustomersDirItem), 1);
}

TEST_F(DuplicatesTest, ClearingTheDirectoryDeletesOnlyListedObjects) {
    AddParty(u"listed", u"", true);
    AddParty(u"unlisted", u"", false);
    AddParty(u"listed and deleted", u"", true);
    AddParty(u"listed too", u"", true);
    // Deleting a party leaves its directory entry behind, so the clearing meets an entry whose
    // party is gone. It deletes parties 1 and 4 with their entries, while party 2, never listed,
    // remains.
    storage->Delete(ObjectType::kCustomer, 3);
    storage->ClearDirectoryObjects(ObjectType::kCustomer);
    EXPECT_EQ(Count(ObjectType::kCustomer), 1);
    EXPECT_TRUE(storage->Exists(ObjectType::kCustomer, 2));
    // The entry of the party deleted meanwhile stays.
    ASSERT_EQ(Count(ObjectType::kCustomersDirItem), 1);
    EXPECT_EQ(
        static_cast<TPartyEntry*>(storage->GetStore(ObjectType::kCustomersDirItem)->GetItem(0))
            ->Party.GetValue(),
        3u);
}

TEST_F(DuplicatesTest, AStoreFlaggedWithoutADirectoryStoreIsClearedWhole) {
    StoreHead(u"A", {});
    // The store is flagged as having a directory but gets 0 for the directory store: the clearing
    // has no entries to go by and empties the store itself.
    storage->AddStore(ObjectType::kDailyReportData, "", "Data\\flagged.dat", true, 0, TColsRange{});
    const TDataObjectCreator previous =
        RegisterDataObjectClass(ObjectType::kDailyReportData, [](bool) {
            auto data = std::make_unique<TData>(true);
            // TData is borrowed for another type, so the type code must be set on each object
            // built, or the copies would carry the code of TData.
            data->TypeId = ObjectType::kDailyReportData;
            return data;
        });
    TData data(true);
    data.TypeId = ObjectType::kDailyReportData;
    storage->Insert(data);
    storage->Insert(data);
    storage->AddToDirectory(data, 1);  // no directory store: no entry anywhere
    storage->ClearDirectoryObjects(ObjectType::kDailyReportData);
    EXPECT_EQ(Count(ObjectType::kDailyReportData), 0);
    EXPECT_EQ(Count(ObjectType::kRegularInvoice), 1);
    RegisterDataObjectClass(ObjectType::kDailyReportData, previous);
}

}  // namespace
