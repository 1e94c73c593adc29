/*
 * Keeps the run's numbered shells and does every load, lookup, edit and save on the active one. A
 * load takes bytes from a file, the registered resource loader or memory, parses them into a
 * TLanguageFile and replaces the shell's file only once that has worked. Lookups find a UTF-8 text
 * there, convert it for the wide forms and then fill in the arguments. Edits change the parsed
 * file in memory until GLS_SaveShell writes it out. Loads and saves share one lastError, so read
 * it before starting the next. The resource loader must be set before an embedded language is
 * asked for.
 */
#include "platform/translation/shells.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/context/application_context.h"
#include "platform/files/atomic_file.h"
#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"
#include "platform/files/system_error_text.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_file.h"
#include "platform/translation/language_state.h"

using translation::TLangHeader;
using translation::TLanguageFile;
using translation::TShell;

namespace translation {

// TPart is local to the function, so no other code can name this part of the context; everything
// reaches it through here.
TLanguageState& RunLanguages() {
    // A part of the run's context: a new run (a test's context too) starts
    // with no shell loaded and no language registered.
    struct TPart {
        TLanguageState languages;
    };
    return ApplicationContext().Part<TPart>().languages;
}

}  // namespace translation

namespace {

// Looked up afresh on each call, so that no reference to an earlier run's engine is kept.
translation::TShellEngine& Engine() {
    return translation::RunLanguages().engine;
}

// The reference is good only until a shell is added or the shells are freed, since the vector may
// then move or destroy its elements.
const TLanguageFile& ActiveFile() {
    return Engine().Active().file;
}
TLanguageFile& ActiveFileForEdit() {
    return Engine().Active().file;
}

// The whole file's bytes, or std::nullopt with the reason left in lastError, where the callers
// leave it untouched.
std::optional<std::string> ReadWholeFile(const std::string& fileName) {
    std::string bytes;
    files::TPathKind kind = files::TPathKind::Regular;
    if (files::ReadRegularFile(fileName, files::kLanguageFileMaxBytes, bytes, kind))
        return bytes;
    // A path of the wrong kind is named as such first. A missing one goes on to the errno
    // branches, where the system's own text explains it.
    if (kind != files::TPathKind::Regular && kind != files::TPathKind::Missing)
        Engine().lastError = "Cannot read " + fileName + ": not a regular file.";
    else if (errno == EFBIG)
        Engine().lastError = "Cannot read " + fileName + ": larger than " +
                             std::to_string(files::kLanguageFileMaxBytes) + " bytes.";
    else
        Engine().lastError = "Cannot open " + fileName + ": " + files::SystemErrorText(errno);
    return std::nullopt;
}

std::optional<std::string_view> ResourceBytes(int resourceId) {
    std::optional<std::string_view> bytes;
    // An empty std::function would throw when called, so an unset loader is treated like an
    // unknown id and both end in the same error.
    if (Engine().resources) {
        bytes = Engine().resources(resourceId);
    }
    if (!bytes) {
        Engine().lastError = "No embedded language " + std::to_string(resourceId) + ".";
    }
    return bytes;
}

// Puts the origin in front of the parser's error, so that lastError tells which resource or file
// was at fault. On success lastError is left alone; the callers clear it.
std::optional<TLanguageFile> ParseReporting(std::string_view bytes, const std::string& origin) {
    std::string error;
    std::optional<TLanguageFile> file = TLanguageFile::Parse(bytes, error);
    if (!file) {
        Engine().lastError = origin + ": " + error;
    }
    return file;
}

// The parse of an embedded language. The program's embedded languages do
// not change while it runs, and every run reads their headers and loads them
// again (each test of a binary is a run of its own): each is parsed once per
// process, and a load takes a copy, which shares the parsed lines until the
// run changes its own. Found by the bytes themselves, so a resource module
// that gives other bytes has them parsed as given; a parse that fails is not
// kept (it is made again, with its error, each time).
std::optional<TLanguageFile> ParseEmbedded(std::string_view bytes, const std::string& origin) {
    struct TParsed {
        // An owned copy, because an entry outlives the call and the view it was looked up with.
        std::string bytes;
        TLanguageFile file;
    };
    static std::mutex lock;
    static std::vector<TParsed> parsed;
    constexpr size_t kKept = 16;  // the program embeds five
    {
        const std::lock_guard<std::mutex> hold(lock);
        // A hit compares the full bytes and returns a copy made under the lock, so the caller may
        // edit its file without touching the kept one.
        for (const TParsed& entry : parsed) {
            if (entry.bytes == bytes) {
                return entry.file;
            }
        }
    }
    // Parsed with the lock released, so a slow parse holds up nobody. Two threads may then both
    // parse and keep the same bytes, which costs an entry but changes no result.
    std::optional<TLanguageFile> file = ParseReporting(bytes, origin);
    if (file) {
        const std::lock_guard<std::mutex> hold(lock);
        // Once 16 entries are kept, further languages are still parsed and returned, only not
        // remembered. Nothing is ever dropped from the list.
        if (parsed.size() < kKept) {
            parsed.push_back(TParsed{std::string(bytes), *file});
        }
    }
    return file;
}

// A missing Symbol or Name becomes an empty text, so a file that parses but lacks them still gives
// a header.
TLangHeader HeaderOf(const TLanguageFile& file, const std::string& fileName) {
    TLangHeader header;
    header.Symbol = file.Find("HEAD", "Symbol").value_or("");
    header.Name = textconv::Utf8ToUtf16(file.Find("HEAD", "Name").value_or(""));
    header.FileName = fileName;
    return header;
}

bool ReadHeader(std::optional<std::string_view> bytes, const std::string& origin,
                const std::string& fileName, TLangHeader& header, bool embedded = false) {
    // Without bytes the reader has already written its reason to lastError, which must survive
    // this return.
    if (!bytes) {
        return false;
    }
    std::optional<TLanguageFile> file =
        embedded ? ParseEmbedded(*bytes, origin) : ParseReporting(*bytes, origin);
    if (!file) {
        return false;
    }
    // Assigned only after a successful parse, which keeps the caller's header untouched on
    // failure.
    header = HeaderOf(*file, fileName);
    Engine().lastError.clear();
    return true;
}

// The common end of all three loads. `origin` is used for error messages only, while `fileName` is
// stored in the shell and is empty for resources and memory.
bool LoadActive(std::optional<std::string_view> bytes, const std::string& origin,
                const std::string& fileName, bool embedded = false) {
    if (!bytes) {
        return false;
    }
    translation::TShellEngine& engine = Engine();
    // Decided once, before anything runs, so that both listener calls are made or neither is.
    // Loads into a document shell stay silent.
    const bool gui = engine.active == 0 && engine.listener != nullptr;
    if (gui) {
        engine.listener->OnBeforeShellLoad();
    }
    std::optional<TLanguageFile> file =
        embedded ? ParseEmbedded(*bytes, origin) : ParseReporting(*bytes, origin);
    if (file) {
        // Reached only with a parsed file, so after a failed parse the shell keeps its old file
        // and name.
        engine.Active().file = std::move(*file);
        engine.Active().fileName = fileName;
        engine.lastError.clear();
    }
    // Also told after a failed parse, since OnBeforeShellLoad has already run. When there were no
    // bytes at all, neither call is made.
    if (gui) {
        engine.listener->OnShellLoaded();
    }
    return file.has_value();
}

// First `count` "%s" take the arguments in order; "%%" is one "%"; any other
// "%" and the "%s" beyond `count` stay as written. Arguments are not scanned.
template <typename Text, typename Args>
Text Fill(const Text& format, const Args& args, int count) {
    Text out;
    out.reserve(format.size());
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const auto c = format[i];
        // A "%" at the very end has no next character to look at and is copied as it is.
        if (c == '%' && i + 1 < format.size()) {
            const auto next = format[i + 1];
            if (next == '%') {
                out += c;
                ++i;
                continue;
            }
            // Both limits matter: `count` may be larger than the array. With count 1 and the
            // argument "a", "%s-%s %%" becomes "a-%s %".
            if (next == 's' && used < count && used < static_cast<int>(args.size())) {
                out += args[static_cast<size_t>(used++)];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    return textconv::Utf16ToUtf8(text);
}

bool WriteAtomically(const std::string& fileName, const std::string& bytes,
                     files::TFileCalls& calls) {
    std::string& error = Engine().lastError;
    std::string reason;
    if (!files::WriteFileAtomically(fileName, {bytes}, reason, files::TNewFileAccess::Private,
                                    calls)) {
        // Saved before the message is built, because the string work that follows could change
        // errno.
        Engine().lastSaveErrno = errno;
        error = "Cannot write " + fileName + ": " + reason;
        return false;
    }
    Engine().lastSaveErrno = 0;
    error.clear();
    return true;
}

}  // namespace

void GLS_SetAppObject(translation::TShellLoadListener* listener) {
    Engine().listener = listener;
}

void GLS_SetResourceModule(translation::TResourceLoader loader) {
    Engine().resources = std::move(loader);
}

std::string GLS_GetLastError() {
    return Engine().lastError;
}

int GLS_GetLastSaveErrno() {
    return Engine().lastSaveErrno;
}

bool GLS_LoadShellHdrRes(int resourceId, TLangHeader& header) {
    return ReadHeader(ResourceBytes(resourceId), "resource " + std::to_string(resourceId), "",
                      header, true);
}

// `bytes` must stay alive through the call, as ReadHeader gets only a view of it. If reading
// failed, the parse is skipped and the reader's error stands.
bool GLS_LoadShellHdr(const std::string& fileName, TLangHeader& header) {
    std::optional<std::string> bytes = ReadWholeFile(fileName);
    return bytes && ReadHeader(*bytes, fileName, fileName, header);
}

bool GLS_LoadShellRes(int resourceId) {
    return LoadActive(ResourceBytes(resourceId), "resource " + std::to_string(resourceId), "",
                      true);
}

bool GLS_LoadShell(const std::string& fileName) {
    std::optional<std::string> bytes = ReadWholeFile(fileName);
    return bytes && LoadActive(*bytes, fileName, fileName);
}

bool GLS_LoadShellMem(std::string_view bytes) {
    return LoadActive(bytes, "memory", "");
}

void GLS_GetLangHeader(TLangHeader& header) {
    header = HeaderOf(ActiveFile(), Engine().Active().fileName);
}

// The new shell is not activated; the caller does that with the index returned. Indices stay valid
// until GLS_FreeAllShells, as shells are only ever appended.
int GLS_CreateNewShell() {
    Engine().shells.emplace_back();
    return static_cast<int>(Engine().shells.size()) - 1;
}

void GLS_ActivateShell(int index) {
    // Active() indexes the vector unchecked, so this test is what keeps `active` in range.
    if (index >= 0 && index < GLS_GetShellCount()) {
        Engine().active = index;
    }
}

int GLS_GetActiveShell() {
    return Engine().active;
}

int GLS_GetShellCount() {
    return static_cast<int>(Engine().shells.size());
}

// Backups go with their shells, and every index but 0 stops existing. The listener is not told
// that shell 0 was emptied.
void GLS_FreeAllShells() {
    Engine().shells.assign(1, TShell{});
    Engine().active = 0;
}

bool GLS_SaveShell(const std::string& fileName, files::TFileCalls& calls) {
    return WriteAtomically(fileName, ActiveFile().Serialize(), calls);
}

// Each shell has one backup, so a second call overwrites the first.
void GLS_BackupShell() {
    Engine().Active().backup = ActiveFile();
}

void GLS_RestoreShell() {
    TShell& shell = Engine().Active();
    if (shell.backup) {
        // Copied rather than moved, so the same backup can be restored again after further edits.
        shell.file = *shell.backup;
    }
}

std::optional<std::string> GLS_GetString(std::string_view section, std::string_view key,
                                         const translation::TGlsArgsA& args, int count) {
    std::optional<std::string> text = ActiveFile().Find(section, key);
    if (!text) {
        return std::nullopt;
    }
    return Fill(*text, args, count);
}

std::optional<std::u16string> GLS_GetStringW(std::string_view section, std::string_view key,
                                             const translation::TGlsArgsW& args, int count) {
    std::optional<std::string> text = ActiveFile().Find(section, key);
    if (!text) {
        return std::nullopt;
    }
    return Fill(textconv::Utf8ToUtf16(*text), args, count);
}

std::optional<std::u16string> GLS_GetLinesW(std::string_view section, std::string_view key,
                                            std::u16string_view lineBreak,
                                            const translation::TGlsArgsW& args, int count) {
    std::optional<std::string> text = ActiveFile().Find(section, key);
    if (!text) {
        return std::nullopt;
    }
    const std::u16string stored = textconv::Utf8ToUtf16(*text);
    std::u16string broken;
    broken.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // Pairs are taken from the left: "a|||b" becomes "a", the break, then "|b". A single "|"
        // stays.
        if (stored[i] == u'|' && i + 1 < stored.size() && stored[i + 1] == u'|') {
            broken += lineBreak;
            ++i;
        } else {
            broken += stored[i];
        }
    }
    // Filling comes last, so a "%" in `lineBreak` would be read as part of the format.
    return Fill(broken, args, count);
}

std::optional<std::string> GLS_GetListItem(std::string_view section, std::string_view key,
                                           int index) {
    std::optional<std::string> list = ActiveFile().Find(section, key);
    if (!list || index < 0) {
        return std::nullopt;
    }
    // `list` is held in a local so that its text outlives the items split from it; the chosen item
    // is returned as a string of its own.
    const auto items = translation::SplitListItems(*list);
    if (index >= static_cast<int>(items.size())) {
        return std::nullopt;
    }
    return std::string(items[static_cast<size_t>(index)]);
}

std::optional<std::u16string> GLS_GetListItemW(std::string_view section, std::string_view key,
                                               int index) {
    std::optional<std::string> item = GLS_GetListItem(section, key, index);
    if (!item) {
        return std::nullopt;
    }
    return textconv::Utf8ToUtf16(*item);
}

int GLS_GetListItemCount(int sectionIndex, std::string_view key) {
    const int value = ActiveFile().ValueIndex(sectionIndex, key);
    if (value < 0) {
        return 0;
    }
    // The value can be dereferenced because ValueIndex has just found it, and its temporary text
    // lasts until the items are counted.
    return static_cast<int>(
        translation::SplitListItems(*ActiveFile().Value(sectionIndex, value)).size());
}

int GLS_GetSectionCount() {
    return ActiveFile().SectionCount();
}

std::optional<std::string> GLS_GetSectionName(int sectionIndex) {
    if (sectionIndex < 0 || sectionIndex >= GLS_GetSectionCount()) {
        return std::nullopt;
    }
    return ActiveFile().SectionName(sectionIndex);
}

int GLS_GetSectionIndex(std::string_view name) {
    return ActiveFile().SectionIndex(name);
}

int GLS_AddSection(std::string_view name) {
    return ActiveFileForEdit().AddSection(name);
}

int GLS_GetValueCount(int sectionIndex) {
    return ActiveFile().ValueCount(sectionIndex);
}

std::optional<std::string> GLS_GetValueName(int sectionIndex, int valueIndex) {
    // Checked against the section's own count, so a valid index in one section may be missing in
    // another.
    if (valueIndex < 0 || valueIndex >= GLS_GetValueCount(sectionIndex)) {
        return std::nullopt;
    }
    return ActiveFile().ValueName(sectionIndex, valueIndex);
}

std::optional<std::string> GLS_GetValue(int sectionIndex, int valueIndex) {
    return ActiveFile().Value(sectionIndex, valueIndex);
}

std::optional<std::u16string> GLS_GetValueW(int sectionIndex, int valueIndex) {
    std::optional<std::string> value = GLS_GetValue(sectionIndex, valueIndex);
    if (!value) {
        return std::nullopt;
    }
    return textconv::Utf8ToUtf16(*value);
}

// Reads the stored form, the counterpart of GLS_SetValueFromRawW: a text shown as "#1" comes back
// as "##1". Mixing the raw and plain calls would double or lose a "#".
std::optional<std::u16string> GLS_GetRawValueW(int sectionIndex, int valueIndex) {
    std::optional<std::string> value = ActiveFile().RawValue(sectionIndex, valueIndex);
    if (!value) {
        return std::nullopt;
    }
    return textconv::Utf8ToUtf16(*value);
}

int GLS_GetValueIndex(int sectionIndex, std::string_view name) {
    return ActiveFile().ValueIndex(sectionIndex, name);
}

// The wide text is converted to UTF-8, the form the parsed file holds. The change stays in memory
// until the shell is saved, and the listener is not told.
int GLS_AddValue(int sectionIndex, std::string_view name, std::u16string_view text) {
    return ActiveFileForEdit().AddValue(sectionIndex, name, ToUtf8(text));
}

bool GLS_SetValueW(int sectionIndex, int valueIndex, std::u16string_view text) {
    return ActiveFileForEdit().SetValue(sectionIndex, valueIndex, ToUtf8(text));
}

bool GLS_SetValueFromRawW(int sectionIndex, int valueIndex, std::u16string_view stored) {
    return ActiveFileForEdit().SetRawValue(sectionIndex, valueIndex, ToUtf8(stored));
}
