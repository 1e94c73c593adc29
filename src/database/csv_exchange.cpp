/*
 * Moves one table between a catalogue query and CSV lines. Export runs the query, turns each
 * chosen column's value into text by its type, converts it to the file's code page and encodes
 * every row as one record. Import checks the lines, joins them and posts them in one request,
 * together with the settings that describe them. Items take separators, patterns and code page
 * from their Owner, which AddItem sets, so an item made in another way needs its Owner set before
 * use. Columns must be chosen before an export, which otherwise writes nothing.
 */
#include "database/csv_exchange.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "database/query_catalogue.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "framework/network/database_client.h"
#include "framework/network/database_error.h"
#include "framework/network/request_keys.h"
#include "framework/objects/select_query.h"
#include "platform/textconv/csv.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"

namespace Dataexchange {

namespace {

// Pads but never cuts: 7 in width 2 gives "07", while 2024 in width 2 stays "2024".
std::string Padded(int value, size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Only A to Z change, whatever the locale, so other bytes of a pattern pass through as they are.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The step through unsigned char keeps a byte above 127 from being sign-extended where char is
// signed: 0xA7 becomes U+00A7, not U+FFA7.
WideString SeparatorText(char separator) {
    return WideString(1, static_cast<char16_t>(static_cast<unsigned char>(separator)));
}

// The cell's value as the file holds it, before the code page conversion.
WideString ExportedCell(const TCsvExchangeItem& item, const TCsvExchangeUtility& settings,
                        const TSelectField& field) {
    using namespace Dbstorage::ColumnType;
    // The field gives dates and times as text, so each is parsed back into a TDateTime before the
    // owner's pattern can be applied.
    WideString value = field.ValueString();
    switch (static_cast<int32_t>(field.GetColumnType())) {
        case kDouble:
        case kMoney:
            item.ApplyDecimalSeparator(value);
            return value;
        case kDate: {
            const TDateTime date = ISOTextToDate(UnicodeToUTF8_2(value));
            return date == kNullDate
                       ? WideString()
                       : UTF8ToUnicode_2(FormatDateTimePattern(date, settings.DateFormat));
        }
        case kTime: {
            const TDateTime time = TextToTime(UnicodeToUTF8_2(value));
            return time == 0 ? WideString()
                             : UTF8ToUnicode_2(FormatDateTimePattern(time, settings.TimeFormat));
        }
        case kDateTime: {
            const TDateTime moment = ISOTextToDateTime(UnicodeToUTF8_2(value));
            return moment == 0
                       ? WideString()
                       : UTF8ToUnicode_2(FormatDateTimePattern(moment, settings.DateTimeFormat));
        }
        case kLongText:
            return settings.FlattenMultiLineText ? ReplaceLineBreaksW(value, u" ") : value;
        default:
            return value;
    }
}

// Texts are what a user typed; numbers, dates and flags the program wrote.
bool IsTextColumn(const TSelectField& field) {
    using namespace Dbstorage::ColumnType;
    // Decides which cells Export guards: a negative amount must stay a number, while "-abc" typed
    // as text gets the "'" in front.
    const auto type = static_cast<int32_t>(field.GetColumnType());
    return type == kShortText || type == kLongText || type == kCodedText;
}

}  // namespace

std::string FormatDateTimePattern(TDateTime value, const std::string& pattern) {
    // Calls itself once with a pattern that is not empty, so the recursion ends there. A value
    // equal to its floor has no time part and gets the date alone.
    if (pattern.empty()) {
        const double day = std::floor(value);
        return FormatDateTimePattern(value, value == day ? "yyyy-mm-dd" : "yyyy-mm-dd hh:nn:ss");
    }
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    // Rounded rather than cut off, since a binary fraction can lie just below the second it stands
    // for. A fraction of 0.75 gives 64800 seconds, that is 18:00:00.
    const auto seconds =
        static_cast<int>(std::llround((value - std::floor(value)) * 86400.0)) % 86400;
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char letter = LowerAscii(pattern[i]);
        // A run is the longest stretch of one letter in either case, so no separators are needed:
        // "YYYYMMDD" splits into runs of 4, 2 and 2, and 5 March 2024 gives "20240305".
        size_t run = 1;
        while (i + run < pattern.size() && LowerAscii(pattern[i + run]) == letter)
            ++run;
        // Any run longer than one letter counts as two digits here; the year alone looks at the
        // run itself.
        const size_t width = run == 1 ? 1 : 2;
        switch (letter) {
            case 'y':
                out += run >= 3 ? Padded(year, 4) : Padded(year % 100, 2);
                break;
            case 'm':
                out += Padded(month, width);
                break;
            case 'd':
                out += Padded(day, width);
                break;
            case 'h':
                out += Padded(seconds / 3600, width);
                break;
            case 'n':
                // The letter is n because m is taken by the month. With 3725 seconds the three
                // time letters give 1, 2 and 5.
                out += Padded(seconds / 60 % 60, width);
                break;
            case 's':
                out += Padded(seconds % 60, width);
                break;
            default:
                // Copied from the pattern and not from the lowered letter, so literal text keeps
                // its case.
                out.append(pattern, i, run);
                break;
        }
        i += run;
    }
    return out;
}

// --- TCsvExchangeItem ---

void TCsvExchangeItem::ApplyDecimalSeparator(WideString& text) const {
    if (Owner->DecimalSeparator == '.')
        return;
    // Meant for numbers only, "1.5" becoming "1,5"; in other text each full stop would change as
    // well.
    std::replace(text.begin(), text.end(), u'.', SeparatorText(Owner->DecimalSeparator).front());
}

void TCsvExchangeItem::Export(Network::TRequestServer& server,
                              std::vector<std::string>& lines) const {
    if (!Exportable || IsEmpty())
        return;
    const TCsvExchangeUtility& settings = *Owner;
    TSelectQuery query;
    query.SetServer(&server);
    query.SetQuery(QueryKind);
    query.SetConditions(&FConditions);
    // A text goes into the file with the very line breaks it was stored
    // with, so that an import brings it back unchanged.
    query.Result->KeepLineBreaks = true;
    query.Run();
    const TSelectResult& result = *query.Result;

    // Records gather here and reach the caller's lines only after the last one, so an exception
    // while formatting a row leaves those lines as they were.
    std::vector<std::string> exported;
    std::vector<std::string> values;
    std::string line;
    const auto appendRecord = [&] {
        // The buffer is shared by all records and emptied first, so that none carries over the
        // text of the one before.
        line.clear();
        CSVEncodeValues(values, line, settings.FieldSeparator);
        exported.push_back(line);
    };
    if (settings.HeadingRow) {
        values.clear();
        for (uint32_t id : FChosenColumns) {
            // A chosen column that the query lacks is left out of the heading, just as the row
            // loop skips a missing field; this keeps each caption above its own values.
            const int32_t column = result.IndexOfColumn(id);
            if (column < 0)
                continue;
            std::string caption =
                ConvertFromUnicode_2(result.GetColumnAlias(column), settings.CodePage);
            if (settings.FlattenMultiLineText)
                caption = ReplaceLineBreaks(caption, " ");
            values.push_back(caption);
        }
        appendRecord();
    }
    for (int32_t r = 0; r < result.GetRecordCount(); ++r) {
        const TSelectRecord& record = *result.GetRecord(r);
        values.clear();
        for (uint32_t id : FChosenColumns) {
            const TSelectField field = record.FieldByColumn(id);
            if (!field)
                continue;
            std::string cell =
                ConvertFromUnicode_2(ExportedCell(*this, settings, field), settings.CodePage);
            // A text a spreadsheet would run as a formula is written as text;
            // the import takes the "'" off again.
            values.push_back(IsTextColumn(field) ? textconv::CsvGuardCell(std::move(cell))
                                                 : std::move(cell));
        }
        appendRecord();
    }
    lines.insert(lines.end(), exported.begin(), exported.end());
}

void TCsvExchangeItem::CheckImportLines(const std::vector<std::string>& lines) const {
    // In any other code page only a NUL is refused, as the UTF-8 test is skipped.
    const bool utf8 = Owner->CodePage == kUtf8CodePage;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string number = std::to_string(i + 1);
        const size_t nul = line.find('\0');
        // The conversions stop at a NUL, so the rest of the file would be
        // lost without a word.
        if (nul != std::string::npos) {
            const auto& args = GLS_StrArgsA(number, std::to_string(nul + 1));
            throw Network::EDatabaseError(GLS_LngStr("DBSERVER", "ERROR_CSV_LINE_NUL", args, 2));
        }
        // An invalid byte would become U+FFFD: the text would change unseen.
        const size_t invalid = utf8 ? textconv::FindInvalidUtf8(line) : std::string::npos;
        if (invalid != std::string::npos) {
            const auto& args = GLS_StrArgsA(number, std::to_string(invalid + 1));
            throw Network::EDatabaseError(
                GLS_LngStr("DBSERVER", "ERROR_CSV_LINE_NOT_UTF8", args, 2));
        }
    }
}

