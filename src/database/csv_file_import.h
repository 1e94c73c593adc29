#pragma once

// An import of a CSV file into the store of an exchange item, done in steps
// so that a window stays responsive and can stop it: a thread of its own
// reads and decodes the file (TCsvBackgroundReader), and Step, on the
// thread that owns the database, turns the records read so far into rows
// of a TCsvImportRun, which keeps them apart from the database. Commit puts
// them in the place of the table's rows in one step; a refused line or row,
// Stop, or dropping the import before Commit leaves the database exactly as
// it was. Only the thread that owns the database calls these functions; the
// reading thread touches nothing of the database.
//
// Memory: the batches read ahead (a few thousand records) and the rows as
// they will lie in the database; never the whole file or its rows as
// objects. The file, the columns and the options are those of the item and
// its owner (as Import reads them), taken when the import is made.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/csv_file_reader.h"
#include "framework/storage/csv_import_run.h"

class TFileSystem;

namespace Network {
class TDBServerCore;
}  // namespace Network

namespace Dataexchange {

class TCsvExchangeItem;

// The text for the user of a line an import refuses, in the GUI language;
// "Nothing was imported" included.
std::string CsvLineFaultText(const ECsvLineFault& fault);

class TCsvFileImport {
  public:
    // Opens the file (through `fileSystem`) and checks the import into
    // `server`'s storage (it must outlive the import) as the server's action
    // 15 does (the store, its directory, the key columns, an ASCII
    // separator).
    // Throws EFileError when the file cannot be opened, Network::
    // EDatabaseError with the server's text for a refused import. Nothing is
    // read before Start. `ready` is called on the reading thread whenever
    // Step has something to do; it must only post a note to the owner's
    // thread (which then calls Step).
    TCsvFileImport(TFileSystem& fileSystem, Network::TDBServerCore& server,
                   const TCsvExchangeItem& item, const std::string& path,
                   std::function<void()> ready);
    // Stops the reading; the rows not committed are dropped.
    ~TCsvFileImport();
    TCsvFileImport(const TCsvFileImport&) = delete;
    TCsvFileImport& operator=(const TCsvFileImport&) = delete;

    void Start();
    enum class TStep {
        // Every record read so far was taken; `ready` tells of the next.
        Waiting,
        // The budget ran out with records left: call Step again.
        More,
        // Every record of the file was taken: Commit is next.
        AllRead,
    };
    // Turns the records read so far into rows, until they run out or
    // `budget` has passed. Throws Network::EDatabaseError naming the line for a
    // refused line or row, EFileError for a read that failed; the database
    // is then as it was and the import is spent.
    TStep Step(std::chrono::milliseconds budget);
    // Stops the reading and drops the rows: the database stays as it was.
    // Once the commit began, it is carried to its end instead.
    void Stop();
    // Puts the rows in the place of the table's rows and returns how many
    // were added. Throws Network::EDatabaseError, the database as it was,
    // for a file without a data row or when the ids run out.
    int32_t Commit();
    // Commit in steps: BeginCommit refuses as Commit does, or drops the
    // duplicate rows, clears the table's rows and returns how many rows are
    // to be added; CommitStep adds them until `budget` has passed and says
    // whether every row is in. Between the steps the table holds only the
    // rows added so far: the owner lets nothing else use the database, and
    // carries the steps to the end. A step that throws (only when memory
    // runs out) leaves the rows added so far and spends the import.
    int32_t BeginCommit();
    bool CommitStep(std::chrono::milliseconds budget);
    int32_t CommittedRows() const;
    // The rows BeginCommit found to add.
    int32_t RowsToAdd() const { return FAdded; }
    // The rows BeginCommit dropped because a later row of the file stands
    // for the same record, and the first few of them with their lines.
    int64_t MergedRows() const { return FMergedRows; }
    const std::vector<Network::TCsvImportRun::TMergedRow>& FirstMerges() const {
        return FFirstMerges;
    }
    // The rows holding a value the file does not state, which the import
    // chose (a product's price basis), and the lines of the first of them.
    int64_t ChosenRows() const { return FChosenRows; }
    const std::vector<int64_t>& FirstChosen() const { return FFirstChosen; }
    bool Committing() const { return FCommitting; }
    // The cells of the rows taken so far whose value is kept though it is
    // doubted (a number whose check digits do not match), and the first
    // few of them with their lines, columns and values: the window asks
    // about them before Commit.
    int64_t DoubtfulCells() const;
    const std::vector<Network::TCsvImportRun::TDoubtfulCell>& FirstDoubts() const;

    // The file's size, the bytes read into the rows taken so far, and the
    // rows kept so far.
    uint64_t Size() const { return FSize; }
    uint64_t BytesDone() const { return FBytesDone; }
    int64_t Rows() const { return FRows; }
    bool Stopped() const { return FRun == nullptr; }

  private:
    // Runs `work`, giving a refused row the server's text.
    template <class F>
    void Refusing(F work);

    Network::TDBServerCore* FServer;
    std::unique_ptr<Network::TCsvImportRun> FRun;
    std::unique_ptr<TCsvBackgroundReader> FReader;
    TCsvRecordBatch FBatch;
    size_t FNext = 0;
    bool FCommitting = false;
    int32_t FAdded = 0;
    int64_t FMergedRows = 0;
    std::vector<Network::TCsvImportRun::TMergedRow> FFirstMerges;
    int64_t FChosenRows = 0;
    std::vector<int64_t> FFirstChosen;
    int64_t FDoubtfulCells = 0;
    std::vector<Network::TCsvImportRun::TDoubtfulCell> FFirstDoubts;
    uint64_t FSize = 0;
    uint64_t FBytesDone = 0;
    int64_t FRows = 0;
};

}  // namespace Dataexchange
