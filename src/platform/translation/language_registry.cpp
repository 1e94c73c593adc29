/*
 * Keeps the GUI and document languages as records, each tied to a shell of the lookup engine, and
 * decides which shell the lookups hit. Much of the work goes through one shared state, the active
 * shell: loading, reading and repairing all act on it, so a record has to be activated before its
 * texts are touched. The GUI languages are loaded first, then the built-in document languages,
 * then the user's files, because messages need GUI texts and repairs need the Polish reference. A
 * user file is created, restored or completed in its shell, then saved from there. Scope objects
 * and a stack of codes put the earlier shell back after each detour.
 */
#include "platform/translation/language_registry.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/file_reasons.h"
#include "platform/translation/language_file.h"
#include "platform/translation/language_state.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "platform/translation/shells.h"
#include "resources/embedded_resource.h"

namespace translation {

namespace {

int& LoadedGUICode() {
    return RunLanguages().loadedGUICode;
}

// Codes of the document languages to return to, innermost last; -1 marks a switch made while no
// document language was active.
std::vector<int>& SwitchStack() {
    return RunLanguages().switchStack;
}

// Installed as the engine's resource module by UseEmbeddedLanguages and also called directly by
// EmbeddedGUITexts. An unknown id gives nullopt, which the latter skips.
std::optional<std::string_view> EmbeddedLanguage(int resourceId) {
    switch (resourceId) {
        case kResGuiPolish:
            return resources::EmbeddedResource("lang/pl.lng");
        case kResGuiEnglish:
            return resources::EmbeddedResource("lang/en.lng");
        case kResDocPolish:
            return resources::EmbeddedResource("lang/pl.dlng");
        case kResDocEnglish:
            return resources::EmbeddedResource("lang/en.dlng");
        case kResDocGerman:
            return resources::EmbeddedResource("lang/de.dlng");
        default:
            return std::nullopt;
    }
}

// Restores the shell that was active when it was made.
class TActiveShellKeeper {
  public:
    TActiveShellKeeper() : shell_(GLS_GetActiveShell()) {}
    ~TActiveShellKeeper() { GLS_ActivateShell(shell_); }
    // Copying is barred because each copy would activate the remembered shell again when it dies,
    // possibly in the middle of other work.
    TActiveShellKeeper(const TActiveShellKeeper&) = delete;
    TActiveShellKeeper& operator=(const TActiveShellKeeper&) = delete;

  private:
    int shell_;
};

std::u16string Wide(const std::string& text) {
    return textconv::Utf8ToUtf16(text);
}

// A message of section INIT about a user file, shown in the GUI language
// while the file's own shell is active.
int TellUser(const char* key, const std::string& path, int flags) {
    // The scope ends when this function returns, so the caller finds its document shell active
    // again and can go on to fill or save it.
    TGUILangScope gui(LoadedGUILanguage());
    return ShowMessageBox(GLS_LngStrW("INIT", key, Wide(path)), flags);
}

// The file's bytes; nullopt, `kind` saying what the path names, when it is
// no regular file or cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path, files::TPathKind& kind) {
    std::string bytes;
    if (!files::ReadRegularFile(path, files::kLanguageFileMaxBytes, bytes, kind)) {
        return std::nullopt;
    }
    return bytes;
}

// A missing file is not special: it can vanish between the existence check and the read, and then
// gets the ordinary "inaccessible" box.
bool IsSpecialFile(files::TPathKind kind) {
    return kind != files::TPathKind::Regular && kind != files::TPathKind::Missing;
}

// The record's shell takes the reference's texts and header; the record
// keeps pointing at its own file.
void FillFromReference(TLanguageRecord& record) {
    const TLanguageRecord* reference = GetReferentialRes();
    const std::string path = record.FileName;
    // Load prefers a file name to a resource id, so the name has to be empty while the reference's
    // resource is read. The record's own shell must already be active, since Load fills whichever
    // shell is.
    record.FileName.clear();
    // With no reference record registered, the built-in Polish resource is named directly, so the
    // fill does not depend on the registry.
    record.ResourceId = reference != nullptr ? reference->ResourceId : kResDocPolish;
    record.Load();
    record.FileName = path;
    // Back to 0, the mark of a file language; a later Load then reads the file again.
    record.ResourceId = 0;
}

// Changes A to Z only, so "Before" becomes "before" while letters outside ASCII stay as they are.
std::u16string LowerAscii(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return text;
}

// A text cut to its first character (a surrogate pair counts as one).
std::u16string FirstCharacter(const std::u16string& text) {
    if (text.empty()) {
        return text;
    }
    // A character above U+FFFF takes two units: U+1F600 is D83D DE00, and cutting after one unit
    // would leave half a character. A high surrogate standing alone at the end is returned as one
    // unit.
    const bool pair = text.size() > 1 && text[0] >= 0xD800 && text[0] <= 0xDBFF;
    return text.substr(0, pair ? 2 : 1);
}

// One value of a section in the active shell, by section index.
struct TValueRef {
    int section;
    std::string key;

