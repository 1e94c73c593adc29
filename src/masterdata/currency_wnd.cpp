/*
 * Edits a currency's names, sign and exchange rate. SetMode takes the object from the base window,
 * copies it into the fields and locks what must not change for the złoty; SaveObject checks the
 * rate, copies the fields back and, in mode 1, writes the object to the database. Both buttons go
 * through done, where MayCloseEditor decides whether the window may close. The Currency pointer is
 * set only in SetMode, so that must run before anything can be saved.
 */
#include "masterdata/currency_wnd.h"
#include "database/run_database.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <string>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/objects/column_sets.h"
#include "framework/objects/object_type_codes.h"
#include "masterdata/dictionary_object_store.h"
#include "masterdata/exchange_rate_wnd.h"
#include "model/currency.h"
#include "model/number_fields.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/typed_number_field.h"

namespace {

// The złoty is known by this id, not by its ISO code. IsZloty decides by it which fields are
// locked, whether the rate is shown and checked, and where the focus goes.
constexpr uint32_t kZlotyId = 1;

// Puts the label in column 0 and the edit in column 1 of the given row. The label comes back
// through the reference, the edit as the result; both belong to the parent widget. The buddy link
// lets a shortcut in the label's text lead to the edit.
QLineEdit* AddRow(QGridLayout* grid, QWidget* parent, int row, QLabel*& label,
                  const char* labelName, const char* text, const char* editName) {
    label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(labelName);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(editName);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

}  // namespace

TCurrencyWnd::TCurrencyWnd(const TApplicationServices& services, QWidget* parent)
    : TObjectBaseWnd(parent), TServicesWindow(services) {
    setObjectName("CurrencyWnd");
    setWindowTitle("Waluta");
    TypeId = ObjectType::kCurrency;

    GBGeneral = new QGroupBox(QString::fromUtf8("Ogólne:"), this);
    GBGeneral->setObjectName("GBGeneral");
    auto* general = new QGridLayout(GBGeneral);
    ENamePL = AddRow(general, GBGeneral, 0, LNamePL, "LNamePL", "Nazwa PL:", "ENamePL");
    ENameEN = AddRow(general, GBGeneral, 1, LNameEN, "LNameEN", "Nazwa EN:", "ENameEN");
    EISO = AddRow(general, GBGeneral, 2, LISO, "LISO", "Kod ISO:", "EISO");
    EISO->setReadOnly(true);
    LSign = new QLabel(QString::fromUtf8("Symbol:"), GBGeneral);
    LSign->setObjectName("LSign");
    ESign = new QLineEdit(GBGeneral);
    ESign->setObjectName("ESign");
    ESign->setFont(EISO->font());
    LSign->setBuddy(ESign);
    // The sign shares row 2 with the ISO code, in columns 2 and 3, which AddRow does not use.
    general->addWidget(LSign, 2, 2);
    general->addWidget(ESign, 2, 3);

    GBGrammar = new QGroupBox(QString::fromUtf8("Gramatyka:"), this);
    GBGrammar->setObjectName("GBGrammar");
    auto* grammar = new QGridLayout(GBGrammar);
    ENamePLPlural24 = AddRow(grammar, GBGrammar, 0, LNamePLPlural24, "LNamePLPlural24",
                             "Od 2 do 4:", "ENamePLPlural24");
    ENamePLPlural59 = AddRow(grammar, GBGrammar, 1, LNamePLPlural59, "LNamePLPlural59",
                             "Od 5 do 9 i \"naście\":", "ENamePLPlural59");

    GBExchangeRate = new QGroupBox(QString::fromUtf8("Kurs wymiany na PLN:"), this);
    GBExchangeRate->setObjectName("GBExchangeRate");
    auto* rate = new QGridLayout(GBExchangeRate);
    ECurrentRate = AddRow(rate, GBExchangeRate, 0, LCurrentRate, "LCurrentRate",
                          "Aktualny kurs:", "ECurrentRate");
    EDenominator = AddRow(rate, GBExchangeRate, 1, LDenominator, "LDenominator",
                          "Przelicznik:", "EDenominator");
    EDenominator->setReadOnly(true);
    SetNumberField(ECurrentRate, kExchangeRateField);
    // The width is borrowed from EDenominator, so this must stay after that field is made, though
    // ESign sits in another group.
    ESign->setMaximumWidth(EDenominator->sizeHint().width());
    LRateDate = new QLabel(QString::fromUtf8("Data kursu:"), GBExchangeRate);
    LRateDate->setObjectName("LRateDate");
    RateDateFrame = new TTDateFrame(Services().Clock, GBExchangeRate);
    RateDateFrame->setObjectName("RateDateFrame");
    rate->addWidget(LRateDate, 2, 0);
    rate->addWidget(RateDateFrame, 2, 1);

    BSave = new QPushButton("Zapisz", this);
    BSave->setObjectName("BSave");
    BSave->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(GBGeneral);
    main->addWidget(GBGrammar);
    main->addWidget(GBExchangeRate);
    main->addStretch(1);
    main->addLayout(buttons);
    setMinimumWidth(430);

    connect(BSave, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    SetSaveButton(BSave);
    connect(BCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

bool TCurrencyWnd::IsZloty() const {
    return Currency != nullptr && Currency->Id == kZlotyId;
}

void TCurrencyWnd::SetMode(int mode) {
    TObjectBaseWnd::SetMode(mode);
    // Read after the base call, so that the object is the one of this showing. An object of
    // another type gives null: the fields stay as they were and SaveObject refuses.
    Currency = dynamic_cast<TCurrency*>(CurrentObject);
    if (Currency == nullptr)
        return;
    // A stored currency is loaded again before its values are shown, so the fields start from the
    // database and not from what the object held in memory.
    if (mode == 1 && StoredId != 0)
        Currency->LoadFrom(Services().Database.Server(), 0);
    ENamePL->setText(QString::fromStdU16String(Currency->NamePl.GetValue()));
    ENamePLPlural24->setText(QString::fromStdU16String(Currency->NamePlPlural24.GetValue()));
    ENamePLPlural59->setText(QString::fromStdU16String(Currency->NamePlPlural59.GetValue()));
    ENameEN->setText(QString::fromStdU16String(Currency->NameEn.GetValue()));
    EISO->setText(QString::fromStdU16String(Currency->IsoCode.GetValue()));
    ESign->setText(QString::fromStdU16String(Currency->Sign.GetValue()));
    ShowFieldNumber(ECurrentRate, Currency->CurrentRate.GetValue(), true);
    EDenominator->setText(QString::number(Currency->Denominator.GetValue()));
    RateDateFrame->SetDate(Currency->RateDate.GetValue());

    // The złoty's names and sign are fixed, and it has no rate.
    const bool zloty = IsZloty();
    // Both states are set each time, so a window that showed the złoty becomes editable again for
    // the next currency. EISO is not in the list, as it is read-only for every currency.
    for (QLineEdit* edit : {ENamePL, ENamePLPlural24, ENamePLPlural59, ENameEN, ESign}) {
        edit->setReadOnly(zloty);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, zloty ? this->palette().color(QPalette::Button)
                                               : this->palette().color(QPalette::Base));
        edit->setPalette(palette);
    }
    GBExchangeRate->setVisible(!zloty);
    // Hiding or showing the rate group changes the height needed, so the window is fitted again
    // after it.
    adjustSize();
}

bool TCurrencyWnd::SaveObject(bool /*accepting*/) {
    if (Currency == nullptr)
        return false;
    // A rate of 0 or below, or none at all, would make every document in
    // this currency convert to nothing or divide by zero.
    double rate = Currency->CurrentRate.GetValue();
    // The złoty skips the check and keeps the rate its object already has, since its rate group is
    // hidden. For the others the typed text must be accepted before it is read as a number.
    if (!IsZloty()) {
        if (!TypedNumberAccepted(ECurrentRate))
            return false;
        // The comparison is written as a negation so that a value that is not a number is refused
        // as well: 4.25 passes, 0 and -1 do not.
        rate = FieldNumber(ECurrentRate);
        // A rate stored as 0 (never given) and left so.
        if (!(rate > 0.0)) {
            ErrorAboutField(
                QString::fromStdU16String(GLS_LngStrW("CURRENCYWND", "ErrorInvalidRate")),
                ECurrentRate);
            return false;
        }
    }
    // The object is first touched here, after the checks, so a refused save leaves it unchanged.
    // For the złoty the locked fields hand back the values SetMode put in them, with outer spaces
    // trimmed.
    Currency->Sign = TrimmedWide(ESign->text());
    Currency->CurrentRate = rate;
    Currency->RateDate = RateDateFrame->GetDate();
    Currency->NamePl = TrimmedWide(ENamePL->text());
    Currency->NamePlPlural24 = TrimmedWide(ENamePLPlural24->text());
    Currency->NamePlPlural59 = TrimmedWide(ENamePLPlural59->text());
    Currency->NameEn = TrimmedWide(ENameEN->text());
    // Outside mode 1 the new values stay in the object and nothing is written here. In mode 1 the
    // changed columns are set before the save, so a further editable field needs its column in
    // this list too.
    if (Mode == 1) {
        TSmartColsRange changed;
        for (uint32_t column : {322u, 323u, 324u, 325u, 327u, 330u, 331u})
            changed.Include(column);
        Currency->SetChangedColumns(changed);
        Currency->SaveWithChildren(Services().Database.Client(), false, std::nullopt);
    }
    return true;
}

void TCurrencyWnd::done(int result) {
    // When closing is refused the base is not reached, and the window stays open with its texts.
    if (MayCloseEditor(*this, result))
        TObjectBaseWnd::done(result);
}

void TCurrencyWnd::showEvent(QShowEvent* event) {
    TObjectBaseWnd::showEvent(event);
    // For the złoty ENamePL is read-only, so the focus is not moved to it.
    if (!IsZloty())
        ENamePL->setFocus(Qt::ActiveWindowFocusReason);
}
