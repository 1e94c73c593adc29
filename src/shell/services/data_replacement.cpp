/*
 * Replaces the program's data behind a hold on the data file. The constructor takes the hold,
 * KeepCopy stores a copy, the caller changes the data, and Finish writes the file and reports.
 * FHold and FKept carry the state between these calls, FKept feeding the texts Finish shows. The
 * hold ends at a failed copy, in Finish or with the object, whichever comes first.
 */
#include "shell/services/data_replacement.h"

#include <exception>
#include <utility>

#include "framework/core/my_application.h"
#include "framework/core/wait_cursor.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/error_reasons.h"
#include "shell/services/replaced_data.h"
#include "shell/services/run_session.h"

TDataReplacement::TDataReplacement(const TApplicationServices& services, TReplacementTexts texts)
    : FServices(services), FTexts(std::move(texts)) {
    FHold.emplace(services.Session);
}

TDataReplacement::~TDataReplacement() = default;

bool TDataReplacement::KeepCopy(const std::string& copyName) {
    try {
        // Unwinding destroys this guard before the handler below runs, so it no longer covers the
        // error message.
        const TWaitCursor wait;
        FKept = KeepCopyOfData(FServices, FServices.Storage, copyName);
        return true;
    } catch (const std::exception& error) {
        FHold.reset();
        translation::ShowMessageBox(FTexts.CopyFailed(copyName, ReasonOfError(error)),
                                    translation::kMbError);
        return false;
    }
}

bool TDataReplacement::Finish() {
    return Finish(FTexts.Done(FKept), FTexts.DoneInMemory(FKept));
}

bool TDataReplacement::Finish(const std::u16string& done, const std::u16string& inMemory,
                              bool doneIsWarning) {
    std::string reason;
    {
        const TWaitCursor wait;
        reason = WriteDataFileNow(FServices);
    }
    // The hold goes on either outcome and before a message box opens, so after a failed write
    // later commands can still write the file.
    FHold.reset();
    if (reason.empty()) {
        translation::ShowMessageBox(
            done, doneIsWarning ? translation::kMbWarning : translation::kMbInformation);
        return true;
    }
    const std::string path = DataFilePath(FServices.Application);
    const auto& args = GLS_StrArgsW(textconv::Utf8ToUtf16(path), textconv::Utf8ToUtf16(reason));
    translation::ShowMessageBox(
        inMemory + u"\n\n" + GLS_LngStrW("GENERAL", "WarnCantSaveData", args, 2),
        translation::kMbWarning);
    return false;
}

bool ReplaceData(const TApplicationServices& services, const std::string& copyName,
                 const std::function<void()>& replace, TReplacementTexts texts) {
    TDataReplacement replacement(services, std::move(texts));
    if (!replacement.KeepCopy(copyName))
        return false;
    replace();
    return replacement.Finish();
}
