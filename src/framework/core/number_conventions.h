#pragma once

// Where the display functions find the user's number conventions. Two sources
// exist and every caller picks one: the number section of the active language
// (the GUI language while windows are shown, the document language while a
// document is laid out) and the user's own locale. The program registers the
// translation engine's lookup at start-up; until then, and in tests that inject
// nothing, the language gives empty texts and the locale comes from the
// environment. The process locale is never changed or relied on.

#include <string>

class TNumberConventions {
  public:
    virtual ~TNumberConventions() = default;

    // The text of `key` in the active language's number section ("NUMBERS"),
    // UTF-8; "" when the language lacks the key.
    virtual std::string LanguageText(const std::string& key) const = 0;

    // The user locale's decimal and thousands separators, one UTF-8
    // character each (the thousands separator may be empty).
    virtual std::string UserDecimalSeparator() const = 0;
    virtual std::string UserThousandSeparator() const = 0;
};

// No language texts; the user locale's separators are read afresh at each call
// from the environment (LC_ALL, LC_NUMERIC, LANG) through a locale object of
// its own; "." and "" when the environment names no usable locale.
class TSystemNumberConventions : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override;
    std::string UserDecimalSeparator() const override;
    std::string UserThousandSeparator() const override;
};

// The conventions in force: the registered ones, else a TSystemNumberConventions.
const TNumberConventions& NumberConventions();

// Registers the conventions the display functions use (the caller keeps them
// alive); nullptr goes back to the system ones. Returns the previous
// registration (nullptr for the system ones) so that a test can restore it.
const TNumberConventions* SetNumberConventions(const TNumberConventions* conventions);
