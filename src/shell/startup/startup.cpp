#include "shell/startup/startup.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <QDialog>
#include "database/csv_exchange.h"
#include "database/currency_requests.h"
#include "database/data_file_preload.h"
#include "database/db_server.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/data_format_ids.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/core/number_conventions.h"
#include "framework/core/storage_errors.h"
#include "framework/core/wait_cursor.h"
#include "framework/network/database_client.h"
#include "framework/network/request_server.h"
#include "framework/objects/object_type_codes.h"
#include "framework/storage/global_container.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/model_registration.h"
#include "platform/files/system_error_text.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/main_window/main_window.h"
#include "shell/rate_update/reporting_rate_source.h"
#include "shell/services/application_services.h"
#include "shell/services/data_replacement.h"
#include "shell/services/error_reasons.h"
#include "shell/services/replaced_data.h"
#include "shell/services/run_session.h"
#include "shell/settings/ini_file.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_application.h"
#include "shell/startup/damaged_data_file.h"
#include "shell/startup/earlier_data_conversion.h"
#include "shell/startup/made_anew_languages.h"
#include "shell/startup/single_instance.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"

namespace {

QString InitText(const char* key) {
    return QString::fromStdU16String(GLS_LngStrW("INIT", key));
}

// The GUILanguage the settings file names; -1 when it names none or cannot
// be read (the settings themselves are loaded later).
int GUILanguageFromSettingsFile(TFileSystem& fileSystem, const TMyApplication& application) {
    try {
        TIniFile file;
        if (!file.LoadFromFile(fileSystem,
                               application.GetDataDirectory() + application.GetSettingsFileName()))
            return -1;
        return file.ReadInteger("LANGUAGES", "GUILanguage", -1);
    } catch (const std::exception&) {
        return -1;
    }
}

// Removes what atomic saves cut short by a kill left behind: those of the
// data file and the settings (beside the files their links name), of every
// other file the program writes into the data folder and its Autobackup
// folder, and of the copies of the data kept before a replacement, also
// where they went outside the data folder. A failure is no reason not to
// start.
void RemoveLeftoverTemporaryFiles(const TApplicationServices& services) {
    const TMyApplication& application = services.Application;
    const std::string folder = application.GetDataDirectory();
    for (const auto& remove : std::initializer_list<std::function<void()>>{
             [&] { RemoveWriteLeftovers(services.Files, folder + application.GetDataFileName()); },
             [&] {
                 RemoveWriteLeftovers(services.Files, folder + application.GetSettingsFileName());
             },
             [&] { RemoveWriteLeftoversIn(services.Files, folder); },
             [&] { RemoveWriteLeftoversIn(services.Files, folder + "Autobackup/"); },
             [&] { RemoveCopyLeftovers(services); }}) {
        try {
            remove();
        } catch (const std::exception& e) {
            std::cerr << "zelmora: " << e.what() << '\n';
        }
    }
}

QString Utf8Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The INIT text of `key` with its "%s" filled by `args` in order.
QString InitText(const char* key, const std::vector<QString>& args) {
    std::vector<std::u16string> wide(9);
    for (size_t i = 0; i < args.size() && i < wide.size(); ++i)
        wide[i] = args[i].toStdU16String();
    const auto& stored = GLS_StrArgsW(wide[0], wide[1], wide[2], wide[3], wide[4], wide[5], wide[6],
                                      wide[7], wide[8]);
    return QString::fromStdU16String(
        GLS_LngStrW("INIT", key, stored, static_cast<int>(args.size())));
}

// The interface language of the desktop's locale (Polish for "pl...",
// otherwise English), for what must be said before the user chose one.
int DesktopLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return std::string_view(value).substr(0, 2) == "pl" ? translation::kLangPolish
                                                                : translation::kLangEnglish;
    }
    return translation::kLangEnglish;
}

QString SystemReason(int error) {
    return QString::fromStdString(files::SystemErrorText(error));
}

// The owner of a file as the user knows it: the user name, else the number.
QString OwnerName(uid_t uid) {
    if (const passwd* entry = ::getpwuid(uid); entry != nullptr && entry->pw_name != nullptr)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(uid);
}

