/*
 * Makes sale documents from the settings and a chosen customer and products, or from an existing
 * document, and opens them in an editor. The makers share an order: ask for the editor, build the
 * new object, set its dates, fill its parts, show it. What the settings give goes through
 * InitSaleDocument and then the line initialisers, which rely on the calculation mode it has set.
 * The new objects live only as long as the call, so the editor must be done with them when
 * ShowEditor returns.
 */
#include "shell/services/sale_documents.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "framework/core/ascii_text.h"
#include "framework/core/clock.h"
#include "framework/objects/object_factory.h"
#include "model/base_document.h"
#include "model/calc_mode.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/currency.h"
#include "model/daily_report.h"
#include "model/margin_invoice.h"
#include "model/new_document_dates.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/application_services.h"
#include "shell/services/document_editing.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/required_part.h"
#include "shell/settings/kept_content.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/serial_no_templates.h"

namespace {

// Gross for a product without a basis or in a gross-only document, net in a
// net-only one; then the price the basis does not give is computed.
void ApplyPriceBasis(TProduct& snapshot, TCalcMode calcMode) {
    // The document's mode wins over the product's own basis: a product priced net becomes gross in
    // a gross-only document. In a mixed document it stays net, and only a missing basis is turned
    // into gross.
    if (snapshot.CalcBy.GetValue() == kBasisNone || calcMode == kCalcGross)
        snapshot.CalcBy = kBasisGross;
    if (calcMode == kCalcNet)
        snapshot.CalcBy = kBasisNet;
    // Must come after the basis is settled, because the basis says which price is given and which
    // one is computed.
    snapshot.ComputeOtherPrice();
}

// Without a document or invoice data the mode is kCalcMixed, so ApplyPriceBasis leaves a product's
// own basis as it is.
TCalcMode CalcModeOfDocument(const TBasicInvoice* document) {
    const TBasicInvoiceData* data = document != nullptr ? document->GetInvoiceData() : nullptr;
    return data != nullptr ? CalcModeOf(data->CalcMode.GetValue()) : kCalcMixed;
}

// A line for a receipt or margin invoice, whose lines are priced gross.
void InitGrossPricedRecord(const TMySettings& settings, TGrossPricedRecord& line,
                           const TProduct* product) {
    RequiredPart(line.GetQuantity(), "quantity").Quantity = 1.0;
    TProduct& snapshot = RequiredPart(line.GetProduct(), "product snapshot");
    if (product != nullptr) {
        // The line works on values of its own, so setting the basis below does not touch the
        // product that was chosen.
        snapshot.CopyValues(*product, false, true);
    } else {
        snapshot.TaxRate = settings.TaxRate;
        snapshot.Unit = textconv::Utf8ToUtf16(settings.Unit);
    }
    // Only a missing basis is filled in. A product with a net basis keeps it, and its other price
    // is computed from that.
    if (snapshot.CalcBy.GetValue() == kBasisNone)
        snapshot.CalcBy = kBasisGross;
    snapshot.ComputeOtherPrice();
}

// Appends one new line per product of the selection, or one empty line
// when none is given, each flagged new and initialised by `init`.
template <typename TLine, typename TInit>
void AddLines(TBasicObjectList* list, const TProductSelection* products, TInit init) {
    // Called for its check alone: a missing list throws here, before the lambda uses the pointer.
    RequiredPart(list, "line list");
    auto add = [&](const TProduct* product) {
        // TLine may be a base of the class the list really makes; the cast fails only for a line
        // of an unrelated class or for none at all.
        auto* line = dynamic_cast<TLine*>(list->AddNew());
        if (line == nullptr)
            throw std::logic_error("the line list makes no lines of its kind");
        line->IsNew = true;
        init(*line, product);
    };
    // A null selection and an empty one mean the same: the document starts with one blank line to
    // fill in.
    if (products == nullptr || products->empty()) {
        add(nullptr);
        return;
    }
    // A null entry in the selection is passed on as it is, and the initialisers then make a blank
    // line of it.
    for (const TProduct* product : *products)
        add(product);
}

// Proposals come as UTF-8 while documents keep their numbers in UTF-16. The date decides the
// period whose number is proposed, so callers pass the issue date they have set.
WideString NextNumber(const TApplicationServices& services, int kind, TDateTime date) {
    return textconv::Utf8ToUtf16(
        ProposeTemplateSerialNo(services.Database.Client(), services.Settings, kind, date));
}

// Stores the copy with its payment documents under fresh numbers, then
// writes the data file. False when the user declined.
bool StorePackage(const TApplicationServices& services, TBasicInvoice& copy, int kind) {
    // Asked before anything is changed or stored, so a refusal leaves the copy without an id and
    // CloneSaleDocument can simply return 0.
    if (translation::ShowMessageBox(GLS_LngStrW("INVOICESLISTWND", "CloningWithSlipsWarn"),
                                    translation::kMbYesNoQuestion) != translation::kIdYes)
        return false;
    // One moment serves the whole package, so a midnight passing during the loops cannot put its
    // documents into different numbering periods.
    const TDateTime now = services.Clock.Moment();
    TRemittanceFormsList& forms = RequiredPart(copy.GetRemittanceForms(), "remittance forms");
    for (int32_t i = 0; i < forms.GetCount(); ++i)
        if (TRemittanceForm* form = forms.TypedItem(i))
            RequiredPart(form->GetData(), "document data").IssueDate = now;
    TPaymentReceiptsList& receipts = RequiredPart(copy.GetPaymentReceipts(), "payment receipts");
    for (int32_t i = 0; i < receipts.GetCount(); ++i) {
        TPaymentReceipt* receipt = receipts.TypedItem(i);
        if (receipt == nullptr)
            continue;
        TBasicDocumentData& data = RequiredPart(receipt->GetData(), "document data");
        data.IssueDate = now;
        // Each payment receipt is numbered by its own stored kind and not by the kind of the
        // invoice it belongs to.
        data.Number = NextNumber(services, static_cast<int>(StoredKind(receipt->GetKind())), now);
    }
    RequiredPart(copy.GetData(), "document data").Number = NextNumber(services, kind, now);
    copy.IsNew = true;
    // The caller reads the copy's id after this step to open the stored document. Dates and
    // numbers must therefore be complete before it, as later changes to this object would not be
    // stored here.
    copy.CreateWithChildren(services.Database.Client(), std::nullopt, std::nullopt);
    // The stored copy is in the data file before its editor shows it; a
    // failed write is told and the copy still opens.
    WriteChangedData(services);
    // The payment documents stored with the copy appear in another list than the invoice, so that
    // list is refreshed too if it is open.
    services.Editing.RefreshOpenList("TSlipsListWnd");
    return true;
}

// What a new document of a kind takes from the settings, beyond what every
// kind takes.
struct TNewDocumentDefaults {
    // The documents' language; otherwise Polish (language 0).
    bool DocsLanguage = true;
    // The customer discount type of the settings; otherwise the document
    // keeps its own discount type when the settings give that one.
    bool CustomerDiscount = true;
    // The settings' currency with its current rate; otherwise the home
    // currency, not recalculated.
    bool SettingsCurrency = true;
    // Who prints an RR invoice, from the settings; otherwise 0.
    bool RRPrintedBy = false;
    // Whether payments are kept when the settings store payment information.
    bool PaymentInfo = true;
};

// Only departures from the defaults are named; a field left out keeps its initial value. A
// correction note, for example, takes the documents' language and the customer discount from the
// settings, but neither their currency nor payment information.
TNewDocumentDefaults NewDocumentDefaultsOf(TDocumentKind kind) {
    switch (kind) {
        case kDocVatRR:
            return {.DocsLanguage = false, .SettingsCurrency = false, .RRPrintedBy = true};
        case kDocDailyReport:
            return {.DocsLanguage = false, .CustomerDiscount = false, .PaymentInfo = false};
        case kDocCorrectionNote:
            return {.SettingsCurrency = false, .PaymentInfo = false};
        // These kinds are written out instead of a default label, so that a compiler can warn when
        // a new kind is added without a decision here.
        case kDocVat:
        case kDocVatMp:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return {};
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    return {};
}

}  // namespace

// A kind without a template gets an empty one that carries just the kind, so callers need no test
// of their own. The result is a copy and does not follow later changes to the settings.
TSerialNoTemplate SerialNoTemplateOf(const TMySettings& settings, int kind) {
    if (const TSerialNoTemplate* found = settings.SerialNoTemplates->FindByType(kind))
        return *found;
    TSerialNoTemplate empty;
    empty.DocumentType = kind;
    return empty;
}

// Expands the template for both dates and compares the number with each result. With a suffix that
// gives "/03" before and "/04" after, the number "7/03" answers true and `expected` becomes
// "…/04".
bool NumberLeftInOtherPeriod(const Dbstorage::TDBStorage& storage, const TMySettings& settings,
                             int kind, const std::string& number, TDateTime before, TDateTime after,
                             std::string& expected) {
    const TSerialNoTemplate numbering = SerialNoTemplateOf(settings, kind);
    const std::string prefixBefore = storage.ExpandSeqNoTemplate(numbering.Prefix, before);
    const std::string suffixBefore = storage.ExpandSeqNoTemplate(numbering.Suffix, before);
    const std::string prefixAfter = storage.ExpandSeqNoTemplate(numbering.Prefix, after);
    const std::string suffixAfter = storage.ExpandSeqNoTemplate(numbering.Suffix, after);
    // Set before the first return, so the caller gets the expected form even when the answer is
    // false.
    expected = prefixAfter + "\u2026" + suffixAfter;
    // A template without a date, or two dates of one period: the same text.
    if (prefixBefore == prefixAfter && suffixBefore == suffixAfter)
        return false;
    // Both tests are needed. A number typed freely fits neither period and is left alone, and one
    // that already fits the new period gives no reason to warn.
    return storage.SeqNoMatches(number, prefixBefore, suffixBefore) &&
           !storage.SeqNoMatches(number, prefixAfter, suffixAfter);
}

std::string ProposeTemplateSerialNo(Network::TDatabaseClient& client, const TMySettings& settings,
                                    int kind, TDateTime date) {
    const TSerialNoTemplate numbering = SerialNoTemplateOf(settings, kind);
    // The kinds that share a series go along with the template, so the request is not limited to
    // the numbers of this one kind.
    return RequestTemplateSerialNo(client, kind, date, numbering.Prefix, numbering.Suffix,
                                   numbering.Width,
                                   settings.SerialNoTemplates->KindsSharingSeries(kind));
}

// The places run from 0 to 5 without a gap. -1 means that the kind has no place, so a caller must
// test for it before using the result as an index.
int DefaultSaleKindPlace(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
            return 0;
        case kDocVatMp:
            return 1;
        case kDocVatRR:
            return 2;
        case kDocMargin:
            return 3;
        case kDocReceipt:
            return 4;
        case kDocDailyReport:
            return 5;
        case kDocCorrectionNote:
        case kDocCorrectionInvoice:
        case kDocProForma:
        case kDocInternal:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return -1;
    }
    return -1;
}

