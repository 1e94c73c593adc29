// The import of a CSV file read in pieces on a thread of its own: the rows
// it gives are those the import request gives for the same bytes, a refused
// line or row anywhere in a generated file and a stop part way leave the
// table exactly as it was, and the records come out the same whatever the
// size of the pieces the file is read in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app_server_fixture.h"
#include "database/csv_exchange.h"
#include "database/csv_exchange_catalogue.h"
#include "database/csv_file_import.h"
#include "database/csv_file_reader.h"
#include "database/query_catalogue.h"
#include "framework/core/file_system.h"
#include "framework/core/text_conversion.h"
#include "framework/network/database_error.h"
#include "framework/storage/csv_import_run.h"
#include "framework/storage/global_container.h"
#include "model/customer.h"
#include "query_table.h"
#include "support/faulty_file_system.h"
#include "support/scratch_folder.h"

namespace csv_file_import_test {

using Dataexchange::TCsvExchangeItem;
using Dataexchange::TCsvExchangeUtility;
using Dataexchange::TCsvFileImport;
namespace Kind = Dbstorage::QueryKind;

constexpr int32_t kCustomers = 2;

// The lines of a file for the request import: cut at CR LF, LF or a lone
// CR, no line after the last break.
std::vector<std::string> WindowLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() &&
            bytes[start] == '\n')
            ++start;
    }
    return lines;
}

// Customers "Firma i" with tax id 1000000000 + i, a two-line address in
// quotes and remarks holding the separator.
std::string GeneratedCustomers(int rows) {
    std::string text = "Nazwa;NIP;Adres\r\n";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        text += "\"Firma " + n + "\";" + std::to_string(1000000000 + i) + ";\"ul. Długa " + n +
                "\r\n00-001 Warszawa; PL\"\r\n";
    }
    return text;
}

// The line (from 1) each generated row starts on: a heading, then two a row.
int LineOfRow(int row) {
    return 2 + 2 * row;
}

class CsvFileImportTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        utility_.FieldSeparator = ';';
        utility_.CodePage = Dataexchange::kUtf8CodePage;
        utility_.HeadingRow = true;
        const TCsvExchangeItem& model = *Dataexchange::CsvExchangeUtility()->GetItem(0);
        item_ = utility_.AddItem(model.StoreId);
        item_->QueryKind = model.QueryKind;
        item_->ExportableColumns = model.ExportableColumns;
        for (uint32_t id : {422u, 423u, 424u})
            item_->AddColumn(id);
        for (const char* name : {"Alfa", "Beta", "Gamma"}) {
            TCustomer customer;
            customer.Name = UTF8ToUnicode_2(name);
            customer.CreateWithChildren(*client, std::nullopt, 0);
        }
    }

    std::string Put(const std::string& bytes) {
        const std::string path = scratch_.Path("in.csv");
        TScratchFolder::Put(path, bytes);
        return path;
    }

    // Every record of the file into rows, step by step as the window does.
    static void ReadAll(TCsvFileImport& import) {
        for (;;) {
            switch (import.Step(std::chrono::milliseconds(5))) {
                case TCsvFileImport::TStep::AllRead:
                    return;
                case TCsvFileImport::TStep::Waiting:
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    break;
                case TCsvFileImport::TStep::More:
                    break;
            }
        }
    }
    // The names of the stored customers, in the store's order.
    std::vector<std::u16string> StoredNames() const {
        std::vector<std::u16string> names;
        for (TBasicDataObject* object : storage->GetStore(kCustomers)->Objects())
            names.push_back(static_cast<TCustomer*>(object)->Name.GetText());
        return names;
    }

    int32_t ImportFile(const std::string& bytes) {
        TCsvFileImport import(RealFileSystem(), *server, *item_, Put(bytes), [] {});
        import.Start();
        ReadAll(import);
        return import.Commit();
    }

    // What tells one state of the customers from another: the rows, and the
    // store's and its directory's highest ids and counts.
    struct TState {
        std::vector<std::vector<std::string>> Rows;
        uint32_t HighestId = 0;
        int32_t Count = 0;
        uint32_t DirectoryHighestId = 0;
        int32_t DirectoryCount = 0;
        bool operator==(const TState&) const = default;
    };
    TState State() const {
        const Dbstorage::TGlobalContainer& store = *storage->GetStore(kCustomers);
        const Dbstorage::TGlobalContainer& directory = *storage->GetStore(store.DirectoryStore());
        return {RunQueryTable(Kind::kCustomersCsv).Rows, store.HighestId(), store.Count(),
                directory.HighestId(), directory.Count()};
    }

    TScratchFolder scratch_;
    TCsvExchangeUtility utility_;
    TCsvExchangeItem* item_ = nullptr;
};

