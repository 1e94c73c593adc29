/*
 * Lets a test play the user of the report dialogs without showing a window. One object implements
 * the print, PDF and CSV interfaces, so the same public fields feed all three. A test fills the
 * answers and choices first, the list window then calls the setters, RunModal and the getters, and
 * the test finally inspects what was recorded.
 */
#pragma once

// A stand-in for the five list-report dialogs: one dialog of every kind that
// notes what the list window gave it and answers from a queue.

#include <QDialog>
#include <deque>
#include <string>
#include <vector>

#include "lists/reports/list_report_dialogs.h"

// One dialog of every kind: it notes what it was given at each showing and
// answers from queues.
class TFakeReportDialog : public QDialog,
                          public TPrintReportDialog,
                          public TPdfReportDialog,
                          public TCsvReportDialog {
  public:
    void SetReportTitle(const QString& value) override { title = value; }
    void SetResult(const TSelectResult* value) override { result = value; }
    void SetHiddenColumns(const TFieldIdSet& value) override { hidden = value; }
    // Returns at once, with no event loop. Owner and title are recorded before the queue is
    // consulted, so rejected showings are noted too. With answers {1}, the first call returns 1
    // and the second Rejected.
    int RunModal(QWidget* owner) override {
        owners.push_back(owner);
        titles.push_back(title.toStdString());
        if (answers.empty())
            return QDialog::Rejected;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString GetReportTitle() const override { return title; }
    bool GetSelectedOnly() const override { return selectedOnly; }
    TFieldIdSet GetChosenColumns() const override {
        TFieldIdSet set;
        for (uint32_t id : chosen)
            set.Include(id);
        return set;
    }
    int GetChosenCount() const override { return static_cast<int>(chosen.size()); }
    uint32_t GetChosenFieldId(int n) const override {
        // Out-of-range positions give 0: with chosen {5, 7}, n = 1 gives 7, while n = 2 and n = -1
        // give 0.
        return n >= 0 && n < GetChosenCount() ? chosen[static_cast<size_t>(n)] : 0;
    }
    std::string GetFileName() const override { return fileName; }
    bool GetOpenAfterSaving() const override { return openAfterSaving; }
    int GetPrintAction() const override { return printAction; }
    bool GetPreview() const override { return preview; }
    char GetSeparator() const override { return ';'; }
    char GetDecimalSeparator() const override { return ','; }
    std::string GetDateFormat() const override { return "dd.mm.yyyy"; }
    uint8_t GetCharset() const override { return charset; }
    bool GetHeading() const override { return true; }

    QString title;
    // Borrowed from the caller and not owned; only the latest one given is kept.
    const TSelectResult* result = nullptr;
    TFieldIdSet hidden;
    std::deque<int> answers;
    std::vector<QWidget*> owners;
    std::vector<std::string> titles;
    bool selectedOnly = false;
    std::vector<uint32_t> chosen;
    std::string fileName;
    bool openAfterSaving = false;
    int printAction = 1;
    bool preview = false;
    uint8_t charset = 12;
};
