#pragma once

// TInvoicePaymentsWnd: what has been paid on one sales document. The first
// page lists the payment documents attached to it (cash vouchers, kinds 11
// and 12, and remittance forms, kind 13), which are created, edited and
// deleted here in the database at once through their own editors; the
// second page lists the document's own payments (date, amount, remarks),
// which change only the document in memory and reach the database when the
// document is saved, and shows the paid and the remaining amount. Either
// page can make items from the selected items of the other: a payment from
// vouchers or forms, a voucher from payments.
//
// The sales-document editor opens it (TInvoiceBaseWnd::BExtrasClick): it
// sets Document and Editor (what the window asks of it,
// payments_window_editor.h), calls LoadDocument, shows it modally, reads
// Changed and clears Document. Texts: section INVOICEPAYMENTSWND. Kept by
// the window registry as "TInvoicePaymentsWnd".
//
// Errors: every handler catches what the data layer and the model throw,
// shows it in an error box and leaves the window open. GUI thread only.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/document_kind.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QTabWidget;
class QTableWidget;
class TBasicDataObject;
class TBasicInvoice;
class TPaymentsWindowEditor;
class TPayment;
class TPaymentDocument;

class TInvoicePaymentsWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // Its texts: section INVOICEPAYMENTSWND of the language file.
    static constexpr const char* kTextSection = "INVOICEPAYMENTSWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // `services`: those of its maker, which a delete writes the data file
    // through and the editors it opens are made with.
    explicit TInvoicePaymentsWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // --- Operations ---

    // The store-payments box from the document, the three lists, the
    // buttons; the box's click handler stays quiet meanwhile.
    virtual void LoadDocument();
    // Each list anew: one row per item of the document's list not flagged
    // deleted, in list order.
    virtual void FillPayments();
    virtual void FillPaymentReceipts();
    virtual void FillRemittanceForms();
    // The texts of one row from the object it carries.
    virtual void ShowPaymentRow(int row);
    virtual void ShowPaymentReceiptRow(int row);
    virtual void ShowRemittanceFormRow(int row);
    // A row for the payment at the end of the list, shown and scrolled into
    // view; then UpdateButtons.
    virtual void AddPaymentRow(TPayment* payment);
    // Enabled states by the store-payments box and the selections, and the
    // paid and remaining amounts with the currency's sign (or ISO code).
    // Nothing without a document.
    virtual void UpdateButtons();
    // The payment window on a payment not yet in the document. OK: the
    // payment joins the document's payments (the list takes it over), gets
    // its row, Changed is set and the store-payments box is checked
    // quietly; true. Otherwise false and the caller keeps the payment.
    virtual bool EditNewPayment(TPayment* payment);
    // The payment window on the one selected payment; OK shows its row anew.
    virtual void EditSelectedPayment();
    // EditSlip on the one selected voucher / form, then its row anew.
    virtual void EditSelectedPaymentReceipt();
    virtual void EditSelectedRemittanceForm();
    // A new voucher (kind 11 or 12) or remittance form (13) of the document
    // in its editor. A never-stored document is saved first, after
    // INVOICEBASEWND/PreCreateSlipSavePrompt. `fromPayments`: its amount is
    // fixed to the sum of the selected payments (nothing without a
    // selection); otherwise it follows the document. The new document when
    // its editor stored it; null when refused or cancelled (it is then
    // taken out of the document again).
    virtual TPaymentDocument* CreateSlip(TDocumentKind kind, bool fromPayments);
    // The document is saved first (a failed save ends it), then the editor
    // of the payment document's kind edits it.
    virtual void EditSlip(TPaymentDocument* document);
    // Deletes the voucher or form from the database and takes it out of the
    // document's list (it is destroyed); other kinds: nothing. Throws what
    // the delete request throws.
    virtual void DeleteSlip(TPaymentDocument* document);

    void OnShellLoaded() override;

    // --- Handlers ---
    void BOKClick();
    void BAddKPClick();
    void BAddKWClick();
    void BAddRemittanceFormClick();
    void BCreateKPFromPaymentClick();
    void BCreateKWFromPaymentClick();
    void BAddPaymentClick();
    void BFullPaymentClick();
    void BCreatePaymentFromPaymentReceiptClick();
    void BCreatePaymentFromRemittanceFormClick();
    void BDeletePaymentClick();
    void BDeletePaymentReceiptClick();
    void BDeleteRemittanceFormClick();
    void CBStorePaymentInformationClick();

    // The object a row carries; null outside the list.
    static TBasicDataObject* RowObject(const QTableWidget* list, int row);
    // The selected rows in list order.
    static std::vector<int> SelectedRows(const QTableWidget* list);

    // --- Fields ---
    // The document shown, and the editor that opened the window; both set
    // only while the window is shown.
    TBasicInvoice* Document = nullptr;
    TPaymentsWindowEditor* Editor = nullptr;
    // A payment was added, edited or removed during this showing.
    bool Changed = false;
    // Set while the program itself changes CBStorePaymentInformation.
    bool Quiet = false;

    // --- Components ---
    QTabWidget* PageControl = nullptr;
    QWidget* TSPaymentDocs = nullptr;
    QGroupBox* GBPaymentReceipts = nullptr;
    QTableWidget* PaymentReceiptsList = nullptr;
    QLabel* LAddPaymentReceipt = nullptr;
    QPushButton* BAddKP = nullptr;
    QPushButton* BAddKW = nullptr;
    QPushButton* BCreatePaymentFromPaymentReceipt = nullptr;
    QPushButton* BEditPaymentReceipt = nullptr;
    QPushButton* BDeletePaymentReceipt = nullptr;
    QGroupBox* GBRemittanceForms = nullptr;
    QTableWidget* RemittanceFormsList = nullptr;
    QLabel* LAddRemittanceForm = nullptr;
    QPushButton* BAddRemittanceForm = nullptr;
    QPushButton* BCreatePaymentFromRemittanceForm = nullptr;
    QPushButton* BEditRemittanceForm = nullptr;
    QPushButton* BDeleteRemittanceForm = nullptr;
    QWidget* TSPayments = nullptr;
    QCheckBox* CBStorePaymentInformation = nullptr;
    QTableWidget* PaymentsList = nullptr;
    QLabel* LAddPayment = nullptr;
    QPushButton* BAddPayment = nullptr;
    QPushButton* BCreateKPFromPayment = nullptr;
    QPushButton* BCreateKWFromPayment = nullptr;
    QPushButton* BEditPayment = nullptr;
    QPushButton* BDeletePayment = nullptr;
    QPushButton* BFullPayment = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* LPaidAmount = nullptr;
    QLabel* LRemainingAmount = nullptr;
    QFrame* Bevel2 = nullptr;
    QPushButton* BOK = nullptr;

  protected:
    // Every way of closing stores the store-payments box into the document.
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

  private:
    // A voucher or form made by CreateSlip gets its row.
    void AddSlipRow(QTableWidget* list, TPaymentDocument* document);
    // The store-payments box set by the program, without its handler.
    void SetStoreBoxQuietly(bool checked);
    // A payment with the amount, date and remarks made from the selected
    // vouchers or forms, in the payment window.
    void CreatePaymentFromSlips(QTableWidget* list, bool withDateAndRemarks);
    void DeleteSelectedSlips(QTableWidget* list);
    // The tab size: as high as BOK, as wide as the wider text needs; never
    // from the window's own size.
    void SizeTabs();
};