// The outcome of one import: the count, or the refusal's text.
std::string Outcome(const std::function<int32_t()>& import) {
    try {
        return std::to_string(import());
    } catch (const Network::EDatabaseError& error) {
        return std::string("refused: ") + error.what();
    }
}

TEST_F(CsvFileImportTest, AFileGivesWhatTheImportRequestGivesForItsLines) {
    struct TCase {
        const char* name;
        std::string bytes;
        bool heading;
    };
    const std::vector<TCase> cases = {
        {"CR LF, a heading", "N;T;A\r\nAlfa;1;x\r\nBeta;2;y\r\n", true},
        {"LF only, no break at the end", "Alfa;1;x\nBeta;2;y", false},
        {"a quoted value over three lines", "\"A\r\nB\r\nC\";1;\"x;\"\"y\"\"\"\r\nD;2;z\r\n",
         false},
        {"blank lines between", "Alfa;1;x\r\n\r\n\nBeta;2;y\r\n\r\n", false},
        {"a heading that is blank", "\r\nAlfa;1;x\r\n", true},
        {"the same tax id twice: the later stays", "Alfa;111;x\r\nAlfa 2;111;y\r\nC;;z\r\n", false},
        {"the same name twice", "Gamma;;x\r\ngamma;;y\r\n", false},
        {"a quote never closed runs to the end", "Alfa;1;\"x\r\nBeta;2;y\r\n", false},
        {"cells an export guarded", "'=SUM(A1);'-5;'+x\r\n", false},
        {"a lone CR ends a line", "Al\rfa;1;x\r\r\n", false},
        {"CR only", "N;T;A\rAlfa;1;x\rBeta;2;y\r", true},
        {"CR only, no break at the end", "Alfa;1;x\rBeta;2;y", false},
        {"all three breaks", "Alfa;1;x\rBeta;2;y\nGamma;3;z\r\nDelta;4;w", false},
        {"a row of another width", "Alfa;1;x\r\nBeta;2\r\n", false},
        {"no data row", "N;T;A\r\n\r\n", true},
        {"invalid UTF-8 on line 3", "Alfa;1;x\r\nBeta;2;y\r\nZ\xB3;3;z\r\n", false},
        {"a NUL on line 2", std::string("Alfa;1;x\r\nB\0;2;y\r\n", 19), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        utility_.HeadingRow = c.heading;
        storage->ClearAll();
        const std::string byRequest =
            Outcome([&] { return item_->Import(*client, WindowLines(c.bytes)); });
        const TState requested = State();
        storage->ClearAll();
        const std::string byFile = Outcome([&] { return ImportFile(c.bytes); });
        EXPECT_EQ(byFile, byRequest);
        EXPECT_EQ(State(), requested);
    }
}

TEST_F(CsvFileImportTest, ARefusedLineNearTheEndOfAGeneratedFileLeavesTheTable) {
    const TState before = State();
    const int rows = 3000;
    struct TCase {
        const char* name;
        int row;
        std::string replacement;
        std::string message;
    };
    const std::vector<TCase> cases = {
        {"a row of another width", 2990, "Firma;123\r\n",
         "Line " + std::to_string(LineOfRow(2990)) + " has 2 columns; 3 expected."},
        {"a NUL byte", 2995, std::string("Fir\0ma;1;a\r\n", 12),
         "Line " + std::to_string(LineOfRow(2995)) +
             " of the CSV file holds a NUL byte (character code 0) at byte 4. Nothing was "
             "imported; the table was left as it was."},
        {"a byte that is no UTF-8", 2999, "Firma \xB3;1;a\r\n",
         "Line " + std::to_string(LineOfRow(2999)) +
             " of the CSV file is not UTF-8 text (byte 7). Choose the file's character set or "
             "save the file as UTF-8. Nothing was imported; the table was left as it was."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = GeneratedCustomers(rows);
        // The row's two lines replaced by one: the rows after it keep their
        // lines but one.
        const std::string row = "\"Firma " + std::to_string(c.row) + "\";";
        const size_t start = bytes.find(row);
        const size_t end = bytes.find("\"\r\n", bytes.find("\r\n", start) + 2) + 3;
        bytes.replace(start, end - start, c.replacement);
        EXPECT_EQ(Outcome([&] { return ImportFile(bytes); }), "refused: " + c.message);
        EXPECT_EQ(State(), before);
    }
    // The same file without the fault imports whole.
    EXPECT_EQ(Outcome([&] { return ImportFile(GeneratedCustomers(rows)); }), "3000");
    const TState after = State();
    ASSERT_EQ(after.Rows.size(), 3000u);
    EXPECT_EQ(after.Rows.back().at(1), "Firma 2999");
}

// Lines written to the file while it is imported (a program still writing
// it, another one appending) are no part of the import: the file is read up
// to the size it had when the import opened it.
TEST_F(CsvFileImportTest, AFileThatGrowsWhileItIsImportedIsReadUpToItsSizeWhenOpened) {
    const std::string bytes = GeneratedCustomers(100);
    const std::string path = Put(bytes);
    TCsvFileImport import(RealFileSystem(), *server, *item_, path, [] {});
    EXPECT_EQ(import.Size(), bytes.size());
    const auto append = [&path](int from) {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (int i = from; i < from + 50; ++i)
            out << "\"Dopisana " << i << "\";" << 2000000000 + i << ";x\r\n";
    };
    append(0);
    import.Start();
    for (bool more = true; more;) {
        switch (import.Step(std::chrono::milliseconds(5))) {
            case TCsvFileImport::TStep::AllRead:
                more = false;
                break;
            case TCsvFileImport::TStep::Waiting:
                append(1000);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                break;
            case TCsvFileImport::TStep::More:
                break;
        }
    }
    EXPECT_EQ(import.BytesDone(), bytes.size());
    EXPECT_EQ(import.Commit(), 100);
    const TState after = State();
    ASSERT_EQ(after.Rows.size(), 100u);
    EXPECT_EQ(after.Rows.back().at(1), "Firma 99");
}

// A number cell of a megabyte of zeros is read as the number it begins, in
// one pass (dropping the zeros one at a time took seconds a cell), and a
// cell of a megabyte of nines is refused, naming its line and quoting the
// cell's ends only.
TEST_F(CsvFileImportTest, AMegabyteOfZerosInANumberCellReadsAsTheNumberItBegins) {
    item_->AddColumn(437);
    const std::string zeros(1 << 20, '0');
    EXPECT_EQ(ImportFile("Nazwa;NIP;Adres;Rabat\r\nAlfa;1;x;" + zeros + "0.05\r\nBeta;2;y;" +
                         zeros + "\r\n"),
              2);
    const std::vector<std::vector<std::string>> rows = RunQueryTable(Kind::kCustomersCsv).Rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(storage->GetStore(kCustomers)->Count(), 2);
    double discounts[2] = {-1, -1};
    for (TBasicDataObject* object : storage->GetStore(kCustomers)->Objects()) {
        const auto* customer = static_cast<TCustomer*>(object);
        discounts[customer->Name.GetText() == u"Alfa" ? 0 : 1] = customer->Discount.GetValue();
    }
    EXPECT_EQ(discounts[0], 0.05);
    EXPECT_EQ(discounts[1], 0.0);
    const std::string refused = Outcome(
        [&] { return ImportFile("N;T;A;R\r\nAlfa;1;x;" + std::string(1 << 20, '9') + "\r\n"); });
    EXPECT_EQ(refused.rfind("refused: Line 2, column 4", 0), 0u) << refused.substr(0, 200);
    // The message quotes how the cell begins and ends, not the megabyte.
    EXPECT_NE(refused.find(std::string(40, '9') + "\xE2\x80\xA6" + std::string(16, '9')),
              std::string::npos)
        << refused.substr(0, 200);
    EXPECT_LT(refused.size(), 600u);
}

// An old Mac export ends its lines with a lone CR: every row is read, as
// with LF or CR LF.
TEST_F(CsvFileImportTest, AFileOfCrLineEndsGivesEveryRow) {
    const int rows = 100000;
    std::string text = "Nazwa;NIP;Adres\r";
    for (int i = 0; i < rows; ++i)
        text += "Firma " + std::to_string(i) + ";" + std::to_string(1000000000 + i) + ";ul. " +
                std::to_string(i) + "\r";
    EXPECT_EQ(Outcome([&] { return ImportFile(text); }), std::to_string(rows));
    const TQueryTable table = RunQueryTable(Kind::kCustomersCsv);
    ASSERT_EQ(table.Rows.size(), static_cast<size_t>(rows));
    EXPECT_EQ(storage->GetStore(kCustomers)->Count(), rows);
}

// A quoted text keeps the very line breaks it holds in the file, at its
// start, inside or at its end, a lone CR among them, whatever breaks end the
// file's lines.
TEST_F(CsvFileImportTest, LineBreaksInsideQuotedTextsStayAsInTheFile) {
    utility_.HeadingRow = false;
    const std::vector<std::u16string> names = {u"\rAlfa",    u"Be\rta", u"Gam\nma",
                                               u"Del\r\nta", u"Eps\r",  u"\r\nZeta"};
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(lineBreak == std::string("\r") ? "CR" : lineBreak[0] == '\n' ? "LF" : "CR LF");
        std::string bytes;
        for (size_t i = 0; i < names.size(); ++i)
            bytes +=
                "\"" + UnicodeToUTF8_2(names[i]) + "\";" + std::to_string(i + 1) + ";x" + lineBreak;
        storage->ClearAll();
        EXPECT_EQ(ImportFile(bytes), static_cast<int32_t>(names.size()));
        EXPECT_EQ(StoredNames(), names);
    }
}

// What the export writes comes back from the file as it was: a text that
// begins, holds or ends with a lone CR keeps it, not a CR LF in its place.
TEST_F(CsvFileImportTest, TextsWithLoneCrComeBackFromExportAsTheyWere) {
    utility_.HeadingRow = true;
    utility_.FlattenMultiLineText = false;
    const std::vector<std::u16string> names = {u"\rAlfa", u"Be\rta", u"Gamma\r", u"De\r\nlta",
                                               u"Eps\n\rilon"};
    storage->ClearAll();
    for (const std::u16string& name : names) {
        TCustomer customer;
        customer.Name = name;
        customer.CreateWithChildren(*client, std::nullopt, 0);
    }
    std::vector<std::string> lines;
    item_->Export(*server, lines);
    ASSERT_EQ(lines.size(), names.size() + 1);
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    storage->ClearAll();
    EXPECT_EQ(ImportFile(bytes), static_cast<int32_t>(names.size()));
    EXPECT_EQ(StoredNames(), names);
}

// Rows for the same customer are merged, the later replacing the earlier:
// the import says how many, and which first, by the lines of both rows.
TEST_F(CsvFileImportTest, RowsReplacedByALaterRowAreCountedAndTheFirstNamedByTheirLines) {
    std::string bytes = GeneratedCustomers(200);
    // After the 200 rows (lines 2 to 401), one line each: rows with the tax
    // ids of rows 150, 7, 3, 50, 9 and 120.
    for (int row : {150, 7, 3, 50, 9, 120})
        bytes += "Nowa;" + std::to_string(1000000000 + row) + ";x\r\n";
    TCsvFileImport import(RealFileSystem(), *server, *item_, Put(bytes), [] {});
    import.Start();
    ReadAll(import);
    EXPECT_EQ(import.MergedRows(), 0);
    EXPECT_EQ(import.Commit(), 200);
    EXPECT_EQ(import.MergedRows(), 6);
    using TMerge = Network::TCsvImportRun::TMergedRow;
    EXPECT_EQ(import.FirstMerges(), (std::vector<TMerge>{{LineOfRow(3), 404},
                                                         {LineOfRow(7), 403},
                                                         {LineOfRow(9), 406},
                                                         {LineOfRow(50), 405},
                                                         {LineOfRow(120), 407}}));
    const TState after = State();
    ASSERT_EQ(after.Rows.size(), 200u);
    EXPECT_EQ(after.Rows.back().at(1), "Nowa");

    // Without a shared key nothing is merged.
    TCsvFileImport plain(RealFileSystem(), *server, *item_, Put(GeneratedCustomers(10)), [] {});
    plain.Start();
    ReadAll(plain);
    EXPECT_EQ(plain.Commit(), 10);
    EXPECT_EQ(plain.MergedRows(), 0);
    EXPECT_TRUE(plain.FirstMerges().empty());
}

// A tax id whose check digit fails is kept as the file writes it, and the
// import counts such cells and names the first with their lines, columns
// and values before anything is replaced, for the window to ask about.
TEST_F(CsvFileImportTest, CellsWhoseCheckDigitsFailAreCountedAndTheFirstNamed) {
    std::string bytes = "Nazwa;NIP;Adres\r\nA;5260250274;a\r\n";
    // Lines 3 to 9; the one on line 6 is a NIP whose check digit fits.
    const int64_t numbers[] = {1234567890, 1234567891, 1234567892, 1234567009,
                               1234567894, 1234567895, 1234567896};
    for (const int64_t number : numbers)
        bytes += "R" + std::to_string(number) + ";" + std::to_string(number) + ";x\r\n";
    TCsvFileImport import(RealFileSystem(), *server, *item_, Put(bytes), [] {});
    import.Start();
    ReadAll(import);
    EXPECT_EQ(import.DoubtfulCells(), 6);
    using TDoubt = Network::TCsvImportRun::TDoubtfulCell;
    const auto doubt = [](int64_t line, int number) {
        return TDoubt{
            line, 2, "the NIP \"" + std::to_string(number) + "\" (its check digit does not match)"};
    };
    EXPECT_EQ(import.FirstDoubts(),
              (std::vector<TDoubt>{doubt(3, 1234567890), doubt(4, 1234567891), doubt(5, 1234567892),
                                   doubt(7, 1234567894), doubt(8, 1234567895)}));
    EXPECT_EQ(import.Commit(), 8);
    EXPECT_EQ(import.DoubtfulCells(), 6);
    EXPECT_EQ(State().Rows.at(1).at(3), "1234567890");
}

TEST_F(CsvFileImportTest, StoppingPartWayOrDroppingTheImportLeavesTheTable) {
    const TState before = State();
    const std::string path = Put(GeneratedCustomers(20000));
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "dropped");
        auto import =
            std::make_unique<TCsvFileImport>(RealFileSystem(), *server, *item_, path, [] {});
        import->Start();
        while (import->Rows() < 2000) {
            ASSERT_NE(import->Step(std::chrono::milliseconds(1)), TCsvFileImport::TStep::AllRead);
        }
        EXPECT_LT(import->BytesDone(), import->Size());
        if (stop) {
            import->Stop();
            EXPECT_TRUE(import->Stopped());
            EXPECT_EQ(import->Step(std::chrono::milliseconds(5)), TCsvFileImport::TStep::Waiting);
            EXPECT_THROW(import->Commit(), std::logic_error);
        }
        import.reset();
        EXPECT_EQ(State(), before);
    }
}

