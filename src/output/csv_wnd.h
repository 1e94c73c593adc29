#pragma once

// The CSV exchange window: exports one table of the database to a CSV file
// or imports a CSV file into one table. The window collects the choices
// (table, columns and their order, separators, date format, character set,
// heading row, flattening, file), stores them in the exchange it was given,
// runs the exchange and reports the outcome. The exchange itself is
// Dataexchange::TCsvExchangeUtility's.
//
// TCsvWndEx adds the range of issue dates that limits exported documents;
// the program shows only it, from the main window's data-exchange command.
//
// An import replaces the table whole: its question names the table and
// what it holds now, and once every row was read and accepted the data are
// kept in a backup of their own (replaced_data.h), named in the question and
// in the closing message, before anything is replaced; without that copy
// nothing is.
//
// An import runs while the window stays responsive: the file is read and
// decoded on a thread of its own and the rows are applied between events
// (Dataexchange::TCsvFileImport), with the rows read and the part of the
// file shown, and a Stop button. The database is changed only once every
// row was read and accepted, in slices on the GUI thread that can no longer
// be stopped; stopping, or closing the window, before that leaves the table
// exactly as it was. Meanwhile the window's other
// controls are disabled (the window is modal, so the rest of the program
// waits too).
//
// Failures are shown in message boxes and never leave a handler: a file
// that cannot be written keeps its old content (atomic replacement), a file
// that cannot be read for an import, or that holds no data row, a NUL byte
// or (read as UTF-8) a byte that is no UTF-8, leaves the table untouched.
// GUI thread only.

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/main_window/main_window.h"
#include "shell/services/data_replacement.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/replace_file_question.h"
#include "shell/toolkit/services_window.h"

namespace Dataexchange {
class TCsvExchangeItem;
class TCsvExchangeUtility;
class TCsvFileImport;
}  // namespace Dataexchange
namespace Ui {
class CsvWnd;
}
class QFileDialog;
class QLabel;
class TTDateFrame;

// The 24 date formats of the date-format list, in list order.
extern const char* const kCsvDateFormats[24];
// The code page number of a character-set entry (12, UTF-8, outside 0..25),
// and the entry of a code page number (26, UTF-8, for a number not listed).
int CsvCharsetCodePage(int entry);
int CsvCharsetEntry(int codePage);

class TCsvWnd : public QDialog,
                public TBaseForm,
                public TCsvExchangeTarget,
                public TServicesWindow {
    Q_OBJECT

  public:
    // Its texts: section CSVWND of the language file.
    static constexpr const char* kTextSection = "CSVWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // `services`: where an import writes the data file and its copy.
    explicit TCsvWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TCsvWnd() override;

    // The exchange the window works on (not owned); set before showing.
    void SetExchangeUtility(Dataexchange::TCsvExchangeUtility* utility) override;
    Dataexchange::TCsvExchangeUtility* Exchange() const { return FExchange; }

    // Lists the exportable columns of the chosen table in its own order,
    // checking the chosen ones; selects the first row.
    virtual void FillColumns();
    // Exchanges the field ids and check marks of two rows; the selection
    // moves from `a` to `b`.
    virtual void SwapColumns(int a, int b);
    // Selects the format equal (ignoring case) to the exchange's date format;
    // the first when none is.
    virtual void ShowDateFormat();
    // Stores the chosen format, lower-cased, as the exchange's date format.
    virtual void StoreDateFormat();
    // Enables the operation choice when the table allows both directions,
    // and the export-only controls while exporting.
    virtual void UpdateOperationControls();
    // Gives the item its query conditions before an export; nothing here.
    virtual void SetExportConditions(Dataexchange::TCsvExchangeItem& item);

    // The item of the chosen table; null when none is chosen.
    Dataexchange::TCsvExchangeItem* SelectedItem() const;
    // Runs the export or import with the window's choices (the Execute
    // button). An import goes on after the call returns. Never throws.
    void Execute();
    // Whether an import is running (started and neither finished, refused
    // nor stopped). Stop has no effect once every row was read and the
    // table is being replaced.
    bool ImportRunning() const { return FImport != nullptr; }
    // Stops a running import, the table left as it was, and says so (the
    // Stop button). Never throws.
    void StopImport();

    // The table and column names anew in the active language (the rest of
    // the window follows its language file).
    void OnShellLoaded() override;

  protected:
    // Shows the exchange's choices: separators, character set, date format,
    // heading row and the flattening of multi-line texts.
    void showEvent(QShowEvent* event) override;
    // Escape or the window's close button stop a running import first.
    void reject() override;
    bool IsExport() const;

    std::unique_ptr<Ui::CsvWnd> FUi;

  private:
    void TableSelected();
    void UpdateArrows();
    void ChooseFile();
    // The three input checks; false after showing the error.
    bool CheckInput();
    // The byte the chosen character set writes for EOther's character;
    // nullopt when it writes none or more than one.
    std::optional<char> OtherSeparatorByte() const;
    void StoreChoices(Dataexchange::TCsvExchangeItem& item);
    void RunExport(Dataexchange::TCsvExchangeItem& item);
    void RunImport(Dataexchange::TCsvExchangeItem& item);
    // Asks for the obligatory columns the choice lacks; false when the
    // import must not go on (refused, or the columns were corrected).
    bool CheckObligatoryColumns(Dataexchange::TCsvExchangeItem& item);
    // Applies what the reading thread has read, for a slice of time; ends
    // the import when the file was read whole. Never throws.
    void ContinueImport();
    // Replaces the table's rows by the imported ones, a slice at a time.
    void ContinueCommit();
    // Shows or hides the progress row, disabling the rest while it shows.
    void ShowImportProgress(bool running);
    void UpdateImportProgress();
    void EndImport();

    Dataexchange::TCsvExchangeUtility* FExchange = nullptr;
    QFileDialog* FOpenDlg = nullptr;
    // The export file the save dialog already asked about replacing.
    TConfirmedReplacement FConfirmed;
    std::unique_ptr<Dataexchange::TCsvFileImport> FImport;
    // The backup the running import keeps the data in before it replaces
    // the table, named in its question.
    std::string FCopyName;
    // The replacement of the table, from the copy to the written data file.
    std::unique_ptr<TDataReplacement> FReplacement;
    // A ContinueImport is queued already.
    bool FContinuePosted = false;
    // The question about doubted cells is shown: the notes that come
    // meanwhile wait for its answer.
    bool FAskingDoubts = false;
};

class TCsvWndEx : public TCsvWnd {
    Q_OBJECT

  public:
    explicit TCsvWndEx(const TApplicationServices& services, QWidget* parent = nullptr);

    // Also enables the issue-date range for the document tables on export.
    void UpdateOperationControls() override;
    // The issue-date range and the line-item flag: "1" for a table other
    // than the products with a line-item column chosen, else "0".
    void SetExportConditions(Dataexchange::TCsvExchangeItem& item) override;

    TTDateFrame* StartDateFrame = nullptr;
    TTDateFrame* EndDateFrame = nullptr;
    QLabel* LIssueDateRange = nullptr;
};
