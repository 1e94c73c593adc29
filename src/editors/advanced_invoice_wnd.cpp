/*
 * Lets the user edit a sales document's secondary settings and checks a currency recalculation
 * before accepting it. LoadFromDocument copies the bound document into the controls, the handlers
 * change only the controls plus FRateDate and FNoRate, and StoreToDocument copies the values back
 * once OK has closed the dialog. UpdateControls is the one place that derives what is enabled and
 * visible, from the document kind's options, the currency pair and the recalculation box, so code
 * that changes one of these has to call it afterwards. Because the window outlives a single
 * document, FDocument must be bound and loaded before each showing.
 */
#include "editors/advanced_invoice_wnd.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <optional>

#include "database/run_database.h"
#include "editors/copy_headers_frame.h"
#include "editors/option_frames.h"
#include "editors/run_showing_errors.h"
#include "framework/core/display_numbers.h"
#include "masterdata/currency_frame.h"
#include "masterdata/currency_select_wnd.h"
#include "masterdata/exchange_rate_wnd.h"
#include "model/base_document.h"
#include "model/currency.h"
#include "model/derived_amounts.h"
#include "model/document_kind.h"
#include "model/number_fields.h"
#include "platform/translation/lookup.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/language_frames.h"
#include "shell/toolkit/typed_number_field.h"
#include "ui_advanced_invoice_wnd.h"

namespace {

constexpr const char* kAdvancedInvoiceSection = "ADVANCEDINVOICEWND";
constexpr int kHome = 1;  // the złoty

// What the dialog offers for a kind of document. The switch names every
// kind, so a new kind does not compile until someone decides here what its
// dialog offers.
struct TKindOptions {
    // A correction note or a daily report: no currency recalculation.
    bool NoteOrDaily = false;
    bool Territoriality = true;
    // The document's currency can be chosen (not for a correction note).
    bool Currency = true;
    // The recalculation mode of the currency pair can be chosen.
    bool RecalcMode = true;
    // Language and copy headers (not for a daily report).
    bool DocumentOptions = true;
    // Decides whether the accounting group, the VAT date remarks and the Bevel are visible. It is
    // false by default, so the group is hidden while no document is bound.
    bool Accountance = false;
    // Only enables the VAT date, while visibility follows Accountance. A pro forma sets
    // Accountance alone, so its accounting group is shown with the VAT date greyed out.
    bool VatDate = false;
    // A correction invoice: its calculation mode may force the recalculation
    // mode.
    bool CorrectionInvoice = false;
};

// Starts from the defaults and changes only what differs for the kind. The four kinds at the end
// of the switch keep the defaults as they are.
TKindOptions OptionsFor(TDocumentKind kind) {
    TKindOptions o;
    switch (kind) {
        case kDocVat:
        case kDocVatMp:
        case kDocInternal:
            o.Accountance = true;
            o.VatDate = true;
            break;
        case kDocProForma:
            o.Accountance = true;
            break;
        case kDocCorrectionInvoice:
            o.Accountance = true;
            o.VatDate = true;
            o.CorrectionInvoice = true;
            break;
        case kDocCorrectionNote:
            o.NoteOrDaily = true;
            o.Territoriality = false;
            o.Currency = false;
            o.RecalcMode = false;
            break;
        // Currency stays true here, unlike for a correction note: the currency of a daily report
        // can be chosen, although recalculating it cannot.
        case kDocDailyReport:
            o.NoteOrDaily = true;
            o.Territoriality = false;
            o.RecalcMode = false;
            o.DocumentOptions = false;
            o.Accountance = true;
            o.VatDate = true;
            break;
        case kDocReceipt:
        case kDocMargin:
            o.Territoriality = false;
            o.RecalcMode = false;
            break;
        case kDocVatRR:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            break;
    }
    return o;
}

}  // namespace