// Overwrites the party's fields even where the settings are empty, so nothing of an earlier seller
// remains. The two tax ids are the exception: with `keepTaxIds` they are replaced only where
// blank.
void FillSellerFromSettings(const TMySettings& settings, TCustomer& party, bool keepTaxIds) {
    party.Name = textconv::Utf8ToUtf16(settings.Name);
    party.Address = textconv::Utf8ToUtf16(settings.Address);
    if (keepTaxIds)
        CompleteSellerTaxIds(settings, party);
    else {
        party.VatId = textconv::Utf8ToUtf16(settings.NIP);
        party.Pesel = textconv::Utf8ToUtf16(settings.PESEL);
    }
    party.Phone = textconv::Utf8ToUtf16(settings.Phone);
    party.Email = textconv::Utf8ToUtf16(settings.Email);
    party.Website = textconv::Utf8ToUtf16(settings.Website);
    party.Fax = textconv::Utf8ToUtf16(settings.Fax);
    party.BankAccount = textconv::Utf8ToUtf16(settings.GetSellerDefaultAccountString());
    party.IdNumber = textconv::Utf8ToUtf16(settings.IDNo);
    party.IdIssuer = textconv::Utf8ToUtf16(settings.IDIssuer);
    party.IdDate = settings.IDDate;
}

