#pragma once

// The CSV line lists of regular invoices (kinds 32 to 35) read from the
// stored records give, cell by cell, what they give from the loaded
// documents: for every document, the first line of each, a period and a
// month.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "database/line_list_queries.h"
#include "database/store_catalogue.h"

inline std::vector<std::string> RunLineList(Dbstorage::TDBStorage& storage, int32_t kind,
                                            const std::vector<std::string>& params,
                                            bool fromObjects) {
    TQueryRequest request;
    request.Kind = kind;
    request.Params = params;
    if (fromObjects)
        Dbstorage::RunInvoiceLinesQueryFromObjects(storage, request);
    else
        storage.RunQuery(request);
    return request.ValueList;
}

// Both ways agree value by value; the number of values of kind 32 with
// every line of every document.
inline size_t ExpectSameLineListsBothWays(Dbstorage::TDBStorage& storage,
                                          const std::string& what = "") {
    const std::vector<std::string> parameterSets[] = {
        {},
        {"", "", "1"},
        {"2024-03-01", "2024-03-15", "1"},
        {"2024-02-01", "2024-02-29"},
        {"2024-01-01", "2024-03-31", "1"},
    };
    size_t everyLine = 0;
    for (int32_t kind = Dbstorage::QueryKind::kVatInvoiceLines;
         kind <= Dbstorage::QueryKind::kInternalInvoiceLines; ++kind) {
        for (const std::vector<std::string>& params : parameterSets) {
            const std::vector<std::string> records = RunLineList(storage, kind, params, false);
            const std::vector<std::string> objects = RunLineList(storage, kind, params, true);
            const std::string where =
                what + " kind " + std::to_string(kind) + " " + ::testing::PrintToString(params);
            EXPECT_EQ(records.size(), objects.size()) << where;
            for (size_t k = 0; k < std::min(records.size(), objects.size()); ++k)
                EXPECT_EQ(records[k], objects[k]) << "value " << k << " of " << where;
            if (kind == Dbstorage::QueryKind::kVatInvoiceLines && &params == &parameterSets[1])
                everyLine = records.size();
        }
    }
    return everyLine;
}
