#include "framework/objects/select_query.h"

#include <stdexcept>

#include "framework/network/query_request.h"
#include "framework/network/request_server.h"

TSelectQuery::TSelectQuery() : Result(std::make_unique<TSelectResult>()) {}

TSelectQuery::~TSelectQuery() = default;

void TSelectQuery::Execute() {
    if (OnBeforeExecute)
        OnBeforeExecute(*this);
    Network::TRequestServer* server = DBServer();
    if (server == nullptr)
        throw std::logic_error("no request server is installed");
    TQueryRequest request;
    request.Kind = QueryId;
    request.Ascending = Ascending;
    request.OptionA = OptionA;
    request.OptionB = OptionB;
    request.Params = Conditions;
    server->ExecuteQuery(request);
    Result->TakeQueryLists(request);
    if (OnAfterExecute)
        OnAfterExecute(*this);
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

void TSelectQuery::SetFilterText(const WideString& text) {
    FilterText = text;
}

void TSelectQuery::SetOptions(int32_t optionA, int32_t optionB) {
    OptionA = optionA;
    OptionB = optionB;
}

void TSelectQuery::SetOrderColumn(int32_t fieldId) {
    OrderColumn = fieldId;
    OrderMode = kOrderByColumn;
}

void TSelectQuery::SetOrderIndex(int32_t position) {
    OrderIndex = position;
    OrderMode = kOrderByIndex;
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

void TSelectQuery::SetAscending(bool ascending) {
    Ascending = ascending;
}

void TSelectQuery::SetOptionC(int32_t value) {
    OptionC = value;
}

void TSelectQuery::SetQuery(int32_t queryId) {
    QueryId = queryId;
}

int32_t TSelectQuery::GetQuery() const {
    return QueryId;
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