// Each id is judged on its own: a party with a VAT id but no PESEL keeps the first and gets the
// second. Trimming makes a setting of blanks only come out as empty.
void CompleteSellerTaxIds(const TMySettings& settings, TCustomer& party) {
    if (party.VatId.IsBlank())
        party.VatId = textconv::Utf8ToUtf16(TrimAsciiBlanks(settings.NIP));
    if (party.Pesel.IsBlank())
        party.Pesel = textconv::Utf8ToUtf16(TrimAsciiBlanks(settings.PESEL));
}

uint32_t NewDocumentLanguage(const TMySettings& settings, TDocumentKind kind,
                             const TBasicDocument* source) {
    // The source decides only if it has a data part; otherwise the language is chosen as for a
    // document made from nothing.
    if (source != nullptr)
        if (const TBasicDocumentData* data = source->GetData())
            return data->Language.GetValue();
    return NewDocumentDefaultsOf(kind).DocsLanguage ? static_cast<uint32_t>(settings.DocsLanguage)
                                                    : 0u;
}

// Fills in what the settings give, whatever the kind. The caller must have set the kind and the
// duplicate mark before, because the defaults and the payment flag are derived from them. Lines
// are added afterwards, since they read the calculation mode set at the end.
void InitSaleDocument(const TApplicationServices& services, TBasicInvoice& document) {
    TBasicDocumentData& data = RequiredPart(document.GetData(), "document data");
    TBasicInvoiceData& invoice = RequiredPart(document.GetInvoiceData(), "invoice data");
    const TMySettings& settings = services.Settings;
    const TNewDocumentDefaults defaults = NewDocumentDefaultsOf(document.GetKind());
    const TDateTime now = services.Clock.Moment();

    data.Language = NewDocumentLanguage(settings, document.GetKind(), nullptr);
    data.IssueDate = now;
    invoice.VatDate = now;
    KeepSettingsContent(document, settings);
    // False only for a daily report while the settings give the customer discount; the report then
    // keeps the type it was built with.
    if (defaults.CustomerDiscount || settings.DiscountType != kDiscountCustomer)
        invoice.DiscountType = static_cast<uint32_t>(settings.DiscountType);
    // Tests the document's own type and not the setting, because the step above may have left the
    // two different.
    if (invoice.DiscountType.GetValue() == kDiscountDocument)
        invoice.Discount = settings.DiscountValue;

    // A new document has no seller's ids worth keeping, so they are overwritten together with the
    // rest.
    FillSellerFromSettings(settings, RequiredPart(data.GetIssuer(), "issuer"), false);

    if (defaults.SettingsCurrency) {
        data.Currency = static_cast<uint32_t>(settings.Currency);
        TCurrenciesList& currencies = GetCurrencies(services.Database.Server());
        // Finds the currency by its id and copies rate, denominator and rate date together, since
        // a rate means little without the other two. If the list lacks the id, all three stay as
        // they were.
        for (int32_t i = 0; i < currencies.GetCount(); ++i) {
            const TCurrency* currency = currencies.GetCurrency(i);
            if (currency == nullptr || currency->Id != data.Currency.GetValue())
                continue;
            data.ExchangeRate = currency->CurrentRate.GetValue();
            data.Denominator = static_cast<int32_t>(currency->Denominator.GetValue());
            data.ExchangeRateDate = currency->RateDate.GetValue();
            break;
        }
        data.RecalcCurrency = 1u;
    } else {
        // Currency 1 is the home currency. The rate fields and RecalcCurrency are not touched in
        // this branch.
        data.Currency = 1u;
    }
    data.PrintedBy =
        defaults.RRPrintedBy ? static_cast<uint32_t>(settings.DefaultRRInvPrintedBy) : 0u;
    // All three must hold: the kind allows it, the document is no duplicate, and the setting is
    // on. CloneSaleDocument clears the same flag for its duplicates.
    invoice.PaymentInfoKept =
        defaults.PaymentInfo && data.Duplicate.GetValue() == 0 && settings.StorePaymentInformation;
    invoice.CalcMode = static_cast<uint32_t>(settings.InvoiceMode);
}

