/*
 * Edits a daily sales report: its number and dates, its type, its issuer and its item lines.
 * LoadControls fills the controls from the report, ValidateObject stores them back and, when
 * accepting, asks about blanks, and SaveObject extends the base's save with the seller's data. Two
 * windows obtained through KeptWindow and KeptAdvancedInvoiceWnd hold state between calls: the
 * seller window keeps what BIssuerClick showed until the save, and the advanced window keeps the
 * copy options read for output. SellerEdited links the issuer button with the save.
 */
#include "editors/daily_report_wnd.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "editors/advanced_invoice_wnd.h"
#include "editors/invoice_remarks_wnd.h"
#include "editors/products_grid_frame.h"
#include "editors/serial_no_frame.h"
#include "masterdata/seller_wnd.h"
#include "model/daily_report.h"
#include "model/sale_document.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/message_boxes.h"

namespace {

// BIssuerClick and SaveObject both get the window here, since the save depends on what the user
// left in it.
TSellerWnd* SellerWnd(const TApplicationServices& services) {
    return KeptWindow<TSellerWnd>("TSellerWnd", services);
}

}  // namespace

TDailyReportWnd::TDailyReportWnd(const TApplicationServices& services, QWidget* parent,
                                 std::shared_ptr<TItemGridEntries> gridEntries)
    : TSaleEditorWnd(services, "DAILYREPORTWND", "GBParameters", ObjectType::kDailyReport, parent,
                     std::move(gridEntries)) {
    setObjectName("DailyReportWnd");
    // 900 x 600 at 120 pixels per inch.
    setMinimumSize(720, 480);
    // A report has no payments.
    BExtras->hide();

    LDateOfIssue->setObjectName("LIssueDate");
    LDateOfSale = new QLabel(GBHead);
    LDateOfSale->setObjectName("LDateOfSale");
    DateOfSaleFrame = new TTDateFrame(Services().Clock, GBHead);
    DateOfSaleFrame->setObjectName("DateOfSaleFrame");
    LDuplicate = new QLabel(GBHead);
    LDuplicate->setObjectName("LDuplicate");
    DuplicateFrame = new TTDateFrame(Services().Clock, GBHead);
    DuplicateFrame->setObjectName("DuplicateFrame");
    LReportType = new QLabel(GBHead);
    LReportType->setObjectName("LReportType");
    RBDetailed = new QRadioButton(GBHead);
    RBDetailed->setObjectName("RBDetailed");
    // Only a starting state; LoadControls sets both buttons from the report.
    RBDetailed->setChecked(true);
    RBSummary = new QRadioButton(GBHead);
    RBSummary->setObjectName("RBSummary");
    BIssuer = new QPushButton(GBHead);
    BIssuer->setObjectName("BIssuer");

    HeadLayout->addWidget(LSerialNo, 0, 0);
    HeadLayout->addWidget(SerialNoFrame, 0, 1);
    HeadLayout->addWidget(LDateOfIssue, 1, 0);
    HeadLayout->addWidget(IssueDateFrame, 1, 1);
    HeadLayout->addWidget(LDateOfSale, 2, 0);
    HeadLayout->addWidget(DateOfSaleFrame, 2, 1);
    HeadLayout->addWidget(LDuplicate, 3, 0);
    HeadLayout->addWidget(DuplicateFrame, 3, 1);
    // Column 2 holds no control and serves as a gap of 24 pixels between the number and dates on
    // the left and the report type on the right.
    HeadLayout->setColumnMinimumWidth(2, 24);
    HeadLayout->addWidget(LReportType, 0, 3);
    HeadLayout->addWidget(RBDetailed, 0, 4);
    HeadLayout->addWidget(RBSummary, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BIssuer);
    buttons->addWidget(BAdvanced);
    buttons->addStretch(1);
    HeadLayout->addLayout(buttons, 3, 3, 1, 2);
    // The number and date frames take what room there is; the report type
    // and the buttons keep to their size.
    HeadLayout->setColumnMinimumWidth(1, 220);
    HeadLayout->setColumnStretch(1, 1);
    // Column 5 is empty as well. It takes a share of the spare width, so that the report type and
    // the buttons are not pulled apart.
    HeadLayout->setColumnStretch(5, 1);

    auto* body = new QVBoxLayout(Body);
    body->setContentsMargins(8, 8, 8, 4);
    body->addWidget(GBHead);
    body->addWidget(GBItems, 1);

    // Each call ties one pair, so the second widget of a call has to be the first of the next or
    // the chain breaks. A control added to the head needs its place in this sequence.
    setTabOrder(SerialNoFrame, IssueDateFrame);
    setTabOrder(IssueDateFrame, DateOfSaleFrame);
    setTabOrder(DateOfSaleFrame, DuplicateFrame);
    setTabOrder(DuplicateFrame, RBDetailed);
    setTabOrder(RBDetailed, RBSummary);
    setTabOrder(RBSummary, BIssuer);
    setTabOrder(BIssuer, BAdvanced);
    setTabOrder(BAdvanced, ProductsGridFrame);
    ChainTabOrder({GBHead, GBItems, ActionPanel});

    connect(BIssuer, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { BIssuerClick(); }); });
    // Needs all the labels and buttons made above, as it writes their texts.
    OnShellLoaded();
}

