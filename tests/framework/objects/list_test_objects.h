#pragma once

// Object lists for tests: a document head with one real line list, and a line
// class that counts its live objects so a test sees what a list destroys.
// The lines are the test items of test_objects.h (type 14, owner column 3631,
// product 3632); the list's query kind is 6, the kind of invoice lines.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/objects/object_list.h"
#include "support/in_process_server.h"
#include "test_objects.h"

inline constexpr int32_t kLinesQuery = 6;

class TCountedLine : public TTestItem {
  public:
    TCountedLine() { ++Live; }
    ~TCountedLine() override { --Live; }
    TCountedLine(const TCountedLine&) = delete;
    TCountedLine& operator=(const TCountedLine&) = delete;
    static inline int Live = 0;
};

class TListHead : public TBasicDataObject {
  public:
    TListHead() : TBasicDataObject(ObjectType::kRegularInvoice) {
        Lines = new TBasicObjectList(ObjectType::kRegInvoiceRecord, this, 3631);
        Lines->GetSelectQuery()->SetQuery(kLinesQuery);
    }
    TVarcharProperty Number{this, u"", 3641};
    TBasicObjectList* Lines;
};

// Makes the factory build `code` with `creator` for its lifetime.
class TClassRegistered {
  public:
    TClassRegistered(uint32_t code, TDataObjectCreator creator)
        : FCode(code), FPrevious(RegisterDataObjectClass(code, std::move(creator))) {}
    ~TClassRegistered() { RegisterDataObjectClass(FCode, std::move(FPrevious)); }
    TClassRegistered(const TClassRegistered&) = delete;
    TClassRegistered& operator=(const TClassRegistered&) = delete;

  private:
    uint32_t FCode;
    TDataObjectCreator FPrevious;
};

// The peer's answer to a query that lists element ids: one id column.
inline TInProcessServer::TTable IdTable(const std::vector<std::string>& ids,
                                        const std::string& idColumn = "211") {
    TInProcessServer::TTable table{{idColumn}, {"Id"}, {"3"}, {}};
    for (const std::string& id : ids)
        table.Rows.push_back({id});
    return table;
}

// A stored line the peer's direct load copies from.
inline void StoreLine(TInProcessServer& server, uint32_t id, const char16_t* product,
                      uint32_t owner) {
    auto line = std::make_unique<TTestItem>();
    line->Id = id;
    line->Product = product;
    line->Owner = owner;
    server.Stored[{ObjectType::kRegInvoiceRecord, id}] = std::move(line);
}