    // Looked up afresh on each call, in whichever shell is active then; the section index is valid
    // only for the shell it was read from.
    int Index() const { return GLS_GetValueIndex(section, key); }
    std::u16string Text() const { return GLS_GetValueW2(section, Index()); }
    // Writes the text when it differs (adding the value when it is missing);
    // true when the shell changed.
    bool Write(const std::u16string& text) const {
        const int index = Index();
        if (index < 0) {
            return GLS_AddValue(section, key, text) >= 0;
        }
        // An equal text counts as no change, so a file whose values are already right is not saved
        // again or reported as adjusted.
        if (GLS_GetValueW2(section, index) == text) {
            return false;
        }
        return GLS_SetValueW(section, index, text);
    }
};

// The reference's texts of `keys` in `section`, read from its shell.
std::vector<std::u16string> ReferenceTexts(const TLanguageRecord& reference, const char* section,
                                           const std::vector<std::string>& keys) {
    // Leaves the reference shell active; the caller must activate its target before writing. The
    // section index is taken here because the same section may stand elsewhere in another shell.
    reference.Activate();
    const int s = GLS_GetSectionIndex(section);
    std::vector<std::u16string> texts;
    for (const std::string& key : keys) {
        texts.push_back(TValueRef{s, key}.Text());
    }
    return texts;
}

// Languages of amounts and payment terms in words. German has its own
// words too: a user language copied from the German one keeps "DE" rather
// than being switched to Polish words.
const std::initializer_list<const char16_t*> kWordLanguages = {u"pl", u"en", u"de", u"generic"};

int PercentSigns(const std::u16string& text) {
    int count = 0;
    for (char16_t c : text) {
        count += c == u'%' ? 1 : 0;
    }
    return count;
}

bool IsOneOf(const std::u16string& text, std::initializer_list<const char16_t*> allowed) {
    for (const char16_t* candidate : allowed) {
        if (text == candidate) {
            return true;
        }
    }
    return false;
}

// An unknown code leaves the active shell as it was, which lets SwitchToGUILang choose a fallback.
bool ActivateIn(const TLanguageContainer& registry, int code) {
    const TLanguageRecord* record = registry.FindByCode(code);
    if (record == nullptr) {
        return false;
    }
    record->Activate();
    return true;
}

// A document language record in a shell of its own, which becomes active.
TLanguageRecord* AddActiveDocLang(int code, int resourceId, const std::string& path) {
    auto owned = std::make_unique<TLanguageRecord>();
    owned->FileName = path;
    owned->ResourceId = resourceId;
    owned->Code = code;
    owned->ShellIndex = GLS_CreateNewShell();
    TLanguageRecord* record = DocLanguages().Add(std::move(owned));
    // Activated before returning because the callers load or fill the new shell straight away. The
    // record stays registered even when that load fails.
    record->Activate();
    return record;
}

}  // namespace

void TLanguageRecord::Activate() const {
    GLS_ActivateShell(ShellIndex);
}

bool TLanguageRecord::LoadHeader() {
    // Installed on each load, so no caller has to set up the resource module beforehand.
    UseEmbeddedLanguages();
    TLangHeader header;
    bool loaded = false;
    if (!FileName.empty()) {
        loaded = GLS_LoadShellHdr(FileName, header);
    } else if (ResourceId != 0) {
        loaded = GLS_LoadShellHdrRes(ResourceId, header);
    }
    if (loaded) {
        Name = header.Name;
        Symbol = header.Symbol;
        FileName = header.FileName;
    }
    return loaded;
}

