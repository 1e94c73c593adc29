#pragma once

// One CSV import into a store, fed one decoded record at a time: by the
// server's action 15 from the request's text, and by the exchange window
// from a file read in pieces. Each row becomes an object through the
// server's import hooks and is kept as a record in a store of the run's own,
// apart from the database, so that a refused row, a stopped import or a
// dropped run leaves the database exactly as it was; Commit then puts the
// rows in the place of what the store's directory lists, in one step.
//
// Memory: the rows cost what they will cost in the database (their
// records), plus 16 bytes per sameness key and 8 per row (its line); no
// object is kept per row. Refusals throw
// Dbstorage::ECodedError. The thread that owns the storage only, like the server.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/storage/csv_import_format.h"

namespace Dbstorage {
class TGlobalContainer;
}

namespace Network {

class TDBServerCore;

// The columns a CSV import into `store` must have: its key fields,
// ascending (the server's action 16 lists them).
std::vector<uint32_t> CsvRequiredColumns(const Dbstorage::TGlobalContainer& store);

class TCsvImportRun {
  public:
    // An import of rows whose values are the fields `columns` names, in that
    // order, into the store of `type`. Refuses as action 15 does before any
    // row is read: 5 for no store, 15 for a store without a directory store,
    // 24 when a key field of the store is missing from the columns.
    TCsvImportRun(TDBServerCore& server, int32_t type, std::vector<uint32_t> columns,
                  const TCsvImportFormat& format);
    ~TCsvImportRun();
    TCsvImportRun(const TCsvImportRun&) = delete;
    TCsvImportRun& operator=(const TCsvImportRun&) = delete;

    // One record, `line` being the line (from 1) it starts on: the first
    // record is skipped when the format has headers, a record without values
    // (an empty line) always. Its values are taken (moved from). Throws 25
    // with a text naming the line when the record holds another number of
    // values than there are columns, 7 with a text naming the line and the
    // column when an import hook refuses a cell (ECsvCellRefused), 12 when
    // no object of the type can be built; the rows kept before stay kept.
    void AddRecord(std::vector<std::string>& values, int64_t line);
    // Rows kept so far.
    int32_t RowCount() const;
    // Drops the earlier of any two rows the class counts as the same, then
    // replaces what the store's directory lists by the rows left, in their
    // order, and returns how many were added. Refuses, changing nothing: 7
    // when no row was added (a text without a data row is more likely a
    // wrong file than a wish to empty the table), 5 when the ids would run
    // out. Call once; the run is spent afterwards.
    int32_t Commit();
    // Commit in steps, for a window that keeps painting: BeginCommit refuses
    // as Commit does, or drops the duplicates, clears the directory's
    // objects and returns how many rows are to be added; each CommitSome
    // adds up to `count` of them and says whether every row is in. From
    // BeginCommit to the last step the table is neither as it was nor as it
    // will be: nothing else may use the storage meanwhile, and the steps
    // must be carried to the end.
    int32_t BeginCommit();
    bool CommitSome(int32_t count);
    // Rows added by the steps so far.
    int32_t CommittedRows() const { return FCommitted; }

    // A row that a later row of the file the class counts as the same
    // replaced: the lines (from 1 in the file) both start on.
    struct TMergedRow {
        int64_t Line;
        int64_t ReplacedBy;
        bool operator==(const TMergedRow&) const = default;
    };
    // How many rows BeginCommit dropped for a later row, and the first
    // kMergesNamed of them in the order of the file; none before BeginCommit.
    static constexpr size_t kMergesNamed = 5;
    int64_t MergedRows() const { return FMergedRows; }
    const std::vector<TMergedRow>& FirstMerges() const { return FFirstMerges; }
    // How many rows hold a value the file does not state, which the
    // server's hook chose (OnCsvImportRowDone), and the lines of the first
    // kMergesNamed of them.
    int64_t ChosenRows() const { return FChosenRows; }
    const std::vector<int64_t>& FirstChosen() const { return FFirstChosen; }

    // A cell whose value was kept though the server's hook doubts it (a
    // number whose check digits do not match): its line (from 1 in the
    // file), its column (from 1) and what is doubted, naming the value.
    struct TDoubtfulCell {
        int64_t Line;
        size_t Column;
        std::string Doubt;
        bool operator==(const TDoubtfulCell&) const = default;
    };
    // How many such cells the rows kept so far hold, and the first
    // kMergesNamed of them in the order of the file.
    int64_t DoubtfulCells() const { return FDoubtfulCells; }
    const std::vector<TDoubtfulCell>& FirstDoubts() const { return FFirstDoubts; }

  private:
    // 64 bits of a row's sameness key, and the row.
    struct TRowKey {
        uint64_t Hash;
        uint32_t Row;
        bool operator<(const TRowKey& other) const {
            return Hash != other.Hash ? Hash < other.Hash : Row < other.Row;
        }
        bool operator==(const TRowKey&) const = default;
    };
    // The positions of the rows a later row the class counts as the same
    // replaces, ascending.
    std::vector<int32_t> EarlierDuplicates();

    TDBServerCore& FServer;
    int32_t FType;
    std::vector<uint32_t> FColumns;
    TCsvImportFormat FFormat;
    bool FFirstRecord = true;
    std::unique_ptr<Dbstorage::TGlobalContainer> FRows;
    // The sameness keys of the rows, and the rows without any.
    std::vector<TRowKey> FKeys;
    std::vector<uint32_t> FKeyless;
    // The line each row starts on, until BeginCommit.
    std::vector<int64_t> FLines;
    int64_t FMergedRows = 0;
    int64_t FChosenRows = 0;
    std::vector<int64_t> FFirstChosen;
    int64_t FDoubtfulCells = 0;
    std::vector<TDoubtfulCell> FFirstDoubts;
    std::vector<TMergedRow> FFirstMerges;
    bool FCommitting = false;
    int32_t FCommitted = 0;
};

}  // namespace Network
