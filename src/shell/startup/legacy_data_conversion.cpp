#include "shell/startup/legacy_data_conversion.h"

#include <filesystem>

#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/my_application.h"
#include "platform/context/application_context.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/conversion_prompts.h"
#include "shell/toolkit/window_registry.h"

namespace {

std::u16string InitTextW(const char* key, std::u16string a1, std::u16string a2 = {},
                         std::u16string a3 = {}, int count = 1) {
    return GLS_LngStrW("INIT", key, GLS_StrArgsW(std::move(a1), std::move(a2), std::move(a3)),
                       count);
}

std::u16string RecordText(const ELegacy_RecordError& error) {
    const std::u16string number = textconv::Utf8ToUtf16(std::to_string(error.RecordNumber));
    switch (error.Part) {
        case TLegacyFilePart::Products:
            return InitTextW("LegacyRecordProduct", number);
        case TLegacyFilePart::Customers:
            return InitTextW("LegacyRecordCustomer", number);
        case TLegacyFilePart::Documents:
        case TLegacyFilePart::Currencies:
            break;
    }
    if (error.DocumentNumber.empty())
        return InitTextW("LegacyRecordDocument", number);
    return InitTextW("LegacyRecordDocumentNumbered", number,
                     textconv::Utf8ToUtf16(error.DocumentNumber), {}, 2);
}

std::u16string FieldText(TLegacyNumberField field) {
    switch (field) {
        case TLegacyNumberField::Quantity:
            return GLS_LngStrW("INIT", "LegacyFieldQuantity");
        case TLegacyNumberField::FundPercent:
            return GLS_LngStrW("INIT", "LegacyFieldFundPercent");
        case TLegacyNumberField::TaxRate:
            break;
    }
    return GLS_LngStrW("INIT", "LegacyFieldTaxRate");
}

std::u16string ProblemText(const ELegacy_RecordError& error) {
    using TProblem = ELegacy_RecordError::TProblem;
    switch (error.Problem) {
        case TProblem::Damaged:
            return GLS_LngStrW("INIT", "LegacyProblemDamaged");
        case TProblem::NotANumber:
            return InitTextW("LegacyProblemNotANumber", FieldText(error.Field));
        case TProblem::BadAmount:
            return GLS_LngStrW("INIT", "LegacyProblemBadAmount");
        case TProblem::Other:
            break;
    }
    return InitTextW("LegacyProblemOther", textconv::Utf8ToUtf16(error.Detail));
}

// `problem`, then the question whether to go on without the earlier file
// `name`, with buttons named by what they do; Stop, the default, leaves
// everything as it was. True for "Skip this file".
bool AskToSkip(const std::u16string& problem, const std::string& name) {
    const std::u16string text =
        problem + u"\n\n" + InitTextW("LegacySkipFilePrompt", textconv::Utf8ToUtf16(name));
    return translation::ShowChoiceBox(
               text, translation::kMbYesNoWarning, GLS_LngStrW("INIT", "LegacySkipFileButton"),
               GLS_LngStrW("INIT", "LegacyStopButton")) == translation::kIdYes;
}

}  // namespace

std::u16string LegacyRecordErrorText(const ELegacy_RecordError& error) {
    return InitTextW("LegacyRecordError", textconv::Utf8ToUtf16(error.FileName), RecordText(error),
                     ProblemText(error), 3);
}

TLegacyDataConversion::TLegacyDataConversion(Legacy::TLegacyConverter& converter)
    : FConverter(converter) {}

bool TLegacyDataConversion::ConversionNeeded(const std::string& folder) {
    return Legacy::TLegacyConverter::IsConversionNeeded(folder, MyApp()->GetDataFileName());
}

void TLegacyDataConversion::ResetProgressCounters() {
    FConverter.ResetCounters();
}

void TLegacyDataConversion::SetProgressCallback(TProgress progress) {
    FConverter.Progress = std::move(progress);
}

bool TLegacyDataConversion::Run(const std::string& folder) {
    FSkippedFiles.clear();
    Legacy::TConversionResult result = Legacy::TConversionResult::Abandoned;
    try {
        result = FConverter.Convert(folder, *this, *Dbstorage::DBStorage());
    } catch (const ELegacy_RecordError& error) {
        // A file that cannot be left out: the storage is as it was.
        translation::ShowMessageBox(LegacyRecordErrorText(error) + u"\n\n" +
                                        GLS_LngStrW("INIT", "LegacyConversionCannotGoOn"),
                                    translation::kMbError);
        return false;
    }
    if (result != Legacy::TConversionResult::Completed)
        return false;
    if (!FSkippedFiles.empty()) {
        std::string names;
        for (const std::string& name : FSkippedFiles)
            names += (names.empty() ? "" : ", ") + name;
        translation::ShowMessageBox(
            InitTextW("LegacyConversionWithoutFiles", textconv::Utf8ToUtf16(names),
                      textconv::Utf8ToUtf16(folder + MyApp()->GetDataFileName()), {}, 2),
            translation::kMbInformation);
    }
    return true;
}

void TLegacyDataConversion::MoveRemarks() {
    FConverter.ImportRemarkPhrases(Settings().Remarks, *Dbstorage::DBStorage());
}

bool TLegacyDataConversion::SkipUnreadableFile(const std::string& path,
                                               const std::u16string& problem) {
    const std::string name = std::filesystem::path(path).filename().string();
    // Leaving the file out drops its data from the new database: the buttons
    // say so, and Enter stops, leaving everything for the next start.
    if (!AskToSkip(problem, name))
        return false;
    FSkippedFiles.push_back(name);
    return true;
}

bool TLegacyDataConversion::SkipDamagedFile(const ELegacy_RecordError& error) {
    if (!AskToSkip(LegacyRecordErrorText(error), error.FileName))
        return false;
    FSkippedFiles.push_back(error.FileName);
    return true;
}

bool TLegacyDataConversion::CreateRemittanceForms() {
    if (!IsWindowRegistered("TRemittancesUpdateWnd"))
        return false;
    std::unique_ptr<QWidget> window = CreateRegisteredWindow("TRemittancesUpdateWnd");
    auto* update = dynamic_cast<TRemittancesUpdateWnd*>(window.get());
    if (update == nullptr)
        return false;
    update->exec();
    return update->GetTranslateRemittances();
}

void RegisterEarlierDataConversion() {
    // The run's converter, with its counters, its progress callback and the
    // names of the files it found, and the files the user left out.
    struct TPart {
        Legacy::TLegacyConverter converter;
        TLegacyDataConversion conversion{converter};
    };
    TPart& part = ApplicationContext().Part<TPart>();
    RegisterConversionPromptWindows();
    SetEarlierDataConversion(&part.conversion);
    Dbstorage::SetLegacyConverter(&part.converter);
}
