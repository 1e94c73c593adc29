#pragma once

// The rows in which the document-language editor shows a language: every
// section as a heading followed by its values, sections apart by an empty
// separator row; and the way edited texts go back into the language's shell.
// Both act on the active translation shell. GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

enum class TTranslationRowKind : std::uint8_t {
    Heading = 0,    // "[SECTION]"
    Value = 1,      // key=text, editable
    Include = 2,    // "$include" key, read-only
    Separator = 3,  // empty row between sections
};

struct TTranslationRow {
    TTranslationRowKind Kind = TTranslationRowKind::Separator;
    // Running number of the value over the whole language, from 1; 0 for
    // headings and separators.
    int Number = 0;
    // "[SECTION]" for a heading, the key for a value.
    std::string Name;
    // The value's text in its stored form ("##" stands for one "#"), so that
    // an unedited text goes back unchanged; empty for headings and separators.
    std::u16string Text;
};

// The rows of the active shell in file order.
std::vector<TTranslationRow> ReadShellRows();

// An edited text in its stored form: blanks around it removed, and every "#"
// that is not part of a "##" pair doubled ("a#b" -> "a##b", "a##b" stays,
// "a#" -> "a##").
std::u16string ToStoredText(std::u16string_view text);

// Writes the texts of the value and "$include" rows into the active shell as
// their stored form (ToStoredText), in the section of the heading above
// them. A row goes to the value at its position in the section when that
// value has the row's key, else to the first value of that key; a key or
// section the shell lacks is added, so that rows read from another language
// land under their own keys.
void WriteShellRows(const std::vector<TTranslationRow>& rows);