// What keeps the data folder `folder` (ending in a slash) from holding the
// user's files, said precisely in the active language: missing (and why it
// could not be made), not a folder, or not writable for this user; empty
// when nothing does.
QString DataFolderProblem(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const QString shown = QDir::toNativeSeparators(Utf8Text(path));
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return InitText("DataFolderNotReadable", {shown, SystemReason(errno)});
        // The nearest folder above that is there tells why this one could
        // not be made in it.
        std::filesystem::path above = std::filesystem::path(path).parent_path();
        if (above.empty())
            above = ".";
        struct stat aboveStatus {};
        while (!above.empty() && ::stat(above.c_str(), &aboveStatus) != 0 &&
               above != above.root_path())
            above = above.parent_path();
        int reason = ENOENT;
        if (!above.empty() && ::stat(above.c_str(), &aboveStatus) == 0) {
            if (!S_ISDIR(aboveStatus.st_mode))
                reason = ENOTDIR;
            else if (::access(above.c_str(), W_OK | X_OK) != 0)
                reason = errno;
        }
        return InitText(
            "DataFolderMissing",
            {shown, QDir::toNativeSeparators(Utf8Text(above.string())), SystemReason(reason)});
    }
    if (!S_ISDIR(status.st_mode))
        return InitText("DataFolderNotAFolder", {shown});
    if (::access(path.c_str(), W_OK | X_OK) != 0) {
        const int reason = errno;
        return InitText("DataFolderNotWritable",
                        {shown, SystemReason(reason), OwnerName(status.st_uid),
                         QString::number(status.st_mode & 07777, 8)});
    }
    return {};
}

// The text of `key` describing `backup`: its save time, what it holds, its file.
QString BackupText(const char* key, const TLoadableBackup& backup) {
    return InitText(
        key, {Utf8Text(Dataexchange::FormatDateTimePattern(backup.SaveTime, "dd-mm-yyyy hh:nn")),
              QString::number(backup.Documents), QString::number(backup.Customers),
              QString::number(backup.Products), Utf8Text(backup.Path)});
}

// The question about a data file that did not load: why, which backup there
// is (and a newer one that holds less), what each answer does.
QString DamagedDataQuestion(const QString& problem, const TBackupOffer& offer,
                            const std::string& backupFolder, const std::string& copyName) {
    QString text = problem + "\n\n";
    if (offer.Offered) {
        if (offer.NewerWithLess) {
            text += BackupText("DamagedDataFileFullerBackup", *offer.Offered) + "\n\n" +
                    BackupText("DamagedDataFileNewerWithLess", *offer.NewerWithLess);
        } else {
            text += BackupText("DamagedDataFileBackup", *offer.Offered);
        }
        text += "\n\n" + InitText("DamagedDataFileChoice", {Utf8Text(copyName)});
    } else {
        text += InitText("DamagedDataFileNoBackup", {Utf8Text(backupFolder)});
        text += "\n\n" + InitText("DamagedDataFileChoiceNoBackup", {Utf8Text(copyName)});
    }
    return text;
}

// After a data file did not load: nothing may write over it until the user
// chose; then the chosen data go into the storage. False when the user chose
// to quit. `saveNow` tells whether the data file may and should be written
// with the chosen data at once. The guard is the session's; the backups and
// the damaged file are read through `files`.
bool DecideAboutUnloadableDataFile(TRunSession& session, TFileSystem& files, const TClock& clock,
                                   const TMyApplication& application,
                                   Dbstorage::TDBStorage& storage, Network::TRequestServer& server,
                                   const std::string& path, const QString& problem, TStartupUi& ui,
                                   bool& saveNow) {
    saveNow = false;
    session.SetDataFileProtected(GLS_LngStr("GENERAL", "DataFileProtectedReason", path));
    const TDateTime found = clock.Moment();

    ui.SetSplashLabel(InitText("LookingForBackups"));
    const std::unique_ptr<Dbstorage::TDBStorage> staging = storage.MakeStaging();
    Dbstorage::TDBStorage& backupStorage = *staging;
    const std::string backupFolder = AutobackupFolder(application);
    TBackupOffer offer;
    {
        const TWaitCursor wait;
        offer = FindBackupToOffer(files, backupFolder, backupStorage);
    }
    const bool backup = offer.Offered.has_value();
    ui.SetSplashLabel(InitText("LoadingDatabase"));

    const std::string copyName = DamagedCopyName(path, found);
    const TDamagedDataChoice choice =
        ui.AskDamagedDataFile(DamagedDataQuestion(problem, offer, backupFolder, copyName), backup);
    if (choice == TDamagedDataChoice::Quit ||
        (choice == TDamagedDataChoice::RestoreBackup && !backup))
        return false;

    if (choice == TDamagedDataChoice::RestoreBackup) {
        storage.TakeStoresFrom(backupStorage);
        // The cached currencies described the empty database.
        ReloadCurrencies(server);
        ReloadCurrencyDictionary(server);
    }
    try {
        KeepDamagedCopy(files, path, found);
        session.SetDataFileProtected("");
        saveNow = true;
    } catch (const std::exception& error) {
        // Without a copy the damaged file stays the only one: the guard
        // stays for the whole run.
        translation::ShowMessageBox(
            InitText("DamagedCopyFailed",
                     {Utf8Text(path), QString::fromStdString(ReasonOfError(error))})
                .toStdU16String(),
            translation::kMbWarning);
    }
    return true;
}

