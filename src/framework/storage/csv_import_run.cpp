// One CSV import into a store (csv_import_run.h): the rows decoded one
// record at a time, kept apart from the database until the commit.

#include "framework/storage/csv_import_run.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/objects/basic_data_object.h"
#include "framework/objects/column_sets.h"
#include "framework/objects/object_factory.h"
#include "framework/storage/coded_error.h"
#include "framework/storage/global_container.h"
#include "framework/storage/server_core.h"
#include "framework/storage/storage_core.h"
#include "platform/textconv/csv.h"
#include "platform/translation/lookup.h"

namespace Network {

namespace {

using Dbstorage::ECodedError;
namespace DbError = Dbstorage::DbError;

// "Line 17 has 5 columns; 7 expected." in the GUI language; the line counts
// from 1 in the file as given, a header line included.
std::string ColumnCountText(int64_t line, size_t found, size_t expected) {
    const auto& args =
        GLS_StrArgsA(std::to_string(line), std::to_string(found), std::to_string(expected));
    return GLS_LngStr("DBSERVER", "ERROR_CSV_LINE_COLUMN_COUNT", args, 3);
}

// "Line 17, column 3: <reason> Nothing was imported; ..." in the GUI
// language; the column counts from 1 in the file's record.
std::string RefusedCellText(int64_t line, size_t column, const std::string& reason) {
    const auto& args = GLS_StrArgsA(std::to_string(line), std::to_string(column), reason);
    return GLS_LngStr("DBSERVER", "ERROR_CSV_LINE_CELL", args, 3);
}

std::string NoDataRowsText() {
    return GLS_LngStr("DBSERVER", "ERROR_CSV_NO_DATA_ROWS");
}

}  // namespace

// The key fields of the store, ascending.
std::vector<uint32_t> CsvRequiredColumns(const Dbstorage::TGlobalContainer& store) {
    std::vector<uint32_t> fields;
    TSmartColsRange(store.KeyFields()).GetColumns(fields);
    return fields;
}

TCsvImportRun::TCsvImportRun(TDBServerCore& server, int32_t type, std::vector<uint32_t> columns,
                             const TCsvImportFormat& format)
    : FServer(server), FType(type), FColumns(std::move(columns)), FFormat(format) {
    const Dbstorage::TGlobalContainer* store = server.Storage().GetStore(type);
    if (store == nullptr)
        throw ECodedError(DbError::kQueryFailed);
    // A store flagged as keeping a directory without a store for its entries
    // would be emptied whole, documents' own copies included: refused.
    if (!store->HasDirectory() || store->DirectoryStore() == 0)
        throw ECodedError(DbError::kOperationForbidden);
    for (uint32_t field : CsvRequiredColumns(*store)) {
        if (std::find(FColumns.begin(), FColumns.end(), field) == FColumns.end())
            throw ECodedError(DbError::kCsvLacksRequiredColumns);
    }
    // A store of no storage: nothing else sees the rows until Commit.
    FRows = std::make_unique<Dbstorage::TGlobalContainer>(type, nullptr, store->SinceId());
}

TCsvImportRun::~TCsvImportRun() = default;

// Only rows that share a sameness key (or its hash) are compared, and every
// row with a row that has no keys: the usual import costs one hash per key
// and row.
std::vector<int32_t> TCsvImportRun::EarlierDuplicates() {
    const auto count = static_cast<uint32_t>(FRows->Count());
    std::sort(FKeys.begin(), FKeys.end());
    FKeys.erase(std::unique(FKeys.begin(), FKeys.end()), FKeys.end());
    std::unique_ptr<TBasicDataObject> first;
    std::unique_ptr<TBasicDataObject> second;
    std::vector<bool> replaced(count, false);
    // Each earlier row with the row that replaced it.
    std::vector<std::pair<uint32_t, uint32_t>> merges;
    // Whether the later row takes the place of the earlier.
    const auto compare = [&](uint32_t later, uint32_t earlier) {
        if (replaced[earlier])
            return;
        const TBasicDataObject* a = FRows->PeekAt(static_cast<int32_t>(later), first);
        const TBasicDataObject* b = FRows->PeekAt(static_cast<int32_t>(earlier), second);
        if (a->IsSame(*b)) {
            replaced[earlier] = true;
            merges.push_back({earlier, later});
        }
    };
    for (size_t begin = 0; begin < FKeys.size();) {
        size_t end = begin + 1;
        while (end < FKeys.size() && FKeys[end].Hash == FKeys[begin].Hash)
            ++end;
        for (size_t i = begin + 1; i < end; ++i) {
            for (size_t k = begin; k < i; ++k)
                compare(FKeys[i].Row, FKeys[k].Row);
        }
        begin = end;
    }
    if (!FKeyless.empty()) {
        std::vector<bool> hasNoKeys(count, false);
        for (uint32_t row : FKeyless)
            hasNoKeys[row] = true;
        for (uint32_t row = 1; row < count; ++row) {
            if (hasNoKeys[row]) {
                for (uint32_t k = 0; k < row; ++k)
                    compare(row, k);
            } else {
                for (uint32_t k : FKeyless) {
                    if (k >= row)
                        break;
                    compare(row, k);
                }
            }
        }
    }
    FKeys = {};
    FKeyless = {};
    // The count, and the first few in the order of the file, for the user.
    FMergedRows = static_cast<int64_t>(merges.size());
    std::sort(merges.begin(), merges.end());
    FFirstMerges.clear();
    for (size_t i = 0; i < merges.size() && i < kMergesNamed; ++i)
        FFirstMerges.push_back({FLines[merges[i].first], FLines[merges[i].second]});
    FLines = {};
    std::vector<int32_t> positions;
    for (uint32_t row = 0; row < count; ++row) {
        if (replaced[row])
            positions.push_back(static_cast<int32_t>(row));
    }
    return positions;
}

void TCsvImportRun::AddRecord(std::vector<std::string>& values, int64_t line) {
    if (FFirstRecord) {
        FFirstRecord = false;
        if (FFormat.HasHeaders)
            return;
    }
    if (values.empty())
        return;
    if (values.size() != FColumns.size())
        throw ECodedError(DbError::kCsvInvalidColumnCount,
                          ColumnCountText(line, values.size(), FColumns.size()));
    // The "'" an export put before a text a spreadsheet would take for a
    // formula comes off again.
    for (std::string& value : values)
        value = textconv::CsvUnguardCell(std::move(value));
    std::unique_ptr<TBasicDataObject> object =
        FType < 0 ? nullptr : CreateDataObject(static_cast<uint32_t>(FType), true);
    if (object == nullptr || object->TypeId != FType)
        throw ECodedError(DbError::kUnknownObjectType);
    FServer.OnCsvImportRowStart(object.get(), FColumns, values, FFormat);
    // The row's doubts count once it is kept.
    std::vector<TDoubtfulCell> doubts;
    for (size_t c = 0; c < FColumns.size(); ++c) {
        try {
            std::string doubt =
                FServer.ImportCsvValue(object.get(), FColumns[c], std::move(values[c]), FFormat);
            if (!doubt.empty())
                doubts.push_back({line, c + 1, std::move(doubt)});
        } catch (const ECsvCellRefused& refused) {
            throw ECodedError(DbError::kInvalidRequest,
                              RefusedCellText(line, c + 1, refused.what()));
        }
    }
    try {
        if (FServer.OnCsvImportRowDone(object.get(), FColumns)) {
            ++FChosenRows;
            if (FFirstChosen.size() < kMergesNamed)
                FFirstChosen.push_back(line);
        }
    } catch (const ECsvCellRefused& refused) {
        const auto at = std::find(FColumns.begin(), FColumns.end(), refused.FieldId());
        throw ECodedError(
            DbError::kInvalidRequest,
            RefusedCellText(line, static_cast<size_t>(at - FColumns.begin()) + 1, refused.what()));
    }
    const auto row = static_cast<uint32_t>(FRows->Count());
    if (const std::optional<std::vector<std::string>> keys = object->SamenessKeys()) {
        const std::hash<std::string> hash;
        for (const std::string& key : *keys)
            FKeys.push_back({hash(key), row});
    } else {
        FKeyless.push_back(row);
    }
    FRows->InsertRecord(std::move(object));
    FLines.push_back(line);
    FDoubtfulCells += static_cast<int64_t>(doubts.size());
    for (TDoubtfulCell& doubt : doubts) {
        if (FFirstDoubts.size() < kMergesNamed)
            FFirstDoubts.push_back(std::move(doubt));
    }
}

int32_t TCsvImportRun::RowCount() const {
    return FRows == nullptr ? 0 : FRows->Count();
}

int32_t TCsvImportRun::Commit() {
    const int32_t added = BeginCommit();
    CommitSome(added);
    return added;
}

int32_t TCsvImportRun::BeginCommit() {
    if (FRows == nullptr || FCommitting)
        throw std::logic_error("a CSV import committed twice");
    // A text without a single row (empty, a heading alone, blank lines) is
    // far more likely a wrong file or a wrong choice than a wish to empty the
    // table; the table stays as it was.
    if (FRows->Count() == 0)
        throw ECodedError(DbError::kInvalidRequest, NoDataRowsText());
    FRows->DeletePositions(EarlierDuplicates());
    FServer.Storage().BeginDirectoryReplacement(FType, *FRows);
    FCommitting = true;
    return FRows->Count();
}

bool TCsvImportRun::CommitSome(int32_t count) {
    if (!FCommitting || FRows == nullptr)
        throw std::logic_error("a CSV import's rows added before BeginCommit");
    const int32_t end = FRows->Count() - FCommitted <= count ? FRows->Count() : FCommitted + count;
    FServer.Storage().InsertDirectoryRows(FType, *FRows, FCommitted, end);
    FCommitted = end;
    if (FCommitted < FRows->Count())
        return false;
    FRows.reset();
    return true;
}

}  // namespace Network
