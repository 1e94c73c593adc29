/*
 * Lets the user type a currency's exchange rate or download it from a published table, and hands
 * the accepted rate and date back to the caller. The setters fill the private fields, exec
 * resolves the currency id, and showEvent copies the fields into the controls. A download changes
 * only the controls; the fields take the new rate and date when OK has passed its checks. A
 * cancelled window therefore still answers with the values it was opened with. OK, Cancel and
 * Escape all end in done, which may keep the window open.
 */
#include "masterdata/exchange_rate_wnd.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "database/run_database.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "framework/core/wait_cursor.h"
#include "masterdata/currency_select_wnd.h"
#include "model/currency.h"
#include "model/number_fields.h"
#include "platform/rates/rate_table.h"
#include "platform/translation/lookup.h"
#include "shell/rate_update/rates_update_wnd.h"
#include "shell/services/error_reasons.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_number_field.h"

namespace {

// The parent owns the line, so callers only place it in a layout.
QFrame* Bevel(QWidget* parent, const char* name) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

}  // namespace

TExchangeRateWnd::TExchangeRateWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("ExchangeRateWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Kurs wymiany");
    ERate = new QLineEdit(this);
    ERate->setObjectName("ERate");
    ERate->setAlignment(Qt::AlignRight);
    SetNumberField(ERate, kExchangeRateField);
    LRate = new QLabel("PLN : 1", this);
    LRate->setObjectName("LRate");
    LRate->setBuddy(ERate);
    LNBP = new QLabel("Pobierz kurs NBP z dnia*:", this);
    LNBP->setObjectName("LNBP");
    DateFrame = new TTDateFrame(Services().Clock, this);
    DateFrame->setObjectName("DateFrame");
    DateFrame->setMinimumSize(120, 22);
    DateFrame->SetDate(kNullDate);
    BDownload = new QPushButton("Pobierz", this);
    BDownload->setObjectName("BDownload");
    LNBP2 = new QLabel(
        "*) Lub ostatni opublikowany wcześniej, jeśli danego dnia nie "
        "opublikowano tabeli kursów.",
        this);
    LNBP2->setObjectName("LNBP2");
    LNBP2->setWordWrap(true);
    LTable = new QLabel(this);
    LTable->setObjectName("LTable");
    LTable->setWordWrap(true);
    LTable->hide();
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");

    auto* rate = new QHBoxLayout;
    rate->addWidget(ERate, 1);
    rate->addWidget(LRate, 1);
    auto* download = new QGridLayout;
    download->addWidget(LNBP, 0, 0, 1, 2);
    download->addWidget(DateFrame, 1, 0);
    download->addWidget(BDownload, 1, 1);
    // The row of LTable lies between the date and the footnote. While the label is hidden it takes
    // no room, which is why a download that shows it may have to enlarge the window.
    download->addWidget(LTable, 2, 0, 1, 2);
    download->addWidget(LNBP2, 3, 0, 1, 2);
    download->setColumnStretch(0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    // Built on the window itself, this becomes the layout that BDownloadClick measures; the nested
    // layouts pass into its ownership when added.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rate);
    layout->addWidget(Bevel(this, "Bevel1"));
    layout->addLayout(download);
    layout->addWidget(Bevel(this, "Bevel2"));
    layout->addLayout(buttons);
    setMinimumWidth(320);
    setTabOrder(ERate, DateFrame->BChange);
    setTabOrder(DateFrame->BChange, BDownload);
    setTabOrder(BDownload, BOK);
    setTabOrder(BOK, BCancel);

    connect(BDownload, &QPushButton::clicked, this,
            [this] { Guarded([this] { BDownloadClick(); }); });
    connect(BOK, &QPushButton::clicked, this, [this] { Guarded([this] { BOKClick(); }); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An earlier date is ignored without a message and the previous one stays, which matters in a
// window that is reused: 31 December 1999 changes nothing, 1 January 2000 is taken.
void TExchangeRateWnd::SetDate(TDateTime date) {
    if (date >= DateOf(2000, 1, 1))
        FRateDate = date;
}

void TExchangeRateWnd::SetCurrencyId(int64_t id) {
    // The range is checked on the 64-bit value before it is narrowed. Cast first, 4294967297 would
    // become 1 and pass for a valid id.
    if (id >= 1 && id <= CurrencyCount(Services().Database.Server()))
        FCurrencyId = static_cast<uint32_t>(id);
}

void TExchangeRateWnd::SetRate(double rate) {
    // A NaN fails this comparison too, so FRate keeps its last positive value.
    if (rate > 0.0)
        FRate = rate;
}

int TExchangeRateWnd::exec() {
    // Shown without a currency it would have nothing to name or fetch.
    FCurrency = CurrencyById(Services().Database.Server(), FCurrencyId);
    if (FCurrency == nullptr) {
        // The window is reused, so result() could still hold Accepted from an earlier showing; it
        // is set to agree with the answer returned.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void TExchangeRateWnd::showEvent(QShowEvent* event) {
    Guarded([this] {
        // Looked up again here, so the label and a later download also have their currency when
        // the window is shown by another way than exec.
        FCurrency = CurrencyById(Services().Database.Server(), FCurrencyId);
        ShowFieldNumber(ERate, FRate, true);
        DateFrame->SetDate(FRateDate);
        // Named only for a rate this showing downloaded.
        LTable->clear();
        LTable->hide();
        if (FCurrency != nullptr)
            LRate->setText(QString("PLN : %1 %2")
                               .arg(FCurrency->Denominator.GetValue())
                               .arg(QString::fromStdString(FCurrency->IsoCode.GetUTF8Text())));
        ERate->setFocus();
        ERate->selectAll();
    });
    QDialog::showEvent(event);
    // Remembered after the controls are filled, so that the values put in above do not count as
    // changes of the user when the window closes.
    FShownControls.Remember(this);
}

// accept and reject both arrive here, the latter also for Escape and the close box. When the
// answer is no, the base is not called and the window stays open with its controls as they are.
void TExchangeRateWnd::done(int result) {
    if (MayCloseWithoutSaving(*this, result, FShownControls, BOK))
        QDialog::done(result);
}

void TExchangeRateWnd::BDownloadClick() {
    if (FCurrency == nullptr)
        return;
    const TDateTime date = DateFrame->GetDate();
    // This limit is later than the one of SetDate: a date in 2005 can be set and shown, but a
    // download for it is refused at the date field.
    if (date < DateOf(2009, 1, 1)) {
        ErrorAboutField(QString::fromStdU16String(
                            GLS_LngStrW(TExchangeRateWnd::kTextSection, "ErrorDateTooEarly")),
                        DateFrame->EDate);
        return;
    }
    const std::string table = FCurrency->RateTable.GetUTF8Text();
    // Only the exact texts "A" and "B" give a letter. Anything else gives 0, which leaves both
    // kinds open in the search below.
    const char letter = table == "A" ? 'A' : table == "B" ? 'B' : 0;
    bool updated = false;
    // The tables of this download alone: the rate is read from what came.
    rates::TRateTables downloaded;
    // The wait cursor lives inside the try block, so it is already destroyed when the handler
    // shows its error box.
    try {
        TWaitCursor wait;
        updated = TCurrExchngRatesUpdateWnd::DoUpdate(
            nullptr, Services().Settings.ExchangeRatesServer, letter, date, downloaded);
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromStdString(ReasonOfError(e)));
        return;
    }
    // The download has shown its own message; the tables held before it
    // belong to another date, so the typed rate stays.
    if (!updated)
        return;
    // The currency's own table first; one without a letter is looked for in
    // A, then in B. A table that did not come is not among them.
    const std::vector<rates::TRateTable> tables = downloaded.Snapshot();
    const std::string code = FCurrency->IsoCode.GetUTF8Text();
    // The outer loop runs over the kinds so that A is preferred to B whatever the order of the
    // tables. With letter 'B' the pass for "A" skips every table and the pass for "B" searches
    // those of its kind; with 0 both passes search.
    for (const char* kind : {"A", "B"}) {
        for (const rates::TRateTable& held : tables) {
            if (held.kind != kind || (letter != 0 && held.kind[0] != letter))
                continue;
            // A negative position means that this table does not list the currency, and the search
            // goes on with the next one.
            const int position = rates::FindCurrencyByCode(held, code);
            if (position < 0)
                continue;
            // Only the edit changes here. FRate keeps its value until OK, so a downloaded rate can
            // still be corrected by hand or dropped.
            ShowFieldNumber(ERate, held.positions[static_cast<size_t>(position)].rate, true);
            // The rate is stated with its table's day, which may be before
            // the day asked for, and the table is named.
            const QDate published =
                QDate::fromString(QString::fromStdString(held.publishedOn), Qt::ISODate);
            // A day that does not parse as an ISO date leaves the date field at the day asked for.
            if (published.isValid())
                DateFrame->SetDate(QDateToDateTime(published));
            LTable->setText(QString::fromStdU16String(
                GLS_LngStrW(TExchangeRateWnd::kTextSection, "TableOfRate",
                            GLS_StrArgsW(QString::fromStdString(held.number).toStdU16String(),
                                         FormatShortDate(published).toStdU16String()),
                            2)));
            LTable->show();
            // The window grows to the line it did not have when shown, and
            // its controls make room for it now, not at the next event.
            layout()->invalidate();
            // The wrapped labels make the height depend on the width, so it is asked for at the
            // present width where the layout supports that.
            const int needed = layout()->hasHeightForWidth()
                                   ? layout()->totalHeightForWidth(width())
                                   : layout()->totalSizeHint().height();
            // The window only grows: at a height of 200 a need of 230 enlarges it, while a window
            // the user has already stretched to 260 stays as it is.
            if (needed > height())
                resize(width(), needed);
            layout()->activate();
            return;
        }
    }
    // Reached when none of the downloaded tables lists the currency; the rate and the date in the
    // controls are left untouched.
    ErrorMsg(GLS_LngStrW(TExchangeRateWnd::kTextSection, "ErrorCurrencyNotFound"));
}

void TExchangeRateWnd::BOKClick() {
    // The rate, and a date typed that is no date, refused where typed.
    if (!TypedNumberAccepted(ERate) || !NumberFieldsAccepted(this))
        return;
    const double rate = FieldNumber(ERate);
    // Written as a negation so that a NaN is refused together with 0 and negative rates.
    if (!(rate > 0.0)) {
        ErrorAboutField(QString::fromStdU16String(
                            GLS_LngStrW(TExchangeRateWnd::kTextSection, "ErrorInvalidRate")),
                        ERate);
        return;
    }
    // Both fields are assigned after the last check, so a refused OK leaves the caller's values
    // whole. They are set before accept, because the caller reads them once the window has closed.
    FRate = rate;
    FRateDate = DateFrame->GetDate();
    accept();
}