// The document is needed for two things: its kind selects the tax rate of a blank line, and its
// calculation mode settles the price basis. InitSaleDocument must have set that mode before.
void InitInvoiceRecord(const TMySettings& settings, TRegInvoiceRecordBase& line,
                       const TProduct* product, const TBasicInvoice& document) {
    RequiredPart(line.GetQuantity(), "quantity").Quantity = 1.0;
    TProduct& snapshot = RequiredPart(line.GetProduct(), "product snapshot");
    if (product != nullptr) {
        snapshot.CopyValues(*product, false, true);
    } else {
        // Without a product the line gets just a tax rate and a unit. RR invoices have a rate
        // setting of their own.
        snapshot.TaxRate = document.GetKind() == kDocVatRR ? settings.TaxRateRR : settings.TaxRate;
        snapshot.Unit = textconv::Utf8ToUtf16(settings.Unit);
    }
    ApplyPriceBasis(snapshot, CalcModeOfDocument(&document));
}

// Takes no document, as the price basis of such a line does not depend on a calculation mode.
void InitReceiptRecord(const TMySettings& settings, TGrossPricedRecord& line,
                       const TProduct* product) {
    InitGrossPricedRecord(settings, line, product);
}

// Follows the same rule as a receipt line; a change to the shared helper affects both kinds.
void InitMarginInvoiceRecord(const TMySettings& settings, TGrossPricedRecord& line,
                             const TProduct* product) {
    InitGrossPricedRecord(settings, line, product);
}