void TDailyReportWnd::OnShellLoaded() {
    TSaleEditorWnd::OnShellLoaded();
    LDateOfSale->setText(Text("LDateOfSale"));
    LDuplicate->setText(Text("LDuplicate"));
    LReportType->setText(Text("LReportType"));
    RBDetailed->setText(Text("RBDetailed"));
    RBSummary->setText(Text("RBSummary"));
    BIssuer->setText(Text("BIssuer"));
    // The accessible names are derived from the label texts, so they are set after the labels; in
    // the other order they would come from the old texts.
    DateOfSaleFrame->SetFieldName(AccessibleNameOfLabel(LDateOfSale->text()));
    DuplicateFrame->SetFieldName(AccessibleNameOfLabel(LDuplicate->text()));
}

// The static cast holds because SetDocument lets only a TDailyReport or null into Document.
TDailyReport* TDailyReportWnd::Report() const {
    return static_cast<TDailyReport*>(Document);
}

bool TDailyReportWnd::SetDocument(TBasicDataObject* object) {
    Document = dynamic_cast<TDailyReport*>(object);
    // A report without its report data is refused here, because LoadControls and ValidateObject
    // use GetReportData without testing it.
    return Document != nullptr && Report()->GetReportData() != nullptr;
}

void TDailyReportWnd::LoadControls(bool first) {
    if (Document == nullptr)
        return;
    TDailyReport& report = *Report();
    LoadHeadControls();
    DateOfSaleFrame->SetDate(report.GetReportData()->SaleDate.GetValue());
    DuplicateFrame->SetDate(report.GetData()->DuplicateDate.GetValue());
    // The advanced window works on the report being shown, so each load points it here and Unbind
    // takes the pointer back. Its copy options are reset on the first load only and survive a
    // reload.
    TAdvancedInvoiceWnd* advanced = KeptAdvancedInvoiceWnd(Services());
    advanced->FDocument = &report;
    if (first)
        advanced->ResetCopyOptions(Services().Settings);

    // A type of neither kind leaves both buttons off; the group's
    // exclusiveness would keep one on.
    const uint32_t type = report.GetReportData()->ReportType.GetValue();
    RBDetailed->setAutoExclusive(false);
    RBSummary->setAutoExclusive(false);
    RBDetailed->setChecked(type == kDailyDetailed);
    RBSummary->setChecked(type == kDailySummary);
    // Switched on again so that a click on one button turns the other off.
    RBDetailed->setAutoExclusive(true);
    RBSummary->setAutoExclusive(true);

    // The grid gets the report's records before it builds its rows from them.
    ProductsGridFrame->SetObjectList(report.GetRecords());
    ProductsGridFrame->Rebuild();
    if (first) {
        KeptWindow<TInvoiceRemarksWnd>("TInvoiceRemarksWnd", Services())->LoadPhrases();
        // A newly shown report starts with no seller edit pending. A reload of the same report
        // keeps the flag, so an edit made before it still reaches the save.
        SellerEdited = false;
    }
    UpdateVisibility();
}

void TDailyReportWnd::UpdateVisibility() {
    if (Document == nullptr)
        return;
    const bool duplicate = Document->GetData()->Duplicate.GetValue();
    DuplicateFrame->setVisible(duplicate);
    LDuplicate->setVisible(duplicate);
    BExtras->hide();
}

