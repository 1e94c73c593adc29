#include "lists/dictionary_object_store.h"

#include <QDialog>
#include <string_view>

#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "framework/network/reply.h"
#include "framework/objects/basic_data_object.h"
#include "framework/storage/coded_error.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/message_box.h"
#include "shell/gui_application.h"
#include "shell/object_base_wnd.h"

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
bool IsDuplicateRefusal(const Network::EDatabaseError& error) {
    return DatabaseClient()->LastError() ==
               static_cast<int32_t>(Dbstorage::DbError::kDuplicatedObject) &&
           std::string_view(error.what()) != Network::kMalformedReplyText;
}

}  // namespace

bool StoreInDictionary(TBasicDataObject& object, uint32_t& storedId,
                       const std::u16string& replacePrompt) {
    TDuplicateCheck check{kRefuseDuplicates, kCompareWithDirectory};
    while (true) {
        try {
            if (storedId == 0) {
                storedId = object.CreateWithChildren(check, kDirectoryParam);
            } else {
                object.MarkAllChanged();
                object.SaveWithChildren(false, check);
            }
            return true;
        } catch (const Network::EDatabaseError& error) {
            if (check.Mode == kRefuseDuplicates && IsDuplicateRefusal(error)) {
                if (translation::ShowMessageBox(replacePrompt, translation::kMbYesNoWarning |
                                                                   translation::kMbDefaultSecond) !=
                    translation::kIdYes)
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