TAdvancedInvoiceWnd::TAdvancedInvoiceWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent),
      TBaseForm(this),
      TServicesWindow(services),
      FUi(std::make_unique<Ui::AdvancedInvoiceWnd>()) {
    FUi->setupUi(this);
    setWindowFlag(Qt::Tool);
    FUi->SBRevertCurrencies->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    FUi->SBDictionaryExchangeRate->setIcon(
        style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    FUi->SBSearchExchangeRate->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    FUi->CopyHeadersFrame->SetCountVisible(true);
    FUi->DocLanguageFrame->Load();
    // Shown only while the document is recalculated, when a rate must be
    // given and above 0: the form the field names is the range it takes.
    SetNumberField(FUi->EExchangeRate, kExchangeRateField);
    SetNumberField(FUi->EDenominator, kDenominatorField);
    // Shared by both currency frames, since a change on either side can make the pair valid or
    // invalid. RunShowingErrors wraps the handlers that reach the database or open windows,
    // because Qt does not support exceptions passing through its event loop.
    const auto currencyChanged = [this](TCurrencyFrame&) {
        RunShowingErrors([this] { CurrencyChanged(); });
    };
    FUi->BaseCurrencyFrame->OnChange = currencyChanged;
    FUi->RecalcCurrencyFrame->OnChange = currencyChanged;
    connect(FUi->InvoiceModeFrame, &TOptionComboFrame::Changed, this,
            [this] { CalculationModeChanged(); });
    // QCheckBox emits clicked for the user's action but not for setChecked, so code that sets the
    // box must call UpdateControls itself.
    connect(FUi->CBRecalc, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    // A rate typed by the user answers the warning of a missing one.
    connect(FUi->EExchangeRate, &QLineEdit::textEdited, this, [this] {
        // QLineEdit emits textEdited only for the user's typing, so clearing the field in
        // FillRateFromCurrencyList does not pass through here and the warning set there survives.
        if (FNoRate && !FUi->EExchangeRate->text().trimmed().isEmpty()) {
            FNoRate = false;
            UpdateControls();
        }
    });
    connect(FUi->SBDictionaryExchangeRate, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { SBDictionaryExchangeRateClick(); }); });
    connect(FUi->SBSearchExchangeRate, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { SBSearchExchangeRateClick(); }); });
    connect(FUi->SBRevertCurrencies, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { SBRevertCurrenciesClick(); }); });
    connect(FUi->BOK, &QPushButton::clicked, this,
            [this] { RunShowingErrors([this] { BOKClick(); }); });
    connect(FUi->BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // No document is bound yet, so this puts the controls into the state that the default options
    // give.
    UpdateControls();
}

// Defined here, where Ui::AdvancedInvoiceWnd is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete type.
TAdvancedInvoiceWnd::~TAdvancedInvoiceWnd() = default;

std::optional<TDocumentKind> TAdvancedInvoiceWnd::Kind() const {
    if (FDocument == nullptr)
        return std::nullopt;
    return FDocument->GetKind();
}

// Exactly one side must be the home currency. With the ids base/recalculation, 2/1 and 1/2 are
// valid, while 1/1, 2/3 and 1/0 are not.
bool TAdvancedInvoiceWnd::CurrencyPairValid() const {
    const int base = FUi->BaseCurrencyFrame->GetCurrencyId();
    const int recalc = FUi->RecalcCurrencyFrame->GetCurrencyId();
    return (recalc == kHome && base != kHome) || (base == kHome && recalc != kHome && recalc != 0);
}

// The base is tried first, so 2/1 and 1/2 both give currency 2, and 2/3 gives 2 as well. It does
// not check the pair; a caller that needs a valid one asks CurrencyPairValid first.
TCurrency* TAdvancedInvoiceWnd::ForeignCurrency() const {
    int id = FUi->BaseCurrencyFrame->GetCurrencyId();
    if (id == 0 || id == kHome)
        id = FUi->RecalcCurrencyFrame->GetCurrencyId();
    if (id == 0 || id == kHome)
        return nullptr;
    return CurrencyById(Services().Database.Server(), id);
}

// UpdateControls comes first because FillRateFromCurrencyList returns without refreshing anything
// when the pair is invalid, and the rate row must be hidden in that case too.
void TAdvancedInvoiceWnd::CurrencyChanged() {
    UpdateControls();
    FillRateFromCurrencyList();
}

