/*
 * Asks for a month or a quarter and for document and transaction kinds, and turns the period into
 * a first and a last day. The constructor builds the form, copies its widget pointers, presets the
 * period from the clock and then connects the signals, ending with one UpdateControls call that
 * brings the enabled states in line. The getters read the widgets at the time of the call, so no
 * second copy of the choice has to be kept in step.
 */
#include "output/new_sales_register_wnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "framework/core/clock.h"
#include "shell/toolkit/typed_number_field.h"
#include "ui_new_sales_register_wnd.h"

namespace {

// The first day of the month `months` after the given one (month 1-12).
TDateTime FirstDayAfter(int year, int month, int months) {
    // Counting in whole months lets a step past December carry into the year: 2024, month 10 and 3
    // months give 24288 + 9 + 3 = 24300, which is year 2025, month 1.
    const int index = year * 12 + (month - 1) + months;
    TDateTime date = kNullDate;
    TryEncodeDate(index / 12, index % 12 + 1, 1, date);
    return date;
}

}  // namespace

TNewSalesRegisterWnd::TNewSalesRegisterWnd(const TClock& clock, QWidget* parent)
    : QDialog(parent), TBaseForm(this), FUi(std::make_unique<Ui::NewSalesRegisterWnd>()) {
    FUi->setupUi(this);
    RBMonth = FUi->RBMonth;
    RBQuarter = FUi->RBQuarter;
    CBMonth = FUi->CBMonth;
    CBQuarter = FUi->CBQuarter;
    UDYearM = FUi->UDYearM;
    UDYearQ = FUi->UDYearQ;
    CBVat = FUi->CBVat;
    CBVatMp = FUi->CBVatMp;
    CBDaily = FUi->CBDaily;
    CBCrt = FUi->CBCrt;
    CBInternal = FUi->CBInternal;
    CBLocal = FUi->CBLocal;
    CBEU = FUi->CBEU;
    CBExport = FUi->CBExport;
    BCreate = FUi->BCreate;
    BCancel = FUi->BCancel;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    int year = 0, month = 0, day = 0;
    DecodeDate(clock.Day(), year, month, day);
    UDYearM->setValue(year);
    UDYearQ->setValue(year);
    if (month >= 1 && month <= CBMonth->count())
        CBMonth->setCurrentIndex(month - 1);
    // Whole-number division groups the months by three: March gives 2 / 3 = 0, April 3 / 3 = 1 and
    // November 10 / 3 = 3.
    if (month >= 1)
        CBQuarter->setCurrentIndex((month - 1) / 3);

    for (QCheckBox* box : {CBVat, CBVatMp, CBDaily, CBCrt, CBInternal, CBLocal, CBEU, CBExport})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    // One change of mode can toggle both buttons and so run UpdateControls twice; that does no
    // harm, because it works out each state afresh from the widgets.
    for (QRadioButton* button : {RBMonth, RBQuarter})
        connect(button, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(BCreate, &QPushButton::clicked, this, [this] {
        if (NumberFieldsAccepted(this))
            done(1);
    });
    // Result 2 tells this button apart from Escape, for which QDialog reports 0.
    connect(BCancel, &QPushButton::clicked, this, [this] { done(2); });
    UpdateControls();
}

TNewSalesRegisterWnd::~TNewSalesRegisterWnd() = default;

TDateTime TNewSalesRegisterWnd::GetDateFrom() const {
    if (RBQuarter->isChecked())
        return FirstDayAfter(UDYearQ->value(), CBQuarter->currentIndex() * 3 + 1, 0);
    return FirstDayAfter(UDYearM->value(), CBMonth->currentIndex() + 1, 0);
}

TDateTime TNewSalesRegisterWnd::GetDateTo() const {
    // The last day is the day before the next period begins, so month lengths and leap years need
    // no table: quarter index 3 of 2024 starts in month 10, three months on is 1 January 2025, and
    // one day less is 31 December 2024.
    if (RBQuarter->isChecked())
        return FirstDayAfter(UDYearQ->value(), CBQuarter->currentIndex() * 3 + 1, 3) - 1;
    return FirstDayAfter(UDYearM->value(), CBMonth->currentIndex() + 1, 1) - 1;
}

bool TNewSalesRegisterWnd::GetVat() const {
    return CBVat->isChecked();
}
bool TNewSalesRegisterWnd::GetVatMp() const {
    return CBVatMp->isChecked();
}
bool TNewSalesRegisterWnd::GetInternal() const {
    return CBInternal->isChecked();
}
bool TNewSalesRegisterWnd::GetCrt() const {
    return CBCrt->isChecked();
}
bool TNewSalesRegisterWnd::GetDaily() const {
    return CBDaily->isChecked();
}
bool TNewSalesRegisterWnd::GetLocal() const {
    return CBLocal->isChecked();
}
bool TNewSalesRegisterWnd::GetExport() const {
    return CBExport->isChecked();
}
bool TNewSalesRegisterWnd::GetEU() const {
    return CBEU->isChecked();
}

void TNewSalesRegisterWnd::UpdateControls() {
    const bool document = CBVat->isChecked() || CBVatMp->isChecked() || CBCrt->isChecked() ||
                          CBDaily->isChecked() || CBInternal->isChecked();
    const bool transaction = CBLocal->isChecked() || CBEU->isChecked() || CBExport->isChecked();
    BCreate->setEnabled(document && transaction);
    const bool monthly = RBMonth->isChecked();
    // The list type is spelled out because the controls are of different classes, from which a
    // bare braced list could not deduce one element type.
    for (QWidget* control :
         std::initializer_list<QWidget*>{CBMonth, FUi->LMonth, FUi->LYearM, UDYearM})
        control->setEnabled(monthly);
    for (QWidget* control :
         std::initializer_list<QWidget*>{CBQuarter, FUi->LQuarter, FUi->LYearQ, UDYearQ})
        control->setEnabled(!monthly);
}