// The conversion prompt and, when asked, the conversion of the earlier data
// in the data folder. False when the user chose to exit or abandoned the
// conversion.
bool RunEarlierDataConversion(TEarlierDataConversion& conversion,
                              const TApplicationServices& services, TStartupUi& ui) {
    LoadDefaultCurrencies(services.Database);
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
        // The conversion replaces the empty database (the earlier files stay
        // as they are, so it keeps no copy): the data file is written before
        // the report tells what it holds. An abandoned conversion ends the
        // program, so that nothing is written and the next start offers it
        // again.
        TDataReplacement replacement(services, {});
        if (!conversion.Run(services.Files, services.Application.GetDataDirectory(),
                            services.Storage))
            return false;
        bool whole = true;
        const std::u16string report = conversion.Report(DataFilePath(services.Application), whole);
        replacement.Finish(
            report, GLS_LngStrW("INIT", "LegacyConversionNotWritten") + u"\n\n" + report, !whole);
        return true;
    }
    // Not converted: the data file, which is not there yet, is written
    // with the start-up's end.
    services.Session.DataFileWrites().HeldStamp = 0;
    return true;
}

}  // namespace

void LoadDefaultCurrencies(Dbstorage::TRunDatabase& database) {
    Dbstorage::TDBStorage& storage = database.Storage();
    const Dbstorage::TGlobalContainer* store = storage.GetStore(ObjectType::kCurrency);
    if (store != nullptr && store->Count() == 0)
        storage.LoadDefaultCurrencies();
    GetCurrencyDictionary(database.Server());
    GetCurrencies(database.Server());
}

bool LoadDataFileAtStartup(const TApplicationServices& services, TStartupUi& ui,
                           Dbstorage::TDataFilePreload* preload) {
    const std::string path = DataFilePath(services.Application);
    std::error_code error;
    bool saveNow = false;
    // A file whose presence cannot be told is tried too: its load fails and
    // the user decides, rather than an empty database replacing it.
    if (std::filesystem::exists(path, error) || error) {
        try {
            Dbstorage::TDBStorage& storage = services.Storage;
            if (preload == nullptr || preload->Path() != path || !preload->HandOverTo(storage))
                storage.LoadFromFile(services.Files, path);
        } catch (const Dbstorage::ENewerDataFormat& error) {
            // Written by a later version: nothing here may replace it, and
            // the version that wrote it reads it.
            services.Session.SetDataFileProtected(
                GLS_LngStr("GENERAL", "DataFileProtectedReason", path));
            translation::ShowMessageBox(
                InitText("DataFileNewerFormat",
                         {Utf8Text(path), QString::fromStdString(error.Id())})
                    .toStdU16String(),
                translation::kMbError);
            return false;
        } catch (const Dbstorage::ECorruptedStorage&) {
            if (!DecideAboutUnloadableDataFile(
                    services.Session, services.Files, services.Clock, services.Application,
                    services.Storage, services.Database.Server(), path,
                    InitText("DamagedDataFileInvalid", {Utf8Text(path)}), ui, saveNow))
                return false;
        } catch (const std::exception& e) {
            if (!DecideAboutUnloadableDataFile(
                    services.Session, services.Files, services.Clock, services.Application,
                    services.Storage, services.Database.Server(), path,
                    InitText("DamagedDataFileInaccessible",
                             {Utf8Text(path), QString::fromStdString(ReasonOfError(e))}),
                    ui, saveNow))
                return false;
        }
    }
    // From here on every change reaches the data file; the default
    // currencies of an empty database are the first.
    NoteDataFileHoldsData(services);
    // The user's choice replaces the damaged file now that a copy of it is
    // kept, so the next start does not ask again.
    if (saveNow)
        services.Session.DataFileWrites().HeldStamp = 0;
    LoadDefaultCurrencies(services.Database);
    // A damaged file kept in place has been told of already.
    if (!services.Session.IsDataFileProtected())
        WriteChangedData(services);
    return true;
}