void TAdvancedInvoiceWnd::FillRateFromCurrencyList() {
    // A valid pair can still yield no currency: base 0 with recalculation currency 1 passes the
    // check, yet ForeignCurrency returns null. The rate, its date and the warning flag then stay
    // as they were.
    const TCurrency* currency = CurrencyPairValid() ? ForeignCurrency() : nullptr;
    if (currency == nullptr)
        return;
    // Written before the rate is looked at, so the denominator belongs to the picked currency even
    // when the rate field ends up empty.
    ShowFieldNumber(FUi->EDenominator, currency->Denominator.GetValue());
    FRateDate = currency->RateDate.GetValue();
    // A currency whose rate was never downloaded holds the placeholder 1:
    // no rate is better than a wrong one the user may not notice.
    FNoRate = FRateDate == kNullDate;
    if (FNoRate) {
        FUi->EExchangeRate->clear();
        FUi->LNoRate->setText(QString::fromStdU16String(
            GLS_LngStrW(kAdvancedInvoiceSection, "NoRateWarning", currency->IsoCode.GetValue())));
    } else {
        ShowFieldNumber(FUi->EExchangeRate, currency->CurrentRate.GetValue(), true);
    }
    UpdateControls();
}

void TAdvancedInvoiceWnd::UpdateControls() {
    Ui::AdvancedInvoiceWnd& ui = *FUi;
    const std::optional<TDocumentKind> kind = Kind();
    // Without a document every control stays as the form comes.
    const TKindOptions options = kind ? OptionsFor(*kind) : TKindOptions{};
    const bool pair = CurrencyPairValid();
    const bool recalc = ui.CBRecalc->isChecked();
    const bool noteOrDaily = options.NoteOrDaily;

    const bool territoriality = options.Territoriality;
    ui.LTeritoriality->setEnabled(territoriality);
    ui.TerritorialityFrame->SetEnabled(territoriality);
    ui.LCurrency->setEnabled(options.Currency);
    ui.BaseCurrencyFrame->SetEnabled(options.Currency);
    ui.CBRecalc->setEnabled(!noteOrDaily);
    ui.RecalcCurrencyFrame->SetEnabled(!noteOrDaily && recalc);
    ui.SBRevertCurrencies->setEnabled(pair && !noteOrDaily);

    // The warning, the rate, its denominator, the two rate buttons and the recalculation mode
    // appear together, and only when a rate is really used. FNoRate may stay set while they are
    // hidden; the warning returns when the pair is valid and recalculated again.
    const bool rateShown = pair && recalc && !noteOrDaily;
    ui.LNoRate->setVisible(rateShown && FNoRate);
    // The list type is spelled out because the pointers have different widget classes, from which
    // a plain braced list could not deduce a common type.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui.LExchangeRate, ui.EExchangeRate, ui.EDenominator, ui.LColon,
             ui.SBDictionaryExchangeRate, ui.SBSearchExchangeRate, ui.LCurrencyRecalcMode,
             ui.CurrencyRecalcModeFrame})
        widget->setVisible(rateShown);
    // For a correction invoice with calculation mode 3 the choice is locked, since
    // CalculationModeChanged has set it to 1. The other calculation modes unlock it again.
    ui.CurrencyRecalcModeFrame->SetEnabled(
        pair && options.RecalcMode &&
        !(options.CorrectionInvoice && ui.InvoiceModeFrame->GetValue() == 3));

    const bool documentOptions = options.DocumentOptions;
    ui.LLanguage->setEnabled(documentOptions);
    ui.DocLanguageFrame->SetEnabled(documentOptions);
    ui.DocLanguageFrame->setEnabled(documentOptions);
    ui.CopyHeadersFrame->setEnabled(documentOptions);

    const bool accountance = options.Accountance;
    const bool vatDate = options.VatDate;
    ui.GBAccountance->setVisible(accountance);
    ui.VatDateFrame->SetEnabled(vatDate);
    ui.LVatDate->setEnabled(vatDate);
    ui.LVatDateRemarks->setEnabled(vatDate);
    ui.LVatDateRemarks->setVisible(accountance);
    ui.Bevel->setVisible(accountance);
    // The main layout keeps the dialog at the height of what is shown.
    if (layout() != nullptr)
        layout()->activate();
}

