/*
 * Lets the user list, add, edit and delete the payments, cash vouchers and remittance forms of one
 * invoice. LoadDocument fills three tables from Document; the first cell of a row keeps a bare
 * pointer to its object, and the handlers get from selected rows back to objects through
 * RowObject. Payments are changed in the document's list and noted in Changed, while vouchers and
 * forms also go through Editor, which may have to save the invoice first. After a change
 * UpdateButtons works out the amounts and the enabled buttons again from the document, so the
 * lists must be altered before it is called.
 */
#include "editors/invoice_payments_wnd.h"
#include "database/run_database.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "editors/payment_doc_wnd.h"
#include "editors/payment_questions.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/payment_wnd.h"
#include "editors/payments_window_editor.h"
#include "editors/remittance_wnd.h"
#include "editors/run_showing_errors.h"
#include "framework/core/clock.h"
#include "framework/core/money.h"
#include "framework/core/number_conventions.h"
#include "framework/core/text_utils.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/object_type_codes.h"
#include "lists/cursor_selection.h"
#include "model/base_document.h"
#include "model/currency.h"
#include "model/new_document_dates.h"
#include "model/payment.h"
#include "model/payment_amounts.h"
#include "model/payment_document.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/payment_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/named_controls.h"
#include "shell/toolkit/text_widths.h"

