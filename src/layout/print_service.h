#pragma once

// The printing of a run in one object: the Qt printer the print jobs print
// on and the printer set-up dialogs change, the sheet pages are laid out on,
// whether the system has a printer at all, the print queues asked before a
// job goes out, and the state of the output job running now (only one runs
// at a time). The program's start-up builds one and hands it to the document
// output, the preview windows and the designer; a test builds its own with a
// sheet and a printer presence of its choice, so two of them can stand side
// by side. GUI thread only.

#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "layout/print_queue.h"
#include "layout/printer_page.h"

class QPrinter;

// Called with the page's 1-based number and the page count before each page
// of a print or PDF job, ahead of the cancel check (tests use it to press
// Cancel or start a second job mid-way).
using TJobPageObserver = std::function<void(int page, int pageCount)>;

class TPrintService {
  public:
    struct TOptions {
        // The printer print jobs go to and the set-up dialogs change; not
        // owned, it must outlive the service. Null: a printer of the
        // service's own (the system's default printer, or a PDF device when
        // there is none), made on first use.
        QPrinter* printer = nullptr;
        // The sheet pages are laid out on. Null: the printer's own sheet
        // when the system has a printer, else an A4 portrait sheet.
        std::shared_ptr<const TPrinterPage> sheet;
        // Whether the system has a printer; std::nullopt asks the system at
        // each call.
        std::optional<bool> hasPrinter;
        // The queues asked before a job goes out; not owned. Null: the
        // system's own (SystemPrintQueues()).
        const TPrintSystem* queues = nullptr;
    };

    TPrintService();
    explicit TPrintService(TOptions options);
    TPrintService(const TPrintService&) = delete;
    TPrintService& operator=(const TPrintService&) = delete;
    ~TPrintService();

    // The Qt printer of the print jobs and the set-up dialogs.
    QPrinter& Printer() const;
    // Whether the system has any printer installed. Without one the program
    // still previews and writes PDF files on an A4 portrait page; only
    // printing is refused.
    bool HasPrinter() const;
    // The sheet pages are laid out on: the one given, else the printer's
    // when the system has a printer, else an A4 portrait sheet (210 x 297
    // mm).
    const TPrinterPage& Sheet() const;
    // That sheet as a page layout for the layout engine: the printer's own
    // layout (with its unprintable strips) when its sheet is the one, else
    // the sheet's size without strips.
    QPageLayout PageLayout() const;
    const TPrintSystem& Queues() const;

    // The output job's state. Only one job runs at a time per service.
    bool JobRunning() const { return FJob.running; }
    // The title of the last job's document (at most 256 characters,
    // trimmed); it stays after the job.
    const QString& LastDocumentTitle() const { return FJob.title; }
    // Returns the observer it replaces.
    TJobPageObserver SetJobPageObserver(TJobPageObserver observer);

    // For the jobs themselves (render_jobs.cpp).
    struct TJobState {
        bool running = false;
        bool showProgress = false;
        QString title;
        TJobPageObserver observer;
    };
    TJobState& Job() { return FJob; }

  private:
    TOptions FOptions;
    // The service's own printer when none was given; made on first use, so
    // that a service whose jobs only write PDF files never makes one.
    mutable std::unique_ptr<QPrinter> FOwnPrinter;
    // The printer's sheet, read afresh at each call; made on first use.
    mutable std::optional<TQtPrinterPage> FPrinterSheet;
    TJobState FJob;
};
