#pragma once

// The user locale's number separators fixed for a test's scope, so that no
// test depends on the machine's locale.

#include <string>

#include "framework/core/number_conventions.h"

class TUserLocaleNumbers : public TNumberConventions {
  public:
    TUserLocaleNumbers(std::string decimal, std::string thousand)
        : FDecimal(std::move(decimal)),
          FThousand(std::move(thousand)),
          FPrevious(SetNumberConventions(this)) {}
    ~TUserLocaleNumbers() override { SetNumberConventions(FPrevious); }
    TUserLocaleNumbers(const TUserLocaleNumbers&) = delete;
    TUserLocaleNumbers& operator=(const TUserLocaleNumbers&) = delete;

    std::string LanguageText(const std::string&) const override { return {}; }
    std::string UserDecimalSeparator() const override { return FDecimal; }
    std::string UserThousandSeparator() const override { return FThousand; }

  private:
    std::string FDecimal;
    std::string FThousand;
    const TNumberConventions* FPrevious;
};
