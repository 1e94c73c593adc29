#pragma once

// The conversion of earlier data as the start-up and the storage reach it:
// the converter of src/legacy behind the start-up's TEarlierDataConversion
// seam, asking its questions with the conversion windows and message boxes,
// and installed as the storage's converter of earlier backups.

#include <string>
#include <vector>

#include "legacy/conversion_driver.h"
#include "shell/startup/earlier_data_conversion.h"

class TLegacyDataConversion : public TEarlierDataConversion, public Legacy::TConversionQuestions {
  public:
    explicit TLegacyDataConversion(Legacy::TLegacyConverter& converter);

    bool ConversionNeeded(const std::string& folder) override;
    void ResetProgressCounters() override;
    void SetProgressCallback(TProgress progress) override;
    // Converts into the program's storage; false when the user abandoned it
    // or a record of a file that cannot be left out stopped it (said in an
    // error box). Files left out are named in an information box at the end.
    bool Run(const std::string& folder) override;
    // The settings' remark list into the phrase store of the program's storage.
    void MoveRemarks() override;

    // `problem` with the question whether to skip the file, its buttons
    // "Skip this file" and "Stop"; Stop is the default.
    bool SkipUnreadableFile(const std::string& path, const std::u16string& problem) override;
    // The record's error with the question whether to skip the file, its
    // buttons "Skip this file" and "Stop"; Stop is the default.
    bool SkipDamagedFile(const ELegacy_RecordError& error) override;
    // TRemittancesUpdateWnd, made through the window registry; false when
    // nobody registered it.
    bool CreateRemittanceForms() override;

  private:
    Legacy::TLegacyConverter& FConverter;
    std::vector<std::string> FSkippedFiles;
};

// The user's message for a record that cannot be converted, in the interface
// language: the file, the record and what is wrong with it.
std::u16string LegacyRecordErrorText(const ELegacy_RecordError& error);

// Registers the conversion windows, and makes the run's converter (a part of
// the current application context) the start-up's conversion and the
// storage's converter of earlier backups. Call once at start-up.
void RegisterEarlierDataConversion();