TEST_F(CsvFileImportTest, TheTableIsReplacedInStepsThatAStopCarriesToTheEnd) {
    const std::string path = Put(GeneratedCustomers(5000));
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped while saving" : "saved in steps");
        TCsvFileImport import(RealFileSystem(), *server, *item_, path, [] {});
        import.Start();
        ReadAll(import);
        EXPECT_EQ(import.BeginCommit(), 5000);
        EXPECT_TRUE(import.Committing());
        EXPECT_EQ(import.Step(std::chrono::milliseconds(5)), TCsvFileImport::TStep::AllRead);
        int steps = 0;
        while (!import.CommitStep(std::chrono::milliseconds(0))) {
            ++steps;
            EXPECT_EQ(import.CommittedRows(), 256 * steps);
            if (stop && steps == 3) {
                import.Stop();
                break;
            }
        }
        EXPECT_GE(steps, 3);
        const TState after = State();
        ASSERT_EQ(after.Rows.size(), 5000u);
        EXPECT_EQ(after.Rows.front().at(1), "Firma 0");
        EXPECT_EQ(after.Rows.back().at(1), "Firma 4999");
    }
}

// A file whose reads fail from the second on, as a disk or share that goes
// away part way.
class TFailingLaterFileSystem : public TFaultyFileSystem {
  public:
    std::unique_ptr<TReadableFile> OpenForReading(const std::string& path,
                                                  uint64_t maxBytes) override {
        class TFile : public TReadableFile {
          public:
            explicit TFile(std::unique_ptr<TReadableFile> file) : FFile(std::move(file)) {}
            uint64_t Size() const override { return FFile->Size(); }
            size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
                if (++FReads > 1)
                    throw EFileError("read", "in.csv", EIO);
                return FFile->ReadAt(offset, buffer, count);
            }

          private:
            std::unique_ptr<TReadableFile> FFile;
            int FReads = 0;
        };
        return std::make_unique<TFile>(RealFileSystem().OpenForReading(path, maxBytes));
    }
};

