#pragma once

// CSV records (RFC 4180 quoting). A value that holds the separator, a double
// quote, a CR or an LF is enclosed in double quotes with its inner quotes
// doubled; other values are written bare. Values are 8-bit texts in whatever
// encoding the file uses; only the ASCII separator, quote, CR and LF matter.

#include <string>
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

}  // namespace textconv
