#pragma once

// The application object: the fixed identity of the program. The framework
// needs only the data-format ids from it; the shell adds titles, folders and
// file names by deriving from TMyApplication and installing its object with
// SetMyApp at start-up.

#include <string>

class TMyApplicationBase {
  public:
    virtual ~TMyApplicationBase() = default;

    // The data-format id this version writes into stored object records and
    // store blocks, and the id that heads its data file and backups.
    const std::string& GetDataFormatId() const { return FDataFormatId; }
    const std::string& GetBackupId() const { return FBackupId; }

  protected:
    std::string FDataFormatId;
    std::string FBackupId;
};

class TMyApplication : public TMyApplicationBase {
  public:
    // Sets the newest ids of kDataFormatIds and kBackupIds.
    TMyApplication();
};

// The single application object; a default TMyApplication is made on first
// use when none was installed. Never null.
TMyApplication* MyApp();

// Makes MyApp() answer the given object (not owned; it must outlive its use)
// and returns the object answered before. Null goes back to the default
// object. For the shell's start-up and for tests.
TMyApplication* SetMyApp(TMyApplication* application);