TEST_F(CsvFileImportTest, AReadFailingPartWayLeavesTheTable) {
    const TState before = State();
    // More than one piece of the reader's: the second read fails.
    const std::string path = Put(GeneratedCustomers(20000));
    ASSERT_GT(std::filesystem::file_size(path), 1u << 20);
    // The import reads through the file system it is handed.
    TFailingLaterFileSystem failing;
    TCsvFileImport import(failing, *server, *item_, path, [] {});
    import.Start();
    EXPECT_THROW(ReadAll(import), EFileError);
    EXPECT_TRUE(import.Stopped());
    EXPECT_EQ(State(), before);
}

TEST_F(CsvFileImportTest, AFileThatCannotBeOpenedOrARefusedImportThrowsAtOnce) {
    EXPECT_THROW(
        {
            TCsvFileImport import(RealFileSystem(), *server, *item_, scratch_.Path("missing.csv"),
                                  [] {});
        },
        EFileError);
    item_->ClearColumns();  // the name (422) is a key column
    item_->AddColumn(423);
    item_->AddColumn(424);
    try {
        TCsvFileImport import(RealFileSystem(), *server, *item_, Put("1;a\r\n"), [] {});
        ADD_FAILURE() << "began";
    } catch (const Network::EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Imported CSV data lack some or all required columns.");
    }
}