void TDailyReportWnd::IssueDateChanged() {
    if (Document == nullptr)
        return;
    // The VAT date moves with the date of issue and is set in the document before the base handles
    // the change.
    Document->GetInvoiceData()->VatDate = DayOf(IssueDateFrame->GetDate());
    TSaleEditorWnd::IssueDateChanged();
}

void TDailyReportWnd::BIssuerClick() {
    if (Document == nullptr || Document->GetIssuer() == nullptr)
        return;
    TSellerWnd* seller = SellerWnd(Services());
    seller->LoadFromCustomer(*Document->GetIssuer());
    // After a cancel the issuer keeps its data and SellerEdited keeps its value.
    if (ExecOver(*seller, this) != QDialog::Accepted)
        return;
    // Only marks the edit. The issuer of this report is changed at once below, while the default
    // seller waits for SaveObject.
    SellerEdited = true;
    seller->StoreToCustomerEx(*Document->GetIssuer(), false);
    UpdateVisibility();
}

bool TDailyReportWnd::ValidateObject(bool accepting) {
    if (Document == nullptr)
        return false;
    TDailyReport& report = *Report();
    StoreHeadControls();
    report.GetReportData()->SaleDate = DayOf(DateOfSaleFrame->GetDate());
    report.GetData()->DuplicateDate = DayOf(DuplicateFrame->GetDate());
    // With both buttons off, which LoadControls allows for a type of neither kind, the report is
    // stored as a summary.
    report.GetReportData()->ReportType = RBDetailed->isChecked() ? kDailyDetailed : kDailySummary;
    // The rows are stored in both modes. This comes before CheckBlanks, which reads the lines from
    // the report and not from the grid.
    if (!ProductsGridFrame->StoreRows(accepting))
        return false;
    if (!accepting)
        return true;

    // The seller is asked about first, then the lines.
    return ConfirmBlanks(report.CheckBlanks(),
                         {{kBlankSupplier, "SellerBlanksPrompt", "SellerBlanksWarn"},
                          {kBlankLines, "ProductsBlanksPrompt", "ProductsBlanksWarn"}});
}

bool TDailyReportWnd::SaveObject(bool accepting) {
    if (!TSaleEditorWnd::SaveObject(accepting))
        return false;
    // The seller's data become the default only once the report is stored,
    // and only when the user asked for it in the seller window.
    if (SellerEdited && Document != nullptr && Document->GetIssuer() != nullptr)
        RunShowingErrors(
            [this] { SellerWnd(Services())->StoreToCustomer(*Document->GetIssuer()); });
    // The report is already stored at this point, so an error while storing the seller is shown by
    // RunShowingErrors and does not turn the save into a failure.
    return true;
}

void TDailyReportWnd::AutoSaveToDictionaries() {
    if (Document == nullptr)
        return;
    try {
        SaveProductsToDictionary(Report()->GetRecords(), {462, 463, 464, 466, 467, 468, 469, 470});
    } catch (const std::exception&) {
        // A product that did not reach its list never fails the report.
    }
}

// The mode is turned into a price basis and given to the record list as a whole; without a report
// or a list nothing happens.
void TDailyReportWnd::ApplyCalculationMode(TCalcMode mode) {
    if (Document != nullptr && Report()->GetRecords() != nullptr)
        Report()->GetRecords()->SetCalcBasis(BasisOfCalcMode(mode));
}

void TDailyReportWnd::Unbind() {
    // The advanced window may by now serve another editor's document, so its pointer is cleared
    // only while it still names this one. The comparison needs Document and therefore comes before
    // the base's Unbind.
    if (KeptAdvancedInvoiceWnd(Services())->FDocument == Document)
        KeptAdvancedInvoiceWnd(Services())->FDocument = nullptr;
    TSaleEditorWnd::Unbind();
}

// The copy choices are not kept in this editor but read from the advanced window at the moment
// they are asked for.
int TDailyReportWnd::GetCopyHeaders() {
    return KeptAdvancedInvoiceWnd(Services())->GetCopyVariant();
}

int TDailyReportWnd::GetCopyCount() {
    return KeptAdvancedInvoiceWnd(Services())->GetCopyCount();
}
