#pragma once

// One language file held in memory: sections of key=value lines, kept line by
// line so that a file loaded and saved without edits is written back byte for
// byte (byte-order mark, padding before "=", blank lines and line ends alike).
//
// Format: UTF-8, usually beginning with a byte-order mark, lines ending CR LF
// (LF alone is kept as found). A section begins with a line "[NAME]"; a value
// is a line "key=text" where the key may be padded with blanks or tabs and
// the text runs to the end of the line. Section names and keys match in any
// ASCII letter case. A key "$include" names further sections (a ";" list) in
// which a lookup that misses goes on; the section's own values come first.
//
// Stored form of a text: "##" stands for one "#". Texts handed to SetValue
// and AddValue are plain and get each "#" doubled on the way in.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace translation {

class TLanguageFile {
  public:
    // An empty file (no sections) that will be written with a byte-order mark
    // and CR LF line ends.
    TLanguageFile() = default;

    // Parses `bytes`. On failure returns std::nullopt and puts into `error`
    // why (line number and fault): text that is not UTF-8, a line that is
    // neither blank, a section heading nor key=value, a value before the first
    // section, an "$include" of a section the file lacks, or sections that
    // include each other in a cycle.
    static std::optional<TLanguageFile> Parse(std::string_view bytes, std::string& error);

    // The file's bytes; equal to the parsed bytes until something is changed.
    std::string Serialize() const;

    int SectionCount() const { return static_cast<int>(data_->sections.size()); }
    // Name as written between the brackets (trimmed); empty when out of range.
    std::string SectionName(int section) const;
    // First section of that name in any letter case; -1 when none.
    int SectionIndex(std::string_view name) const;
    // Appends an empty section at the end of the file and returns its index;
    // -1 when the name is empty or holds a bracket or a line break.
    int AddSection(std::string_view name);

    int ValueCount(int section) const;
    // Key as written (trimmed); empty when out of range.
    std::string ValueName(int section, int value) const;
    // The text with "##" read as "#"; std::nullopt when out of range.
    std::optional<std::string> Value(int section, int value) const;
    // The text exactly as stored in the file.
    std::optional<std::string> RawValue(int section, int value) const;
    // First value of that key in any letter case; -1 when none.
    int ValueIndex(int section, std::string_view key) const;
    // Appends key=text after the section's last value and returns its index;
    // -1 when the section does not exist or the key is empty or holds "=" or
    // a line break. Line breaks in the text become blanks (a value is one line).
    int AddValue(int section, std::string_view key, std::string_view text);
    // Replaces a value's text (plain, or already in stored form); false when
    // out of range. Line breaks become blanks.
    bool SetValue(int section, int value, std::string_view text);
    bool SetRawValue(int section, int value, std::string_view stored);

    // Text of `key` in `section`, then in the sections its "$include" names,
    // depth first in list order; a section is searched at most once per
    // lookup, so a cycle made by later edits cannot hang it. std::nullopt
    // when no searched section has the key.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  private:
    struct TLine {
        std::string text;               // without the line end
        std::string eol;                // "\r\n", "\n" or "" for a last line without one
        size_t eq = std::string::npos;  // position of "=" in a value line
    };
    struct TSection {
        std::string name;
        TLine heading;
        std::vector<TLine> lines;                       // values and blank lines, in file order
        std::vector<size_t> values;                     // indexes into lines of the value lines
        std::unordered_map<std::string, int> keyIndex;  // folded key -> first value
    };

    void Reindex(TSection& section);
    std::string DefaultEol() const;
    std::optional<std::string> FindIn(int section, std::string_view key,
                                      std::vector<bool>& visited) const;
    std::vector<int> IncludedSections(int section, std::vector<std::string>* missing) const;
    bool CheckIncludes(std::string& error) const;

    // The file's lines and indexes, shared by copies of the file until one
    // of them changes (a copy of a parsed file costs no second parse).
    struct TData {
        bool bom = true;
        std::vector<TLine> preamble;  // blank lines before the first section
        std::vector<TSection> sections;
        std::unordered_map<std::string, int> sectionIndex;  // folded name -> first section
    };
    const TData& D() const { return *data_; }
    // The data to change, made this file's own first when shared.
    TData& W();

    std::shared_ptr<TData> data_ = std::make_shared<TData>();
};

// Items of a list value: each item is closed by ";"; a last piece without
// ";" counts only when it is not empty. Items are returned as written.
std::vector<std::string_view> SplitListItems(std::string_view list);

// Decodes the stored form ("##" -> "#") and encodes a plain text ("#" -> "##").
std::string DecodeStoredText(std::string_view stored);
std::string EncodeStoredText(std::string_view text);

// ASCII upper-case copy, used to fold section names and keys.
std::string FoldName(std::string_view name);

// The text without leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text);

}  // namespace translation
