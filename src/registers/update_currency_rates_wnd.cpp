/*
 * Lays out a dialog that asks for one day and tells through its result code how it was closed: 1
 * from BProceed, 2 from BCancel. The chosen day lives in DateFrame alone; GetDate and SetDate pass
 * straight through to it, so a caller reads the day from the dialog after it has closed.
 */
#include "registers/update_currency_rates_wnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include "framework/core/clock.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/typed_value_field.h"

TUpdateCurrencyRatesWnd::TUpdateCurrencyRatesWnd(const TApplicationServices& services,
                                                 QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("UpdateCurrencyRatesWnd");
    setWindowTitle(QString::fromUtf8("Aktualizacja kursów walut"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Label1 = new QLabel(QString::fromUtf8("Pobierz kursy NBP opublikowane w dniu *:"), this);
    Label1->setObjectName("Label1");
    DateFrame = new TTDateFrame(Services().Clock, this);
    DateFrame->setObjectName("DateFrame");
    Label2 = new QLabel(
        QString::fromUtf8("*) Lub ostatnie opublikowane wcześniej, jeśli w danym dniu nie "
                          "opublikowano tabeli kursów"),
        this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    BProceed = new QPushButton(QString::fromUtf8("Dalej..."), this);
    BProceed->setObjectName("BProceed");
    // Enter therefore takes the same path as a click, including the check of the typed date.
    BProceed->setDefault(true);
    BCancel = new QPushButton(QString::fromUtf8("Anuluj"), this);
    BCancel->setObjectName("BCancel");

    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(DateFrame);
    main->addWidget(Label2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BProceed);
    buttons->addWidget(BCancel);
    main->addLayout(buttons);
    setMinimumWidth(380);
    main->setSizeConstraint(QLayout::SetMinAndMaxSize);

    // A date typed that is no date is refused where it was typed.
    connect(BProceed, &QPushButton::clicked, this, [this] {
        // While a field is refused, done is not called: the dialog stays open and gives no result.
        if (ValueFieldsAccepted(this))
            done(1);
    });
    connect(BCancel, &QPushButton::clicked, this, [this] { done(2); });
    // A TDateTime counts in days, so one less is yesterday. This runs at construction only; a
    // later showing of the same instance is not reset to yesterday.
    SetDate(Services().Clock.Day() - 1);
}

TDateTime TUpdateCurrencyRatesWnd::GetDate() const {
    return DateFrame->GetDate();
}

void TUpdateCurrencyRatesWnd::SetDate(TDateTime date) {
    DateFrame->SetDate(date);
}
