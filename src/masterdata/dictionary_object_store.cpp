/*
 * Stores an edited dictionary object through the database client and decides whether its editor
 * window may close. A save is first sent with duplicates refused. When the engine refuses it for
 * that reason, the stored objects that count as the same are collected for the caller's question,
 * and a Yes sends the request once more with replacement allowed. Closing goes through the
 * editor's own Accept or Discard, after the question about unsaved changes.
 */
#include "masterdata/dictionary_object_store.h"

#include <QDialog>
#include <QString>
#include <string_view>

#include "framework/core/canonical_text.h"
#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "framework/network/query_request.h"
#include "framework/network/reply.h"
#include "framework/network/request_server.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/object_factory.h"
#include "framework/storage/coded_error.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/message_box.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/unsaved_changes.h"

namespace {

// Refuse a duplicate among the objects of the directory; 2 deletes them.
constexpr int32_t kRefuseDuplicates = 1;
constexpr int32_t kReplaceDuplicates = 2;
constexpr int32_t kCompareWithDirectory = 1;
// Any value makes the engine enter a new object in the directory.
constexpr int32_t kDirectoryParam = 0;

// The engine refused the request because of a duplicate. The client keeps
// the code of the last refusal, so a malformed reply (which sets no code)
// must not pass for one.
bool IsDuplicateRefusal(const Network::TDatabaseClient& client,
                        const Network::EDatabaseError& error) {
    return client.LastError() == static_cast<int32_t>(Dbstorage::DbError::kDuplicatedObject) &&
           std::string_view(error.what()) != Network::kMalformedReplyText;
}

}  // namespace

std::vector<std::unique_ptr<TBasicDataObject>> StoredSameObjects(Network::TRequestServer& server,
                                                                 const TBasicDataObject& object,
                                                                 int32_t queryKind) {
    std::vector<std::unique_ptr<TBasicDataObject>> same;
    TQueryRequest request;
    request.Kind = queryKind;
    server.ExecuteQuery(request);
    const size_t columns = request.IdList.size();
    // Without columns the step of the loop below would be 0 and it would never end.
    if (columns == 0)
        return same;
    // ValueList is one flat run of cells, row after row, and the first cell of a row is the id. An
    // incomplete last row is left out: with 3 columns and 7 cells the ids are read at 0 and 3, and
    // 6 is not reached because 6 + 3 exceeds 7.
    for (size_t cell = 0; cell + columns <= request.ValueList.size(); cell += columns) {
        const int32_t id = SafeStrToInt(std::string(request.ValueList[cell]));
        // The sign is tested before the cast, since -1 would turn into 4294967295. The object
        // itself is skipped because it would otherwise be offered as its own duplicate.
        if (id <= 0 || static_cast<uint32_t>(id) == object.Id)
            continue;
        // The list serves only for the ids. IsSame compares whole objects, so each candidate is
        // created with the same type and loaded first.
        std::unique_ptr<TBasicDataObject> stored = CreateDataObject(object.TypeId, false);
        stored->Id = static_cast<uint32_t>(id);
        stored->LoadFrom(server, 0);
        if (object.IsSame(*stored))
            same.push_back(std::move(stored));
    }
    return same;
}

bool StoreInDictionary(Network::TDatabaseClient& client, TBasicDataObject& object,
                       uint32_t& storedId, int32_t queryKind, const TReplacePrompt& replacePrompt) {
    // The check outlives a pass of the loop, so the second request carries the mode the user
    // agreed to.
    TDuplicateCheck check{kRefuseDuplicates, kCompareWithDirectory};
    while (true) {
        try {
            if (storedId == 0) {
                // storedId is assigned only when the call returns. After a refusal it is still 0,
                // and the retry creates the object again instead of saving it.
                storedId = object.CreateWithChildren(client, check, kDirectoryParam);
            } else {
                object.MarkAllChanged();
                object.SaveWithChildren(client, false, check);
            }
            return true;
        } catch (const Network::EDatabaseError& error) {
            // Once the mode is kReplaceDuplicates this condition fails, so the question comes at
            // most once and a second refusal ends in the error box. Without a server the
            // duplicates cannot be listed, and the error box is shown as well.
            if (check.Mode == kRefuseDuplicates && IsDuplicateRefusal(client, error) &&
                client.Server() != nullptr) {
                // The question names what Yes would delete.
                const TReplaceQuestion question =
                    replacePrompt(StoredSameObjects(*client.Server(), object, queryKind));
                if (AskAboutField(QString::fromStdU16String(question.Text),
                                  translation::kMbYesNoWarning | translation::kMbDefaultSecond,
                                  question.Field, translation::kIdYes) != translation::kIdYes)
                    return false;
                check.Mode = kReplaceDuplicates;
                continue;
            }
            translation::ShowMessageBox(textconv::Utf8ToUtf16(error.what()), translation::kMbError);
            return false;
        }
    }
}

bool MayCloseEditor(TObjectBaseWnd& editor, int result) {
    // Changes typed are not dropped without a question.
    if (!MayCloseWithoutSaving(editor, result, editor.ShownValues, editor.SaveButton()))
        return false;
    const bool accepting = result == QDialog::Accepted;
    try {
        if (accepting)
            return editor.Accept();
        editor.Discard();
    } catch (...) {
        ShowCurrentException();
        return !accepting;
    }
    return true;
}