void InitCrtInvoiceRecord(const TMySettings& settings, TCrtInvoiceRecord& line,
                          const TProduct* product, const TCrtInvoice* invoice) {
    line.Title = GLS_LngStrW("PRODUCTSGRIDFRAME", "CrtTitle");
    TCrtSubrecord& before = RequiredPart(line.GetBefore(), "before state");
    TCrtSubrecord& after = RequiredPart(line.GetAfter(), "after state");
    // Both states get the same quantity, product and basis, so a new line corrects nothing until
    // the user edits it.
    for (TCrtSubrecord* state : {&before, &after}) {
        RequiredPart(state->GetQuantity(), "quantity").Quantity = 1.0;
        TProduct& snapshot = RequiredPart(state->GetProduct(), "product snapshot");
        if (product != nullptr) {
            snapshot.CopyValues(*product, false, true);
        } else {
            snapshot.TaxRate = settings.TaxRate;
            snapshot.Unit = textconv::Utf8ToUtf16(settings.Unit);
        }
        // `invoice` may be null here; the mode is then mixed and a product's own basis stands.
        ApplyPriceBasis(snapshot, CalcModeOfDocument(invoice));
    }
    if (product != nullptr)
        line.Name = product->Name.GetValue();
    // A line that belongs to no document is left without computed amounts, and its before state
    // keeps the undiscounted prices.
    if (line.GetDocument() != nullptr) {
        before.Recalculate();
        after.Recalculate();
        // The before state keeps its prices after its discount, as one
        // taken from an invoice line does; its amounts were computed above.
        if (before.GetDiscount() > 0) {
            // Both prices are read before either is written, so the second cannot be derived from
            // an already replaced first. With a net price of 100 and a discount of 10 percent, the
            // before state ends with 90. Doing this ahead of Recalculate would let the discount
            // count twice in the amounts.
            const Money net = before.GetNetPriceAfterDiscount();
            const Money gross = before.GetGrossPriceAfterDiscount();
            before.GetProduct()->NetPrice = net;
            before.GetProduct()->GrossPrice = gross;
        }
    }
}

