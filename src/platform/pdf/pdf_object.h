#pragma once

// The values of a PDF file's object syntax, as far as an incremental update
// needs them: parsed from the bytes, changed, and written back. Scalars keep
// their token text exactly as read, so a rewritten object says the same thing
// as the original.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdf {

// Thrown for bytes that are not valid PDF syntax.
class EPdfSyntax : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class TPdfKind { Null, Bool, Number, String, Name, Array, Dict, Ref };

// One entry of a dictionary: its key (with the "/") and its value. A struct
// of its own rather than a std::pair: a pair of a type still being defined
// cannot be the element of a vector member on every compiler.
struct TPdfEntry;

struct TPdfValue {
    TPdfKind Kind = TPdfKind::Null;
    std::string Raw;  // token text of a scalar: "12", "/Type", "(abc)", "<FEFF>", "true"
    std::vector<TPdfValue> Items;    // array
    std::vector<TPdfEntry> Entries;  // dictionary, in the order of the file
    long RefNum = 0;                 // reference "RefNum RefGen R"
    long RefGen = 0;

    static TPdfValue MakeRef(long num, long gen);
    static TPdfValue MakeToken(TPdfKind kind, std::string raw);
    static TPdfValue MakeArray();
    static TPdfValue MakeDict();

    bool IsName(std::string_view name) const { return Kind == TPdfKind::Name && Raw == name; }
    // The value under a key ("/Pages") of a dictionary, or null when absent or not a dictionary.
    const TPdfValue* Find(std::string_view key) const;
    // Replaces the value under key, or appends it when absent.
    void Set(std::string_view key, TPdfValue value);
    void Erase(std::string_view key);
};

struct TPdfEntry {
    TPdfEntry(std::string key, TPdfValue value) : first(std::move(key)), second(std::move(value)) {}
    std::string first;  // the key, with its "/"
    TPdfValue second;
};

// Writes a value in PDF syntax.
std::string Serialize(const TPdfValue& value);

// Parses one value starting at pos (leading white space and comments are
// skipped) and moves pos past it. Throws EPdfSyntax.
TPdfValue ParseValue(std::string_view data, std::size_t& pos);

// Skips white space and comments from pos; returns the new position.
std::size_t SkipSpace(std::string_view data, std::size_t pos);

// Reads a keyword or integer token ("xref", "obj", "123") at pos; empty when
// the next token is a delimiter.
std::string ReadToken(std::string_view data, std::size_t& pos);

// The text of a PDF string token as UTF-8: literal or hex, UTF-16BE when it
// starts with the byte order mark, otherwise bytes taken as Latin-1.
std::string DecodeTextString(std::string_view raw);

}  // namespace pdf
