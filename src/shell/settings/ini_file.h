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
// read as usual. The text read is held in one block that the lines point
// into (only lines written own their text), sections and keys are found
// through indexes over those names in place, runs of equal lines that are no
// keys are held once, and a section whose name came before (which no look-up
// ever finds) is held as plain lines, so that a file of millions of lines,
// keys or sections loads, is read and is written back in time and memory in
// proportion to its size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TFileSystem;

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

    // Replaces the content with the file at `path`, read through
    // `fileSystem`. False, leaving the content empty, when no file exists
    // there; EFileError when it cannot be read.
    bool LoadFromFile(TFileSystem& fileSystem, const std::string& path);
    // Replaces the content with the given bytes of a file.
    void LoadFromBytes(std::string_view bytes);
    // The whole file as UTF-8 without a signature.
    std::string SaveToBytes() const;
    // Writes SaveToBytes atomically through `fileSystem`
    // (WriteFileAtomically); on failure the old file stays and the EFileError
    // is passed on.
    void SaveToFile(TFileSystem& fileSystem, const std::string& path) const;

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
    // A line of the file. The lines read lie one after another in FText, the
    // file's text as read (a converted line in its UTF-8 form); a line the
    // program wrote, changed or added owns its text among FOwned. A file of
    // a million keys so costs its text and 16 bytes a line, not a string each.
    struct TLine {
        uint64_t start = 0;        // where the text lies in FText, or its index in FOwned
        uint32_t length : 30 = 0;  // the text's length in FText
        uint32_t isKey : 1 = 0;
        uint32_t owned : 1 = 0;
        // How many times it stands in a row (never a key's); a longer run is
        // held as several.
        uint32_t repeat = 1;
    };
    // The text of a line the program wrote or changed.
    struct TOwnedText {
        std::string text;
        // For a key's line, the name it is found by: the name the key had when
        // read, or as it was given when the program added it (which a save
        // and a reading may trim, or cut at an "=" it held).
        std::string key;
    };

    // Names to items (sections by their names, a section's key lines by
    // theirs), matched with A-Z as a-z: an open-addressing table of item
    // numbers and the names' hashes, with linear probing. The names are not
    // copied: a look-up reads an item's name through `nameOf(item)` where
    // the hashes agree. An index keeps the first item of each name.
    class TNameIndex {
      public:
        static constexpr uint32_t kNone = UINT32_MAX;

        // The item of that name, or kNone.
        template <class TNameOf>
        uint32_t Find(std::string_view name, const TNameOf& nameOf) const;
        // Files the item under its name unless an item of that name is there.
        template <class TNameOf>
        void Add(uint32_t item, std::string_view name, const TNameOf& nameOf);
        // The same with the name's hash (NameHash) given.
        template <class TNameOf>
        void Add(uint32_t item, std::string_view name, uint32_t hash, const TNameOf& nameOf);
        // Brings the slot a name of that hash is looked for first into the
        // caches.
        void Prefetch(uint32_t hash) const;
        // Room for `count` names in all without growing.
        void Reserve(size_t count);
        void Clear();

      private:
        struct TSlot {
            uint32_t item = kNone;
            uint32_t hash = 0;
        };
        void Rehash(size_t size);

        std::vector<TSlot> FSlots;  // none, or a power of two of them
        size_t FCount = 0;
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
        // The first line of each key (its place in `lines`), by its name.
        TNameIndex keys;
    };

    std::string_view Text(const TLine& line) const {
        return line.owned ? std::string_view(FOwned[line.start].text)
                          : std::string_view(FText.data() + line.start, line.length);
    }
    // The name a key line is found by.
    std::string_view KeyName(const TLine& line) const;
    // A line owning its text.
    TLine OwnedLine(std::string text, std::string key);
    void Clear();
    // Files each section's keys, once the file is read.
    void IndexKeys();

    const TSection* FindSection(std::string_view section) const;
    TSection* FindSection(std::string_view section);
    // The place of the key's line in the section's lines, or TNameIndex::kNone.
    uint32_t FindKeyLine(const TSection& section, std::string_view key) const;
    const TLine* FindKey(const TSection& section, std::string_view key) const;
    void WriteRaw(std::string_view section, std::string_view key, std::string value);
    // Appends a line to the last section, after the blank lines it holds.
    // False when the line was counted in the run of equal lines before it
    // (its text in FText is then not needed).
    bool AddLine(TLine line);
    // Appends a section whose header line is `header`.
    void AddSection(std::string name, TLine header);
    // Appends a line of a section whose name came before to the tail of the
    // last section; false as for AddLine.
    bool AddTailLine(TLine line);

    // The first section of each name (its place in FSections).
    TNameIndex FSectionIndex;
    std::vector<TSection> FSections;
    std::string FText;
    std::vector<TOwnedText> FOwned;
    std::string FLineBreak = "\n";
    bool FLegacy = false;
};
