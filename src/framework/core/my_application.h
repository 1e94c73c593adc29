#pragma once

// The application object: the fixed identity of the program (title, version,
// the names of its files) and the folders it works in. The data-format ids
// are the storage's, handed to it when it is built (data_format_ids.h).
// Every layer reaches it through MyApp() and needs no window library for it;
// the shell may derive its own class and install it with SetMyApp at
// start-up (it adds the language-load listener there), and tests install
// objects whose folders point into scratch folders.
//
// Texts are UTF-8. The object keeps no cache: every answer is built anew.

#include <string>

class TMyApplicationBase {
  public:
    virtual ~TMyApplicationBase() = default;

    // "Zelmora": application title, message-box caption, start of captions.
    const std::string& GetTitle() const { return FTitle; }
    // Bare file names: "zm.ini", "zm.dat".
    const std::string& GetSettingsFileName() const { return FSettingsFileName; }
    const std::string& GetDataFileName() const { return FDataFileName; }
    // Support e-mail and web address; empty ones are shown nowhere.
    const std::string& GetSupportEmail() const { return FSupportEmail; }
    const std::string& GetWebAddress() const { return FWebAddress; }

    // The folder of the running executable with a trailing "/": the folder
    // of the program's own read-only files (hint pages, help, calculators).
    virtual std::string GetDirectory() const;
    // GetDirectory() + "Hints/".
    virtual std::string GetHintsDirectory() const;
    // The folder of the user's files (settings, data file, backups, user
    // language files) with a trailing "/": $ZELMORA_HOME when set; else
    // GetDirectory() when it holds the settings or the data file (a portable
    // copy); else $XDG_DATA_HOME/zelmora ($XDG_DATA_HOME only when absolute),
    // by default $HOME/.local/share/zelmora. A missing folder is created with
    // mode 0700 (missing parents too); when that fails the path is answered
    // all the same and the first write into it reports the failure. Never
    // throws.
    virtual std::string GetDataDirectory() const;
    // Title + " " + GetVersion() + edition suffix.
    virtual std::string GetShortName() const;
    // Title + " " + GetVersion() + " build " + GetBuild() + edition suffix.
    virtual std::string GetFullName() const;
    // A value of the program's version information by its key
    // ("\ProductVersion", "\FileVersion"; the leading "\" may be left out);
    // an empty text for any other key.
    virtual std::string ExtractVersionFromRes(const std::string& key) const;
    // The version field when set, else "\ProductVersion" ("1.9.2").
    virtual std::string GetVersion() const;
    // The file-version field when set, else "\FileVersion" ("1.9.2.12034").
    virtual std::string GetFileVersion() const;
    // The build field when set, else the file version after its last "."
    // ("12034"), the whole file version when it holds no ".".
    virtual std::string GetBuild() const;
    // The copyright field when set, else "\LegalCopyright" (empty here).
    virtual std::string GetCopyright() const;

  protected:
    std::string FTitle;
    std::string FVersion;
    std::string FFileVersion;
    std::string FBuild;
    std::string FEditionSuffix;
    std::string FSupportEmail;
    std::string FWebAddress;
    std::string FSettingsFileName;
    std::string FDataFileName;
    std::string FCopyright;
};

class TMyApplication : public TMyApplicationBase {
  public:
    // Sets the title, the contact addresses and the file names.
    TMyApplication();
};

// The single application object; a default TMyApplication is made on first
// use when none was installed. Never null.
TMyApplication* MyApp();

// Makes MyApp() answer the given object (not owned; it must outlive its use)
// and returns the object answered before. Null goes back to the default
// object. For the shell's start-up and for tests.
TMyApplication* SetMyApp(TMyApplication* application);
