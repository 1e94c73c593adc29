/*
 * Drives a CSV import on the thread that owns the database. The constructor prepares the run and
 * the background reader, Start sets the reader going, and repeated Step calls move its batches
 * into the run until AllRead. BeginCommit then releases the reader and CommitStep feeds the rows
 * into the table; Commit does both in one blocking call. FRun and FCommitting carry the state
 * between calls, and Stop uses them to choose between dropping the rows and finishing a commit.
 */
#include "database/csv_file_import.h"

#include <algorithm>

#include "database/csv_exchange.h"
#include "framework/core/file_system.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_error.h"
#include "framework/storage/coded_error.h"
#include "framework/storage/csv_import_format.h"
#include "framework/storage/csv_import_run.h"
#include "framework/storage/server_core.h"
#include "platform/files/file_bounds.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"

namespace Dataexchange {

std::string CsvLineFaultText(const ECsvLineFault& fault) {
    const std::string line = std::to_string(fault.Line);
    const std::string byte = std::to_string(fault.Byte);
    switch (fault.Kind) {
        case ECsvLineFault::TKind::Nul:
            return GLS_LngStr("DBSERVER", "ERROR_CSV_LINE_NUL", GLS_StrArgsA(line, byte), 2);
        case ECsvLineFault::TKind::NotUtf8:
            return GLS_LngStr("DBSERVER", "ERROR_CSV_LINE_NOT_UTF8", GLS_StrArgsA(line, byte), 2);
        case ECsvLineFault::TKind::TooLong:
            break;
    }
    // A record that is too long has no byte position to report, so the limit is named instead: 16u
    // << 20 bytes shifted back by 20 gives 16.
    return GLS_LngStr("DBSERVER", "ERROR_CSV_RECORD_TOO_LONG",
                      GLS_StrArgsA(line, std::to_string(kMaxCsvRecordBytes >> 20)), 2);
}

template <class F>
void TCsvFileImport::Refusing(F work) {
    try {
        work();
    } catch (const Dbstorage::ECodedError& error) {
        // The error's own text wins; the server's text for the code is used when there is none.
        // Other exception types pass through unchanged.
        throw Network::EDatabaseError(!error.Text().empty()
                                          ? error.Text()
                                          : UnicodeToUTF8_2(FServer->GetErrorText(error.Code())));
    }
}

TCsvFileImport::TCsvFileImport(TFileSystem& fileSystem, Network::TDBServerCore& server,
                               const TCsvExchangeItem& item, const std::string& path,
                               std::function<void()> ready)
    : FServer(&server) {
    const TCsvExchangeUtility& settings = *item.Owner;
    Refusing([&] {
        // The separators reach the server as single bytes of UTF-8 text.
        for (char separator : {settings.FieldSeparator, settings.DecimalSeparator}) {
            // Where char is signed, a byte such as 0xA7 is negative and would pass this test
            // without the cast.
            if (static_cast<unsigned char>(separator) > 0x7F)
                throw Dbstorage::ECodedError(Dbstorage::DbError::kInvalidRequest);
        }
        const Network::TCsvImportFormat format =
            Network::MakeCsvImportFormat(settings.FieldSeparator, settings.DecimalSeparator,
                                         settings.HeadingRow, settings.DateFormat);
        FRun = std::make_unique<Network::TCsvImportRun>(*FServer, item.StoreId,
                                                        item.ChosenColumns(), format);
    });
    auto reader =
        std::make_unique<TCsvFileReader>(fileSystem.OpenForReading(path, files::kCsvFileMaxBytes),
                                         settings.CodePage, settings.FieldSeparator);
    // The size is taken before the reader is moved away on the next statement.
    FSize = reader->Size();
    FReader = std::make_unique<TCsvBackgroundReader>(std::move(reader), std::move(ready));
}

TCsvFileImport::~TCsvFileImport() {
    Stop();
}

void TCsvFileImport::Start() {
    if (FReader != nullptr)
        FReader->Start();
}

void TCsvFileImport::Stop() {
    // The reading thread is joined first, so `ready` is not called again once Stop has returned.
    if (FReader != nullptr)
        FReader->Stop();
    // A table half replaced must not stay so.
    if (FCommitting && FRun != nullptr) {
        while (!FRun->CommitSome(1 << 20)) {
        }
    }
    FRun.reset();
    FBatch = TCsvRecordBatch();
}

TCsvFileImport::TStep TCsvFileImport::Step(std::chrono::milliseconds budget) {
    // BeginCommit releases the reader, so Step answers AllRead while the commit is under way. An
    // import stopped before that answers Waiting.
    if (FRun == nullptr || FReader == nullptr)
        return FCommitting ? TStep::AllRead : TStep::Waiting;
    const auto until = std::chrono::steady_clock::now() + budget;
    try {
        for (;;) {
            // FNext outlives the call: when the budget runs out inside a batch, the next Step goes
            // on at the same record. A batch of 1000 takes fifteen rounds of 64 and one of 40.
            if (FNext >= FBatch.Records.size()) {
                FBatch.Records.clear();
                FNext = 0;
                // Take also rethrows a fault of the reading thread, after the batches queued
                // before it were taken.
                if (!FReader->Take(FBatch))
                    return FReader->Done() ? TStep::AllRead : TStep::Waiting;
            }
            // A few records between looks at the clock.
            const size_t end = std::min(FBatch.Records.size(), FNext + 64);
            Refusing([&] {
                for (; FNext < end; ++FNext) {
                    TCsvRecord& record = FBatch.Records[FNext];
                    FRun->AddRecord(record.Values, record.Line);
                }
            });
            FRows = FRun->RowCount();
            // BytesRead holds for the whole batch, so the progress moves only when its last record
            // is in.
            if (FNext >= FBatch.Records.size())
                FBytesDone = FBatch.BytesRead;
            // The clock is read after the work, so even a zero budget makes progress.
            if (std::chrono::steady_clock::now() >= until)
                return TStep::More;
        }
    } catch (const ECsvLineFault& fault) {
        Stop();
        throw Network::EDatabaseError(CsvLineFaultText(fault));
    } catch (...) {
        Stop();
        throw;
    }
}

int32_t TCsvFileImport::Commit() {
    BeginCommit();
    while (!CommitStep(std::chrono::milliseconds(1000))) {
    }
    return FAdded;
}

int32_t TCsvFileImport::BeginCommit() {
    // Whether the file was read to its end is not tested here: the caller waits for AllRead first,
    // since the rows taken so far are what gets committed.
    if (FRun == nullptr || FCommitting)
        throw std::logic_error("a CSV import committed after it was stopped or twice");
    try {
        Refusing([&] { FAdded = FRun->BeginCommit(); });
        // These results are copied because the run is released after the last CommitStep, while
        // the window may still ask for them.
        FMergedRows = FRun->MergedRows();
        FFirstMerges = FRun->FirstMerges();
        FChosenRows = FRun->ChosenRows();
        FFirstChosen = FRun->FirstChosen();
        FDoubtfulCells = FRun->DoubtfulCells();
        FFirstDoubts = FRun->FirstDoubts();
    } catch (...) {
        Stop();
        throw;
    }
    FReader.reset();
    FCommitting = true;
    return FAdded;
}

bool TCsvFileImport::CommitStep(std::chrono::milliseconds budget) {
    // With no commit under way there is nothing left to add, so a surplus call just reports the
    // end.
    if (!FCommitting || FRun == nullptr)
        return true;
    const auto until = std::chrono::steady_clock::now() + budget;
    try {
        // A few hundred rows between looks at the clock.
        while (!FRun->CommitSome(256)) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
        }
    } catch (...) {
        // Only a failing allocation gets here; the run is spent and nothing
        // is carried on when the import is dropped.
        FCommitting = false;
        FRun.reset();
        throw;
    }
    FRun.reset();
    FCommitting = false;
    return true;
}

// Until the commit begins the count grows with each Step and comes from the run; afterwards the
// copy made by BeginCommit answers. FirstDoubts follows the same rule.
int64_t TCsvFileImport::DoubtfulCells() const {
    return FRun != nullptr && !FCommitting ? FRun->DoubtfulCells() : FDoubtfulCells;
}

const std::vector<Network::TCsvImportRun::TDoubtfulCell>& TCsvFileImport::FirstDoubts() const {
    return FRun != nullptr && !FCommitting ? FRun->FirstDoubts() : FFirstDoubts;
}

// After the last CommitStep the run is gone and FAdded stands for the full count.
int32_t TCsvFileImport::CommittedRows() const {
    return FRun != nullptr ? FRun->CommittedRows() : (FCommitting ? 0 : FAdded);
}

}  // namespace Dataexchange
