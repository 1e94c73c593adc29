#pragma once

// An embedded interface language loaded for the scope of the object, with
// its conventions for dates and numbers in force as the program puts them at
// a language load (the screen's locale and the user's separators); after it
// the languages are forgotten and the plain conventions come back.

#include "framework/core/number_conventions.h"
#include "platform/translation/language_registry.h"
#include "shell/toolkit/interface_locale.h"

class TScopedInterfaceLanguage {
  public:
    explicit TScopedInterfaceLanguage(int code) {
        translation::ResetLanguages();
        translation::LoadEmbeddedGUILanguages();
        FLoaded = translation::GUILanguages().FindByCode(code)->Load();
        SetInterfaceConventions(ActiveLanguageConventions());
        FPrevious = SetNumberConventions(&InterfaceNumberConventions());
    }
    ~TScopedInterfaceLanguage() {
        SetNumberConventions(FPrevious);
        SetInterfaceConventions(TInterfaceConventions());
        translation::ResetLanguages();
    }
    TScopedInterfaceLanguage(const TScopedInterfaceLanguage&) = delete;
    TScopedInterfaceLanguage& operator=(const TScopedInterfaceLanguage&) = delete;

    // Whether the language loaded.
    bool Loaded() const { return FLoaded; }

  private:
    bool FLoaded = false;
    const TNumberConventions* FPrevious = nullptr;
};

// The English interface texts loaded again after a scoped language, for the
// later tests of a binary whose fixtures load them only once.
inline void ReloadEnglishInterface() {
    translation::LoadEmbeddedGUILanguages();
    translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load();
}
