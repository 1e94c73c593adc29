#pragma once

// The translation engine: numbered shells, each holding one parsed language
// file. Shell 0 always exists and holds the GUI language; further shells are
// created for document languages. Exactly one shell is active, and every
// lookup and edit below acts on it. GUI thread only.
//
// Failures never throw: loads and saves answer false (GLS_GetLastError says
// why), lookups of a section or value that is missing answer std::nullopt or
// -1, and an index out of range is treated like a missing entry.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/atomic_file.h"

namespace translation {

// What a language file's [HEAD] section says of it.
struct TLangHeader {
    std::string Symbol;    // "PL"
    std::u16string Name;   // "Polski"
    std::string FileName;  // the file it was read from; empty for memory or a resource
};

// Told around every load into shell 0, so windows can save state before the
// GUI texts change and set the texts that automatic translation cannot.
class TShellLoadListener {
  public:
    virtual ~TShellLoadListener() = default;
    virtual void OnBeforeShellLoad() = 0;
    virtual void OnShellLoaded() = 0;
};

// Gives the bytes of an embedded language by its resource id, std::nullopt
// when the program holds no such resource.
using TResourceLoader = std::function<std::optional<std::string_view>(int resourceId)>;

// Arguments of a lookup: nine texts, an empty text where the caller has none.
using TGlsArgsA = std::array<std::string, 9>;
using TGlsArgsW = std::array<std::u16string, 9>;

}  // namespace translation

// The listener told around GUI loads (nullptr: nobody), and where embedded
// languages come from.
void GLS_SetAppObject(translation::TShellLoadListener* listener);
void GLS_SetResourceModule(translation::TResourceLoader loader);

// Why the last load or save failed ("" after a success).
// Tests name the fault of a failed load with it.
std::string GLS_GetLastError();
// The system's reason (errno) why the last save failed; 0 after a success
// or a failure the system gave no reason for.
int GLS_GetLastSaveErrno();

// Reads only the header of a resource or file; false when it cannot be read
// or parsed (the header is then left untouched).
bool GLS_LoadShellHdrRes(int resourceId, translation::TLangHeader& header);
bool GLS_LoadShellHdr(const std::string& fileName, translation::TLangHeader& header);

// Replace the active shell's file by a resource, a file or bytes in memory.
// False when it cannot be read or parsed; the shell then keeps what it held.
bool GLS_LoadShellRes(int resourceId);
bool GLS_LoadShell(const std::string& fileName);
bool GLS_LoadShellMem(std::string_view bytes);

// Header of the active shell.
void GLS_GetLangHeader(translation::TLangHeader& header);

// A new empty shell; its index. Activating an index that does not exist
// changes nothing.
int GLS_CreateNewShell();
void GLS_ActivateShell(int index);
int GLS_GetActiveShell();
int GLS_GetShellCount();
// Drops every shell but an empty shell 0, which becomes active.
void GLS_FreeAllShells();

// Writes the active shell to `fileName` through a temporary file renamed over
// it, so a failed write leaves the old file as it was, through `calls`.
// False on failure.
bool GLS_SaveShell(const std::string& fileName,
                   files::TFileCalls& calls = files::SystemFileCalls());
// Keeps a copy of the active shell, and puts the copy back (nothing when
// no copy was taken of this shell).
void GLS_BackupShell();
void GLS_RestoreShell();

// Text of `key` in `section` (following "$include"), with the first `count`
// "%s" replaced by args[0..count-1] in order and "%%" read as "%";
// std::nullopt when the key is not found.
std::optional<std::string> GLS_GetString(std::string_view section, std::string_view key,
                                         const translation::TGlsArgsA& args, int count);
std::optional<std::u16string> GLS_GetStringW(std::string_view section, std::string_view key,
                                             const translation::TGlsArgsW& args, int count);
// GLS_GetStringW with every "||" of the stored text turned into `lineBreak`
// before the arguments are filled in, so a "||" inside an argument stays.
std::optional<std::u16string> GLS_GetLinesW(std::string_view section, std::string_view key,
                                            std::u16string_view lineBreak,
                                            const translation::TGlsArgsW& args, int count);

// Item `index` (from 0) of a ";" list value; std::nullopt when the key or
// the item is missing.
std::optional<std::string> GLS_GetListItem(std::string_view section, std::string_view key,
                                           int index);
std::optional<std::u16string> GLS_GetListItemW(std::string_view section, std::string_view key,
                                               int index);
// Item count of a list value in the section of that index (no "$include");
// 0 when it is missing.
int GLS_GetListItemCount(int sectionIndex, std::string_view key);

int GLS_GetSectionCount();
std::optional<std::string> GLS_GetSectionName(int sectionIndex);
int GLS_GetSectionIndex(std::string_view name);
// Appends a section; its index, -1 for an unusable name.
int GLS_AddSection(std::string_view name);

int GLS_GetValueCount(int sectionIndex);
std::optional<std::string> GLS_GetValueName(int sectionIndex, int valueIndex);
std::optional<std::string> GLS_GetValue(int sectionIndex, int valueIndex);
std::optional<std::u16string> GLS_GetValueW(int sectionIndex, int valueIndex);
// The text exactly as stored ("##" for one "#"); std::nullopt out of range.
std::optional<std::u16string> GLS_GetRawValueW(int sectionIndex, int valueIndex);
int GLS_GetValueIndex(int sectionIndex, std::string_view name);
// Appends key=text (plain text) to a section; its index, or -1.
int GLS_AddValue(int sectionIndex, std::string_view name, std::u16string_view text);
// Sets a value from plain text, or from text already in stored form ("##"
// for "#"). False when out of range.
bool GLS_SetValueW(int sectionIndex, int valueIndex, std::u16string_view text);
bool GLS_SetValueFromRawW(int sectionIndex, int valueIndex, std::u16string_view stored);