// `kind` goes in as the wanted kind and comes back as the stored kind of the edited document. The
// result is the id the object has after the editor, or 0 at once, with `kind` unchanged, when the
// kind is no invoice kind.
uint32_t NewSaleDocument(const TApplicationServices& services, int& kind, bool duplicate,
                         const TCustomer* customer, const TProductSelection* products,
                         QWidget* parent) {
    const auto wanted = static_cast<TDocumentKind>(kind);
    if (!IsInvoiceKind(wanted))
        return 0;
    // Asked before any object is built, so that a missing editor comes to light before there is
    // work to lose.
    services.Editing.RequireEditor(wanted);
    std::unique_ptr<TBasicDataObject> object =
        CreateDataObject(DocumentKindToTypeId(wanted), false);
    auto* document = dynamic_cast<TBasicInvoice*>(object.get());
    // A dynamic_cast of null gives null, so this one test covers both a type the factory cannot
    // make and an object of another class.
    if (document == nullptr)
        throw std::logic_error("no document class for kind " + std::to_string(kind));
    // Runs before InitSaleDocument, which then puts the clock's exact moment over the issue and
    // VAT dates.
    SetNewDocumentDates(*document, services.Clock.Day());
    const TMySettings& settings = services.Settings;
    TBasicDocumentData& data = RequiredPart(document->GetData(), "document data");
    TBasicInvoiceData& invoice = RequiredPart(document->GetInvoiceData(), "invoice data");
    document->IsNew = true;
    // The kind and the duplicate mark come before InitSaleDocument, which reads the mark to decide
    // whether payments are kept.
    data.Kind = StoredKind(wanted);
    data.Duplicate = duplicate;
    InitSaleDocument(services, *document);

    // A daily report has no single buyer, so a customer passed for it is ignored.
    if (customer != nullptr && wanted != kDocDailyReport)
        RequiredPart(data.GetRecipient(), "recipient").CopyValues(*customer, false, true);

    // Stands apart from the chain of classes below: a document can pass through this block and one
    // of those branches as well.
    if (auto* sale = dynamic_cast<TSaleDocument*>(document)) {
        TPaymentTerms& terms = RequiredPart(sale->GetPaymentTerms(), "payment terms");
        terms.DueDate = services.Clock.Moment();
        terms.Mode = static_cast<uint32_t>(settings.PaymentType);
        terms.Kind = static_cast<uint32_t>(settings.PaymentTiming);
        terms.Count = settings.PaymentTimingCount;
        RequiredPart(sale->GetSaleData(), "sale data").DelayedOwnershipTransfer =
            settings.DelayedOwnership;
    }

    // The class, not the kind, selects the branch. One class serves several kinds, which is why
    // the internal document is told apart inside it. The line initialisers capture by reference,
    // which is sound because AddLines calls them before it returns.
    if (auto* regular = dynamic_cast<TRegularInvoice*>(document)) {
        if (wanted != kDocInternal) {
            invoice.Territoriality = static_cast<uint32_t>(settings.Teritoriality);
            RequiredPart(regular->GetSaleData(), "sale data").ContinuousSale =
                settings.ContinuousSale;
        }
        // Set for each kind of this class: true for an internal document, false for the others.
        data.UndefinedRecipient = wanted == kDocInternal;
        AddLines<TRegInvoiceRecordBase>(regular->GetRecords(), products,
                                        [&](TRegInvoiceRecordBase& line, const TProduct* p) {
                                            InitInvoiceRecord(settings, line, p, *document);
                                        });
    } else if (auto* rr = dynamic_cast<TRRInvoice*>(document)) {
        TRRInvoiceData& fund = RequiredPart(rr->GetRRData(), "RR data");
        fund.CompensateFund = settings.CompensateVatRRFund;
        fund.Fund = static_cast<uint32_t>(settings.VatRRFund);
        fund.FundApproximate = settings.ApproximateVatRRFund;
        // Method 1 goes with a fund of 0 and method 2 with any other: a setting of 3 gives fund 3
        // and method 2.
        fund.FundMethod = settings.VatRRFund == 0 ? 1u : 2u;
        AddLines<TRegInvoiceRecordBase>(rr->GetRecords(), products,
                                        [&](TRegInvoiceRecordBase& line, const TProduct* p) {
                                            InitInvoiceRecord(settings, line, p, *document);
                                        });
    } else if (auto* daily = dynamic_cast<TDailyReport*>(document)) {
        AddLines<TRegInvoiceRecordBase>(daily->GetRecords(), products,
                                        [&](TRegInvoiceRecordBase& line, const TProduct* p) {
                                            InitInvoiceRecord(settings, line, p, *document);
                                        });
    } else if (auto* receipt = dynamic_cast<TReceipt*>(document)) {
        invoice.Territoriality = 0u;
        AddLines<TGrossPricedRecord>(receipt->GetRecords(), products,
                                     [&](TGrossPricedRecord& line, const TProduct* p) {
                                         InitReceiptRecord(settings, line, p);
                                     });
    } else if (auto* margin = dynamic_cast<TMarginInvoice*>(document)) {
        invoice.Territoriality = 0u;
        AddLines<TGrossPricedRecord>(margin->GetRecords(), products,
                                     [&](TGrossPricedRecord& line, const TProduct* p) {
                                         InitMarginInvoiceRecord(settings, line, p);
                                     });
    } else if (auto* note = dynamic_cast<TCrtNote*>(document)) {
        invoice.Territoriality = 0u;
        TCrtDocumentData& corrected = RequiredPart(note->GetCorrectedData(), "corrected data");
        // A correction note is issued by the buyer of the corrected invoice. The settings' own
        // name, address and tax id therefore go in as purchaser, besides being the issuer's. This
        // branch adds no lines, so a product selection has no effect.
        TCustomer& purchaser = RequiredPart(corrected.GetPurchaser(), "corrected purchaser");
        purchaser.Name = textconv::Utf8ToUtf16(settings.Name);
        purchaser.Address = textconv::Utf8ToUtf16(settings.Address);
        purchaser.VatId = textconv::Utf8ToUtf16(settings.NIP);
    } else if (auto* correction = dynamic_cast<TCrtInvoice*>(document)) {
        invoice.Territoriality = static_cast<uint32_t>(settings.Teritoriality);
        RequiredPart(correction->GetCorrectedData(), "corrected data").ContinuousSale =
            settings.ContinuousSale;
        AddLines<TCrtInvoiceRecord>(correction->GetRecords(), products,
                                    [&](TCrtInvoiceRecord& line, const TProduct* p) {
                                        // The correction itself is passed along, so its
                                        // calculation mode settles the basis of both states.
                                        InitCrtInvoiceRecord(settings, line, p, correction);
                                    });
    }

    // The id 0 together with the object tells the editor to work on this unsaved document.
    services.Editing.ShowEditor(wanted, document, 0, parent);
    // Read back only after the editor has closed, as the kind may have been changed there.
    kind = static_cast<int>(StoredKind(document->GetKind()));
    return document->Id;
}