// The recalculation mode that was replaced is not remembered. With recalculation mode 2, switching
// a correction invoice to calculation mode 3 gives 1, and switching back leaves 1, though it can
// then be changed again.
void TAdvancedInvoiceWnd::CalculationModeChanged() {
    const std::optional<TDocumentKind> kind = Kind();
    if (kind && OptionsFor(*kind).CorrectionInvoice && FUi->InvoiceModeFrame->GetValue() == 3)
        FUi->CurrencyRecalcModeFrame->SetValue(1);
    UpdateControls();
}

int TAdvancedInvoiceWnd::GetCopyVariant() const {
    return FUi->CopyHeadersFrame->GetValue();
}

int TAdvancedInvoiceWnd::GetCopyCount() const {
    return FUi->CopyHeadersFrame->GetCopyCount();
}

// Returns early unless the document has both its general and its invoice data, leaving the
// controls as they were. The copy options are not touched; ResetCopyOptions sets those.
void TAdvancedInvoiceWnd::LoadFromDocument() {
    if (FDocument == nullptr || FDocument->GetData() == nullptr ||
        FDocument->GetInvoiceData() == nullptr)
        return;
    const TBasicDocumentData& data = *FDocument->GetData();
    const TBasicInvoiceData& invoice = *FDocument->GetInvoiceData();
    Ui::AdvancedInvoiceWnd& ui = *FUi;
    ui.TerritorialityFrame->SetValue(static_cast<int>(invoice.Territoriality.GetValue()));
    ui.BaseCurrencyFrame->SetCurrencyId(static_cast<int>(data.Currency.GetValue()));
    ui.RecalcCurrencyFrame->SetCurrencyId(static_cast<int>(data.RecalcCurrency.GetValue()));
    ui.CBRecalc->setChecked(data.Recalculate.GetValue());
    // The denominator, rate, rate date and FNoRate are set after the currency frames, so the
    // document's own rate wins over one that a currency change might have filled in from the
    // currency list.
    ShowFieldNumber(ui.EDenominator, data.Denominator.GetValue());
    ShowFieldNumber(ui.EExchangeRate, data.ExchangeRate.GetValue(), true);
    ui.DocLanguageFrame->SetSelection(static_cast<int>(data.Language.GetValue()));
    FRateDate = data.ExchangeRateDate.GetValue();
    // The document's rate is shown as it is, even a 0, which BOKClick refuses if the document is
    // to be recalculated.
    FNoRate = false;
    ui.CurrencyRecalcModeFrame->SetValue(static_cast<int>(data.RecalcMode.GetValue()));
    ui.VatDateFrame->SetDate(invoice.VatDate.GetValue());
    ui.InvoiceModeFrame->SetValue(static_cast<int>(invoice.CalcMode.GetValue()));
    UpdateControls();
}

// Since the window is kept between documents, the previous document's caption variant and copy
// count would remain without this call.
void TAdvancedInvoiceWnd::ResetCopyOptions(const TMySettings& settings) {
    FUi->CopyHeadersFrame->SetValue(settings.DefaultPages);
    FUi->CopyHeadersFrame->SetCopyCount(settings.CopyCount);
}

