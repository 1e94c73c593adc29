/*
 * Shows the issuer of a document as centred read-only text and lets the user refill it from the
 * settings or edit it in the seller window. Both buttons write straight into the issuer object
 * that the document holds and then redraw, so the text follows the model. Load starts a new round
 * by clearing Edited, an accepted edit sets it, and Store acts only when it is set. Without a
 * document or an issuer the text is empty and the buttons and Store do nothing.
 */
#include "editors/issuer_frame.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "editors/invoice_base_wnd.h"
#include "masterdata/seller_wnd.h"
#include "model/base_document.h"
#include "model/customer.h"
#include "platform/translation/lookup.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/services_window.h"

namespace {

QString Line(const char* key, const QString& value) {
    return QString::fromStdU16String(
        GLS_LngStrW(TIssuerFrame::kTextSection, key, value.toStdU16String()));
}

// The seller window's caption key for the document kind.
const char* CaptionKey(const TBasicInvoice& document) {
    // Only the RR kind looks beyond the kind itself: PrintedBy equal to 1 gives RRIssuerSeller,
    // while another value or missing data gives RRIssuerPurchaser. A kind that returns nothing
    // here ends at DefaultIssuer.
    switch (document.GetKind()) {
        case kDocVat:
            return "VATIssuer";
        case kDocVatMp:
            return "MPIssuer";
        case kDocVatRR:
            return document.GetData() != nullptr && document.GetData()->PrintedBy.GetValue() == 1
                       ? "RRIssuerSeller"
                       : "RRIssuerPurchaser";
        case kDocCorrectionNote:
            return "NoteIssuer";
        case kDocCorrectionInvoice:
            return "CrtIssuer";
        case kDocProForma:
            return "ProFormaIssuer";
        case kDocReceipt:
            return "ReceiptIssuer";
        case kDocInternal:
            return "InternalIssuer";
        case kDocMargin:
            return "MarginIssuer";
        case kDocDailyReport:
            return "DailyIssuer";
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            break;  // no seller frame
    }
    return "DefaultIssuer";
}

}  // namespace

TIssuerFrame::TIssuerFrame(QWidget* parent) : QWidget(parent), TBaseForm(this) {
    setObjectName("IssuerFrame");
    setFocusPolicy(Qt::TabFocus);
    // 359 x 118 at 120 pixels per inch.
    resize(287, 94);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MIssuer = new QTextEdit(this);
    MIssuer->setObjectName("MIssuer");
    MIssuer->setReadOnly(true);
    // The text takes no focus, so Tab goes to the buttons and does not stop in a field that cannot
    // be edited.
    MIssuer->setFocusPolicy(Qt::NoFocus);
    MIssuer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MIssuer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MIssuer->setAcceptRichText(false);
    MIssuer->setBackgroundRole(QPalette::Button);
    MIssuer->viewport()->setBackgroundRole(QPalette::Button);
    layout->addWidget(MIssuer, 1);
    auto* buttons = new QHBoxLayout();
    BDefault = new QPushButton(this);
    BDefault->setObjectName("BDefault");
    BEdit = new QPushButton(this);
    BEdit->setObjectName("BEdit");
    buttons->addWidget(BDefault);
    buttons->addWidget(BEdit);
    layout->addLayout(buttons);
    connect(BDefault, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { BDefaultClick(); }); });
    connect(BEdit, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { BEditClick(); }); });
    // Must come last, because it writes to both buttons and, through Redraw, to MIssuer.
    OnShellLoaded();
}

void TIssuerFrame::OnShellLoaded() {
    BDefault->setText(Text("BDefault"));
    BEdit->setText(Text("BEdit"));
    Redraw();
}

TCustomer* TIssuerFrame::GetIssuer() const {
    return Document != nullptr ? Document->GetIssuer() : nullptr;
}

void TIssuerFrame::Load() {
    Edited = false;
    Redraw();
}

// Filling from the settings leaves Edited as it was, so that alone does not make Store write. The
// seller window is asked for by the same name as in BEditClick, since its contents are what gets
// stored.
void TIssuerFrame::Store() {
    TCustomer* issuer = GetIssuer();
    if (!Edited || issuer == nullptr)
        return;
    auto* seller = KeptWindow<TSellerWnd>("TSellerWnd", ServicesOfWindow(*this));
    seller->StoreToCustomer(*issuer);
}

