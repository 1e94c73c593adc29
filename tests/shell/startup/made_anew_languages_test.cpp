// A user's document language whose file was removed while documents and the
// settings use it: it used to come back at the next start as a silent copy
// of the Polish texts. The start-up now names what uses it, in both
// interface languages, and leaves the settings as they were; a file made on
// a first run, which nothing uses, is told nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/global_container.h"
#include "model/model_registration.h"
#include "model/regular_invoice.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/made_anew_languages.h"
#include "support/scratch_folder.h"

namespace {

// The data part of an invoice of the number in the language: what the
// documents' language is read from.
void StoreInvoice(Dbstorage::TDBStorage& storage, const std::u16string& number, uint32_t language) {
    TRegularInvoice invoice;
    invoice.GetData()->Number = number;
    invoice.GetData()->IssueDate = ISOTextToDate("2026-12-01");
    invoice.GetData()->Language = language;
    storage.Insert(*invoice.GetData());
}

TEST(MadeAnewDocLanguages, WhatUsesAFileMadeAnewIsNamedAndTheSettingsStay) {
    RegisterModelClasses();
    TScratchFolder folder("made_anew_");
    // As the start-up loads them: the interface's languages first (shell 0).
    translation::ResetLanguages();
    translation::LoadEmbeddedGUILanguages();
    translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
    // user1 there, user2 removed since the last run.
    const std::string kept = (folder.Folder() / "user1.dlng").string();
    const std::string removed = (folder.Folder() / "user2.dlng").string();
    translation::LoadDocLang(translation::kLangUser1, kept);
    ASSERT_TRUE(std::filesystem::exists(kept));
    // As the start-up loads them: the interface's languages first (shell 0).
    translation::ResetLanguages();
    translation::LoadEmbeddedGUILanguages();
    translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
    translation::LoadDocLang(translation::kLangUser1, kept);
    translation::LoadDocLang(translation::kLangUser1 + 1, removed);
    EXPECT_FALSE(translation::DocLanguages().FindByCode(translation::kLangUser1)->MadeAnew);
    EXPECT_TRUE(translation::DocLanguages().FindByCode(translation::kLangUser1 + 1)->MadeAnew);

    Dbstorage::TDBStorage storage;
    StoreInvoice(storage, u"FV/1/12/2026", translation::kLangUser1 + 1);
    StoreInvoice(storage, u"FV/2/12/2026", translation::kLangPolish);
    StoreInvoice(storage, u"FV/3/12/2026", translation::kLangUser1 + 1);
    TMySettings settings;
    settings.DocsLanguage = translation::kLangUser1 + 1;
    const TDocLanguageUsers users =
        DocLanguageUsers(settings, storage, translation::kLangUser1 + 1);
    EXPECT_TRUE(users.Settings);
    EXPECT_EQ(users.Documents, (std::vector<std::string>{"FV/1/12/2026", "FV/3/12/2026"}));
    EXPECT_EQ(settings.DocsLanguage, translation::kLangUser1 + 1);
    // Read from the records, not by building the stored objects: a stored
    // object kept whole has no record, and every list would read it whole.
    const Dbstorage::TGlobalContainer* data = storage.GetStore(ObjectType::kBasicDocumentData);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->Count(), 3);
    for (int32_t position = 0; position < data->Count(); ++position)
        EXPECT_FALSE(data->RecordAt(position).empty()) << position;
    // Nothing uses user1: nothing to tell.
    const TDocLanguageUsers none = DocLanguageUsers(settings, storage, translation::kLangUser1);
    EXPECT_FALSE(none.Settings);
    EXPECT_TRUE(none.Documents.empty());
    EXPECT_TRUE(MadeAnewLanguageText(kept, none).empty());

    for (const int code : {translation::kLangPolish, translation::kLangEnglish}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(translation::GUILanguages().FindByCode(code)->Load());
        ASSERT_TRUE(translation::ActivateGUILang(code));
        const std::string text = textconv::Utf16ToUtf8(MadeAnewLanguageText(removed, users));
        for (const std::string& named :
             {removed, std::string("FV/1/12/2026"), std::string("FV/3/12/2026"),
              textconv::Utf16ToUtf8(GLS_LngStrW("INIT", "DocLanguageUsedBySettings")),
              textconv::Utf16ToUtf8(GLS_LngStrW("INIT", "DocLanguageMadeAnewWhatToDo"))}) {
            EXPECT_FALSE(named.empty());
            EXPECT_NE(text.find(named), std::string::npos) << named << "\n" << text;
        }
        EXPECT_EQ(text.find("FV/2/12/2026"), std::string::npos) << text;
    }
    translation::ResetLanguages();
}

}  // namespace