bool TLanguageRecord::Load() {
    UseEmbeddedLanguages();
    bool loaded = false;
    // The file name wins over the resource id; with neither, nothing is loaded and false is
    // returned. The texts go into the active shell, not into ShellIndex, so the caller activates
    // the record first.
    if (!FileName.empty()) {
        loaded = GLS_LoadShell(FileName);
    } else if (ResourceId != 0) {
        loaded = GLS_LoadShellRes(ResourceId);
    }
    if (loaded) {
        TLangHeader header;
        GLS_GetLangHeader(header);
        Name = header.Name;
        Symbol = header.Symbol;
        // An embedded language keeps an empty name whatever the header reports; a name here would
        // make the next Load look for a file instead of the resource.
        FileName = FileName.empty() ? std::string() : header.FileName;
        // Codes overlap between the registries (0 is Polish in both), so the code alone proves
        // nothing. Comparing the pointer makes sure that this very record is the registered GUI
        // language.
        if (ShellIndex == 0 && GUILanguages().FindByCode(Code) == this) {
            LoadedGUICode() = Code;
        }
    }
    return loaded;
}

TLanguageRecord* TLanguageContainer::getPointer(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return records_[static_cast<size_t>(index)].get();
}

TLanguageRecord* TLanguageContainer::GetActive() const {
    // For the GUI registry this gives the first record on shell 0, whichever language was loaded
    // there last; LoadedGUILanguage tells which one that is.
    return FindByDLLIndex(GLS_GetActiveShell());
}

// Codes are not checked for uniqueness when added; of two equal codes the earlier record is found.
TLanguageRecord* TLanguageContainer::FindByCode(int code) const {
    for (const auto& record : records_) {
        if (record->Code == code) {
            return record.get();
        }
    }
    return nullptr;
}

TLanguageRecord* TLanguageContainer::FindByDLLIndex(int shellIndex) const {
    if (shellIndex < 0) {
        return nullptr;
    }
    for (const auto& record : records_) {
        if (record->ShellIndex == shellIndex) {
            return record.get();
        }
    }
    return nullptr;
}

TLanguageRecord* TLanguageContainer::Add(std::unique_ptr<TLanguageRecord> record) {
    // Records are held by pointer, so addresses handed out earlier stay valid when the vector
    // grows. They end when the container is replaced, as in ResetLanguages.
    records_.push_back(std::move(record));
    return records_.back().get();
}

TLanguageContainer& GUILanguages() {
    return RunLanguages().gui;
}

TLanguageContainer& DocLanguages() {
    return RunLanguages().documents;
}

std::vector<std::u16string> EmbeddedGUITexts(std::string_view section, std::string_view key) {
    // Parsed once: the embedded files never change while the program runs.
    static const std::vector<TLanguageFile> files = [] {
        std::vector<TLanguageFile> parsed;
        for (int resourceId : {kResGuiPolish, kResGuiEnglish}) {
            const std::optional<std::string_view> bytes = EmbeddedLanguage(resourceId);
            std::string error;
            std::optional<TLanguageFile> file =
                bytes ? TLanguageFile::Parse(*bytes, error) : std::nullopt;
            // A file that does not parse is left out rather than reported, so the result may hold
            // fewer texts than there are languages, and a position in it does not identify the
            // language.
            if (file)
                parsed.push_back(std::move(*file));
        }
        return parsed;
    }();
    std::vector<std::u16string> texts;
    for (const TLanguageFile& file : files)
        if (std::optional<std::string> text = file.Find(section, key))
            texts.push_back(textconv::Utf8ToUtf16(*text));
    return texts;
}

void UseEmbeddedLanguages() {
    GLS_SetResourceModule(&EmbeddedLanguage);
}

TLanguageRecord* LoadEmbeddedGUILang(int code, int resourceId) {
    auto record = std::make_unique<TLanguageRecord>();
    record->Code = code;
    record->ResourceId = resourceId;
    // Set without creating a shell: GUI languages share shell 0, so registering one must not
    // disturb the texts already there.
    record->ShellIndex = 0;
    record->LoadHeader();
    return GUILanguages().Add(std::move(record));
}

bool LoadEmbeddedDocLang(int code, int resourceId) {
    TLanguageRecord* record = AddActiveDocLang(code, resourceId, "");
    return record->Load();
}

