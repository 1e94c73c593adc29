/*
 * Shows the reference to the corrected invoice and lets the user edit it or search for the
 * invoice. LoadFromDocument and StoreToDocument move the number, the two dates and the continuous
 * flag between the controls and the correction's data, and do nothing while Document is null or
 * has no such data. A search changes neither the controls nor the document: it hands the picked
 * kind and id to OnInvoicePicked, and the owner fills the correction from them.
 */
#include "editors/correction_ref_frame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <cmath>

#include "editors/date_frame_ex.h"
#include "editors/document_pick.h"
#include "editors/invoice_base_wnd.h"
#include "editors/serial_no_frame.h"
#include "model/correction_note.h"
#include "model/document_kind.h"
#include "model/sale_document.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/named_controls.h"

TCrtFrame::TCrtFrame(const TClock& clock, QWidget* parent) : QWidget(parent), TBaseForm(this) {
    setObjectName("CrtFrame");
    // 366 x 112 at 120 pixels per inch.
    setMinimumSize(293, 90);

    LCISerialNo = MakeLabel(this, "LCISerialNo");
    ESerialNo = new QLineEdit(this);
    ESerialNo->setObjectName("ESerialNo");
    // Starts from the field's own palette, so that only the text colour differs from other fields.
    QPalette navy = ESerialNo->palette();
    navy.setColor(QPalette::Text, kNumberNavy);
    ESerialNo->setPalette(navy);
    SBSearch = new QToolButton(this);
    SBSearch->setObjectName("SBSearch");
    SBSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    LCIDateOfIssue = MakeLabel(this, "LCIDateOfIssue");
    IssueDateFrame = new TTDateFrame(clock, this);
    IssueDateFrame->setObjectName("IssueDateFrame");
    LCIDateOfSale = MakeLabel(this, "LCIDateOfSale");
    DateOfSaleFrame = new TDateFrameEx(clock, this);
    DateOfSaleFrame->setObjectName("DateOfSaleFrame");
    LCISerialNo->setBuddy(ESerialNo);
    LCIDateOfIssue->setBuddy(IssueDateFrame);
    LCIDateOfSale->setBuddy(DateOfSaleFrame);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(ESerialNo, 1);
    numberRow->addWidget(SBSearch);
    grid->addWidget(LCISerialNo, 0, 0);
    grid->addLayout(numberRow, 0, 1);
    grid->addWidget(LCIDateOfIssue, 1, 0);
    grid->addWidget(IssueDateFrame, 1, 1);
    grid->addWidget(LCIDateOfSale, 2, 0);
    grid->addWidget(DateOfSaleFrame, 2, 1);
    grid->setColumnStretch(1, 1);
    LCISerialNo->setBuddy(ESerialNo);

    // Tab follows the rows: the number, its search button, then the two dates.
    setTabOrder(ESerialNo, SBSearch);
    setTabOrder(SBSearch, IssueDateFrame);
    setTabOrder(IssueDateFrame, DateOfSaleFrame);

    connect(SBSearch, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { SBSearchClick(); }); });
    OnShellLoaded();
}

void TCrtFrame::OnShellLoaded() {
    LCISerialNo->setText(Text("LCISerialNo"));
    LCIDateOfIssue->setText(Text("LCIDateOfIssue"));
    LCIDateOfSale->setText(Text("LCIDateOfSale"));
    SBSearch->setToolTip(Text("SBSearch"));
}

void TCrtFrame::LoadFromDocument() {
    const TCrtDocumentData* data = Document != nullptr ? Document->GetCorrectedData() : nullptr;
    if (data == nullptr)
        return;
    ESerialNo->setText(QString::fromStdU16String(data->Number.GetValue()));
    IssueDateFrame->SetDate(data->IssueDate.GetValue());
    DateOfSaleFrame->SetDate(data->SaleDate.GetValue());
    DateOfSaleFrame->SetContinuous(data->ContinuousSale.GetValue());
}

void TCrtFrame::StoreToDocument() {
    TCrtDocumentData* data = Document != nullptr ? Document->GetCorrectedData() : nullptr;
    if (data == nullptr)
        return;
    data->Number = ESerialNo->text().trimmed().toStdU16String();
    // Dates without their time of day, as the invoice stores them.
    data->IssueDate = std::floor(IssueDateFrame->GetDate());
    // Dates are day numbers with the time as the fraction, and floor cuts it off: 45000.75 is
    // stored as 45000.
    data->SaleDate = std::floor(DateOfSaleFrame->Date);
    data->ContinuousSale = DateOfSaleFrame->Continuous;
}

void TCrtFrame::SBSearchClick() {
    // With nobody to receive the pick it would have no effect, so the window is not opened at all.
    if (!OnInvoicePicked)
        return;
    // The kinds offered are not listed here but asked from CanBeCorrected, so the search follows
    // that rule when it changes. StoredKind turns each into the form the pick window filters by.
    TDocumentTypes kinds;
    for (const TDocumentKind kind : kAllDocumentKinds)
        if (CanBeCorrected(kind))
            kinds.Include(StoredKind(kind));
    // Passed on only when PickStoredDocument returns true; after a cancel it is dropped.
    TPickedDocument picked;
    // The month of the corrected document's date of issue as given, else
    // the current one.
    if (PickStoredDocument(kinds, IssueDateFrame->GetDate(), *this, picked))
        OnInvoicePicked(*this, picked.Kind, picked.Id);
}
