#pragma once

// The seam through which the start-up reaches the conversion of the data of
// earlier versions. The conversion layer registers one object at start-up;
// while none is registered no conversion is ever needed and no remarks are
// moved. The start-up asks the user first with the window the registry makes
// for kLegacyConversionPromptClass (modal result 1 convert, 2 skip, 3 exit).

#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* kLegacyConversionPromptClass = "TLegacyConversionPromptWnd";
inline constexpr int kConversionConvert = 1;
inline constexpr int kConversionSkip = 2;
inline constexpr int kConversionExit = 3;

class TFileSystem;
class TMySettings;
namespace Dbstorage {
class TDBStorage;
class TLegacyConverter;
}  // namespace Dbstorage

class TEarlierDataConversion {
  public:
    // Called during a run with the work done so far and the whole (above 0).
    using TProgress = std::function<void(uint32_t done, uint32_t total)>;

    virtual ~TEarlierDataConversion() = default;
    // True when files of an earlier version lie in `folder` and the data
    // file there is missing or empty (read through `fileSystem`).
    virtual bool ConversionNeeded(TFileSystem& fileSystem, const std::string& folder) = 0;
    // The two progress counters, set back to 0 before a run.
    virtual void ResetProgressCounters() = 0;
    // The callback the run reports to; an empty one reports nowhere.
    virtual void SetProgressCallback(TProgress progress) = 0;
    // Reads the earlier data from `folder` (through `fileSystem`) into
    // `storage`, in place of what it held. False when the user abandoned it
    // (the storage and every file then as before). May throw; the storage
    // is then as before too. Writes no file and tells nothing at its end:
    // the start-up writes the data file and then tells Report.
    virtual bool Run(TFileSystem& fileSystem, const std::string& folder,
                     Dbstorage::TDBStorage& storage) = 0;
    // What the last Run that went through did, in the interface language,
    // for the data file `dataFile`; `whole` set when it took every record
    // of every file.
    virtual std::u16string Report(const std::string& dataFile, bool& whole) const = 0;
    // Moves the remark texts that earlier versions kept in the settings file
    // (read into `settings`) into the remarks dictionary of `storage` when
    // that is empty, then empties the list.
    virtual void MoveRemarks(TMySettings& settings, Dbstorage::TDBStorage& storage) = 0;
    // What reads an earlier version's backup into a storage, which the
    // start-up gives the run's storage; null: none.
    virtual Dbstorage::TLegacyConverter* BackupConverter() { return nullptr; }
};

// The registered conversion, or null.
TEarlierDataConversion* EarlierDataConversion();
// Registers `conversion` (not owned; null removes it); the previous one.
TEarlierDataConversion* SetEarlierDataConversion(TEarlierDataConversion* conversion);

// The splash text of a conversion's progress: the whole percentage done,
// computed without overflow for any 32-bit counts; 0 for a total of 0.
uint32_t ConversionPercentage(uint32_t done, uint32_t total);