// Relies on BOKClick having accepted the values and checks only that the choices are in range.
// TypedConversion reads the conversion fields by the same rules; change both together, or OK would
// test other values than those stored here.
void TAdvancedInvoiceWnd::StoreToDocument() {
    if (FDocument == nullptr || FDocument->GetData() == nullptr ||
        FDocument->GetInvoiceData() == nullptr)
        return;
    TBasicDocumentData& data = *FDocument->GetData();
    TBasicInvoiceData& invoice = *FDocument->GetInvoiceData();
    Ui::AdvancedInvoiceWnd& ui = *FUi;
    // A value outside 0 to 2 leaves the document's territoriality alone. The language and the two
    // modes below are guarded in the same way, whereas the currency ids are written as the frames
    // give them.
    if (const int territoriality = ui.TerritorialityFrame->GetValue();
        territoriality >= 0 && territoriality <= 2)
        invoice.Territoriality = static_cast<uint32_t>(territoriality);
    data.Currency = static_cast<uint32_t>(ui.BaseCurrencyFrame->GetCurrencyId());
    data.RecalcCurrency = static_cast<uint32_t>(ui.RecalcCurrencyFrame->GetCurrencyId());
    data.Recalculate = ui.CBRecalc->isChecked();
    // Hidden while the document is not recalculated, the rate and its
    // denominator are checked only when shown: a text they refuse then
    // keeps the document's.
    data.Denominator =
        static_cast<int32_t>(FieldNumberOr(ui.EDenominator, data.Denominator.GetValue()));
    data.ExchangeRate = FieldNumberOr(ui.EExchangeRate, data.ExchangeRate.GetValue());
    if (const int language = ui.DocLanguageFrame->GetSelection(); language >= 0)
        data.Language = static_cast<uint32_t>(language);
    // Comes from the member, not from a control: loading, the currency list or the rate window set
    // it together with the rate.
    data.ExchangeRateDate = FRateDate;
    if (const int mode = ui.CurrencyRecalcModeFrame->GetValue(); mode >= 1 && mode <= 3)
        data.RecalcMode = static_cast<uint32_t>(mode);
    invoice.VatDate = ui.VatDateFrame->GetDate();
    if (const int mode = ui.InvoiceModeFrame->GetValue(); mode >= 1 && mode <= 3)
        invoice.CalcMode = static_cast<uint32_t>(mode);
}

// Checks run from the single fields to the whole: readable numbers, a permitted pair, a rate above
// 0, then the converted amounts. Each failure returns before accept, so the dialog stays open and
// the document is unchanged.
void TAdvancedInvoiceWnd::BOKClick() {
    Ui::AdvancedInvoiceWnd& ui = *FUi;
    const int base = ui.BaseCurrencyFrame->GetCurrencyId();
    const int recalc = ui.RecalcCurrencyFrame->GetCurrencyId();
    // Runs even when recalculation is off, before the checks below read the rate as a number.
    if (!NumberFieldsAccepted(this))
        return;
    if (ui.CBRecalc->isChecked()) {
        // Each refusal leaves the cursor in the field to correct, whatever
        // had the focus when OK was pressed.
        if (base != kHome && recalc != kHome) {
            ErrorAboutField(QString::fromStdU16String(
                                GLS_LngStrW(kAdvancedInvoiceSection, "CurrenciesTheSameError")),
                            ui.RecalcCurrencyFrame);
            return;
        }
        if (base == kHome && recalc == kHome) {
            // Converting złoty into złoty has no effect, so the box is cleared instead of refusing
            // OK, and StoreToDocument then writes Recalculate as false. The controls are not
            // refreshed, as the dialog closes right after.
            ui.CBRecalc->setChecked(false);
        } else if (CurrencyPairValid()) {
            // Every recalculated amount divides by both. The field refuses
            // 0 when typed; a rate of 0 the document came with is shown
            // unchanged and refused here.
            if (!(FieldNumber(ui.EExchangeRate) > 0.0)) {
                // The condition is written as "not above 0" rather than "0 or less", so it also
                // catches a value that is not a number, for which every comparison is false.
                ErrorAboutField(QString::fromStdU16String(
                                    GLS_LngStrW(kAdvancedInvoiceSection, "ErrorInvalidRate")),
                                ui.EExchangeRate);
                return;
            }
            // Every amount the document converts at this rate must be one
            // the program keeps: refused here, where the rate is given.
            if (FDocument != nullptr) {
                // The document still holds its old rate and currencies at this point, so the check
                // gets the values from the controls.
                const TConversionSettings settings = TypedConversion();
                if (!ConvertedAmountsWithin(*FDocument, settings)) {
                    ErrorAboutField(QString::fromStdString(ConvertedAmountsRefusal(
                                        Services().Database.Server(), *FDocument, settings)),
                                    ui.EExchangeRate);
                    return;
                }
            }
        }
    }
    accept();
}