// Empty values give no line, so a VAT document whose issuer has just a name and an account shows
// two lines. The PESEL and identity document lines are for the RR kind alone. Document can be read
// without a check after the issuer test, because GetIssuer returns null when there is no document.
void TIssuerFrame::Redraw() {
    NameAfterGroup();
    const TCustomer* issuer = GetIssuer();
    if (issuer == nullptr) {
        ShowCentred(QString());
        return;
    }
    const bool rr = Document->GetKind() == kDocVatRR;
    QStringList lines;
    const auto add = [&lines](const QString& line) { lines.append(line); };
    const QString name = FromWide(issuer->Name.GetText());
    const QString address = FromWide(issuer->Address.GetText());
    const QString vatId = FromWide(issuer->GetTaxIdText(Document));
    const QString pesel = FromWide(issuer->Pesel.GetValue());
    const QString account = FromWide(issuer->BankAccount.GetValue());
    const QString idNumber = FromWide(issuer->IdNumber.GetValue());
    const QString idIssuer = FromWide(issuer->IdIssuer.GetValue());
    if (!name.isEmpty())
        add(name);
    if (!address.isEmpty())
        add(address);
    if (!vatId.isEmpty())
        add(Line("NIP", vatId));
    if (rr && !pesel.isEmpty())
        add(Line("PESEL", pesel));
    if (!account.isEmpty())
        add(Line("Account", account));
    if (rr) {
        if (!idNumber.isEmpty())
            add(Line("IDNo", idNumber));
        if (!idIssuer.isEmpty())
            add(Line("IDIssuer", idIssuer));
        // The date says nothing without the number it belongs to, so it needs both a number and a
        // date other than kNullDate.
        if (!idNumber.isEmpty() && issuer->IdDate.GetValue() != kNullDate)
            add(Line("IDDate", FormatShortDate(DateTimeToQDate(issuer->IdDate.GetValue()))));
    }
    ShowCentred(lines.join("\n").trimmed());
}

void TIssuerFrame::ShowCentred(const QString& text) {
    MIssuer->setPlainText(text);
    // Alignment belongs to each paragraph and every line of the plain text is one, so the cursor
    // selects the whole document first. It has to be done again after each setPlainText, which
    // replaces the contents.
    QTextCursor cursor(MIssuer->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(format);
}

void TIssuerFrame::BDefaultClick() {
    TCustomer* issuer = GetIssuer();
    if (issuer == nullptr)
        return;
    FillSellerFromSettings(ServicesOfWindow(*this).Settings, *issuer, true);
    Redraw();
}

void TIssuerFrame::BEditClick() {
    TCustomer* issuer = GetIssuer();
    if (issuer == nullptr)
        return;
    auto* seller = KeptWindow<TSellerWnd>("TSellerWnd", ServicesOfWindow(*this));
    // The caption names the party's role in this document only while the
    // window edits it.
    struct TCaptionReset {
        TSellerWnd* window;
        ~TCaptionReset() { window->setWindowTitle(Text("DefaultIssuer")); }
    } reset{seller};
    // The reset object already exists here, so the default caption comes back on OK, on Cancel and
    // when a later call throws.
    seller->setWindowTitle(Text(CaptionKey(*Document)));
    seller->LoadFromCustomer(*issuer);
    // Cancel leaves the issuer untouched and keeps Edited from an earlier accepted edit.
    if (ExecOver(*seller, this) != QDialog::Accepted)
        return;
    Edited = true;
    seller->StoreToCustomerEx(*issuer, false);
    Redraw();
}

// The frame accepts Tab focus only to hand it on to BDefault, with the same reason. If that button
// is disabled, the focus stays on the frame.
void TIssuerFrame::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (BDefault->isEnabled())
        BDefault->setFocus(event->reason());
}

void TIssuerFrame::showEvent(QShowEvent* event) {
    NameAfterGroup();
    QWidget::showEvent(event);
}

// Gives the text the title of the nearest enclosing group box as its accessible name. The search
// stops at the window, and without a group box the name stays unchanged. It runs again on each
// redraw and show, because the parent or the title may have changed since construction.
void TIssuerFrame::NameAfterGroup() {
    for (QWidget* w = parentWidget(); w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (auto* group = qobject_cast<QGroupBox*>(w)) {
            MIssuer->setAccessibleName(AccessibleNameOfLabel(group->title()));
            return;
        }
    }
}