uint32_t NewCrtInvoice(const TApplicationServices& services, uint32_t invoiceId, bool toZero,
                       QWidget* parent) {
    services.Editing.RequireEditor(kDocCorrectionInvoice);
    // The source is always built as a regular invoice, so `invoiceId` must be the id of one.
    std::unique_ptr<TBasicDataObject> invoiceObject =
        CreateDataObject(ObjectType::kRegularInvoice, false);
    std::unique_ptr<TBasicDataObject> correctionObject =
        CreateDataObject(ObjectType::kCrtInvoice, false);
    auto* invoice = dynamic_cast<TRegularInvoice*>(invoiceObject.get());
    auto* correction = dynamic_cast<TCrtInvoice*>(correctionObject.get());
    if (invoice == nullptr || correction == nullptr)
        throw std::logic_error("the invoice classes are not registered");
    invoice->Id = invoiceId;
    // The id has to be set first, since it tells the load which invoice to fetch.
    invoice->LoadFrom(services.Database.Server(), 1);
    SetNewDocumentDates(*correction, services.Clock.Day());
    correction->IsNew = true;
    // Takes the content over from the loaded invoice, so the steps after it can only complete or
    // replace what it has filled in.
    invoice->FillCorrectionInvoice(*correction, toZero);
    // A correction is a document of its own, made under today's settings.
    KeepSettingsContent(*correction, services.Settings);
    // The corrected invoice gives the seller; what it lacks of the seller's
    // tax ids the settings give (the corrected part keeps the invoice's).
    CompleteSellerTaxIds(services.Settings, RequiredPart(correction->GetIssuer(), "issuer"));
    // The id comes from the editor's answer and not from the object, unlike in NewSaleDocument.
    return services.Editing.ShowEditor(kDocCorrectionInvoice, correction, 0, parent).StoredId;
}

uint32_t CloneDocument(const TApplicationServices& services, uint32_t typeId, uint32_t id,
                       int& kind, bool duplicate, bool withAttached, QWidget* parent) {
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(typeId, false);
    auto* source = dynamic_cast<TBasicInvoice*>(object.get());
    // A type that is no invoice is passed over with 0 and without a message; `kind` keeps its
    // value.
    if (source == nullptr)
        return 0;
    source->Id = id;
    source->LoadFrom(services.Database.Server(), 1);
    // `source` stays alive until the editor of the copy has closed, because this call returns only
    // then.
    return CloneSaleDocument(services, *source, kind, duplicate, withAttached, parent);
}

