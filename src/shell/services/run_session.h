#pragma once

// What the use cases keep of one run of the program, beside the settings and
// the data they are handed: whether the data file may be written, what it
// holds and whether a write into the data folder failed, the document output and the e-mail
// service the output layers registered, and the secrets remembered so that
// the run asks for them once (the last signing certificate's password, the
// last SMTP account's). Each lives as long as the run and no longer: nothing
// of it is ever written to a file.
//
// One session per run: the program's start-up owns it and hands it to the
// use cases and windows in TApplicationServices; the output layers register
// their output and e-mail service in the session they are made with. A test
// makes one of its own, so that two runs (two sessions) can stand side by
// side. GUI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TDocumentOutput;
class TEmailService;

// The SMTP account of the last successful sending in this run, so that the
// next one to the same user and host asks no password. Empty at start.
struct TRememberedSmtpAccount {
    std::string Password;  // secret
    std::string Login;
    std::string Host;
};

// What the rule that puts every change of stored data into the data file
// (WriteChangedData, application_services.h) keeps of the run.
struct TDataFileWrites {
    // The storage's change stamp (TDBStorageCore::ChangeStamp) of the data
    // the data file holds. None until the start-up has read the data file
    // or decided what stands for it: until then the rule writes nothing.
    std::optional<uint64_t> HeldStamp;
    // The stamp of the data whose write failed last: the failure is told
    // once, and the next change tries again.
    uint64_t FailedStamp = 0;
    // How many replacements of the whole data are under way in steps
    // (TDataFileWriteHold): meanwhile the rule writes nothing.
    int Holds = 0;
};

// What the same rule keeps of the settings file (WriteChangedSettings): the
// settings' stored form (TMySettings::StoredForm) stands for the stamp, so
// that every change of a setting counts, whichever window made it.
struct TSettingsFileWrites {
    // The stored form of the settings the settings file holds. None until
    // the start-up has read the settings file: until then the rule writes
    // nothing.
    std::optional<std::string> Held;
    // The stored form whose write failed last: told once, the next change
    // tries again.
    std::optional<std::string> Failed;
};

class TRunSession {
  public:
    TRunSession();
    // Wipes the secrets it still holds.
    ~TRunSession();
    TRunSession(const TRunSession&) = delete;
    TRunSession& operator=(const TRunSession&) = delete;

    // While a reason is set (not empty), no saver writes the data file: each
    // behaves as for a failed write whose error message is the reason. An
    // empty reason lifts the guard. None at start.
    void SetDataFileProtected(const std::string& reason);
    bool IsDataFileProtected() const;
    const std::string& DataFileProtectionReason() const;

    // Whether a write into the data folder (the data file, the settings
    // file, an automatic backup) failed in this run: a backup written by
    // hand had better go elsewhere then. The savers set it. False at start.
    bool DataFolderWriteFailed() const;
    void SetDataFolderWriteFailed(bool failed);

    // The document output the layout layer registered; null while none is,
    // when callers report that output is not available. Registering null
    // takes the registration back; the one replaced is returned.
    TDocumentOutput* DocumentOutput() const;
    std::shared_ptr<TDocumentOutput> SetDocumentOutput(std::shared_ptr<TDocumentOutput> output);

    // The e-mail service the output layer registered; the same rules.
    TEmailService* EmailService() const;
    std::shared_ptr<TEmailService> SetEmailService(std::shared_ptr<TEmailService> service);

    // The certificate file and password of the last successful signing, so
    // that signing again with the same certificate asks no password. Both
    // empty at start.
    std::string& PDFCertificateFile();
    std::string& PDFCertificatePassword();
    // Wipes the password and forgets the file.
    void ForgetPDFCertificate();

    TRememberedSmtpAccount& SmtpAccount();

    TDataFileWrites& DataFileWrites() { return FDataFileWrites; }
    TSettingsFileWrites& SettingsFileWrites() { return FSettingsFileWrites; }

  private:
    std::string FProtectionReason;
    bool FWriteFailed = false;
    std::shared_ptr<TDocumentOutput> FOutput;
    std::shared_ptr<TEmailService> FEmail;
    std::string FCertificateFile;
    std::string FCertificatePassword;
    TRememberedSmtpAccount FSmtpAccount;
    TDataFileWrites FDataFileWrites;
    TSettingsFileWrites FSettingsFileWrites;
};
