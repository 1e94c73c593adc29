#pragma once

// The rows a dictionary is filled from: one catalogue query asked for through
// the database client (action 3), its answer read from the select XML form.
// The dictionaries use this until they run their queries as select queries.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TDictionaryRows {
    std::vector<uint32_t> Columns;               // the field id of each column
    std::vector<std::vector<std::string>> Rows;  // UTF-8 cells, one per column

    // The position of the column with that field id; -1 when none has it.
    int32_t ColumnOf(uint32_t fieldId) const;
};

// Posts a select of the query kind with no conditions and reads the answer.
// Throws Network::EDatabaseError for a refusal and, with the malformed-reply
// text, for an answer that is not the select form.
TDictionaryRows RunDictionaryQuery(int32_t queryKind);

// Reads a select answer: the XML declaration, a root "select" with a
// "columns" element of "column" elements (attribute "symbol": the field id)
// and "record" elements of "fld" elements (attribute "value"). A record with
// another number of cells than there are columns, or a column without a
// numeric symbol, makes the answer malformed (EDatabaseError).
TDictionaryRows ReadDictionaryRows(std::string_view xml);