int32_t TCsvExchangeItem::Import(Network::TDatabaseClient& client,
                                 const std::vector<std::string>& lines) const {
    // Comes before the request is touched, so refused lines leave the client's request as it was
    // and nothing is sent.
    CheckImportLines(lines);
    const TCsvExchangeUtility& settings = *Owner;
    Network::TRequest& request = client.Request();
    // The request belongs to the client and is used again, so parameters of an earlier call must
    // go first.
    request.Clear();
    namespace Keys = Network::Keys;
    request.Add(Keys::kAction, AsciiToWide(IntToAnsiText(Network::Action::kImportCsv)));
    request.Add(Keys::kObjectType, AsciiToWide(IntToAnsiText(StoreId)));
    // The order of the ids matters: it tells which column of the file belongs to which field.
    request.Add(Keys::kColumns, JoinDistinctUIntVector(FChosenColumns, u';'));
    request.Add(Keys::kCsvFieldSeparator, SeparatorText(settings.FieldSeparator));
    request.Add(Keys::kCsvDecimalSeparator, SeparatorText(settings.DecimalSeparator));
    request.Add(Keys::kCsvDateFormat, UTF8ToUnicode_2(settings.DateFormat));
    // The value is empty because the presence of the key carries the setting; without a heading
    // row the key is not sent.
    if (settings.HeadingRow)
        request.Add(Keys::kCsvIncludesHeaders, WideString());
    size_t size = 0;
    // Two bytes more for the CR LF of each line, so the text is built in one allocation: "ab" and
    // "c" need 4 + 3 = 7.
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    request.Add(Keys::kCsvData, ConvertToUnicode_2(text, settings.CodePage));
    return SafeStrToInt(client.PostText());
}

