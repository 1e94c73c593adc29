#pragma once

// TInvoicesPickWnd: picks one stored sale document for the number and
// correction frames of the document editors. The caller sets DocumentKinds
// and OpeningDay, runs the query, shows the result and runs the window
// modally; after Accepted it reads the first selected row's kind (field 92)
// and id (SelectResultFrame->GetSelectedId(0)). A number search box and a
// period combo (months or quarters, with "All" and the current period)
// narrow the list; the box steers the list as every pick window's search box
// does, and the number and date columns show their values whole. One
// instance, kept by the window registry ("TInvoicesPickWnd"); every run of
// the query opens it afresh for its caller (an empty number box and the
// month of OpeningDay), whatever an earlier caller or the user left in it.
// Texts: section INVOICESPICKWND. GUI thread only.

#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "lists/object_list_base_wnd.h"
#include "model/document_types.h"

class QPushButton;
class QShowEvent;
class TListAutoSearchFilterFrame;
class TListPeriodFilterExFrame;

class TInvoicesPickWnd : public TObjectListBaseWnd {
    Q_OBJECT

  public:
    // The section of the language files that holds the texts of its code.
    static constexpr const char* kTextSection = "INVOICESPICKWND";
    explicit TInvoicesPickWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // Empties the number box, shows months and chooses the month of
    // OpeningDay (today's for the null date), then PrepareQuery, and the
    // query (kind 21) runs, under the wait cursor.
    void RunQuery() override;
    void OnShellLoaded() override;
    // The period type changed: PrepareQuery and Refresh.
    virtual void OnPeriodTypeChanged();
    // The period changed: PrepareQuery and Refresh.
    virtual void OnFilterChanged();
    // The query's parameters: the kinds in ascending order joined by ";"
    // (always sent, empty for no kind), the period's first and last day
    // ("yyyy-mm-dd", empty without a chosen period), "0" (no payment
    // columns). Then the stored documents' first and last date of issue,
    // widened to OpeningDay, become the period combo's limits.
    virtual void PrepareQuery();

    TDocumentTypes DocumentKinds;
    // The day whose month the window opens on (the document the caller
    // looks for lies in it); the null date: today.
    TDateTime OpeningDay = kNullDate;

    TListAutoSearchFilterFrame* SeqNoFilter = nullptr;
    TListPeriodFilterExFrame* PeriodFilter = nullptr;
    QPushButton* BPick = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // The number search box takes the focus.
    void showEvent(QShowEvent* event) override;

  private:
    // OnPeriodTypeChanged and OnFilterChanged from a control; what they
    // throw is shown.
    void Requery();
    // OpeningDay, or today for the null date.
    TDateTime OpeningDate() const;
    // The stored documents' first and last date of issue, widened to
    // OpeningDate, into the period combo's limits.
    void SetPeriodLimits();
};

// The kinds of the set in ascending order joined by ";" ("1;2"); empty for
// an empty set.
std::string DocumentKindsText(const TDocumentTypes& kinds);
