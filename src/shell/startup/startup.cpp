#include "shell/startup/startup.h"

#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <filesystem>
#include <iostream>

#include <QDialog>
#include "database/currency_requests.h"
#include "database/db_server.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/core/number_conventions.h"
#include "framework/core/storage_errors.h"
#include "framework/core/wait_cursor.h"
#include "framework/network/database_client.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/global_container.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/model_registration.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/gui_application.h"
#include "shell/main_window.h"
#include "shell/rates/reporting_rate_source.h"
#include "shell/services/application_services.h"
#include "shell/settings/ini_file.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_application.h"
#include "shell/startup/earlier_data_conversion.h"
#include "shell/startup/single_instance.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

// The number texts of the active language and the separators of the user's
// locale.
class TLanguageNumberConventions : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override {
        return QLocale::system().decimalPoint().toStdString();
    }
    std::string UserThousandSeparator() const override {
        return QLocale::system().groupSeparator().toStdString();
    }
};

QString InitText(const char* key) {
    return QString::fromStdU16String(GLS_LngStrW("INIT", key));
}

std::string DataFilePath() {
    return MyApp()->GetDataDirectory() + MyApp()->GetDataFileName();
}

// The GUILanguage the settings file names; -1 when it names none or cannot
// be read (the settings themselves are loaded later).
int GUILanguageFromSettingsFile() {
    try {
        TIniFile file;
        if (!file.LoadFromFile(MyApp()->GetDataDirectory() + MyApp()->GetSettingsFileName()))
            return -1;
        return file.ReadInteger("LANGUAGES", "GUILanguage", -1);
    } catch (const std::exception&) {
        return -1;
    }
}

// Removes what atomic saves cut short by a kill left behind; a failure is
// no reason not to start.
void RemoveLeftoverTemporaryFiles() {
    const std::string folder = MyApp()->GetDataDirectory();
    try {
        RemoveWriteLeftovers(folder + MyApp()->GetDataFileName());
        RemoveWriteLeftovers(folder + MyApp()->GetSettingsFileName());
        RemoveWriteLeftoversIn(folder + "Autobackup/");
    } catch (const std::exception& e) {
        std::cerr << "zelmora: " << e.what() << '\n';
    }
}

// Keeps the bytes of a data file that could not be loaded beside it, before
// a save can replace it; protects the data file when that fails.
void KeepCopyOfUnloadableDataFile(const std::string& path) {
    try {
        const std::string bytes = FileSystem().ReadFile(path);
        WriteFileAtomically(path + "_bck", bytes);
    } catch (const std::exception&) {
        SetDataFileProtected(GLS_LngStr("GENERAL", "DataFileProtectedReason", path));
    }
}

// The conversion prompt and, when asked, the conversion of the earlier data
// in the data folder. False when the user chose to exit or abandoned the
// conversion.
bool RunEarlierDataConversion(TEarlierDataConversion& conversion, TStartupUi& ui) {
    LoadDefaultCurrencies();
    int answer = kConversionSkip;
    if (IsWindowRegistered(kLegacyConversionPromptClass)) {
        std::unique_ptr<QWidget> prompt = CreateRegisteredWindow(kLegacyConversionPromptClass);
        if (auto* dialog = qobject_cast<QDialog*>(prompt.get()))
            answer = dialog->exec();
    }
    if (answer == kConversionExit)
        return false;
    if (answer == kConversionConvert) {
        ui.SetSplashLabel(InitText("ConvertingDatabase"));
        conversion.ResetProgressCounters();
        conversion.SetProgressCallback([&ui](uint32_t done, uint32_t total) {
            ui.SetSplashLabel(QString::fromStdU16String(
                GLS_LngStrW("INIT", "ConvertingDatabaseProgress",
                            QString::number(ConversionPercentage(done, total)).toStdU16String())));
        });
        struct TCallbackReset {
            TEarlierDataConversion& conversion;
            ~TCallbackReset() { conversion.SetProgressCallback({}); }
        } reset{conversion};
        // An abandoned conversion ends the program, so that nothing is
        // written and the next start offers it again.
        return conversion.Run(MyApp()->GetDataDirectory());
    }
    return true;
}

}  // namespace

void LoadDefaultCurrencies() {
    Dbstorage::TDBStorage* storage = Dbstorage::DBStorage();
    const Dbstorage::TGlobalContainer* store = storage->GetStore(ObjectType::kCurrency);
    if (store != nullptr && store->Count() == 0)
        storage->LoadDefaultCurrencies();
    GetCurrencyDictionary();
    GetCurrencies();
}