TEST_F(CsvFileImportTest, ARecordLongerThanTheLimitIsRefusedWithItsFirstLine) {
    const TState before = State();
    // A quote opened on line 3 and never closed, and a file without breaks.
    const std::string tail(Dataexchange::kMaxCsvRecordBytes / 64 + 1, 'x');
    std::string open = "N;T;A\r\nAlfa;1;a\r\n\"Beta;2;a\r\n";
    std::string flat = "N;T;A\n";
    for (int i = 0; i < 64; ++i) {
        open += tail + "\r\n";
        flat += tail;
    }
    EXPECT_EQ(Outcome([&] { return ImportFile(open); }),
              "refused: The record of the CSV file that begins on line 3 is longer than 16 MB (a "
              "quote that is never closed, or no line breaks). Nothing was imported; the table "
              "was left as it was.");
    EXPECT_EQ(Outcome([&] { return ImportFile(flat); }),
              "refused: The record of the CSV file that begins on line 2 is longer than 16 MB (a "
              "quote that is never closed, or no line breaks). Nothing was imported; the table "
              "was left as it was.");
    EXPECT_EQ(State(), before);
}

// A file served from memory, for the reader's piece sizes.
class TMemoryFile : public TReadableFile {
  public:
    explicit TMemoryFile(std::string bytes) : FBytes(std::move(bytes)) {}
    uint64_t Size() const override { return FBytes.size(); }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override {
        if (offset >= FBytes.size())
            return 0;
        const size_t n = std::min<size_t>(count, FBytes.size() - offset);
        std::memcpy(buffer, FBytes.data() + offset, n);
        return n;
    }

