// The server's CSV import (action 15) and its list of required columns
// (action 16).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "framework/network/request_keys.h"
#include "framework/objects/column_sets.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_property.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/coded_error.h"
#include "framework/storage/csv_import_format.h"
#include "framework/storage/csv_import_run.h"
#include "framework/storage/global_container.h"
#include "framework/storage/server_core.h"
#include "framework/storage/storage_core.h"
#include "platform/textconv/csv.h"
#include "platform/translation/lookup.h"

namespace Network {

namespace {

using Dbstorage::ECodedError;
namespace DbError = Dbstorage::DbError;

int32_t PositionOf(const std::string& pattern, std::string_view part) {
    const size_t at = pattern.find(part);
    return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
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
    format.DatePattern = pattern;
    return format;
}

bool CsvDateParts(std::string_view cell, const TCsvImportFormat& format, int& year, int& month,
                  int& day) {
    const std::string& pattern = format.DatePattern;
    if (format.YearPosition == 0 || format.MonthPosition == 0 || format.DayPosition == 0 ||
        cell.size() != pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i];
        const bool digit = cell[i] >= '0' && cell[i] <= '9';
        if ((p == 'Y' || p == 'M' || p == 'D') ? !digit : cell[i] != p)
            return false;
    }
    const auto number = [&](int32_t position, int32_t length) {
        int value = 0;
        for (int32_t i = 0; i < length; ++i)
            value = value * 10 + (cell[static_cast<size_t>(position - 1 + i)] - '0');
        return value;
    };
    year = number(format.YearPosition, format.YearLength);
    if (format.YearLength == 2)
        year += 2000;
    month = number(format.MonthPosition, 2);
    day = number(format.DayPosition, 2);
    return true;
}

std::optional<std::string> CsvPlainNumber(std::string_view cell, char decimalSeparator) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!cell.empty() && blank(cell.front()))
        cell.remove_prefix(1);
    while (!cell.empty() && blank(cell.back()))
        cell.remove_suffix(1);
    std::string number;
    bool point = false;
    bool digit = false;
    for (size_t i = 0; i < cell.size(); ++i) {
        const char c = cell[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            number += c;
        } else if (c == '-' && i == 0) {
            number += c;
        } else if ((c == decimalSeparator || c == '.') && !point) {
            point = true;
            number += '.';
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    return number;
}

namespace {

// A refusal's reason with one or two texts filled in.
std::string CellText(const char* key, std::string first, std::string second = {}) {
    const int count = 2;  // a "%s" left over reads empty
    const auto& args = GLS_StrArgsA(std::move(first), std::move(second));
    return GLS_LngStr("DBSERVER", key, args, count);
}

bool IsBlankCell(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The cell of a number column as the property reads it: the canonical
// number, or "" for an empty cell (0, as always). Throws ECsvCellRefused
// for anything that is not a plain decimal number, or one the property
// cannot hold.
std::string CheckedNumberCell(const std::string& text, int32_t typeCode,
                              const TCsvImportFormat& format) {
    if (IsBlankCell(text))
        return {};
    const std::string separator(1, format.DecimalSeparator);
    const std::optional<std::string> number = CsvPlainNumber(text, format.DecimalSeparator);
    if (!number)
        throw ECsvCellRefused(CellText("ERROR_CSV_NOT_A_NUMBER", TextForMessage(text), separator));
    bool fits = true;
    if (typeCode == kTypeMoney) {
        // Read as the money cell will be, in decimal: what it cannot hold is
        // refused here, not stored as 0.
        Money value = 0;
        fits = CanonicalTextToMoney(*number, value);
    } else if (typeCode == kTypeDouble) {
        fits = std::isfinite(CanonicalTextToFloat(*number));
    } else {
        // Whole numbers only; the property's own range.
        int64_t value = 0;
        const char* end = number->data() + number->size();
        const auto [at, error] = std::from_chars(number->data(), end, value);
        if (error != std::errc() || at != end)
            throw ECsvCellRefused(CellText("ERROR_CSV_NOT_A_WHOLE_NUMBER", TextForMessage(text)));
        switch (typeCode) {
            case kTypeInteger:
                fits = value >= std::numeric_limits<int32_t>::min() &&
                       value <= std::numeric_limits<int32_t>::max();
                break;
            case kTypeUnsignedInteger:
                fits = value >= 0 && value <= std::numeric_limits<uint32_t>::max();
                break;
            default:  // a byte
                fits = value >= 0 && value <= 255;
                break;
        }
    }
    if (!fits)
        throw ECsvCellRefused(CellText("ERROR_CSV_NUMBER_RANGE", TextForMessage(text)));
    return *number;
}

// Refuses a text longer than the store keeps for its field, rather than
// have the property cut it.
void CheckTextCell(const std::string& text, const TObjectProperty& property) {
    size_t bytes = text.size();
    unsigned limit = 0;
    if (dynamic_cast<const TVarcharProperty*>(&property) != nullptr) {
        limit = TVarcharProperty::kMaxBytes;
        if (bytes > limit)
            bytes = ReplaceLineBreaks(text, " ").size();
    } else if (dynamic_cast<const TTextProperty*>(&property) != nullptr) {
        limit = TTextProperty::kMaxBytes;
    } else {
        return;
    }
    if (bytes > limit)
        throw ECsvCellRefused(
            CellText("ERROR_CSV_TEXT_TOO_LONG", std::to_string(bytes), std::to_string(limit)));
}

}  // namespace

void TDBServerCore::DoImportCsv() {
    RequireKeys({Keys::kCsvData, Keys::kColumns, Keys::kObjectType});
    const TCsvImportFormat format = MakeCsvImportFormat(
        SeparatorOf(FParams, Keys::kCsvFieldSeparator),
        SeparatorOf(FParams, Keys::kCsvDecimalSeparator), FParams.Has(Keys::kCsvIncludesHeaders),
        FParams.GetString(Keys::kCsvDateFormat));
    std::vector<uint32_t> columns;
    SplitToUIntVector(u';', FParams.GetWideString(Keys::kColumns), columns);
    TCsvImportRun run(*this, FParams.GetInteger(Keys::kObjectType), std::move(columns), format);

    // The text is walked line by line, each record decoded as soon as its
    // last line is met: no list of every line or row is made.
    const std::string text = FParams.GetString(Keys::kCsvData);
    textconv::TCsvRecordLines record(format.FieldSeparator);
    std::vector<std::string> values;
    int64_t line = 0;
    int64_t firstLine = 1;
    size_t start = 0;
    for (bool more = true; more;) {
        const size_t at = text.find("\r\n", start);
        more = at != std::string::npos;
        const size_t end = more ? at : text.size();
        ++line;
        if (record.Empty())
            firstLine = line;
        const bool ends = record.Add(text.substr(start, end - start));
        start = end + 2;
        // A quote never closed runs to the last line.
        if (!ends && more)
            continue;
        int index = 0;
        CSVDecodeValues(record.Lines(), index, values, format.FieldSeparator);
        record.Clear();
        run.AddRecord(values, firstLine);
    }
    WriteText(std::string_view(IntToAnsiText(run.Commit())));
}

std::string TDBServerCore::ImportCsvValue(TBasicDataObject* object, uint32_t fieldId,
                                          std::string text, const TCsvImportFormat& format) {
    bool handled = false;
    std::string doubt;
    OnCsvImportValue(object, fieldId, text, format, handled, doubt);
    if (handled)
        return doubt;
    TObjectProperty* property = object->GetProperty(static_cast<int32_t>(fieldId));
    if (property == nullptr)
        return doubt;
    switch (property->GetTypeCode()) {
        case kTypeDate: {
            // A store whose server reads no date of its own: a cell of the
            // pattern that is a day, or an empty cell, never a date read as
            // none.
            if (IsBlankCell(text)) {
                text.clear();
                break;
            }
            int year = 0;
            int month = 0;
            int day = 0;
            TDateTime date = kNullDate;
            if (!CsvDateParts(text, format, year, month, day) ||
                !TryEncodeDate(year, month, day, date))
                throw ECsvCellRefused(
                    CellText("ERROR_CSV_NOT_A_DATE", TextForMessage(text), format.DatePattern));
            text = DateToISOText(date);
            break;
        }
        case kTypeDouble:
        case kTypeMoney:
        case kTypeInteger:
        case kTypeUnsignedInteger:
        case kTypeByte:
            text = CheckedNumberCell(text, property->GetTypeCode(), format);
            break;
        case kTypeVarchar:
        case kTypeText:
            CheckTextCell(text, *property);
            break;
        default:
            break;
    }
    property->SetUTF8Text(text);
    OnCsvImportValueSet(object, fieldId);
    return doubt;
}

void TDBServerCore::DoGetCsvColumns() {
    RequireKeys({Keys::kObjectType});
    const Dbstorage::TGlobalContainer* store =
        FStorage.GetStore(FParams.GetInteger(Keys::kObjectType));
    if (store == nullptr)
        throw ECodedError(DbError::kQueryFailed);
    const std::vector<uint32_t> required = CsvRequiredColumns(*store);
    if (required.empty())
        WriteOK();
    else
        WriteText(JoinDistinctUIntVector(required, u';'));
}

}  // namespace Network