namespace {

// A full disk, told once for all the user files of a folder: each file's own
// box would blame the file ("not accessible for writing") for what is the
// disk's fault.
struct TDiskFullNotice {
    std::string folder;
    bool told = false;
};

// After a failed save of `path`: the box of `key` about the file, or the
// notice of a full disk when that was the reason.
void ReportFailedSave(TDiskFullNotice& notice, const char* key, const std::string& path,
                      int flags) {
    // Read before any box is shown, while it still belongs to the save that failed.
    const int reason = GLS_GetLastSaveErrno();
    if (reason == ENOSPC || reason == EDQUOT) {
        // Later files of the same folder find the flag set and stay silent: three failed saves on
        // a full disk give one box.
        if (!notice.told) {
            notice.told = true;
            TellUser("DiskFullDocTransl", notice.folder, kMbWarning);
        }
        return;
    }
    TellUser(key, path, flags);
}

void LoadUserDocLang(int code, const std::string& path, TDiskFullNotice& notice,
                     files::TFileCalls& calls) {
    // From here on the new shell is active, and the fills, loads and saves below rely on that.
    TLanguageRecord* record = AddActiveDocLang(code, 0, path);

    std::error_code ignored;
    // The error_code form does not throw; a path that cannot be examined gives false and is
    // handled as missing.
    if (!std::filesystem::exists(path, ignored)) {
        record->MadeAnew = true;
        FillFromReference(*record);
        // A failed save costs only the file: the shell already holds the reference texts and the
        // language can be used in this run.
        if (!GLS_SaveShell(path, calls)) {
            ReportFailedSave(notice, "WarnCantSaveCreatedDocTransl", path, kMbWarning);
        }
        return;
    }
    files::TPathKind kind = files::TPathKind::Regular;
    const std::optional<std::string> bytes = ReadFileBytes(path, kind);
    if (!bytes) {
        // The size limit is told apart by errno, which has to be read before other calls can
        // overwrite it.
        const bool tooLarge = kind == files::TPathKind::Regular && errno == EFBIG;
        if (IsSpecialFile(kind) || tooLarge) {
            // The scope is opened here, not in TellUser, because the box joins the reason with a
            // second text and both are put together while the GUI shell is active.
            TGUILangScope gui(LoadedGUILanguage());
            const std::string reason = tooLarge
                                           ? TooLargeFileText(path, files::kLanguageFileMaxBytes)
                                           : NotRegularFileText(path, kind);
            ShowMessageBox(
                Wide(reason + "\n\n" + GLS_LngStr("INIT", "ErrorDocTranslInaccessible", path)),
                kMbWarning);
        } else {
            TellUser("ErrorDocTranslInaccessible", path, kMbWarning);
        }
        // The file itself is not written on this path; only the shell gets the reference texts.
        FillFromReference(*record);
        return;
    }
    if (!GLS_LoadShellMem(*bytes)) {
        // Filled before the question, so the shell has texts whatever the user answers. Only a Yes
        // overwrites the file, and the order in the condition matters: the question comes first,
        // and a No skips the save.
        FillFromReference(*record);
        if (TellUser("DocTranslRestorePrompt", path, kMbYesNoQuestion) == kIdYes &&
            !GLS_SaveShell(path, calls)) {
            ReportFailedSave(notice, "ErrorCannotRestoreDocTransl", path, kMbWarning);
        }
        return;
    }
    // The texts came from memory, not through the record's Load, so name and symbol are copied
    // here by hand; FileName already holds the path.
    TLangHeader header;
    GLS_GetLangHeader(header);
    record->Name = header.Name;
    record->Symbol = header.Symbol;

    const TLanguageRecord* reference = GetReferentialRes();
    if (reference == nullptr) {
        return;
    }
    bool changed = VerifyResource(*reference, *record);
    if (!changed) {
        changed = VerifyStrictValues(*record, *reference);
    }
    if (changed) {
        if (GLS_SaveShell(path, calls)) {
            TellUser("WarnDocTranslAdjusted", path, kMbInformation);
        } else {
            ReportFailedSave(notice, "WarnDocTranslAdjustedCantSave", path, kMbWarning);
        }
        // A header the repair has just added must show in the pickers.
        GLS_GetLangHeader(header);
        record->Name = header.Name;
        record->Symbol = header.Symbol;
    }
}

}  // namespace