void LoadDataFileAtStartup() {
    const std::string path = DataFilePath();
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        try {
            Dbstorage::DBStorage()->LoadFromFile(path);
        } catch (const Dbstorage::ECorruptedStorage&) {
            translation::ShowMessageBox(
                GLS_LngStrW("INIT", "ErrorInvalidDataFile",
                            GLS_StrArgsW(QString::fromStdString(path).toStdU16String(),
                                         QString::fromStdString(path).toStdU16String()),
                            2),
                translation::kMbWarning);
            KeepCopyOfUnloadableDataFile(path);
        } catch (const std::exception& e) {
            const std::u16string wide = QString::fromStdString(path).toStdU16String();
            translation::ShowMessageBox(
                GLS_LngStrW("INIT", "ErrorInaccessibleDataFile",
                            GLS_StrArgsW(wide, QString::fromUtf8(e.what()).toStdU16String(), wide),
                            3),
                translation::kMbWarning);
            KeepCopyOfUnloadableDataFile(path);
        }
    }
    LoadDefaultCurrencies();
}

void InstallExchangeRateSource() {
    Network::InstallRateSource(*InstallDBServer(), std::make_shared<TReportingRateSource>());
}

void UpdateExchangeRatesAtStartup(TStartupUi& ui) {
    if (!Settings().ExchangeRatesAutoUpdate)
        return;
    ui.SetSplashLabel(InitText("UpdatingExchangeRates"));
    if (translation::ShowMessageBox(GLS_LngStrW("INIT", "ExchangeRatesUpdatePrompt"),
                                    translation::kMbYesNoQuestion) == translation::kIdYes) {
        try {
            const TWaitCursor wait;
            Network::TRequest& request = DatabaseClient()->Request();
            request.Clear();
            request.Add("action", u"51");
            request.Add("exaction", u"4");
            request.Add("ratesdate",
                        QString::fromStdString(DateToISOText(Today() - 1)).toStdU16String());
            DatabaseClient()->PostText();
        } catch (const std::exception& e) {
            // A failed download answers NO and was reported by the rate
            // source; what reaches here is an error of the request itself.
            translation::ShowMessageBox(
                GLS_LngStrW("CURREXCHNGRATESUPDATEWND", "ErrorExceptionNoWnd",
                            QString::fromUtf8(e.what()).toStdU16String()),
                translation::kMbError);
        }
    }
    ui.SetSplashLabel(QString::fromStdU16String(GLS_LngStrW("INIT", "")));
}

void InstallRuntime() {
    RegisterModelClasses();
    static const TLanguageNumberConventions conventions;
    SetNumberConventions(&conventions);
    InstallDBServer();
    InstallShellApplication();
}

TStartupState InitApplication(TStartupUi& ui) {
    TStartupState state;
    QApplication::setApplicationName(QString::fromStdString(MyApp()->GetTitle()));

    // The GUI languages, then the user's: Polish texts exist from here on.
    translation::LoadEmbeddedGUILanguages();
    int code = GUILanguageFromSettingsFile();
    if (translation::TLanguageRecord* record = translation::GUILanguages().FindByCode(code)) {
        record->Load();
    } else {
        code = ui.ChooseLanguage(-1);
    }
    Settings().GUILanguage = code;
    state.guiLanguage = code;

    ui.ShowSplash();
    ui.SetSplashLabel(InitText("InitializingApplication"));

    // One running copy per data folder.
    const QString folder = QString::fromStdString(MyApp()->GetDataDirectory());
    state.instance = std::make_unique<TSingleInstance>(folder);
    if (!state.instance->TryLock()) {
        translation::ShowMessageBox(GLS_LngStrW("INIT", "MultipleInstancesPrompt"),
                                    translation::kMbInformation);
        TSingleInstance::AskRunningCopyToFront(folder);
        ui.CloseSplash();
        state.proceed = false;
        return state;
    }
    state.instance->Listen([] {
        if (TFV192VRK12* window = MainWindow())
            window->MakeActive();
    });

    translation::LoadDocLanguages(MyApp()->GetDataDirectory());
    translation::ActivateGUILang(code);

    ui.SetSplashLabel(InitText("LoadingSettings"));
    LoadSettings();
    // The settings file may hold a code no language has; the start-up's
    // choice stands.
    Settings().GUILanguage = code;

    ui.SetSplashLabel(InitText("LoadingDatabase"));
    Dbstorage::DBStorage()->SetStorageVersionId(MyApp()->GetDataFormatId());
    Dbstorage::DBStorage()->SetDataFileId(MyApp()->GetBackupId());
    RemoveLeftoverTemporaryFiles();

    TEarlierDataConversion* conversion = EarlierDataConversion();
    if (conversion != nullptr && conversion->ConversionNeeded(MyApp()->GetDataDirectory())) {
        if (!RunEarlierDataConversion(*conversion, ui)) {
            state.proceed = false;
            return state;
        }
    } else {
        LoadDataFileAtStartup();
    }
    if (conversion != nullptr)
        conversion->MoveRemarks();

    InstallExchangeRateSource();
    UpdateExchangeRatesAtStartup(ui);
    return state;
}
