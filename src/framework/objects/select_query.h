#pragma once

// A select query: runs one numbered query of the catalogue inside the process
// (through the server's direct query entry, no request text) and keeps the
// table that comes back. Usual order: SetQuery with the kind, SetConditions
// with the values the kind expects, Run, then read Result.
//
// The ordering options are for the list windows that show the result; the
// catalogue does not sort, and Ascending, OptionA and OptionB travel with the
// request without changing the answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/wide_string.h"
#include "framework/network/query_request.h"
#include "framework/objects/select_result.h"

namespace Network {
class TRequestServer;
}  // namespace Network

class TSelectQuery {
  public:
    // A column a caller keeps with the query; never sent.
    struct TColumn {
        uint32_t Number = 0;
        WideString Name;
    };
    using TNotify = std::function<void(TSelectQuery&)>;

    // Order modes: 0 none, 1 by OrderColumn (a field id), 2 by OrderIndex
    // (a column position).
    static constexpr uint8_t kOrderNone = 0;
    static constexpr uint8_t kOrderByColumn = 1;
    static constexpr uint8_t kOrderByIndex = 2;

    TSelectQuery();
    virtual ~TSelectQuery();
    TSelectQuery(const TSelectQuery&) = delete;
    TSelectQuery& operator=(const TSelectQuery&) = delete;

    // Calls OnBeforeExecute, runs the query with a copy of the conditions,
    // rebuilds Result from the answer, then calls OnAfterExecute. An engine
    // error (EDatabaseError) or a malformed answer passes out unchanged:
    // OnAfterExecute is not called and Result keeps its previous table.
    // Throws std::logic_error when it has no server (Server).
    virtual void Execute();
    // Brings Result up to date for the stored objects given, when the rows
    // of all others are known to be unchanged: asks the query for their rows
    // alone (TQueryRequest::OnlyObjects) and puts each in the place of the
    // object's present row (the row of equal type and id in the columns of
    // `typeField` and `idField`), or, for an object without one, among the
    // rows of its type where its id falls; an object the answer lacks loses
    // its row. Result then holds what Execute would give, provided that the
    // kind lists one row per object, the rows of a type together and in
    // ascending ids. `added` gets the new rows. False, Result unchanged,
    // when that cannot be done so: no result or no such columns, a kind that
    // cannot list some objects only, an answer of other columns, an object
    // whose row would be the first of its type, or rows of a type not
    // together and ascending; hooks set (OnBeforeExecute, OnAfterExecute).
    // Errors pass out as from Execute, Result unchanged.
    bool RefreshRows(const std::vector<TObjectKey>& objects, uint32_t typeField, uint32_t idField,
                     std::vector<TSelectRecord*>& added);

    virtual void AddColumn(uint32_t number, const WideString& name);
    // -1 when no column entry has the number.
    virtual int32_t IndexOfColumn(uint32_t number) const;
    // Sets the field id and switches to order mode 1.
    virtual void SetOrderColumn(int32_t fieldId);
    virtual uint8_t GetOrderMode() const;
    // Only the mode changes; the stored column and position stay.
    virtual void SetOrderMode(uint8_t mode);
    // OrderColumn in mode 1, OrderIndex in mode 2, else 0.
    virtual int32_t GetOrderValue() const;
    virtual void SetQuery(int32_t queryId);
    // The conditions become a copy of the list; null empties them.
    virtual void SetConditions(const std::vector<std::string>* conditions);
    // Both run Execute; the flag has no effect.
    virtual void Run();
    virtual void Run(bool flag);
    // Empties Columns and FilterText, zeroes the order and the options A and
    // B, order mode 0, ascending. The query kind, conditions, OptionC, the
    // notifications and Result stay.
    virtual void Reset();

    const std::vector<std::string>& GetConditions() const { return Conditions; }

    // The server the query asks: the one its owner set (not owned; it must
    // outlive its use); null while none is set, and then running it is a
    // programming error. SetServer gives the one set before.
    Network::TRequestServer* Server() const;
    Network::TRequestServer* SetServer(Network::TRequestServer* server);

    // The table of the last successful execution; owned by the query.
    std::unique_ptr<TSelectResult> Result;
    std::vector<TColumn> Columns;
    WideString FilterText;
    int32_t QueryId = 0;
    int32_t OrderColumn = 0;
    int32_t OrderIndex = 1;
    uint8_t OrderMode = kOrderByIndex;
    int32_t OptionA = 0;
    int32_t OptionB = 0;
    bool Ascending = true;
    int32_t OptionC = 0;
    TNotify OnBeforeExecute;
    TNotify OnAfterExecute;

  protected:
    // 8-bit (UTF-8) texts in the order the catalogue query expects them.
    std::vector<std::string> Conditions;

  private:
    Network::TRequestServer* FServer = nullptr;
};
