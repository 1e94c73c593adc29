#include "framework/objects/select_query.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

#include "framework/network/query_request.h"
#include "framework/network/request_server.h"

TSelectQuery::TSelectQuery() : Result(std::make_unique<TSelectResult>()) {}

TSelectQuery::~TSelectQuery() = default;

Network::TRequestServer* TSelectQuery::Server() const {
    return FServer;
}

Network::TRequestServer* TSelectQuery::SetServer(Network::TRequestServer* server) {
    Network::TRequestServer* previous = FServer;
    FServer = server;
    return previous;
}

void TSelectQuery::Execute() {
    if (OnBeforeExecute)
        OnBeforeExecute(*this);
    Network::TRequestServer* server = Server();
    if (server == nullptr)
        throw std::logic_error("the query was handed no request server");
    TQueryRequest request;
    request.Kind = QueryId;
    request.Ascending = Ascending;
    request.OptionA = OptionA;
    request.OptionB = OptionB;
    request.Params = Conditions;
    // Cells a query can give when they are read are not copied.
    request.CellsOnDemand = true;
    // The table reads the answer while it is written: a list of a million
    // rows never holds the whole answer beside the table.
    constexpr size_t kCellsPerRead = size_t{1} << 16;
    TSelectResult::TAnswerReader reader(*Result);
    request.ValueList.SetReader(kCellsPerRead,
                                [&reader, &request](TQueryCells&) { reader.Read(request); });
    server->ExecuteQuery(request);
    request.ValueList.SetReader(0, nullptr);
    reader.Finish(request);
    if (OnAfterExecute)
        OnAfterExecute(*this);
}

namespace {

// A row's object read from its type and id cells; type 0 when either is no
// number. The buffer is lent to the cells' readers.
TObjectKey KeyOfRow(const TSelectRecord& row, int32_t typeColumn, int32_t idColumn,
                    WideString& buffer) {
    const auto number = [](std::u16string_view text, uint32_t& value) {
        if (text.empty() || text.size() > 10)
            return false;
        uint64_t n = 0;
        for (char16_t c : text) {
            if (c < u'0' || c > u'9')
                return false;
            n = n * 10 + static_cast<uint64_t>(c - u'0');
        }
        if (n > UINT32_MAX)
            return false;
        value = static_cast<uint32_t>(n);
        return true;
    };
    uint32_t type = 0;
    uint32_t id = 0;
    if (!number(row.ValueAt(typeColumn, buffer), type) ||
        !number(row.ValueAt(idColumn, buffer), id) || type > INT32_MAX)
        return {};
    return {static_cast<int32_t>(type), id};
}

// Where the rows of each type lie in a result: together, ascending in id.
struct TTypeRun {
    int32_t First = -1;
    int32_t End = -1;  // one past the last
};

}  // namespace

