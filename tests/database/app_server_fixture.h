#pragma once

// The real request server over the real storage, for tests that post raw
// request lines or go through the database client: the English GUI texts
// active, the business classes registered, a database of the test's own
// with every store empty.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "database/db_server.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/data_format_ids.h"
#include "framework/core/stream.h"
#include "framework/network/reply.h"
#include "framework/objects/dictionary.h"
#include "model/currency.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "platform/translation/language_registry.h"
#include "support/test_database.h"

using Lines = std::vector<std::string>;

// Loaded again whenever the English texts are not the ones loaded: a test
// before may have loaded another language or forgotten them all.
inline void UseEnglishGuiTexts() {
    if (translation::GUILanguages().FindByCode(translation::kLangEnglish) == nullptr)
        translation::LoadEmbeddedGUILanguages();
    translation::TLanguageRecord* english =
        translation::GUILanguages().FindByCode(translation::kLangEnglish);
    ASSERT_NE(english, nullptr);
    if (translation::LoadedGUILanguage() != translation::kLangEnglish) {
        ASSERT_TRUE(english->Load());
    }
    translation::ActivateGUILang(translation::kLangEnglish);
}

class AppServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseEnglishGuiTexts();
        RegisterPartyClasses();
        RegisterDocumentBaseClasses();
        RegisterCurrencyClasses();
        RegisterDictionaryClasses();
        // Empty again for a test that starts over (TearDown, SetUp).
        storage->ClearAll();
    }

    // The whole reply to the request lines.
    std::string Raw(const Lines& request) {
        std::string reply;
        server->Process(request, reply);
        return reply;
    }
    // The body of a reply that checks out (failures included), its lines
    // joined with CR LF.
    std::string Body(const Lines& request) {
        const std::string raw = Raw(request);
        const std::optional<Network::TReply> reply = Network::ReadReply(raw);
        EXPECT_TRUE(reply.has_value()) << raw;
        if (!reply)
            return {};
        std::string body;
        for (size_t i = 0; i < reply->Lines.size(); ++i)
            body += (i > 0 ? "\r\n" : "") + reply->Lines[i];
        return body;
    }
    // What the server writes for a body.
    static std::string Reply(const std::string& body) {
        return body + "\r\n" + Network::ReplyCheckLine(body);
    }

    // Saves the database and loads it back: every stored object is then a
    // record.
    void ReloadAsRecords() {
        const std::string versionId = storage->GetStorageVersionId();
        const std::string fileId = storage->GetDataFileId();
        storage->SetStorageVersionId(std::string(kNewestDataFormatId));
        storage->SetDataFileId(std::string(kNewestBackupId));
        TMemoryStream image;
        storage->SaveToStream(image, false, Now());
        image.Seek(0);
        storage->LoadFromStream(image);
        storage->SetStorageVersionId(versionId);
        storage->SetDataFileId(fileId);
    }

    Dbstorage::TDBStorage* storage = &TestDatabase().Storage();
    Network::TDBServer* server = &TestDatabase().Server();
    // What the test posts its requests and stores its objects through.
    Network::TDatabaseClient* client = &TestDatabase().Client();
};