void LoadDocLang(int code, const std::string& path, files::TFileCalls& calls) {
    // A notice of its own for this one file; LoadDocLanguages shares one among the three.
    TDiskFullNotice notice{std::filesystem::path(path).parent_path().string()};
    LoadUserDocLang(code, path, notice, calls);
}

void LoadEmbeddedGUILanguages() {
    // Load fills the active shell, so shell 0 must be active when this runs; later messages about
    // user files take their texts from it.
    LoadEmbeddedGUILang(kLangPolish, kResGuiPolish)->Load();
    // Only the header is read, enough to list the language. Loading its texts would replace the
    // Polish ones in shell 0.
    LoadEmbeddedGUILang(kLangEnglish, kResGuiEnglish);
}

void LoadDocLanguages(const std::string& userFolder, files::TFileCalls& calls) {
    // Each language added below activates its new shell; on leaving, the shell active before the
    // call is current again.
    const TActiveShellKeeper keeper;
    // Polish comes before the user files because GetReferentialRes looks it up to fill and repair
    // them.
    LoadEmbeddedDocLang(kLangPolish, kResDocPolish);
    LoadEmbeddedDocLang(kLangEnglish, kResDocEnglish);
    LoadEmbeddedDocLang(kLangGerman, kResDocGerman);
    const std::filesystem::path folder(userFolder);
    TDiskFullNotice notice{userFolder};
    for (int i = 0; i < 3; ++i) {
        // Names count from 1 and codes from 31: i = 1 gives "user2.dlng" with code 32.
        const std::string name = "user" + std::to_string(i + 1) + ".dlng";
        LoadUserDocLang(kLangUser1 + i, (folder / name).string(), notice, calls);
    }
}

TLanguageRecord* GetReferentialRes() {
    return DocLanguages().FindByCode(kLangPolish);
}

bool VerifyResource(const TLanguageRecord& reference, const TLanguageRecord& target) {
    const TActiveShellKeeper keeper;
    bool changed = false;
    reference.Activate();
    const int sections = GLS_GetSectionCount();
    for (int rs = 0; rs < sections; ++rs) {
        // The previous round left the target active, so the reference has to be activated again
        // before its section is read.
        reference.Activate();
        const std::string name = GLS_GetSectionName2(rs);
        // The values are copied out first because both languages can be read only while active;
        // this way the shell changes twice per section instead of twice per value.
        std::vector<std::pair<std::string, std::u16string>> values;
        for (int v = 0, n = GLS_GetValueCount(rs); v < n; ++v) {
            values.emplace_back(GLS_GetValueName2(rs, v), GLS_GetValueW2(rs, v));
        }
        target.Activate();
        // Sections are matched by name, since the target may hold them in another order or have
        // extra ones.
        int ts = GLS_GetSectionIndex(name);
        if (ts < 0) {
            ts = GLS_AddSection(name);
            changed = true;
        }
        for (const auto& [key, text] : values) {
            // Only absence is tested. A value present with a wrong text is left for
            // VerifyStrictValues to judge.
            if (GLS_GetValueIndex(ts, key) < 0) {
                GLS_AddValue(ts, key, text);
                changed = true;
            }
        }
    }
    return changed;
}

