#pragma once

// Number texts of the active language, as the program wires them at
// start-up, and the separators of a Polish user whatever the environment:
// comma and space.

#include <string>

#include "framework/core/number_conventions.h"
#include "platform/translation/lookup.h"

class TPolishSeparators : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return ","; }
    std::string UserThousandSeparator() const override { return " "; }
};

// Installs the Polish separators for its lifetime.
class TScopedPolishSeparators {
  public:
    TScopedPolishSeparators() : FPrevious(SetNumberConventions(&FSeparators)) {}
    ~TScopedPolishSeparators() { SetNumberConventions(FPrevious); }
    TScopedPolishSeparators(const TScopedPolishSeparators&) = delete;
    TScopedPolishSeparators& operator=(const TScopedPolishSeparators&) = delete;

  private:
    TPolishSeparators FSeparators;
    const TNumberConventions* FPrevious;
};
