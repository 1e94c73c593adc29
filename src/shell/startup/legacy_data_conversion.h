#pragma once

// The conversion of earlier data as the start-up and the storage reach it:
// the converter of src/legacy behind the start-up's TEarlierDataConversion
// seam, asking its questions with the conversion windows and message boxes,
// and installed as the storage's converter of earlier backups.

#include <exception>
#include <string>
#include <vector>

#include "legacy/conversion_driver.h"
#include "shell/startup/earlier_data_conversion.h"

class TLegacyDataConversion : public TEarlierDataConversion, public Legacy::TConversionQuestions {
  public:
    explicit TLegacyDataConversion(Legacy::TLegacyConverter& converter);

    bool ConversionNeeded(TFileSystem& fileSystem, const std::string& folder) override;
    void ResetProgressCounters() override;
    void SetProgressCallback(TProgress progress) override;
    // Converts into the program's storage; false when the user abandoned it.
    bool Run(TFileSystem& fileSystem, const std::string& folder,
             Dbstorage::TDBStorage& storage) override;
    // What was converted, naming every record and file left out, and why
    // (LegacyConversionReportText).
    std::u16string Report(const std::string& dataFile, bool& whole) const override;
    // The settings' remark list into the phrase store of the storage.
    void MoveRemarks(TMySettings& settings, Dbstorage::TDBStorage& storage) override;
    // The converter this conversion runs.
    Dbstorage::TLegacyConverter* BackupConverter() override;

    // LegacyUnreadableFileText with the question whether to skip the file,
    // its buttons "Skip this file" and "Stop"; Stop is the default.
    bool SkipUnreadableFile(const std::string& path, TLegacyFilePart part,
                            const std::exception& error) override;
    // TRemittancesUpdateWnd, made through the window registry; false when
    // nobody registered it.
    bool CreateRemittanceForms() override;

  private:
    Legacy::TLegacyConverter& FConverter;
};

// The user's message, in the interface language, for the earlier file at
// `path` (of `part`) that could not be read at all: a file of another
// structure (ELegacy_InvalidStreamFormat), or why the system did not give
// it (a folder in its place, too large, no permission...).
std::u16string LegacyUnreadableFileText(const std::string& path, TLegacyFilePart part,
                                        const std::exception& error);

// One line for a record left out or converted with a change, in the
// interface language: the file (for a record of an earlier backup, the part
// of the database), the record (a customer or product by its name, a
// document by its number, and the payment documents that go with it) and
// why, or what was changed.
std::u16string LegacyLeftOutText(const ELegacy_RecordError& error);

// What a conversion into the data file `dataFile` did, in the interface
// language: the counts converted, the files and records left out and the
// records converted with a change (named one per line up to a point, then
// counted), and how to
// convert again, the earlier files being untouched.
std::u16string LegacyConversionReportText(const Legacy::TConversionReport& report,
                                          const std::string& dataFile);

// Registers the conversion windows, and makes the run's converter (a part of
// the current application context) the start-up's conversion, which hands
// it to the run's storage as its converter of earlier backups. Call once at
// start-up.
void RegisterEarlierDataConversion();
