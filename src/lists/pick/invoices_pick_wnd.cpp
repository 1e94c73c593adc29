/*
 * Offers the stored documents of chosen kinds, narrowed by a typed number and by a period. The
 * period works twice: as a filter on the rows and, through PrepareQuery, as a condition of the
 * query itself, so a new period or period type rebuilds the conditions before the list is
 * refreshed. RunQuery resets the window for a new caller and picks the period of OpeningDate,
 * while the change handlers keep what the user has set. DocumentKinds and OpeningDay must
 * therefore be set before RunQuery.
 */
#include "lists/pick/invoices_pick_wnd.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "database/document_queries.h"
#include "database/run_database.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/select_query.h"
#include "lists/list_auto_search_filter_wnd.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/pick/pick_window_parts.h"
#include "lists/select_result_frame.h"
#include "model/document_kind.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/document_service_requests.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/gui_application.h"

namespace {

constexpr uint32_t kTypeField = 12;
constexpr uint32_t kKindField = 92;
constexpr uint32_t kNumberField = 93;
constexpr uint32_t kIssueDateField = 94;
constexpr uint32_t kDuplicateField = 98;
constexpr uint32_t kDocumentIdField = 151;
constexpr uint32_t kProductsField = 157;
// Number, date, customer, net, VAT, gross, currency.
constexpr int kShownColumns = 7;

}  // namespace

// Joins the stored codes in the order of kAllDocumentKinds, whatever order the set was filled in.
// Two kinds stored as 1 and 4 give "1;4"; an empty set gives an empty text.
std::string DocumentKindsText(const TDocumentTypes& kinds) {
    std::string text;
    for (const TDocumentKind kind : kAllDocumentKinds) {
        if (!kinds.Contains(StoredKind(kind)))
            continue;
        if (!text.empty())
            text += ';';
        text += std::to_string(StoredKind(kind));
    }
    return text;
}

TInvoicesPickWnd::TInvoicesPickWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectListBaseWnd(services, parent) {
    setObjectName("InvoicesPickWnd");
    setWindowTitle("Saved documents");
    const TPickWindowParts parts = BuildPickWindowParts(*this);
    SeqNoFilter = new TListAutoSearchFilterFrame(parts.TopPanel);
    SeqNoFilter->setObjectName("SeqNoFilter");
    SeqNoFilter->setFixedHeight(30);
    SeqNoFilter->setMinimumWidth(300);
    PeriodFilter = new TListPeriodFilterExFrame(Services().Clock, parts.TopPanel);
    PeriodFilter->setObjectName("PeriodFilter");
    PeriodFilter->setMinimumWidth(300);
    parts.TopLayout->addWidget(SeqNoFilter);
    parts.TopLayout->addWidget(PeriodFilter);
    parts.TopLayout->addStretch(1);
    BPick = parts.BPick;
    BCancel = parts.BCancel;

    Query->SetQuery(Dbstorage::QueryKind::kAllDocuments);
    Query->SetOrderMode(TSelectQuery::kOrderNone);
    SelectResultFrame->IdField = kDocumentIdField;
    SelectResultFrame->HiddenColumns = {kTypeField, kKindField, kDuplicateField, kProductsField};
    SelectResultFrame->SortLocally = true;
    SelectResultFrame->ShowSums = true;
    // Amounts to the right, dates centred, texts to the left.
    SelectResultFrame->AutoAlign = true;
    SelectResultFrame->FillDecimals(2, kShownColumns);
    // A number or a date cut short names no document.
    SelectResultFrame->WholeValueColumns = {kNumberField, kIssueDateField};

    TListPeriodFilterExWnd* period = PeriodFilter->GetFilterWnd();
    period->ValuesFromResult = false;
    period->SetIncludeCurrent(true);
    period->SetIncludeAll(true);
    period->ClearValues();
    // Chosen before the change handlers below are attached, so setting up the filter does not
    // start a query.
    period->SelectCurrent();
    SelectResultFrame->AddFilter(kNumberField, FilterValueType::kText, SeqNoFilter->GetFilterWnd(),
                                 fmRequired);
    SteerPickListFrom(*this, SeqNoFilter->GetFilterWnd()->EValue);
    SelectResultFrame->AddFilter(kIssueDateField, FilterValueType::kDateRange, period, fmRequired);
    // A new period asks the database again rather than only narrowing the
    // rows shown.
    period->OnChange = [this](QObject*) { Requery(); };
    period->OnPeriodTypeChange = [this](QObject*) {
        // A failed query is shown here instead of passing back into the filter that made the call.
        try {
            OnPeriodTypeChanged();
        } catch (...) {
            ShowCurrentException();
        }
    };
    // One share for each of the kShownColumns columns, adding up to 1; a change to the visible
    // columns has to change both.
    SelectResultFrame->SetWidthRatios({0.15, 0.15, 0.27, 0.12, 0.12, 0.12, 0.07});
    setMinimumSize(620, 400);
    resize(692, 370);
}

