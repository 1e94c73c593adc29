/*
 * Asks the database client for one catalogue query and turns its XML answer into column ids and
 * UTF-8 cells. RunDictionaryQuery fills and posts the client's request, then ReadDictionaryRows
 * checks the answer's structure and throws through Malformed when it does not hold. A caller takes
 * a position from ColumnOf once and uses it as the index into each row.
 */
#include "framework/objects/dictionary_query.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

#include "framework/core/canonical_text.h"
#include "framework/network/database_client.h"
#include "framework/network/reply.h"
#include "framework/network/request_keys.h"

namespace {

constexpr int32_t kActionSelect = 3;

[[noreturn]] void Malformed() {
    throw Network::EDatabaseError(std::string(Network::kMalformedReplyText));
}

uint32_t FieldIdOf(const pugi::xml_node& column) {
    const char* text = column.attribute("symbol").value();
    const char* end = text + std::strlen(text);
    uint32_t value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    // The whole text must be one uint32_t: "383" passes, "38x" stops early, "4294967296" is out of
    // range, and a missing attribute reads as empty.
    if (error != std::errc() || stop != end || text == end)
        Malformed();
    return value;
}

}  // namespace

int32_t TDictionaryRows::ColumnOf(uint32_t fieldId) const {
    for (size_t i = 0; i < Columns.size(); ++i) {
        if (Columns[i] == fieldId)
            return static_cast<int32_t>(i);
    }
    return -1;
}

TDictionaryRows ReadDictionaryRows(std::string_view xml) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8))
        Malformed();
    const pugi::xml_node root = document.child("select");
    if (!root)
        Malformed();
    TDictionaryRows rows;
    // Without a "columns" element this loop runs zero times, and any record that has cells then
    // fails the count check.
    for (const pugi::xml_node& column : root.child("columns").children("column"))
        rows.Columns.push_back(FieldIdOf(column));
    for (const pugi::xml_node& record : root.children("record")) {
        std::vector<std::string>& cells = rows.Rows.emplace_back();
        // Cells are copied into strings because the document they point into dies on return.
        for (const pugi::xml_node& field : record.children("fld"))
            cells.emplace_back(field.attribute("value").value());
        if (cells.size() != rows.Columns.size())
            Malformed();
    }
    return rows;
}

TDictionaryRows RunDictionaryQuery(int32_t queryKind) {
    Network::TRequest& request = DatabaseClient()->Request();
    // The request belongs to the client, so earlier contents must go before the two keys are
    // added.
    request.Clear();
    request.Add(Network::Keys::kAction, AsciiToWide(std::to_string(kActionSelect)));
    request.Add(Network::Keys::kQuery, AsciiToWide(std::to_string(queryKind)));
    return ReadDictionaryRows(DatabaseClient()->PostText());
}
