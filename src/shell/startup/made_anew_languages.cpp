/*
 * Warns the user about document languages that had to be made anew while something still uses
 * them. TellMadeAnewDocLanguages walks the language registry, has DocLanguageUsers look through
 * the settings and the stored documents for each language so marked, and shows what
 * MadeAnewLanguageText makes of the result. An empty text is the sign that nothing uses the
 * language and no box is needed. The documents have to be loaded first, since a store not yet
 * filled would hide its users.
 */
#include "shell/startup/made_anew_languages.h"

#include <QString>

#include <cstdint>
#include <memory>

#include "database/store_catalogue.h"
#include "framework/objects/object_type_codes.h"
#include "model/base_document.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/replaced_data.h"
#include "shell/settings/my_settings.h"

namespace {

// How many documents the message names before "...and N more".
constexpr size_t kDocumentsNamed = 12;

}  // namespace

TDocLanguageUsers DocLanguageUsers(const TMySettings& settings,
                                   const Dbstorage::TDBStorage& storage, int code) {
    TDocLanguageUsers users;
    users.Settings = settings.DocsLanguage == code;
    const Dbstorage::TGlobalContainer* store = storage.GetStore(ObjectType::kBasicDocumentData);
    // Without a document store the answer about the settings still stands, and the list of
    // documents stays empty.
    if (store == nullptr)
        return users;
    // Each record is read into one scratch object: building the stored
    // objects would keep every document's data whole for the rest of the
    // run (a million of them in a large file), and every list would then
    // read its documents from objects instead of records.
    std::unique_ptr<TBasicDataObject> scratch;
    for (int32_t position = 0; position < store->Count(); ++position) {
        // The object may be the scratch one, which the next round uses again, so the number is
        // copied out at once and the pointer is not kept. Null or an object of another type is
        // passed over.
        const auto* data =
            dynamic_cast<const TBasicDocumentData*>(store->PeekAt(position, scratch));
        // The stored value is compared as unsigned, so the code is cast first; a code of -1 would
        // be looked for as 4294967295.
        if (data != nullptr && data->Language.GetValue() == static_cast<uint32_t>(code))
            users.Documents.emplace_back(data->Number.GetUTF8Text());
    }
    return users;
}

// The paragraphs follow a fixed order: the file, the settings, the documents, then what to do. The
// middle two appear only when they apply.
std::u16string MadeAnewLanguageText(const std::string& path, const TDocLanguageUsers& users) {
    if (!users.Settings && users.Documents.empty())
        return {};
    std::u16string text = GLS_LngStrW("INIT", "DocLanguageMadeAnew",
                                      GLS_StrArgsW(textconv::Utf8ToUtf16(path), {}, {}), 1);
    if (users.Settings)
        text += u"\n\n" + GLS_LngStrW("INIT", "DocLanguageUsedBySettings");
    // The heading gives the full number and the list is shortened: of 30 documents, 30 are
    // announced, 12 named and the rest counted.
    if (!users.Documents.empty()) {
        std::vector<QString> lines;
        lines.reserve(users.Documents.size());
        for (const std::string& number : users.Documents)
            lines.push_back(QString::fromStdString(number));
        text += u"\n\n" +
                GLS_LngStrW(
                    "INIT", "DocLanguageUsedByDocuments",
                    GLS_StrArgsW(textconv::Utf8ToUtf16(std::to_string(lines.size())), {}, {}), 1) +
                u"\n" +
                ShortenedList(lines, kDocumentsNamed, "INIT", "LegacyListMore").toStdU16String();
    }
    text += u"\n\n" + GLS_LngStrW("INIT", "DocLanguageMadeAnewWhatToDo");
    return text;
}

void TellMadeAnewDocLanguages(const TMySettings& settings, const Dbstorage::TDBStorage& storage) {
    const translation::TLanguageContainer& languages = translation::DocLanguages();
    for (int i = 0; i < languages.Count(); ++i) {
        const translation::TLanguageRecord* record = languages.getPointer(i);
        // Checked before the users are gathered, because that reads through the whole document
        // store once for each language.
        if (record == nullptr || !record->MadeAnew)
            continue;
        const std::u16string text = MadeAnewLanguageText(
            record->FileName, DocLanguageUsers(settings, storage, record->Code));
        // One box for each language concerned, so two languages made anew and in use give two
        // warnings.
        if (!text.empty())
            translation::ShowMessageBox(text, translation::kMbWarning);
    }
}
