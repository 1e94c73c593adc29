/*
 * Walks the rows of a result frame and hands the eligible records to a callback, while the host
 * window is disabled and a progress window shows the share done. Everything it works on is
 * borrowed through TDocumentBatchRun. The callback's answers drive the progress and the first
 * closing warning; the Failed list is shared with the callback, and this code only clears it at
 * the start and reads it at the end.
 */
#include "registers/document_batch_run.h"

#include <QApplication>
#include <QString>
#include <stdexcept>

#include "framework/core/wait_cursor.h"
#include "lists/select_result_frame.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/progress_wnd.h"

void RunDocumentBatch(
    const TDocumentBatchRun& run,
    const std::function<TBatchRowResult(const TSelectRecord&, bool& abort)>& each) {
    // Checked before anything is touched, so a refused run leaves Busy and the window as they
    // were.
    if (run.Window == nullptr || run.Busy == nullptr || run.Progress == nullptr ||
        run.Frame == nullptr || run.Failed == nullptr || run.Section == nullptr)
        throw std::invalid_argument("incomplete batch run");
    TSelectResultFrame& frame = *run.Frame;
    TProgressWnd& progress = *run.Progress;
    const int total = run.AllRows ? frame.GetRowCount() : frame.GetSelCount();
    bool incomplete = false;
    int counter = 0;
    *run.Busy = true;
    run.Failed->clear();
    progress.Reset();
    run.Window->setEnabled(false);
    // The flags are passed because setParent without them resets them; re-parenting also hides a
    // widget, so show() has to follow.
    progress.setParent(run.Window, progress.windowFlags());
    progress.show();
    // The clean-up runs however the loop ends.
    struct TCleanUp {
        const TDocumentBatchRun& run;
        ~TCleanUp() {
            *run.Busy = false;
            run.Window->setEnabled(true);
            run.Progress->hide();
            // Detached so that destroying the list window does not delete the progress window as
            // its child.
            run.Progress->setParent(nullptr, run.Progress->windowFlags());
        }
    } cleanUp{run};
    {
        TWaitCursor wait;
        bool abort = false;
        for (int row = 0; row < frame.GetRowCount(); ++row) {
            if (progress.Aborted() || abort)
                break;
            if (!run.AllRows && !frame.IsIndexSelected(row))
                continue;
            const TBatchRowResult result = each(*frame.GetRecord(row), abort);
            if (result == TBatchRowResult::kSkipped)
                continue;
            if (result == TBatchRowResult::kIncomplete)
                incomplete = true;
            ++counter;
            // Whole-number division rounds down: 3 of 8 rows gives 37.
            progress.SetPosition(total > 0 ? counter * 100 / total : 0);
            // Lets a click on the progress window be handled, so that the next turn's Aborted()
            // can see it.
            QApplication::processEvents();
        }
    }
    if (incomplete)
        WarnMsg(QString::fromStdString(GLS_LngStr(run.Section, "CantPrintIncomplete")));
    if (!run.Failed->empty()) {
        std::u16string names;
        for (const std::u16string& name : *run.Failed)
            names += (names.empty() ? u"" : u", ") + name;
        WarnMsg(QString::fromStdString(
            GLS_LngStr(run.Section, "CantPrintOrSaveSome", textconv::Utf16ToUtf8(names))));
    }
}