namespace {

QString FormatAmount(Money value) {
    return QString::fromStdString(GroszAmountText(value));
}

QString FormatDate(TDateTime value) {
    return FormatShortDate(DateTimeToQDate(value));
}

// A report-style list: grid lines, whole rows, several rows selectable, no
// editing or sorting, the selection as visible without the focus as with
// it. One Tab stop: the arrows move between its rows and Tab leaves it (a
// table's own Tab walks its cells round and round). The cursor is the
// selection: every key that moves it selects the row it comes to.
QTableWidget* MakeList(QWidget* parent, const char* name, int columns) {
    QTableWidget* list = new TCursorSelectingView<QTableWidget>(0, columns, parent);
    list->setObjectName(name);
    list->setShowGrid(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTabKeyNavigation(false);
    // The handlers hold on to row numbers while an editor is open, as EditSelectedPayment does
    // when it redraws rows.front() afterwards, so the rows must not be reordered under them.
    list->setSortingEnabled(false);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    // The row height follows the list's font, with 6 pixels added: a font 15 pixels high gives
    // rows of 21.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setSectionsClickable(false);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setStretchLastSection(true);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = list->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    list->setPalette(palette);
    return list;
}

// The column captions from a ";" list ("Date;Amount;Remarks;").
void SetColumnCaptions(QTableWidget* list, const QString& captions) {
    QStringList names = captions.split(';');
    // The closing separator of "Date;Amount;Remarks;" makes a fourth, empty piece, which is
    // dropped here. An empty caption in the middle stays, so the captions after it keep their
    // columns.
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    // The table's column count decides: surplus captions are ignored and columns without a caption
    // get an empty one.
    for (int column = 0; column < list->columnCount(); ++column)
        list->setHorizontalHeaderItem(
            column, new QTableWidgetItem(column < names.size() ? names[column] : QString()));
}

// Sets the texts of a row's cells, making the missing ones (a row has a
// cell per column); the first cell keeps the row's object. The columns from
// `firstFigure` to `lastFigure` hold amounts and are right-aligned.
void SetRowTexts(QTableWidget* list, int row, const QStringList& texts, int firstFigure,
                 int lastFigure) {
    // A cell that exists is reused and not replaced, because the first cell carries the object
    // pointer that AppendRow stored; a new item there would lose it and RowObject would return
    // null. Columns beyond the given texts are emptied.
    for (int column = 0; column < list->columnCount(); ++column) {
        QTableWidgetItem* item = list->item(row, column);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            list->setItem(row, column, item);
        }
        item->setText(column < texts.size() ? texts[column] : QString());
        // Both ends are included: 2 and 3 right-align the last two columns of a four-column list,
        // and 1 and 1 align the second column alone.
        const bool figure = column >= firstFigure && column <= lastFigure;
        item->setTextAlignment((figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
}

// Adds an empty row at the end that refers to the object without owning it. The pointer is stored
// as a number of the type TBasicDataObject*, the same type RowObject turns it back into; the
// parameter makes the compiler convert from a derived class first. Once the object is destroyed,
// its row must go before anything reads it again. The texts come in a second step, from one of the
// Show...Row methods.
int AppendRow(QTableWidget* list, TBasicDataObject* object) {
    const int row = list->rowCount();
    list->insertRow(row);
    auto* item = new QTableWidgetItem;
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    list->setItem(row, 0, item);
    return row;
}

// Takes an element out of its list for good: an unsaved one is destroyed at
// once, a stored one is flagged deleted (its document's next save deletes
// it).
void RemoveFromList(TBasicObjectList& list, TBasicDataObject* element) {
    if (!element->IsNew) {
        list.Remove(element);
        return;
    }
    // The list is made the owner for this one call, so that taking the element out also destroys
    // it, and then gets its former setting back. The caller's pointer is dangling afterwards.
    const bool owned = list.ItemsOwned();
    list.SetItemsOwned(true);
    list.DeleteItem(element);
    list.SetItemsOwned(owned);
}

// Takes an element out of its list and destroys it, whatever its state:
// for a payment document that is already gone from the database or was
// never stored.
void DropFromList(TBasicObjectList& list, TBasicDataObject* element) {
    const bool owned = list.ItemsOwned();
    list.SetItemsOwned(true);
    list.DeleteItem(element);
    list.SetItemsOwned(owned);
}

// Both voucher kinds share one list; kinds that are no payment documents give null. The switch
// names each kind and has no default, so a compiler that warns about unhandled enumerators points
// here when a kind is added. The return after it serves values outside the enumeration.
TBasicObjectList* ListOfKind(const TBasicInvoice& invoice, TDocumentKind kind) {
    switch (kind) {
        case kDocKP:
        case kDocKW:
            return invoice.GetPaymentReceipts();
        case kDocRemittance:
            return invoice.GetRemittanceForms();
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
            return nullptr;
    }
    return nullptr;
}

// The kept editor of a payment document's kind; null for other kinds.
TBasePaymentDocWnd* EditorOfKind(const TApplicationServices& services, TDocumentKind kind) {
    // The windows come from KeptWindow and are used again for the next document, so what one run
    // puts into them has to be taken out before the next; RunSlipEditor does that.
    switch (kind) {
        case kDocKP:
        case kDocKW:
            return KeptWindow<TPaymentReceiptWnd>("TPaymentReceiptWnd", services);
        case kDocRemittance:
            return KeptWindow<TRemittanceWnd>("TRemittanceWnd", services);
        case kDocVat:
        case kDocVatMp:
        case kDocVatRR:
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
            return nullptr;
    }
    return nullptr;
}

// Runs a payment document's editor over `owner` on the document as a given
// object; whether it closed with OK. The editor lets go of the document
// afterwards, which its caller may destroy.
bool RunSlipEditor(TBasePaymentDocWnd& editor, TPaymentDocument& document, QWidget* owner) {
    // The object and its id are handed over before SetMode and before the window runs. The
    // document itself is edited, not a copy made here, so after an OK the caller finds the new
    // values in the object it passed.
    editor.GivenObject = &document;
    editor.StoredId = document.Id;
    editor.SetMode(2);
    const bool accepted = ExecOver(editor, owner) == QDialog::Accepted;
    editor.GivenObject = nullptr;
    editor.CurrentObject = nullptr;
    return accepted;
}

// The currency of the document's amounts.
uint32_t CurrencyOf(const TBasicInvoice& document) {
    const TBasicDocumentData* data = document.GetData();
    // A document without data yields 0 and no failure, so callers can pass the result on
    // unchecked.
    return data != nullptr ? data->Currency.GetValue() : 0;
}

// Runs the payment window (made with `services`) over `owner` on the payment as a given object;
// whether it closed with OK. Its amount joins the document's payments
// (leaving out the payment itself, when it is one of them already) only as
// PaymentSignAccepted (no payment of 0; one of the other sign asked about)
// and PaymentAmountAccepted let it. The payment belongs to its document: the
// window neither stores nor discards it in the database.
bool RunPaymentEditor(const TApplicationServices& services, TPayment& payment,
                      const TBasicInvoice& document, QWidget* owner) {
    auto* editor = KeptWindow<TPaymentWnd>("TPaymentWnd", services);
    editor->GivenObject = &payment;
    editor->StoredId = 0;
    // The callback holds references to this call's arguments, while the kept window lives on after
    // the call. It is therefore taken out again on both ways out, after a normal run and in the
    // catch block; a callback left behind would refer to objects that may be gone.
    editor->AcceptAmount = [&payment, &document, &services](Money amount, QWidget* field) {
        // The payment being edited is left out, or its old amount would count beside the new one.
        // With payments of 30 and 50, changing the 50 to 70 is judged as 30 + 70 = 100 and not as
        // 150.
        const std::optional<TPaidRecords> before = PaymentRecordsOf(document, &payment);
        // No payment of 0; one of the other sign is asked about, unless the
        // question of a payment beyond what the document asks names it.
        const bool beyond =
            before && EffectOfRecord(*before, TPaidRecords::kPayments, amount).GoesBeyond;
        // The sign question comes first and ends the check when it is refused. Where no records
        // can be formed, the sign is judged against the document's balance amount, and beyond
        // stays false.
        if (!PaymentSignAccepted(services.Database.Server(), amount,
                                 before ? before->Settled : document.GetBalanceAmount(),
                                 CurrencyOf(document), TPaymentItem::Payment, field, beyond))
            return false;
        if (!before)
            return true;  // nothing to compare with: the field's bounds hold
        return PaymentAmountAccepted(services.Database.Server(), *before, TPaidRecords::kPayments,
                                     amount, amount, CurrencyOf(document), field);
    };
    editor->SetMode(2);
    bool accepted = false;
    try {
        accepted = ExecOver(*editor, owner) == QDialog::Accepted;
    } catch (...) {
        editor->AcceptAmount = nullptr;
        throw;
    }
    editor->AcceptAmount = nullptr;
    editor->GivenObject = nullptr;
    editor->CurrentObject = nullptr;
    return accepted;
}

}  // namespace

// Builds the two pages, connects the handlers and then sets the texts. No rows are filled here:
// that is left to LoadDocument, which needs Document to be set.
TInvoicePaymentsWnd::TInvoicePaymentsWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("InvoicePaymentsWnd");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    layout->addWidget(PageControl, 1);

    // The payment documents page.
    TSPaymentDocs = new QWidget(PageControl);
    TSPaymentDocs->setObjectName("TSPaymentDocs");
    PageControl->addTab(TSPaymentDocs, QString());
    auto* docsLayout = new QVBoxLayout(TSPaymentDocs);

    GBPaymentReceipts = new QGroupBox(TSPaymentDocs);
    GBPaymentReceipts->setObjectName("GBPaymentReceipts");
    auto* receiptsLayout = new QHBoxLayout(GBPaymentReceipts);
    PaymentReceiptsList = MakeList(GBPaymentReceipts, "PaymentReceiptsList", 4);
    receiptsLayout->addWidget(PaymentReceiptsList, 1);
    auto* receiptButtons = new QVBoxLayout;
    LAddPaymentReceipt = MakeLabel(GBPaymentReceipts, "LAddPaymentReceipt");
    BAddKP = MakeButton(GBPaymentReceipts, "BAddKP");
    BAddKW = MakeButton(GBPaymentReceipts, "BAddKW");
    BCreatePaymentFromPaymentReceipt =
        MakeButton(GBPaymentReceipts, "BCreatePaymentFromPaymentReceipt");
    BEditPaymentReceipt = MakeButton(GBPaymentReceipts, "BEditPaymentReceipt");
    BDeletePaymentReceipt = MakeButton(GBPaymentReceipts, "BDeletePaymentReceipt");
    receiptButtons->addWidget(LAddPaymentReceipt);
    receiptButtons->addWidget(BAddKP);
    receiptButtons->addWidget(BAddKW);
    receiptButtons->addWidget(BCreatePaymentFromPaymentReceipt);
    receiptButtons->addSpacing(8);
    receiptButtons->addWidget(BEditPaymentReceipt);
    receiptButtons->addWidget(BDeletePaymentReceipt);
    receiptButtons->addStretch(1);
    receiptsLayout->addLayout(receiptButtons);
    docsLayout->addWidget(GBPaymentReceipts, 1);

    GBRemittanceForms = new QGroupBox(TSPaymentDocs);
    GBRemittanceForms->setObjectName("GBRemittanceForms");
    auto* formsLayout = new QHBoxLayout(GBRemittanceForms);
    RemittanceFormsList = MakeList(GBRemittanceForms, "RemittanceFormsList", 3);
    formsLayout->addWidget(RemittanceFormsList, 1);
    auto* formButtons = new QVBoxLayout;
    LAddRemittanceForm = MakeLabel(GBRemittanceForms, "LAddRemittanceForm");
    BAddRemittanceForm = MakeButton(GBRemittanceForms, "BAddRemittanceForm");
    BCreatePaymentFromRemittanceForm =
        MakeButton(GBRemittanceForms, "BCreatePaymentFromRemittanceForm");
    BEditRemittanceForm = MakeButton(GBRemittanceForms, "BEditRemittanceForm");
    BDeleteRemittanceForm = MakeButton(GBRemittanceForms, "BDeleteRemittanceForm");
    formButtons->addWidget(LAddRemittanceForm);
    formButtons->addWidget(BAddRemittanceForm);
    formButtons->addWidget(BCreatePaymentFromRemittanceForm);
    formButtons->addSpacing(8);
    formButtons->addWidget(BEditRemittanceForm);
    formButtons->addWidget(BDeleteRemittanceForm);
    formButtons->addStretch(1);
    formsLayout->addLayout(formButtons);
    docsLayout->addWidget(GBRemittanceForms, 1);

    // The payments page.
    TSPayments = new QWidget(PageControl);
    TSPayments->setObjectName("TSPayments");
    PageControl->addTab(TSPayments, QString());
    auto* paymentsLayout = new QVBoxLayout(TSPayments);
    CBStorePaymentInformation = new QCheckBox(TSPayments);
    CBStorePaymentInformation->setObjectName("CBStorePaymentInformation");
    paymentsLayout->addWidget(CBStorePaymentInformation);
    auto* paymentsRow = new QHBoxLayout;
    PaymentsList = MakeList(TSPayments, "PaymentsList", 3);
    paymentsRow->addWidget(PaymentsList, 1);
    auto* paymentButtons = new QVBoxLayout;
    LAddPayment = MakeLabel(TSPayments, "LAddPayment");
    BAddPayment = MakeButton(TSPayments, "BAddPayment");
    BCreateKPFromPayment = MakeButton(TSPayments, "BCreateKPFromPayment");
    BCreateKWFromPayment = MakeButton(TSPayments, "BCreateKWFromPayment");
    BEditPayment = MakeButton(TSPayments, "BEditPayment");
    BDeletePayment = MakeButton(TSPayments, "BDeletePayment");
    BFullPayment = MakeButton(TSPayments, "BFullPayment");
    paymentButtons->addWidget(LAddPayment);
    paymentButtons->addWidget(BAddPayment);
    paymentButtons->addWidget(BCreateKPFromPayment);
    paymentButtons->addWidget(BCreateKWFromPayment);
    paymentButtons->addSpacing(8);
    paymentButtons->addWidget(BEditPayment);
    paymentButtons->addWidget(BDeletePayment);
    paymentButtons->addSpacing(8);
    paymentButtons->addWidget(BFullPayment);
    paymentButtons->addStretch(1);
    paymentsRow->addLayout(paymentButtons);
    paymentsLayout->addLayout(paymentsRow, 1);
    Bevel1 = new QFrame(TSPayments);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    paymentsLayout->addWidget(Bevel1);
    LPaidAmount = MakeLabel(TSPayments, "LPaidAmount");
    LRemainingAmount = MakeLabel(TSPayments, "LRemainingAmount");
    paymentsLayout->addWidget(LPaidAmount);
    paymentsLayout->addWidget(LRemainingAmount);
    Bevel2 = new QFrame(TSPayments);
    Bevel2->setObjectName("Bevel2");
    Bevel2->setFrameShape(QFrame::HLine);
    Bevel2->setFrameShadow(QFrame::Sunken);
    paymentsLayout->addWidget(Bevel2);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BOK = MakeButton(this, "BOK");
    BOK->setDefault(true);
    bottom->addWidget(BOK);
    layout->addLayout(bottom);

    // Wraps a handler so that its exceptions end in RunShowingErrors, as they must not travel out
    // of a slot into Qt's event loop. The wrapper takes no arguments, which Qt accepts for signals
    // that carry some, such as cellDoubleClicked with its row and column; the handlers read the
    // selection instead.
    auto guarded = [this](void (TInvoicePaymentsWnd::*handler)()) {
        return [this, handler] { RunShowingErrors([this, handler] { (this->*handler)(); }); };
    };
    // What the buttons may do depends on how many rows are selected, so each change of a selection
    // runs UpdateButtons. It must therefore be able to run at any moment, also while a table is
    // half filled.
    for (QTableWidget* list : {PaymentReceiptsList, RemittanceFormsList, PaymentsList})
        connect(list, &QTableWidget::itemSelectionChanged, this,
                guarded(&TInvoicePaymentsWnd::UpdateButtons));
    // A double click reaches the same handlers as the edit buttons but does not care whether the
    // button is enabled. The handlers therefore check for themselves that exactly one row is
    // selected, and for payments also that the store box is ticked.
    connect(PaymentsList, &QTableWidget::cellDoubleClicked, this,
            guarded(&TInvoicePaymentsWnd::EditSelectedPayment));
    connect(PaymentReceiptsList, &QTableWidget::cellDoubleClicked, this,
            guarded(&TInvoicePaymentsWnd::EditSelectedPaymentReceipt));
    connect(RemittanceFormsList, &QTableWidget::cellDoubleClicked, this,
            guarded(&TInvoicePaymentsWnd::EditSelectedRemittanceForm));
    const std::pair<QPushButton*, void (TInvoicePaymentsWnd::*)()> buttons[] = {
        {BOK, &TInvoicePaymentsWnd::BOKClick},
        {BAddKP, &TInvoicePaymentsWnd::BAddKPClick},
        {BAddKW, &TInvoicePaymentsWnd::BAddKWClick},
        {BAddRemittanceForm, &TInvoicePaymentsWnd::BAddRemittanceFormClick},
        {BCreateKPFromPayment, &TInvoicePaymentsWnd::BCreateKPFromPaymentClick},
        {BCreateKWFromPayment, &TInvoicePaymentsWnd::BCreateKWFromPaymentClick},
        {BAddPayment, &TInvoicePaymentsWnd::BAddPaymentClick},
        {BFullPayment, &TInvoicePaymentsWnd::BFullPaymentClick},
        {BCreatePaymentFromPaymentReceipt,
         &TInvoicePaymentsWnd::BCreatePaymentFromPaymentReceiptClick},
        {BCreatePaymentFromRemittanceForm,
         &TInvoicePaymentsWnd::BCreatePaymentFromRemittanceFormClick},
        {BEditPayment, &TInvoicePaymentsWnd::EditSelectedPayment},
        {BEditPaymentReceipt, &TInvoicePaymentsWnd::EditSelectedPaymentReceipt},
        {BEditRemittanceForm, &TInvoicePaymentsWnd::EditSelectedRemittanceForm},
        {BDeletePayment, &TInvoicePaymentsWnd::BDeletePaymentClick},
        {BDeletePaymentReceipt, &TInvoicePaymentsWnd::BDeletePaymentReceiptClick},
        {BDeleteRemittanceForm, &TInvoicePaymentsWnd::BDeleteRemittanceFormClick},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, guarded(handler));
    // The clicked signal reports the user's presses and, unlike toggled, is not sent by
    // setChecked. Setting the box from code thus does not start the question about deleting
    // payments; Quiet guards the handler as well.
    connect(CBStorePaymentInformation, &QCheckBox::clicked, this,
            guarded(&TInvoicePaymentsWnd::CBStorePaymentInformationClick));

    // 580 x 470 at 120 pixels per inch.
    resize(560, 420);
    PageControl->setCurrentIndex(0);
    // Comes last because it writes to the tabs and tables made above.
    OnShellLoaded();
}

void TInvoicePaymentsWnd::OnShellLoaded() {
    setWindowTitle(Text("InvoicePaymentsWnd"));
    PageControl->setTabText(0, Text("TSPaymentDocs"));
    PageControl->setTabText(1, Text("TSPayments"));
    SetColumnCaptions(PaymentReceiptsList, Text("PaymentReceiptsList"));
    SetColumnCaptions(RemittanceFormsList, Text("RemittanceFormsList"));
    SetColumnCaptions(PaymentsList, Text("PaymentsList"));
    // The labels for the paid and the remaining amount hold figures inside translated sentences,
    // so they have to be built again with the new texts. That needs a document; without one there
    // are no figures to show.
    if (Document != nullptr)
        RunShowingErrors([this] { UpdateButtons(); });
}

// --- Showing and closing ---

void TInvoicePaymentsWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Edits are counted per showing. The payment handlers set the flag, and CreateSlip and
    // EditSlip pass it on through NotePaymentsEdited before the invoice is saved.
    Changed = false;
    // The texts are the current language's by now.
    FitButtonsToTexts(*this);
    SizeTabs();
}

void TInvoicePaymentsWnd::SizeTabs() {
    // Wide tabs of one width, from their texts: a width taken from the
    // window's would feed back into the window's own size hint and make it
    // grow at every showing, past the screen's edge.
    const QFontMetrics metrics = PageControl->tabBar()->fontMetrics();
    int width = 0;
    for (int tab = 0; tab < PageControl->count(); ++tab)
        width = std::max(width, metrics.horizontalAdvance(PageControl->tabText(tab)));
    // Leaves room around the widest caption: with a caption of 120 pixels and an average character
    // of 7, each tab is 120 + 28 + 16 = 164 pixels wide.
    width += 4 * metrics.averageCharWidth() + 16;
    const int height = BOK->sizeHint().height();
    // On the tab bar alone: a style sheet on the page control would restyle
    // every button and check box of the pages as well.
    PageControl->tabBar()->setStyleSheet(
        QString("QTabBar::tab { width: %1px; height: %2px; }").arg(width).arg(height));
}

// The OK button, Escape and the title bar's close button all end here, so the state of the store
// box reaches the document whichever way the window closes. There is no undo: the lists were
// changed as the user worked, and the result code does not take that back.
void TInvoicePaymentsWnd::done(int result) {
    if (Document != nullptr && Document->GetInvoiceData() != nullptr)
        Document->GetInvoiceData()->PaymentInfoKept = CBStorePaymentInformation->isChecked();
    QDialog::done(result);
}

void TInvoicePaymentsWnd::BOKClick() {
    done(QDialog::Accepted);
}

// Sets the box while Quiet makes CBStorePaymentInformationClick return at once, so that no
// payments are asked about or removed. It leaves Quiet false whatever it was before, so it must
// not be called in the middle of LoadDocument, which relies on the flag staying set.
void TInvoicePaymentsWnd::SetStoreBoxQuietly(bool checked) {
    Quiet = true;
    CBStorePaymentInformation->setChecked(checked);
    Quiet = false;
}

// --- Loading and rows ---

void TInvoicePaymentsWnd::LoadDocument() {
    // Must run again whenever Document is replaced, since the rows keep pointers to the objects of
    // the former one. Without a document the box is cleared and the tables are emptied. Quiet is
    // reset on the error path too; left set, it would make the store box handler ignore the user
    // from then on.
    Quiet = true;
    try {
        const TBasicInvoiceData* data = Document != nullptr ? Document->GetInvoiceData() : nullptr;
        CBStorePaymentInformation->setChecked(data != nullptr && data->PaymentInfoKept.GetValue());
        FillPayments();
        FillPaymentReceipts();
        FillRemittanceForms();
        UpdateButtons();
    } catch (...) {
        Quiet = false;
        throw;
    }
    Quiet = false;
}

// The way back from a row to the object AppendRow stored, or null when the row has no first cell.
// The result has the base type, so callers use dynamic_cast to reach a payment or payment document
// and must be ready for null.
TBasicDataObject* TInvoicePaymentsWnd::RowObject(const QTableWidget* list, int row) {
    const QTableWidgetItem* item = list->item(row, 0);
    if (item == nullptr)
        return nullptr;
    return reinterpret_cast<TBasicDataObject*>(item->data(Qt::UserRole).value<quintptr>());
}

std::vector<int> TInvoicePaymentsWnd::SelectedRows(const QTableWidget* list) {
    std::vector<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt promises no order for the selected rows. Ascending order lets the deleting handlers walk
    // from the bottom up, and makes CreatePaymentFromSlips join the remarks in the order shown.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rebuilds the table from the document, which also clears its selection; a caller that still needs
// the selected rows must read them before. Painting is held back until the rows are complete.
void TInvoicePaymentsWnd::FillPayments() {
    PaymentsList->setUpdatesEnabled(false);
    PaymentsList->setRowCount(0);
    if (const TPaymentsList* payments = Document != nullptr ? Document->GetPayments() : nullptr) {
        for (int32_t i = 0; i < payments->GetCount(); ++i) {
            TPayment* payment = payments->TypedItem(i);
            // Stored payments that were deleted stay in the list, flagged, until the next save, so
            // a row number is not an index into the list. With the second of three payments
            // deleted, rows 0 and 1 show items 0 and 2. That is why rows are matched to objects by
            // pointer.
            if (payment == nullptr || payment->IsDeleted)
                continue;
            ShowPaymentRow(AppendRow(PaymentsList, payment));
        }
    }
    PaymentsList->setUpdatesEnabled(true);
}

// Follows the pattern of FillPayments, flagged items left out. CreateSlip runs it again after the
// invoice's first save, which may have added vouchers.
void TInvoicePaymentsWnd::FillPaymentReceipts() {
    PaymentReceiptsList->setUpdatesEnabled(false);
    PaymentReceiptsList->setRowCount(0);
    if (const TPaymentReceiptsList* receipts =
            Document != nullptr ? Document->GetPaymentReceipts() : nullptr) {
        for (int32_t i = 0; i < receipts->GetCount(); ++i) {
            TPaymentReceipt* receipt = receipts->TypedItem(i);
            if (receipt == nullptr || receipt->IsDeleted)
                continue;
            ShowPaymentReceiptRow(AppendRow(PaymentReceiptsList, receipt));
        }
    }
    PaymentReceiptsList->setUpdatesEnabled(true);
}

void TInvoicePaymentsWnd::FillRemittanceForms() {
    RemittanceFormsList->setUpdatesEnabled(false);
    RemittanceFormsList->setRowCount(0);
    if (const TRemittanceFormsList* forms =
            Document != nullptr ? Document->GetRemittanceForms() : nullptr) {
        for (int32_t i = 0; i < forms->GetCount(); ++i) {
            TRemittanceForm* form = forms->TypedItem(i);
            if (form == nullptr || form->IsDeleted)
                continue;
            ShowRemittanceFormRow(AppendRow(RemittanceFormsList, form));
        }
    }
    RemittanceFormsList->setUpdatesEnabled(true);
}

// Writes the payment's present values over the row's texts. It serves new rows and edited ones
// alike, and leaves the row untouched when it has no payment.
void TInvoicePaymentsWnd::ShowPaymentRow(int row) {
    const auto* payment = dynamic_cast<const TPayment*>(RowObject(PaymentsList, row));
    if (payment == nullptr)
        return;
    SetRowTexts(PaymentsList, row,
                {FormatDate(payment->Date.GetValue()), FormatAmount(payment->Amount.GetValue()),
                 QString::fromStdU16String(payment->Remarks.GetValue())},
                1, 1);
}

void TInvoicePaymentsWnd::ShowPaymentReceiptRow(int row) {
    const auto* receipt =
        dynamic_cast<const TPaymentDocument*>(RowObject(PaymentReceiptsList, row));
    // A voucher without data keeps its row, and so its pointer, but the row stays without texts.
    if (receipt == nullptr || receipt->GetData() == nullptr)
        return;
    SetRowTexts(PaymentReceiptsList, row,
                {QString::fromStdU16String(receipt->GetData()->Number.GetValue()),
                 FormatDate(receipt->GetData()->IssueDate.GetValue()),
                 FormatAmount(receipt->GetAmount()), FormatAmount(receipt->GetSignedAmount())},
                2, 3);
}

void TInvoicePaymentsWnd::ShowRemittanceFormRow(int row) {
    const auto* form = dynamic_cast<const TPaymentDocument*>(RowObject(RemittanceFormsList, row));
    if (form == nullptr || form->GetData() == nullptr)
        return;
    SetRowTexts(RemittanceFormsList, row,
                {FormatDate(form->GetData()->IssueDate.GetValue()), FormatAmount(form->GetAmount()),
                 FormatAmount(form->GetSignedAmount())},
                1, 2);
}

// The payment must already be in the document's list: UpdateButtons takes the amounts from the
// document and not from the table, so a row added too early would leave the totals behind.
void TInvoicePaymentsWnd::AddPaymentRow(TPayment* payment) {
    const int row = AppendRow(PaymentsList, payment);
    ShowPaymentRow(row);
    PaymentsList->scrollToItem(PaymentsList->item(row, 0));
    UpdateButtons();
}

// The table decides how the row is written, so a document has to be passed with the table of its
// own kind. As with payments, it must be in the document's list by now, because cash vouchers
// count towards the paid amount.
void TInvoicePaymentsWnd::AddSlipRow(QTableWidget* list, TPaymentDocument* document) {
    const int row = AppendRow(list, document);
    if (list == PaymentReceiptsList)
        ShowPaymentReceiptRow(row);
    else
        ShowRemittanceFormRow(row);
    list->scrollToItem(list->item(row, 0));
    UpdateButtons();
}

// --- Buttons and amounts ---

void TInvoicePaymentsWnd::UpdateButtons() {
    if (Document == nullptr)
        return;
    const bool store = CBStorePaymentInformation->isChecked();
    const size_t payments = SelectedRows(PaymentsList).size();
    // The document's one figure: its payments and its cash vouchers.
    const std::optional<TPaymentStanding> standing = InvoiceStanding(*Document);
    // When no standing can be formed, both labels show 0 and the full payment button stays
    // disabled.
    const Money paid = standing ? standing->Paid : 0;
    const Money remaining = standing ? standing->Remaining : 0;
    for (QWidget* control :
         {static_cast<QWidget*>(PaymentsList), static_cast<QWidget*>(LAddPayment),
          static_cast<QWidget*>(BAddPayment), static_cast<QWidget*>(LPaidAmount),
          static_cast<QWidget*>(LRemainingAmount)})
        control->setEnabled(store);
    // Several payments can become one voucher, which holds their sum, and several can be deleted
    // at once; editing takes exactly one.
    BCreateKPFromPayment->setEnabled(store && payments >= 1);
    BCreateKWFromPayment->setEnabled(store && payments >= 1);
    BDeletePayment->setEnabled(store && payments >= 1);
    BEditPayment->setEnabled(store && payments == 1);
    // A full payment settles what is still due; a document paid in full or
    // beyond has nothing to settle (never a payment of the other sign).
    BFullPayment->setEnabled(store && standing && standing->StillDue() != 0);

    const uint32_t currency = CurrencyOf(*Document);
    LPaidAmount->setText(QString::fromStdU16String(GLS_LngStrW(
        kTextSection, "PaidAmount",
        PaymentAmountText(Services().Database.Server(), paid, currency).toStdU16String())));
    LRemainingAmount->setText(QString::fromStdU16String(GLS_LngStrW(
        kTextSection, "RemainingAmount",
        PaymentAmountText(Services().Database.Server(), remaining, currency).toStdU16String())));

    // The voucher and form buttons do not depend on the store box. A payment made from them while
    // the box is clear ticks it, in EditNewPayment.
    const size_t receipts = SelectedRows(PaymentReceiptsList).size();
    BCreatePaymentFromPaymentReceipt->setEnabled(receipts >= 1);
    BDeletePaymentReceipt->setEnabled(receipts >= 1);
    BEditPaymentReceipt->setEnabled(receipts == 1);
    const size_t forms = SelectedRows(RemittanceFormsList).size();
    BCreatePaymentFromRemittanceForm->setEnabled(forms >= 1);
    BDeleteRemittanceForm->setEnabled(forms >= 1);
    BEditRemittanceForm->setEnabled(forms == 1);
}

// --- Payments ---

bool TInvoicePaymentsWnd::EditNewPayment(TPayment* payment) {
    // True means that the document's list has taken the payment, and the caller must release its
    // own pointer or the object would be destroyed twice. False means it was not taken and still
    // belongs to the caller, which destroys it.
    TPaymentsList* payments = Document != nullptr ? Document->GetPayments() : nullptr;
    if (payment == nullptr || payments == nullptr)
        return false;
    // The window runs before the payment joins the list, so a cancelled entry leaves no trace in
    // the document.
    if (!RunPaymentEditor(Services(), *payment, *Document, this))
        return false;
    // RemoveFromList goes by this flag: a payment that was never stored is destroyed on deletion,
    // while a stored one has to stay in the list until the next save.
    payment->IsNew = true;
    if (!payments->AddItem(payment))
        return false;
    AddPaymentRow(payment);
    Changed = true;
    // A payment made from vouchers or forms can arrive while the box is clear. The box is ticked
    // to match, and since AddPaymentRow updated the buttons with it still clear, they are updated
    // once more.
    if (!CBStorePaymentInformation->isChecked()) {
        SetStoreBoxQuietly(true);
        UpdateButtons();
    }
    return true;
}

void TInvoicePaymentsWnd::BAddPaymentClick() {
    if (Document == nullptr || Document->GetPayments() == nullptr)
        return;
    auto payment = std::unique_ptr<TPayment>(
        dynamic_cast<TPayment*>(CreateDataObject(ObjectType::kPayment, false).release()));
    if (!payment)
        return;
    SetNewDocumentDates(*payment, Services().Clock.Day());
    // What settles the document, never the whole amount again nor more
    // than one payment holds; the payment window shows it to be changed.
    const std::optional<TPaidRecords> records = PaymentRecordsOf(*Document);
    const std::optional<Money> settle = records ? records->PaymentToSettle() : std::nullopt;
    // With no amount to propose the window opens on 0, which is a starting value only:
    // RunPaymentEditor does not let a payment of 0 through.
    payment->Amount = settle ? ProposePayment(*StandingOf(*settle, 0)).Amount : 0;
    if (EditNewPayment(payment.get()))
        payment.release();
}

// Adds the payment that settles the document without opening the payment window. The amount is
// worked out afresh at the click and does not lean on the button's state. The list makes the
// object itself, so there is no pointer to hand over as in BAddPaymentClick.
void TInvoicePaymentsWnd::BFullPaymentClick() {
    TPaymentsList* payments = Document != nullptr ? Document->GetPayments() : nullptr;
    if (payments == nullptr)
        return;
    const std::optional<TPaidRecords> records = PaymentRecordsOf(*Document);
    const std::optional<Money> settle = records ? records->PaymentToSettle() : std::nullopt;
    const Money due = settle.value_or(0);
    if (due == 0)
        return;
    // Checked before TypedAddNew, so that a refusal leaves no payment in the list that would have
    // to be taken out again.
    if (!FitsOnePayment(due)) {
        RefuseLargerThanOnePayment(Services().Database.Server(), "FullPaymentTooLarge", due,
                                   CurrencyOf(*Document), TFieldPlace(BAddPayment));
        return;
    }
    TPayment* payment = payments->TypedAddNew();
    if (payment == nullptr)
        return;
    SetNewDocumentDates(*payment, Services().Clock.Day());
    payment->IsNew = true;
    payment->Amount = due;
    AddPaymentRow(payment);
    Changed = true;
}

void TInvoicePaymentsWnd::EditSelectedPayment() {
    const std::vector<int> rows = SelectedRows(PaymentsList);
    if (rows.size() != 1 || !CBStorePaymentInformation->isChecked())
        return;
    auto* payment = dynamic_cast<TPayment*>(RowObject(PaymentsList, rows.front()));
    if (payment == nullptr)
        return;
    if (!RunPaymentEditor(Services(), *payment, *Document, this))
        return;
    // The payment was edited in place, so its row keeps its pointer and needs new texts only.
    ShowPaymentRow(rows.front());
    UpdateButtons();
    Changed = true;
}

// Adds up the signed amounts of the selected documents and offers the sum as one new payment: 100
// and -30 give 70. The documents themselves stay as they are; what the user may change in the
// payment window is the new payment.
void TInvoicePaymentsWnd::CreatePaymentFromSlips(QTableWidget* list, bool withDateAndRemarks) {
    if (Document == nullptr || Document->GetPayments() == nullptr)
        return;
    const std::vector<int> rows = SelectedRows(list);
    if (rows.empty())
        return;
    Money amount = 0;
    TDateTime latest = kNullDate;
    std::u16string remarks;
    for (int row : rows) {
        const auto* slip = dynamic_cast<const TPaymentDocument*>(RowObject(list, row));
        if (slip == nullptr || slip->GetData() == nullptr)
            continue;
        const std::optional<Money> sum = CheckedMoneySum(amount, slip->GetSignedAmount());
        // The sum is checked after each document, before a payment object exists, so a refusal has
        // nothing to undo. If the addition itself has no result, there is no sum to name and the
        // message gets the amount of the document just reached.
        if (!sum || !FitsOnePayment(*sum)) {
            RefuseLargerThanOnePayment(Services().Database.Server(), "SelectedTooLarge",
                                       sum ? *sum : slip->GetSignedAmount(), CurrencyOf(*Document),
                                       TFieldPlace(list));
            return;
        }
        amount = *sum;
        // The payment takes the latest issue date: vouchers of 3 May and 10 May make a payment
        // dated 10 May.
        latest = std::max(latest, slip->GetData()->IssueDate.GetValue());
        const std::u16string text = slip->GetData()->Remarks.GetValue();
        // Empty remarks add no empty piece between the separators.
        if (text.empty())
            continue;
        // The separator goes in only when something precedes it, so the remarks "a", an empty one
        // and "b" become "a;b".
        if (!remarks.empty())
            remarks += u";";
        remarks += text;
    }
    auto payment = std::unique_ptr<TPayment>(
        dynamic_cast<TPayment*>(CreateDataObject(ObjectType::kPayment, false).release()));
    if (!payment)
        return;
    SetNewDocumentDates(*payment, Services().Clock.Day());
    payment->Amount = amount;
    // For remittance forms this is skipped, and the payment keeps the dates SetNewDocumentDates
    // gave it and has no remarks taken over. For vouchers the day's date steps in when no issue
    // date lies after kNullDate.
    if (withDateAndRemarks) {
        payment->Date = latest > kNullDate ? latest : Services().Clock.Day();
        payment->Remarks = remarks;
    }
    if (EditNewPayment(payment.get()))
        payment.release();
}

void TInvoicePaymentsWnd::BCreatePaymentFromPaymentReceiptClick() {
    CreatePaymentFromSlips(PaymentReceiptsList, true);
}

void TInvoicePaymentsWnd::BCreatePaymentFromRemittanceFormClick() {
    CreatePaymentFromSlips(RemittanceFormsList, false);
}

void TInvoicePaymentsWnd::BDeletePaymentClick() {
    TPaymentsList* payments = Document != nullptr ? Document->GetPayments() : nullptr;
    const std::vector<int> rows = SelectedRows(PaymentsList);
    if (payments == nullptr || rows.empty())
        return;
    if (MsgBox(Text("PaymentDeletePrompt"), kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    // From the last row up, so that the rows still to go keep their numbers.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // The object is fetched through the row before the row is removed. A row without an object
        // is removed all the same.
        if (TBasicDataObject* payment = RowObject(PaymentsList, *row))
            RemoveFromList(*payments, payment);
        PaymentsList->removeRow(*row);
    }
    UpdateButtons();
    Changed = true;
}

void TInvoicePaymentsWnd::CBStorePaymentInformationClick() {
    if (Quiet || Document == nullptr || Document->GetInvoiceData() == nullptr)
        return;
    TPaymentsList* payments = Document->GetPayments();
    const bool store = CBStorePaymentInformation->isChecked();
    // Payments are never dropped without a question, also those made in
    // this showing before the option was stored.
    if (!store && payments != nullptr && payments->GetActiveCount() != 0) {
        if (MsgBox(Text("DeletePaymentInformationPrompt"),
                   kMbYesNo | kMbIconExclamation | kMbDefButton2) != kIdYes) {
            // The user kept the payments, so the tick goes back without running this handler
            // again. Nothing in the document has been changed up to here.
            SetStoreBoxQuietly(true);
            return;
        }
    }
    Document->GetInvoiceData()->PaymentInfoKept = store;
    if (!store && payments != nullptr && payments->GetActiveCount() != 0) {
        // Runs from the end because removing an unsaved payment shifts the items behind it: going
        // upwards, taking out item 0 would move item 1 to its place and the loop would step over
        // it.
        for (int32_t i = payments->GetCount() - 1; i >= 0; --i) {
            TPayment* payment = payments->TypedItem(i);
            if (payment != nullptr && !payment->IsDeleted)
                RemoveFromList(*payments, payment);
        }
        Changed = true;
    }
    FillPayments();
    UpdateButtons();
}

// --- Payment documents ---

TPaymentDocument* TInvoicePaymentsWnd::CreateSlip(TDocumentKind kind, bool fromPayments) {
    // Null means that no document was made, whatever the reason. Otherwise the result already
    // stands in the invoice's list, which keeps it, and the caller adds just the table row. Editor
    // is needed throughout, since it saves the invoice and is told about the new document.
    if (Document == nullptr || Editor == nullptr)
        return nullptr;
    // Read before the save below, because refilling the tables after it clears the selection.
    const std::vector<int> paymentRows = SelectedRows(PaymentsList);
    if (fromPayments && paymentRows.empty())
        return nullptr;
    // A voucher made from payments holds their sum: refused before anything
    // is made, or saved, when one cannot hold it.
    Money amount = 0;
    if (fromPayments) {
        for (int row : paymentRows) {
            const auto* payment = dynamic_cast<const TPayment*>(RowObject(PaymentsList, row));
            if (payment == nullptr)
                continue;
            const std::optional<Money> sum = CheckedMoneySum(amount, payment->Amount.GetValue());
            if (!sum || !FitsOnePayment(*sum)) {
                RefuseLargerThanOnePayment(Services().Database.Server(), "SelectedTooLarge",
                                           sum ? *sum : payment->Amount.GetValue(),
                                           CurrencyOf(*Document), TFieldPlace(PaymentsList));
                return nullptr;
            }
            amount = *sum;
        }
    }

    // The editor's payments-edited flag must already hold when the save
    // below is the document's first.
    if (Changed)
        Editor->NotePaymentsEdited();
    // An id of 0 marks an invoice that was never saved. It has to be stored before a payment
    // document is made for it, so both a refusal by the user and a failed save end the action
    // here, with nothing created.
    if (Document->Id == 0) {
        if (MsgBox(GLS_LngStrW("INVOICEBASEWND", "PreCreateSlipSavePrompt"),
                   kMbYesNo | kMbIconQuestion) != kIdYes)
            return nullptr;
        if (!Editor->SaveForNewSlip())
            return nullptr;
        // The first save may have added the automatic payment objects.
        FillPayments();
        FillPaymentReceipts();
        FillRemittanceForms();
        UpdateButtons();
    }

    // A voucher or form made from the invoice proposes what is due or
    // overpaid; with nothing to propose the user is asked first.
    if (!fromPayments &&
        !AskVoucherWithNothingToPropose(Services().Database.Server(), *Document, kind))
        return nullptr;

    TPaymentDocument* document = nullptr;
    const TDateTime today = Services().Clock.Day();
    // The invoice adds the new document to its own list at once, ahead of the user's OK. That is
    // why the error and cancel paths below have to take it out again.
    if (kind == kDocKP)
        document = Document->AddKP(today);
    else if (kind == kDocKW)
        document = Document->AddKW(today);
    else if (kind == kDocRemittance)
        document = Document->AddRemittanceForm(today);
    TBasicObjectList* list = ListOfKind(*Document, kind);
    TBasePaymentDocWnd* editor = EditorOfKind(Services(), kind);
    if (document == nullptr || list == nullptr || editor == nullptr)
        return nullptr;

    bool created = false;
    try {
        Editor->StoreControls();
        // The sum of the selected payments goes in here; amount is still 0 when the document is
        // made from the invoice, and ProposePaymentDocumentAmount then supplies the figure.
        InitPaymentDocument(Services().Settings, *document, nullptr, fromPayments, amount);
        if (!fromPayments)
            ProposePaymentDocumentAmount(*document);
        // An OK alone is not enough: the document must also have received an id, which shows that
        // it was stored.
        created = RunSlipEditor(*editor, *document, this) && document->Id != 0;
    } catch (...) {
        // After an error, a document that already has an id exists in the database and therefore
        // stays in the list; one without an id is dropped.
        if (document->Id == 0)
            DropFromList(*list, document);
        throw;
    }
    if (!created) {
        DropFromList(*list, document);
        return nullptr;
    }
    Editor->SlipCreated(*Document);
    return document;
}

// Edits a voucher or form that is already stored with the invoice. Pending payment edits are
// reported first, so that the save which precedes the editor knows of them, and a save that fails
// keeps the editor closed. SlipEdited is called after an OK only.
void TInvoicePaymentsWnd::EditSlip(TPaymentDocument* document) {
    if (document == nullptr || Editor == nullptr)
        return;
    TBasePaymentDocWnd* editor = EditorOfKind(Services(), document->GetKind());
    if (editor == nullptr)
        return;
    if (Changed)
        Editor->NotePaymentsEdited();
    if (!Editor->SaveForSlipEdit())
        return;
    if (RunSlipEditor(*editor, *document, this))
        Editor->SlipEdited(*Document);
}

void TInvoicePaymentsWnd::EditSelectedPaymentReceipt() {
    const std::vector<int> rows = SelectedRows(PaymentReceiptsList);
    if (rows.size() != 1)
        return;
    EditSlip(dynamic_cast<TPaymentDocument*>(RowObject(PaymentReceiptsList, rows.front())));
    // EditSlip does not say how it ended, so the row is written again in either case; after a
    // cancel this repeats the document's current values.
    ShowPaymentReceiptRow(rows.front());
    UpdateButtons();
}

void TInvoicePaymentsWnd::EditSelectedRemittanceForm() {
    const std::vector<int> rows = SelectedRows(RemittanceFormsList);
    if (rows.size() != 1)
        return;
    EditSlip(dynamic_cast<TPaymentDocument*>(RowObject(RemittanceFormsList, rows.front())));
    ShowRemittanceFormRow(rows.front());
    UpdateButtons();
}

// The four voucher buttons differ in the kind and in whether the selected payments supply the
// amount. Both kinds go into the same table, and a null result adds no row.
void TInvoicePaymentsWnd::BAddKPClick() {
    if (TPaymentDocument* document = CreateSlip(kDocKP, false))
        AddSlipRow(PaymentReceiptsList, document);
}

void TInvoicePaymentsWnd::BAddKWClick() {
    if (TPaymentDocument* document = CreateSlip(kDocKW, false))
        AddSlipRow(PaymentReceiptsList, document);
}

void TInvoicePaymentsWnd::BAddRemittanceFormClick() {
    if (TPaymentDocument* document = CreateSlip(kDocRemittance, false))
        AddSlipRow(RemittanceFormsList, document);
}

void TInvoicePaymentsWnd::BCreateKPFromPaymentClick() {
    if (TPaymentDocument* document = CreateSlip(kDocKP, true))
        AddSlipRow(PaymentReceiptsList, document);
}

void TInvoicePaymentsWnd::BCreateKWFromPaymentClick() {
    if (TPaymentDocument* document = CreateSlip(kDocKW, true))
        AddSlipRow(PaymentReceiptsList, document);
}

void TInvoicePaymentsWnd::DeleteSlip(TPaymentDocument* document) {
    if (document == nullptr || Document == nullptr)
        return;
    TBasicObjectList* list = ListOfKind(*Document, document->GetKind());
    // A document that is not in the invoice's list is left alone, so nothing is deleted from the
    // database that the invoice does not hold.
    if (list == nullptr || list->IndexOfItem(document) < 0)
        return;
    // Unlike a payment, which waits for the invoice's next save, a stored voucher or form is
    // deleted from the database at once. This comes before the object is dropped: if it throws,
    // the object stays in the list and its row still points to something valid.
    if (document->Id != 0)
        document->Delete(Services().Database.Client());
    DropFromList(*list, document);
}

void TInvoicePaymentsWnd::DeleteSelectedSlips(QTableWidget* list) {
    const std::vector<int> rows = SelectedRows(list);
    if (rows.empty())
        return;
    if (MsgBox(Text("SlipDeletePrompt"), kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    // The stored documents deleted: their rows leave the open list.
    std::vector<TObjectKey> keys;
    try {
        // From the bottom up, as each removal would renumber the rows below it.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            auto* document = dynamic_cast<TPaymentDocument*>(RowObject(list, *row));
            // The key is copied before DeleteSlip, which destroys the document. Documents without
            // an id were never stored and need no key.
            if (document != nullptr && document->Id != 0)
                keys.push_back({static_cast<int32_t>(document->TypeId), document->Id});
            DeleteSlip(document);
            list->removeRow(*row);
        }
    } catch (...) {
        // The rows handled before the error are already gone, so the amounts and buttons are
        // brought in line with what is left before the error goes on to be shown.
        UpdateButtons();
        throw;
    }
    // Has its own error display, so that a failure to refresh the other window does not keep
    // UpdateButtons from running; the deletions are done by then.
    RunShowingErrors([&] { RefreshOpenDocumentRows("TSlipsListWnd", keys); });
    UpdateButtons();
}

void TInvoicePaymentsWnd::BDeletePaymentReceiptClick() {
    DeleteSelectedSlips(PaymentReceiptsList);
}

void TInvoicePaymentsWnd::BDeleteRemittanceFormClick() {
    DeleteSelectedSlips(RemittanceFormsList);
}
