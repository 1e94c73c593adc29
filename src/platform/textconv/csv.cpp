/*
 * Writes and reads CSV records whose quoted values may run over several lines, and marks cells
 * that a spreadsheet could take for formulas. Both decoding calls share one walk over the lines;
 * TCsvRecordLines repeats that walk on lines as they arrive, to tell when a record is complete, so
 * the quoting rules must change in both places together. Guarding is a separate step on single
 * cells: neither the encoder nor the decoder applies it.
 */
#include "platform/textconv/csv.h"

#include <algorithm>
#include <string_view>

#include "platform/textconv/ascii.h"

namespace textconv {

// Quotes a value only when it holds the separator, a quote or a line break. No line break is added
// at the end, and an empty list gives the same empty line as one empty value.
std::string CsvEncodeRecord(const std::vector<std::string>& values, char separator) {
    std::string line;
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += separator;
        const std::string& v = values[i];
        // The length 4 leaves out the closing NUL of the array, so a NUL inside a value does not
        // cause quoting.
        if (v.find_first_of(std::string_view(special, 4)) == std::string::npos) {
            line += v;
            continue;
        }
        line += '"';
        // Inner quotes are doubled: a"b is written as "a""b".
        for (const char c : v) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}

namespace {

// The line without its break: with no breaks given, one CR at its end.
std::string_view LineAt(const std::vector<std::string>& lines,
                        const std::vector<std::string>* breaks, size_t i) {
    std::string_view line = lines[i];
    if (breaks == nullptr && !line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// What joins line i to the next inside a quoted value.
std::string_view BreakAfter(const std::vector<std::string>* breaks, size_t i) {
    // A missing or empty entry counts as CR LF, so the list of breaks may be shorter than the list
    // of lines.
    if (breaks == nullptr || i >= breaks->size() || (*breaks)[i].empty())
        return "\r\n";
    return (*breaks)[i];
}

// On entry index is the record's first line, on return its last, so the caller adds one to reach
// the next record. With an index out of range, index and values stay unchanged.
bool DecodeRecord(const std::vector<std::string>& lines, const std::vector<std::string>* breaks,
                  int& index, std::vector<std::string>& values, char separator) {
    if (index < 0 || static_cast<size_t>(index) >= lines.size())
        return false;
    values.clear();
    size_t row = static_cast<size_t>(index);
    std::string_view line = LineAt(lines, breaks, row);
    size_t pos = 0;
    std::string value;
    for (;;) {
        // One value starts at pos.
        value.clear();
        // A quote opens a quoted value only as its first character; in ab"c it is plain text.
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            for (;;) {
                if (pos >= line.size()) {
                    if (row + 1 >= lines.size())
                        break;  // never closed: ends with the last line
                    // The break is taken for the current row before the row moves on. An empty
                    // line inside the quotes comes through here again and adds its own break, so
                    // "a, an empty line and b" give a, two breaks and b.
                    value += BreakAfter(breaks, row);
                    line = LineAt(lines, breaks, ++row);
                    pos = 0;
                    continue;
                }
                const char c = line[pos++];
                if (c != '"') {
                    value += c;
                } else if (pos < line.size() && line[pos] == '"') {
                    value += '"';
                    ++pos;
                } else {
                    break;
                }
            }
        }
        // Also picks up text between a closing quote and the separator: "ab"c gives abc. With no
        // separator left, the minimum turns npos into the line's end.
        const size_t end = std::min(line.find(separator, pos), line.size());
        value.append(line.substr(pos, end - pos));
        values.push_back(value);
        if (end >= line.size())
            break;
        // After a trailing separator pos equals the line length, and the next round adds one empty
        // value: "a," gives two values.
        pos = end + 1;
    }
    index = static_cast<int>(row);
    return true;
}

}  // namespace

bool CsvDecodeRecord(const std::vector<std::string>& lines, int& index,
                     std::vector<std::string>& values, char separator) {
    return DecodeRecord(lines, nullptr, index, values, separator);
}

bool CsvDecodeRecord(const std::vector<std::string>& lines, const std::vector<std::string>& breaks,
                     int& index, std::vector<std::string>& values, char separator) {
    return DecodeRecord(lines, &breaks, index, values, separator);
}

// Returns true once the record is complete. Lines pile up until Clear is called. The trailing CR
// is ignored only for the walk; the stored line and the byte count keep it.
bool TCsvRecordLines::Add(std::string line) {
    std::string_view text = line;
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    // The walk of CsvDecodeRecord, keeping only whether a quoted value is
    // still open at the end of the line.
    size_t pos = 0;
    // A line that follows an open quote starts inside the value, so its first quote may close the
    // value rather than open one.
    bool open = FOpen;
    for (;;) {
        if (!open) {
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                open = true;
            } else {
                const size_t end = text.find(FSeparator, pos);
                if (end == std::string_view::npos)
                    break;
                pos = end + 1;
                continue;
            }
        }
        // Inside a quoted value: up to its next quote.
        const size_t quote = text.find('"', pos);
        if (quote == std::string_view::npos)
            break;
        pos = quote + 1;
        if (pos < text.size() && text[pos] == '"') {
            ++pos;
            continue;
        }
        open = false;
        // After the closing quote the rest of the value is plain text, so further quotes are
        // skipped up to the separator.
        const size_t end = text.find(FSeparator, pos);
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    FOpen = open;
    FBytes += line.size();
    // The move comes last because text is a view of line and the size is still needed above.
    FLines.push_back(std::move(line));
    return !FOpen;
}

void TCsvRecordLines::Clear() {
    FLines.clear();
    FBytes = 0;
    // Without this reset the next record's first line would be read as the inside of a quoted
    // value.
    FOpen = false;
}

namespace {

// An optional sign, then digits with at most one '.' or ',' among them.
bool IsPlainNumber(std::string_view cell) {
    size_t i = 0;
    if (i < cell.size() && (cell[i] == '-' || cell[i] == '+'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < cell.size(); ++i) {
        if (IsAsciiDigit(cell[i])) {
            digits = true;
        } else if ((cell[i] == '.' || cell[i] == ',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A sign or point alone is no number. "-5,20" passes, while "-1+2" and "1.234,56" fail in the
    // loop.
    return digits;
}

bool StartsFormula(std::string_view cell) {
    if (cell.empty())
        return false;
    switch (cell.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            // Signed numbers such as "-12,5" stay as they are; "-A1" counts as a formula.
            return !IsPlainNumber(cell);
        default:
            return false;
    }
}

}  // namespace

// Leading apostrophes are looked through so that guarding can be undone: a cell that already reads
// '=1 becomes ''=1 and comes back as '=1. A cell of nothing but apostrophes needs no guard.
bool CsvCellNeedsGuard(std::string_view cell) {
    // "'" * k followed by a formula start; iterative, so a long run of quotes
    // costs no stack.
    const size_t quotes = cell.find_first_not_of('\'');
    return quotes != std::string_view::npos && StartsFormula(cell.substr(quotes));
}

std::string CsvGuardCell(std::string cell) {
    if (CsvCellNeedsGuard(cell))
        cell.insert(cell.begin(), '\'');
    return cell;
}

// Removes one apostrophe, and only where CsvGuardCell would have put it: '=1 becomes =1, but 'abc
// and '-5 keep theirs.
std::string CsvUnguardCell(std::string cell) {
    if (!cell.empty() && cell.front() == '\'' &&
        CsvCellNeedsGuard(std::string_view(cell).substr(1)))
        cell.erase(0, 1);
    return cell;
}

}  // namespace textconv
