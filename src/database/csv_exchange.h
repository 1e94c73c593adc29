#pragma once

// The CSV exchange of one table: writing the rows of a catalogue CSV list into
// the lines of a CSV file in a chosen code page, and sending the lines of such
// a file to the request server to be imported into a store (action 15). The
// utility holds the settings every exchange shares and owns the tables, the
// exchange items; csv_exchange_catalogue.h builds the program's fifteen.
//
// File layout: an optional heading line of the captions of the chosen columns
// the query has, then one line per result row with one value per such column,
// in chosen order; each line one CSV record (values holding the separator, a
// quote or a line break are quoted), already in the file's code page. The
// caller writes each line followed by CR LF and no byte-order mark. What the
// export writes, the import reads back: a text cell that a spreadsheet would
// take for a formula ("=SUM(A1)", "-abc") is written with a "'" in front,
// which the import takes off again.
//
// Errors: a failing query or a refused import raises Network::EDatabaseError
// with the server's message; nothing here catches it. GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/common_container.h"
#include "framework/core/wide_string.h"
#include "framework/objects/column_sets.h"

namespace Network {
class TDatabaseClient;
class TRequestServer;
}  // namespace Network

namespace Dataexchange {

// Field ids in the order they were first added, each once.
template <class T>
class TOrderedSet {
  public:
    // Appends the value when it is absent; returns the set for chaining.
    TOrderedSet& Add(T value) {
        if (!Contains(value))
            FValues.push_back(value);
        return *this;
    }
    bool Contains(T value) const {
        for (const T& held : FValues) {
            if (held == value)
                return true;
        }
        return false;
    }
    const std::vector<T>& Values() const { return FValues; }
    bool operator==(const TOrderedSet&) const = default;

  private:
    std::vector<T> FValues;
};

// The code page of UTF-8 among the file encodings (platform/textconv/codepages.h).
inline constexpr uint8_t kUtf8CodePage = 12;

class TCsvExchangeUtility;

// One exchangeable table.
class TCsvExchangeItem {
  public:
    virtual ~TCsvExchangeItem() = default;

    // Appends the file's lines to `lines`: nothing when the item is not
    // exportable or no column is chosen. Runs the query kind with the
    // conditions on `server`; a failing query throws before anything is
    // appended.
    // Cells by their column's type: 4 and 5 through ApplyDecimalSeparator;
    // 8 (date), 9 (time) and 7 (date and time) by the owner's patterns, empty
    // for the null value; 10 (long text) with each CR LF made one blank when
    // flattening is on; others as they are. Captions are flattened alike.
    // A text cell (types 6, 10, 12) that a spreadsheet would take for a
    // formula gets a "'" in front (textconv::CsvGuardCell); numbers never do.
    virtual void Export(Network::TRequestServer& server, std::vector<std::string>& lines) const;
    // Every "." of the text made the owner's decimal separator.
    virtual void ApplyDecimalSeparator(WideString& text) const;
    // Posts the lines (CR LF after each, read in the owner's code page)
    // through `client` as an import into the store and returns the count
    // the server reports (0 for a reply that is no number). Neither the
    // flags nor the columns are checked here: the exchange window does that.
    // The lines are checked first (CheckImportLines); the server refuses a
    // text without a data row. Tests and benchmarks compare the file import
    // (TCsvFileImport), which the program uses, with this import of the
    // whole text in one request, and check the server's import rules
    // through it.
    virtual int32_t Import(Network::TDatabaseClient& client,
                           const std::vector<std::string>& lines) const;
    // Throws Network::EDatabaseError naming the first line (counted from 1)
    // that holds a NUL byte or, when the owner's code page is UTF-8, a byte
    // that begins no UTF-8 character; both would otherwise change the text
    // unseen (a NUL ends it, an invalid byte becomes U+FFFD).
    virtual void CheckImportLines(const std::vector<std::string>& lines) const;

    // --- The chosen columns: the field ids written or imported, in file order ---

    virtual bool IsEmpty() const;
    // Appends the id unless chosen already.
    virtual void AddColumn(uint32_t id);
    virtual bool HasColumn(uint32_t id) const;
    // Chooses every offered id, ascending (not in offered order).
    virtual void SelectAllColumns();
    virtual void ClearColumns();
    // Appends every id of the set, ascending, that is not chosen yet; ids the
    // item does not offer are taken too.
    virtual void AddColumns(const TColsRange& set);
    // The parameters of the next export's query, copied.
    virtual void SetConditions(const std::vector<std::string>& conditions);

    const std::vector<uint32_t>& ChosenColumns() const { return FChosenColumns; }
    const std::vector<std::string>& Conditions() const { return FConditions; }

    TCsvExchangeUtility* Owner = nullptr;
    // The columns offered, in the order the exchange window lists them.
    TOrderedSet<uint32_t> ExportableColumns;
    // The object type code of the store an import fills.
    int32_t StoreId = 0;
    bool Importable = true;
    bool Exportable = true;
    // The catalogue query an export runs.
    int32_t QueryKind = 0;

  private:
    std::vector<uint32_t> FChosenColumns;
    std::vector<std::string> FConditions;
};

class TCsvExchangeUtility {
  public:
    TCsvExchangeUtility();
    virtual ~TCsvExchangeUtility() = default;
    TCsvExchangeUtility(const TCsvExchangeUtility&) = delete;
    TCsvExchangeUtility& operator=(const TCsvExchangeUtility&) = delete;

    // A new item with default fields for the store, owned by the utility and
    // appended to its items.
    TCsvExchangeItem* AddItem(int32_t storeId);
    virtual int32_t Count() const;
    // 0 <= index < Count(); not checked.
    virtual TCsvExchangeItem* GetItem(int32_t index) const;

    char FieldSeparator = ',';
    // Written in place of the point of numbers, and sent with an import.
    char DecimalSeparator = '.';
    // Patterns of date, time and date-time cells: runs of y (4 or more: the
    // four-digit year, else two digits), m and d (month and day; one letter
    // without a leading zero), h, n and s (hours, minutes, seconds), in either
    // case; every other character stands for itself. An empty pattern writes
    // "yyyy-mm-dd", followed by " hh:nn:ss" when the time is not midnight.
    // The date pattern is also sent with an import.
    std::string DateFormat = "YYYYMMDD";
    std::string TimeFormat;
    std::string DateTimeFormat;
    // The file's code page (1..27).
    uint8_t CodePage = kUtf8CodePage;
    // The first line holds the captions.
    bool HeadingRow = true;
    // CR LF in captions and long texts written as one blank.
    bool FlattenMultiLineText = true;

  private:
    CommonContainer<TCsvExchangeItem> FItems;
};

// The value written by a pattern of the utility (see DateFormat).
std::string FormatDateTimePattern(TDateTime value, const std::string& pattern);

}  // namespace Dataexchange
