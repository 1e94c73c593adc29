// The server's CSV import (action 15) and its list of required columns
// (action 16).

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/core/text_conversion.h"
#include "framework/network/csv_import_format.h"
#include "framework/network/request_keys.h"
#include "framework/network/server_core.h"
#include "framework/objects/column_sets.h"
#include "framework/objects/object_property.h"
#include "framework/storage/coded_error.h"
#include "framework/storage/storage_core.h"
#include "platform/textconv/csv.h"
#include "platform/translation/lookup.h"

namespace Network {

namespace {

using Dbstorage::ECodedError;
namespace DbError = Dbstorage::DbError;

using TRowObjects = std::vector<std::unique_ptr<TBasicDataObject>>;

int32_t PositionOf(const std::string& pattern, std::string_view part) {
    const size_t at = pattern.find(part);
    return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

std::string PartAt(const std::string& cell, int32_t position, int32_t length) {
    const size_t start = position > 0 ? static_cast<size_t>(position) - 1 : 0;
    if (start >= cell.size())
        return {};
    return cell.substr(start, static_cast<size_t>(length));
}

// One separator of the request: "," when the key is missing or empty. The
// text is UTF-8 from here on, where a separator must be a single byte, so a
// character beyond ASCII is refused (7) rather than split a character apart.
char SeparatorOf(const TPostArray& params, std::string_view key) {
    const WideString text = params.GetWideString(key);
    if (text.empty())
        return ',';
    if (text.front() > 0x7F)
        throw ECodedError(DbError::kInvalidRequest);
    return static_cast<char>(text.front());
}

// The key fields of the store, ascending.
std::vector<uint32_t> RequiredColumns(const Dbstorage::TGlobalContainer& store) {
    std::vector<uint32_t> fields;
    TSmartColsRange(store.KeyFields()).GetColumns(fields);
    return fields;
}

void ReplaceAll(std::string& text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
}

// The rows without the earlier of any two that the class counts as the same,
// the rest in their order. Only rows that share a sameness key are compared,
// so the usual import costs one hash lookup per key and row.
TRowObjects WithoutEarlierDuplicates(TRowObjects rows) {
    std::unordered_map<std::string, std::vector<size_t>> byKey;
    std::vector<size_t> keyless;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::optional<std::vector<std::string>> keys = rows[i]->SamenessKeys();
        candidates = keyless;
        if (keys) {
            for (const std::string& key : *keys) {
                const auto found = byKey.find(key);
                if (found != byKey.end())
                    candidates.insert(candidates.end(), found->second.begin(), found->second.end());
            }
        } else {
            candidates.resize(i);
            for (size_t k = 0; k < i; ++k)
                candidates[k] = k;
        }
        for (size_t k : candidates) {
            if (rows[k] != nullptr && rows[i]->IsSame(*rows[k]))
                rows[k].reset();
        }
        if (keys) {
            for (const std::string& key : *keys)
                byKey[key].push_back(i);
        } else {
            keyless.push_back(i);
        }
    }
    std::erase(rows, nullptr);
    return rows;
}

}  // namespace

TCsvImportFormat MakeCsvImportFormat(char fieldSeparator, char decimalSeparator, bool hasHeaders,
                                     std::string_view datePattern) {
    std::string pattern;
    for (char c : datePattern)
        pattern += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (pattern.empty())
        pattern = "YYYY-MM-DD";
    TCsvImportFormat format;
    format.FieldSeparator = fieldSeparator;
    format.DecimalSeparator = decimalSeparator;
    format.HasHeaders = hasHeaders;
    format.YearPosition = PositionOf(pattern, "YY");
    format.MonthPosition = PositionOf(pattern, "MM");
    format.DayPosition = PositionOf(pattern, "DD");
    format.YearLength = pattern.find("YYYY") != std::string::npos ? 4 : 2;
    return format;
}

std::string CsvDateToCanonical(const std::string& cell, const TCsvImportFormat& format) {
    return PartAt(cell, format.YearPosition, format.YearLength) + "-" +
           PartAt(cell, format.MonthPosition, 2) + "-" + PartAt(cell, format.DayPosition, 2);
}

std::vector<std::string> SplitAtCrLf(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", start)) {
        lines.emplace_back(text.substr(start, at - start));
        start = at + 2;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

namespace {

// "Line 17 has 5 columns; 7 expected." in the GUI language; the line counts
// from 1 in the file as given, a header line included.
std::string ColumnCountText(int line, size_t found, size_t expected) {
    const auto& args =
        GLS_StrArgsA(std::to_string(line), std::to_string(found), std::to_string(expected));
    return GLS_LngStr("DBSERVER", "ERROR_CSV_LINE_COLUMN_COUNT", args, 3);
}

std::string NoDataRowsText() {
    return GLS_LngStr("DBSERVER", "ERROR_CSV_NO_DATA_ROWS");
}

}  // namespace

void TDBServerCore::DoImportCsv() {
    RequireKeys({Keys::kCsvData, Keys::kColumns, Keys::kObjectType});
    const TCsvImportFormat format = MakeCsvImportFormat(
        SeparatorOf(FParams, Keys::kCsvFieldSeparator),
        SeparatorOf(FParams, Keys::kCsvDecimalSeparator), FParams.Has(Keys::kCsvIncludesHeaders),
        FParams.GetString(Keys::kCsvDateFormat));

    const int32_t type = FParams.GetInteger(Keys::kObjectType);
    const Dbstorage::TGlobalContainer* store = FStorage.GetStore(type);
    if (store == nullptr)
        throw ECodedError(DbError::kQueryFailed);
    // A store flagged as keeping a directory without a store for its entries
    // would be emptied whole, documents' own copies included: refused.
    if (!store->HasDirectory() || store->DirectoryStore() == 0)
        throw ECodedError(DbError::kOperationForbidden);

    std::vector<uint32_t> columns;
    SplitToUIntVector(u';', FParams.GetWideString(Keys::kColumns), columns);
    for (uint32_t field : RequiredColumns(*store)) {
        if (std::find(columns.begin(), columns.end(), field) == columns.end())
            throw ECodedError(DbError::kCsvLacksRequiredColumns);
    }

    // Every row is read and converted before the store is touched: a faulty
    // row refuses the whole import and leaves the store as it was.
    const std::vector<std::string> lines = SplitAtCrLf(FParams.GetString(Keys::kCsvData));
    TRowObjects rows;
    std::vector<std::string> values;
    bool firstRecord = true;
    for (int index = 0; index < static_cast<int>(lines.size()); ++index) {
        const int firstLine = index + 1;
        CSVDecodeValues(lines, index, values, format.FieldSeparator);
        if (firstRecord && format.HasHeaders) {
            firstRecord = false;
            continue;
        }
        if (values.empty())
            continue;
        if (values.size() != columns.size())
            throw ECodedError(DbError::kCsvInvalidColumnCount,
                              ColumnCountText(firstLine, values.size(), columns.size()));
        // The "'" an export put before a text a spreadsheet would take for a
        // formula comes off again.
        for (std::string& value : values)
            value = textconv::CsvUnguardCell(std::move(value));
        std::unique_ptr<TBasicDataObject> object = CreateRequestObject();
        OnCsvImportRowStart(object.get(), columns, values, format);
        for (size_t c = 0; c < columns.size(); ++c)
            ImportCsvValue(object.get(), columns[c], values[c], format);
        OnCsvImportRowDone(object.get(), columns);
        rows.push_back(std::move(object));
    }

    // A text without a single row (empty, a heading alone, blank lines) is
    // far more likely a wrong file or a wrong choice than a wish to empty the
    // table; the table stays as it was.
    if (rows.empty())
        throw ECodedError(DbError::kInvalidRequest, NoDataRowsText());
    rows = WithoutEarlierDuplicates(std::move(rows));
    const auto added = static_cast<int32_t>(rows.size());
    FStorage.ReplaceDirectoryObjects(type, std::move(rows));
    WriteText(std::string_view(IntToAnsiText(added)));
}

void TDBServerCore::ImportCsvValue(TBasicDataObject* object, uint32_t fieldId, std::string text,
                                   const TCsvImportFormat& format) {
    bool handled = false;
    OnCsvImportValue(object, fieldId, text, format, handled);
    if (handled)
        return;
    TObjectProperty* property = object->GetProperty(static_cast<int32_t>(fieldId));
    if (property == nullptr)
        return;
    switch (property->GetTypeCode()) {
        case kTypeDate:
            text = CsvDateToCanonical(text, format);
            break;
        case kTypeDouble:
        case kTypeMoney:
            ReplaceAll(text, format.DecimalSeparator, '.');
            break;
        default:
            break;
    }
    property->SetUTF8Text(text);
    OnCsvImportValueSet(object, fieldId);
}

void TDBServerCore::DoGetCsvColumns() {
    RequireKeys({Keys::kObjectType});
    const Dbstorage::TGlobalContainer* store =
        FStorage.GetStore(FParams.GetInteger(Keys::kObjectType));
    if (store == nullptr)
        throw ECodedError(DbError::kQueryFailed);
    const std::vector<uint32_t> required = RequiredColumns(*store);
    if (required.empty())
        WriteOK();
    else
        WriteText(JoinDistinctUIntVector(required, u';'));
}

}  // namespace Network
