#pragma once

// The program's languages: GUI languages (windows and messages; all share
// shell 0, so loading one replaces the other's texts) and document languages
// (printed documents; each keeps a shell of its own for the whole process).
// Also which shell a lookup hits, and the repair of the user's document-
// language files against the built-in Polish one. GUI thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/atomic_file.h"

namespace translation {

// Embedded languages by resource id.
constexpr int kResGuiPolish = 10002;
constexpr int kResGuiEnglish = 10003;
constexpr int kResDocPolish = 10011;
constexpr int kResDocEnglish = 10012;
constexpr int kResDocGerman = 10013;

// Language codes: GUI 0 Polish, 1 English; documents 0 Polish (the
// reference), 1 English, 2 German, 31..33 the user's files.
constexpr int kLangPolish = 0;
constexpr int kLangEnglish = 1;
constexpr int kLangGerman = 2;
constexpr int kLangUser1 = 31;

class TLanguageRecord {
  public:
    std::string FileName;  // full path of a user file; empty for an embedded language
    int ResourceId = 0;    // embedded language; 0 for a file language
    int Code = 0;
    int ShellIndex = 0;
    std::string Symbol;
    std::u16string Name;
    // A user file that was missing when the languages were loaded, made
    // anew from the reference: what used it now prints the reference texts
    // (the start-up tells the user what uses it).
    bool MadeAnew = false;

    // Makes the record's shell the active one.
    void Activate() const;
    // Reads only the header of the file (or, with no file name, the
    // resource); sets Name, Symbol and FileName. False when it cannot.
    bool LoadHeader();
    // Loads the file or resource into the active shell; on success sets Name
    // and Symbol from its header. False when nothing could be loaded.
    bool Load();
};

class TLanguageContainer {
  public:
    int Count() const { return static_cast<int>(records_.size()); }
    // nullptr out of range.
    TLanguageRecord* getPointer(int index) const;
    // The first record on the active shell, or nullptr.
    TLanguageRecord* GetActive() const;
    TLanguageRecord* FindByCode(int code) const;
    // nullptr for a negative index.
    TLanguageRecord* FindByDLLIndex(int shellIndex) const;
    // Takes ownership; returns the record.
    TLanguageRecord* Add(std::unique_ptr<TLanguageRecord> record);

  private:
    std::vector<std::unique_ptr<TLanguageRecord>> records_;
};

// The two registries, created on first use, in loading order.
TLanguageContainer& GUILanguages();
TLanguageContainer& DocLanguages();

// Bytes of an embedded language by resource id (the engine's resource
// module; installed by the loaders below).
void UseEmbeddedLanguages();

// A GUI language record (shell 0) with its header read; no texts loaded.
TLanguageRecord* LoadEmbeddedGUILang(int code, int resourceId);
// A document language in a new shell, activated and loaded; the load's result.
bool LoadEmbeddedDocLang(int code, int resourceId);
// A user document language from `path`: created from the reference when
// missing, completed and checked when present; the user is told of every
// repair (see language_registry.cpp). Never fails: at worst the shell holds
// the reference texts.
// Tests load one user file with it to show each repair on its own; the
// start-up loads all three through LoadDocLanguages. A file is written
// through `calls`.
void LoadDocLang(int code, const std::string& path,
                 files::TFileCalls& calls = files::SystemFileCalls());

// The start-up's language loading: the embedded GUI languages with Polish
// loaded (so texts exist before the user's choice is known), and the three
// embedded document languages with user1..user3.dlng from `userFolder`. A
// save of those files that meets a full disk (ENOSPC, EDQUOT) is told once,
// naming the folder, in place of each file's own box.
void LoadEmbeddedGUILanguages();
void LoadDocLanguages(const std::string& userFolder,
                      files::TFileCalls& calls = files::SystemFileCalls());

// The document language with code 0, or nullptr before it is loaded.
TLanguageRecord* GetReferentialRes();

// Completes `target` with every section and value of `reference` that it
// lacks (reference texts); true when something was added. Existing values
// and target-only entries stay. The active shell is restored.
bool VerifyResource(const TLanguageRecord& reference, const TLanguageRecord& target);
// Enforces the values the document scripts depend on (separators, number
// and date words, the VAT ID placeholder), copying faulty ones from
// `reference`; true when something was changed. The active shell is restored.
bool VerifyStrictValues(const TLanguageRecord& target, const TLanguageRecord& reference);

// Activate the record of that code; false (nothing changed) when the
// registry has no such code.
bool ActivateGUILang(int code);
bool ActivateDocLang(int code);

// Code of the GUI language last loaded into shell 0 (-1 before any).
int LoadedGUILanguage();

// While a document language is active, show GUI texts: SwitchToGUILang
// activates GUI language `code` and remembers the document language;
// BackToDocLang activates it again. Pairs nest; a switch made while the GUI
// shell is active remembers nothing and its BackToDocLang activates nothing.
void SwitchToGUILang(int code);
void BackToDocLang();

// SwitchToGUILang for a scope: BackToDocLang runs on leaving it, also when
// an exception passes.
class TGUILangScope {
  public:
    explicit TGUILangScope(int code) { SwitchToGUILang(code); }
    ~TGUILangScope() { BackToDocLang(); }
    TGUILangScope(const TGUILangScope&) = delete;
    TGUILangScope& operator=(const TGUILangScope&) = delete;
};

// The text of `key` in `section` of each embedded GUI language (Polish,
// then English), read from the program's own language files whatever shell
// is active; a language that lacks the key gives none. Never throws.
std::vector<std::u16string> EmbeddedGUITexts(std::string_view section, std::string_view key);

// Forgets both registries and every shell. Tests only: each starts from no
// languages with it, as the program does once.
void ResetLanguages();

}  // namespace translation
