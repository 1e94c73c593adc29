#pragma once

// TNewSalesRegisterWnd: the dialog that asks for the period of a VAT sales
// register (a month or a quarter of a year from 2000 to 2100) and the kinds
// of documents and transactions it covers. One kept instance for the whole
// process, so the last choice stays for the next register. Texts: section
// NEWSALESREGISTERWND. GUI thread only.

#include <QDialog>
#include <memory>

#include "framework/core/canonical_text.h"
#include "shell/toolkit/base_form.h"

namespace Ui {
class NewSalesRegisterWnd;
}

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TClock;

class TNewSalesRegisterWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    // Both years at the current year of `clock`, the month and the quarter
    // at the current ones, every kind ticked, the monthly mode.
    explicit TNewSalesRegisterWnd(const TClock& clock, QWidget* parent = nullptr);
    ~TNewSalesRegisterWnd() override;

    // The first day of the chosen month or quarter, in the year of the chosen
    // mode (UDYearM for a month, UDYearQ for a quarter).
    virtual TDateTime GetDateFrom() const;
    // The last day of the chosen month or quarter.
    virtual TDateTime GetDateTo() const;
    // The ticked states of the kind boxes.
    virtual bool GetVat() const;
    virtual bool GetVatMp() const;
    virtual bool GetInternal() const;
    virtual bool GetCrt() const;
    virtual bool GetDaily() const;
    virtual bool GetLocal() const;
    virtual bool GetExport() const;
    virtual bool GetEU() const;
    // BCreate only with a document kind and a transaction kind ticked; the
    // month controls only in the monthly mode, the quarter ones only in the
    // quarterly mode.
    virtual void UpdateControls();

    QRadioButton* RBMonth = nullptr;
    QRadioButton* RBQuarter = nullptr;
    QComboBox* CBMonth = nullptr;
    QComboBox* CBQuarter = nullptr;
    QSpinBox* UDYearM = nullptr;
    QSpinBox* UDYearQ = nullptr;
    QCheckBox* CBVat = nullptr;
    QCheckBox* CBVatMp = nullptr;
    QCheckBox* CBDaily = nullptr;
    QCheckBox* CBCrt = nullptr;
    QCheckBox* CBInternal = nullptr;
    QCheckBox* CBLocal = nullptr;
    QCheckBox* CBEU = nullptr;
    QCheckBox* CBExport = nullptr;
    QPushButton* BCreate = nullptr;
    QPushButton* BCancel = nullptr;

  private:
    std::unique_ptr<Ui::NewSalesRegisterWnd> FUi;
};