void TInvoicesPickWnd::OnShellLoaded() {
    TObjectListBaseWnd::OnShellLoaded();
    SeqNoFilter->GetFilterWnd()->SetCaption(
        QString::fromStdString(GLS_LngStr(TInvoicesPickWnd::kTextSection, "SeqNoFilter")));
    PeriodFilter->GetFilterWnd()->SetCaption(
        QString::fromStdString(GLS_LngStr(TInvoicesPickWnd::kTextSection, "PeriodFilter")));
}

void TInvoicesPickWnd::showEvent(QShowEvent* event) {
    TObjectListBaseWnd::showEvent(event);
    SeqNoFilter->GetFilterWnd()->EValue->setFocus(Qt::ActiveWindowFocusReason);
}

void TInvoicesPickWnd::PrepareQuery() {
    const TListPeriodFilterExWnd* period = PeriodFilter->GetFilterWnd();
    // The conditions go by position: kinds, first day, last day, then a constant. They capture the
    // period as it is now, so this has to run again after each change of the period and before the
    // query.
    const std::vector<std::string> conditions = {DocumentKindsText(DocumentKinds),
                                                 textconv::Utf16ToUtf8(period->GetValue(0)),
                                                 textconv::Utf16ToUtf8(period->GetValue(1)), "0"};
    Query->SetConditions(&conditions);
    SetPeriodLimits();
}

TDateTime TInvoicesPickWnd::OpeningDate() const {
    // A time of day in OpeningDay is dropped; without a day the clock's current day is used.
    return OpeningDay != kNullDate ? std::floor(OpeningDay) : Services().Clock.Day();
}

void TInvoicesPickWnd::SetPeriodLimits() {
    TDateTime first = 0;
    TDateTime last = 0;
    RequestSaleDocumentsDateRange(Services().Database.Client(), first, last);
    // The month the window opened on stays among the periods to choose.
    const TDateTime opening = OpeningDate();
    TListPeriodFilterExWnd* limits = PeriodFilter->GetFilterWnd();
    // The range only ever widens to take in the opening day: documents from 3 March to 20 May 2024
    // and an opening day of 10 July give 3 March to 10 July. With no documents both ends are the
    // opening day.
    limits->RangeStart = first != kNullDate ? std::min(first, opening) : opening;
    limits->RangeEnd = last != kNullDate ? std::max(last, opening) : opening;
}

void TInvoicesPickWnd::RunQuery() {
    TWaitCursor wait;
    // Opened afresh for this caller: nothing typed, the month of its day.
    SelectResultFrame->SetFilterValue(kNumberField, WideString(), true);
    TListPeriodFilterExWnd* period = PeriodFilter->GetFilterWnd();
    if (period->PeriodType != 0) {
        // The query runs below, once.
        auto notify = std::move(period->OnPeriodTypeChange);
        period->SetPeriodType(0);
        period->OnPeriodTypeChange = std::move(notify);
    }
    // PrepareQuery sets the limits too, but LoadValues needs them already for the periods it
    // offers.
    SetPeriodLimits();
    // No period of an earlier caller is kept among the items.
    period->ClearSelection();
    period->LoadValues(nullptr, kIssueDateField);
    // Has to follow LoadValues, which supplies the items to choose from, and precede PrepareQuery,
    // which reads the chosen period into the conditions.
    period->ChoosePeriodOf(OpeningDate());
    PrepareQuery();
    TObjectListBaseWnd::RunQuery();
}

void TInvoicesPickWnd::OnPeriodTypeChanged() {
    TWaitCursor wait;
    // Another period type can change the first and last day, so the conditions are rebuilt before
    // the refresh. Exceptions are left to the handler set in the constructor.
    PrepareQuery();
    Refresh();
}

void TInvoicesPickWnd::OnFilterChanged() {
    TWaitCursor wait;
    // Unlike RunQuery this keeps the typed number and the chosen period.
    PrepareQuery();
    Refresh();
}

// The entry point for the period's change handler: it shows a failure of OnFilterChanged, which
// itself lets exceptions through.
void TInvoicesPickWnd::Requery() {
    try {
        OnFilterChanged();
    } catch (...) {
        ShowCurrentException();
    }
}