// Copies the source, strips what belongs to the original alone, and either stores the copy as a
// package or leaves the storing to the editor. It returns 0 when attached documents cannot be
// numbered, when the source is no invoice kind, or when the user declines the package.
uint32_t CloneSaleDocument(const TApplicationServices& services, const TBasicInvoice& source,
                           int& kind, bool duplicate, bool withAttached, QWidget* parent) {
    // StorePackage numbers the attached documents from the templates without asking, which is
    // allowed in mode 2 only. The test applies even if the source turns out to have none attached.
    if (withAttached && services.Settings.SerialNoMode != 2) {
        translation::ShowMessageBox(GLS_LngStrW("INVOICESLISTWND", "CloningSlipsAutonumber"),
                                    translation::kMbError);
        return 0;
    }
    const TDocumentKind sourceKind = source.GetKind();
    if (!IsInvoiceKind(sourceKind))
        return 0;
    services.Editing.RequireEditor(sourceKind);
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(source.TypeId, false);
    auto* copy = dynamic_cast<TBasicInvoice*>(object.get());
    if (copy == nullptr)
        throw std::logic_error("no document class for type " + std::to_string(source.TypeId));

    SetNewDocumentDates(*copy, services.Clock.Day());
    copy->CopyAsNew(source, false);
    copy->IsNew = true;
    // The source's seller stays; a tax id or PESEL it lacks comes from the
    // settings, as on any new document.
    CompleteSellerTaxIds(services.Settings, RequiredPart(copy->GetIssuer(), "issuer"));
    // Payments were made against the original, so neither a duplicate nor a new copy takes them
    // over.
    RequiredPart(copy->GetPayments(), "payments").RemoveAll();
    TBasicDocumentData& data = RequiredPart(copy->GetData(), "document data");
    TBasicInvoiceData& invoice = RequiredPart(copy->GetInvoiceData(), "invoice data");
    const TDateTime now = services.Clock.Moment();
    // A duplicate gets just its mark and date here; number, issue date and sale dates stay as
    // copied from the original.
    if (duplicate) {
        data.DuplicateDate = now;
        data.Duplicate = true;
        invoice.PaymentInfoKept = false;
    } else {
        // A copy that is no duplicate is a new document: it states what
        // today's settings say, as any new document does; a duplicate
        // states what its original states.
        KeepSettingsContent(*copy, services.Settings);
        // Emptied so that the source's number cannot appear twice. StorePackage gives a new one
        // when it stores the copy.
        data.Number = WideString();
        data.IssueDate = now;
        invoice.VatDate = now;
        data.DuplicateDate = now;
        // Only sale documents have payment terms and a sale date, so other kinds skip this.
        if (auto* sale = dynamic_cast<TSaleDocument*>(copy)) {
            RequiredPart(sale->GetPaymentTerms(), "payment terms").DueDate = now;
            RequiredPart(sale->GetSaleData(), "sale data").SaleDate = now;
        }
    }

    TRemittanceFormsList& forms = RequiredPart(copy->GetRemittanceForms(), "remittance forms");
    TPaymentReceiptsList& receipts = RequiredPart(copy->GetPaymentReceipts(), "payment receipts");
    // Counts active entries only. With none, there is no package to store, and the copy opens
    // unsaved even if `withAttached` is set.
    const int32_t attached = forms.GetActiveCount() + receipts.GetActiveCount();
    if (!withAttached) {
        // Removes them from the copy's own lists; the source is const and keeps its documents.
        forms.RemoveAll();
        receipts.RemoveAll();
    }

    uint32_t result = 0;
    bool show = true;
    // StorePackage returns false only for a refusal. A failure while storing leaves as an
    // exception, so the editor does not open on a half-made package.
    if (withAttached && attached > 0)
        show = StorePackage(services, *copy, static_cast<int>(StoredKind(sourceKind)));
    if (show) {
        // A stored package opens by its id; otherwise the editor edits the
        // copy, which it stores itself.
        const uint32_t storedId = copy->Id;
        services.Editing.ShowEditor(sourceKind, storedId != 0 ? nullptr : copy, storedId, parent);
        // For a stored package this is the id given by StorePackage. Otherwise it is whatever id
        // the editor left on the copy.
        result = copy->Id;
    }
    // Set after a refused package too, where the result is 0, so callers should look at the result
    // first.
    kind = static_cast<int>(StoredKind(copy->GetKind()));
    return result;
}