// Starts from the document's settings and overlays what the controls hold, without changing the
// document. A rate or denominator that does not read, or a mode outside 1 to 3, therefore falls
// back to the document's value, or to the default settings when none is bound.
TConversionSettings TAdvancedInvoiceWnd::TypedConversion() const {
    const Ui::AdvancedInvoiceWnd& ui = *FUi;
    TConversionSettings settings =
        FDocument != nullptr ? ConversionSettingsOf(*FDocument) : TConversionSettings();
    settings.Recalculate = ui.CBRecalc->isChecked();
    settings.Currency = static_cast<uint32_t>(ui.BaseCurrencyFrame->GetCurrencyId());
    settings.RecalcCurrency = static_cast<uint32_t>(ui.RecalcCurrencyFrame->GetCurrencyId());
    settings.ExchangeRate = FieldNumberOr(ui.EExchangeRate, settings.ExchangeRate);
    settings.Denominator =
        static_cast<int32_t>(FieldNumberOr(ui.EDenominator, settings.Denominator));
    if (const int mode = ui.CurrencyRecalcModeFrame->GetValue(); mode >= 1 && mode <= 3)
        settings.RecalcMode = static_cast<uint32_t>(mode);
    return settings;
}

// Puts the currency list's rate, denominator and date back over whatever was typed. For a currency
// without a downloaded rate this empties the rate field and raises the warning again.
void TAdvancedInvoiceWnd::SBDictionaryExchangeRateClick() {
    FillRateFromCurrencyList();
}

void TAdvancedInvoiceWnd::SBSearchExchangeRateClick() {
    const TCurrency* currency = ForeignCurrency();
    if (currency == nullptr)
        return;
    // A typed rate that does not read is reported where it was typed, as
    // OK reports it, rather than taken for none; an empty field (no rate
    // yet) is what the search is for.
    const bool empty = FUi->EExchangeRate->text().trimmed().isEmpty();
    if (!empty && !TypedNumberAccepted(FUi->EExchangeRate))
        return;
    // The rate window is kept and reused as well, so currency, date and rate are all set before
    // each showing; otherwise those of the previous search could remain. Cancelling it leaves the
    // rate, its date and the warning here unchanged.
    auto* window = KeptWindow<TExchangeRateWnd>("TExchangeRateWnd", Services());
    window->SetCurrencyId(currency->Id);
    window->SetDate(FRateDate);
    window->SetRate(empty ? 0.0 : FieldNumber(FUi->EExchangeRate));
    if (ExecOver(*window, this) != QDialog::Accepted)
        return;
    FRateDate = window->RateDate();
    ShowFieldNumber(FUi->EExchangeRate, window->Rate(), true);
    // Has to be cleared by hand, because the handler that clears it reacts only to typing.
    FNoRate = false;
    UpdateControls();
}

// Swaps the two sides, for example 2/1 into 1/2. The foreign currency is the same before and
// after, so the rate needs no new lookup here.
void TAdvancedInvoiceWnd::SBRevertCurrenciesClick() {
    const int base = FUi->BaseCurrencyFrame->GetCurrencyId();
    FUi->BaseCurrencyFrame->SetCurrencyId(FUi->RecalcCurrencyFrame->GetCurrencyId());
    FUi->RecalcCurrencyFrame->SetCurrencyId(base);
    UpdateControls();
}

TAdvancedInvoiceWnd* KeptAdvancedInvoiceWnd(const TApplicationServices& services) {
    return KeptWindow<TAdvancedInvoiceWnd>("TAdvancedInvoiceWnd", services);
}

// Takes the shown values as the baseline for detecting changes, so the document and the copy
// options must be loaded before the dialog is shown, or loading them would count as the user's
// edits.
void TAdvancedInvoiceWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FShown.Remember(this);
}

// QDialog sends both accept and reject through here, so this one check covers OK as well as Cancel
// and Escape. When closing is not allowed, QDialog::done is skipped and the dialog stays open with
// its values.
void TAdvancedInvoiceWnd::done(int result) {
    if (MayCloseWithoutSaving(*this, result, FShown, FUi->BOK))
        QDialog::done(result);
}
