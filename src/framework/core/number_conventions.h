#pragma once

// Where the display functions find the number conventions. Two sources exist
// and every caller picks one: the number section of the active language (the
// GUI language while windows are shown, the document language while a
// document is laid out) and the "user" separators, which the program takes
// from its interface language, so that the screen looks the same whatever the
// desktop's locale. The program registers both at start-up; until then, and
// in tests that inject nothing, the language gives empty texts and the user
// separators are a point and no grouping. Neither the process locale nor the
// environment (LANG, LC_ALL) is ever read or relied on.

#include <string>

class TNumberConventions {
  public:
    virtual ~TNumberConventions() = default;

    // The text of `key` in the active language's number section ("NUMBERS"),
    // UTF-8; "" when the language lacks the key.
    virtual std::string LanguageText(const std::string& key) const = 0;

    // The user's decimal and thousands separators, one UTF-8 character each
    // (the thousands separator may be empty).
    virtual std::string UserDecimalSeparator() const = 0;
    virtual std::string UserThousandSeparator() const = 0;
};

// No language texts; "." as the decimal separator and no thousands
// separator, whatever the environment.
class TPlainNumberConventions : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override;
    std::string UserDecimalSeparator() const override;
    std::string UserThousandSeparator() const override;
};

// The conventions in force: the registered ones, else a TPlainNumberConventions.
const TNumberConventions& NumberConventions();

// Registers the conventions the display functions use (the caller keeps them
// alive); nullptr goes back to the plain ones. Returns the previous
// registration (nullptr for the plain ones) so that a test can restore it.
const TNumberConventions* SetNumberConventions(const TNumberConventions* conventions);
