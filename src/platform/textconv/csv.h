#pragma once

// CSV records (RFC 4180 quoting). A value that holds the separator, a double
// quote, a CR or an LF is enclosed in double quotes with its inner quotes
// doubled; other values are written bare. Values are 8-bit texts in whatever
// encoding the file uses; only the ASCII separator, quote, CR and LF matter.

#include <string>
#include <string_view>
#include <vector>

namespace textconv {

// One record: the values joined by the separator, without a line break.
std::string CsvEncodeRecord(const std::vector<std::string>& values, char separator);

// Decodes the record that starts at lines[index] into `values` (cleared
// first). A quoted value may hold line breaks, so a record may go on over the
// following lines, which are joined with CR LF inside the value; `index` is
// set to the record's last line. One CR at the end of a line is taken as part
// of its line break. Bare and quoted values may be mixed; text after a closing
// quote up to the separator is kept; a quote that is never closed runs to the
// last line. When `index` is outside the lines, nothing changes and false is
// returned.
bool CsvDecodeRecord(const std::vector<std::string>& lines, int& index,
                     std::vector<std::string>& values, char separator);

// As CsvDecodeRecord for lines cut at their breaks, where breaks[i] is the
// break that ended lines[i] in the text (CR, LF or CR LF; "" for a last line
// without one): a quoted value keeps the very break that stood in it, and
// no CR at the end of a line is taken for part of its break. A last line
// without a break joins the next one with CR LF. `breaks` holds one break
// per line.
bool CsvDecodeRecord(const std::vector<std::string>& lines, const std::vector<std::string>& breaks,
                     int& index, std::vector<std::string>& values, char separator);

// Gathers the lines of one CSV record at a time, as CsvDecodeRecord reads
// them, for a reader that meets the lines one by one: a record ends with the
// first line that leaves no quoted value open (one CR at the end of a line
// belongs to its line break). A quote that is never closed leaves the record
// open to the last line; the caller then takes what was gathered.
class TCsvRecordLines {
  public:
    explicit TCsvRecordLines(char separator) : FSeparator(separator) {}

    // Appends the line to the record; true when the record ends with it.
    bool Add(std::string line);
    // The record's lines so far, to decode from index 0.
    const std::vector<std::string>& Lines() const { return FLines; }
    bool Empty() const { return FLines.empty(); }
    // No quoted value is open after the lines so far.
    bool Closed() const { return !FOpen; }
    // The bytes of the lines gathered so far.
    size_t Bytes() const { return FBytes; }
    // Drops the lines gathered: the next line begins a record.
    void Clear();

  private:
    char FSeparator;
    bool FOpen = false;
    size_t FBytes = 0;
    std::vector<std::string> FLines;
};

// Text cells that a spreadsheet would take for a formula. A cell needs the
// guard when it starts with '=', '+', '-', '@', a tab or a CR and is no number
// (an optional sign, then digits with at most one '.' or ',' among them, such
// as "-12,50"), or when it starts with a "'" followed by a cell that needs
// the guard (so that a cell that already starts with "'=" comes back too).
bool CsvCellNeedsGuard(std::string_view cell);
// The cell with a "'" in front when it needs the guard, else unchanged; the
// export writes text cells through it.
std::string CsvGuardCell(std::string cell);
// Takes off the "'" that CsvGuardCell would have put in front, and nothing
// else: CsvUnguardCell(CsvGuardCell(x)) == x for every x, and a cell that
// CsvGuardCell cannot have written stays as it is.
std::string CsvUnguardCell(std::string cell);

}  // namespace textconv
