#pragma once

// The settings file's INI form, read and written by ourselves: "[section]"
// lines, "key=value" lines, and every other line (comments, blanks) kept as it
// stands. Sections and keys match in any letter case; of two equal keys the
// first counts. Saving changes only the lines of keys whose value changed and
// appends what is missing, so a file comes back in its own order with the
// sections, keys and comments the program does not know.
//
// Values are held as the file's bytes in UTF-8, where the four escape bytes of
// EscapeIniValue may also stand on their own (they never occur in UTF-8). The
// encoding is decided line by line: a line that is no such UTF-8 comes from
// an earlier version in CP1250 and is converted to that form on loading,
// keeping its escape bytes, while every other line stays byte for byte; the
// file is written back as UTF-8. A file that starts with the UTF-8 signature
// is UTF-8 throughout: a bad sequence in it reads as U+FFFD.
//
// A line longer than kMaxIniLineLength bytes (in the file or once converted to
// UTF-8) is no setting the program wrote:
// it is left out (not read, not written back), and the rest of the file is
// read as usual. Sections and keys are found through indexes, runs of equal
// lines that are no keys are held once, and a section whose name came before
// (which no look-up ever finds) is held as plain lines, so that a file of
// millions of lines or sections loads, is read and is written back in time
// and memory in proportion to its size.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The longest line the settings file is read with (1 MiB): far above any
// value the program writes (the longest are e-mail templates), far below what
// would make a damaged file costly.
inline constexpr size_t kMaxIniLineLength = size_t{1} << 20;

// Replaces, byte by byte, line feed by 250, carriage return by 251, space by
// 247 and double quote by 249, so that a text of several lines, or with
// blanks or quotes at its ends, stays one line that reads back unchanged.
std::string EscapeIniValue(std::string_view text);
// The inverse: 247, 249, 250 and 251 become space, double quote, line feed
// and carriage return; every other byte stays.
std::string UnescapeIniValue(std::string_view text);

class TIniFile {
  public:
    TIniFile() = default;

    // Replaces the content with the file at `path`. False, leaving the content
    // empty, when no file exists there; EFileError when it cannot be read.
    bool LoadFromFile(const std::string& path);
    // Replaces the content with the given bytes of a file.
    void LoadFromBytes(std::string_view bytes);
    // The whole file as UTF-8 without a signature.
    std::string SaveToBytes() const;
    // Writes SaveToBytes atomically (WriteFileAtomically); on failure the old
    // file stays and the EFileError is passed on.
    void SaveToFile(const std::string& path) const;

    // True when a line of the file read was in the code page of earlier
    // versions.
    bool IsLegacyEncoding() const { return FLegacy; }

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Appends an empty section when there is none of that name, so that
    // sections a save creates come in the caller's order.
    void EnsureSection(std::string_view section);

    // The value as stored: trimmed of blanks and of one pair of enclosing
    // double quotes; `fallback` when the key is missing. Escape bytes stay.
    std::string ReadRaw(std::string_view section, std::string_view key,
                        std::string_view fallback) const;
    // The value as text (UTF-8). An escape byte, which the program never
    // writes into a plain value, reads as its letter of CP1250 (the file
    // came from an earlier version).
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // The value unescaped (UnescapeIniValue) and then read as text.
    std::string ReadEscapedString(std::string_view section, std::string_view key,
                                  std::string_view fallback) const;
    // A decimal or "0x" hexadecimal 32-bit integer (a hexadecimal value is
    // taken as its 32 bits); `fallback` for a missing key or other text.
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    // Any integer other than 0 is true; `fallback` as for ReadInteger.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
    // A number with "." or "," as the decimal separator, optionally with an
    // exponent; `fallback` for a missing key or other text.
    double ReadFloat(std::string_view section, std::string_view key, double fallback) const;

    // Sets the value of the first key of that name, appending the key to its
    // section (and the section to the file) when missing. Line breaks in a
    // plain text would break the file: they are written as spaces.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Writes EscapeIniValue of the text.
    void WriteEscapedString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    // "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // The canonical form: "." as the separator, no grouping.
    void WriteFloat(std::string_view section, std::string_view key, double value);

  private:
    struct TLine {
        std::string text;   // the whole line as it will be written
        size_t repeat = 1;  // how many times it stands in a row (never a key's)
        bool isKey = false;
    };
    struct TSection {
        std::string name;           // empty for the lines before the first section
        std::vector<TLine> lines;   // the header first, when there is one, up to
                                    // the last line that is not blank
        std::vector<TLine> blanks;  // the blank lines after them
        // The sections after it, up to the next section of a new name, whose
        // names came before: never read nor written to, they are only kept,
        // header lines included, runs of equal lines once.
        std::vector<TLine> tail;
        // The first line of each key, by its name in lower case.
        std::unordered_map<std::string, size_t> keys;
    };

    const TSection* FindSection(std::string_view section) const;
    TSection* FindSection(std::string_view section);
    const TLine* FindKey(const TSection& section, std::string_view key) const;
    void WriteRaw(std::string_view section, std::string_view key, std::string value);
    // Appends a line to the last section, after the blank lines it holds.
    void AddLine(TLine line);
    // Appends a section whose header line is `header`.
    void AddSection(std::string name, TLine header);
    // Appends a line of a section whose name came before to the tail of the
    // last section.
    void AddTailLine(TLine line);

    // The first section of each name, by its name in lower case.
    std::unordered_map<std::string, size_t> FSectionIndex;
    std::vector<TSection> FSections;
    std::string FLineBreak = "\n";
    bool FLegacy = false;
};
