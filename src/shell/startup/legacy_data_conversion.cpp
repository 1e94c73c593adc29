#include "shell/startup/legacy_data_conversion.h"

#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/my_application.h"
#include "platform/translation/message_box.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/conversion_prompts.h"
#include "shell/window_registry.h"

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
    return FConverter.Convert(folder, *this, *Dbstorage::DBStorage()) ==
           Legacy::TConversionResult::Completed;
}

void TLegacyDataConversion::MoveRemarks() {
    FConverter.ImportRemarkPhrases(Settings().Remarks, *Dbstorage::DBStorage());
}

bool TLegacyDataConversion::SkipUnreadableFile(const std::string&, const std::u16string& question) {
    return translation::ShowMessageBox(question, translation::kMbYesNoWarning) ==
           translation::kIdYes;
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
    static TLegacyDataConversion conversion(Legacy::LegacyConverter());
    RegisterConversionPromptWindows();
    SetEarlierDataConversion(&conversion);
    Dbstorage::SetLegacyConverter(&Legacy::LegacyConverter());
}
