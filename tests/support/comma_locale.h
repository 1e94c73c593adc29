#pragma once

// A comma locale for the scope of the object (decimal ",", thousands " "),
// with the number words of the active language as the program has them.

#include <string>

#include "framework/core/number_conventions.h"
#include "platform/translation/lookup.h"

class TCommaLocale : public TNumberConventions {
  public:
    TCommaLocale() : FPrevious(SetNumberConventions(this)) {}
    ~TCommaLocale() override { SetNumberConventions(FPrevious); }
    TCommaLocale(const TCommaLocale&) = delete;
    TCommaLocale& operator=(const TCommaLocale&) = delete;
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return ","; }
    std::string UserThousandSeparator() const override { return " "; }

  private:
    const TNumberConventions* FPrevious;
};
