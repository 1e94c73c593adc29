/*
 * Runs one catalogue query on the test server and turns its flat list of values into rows that a
 * test can compare as a whole. RunQueryTable fills a TQueryTable, equality compares it, and
 * PrintTo shows it when an expectation fails. The number of ids sets the row width.
 */
#pragma once

// The four result lists of one catalogue query, run through the server's
// direct path, with the values cut into rows; printed whole when a
// comparison fails.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "framework/network/query_request.h"
#include "framework/network/request_server.h"
#include "support/test_database.h"

struct TQueryTable {
    std::vector<std::string> Ids;
    std::vector<std::string> Captions;
    std::vector<std::string> Types;
    std::vector<std::vector<std::string>> Rows;

    bool operator==(const TQueryTable&) const = default;
};

// GoogleTest finds this overload through the argument's type, so it must stay in the same
// namespace as the struct.
inline void PrintTo(const TQueryTable& table, std::ostream* out) {
    const auto line = [out](const char* name, const std::vector<std::string>& cells) {
        *out << "\n  " << name << ":";
        for (const std::string& cell : cells)
            *out << " [" << cell << "]";
    };
    line("ids", table.Ids);
    line("captions", table.Captions);
    line("types", table.Types);
    for (const auto& row : table.Rows)
        line("row", row);
}

// Runs the kind; the values must make whole rows.
inline TQueryTable RunQueryTable(int32_t kind, const std::vector<std::string>& params = {}) {
    TQueryRequest request;
    request.Kind = kind;
    request.Params = params;
    TestDatabase().Server().ExecuteQuery(request);
    TQueryTable table{request.IdList, request.CaptionList, request.TypeList, {}};
    const size_t columns = table.Ids.size();
    EXPECT_EQ(table.Captions.size(), columns);
    EXPECT_EQ(table.Types.size(), columns);
    // Zero columns are ruled out first, because the remainder by zero is undefined. Otherwise 7
    // values for 3 columns, say, fail the test and return the headings without rows.
    if (columns == 0 || request.ValueList.size() % columns != 0) {
        ADD_FAILURE() << "kind " << kind << ": " << request.ValueList.size() << " values for "
                      << columns << " columns";
        return table;
    }
    // With 3 columns, 6 values give the rows 0 to 2 and 3 to 5.
    for (size_t i = 0; i < request.ValueList.size(); i += columns)
        table.Rows.emplace_back(
            request.ValueList.begin() + static_cast<std::ptrdiff_t>(i),
            request.ValueList.begin() + static_cast<std::ptrdiff_t>(i + columns));
    return table;
}