bool TCsvExchangeItem::IsEmpty() const {
    return FChosenColumns.empty();
}

void TCsvExchangeItem::AddColumn(uint32_t id) {
    // A repeated id keeps its first place, so adding it again never moves a column in the file.
    if (!HasColumn(id))
        FChosenColumns.push_back(id);
}

bool TCsvExchangeItem::HasColumn(uint32_t id) const {
    return std::find(FChosenColumns.begin(), FChosenColumns.end(), id) != FChosenColumns.end();
}

void TCsvExchangeItem::SelectAllColumns() {
    // Replaces the present choice, its order included. Ids outside 1 to kMaxColumn are dropped
    // below, even when the item offers them.
    FChosenColumns = ExportableColumns.Values();
    std::sort(FChosenColumns.begin(), FChosenColumns.end());
    std::erase_if(FChosenColumns, [](uint32_t id) { return id < 1 || id > kMaxColumn; });
}

void TCsvExchangeItem::ClearColumns() {
    FChosenColumns.clear();
}

void TCsvExchangeItem::AddColumns(const TColsRange& set) {
    std::vector<uint32_t> ids;
    TSmartColsRange(set).GetColumns(ids);
    // Goes through AddColumn, so earlier choices keep their places: with 5 and 3 chosen, the set
    // 2, 3, 7 gives 5, 3, 2, 7.
    for (uint32_t id : ids)
        AddColumn(id);
}

void TCsvExchangeItem::SetConditions(const std::vector<std::string>& conditions) {
    FConditions = conditions;
}

// --- TCsvExchangeUtility ---

TCsvExchangeUtility::TCsvExchangeUtility() = default;

TCsvExchangeItem* TCsvExchangeUtility::AddItem(int32_t storeId) {
    auto* item = new TCsvExchangeItem();
    item->StoreId = storeId;
    // The item points back to this utility for its settings, so it must not be used after the
    // utility is gone. The caller gets a pointer to use, not to delete.
    item->Owner = this;
    FItems.Add(item);
    return item;
}

int32_t TCsvExchangeUtility::Count() const {
    return FItems.Count();
}

TCsvExchangeItem* TCsvExchangeUtility::GetItem(int32_t index) const {
    // The cast turns -1 into a huge index, so callers must stay within 0 to Count() - 1.
    return FItems.Items[static_cast<size_t>(index)];
}

}  // namespace Dataexchange