bool VerifyStrictValues(const TLanguageRecord& target, const TLanguageRecord& reference) {
    const TActiveShellKeeper keeper;
    bool changed = false;

    const std::vector<std::string> separators = {"DecimalSeparator", "ThousandSeparator"};
    const std::vector<std::string> formats = {"CurrencySignPos", "CurrencyISOCodePos",
                                              "NumbersToWords", "Months", "Digits"};
    // All reference texts are gathered before the target is activated, because each of these calls
    // makes the reference shell active.
    const std::vector<std::u16string> refSeparators =
        ReferenceTexts(reference, "Numbers", separators);
    const std::vector<std::u16string> refFormats = ReferenceTexts(reference, "Numbers", formats);
    const std::u16string refDateWords =
        ReferenceTexts(reference, "Payments", {"PaymentDateToWords"})[0];
    const std::u16string refVatId = ReferenceTexts(reference, "Commons", {"DrawerVatID"})[0];

    target.Activate();
    const int numbers = GLS_GetSectionIndex("Numbers");
    // A section the target lacks is passed over here; adding sections is the work of
    // VerifyResource.
    if (numbers >= 0) {
        const TValueRef decimal{numbers, separators[0]};
        const TValueRef thousand{numbers, separators[1]};
        std::u16string d = FirstCharacter(decimal.Text());
        std::u16string t = FirstCharacter(thousand.Text());
        // Equal separators would make a number ambiguous, so both are replaced as a pair. With ","
        // and ", " the first characters are both "," and the reference's two are used; two empty
        // texts also count as equal.
        if (d == t) {
            d = refSeparators[0];
            t = refSeparators[1];
        }
        // Write stands on the left of || so that it runs even when something has changed already;
        // the other way round, the second repair would be skipped. A separator longer than one
        // character is stored cut to its first.
        changed = decimal.Write(d) || changed;
        changed = thousand.Write(t) || changed;

        const std::u16string sign = LowerAscii(TValueRef{numbers, formats[0]}.Text());
        const std::u16string iso = LowerAscii(TValueRef{numbers, formats[1]}.Text());
        const std::u16string words = LowerAscii(TValueRef{numbers, formats[2]}.Text());
        // The five values are judged together. Letter case is ignored for the words, so "Before"
        // passes and stays as written, while the lists need exactly 12 months and 10 digits.
        const bool valid =
            IsOneOf(sign, {u"after", u"before"}) && IsOneOf(iso, {u"after", u"before"}) &&
            GLS_GetListItemCount(numbers, "Months") == 12 &&
            GLS_GetListItemCount(numbers, "Digits") == 10 && IsOneOf(words, kWordLanguages);
        if (!valid) {
            // One faulty value resets the whole group: with 11 months, the sign positions, number
            // words and digits are taken from the reference too. Write leaves alone those that
            // already match.
            for (size_t i = 0; i < formats.size(); ++i) {
                changed = TValueRef{numbers, formats[i]}.Write(refFormats[i]) || changed;
            }
        }
    }
    const int payments = GLS_GetSectionIndex("Payments");
    if (payments >= 0) {
        const TValueRef dateWords{payments, "PaymentDateToWords"};
        if (!IsOneOf(LowerAscii(dateWords.Text()), kWordLanguages)) {
            changed = dateWords.Write(refDateWords) || changed;
        }
    }
    const int commons = GLS_GetSectionIndex("Commons");
    if (commons >= 0) {
        const TValueRef vatId{commons, "DrawerVatID"};
        const std::u16string text = vatId.Text();
        // Exactly one percent sign, and it must begin "%s". "VAT %s" passes; "5% VAT %s" has two
        // signs, "VAT %d" has no "%s", and "%%s" contains "%s" but counts two, so these three are
        // replaced.
        if (text.find(u"%s") == std::u16string::npos || PercentSigns(text) != 1) {
            changed = vatId.Write(refVatId) || changed;
        }
    }
    return changed;
}

bool ActivateGUILang(int code) {
    return ActivateIn(GUILanguages(), code);
}

bool ActivateDocLang(int code) {
    return ActivateIn(DocLanguages(), code);
}

int LoadedGUILanguage() {
    return LoadedGUICode();
}

void SwitchToGUILang(int code) {
    const TLanguageRecord* document = DocLanguages().GetActive();
    // Pushed even when no document language is active, so that each switch has one entry for its
    // BackToDocLang. With document 31 active, two nested switches push 31 and then -1; the inner
    // return pops -1 and keeps the GUI shell, the outer pops 31 and activates that document.
    SwitchStack().push_back(document != nullptr ? document->Code : -1);
    // An unknown code, such as the -1 that LoadedGUILanguage gives before any load, still reaches
    // the GUI shell.
    if (document != nullptr && !ActivateGUILang(code)) {
        // Every GUI language lives in shell 0.
        GLS_ActivateShell(0);
    }
}

void BackToDocLang() {
    // A return without a matching switch does nothing.
    if (SwitchStack().empty()) {
        return;
    }
    const int code = SwitchStack().back();
    SwitchStack().pop_back();
    if (code != -1) {
        ActivateDocLang(code);
    }
}

void ResetLanguages() {
    // Replacing the containers destroys their records, so pointers obtained from them earlier must
    // not be used afterwards.
    GUILanguages() = TLanguageContainer();
    DocLanguages() = TLanguageContainer();
    SwitchStack().clear();
    LoadedGUICode() = -1;
    // The records and remembered codes go as well, since a shell index kept past this call would
    // no longer name its language's shell.
    GLS_FreeAllShells();
}

}  // namespace translation