bool TSelectQuery::RefreshRows(const std::vector<TObjectKey>& objects, uint32_t typeField,
                               uint32_t idField, std::vector<TSelectRecord*>& added) {
    added.clear();
    if (Result == nullptr || OnBeforeExecute || OnAfterExecute)
        return false;
    const int32_t typeColumn = Result->IndexOfColumn(typeField);
    const int32_t idColumn = Result->IndexOfColumn(idField);
    if (typeColumn < 0 || idColumn < 0)
        return false;
    Network::TRequestServer* server = Server();
    if (server == nullptr)
        throw std::logic_error("the query was handed no request server");
    TQueryRequest request;
    request.Kind = QueryId;
    request.Ascending = Ascending;
    request.OptionA = OptionA;
    request.OptionB = OptionB;
    request.Params = Conditions;
    request.OnlyObjects = objects;
    server->ExecuteQuery(request);
    if (!request.OnlyObjectsHonoured)
        return false;
    TSelectResult answer;
    answer.TakeQueryLists(request);
    if (answer.ColumnIds != Result->ColumnIds || answer.ColumnTypes != Result->ColumnTypes ||
        answer.ColumnAliases != Result->ColumnAliases)
        return false;

    // Each row's object, and where each type's rows lie; checked whole
    // before anything changes.
    const int32_t count = Result->GetRecordCount();
    std::vector<TObjectKey> keys(static_cast<size_t>(count));
    std::unordered_map<int32_t, TTypeRun> runs;
    WideString buffer;
    for (int32_t r = 0; r < count; ++r) {
        const TObjectKey key = KeyOfRow(*Result->GetRecord(r), typeColumn, idColumn, buffer);
        if (key.Type == 0)
            return false;
        keys[static_cast<size_t>(r)] = key;
        TTypeRun& run = runs[key.Type];
        if (run.First < 0) {
            run.First = r;
        } else if (run.End != r || keys[static_cast<size_t>(r - 1)].Id >= key.Id) {
            return false;
        }
        run.End = r + 1;
    }
    struct TChange {
        TObjectKey Key;
        const TSelectRecord* Row = nullptr;  // of the answer; null: no row
    };
    std::vector<TChange> changes;
    for (const TObjectKey& key : objects) {
        if (std::find_if(changes.begin(), changes.end(),
                         [&](const TChange& c) { return c.Key == key; }) == changes.end())
            changes.push_back({key, nullptr});
    }
    for (int32_t r = 0; r < answer.GetRecordCount(); ++r) {
        const TSelectRecord* row = answer.GetRecord(r);
        const TObjectKey key = KeyOfRow(*row, typeColumn, idColumn, buffer);
        const auto change = std::find_if(changes.begin(), changes.end(),
                                         [&](const TChange& c) { return c.Key == key; });
        if (change == changes.end() || change->Row != nullptr)
            return false;  // a row not asked for, or a second row of one object
        change->Row = row;
        // A row that is not there yet goes among those of its type.
        const auto run = runs.find(key.Type);
        const bool present = run != runs.end() && [&] {
            const auto begin = keys.begin() + run->second.First;
            const auto end = keys.begin() + run->second.End;
            const auto at = std::lower_bound(
                begin, end, key.Id, [](const TObjectKey& k, uint32_t id) { return k.Id < id; });
            return at != end && at->Id == key.Id;
        }();
        if (!present && run == runs.end())
            return false;
    }

    // One object at a time, the rows' places found anew after each.
    for (const TChange& change : changes) {
        const auto run = runs.find(change.Key.Type);
        if (run == runs.end())
            continue;  // no row of the type, and none to come (checked above)
        const auto begin = keys.begin() + run->second.First;
        const auto end = keys.begin() + run->second.End;
        const auto at = std::lower_bound(
            begin, end, change.Key.Id, [](const TObjectKey& k, uint32_t id) { return k.Id < id; });
        const auto position = static_cast<int32_t>(at - keys.begin());
        const bool present = at != end && at->Id == change.Key.Id;
        int32_t shift = 0;
        if (change.Row != nullptr) {
            added.push_back(Result->PutCopyOf(*change.Row, position, present));
            if (!present) {
                keys.insert(keys.begin() + position, change.Key);
                shift = 1;
            }
        } else if (present) {
            Result->Delete(static_cast<uint32_t>(position));
            keys.erase(keys.begin() + position);
            shift = -1;
        }
        if (shift == 0)
            continue;
        run->second.End += shift;
        // The runs after this one move; a run starting where a row was put
        // lies after it.
        for (auto& [type, other] : runs) {
            if (type != change.Key.Type &&
                (other.First > position || (shift > 0 && other.First == position))) {
                other.First += shift;
                other.End += shift;
            }
        }
    }
    return true;
}

void TSelectQuery::AddColumn(uint32_t number, const WideString& name) {
    Columns.push_back({number, name});
}

int32_t TSelectQuery::IndexOfColumn(uint32_t number) const {
    for (size_t i = 0; i < Columns.size(); ++i) {
        if (Columns[i].Number == number)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void TSelectQuery::SetOrderColumn(int32_t fieldId) {
    OrderColumn = fieldId;
    OrderMode = kOrderByColumn;
}

uint8_t TSelectQuery::GetOrderMode() const {
    return OrderMode;
}

void TSelectQuery::SetOrderMode(uint8_t mode) {
    OrderMode = mode;
}

int32_t TSelectQuery::GetOrderValue() const {
    if (OrderMode == kOrderByColumn)
        return OrderColumn;
    if (OrderMode == kOrderByIndex)
        return OrderIndex;
    return 0;
}

void TSelectQuery::SetQuery(int32_t queryId) {
    QueryId = queryId;
}

void TSelectQuery::SetConditions(const std::vector<std::string>* conditions) {
    if (conditions != nullptr) {
        Conditions = *conditions;
    } else {
        Conditions.clear();
    }
}

void TSelectQuery::Run() {
    Execute();
}

void TSelectQuery::Run(bool) {
    Execute();
}

void TSelectQuery::Reset() {
    Columns.clear();
    FilterText.clear();
    OrderColumn = 0;
    OrderIndex = 0;
    OptionA = 0;
    OptionB = 0;
    OrderMode = kOrderNone;
    Ascending = true;
}