  private:
    std::string FBytes;
};

std::vector<Dataexchange::TCsvRecord> ReadRecords(const std::string& bytes, uint8_t codePage,
                                                  size_t pieceSize) {
    Dataexchange::TCsvFileReader reader(std::make_unique<TMemoryFile>(bytes), codePage, ',',
                                        pieceSize);
    std::vector<Dataexchange::TCsvRecord> records;
    Dataexchange::TCsvRecord record;
    while (reader.Next(record))
        records.push_back(record);
    EXPECT_EQ(reader.BytesRead(), bytes.size());
    return records;
}

TEST(CsvFileReader, RecordsAndTheirLinesDoNotDependOnThePieceSize) {
    const std::string bytes =
        "a,b\r\n\"x\r\ny\",\"\"\"q\"\"\"\r\n\r\n\n\"open\nstill\r\n,shut\",z\r\nlast\r"
        "c1,\"p\rq\"\r\rc2";
    const std::vector<std::pair<int64_t, std::vector<std::string>>> expected = {
        {1, {"a", "b"}},
        {2, {"x\r\ny", "\"q\""}},
        {4, {}},
        {5, {}},
        {6, {"open\nstill\r\n,shut", "z"}},
        {9, {"last"}},
        // A lone CR ends a line too, and stays as it was inside quotes.
        {10, {"c1", "p\rq"}},
        {12, {}},
        {13, {"c2"}},
    };
    for (size_t piece : {1u, 2u, 3u, 5u, 8u, 64u, 1u << 20}) {
        SCOPED_TRACE(piece);
        const auto records = ReadRecords(bytes, Dataexchange::kUtf8CodePage, piece);
        ASSERT_EQ(records.size(), expected.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].Line, expected[i].first);
            EXPECT_EQ(records[i].Values, expected[i].second);
        }
    }
    // A code page: each line converted to UTF-8 on its own.
    const auto latin2 = ReadRecords(
        "\xB3\xF3"
        "d\xBC,\xA3\n",
        2, 3);
    ASSERT_EQ(latin2.size(), 1u);
    EXPECT_EQ(latin2[0].Values, (std::vector<std::string>{"łódź", "Ł"}));
}

}  // namespace csv_file_import_test