void InstallExchangeRateSource(Network::TDBServer& server, const TMySettings& settings) {
    Network::InstallRateSource(server, std::make_shared<TReportingRateSource>(settings));
}

void UpdateExchangeRatesAtStartup(const TMySettings& settings, Network::TDatabaseClient& client,
                                  const TClock& clock, TStartupUi& ui) {
    if (!settings.ExchangeRatesAutoUpdate)
        return;
    ui.SetSplashLabel(InitText("UpdatingExchangeRates"));
    if (translation::ShowMessageBox(GLS_LngStrW("INIT", "ExchangeRatesUpdatePrompt"),
                                    translation::kMbYesNoQuestion) == translation::kIdYes) {
        try {
            const TWaitCursor wait;
            Network::TRequest& request = client.Request();
            request.Clear();
            request.Add("action", u"51");
            request.Add("exaction", u"4");
            request.Add("ratesdate",
                        QString::fromStdString(DateToISOText(clock.Day() - 1)).toStdU16String());
            // The cached currencies were loaded with the data file: new
            // documents take their rates from them.
            if (client.PostText() == "OK" && client.Server() != nullptr) {
                ReloadCurrencies(*client.Server());
                ReloadCurrencyDictionary(*client.Server());
            }
        } catch (const std::exception& e) {
            // A failed download answers NO and was reported by the rate
            // source; what reaches here is an error of the request itself.
            translation::ShowMessageBox(
                GLS_LngStrW("CURREXCHNGRATESUPDATEWND", "ErrorExceptionNoWnd",
                            QString::fromStdString(ReasonOfError(e)).toStdU16String()),
                translation::kMbError);
        }
    }
    ui.SetSplashLabel(QString::fromStdU16String(GLS_LngStrW("INIT", "")));
}

TEarlyStartup::TEarlyStartup() = default;
TEarlyStartup::TEarlyStartup(TEarlyStartup&&) noexcept = default;
TEarlyStartup& TEarlyStartup::operator=(TEarlyStartup&&) noexcept = default;
TEarlyStartup::~TEarlyStartup() = default;

void InstallRuntime() {
    RegisterModelClasses();
    SetNumberConventions(&InterfaceNumberConventions());
    InstallShellApplication();
}

TEarlyStartup BeginStartup(TFileSystem& fileSystem, TDataFormatIds ids) {
    TEarlyStartup early;
    try {
        const std::string folder = MyApp()->GetDataDirectory();
        early.instance = std::make_unique<TSingleInstance>(QString::fromStdString(folder));
        if (early.instance->TryLock())
            early.preload = std::make_unique<Dbstorage::TDataFilePreload>(
                fileSystem, folder + MyApp()->GetDataFileName(), std::string(ids.DataFormat),
                std::string(ids.Backup));
    } catch (const std::exception& e) {
        // The lock step and the data file step do it all at their places.
        std::cerr << "zelmora: " << e.what() << '\n';
    }
    return early;
}

