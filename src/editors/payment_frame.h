#pragma once

// TPaymentFrame: the payment terms of a sale document in its editor: the
// payment mode and, for the two modes that leave the payment open (cash and
// bank transfer), the maturity: a count of days, weeks or months, or an
// explicit date picked on the calendar. It edits the TPaymentTerms the
// editor binds before Load (not owned). Texts in section PAYMENTFRAME
// (which includes PAYMENTMODEFRAME and PAYMENTTIMINGFRAME). GUI thread only.

#include <QWidget>

#include "shell/toolkit/base_form.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;
class TPaymentTerms;
class TPaymentTimingFrame;

class TPaymentFrame : public QWidget {
    Q_OBJECT

  public:
    // Its texts: section PAYMENTFRAME of the language file.
    static constexpr const char* kTextSection = "PAYMENTFRAME";
    static QString Text(const char* key) { return TBaseForm::SectionText(kTextSection, key); }

    // No terms bound; mode "skip".
    explicit TPaymentFrame(QWidget* parent = nullptr);

    // The terms Load and Store work on; null until bound.
    TPaymentTerms* PaymentTerms = nullptr;

    // Shows the maturity controls for the open modes only: the counter and
    // the kind for days, weeks and months; the kind and the calendar button
    // for an explicit date.
    void UpdateLayout();
    // The mode of the selected item 0..6; 7 (skip) for anything else.
    int GetPaymentMode() const;
    // Selects mode 0..7; other values change nothing.
    void SetPaymentMode(int mode);
    // Mode, count, term kind and explicit date from the bound terms, then
    // UpdateLayout; nothing without bound terms.
    void Load();
    // Mode, count and term kind into the bound terms (the explicit date was
    // written when it was picked); nothing without bound terms.
    void Store();
    // Opens the calendar on the explicit date; on OK writes the picked date
    // into the terms at once, shows it and switches the kind to "date".
    void PickMaturityDate();

    QLabel* LPaymentType;
    QComboBox* CBPaymentMode;
    QLabel* LPaymentTiming;
    QSpinBox* EPaymentTimingCounter;
    TPaymentTimingFrame* PaymentTimingFrame;
    QToolButton* SBPaymentMaturity;

  signals:
    // The user chose another payment mode.
    void ModeChanged();
    // The user chose another maturity kind or picked a date.
    void MaturityChanged();
};