TStartupState InitApplication(const TApplicationServices& services, TStartupUi& ui,
                              TEarlyStartup early, const std::function<void()>& whileReading) {
    TStartupState state;
    // Nothing is written into the data file before it was read: the
    // data-file step below decides what it holds.
    services.Session.DataFileWrites().HeldStamp.reset();
    // Nor into the settings file before it was read: what a window of the
    // start-up changes meanwhile is written with the rest once it is.
    services.Session.SettingsFileWrites().Held.reset();
    QApplication::setApplicationName(QString::fromStdString(services.Application.GetTitle()));

    // The GUI languages, then the user's: Polish texts exist from here on.
    translation::LoadEmbeddedGUILanguages();
    // A data folder that cannot hold the user's files is said first, in the
    // desktop's language: no choice made before it could be kept.
    if (!DataFolderProblem(services.Application.GetDataDirectory()).isEmpty()) {
        if (translation::TLanguageRecord* record =
                translation::GUILanguages().FindByCode(DesktopLanguage()))
            record->Load();
        // Told again, now in that language.
        translation::ShowMessageBox((DataFolderProblem(services.Application.GetDataDirectory()) +
                                     "\n\n" + InitText("DataFolderClosing"))
                                        .toStdU16String(),
                                    translation::kMbError);
        state.proceed = false;
        return state;
    }
    int code = GUILanguageFromSettingsFile(services.Files, services.Application);
    if (translation::TLanguageRecord* record = translation::GUILanguages().FindByCode(code)) {
        record->Load();
    } else {
        code = ui.ChooseLanguage(-1);
    }
    services.Settings.GUILanguage = code;
    state.guiLanguage = code;

    ui.ShowSplash();
    ui.SetSplashLabel(InitText("InitializingApplication"));

    // One running copy per data folder.
    const QString folder = QString::fromStdString(services.Application.GetDataDirectory());
    state.instance = early.instance != nullptr ? std::move(early.instance)
                                               : std::make_unique<TSingleInstance>(folder);
    if (!state.instance->TryLock()) {
        if (const int reason = state.instance->LockError(); reason != 0) {
            // No copy runs: the folder cannot hold the lock file (read-only,
            // another user's), and it could not hold the data either.
            translation::ShowMessageBox(
                InitText("DataFolderNotUsable",
                         {QDir::toNativeSeparators(folder),
                          QDir::toNativeSeparators(state.instance->LockFilePath()),
                          SystemReason(reason)})
                    .toStdU16String(),
                translation::kMbError);
        } else {
            translation::ShowMessageBox(GLS_LngStrW("INIT", "MultipleInstancesPrompt"),
                                        translation::kMbInformation);
            TSingleInstance::AskRunningCopyToFront(folder);
        }
        ui.CloseSplash();
        state.proceed = false;
        return state;
    }
    // A main window built while the data file is read stays hidden until
    // the start-up is done.
    state.instance->Listen([] {
        if (TFV192VRK12* window = MainWindow(); window != nullptr && window->isVisible())
            window->MakeActive();
    });

    translation::LoadDocLanguages(services.Application.GetDataDirectory());
    translation::ActivateGUILang(code);

    ui.SetSplashLabel(InitText("LoadingSettings"));
    LoadSettings(services);
    // The settings file may hold a code no language has; the start-up's
    // choice stands, and is in the settings file before the start-up goes
    // on: the language chooser is not asked again after a crash.
    services.Settings.GUILanguage = code;
    WriteChangedSettings(services);

    ui.SetSplashLabel(InitText("LoadingDatabase"));
    RemoveLeftoverTemporaryFiles(services);

    TEarlierDataConversion* conversion = EarlierDataConversion();
    // An earlier version's backup restored later is read by the same
    // converter.
    if (conversion != nullptr && conversion->BackupConverter() != nullptr)
        services.Storage.SetLegacyConverter(conversion->BackupConverter());
    if (conversion != nullptr &&
        conversion->ConversionNeeded(services.Files, services.Application.GetDataDirectory())) {
        // The conversion writes the data file: the read ends first.
        early.preload.reset();
        if (!RunEarlierDataConversion(*conversion, services, ui)) {
            state.proceed = false;
            return state;
        }
    } else {
        if (early.preload != nullptr && whileReading)
            whileReading();
        if (!LoadDataFileAtStartup(services, ui, early.preload.get())) {
            ui.CloseSplash();
            state.proceed = false;
            return state;
        }
    }
    if (conversion != nullptr)
        conversion->MoveRemarks(services.Settings, services.Storage);
    TellMadeAnewDocLanguages(services.Settings, services.Storage);

    InstallExchangeRateSource(services.Database.Server(), services.Settings);
    UpdateExchangeRatesAtStartup(services.Settings, services.Database.Client(), services.Clock, ui);
    // The start-up is a command of its own: what it changed (the rates, the
    // remarks moved from the settings, the document languages) is in the
    // data file and the settings file before the main window shows. A data
    // file kept protected has been told of already.
    if (!services.Session.IsDataFileProtected())
        WriteChangedData(services);
    WriteChangedSettings(services);
    return state;
}
