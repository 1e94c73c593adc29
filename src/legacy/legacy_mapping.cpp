/*
 * Fills objects of the current model from records of the earlier data files, field by field. The
 * document converters build on one another: the common head comes first, then the invoice part,
 * then the sale part, while payment documents extend the head directly. Codes are translated or
 * range-checked on the way, and an unknown code mostly leaves the new object's default in place.
 * Nothing is rolled back when a conversion throws, so the target then holds the fields set so far.
 * No state is kept between calls; the currency lookup is passed down through each level that needs
 * it.
 */
#include "legacy/legacy_mapping.h"

#include <cmath>

#include "legacy/legacy_errors.h"

namespace {

// The currency id of the złoty, first in the built-in list.
constexpr uint32_t kZlotyCurrencyId = 1;

}  // namespace

namespace Legacy {

// Only EMathError is translated; any other exception from the step passes through unchanged.
// Assignments the step made before the throw remain.
void CarryMathErrorsAsFormatErrors(const std::function<void()>& step) {
    try {
        step();
    } catch (const EMathError& error) {
        throw ELegacy_BadAmount(error.what());
    }
}

// Infinities are rejected as well as NaN, since std::isfinite is false for both.
double RequireFiniteNumber(double value, TLegacyNumberField field) {
    if (std::isfinite(value))
        return value;
    // The tax rate wording is the fallback for any field not tested below.
    const char* what = "tax rate";
    if (field == TLegacyNumberField::Quantity)
        what = "quantity";
    else if (field == TLegacyNumberField::FundPercent)
        what = "fund percentage";
    throw ELegacy_NotANumber(field,
                             std::string("The ") + what + " of an earlier record is not a number.");
}

// Each exchange returns at once, so a swapped value is not swapped back by the next test. For
// example, 4 gives 5, 5 gives 4, 9 stays 9, and 0 or 14 gives 0.
uint32_t ConvertDocumentKind(uint8_t oldKind) {
    if (oldKind == 4)
        return 5;
    if (oldKind == 5)
        return 4;
    return oldKind >= 1 && oldKind <= 13 ? oldKind : 0;
}

uint8_t ConvertPrintedBy(uint8_t oldValue) {
    return oldValue == 1 ? 1 : 0;
}

void ConvertCustomer(TCustomer& customer, const TLegacy_Entity& entity) {
    customer.Name.SetUTF8Text(entity.Name);
    customer.VatId.SetUTF8Text(entity.NIP);
    customer.Address.SetUTF8Text(entity.Address);
    customer.Phone.SetUTF8Text(entity.Phone);
    customer.BankAccount.SetUTF8Text(entity.Account);
    customer.Regon.SetUTF8Text(entity.REGON);
    customer.Krs.SetUTF8Text(entity.KRS);
    customer.Pesel.SetUTF8Text(entity.PESEL);
    customer.IdNumber.SetUTF8Text(entity.IdNumber);
    customer.IdIssuer.SetUTF8Text(entity.IdIssuer);
    customer.IdDate = entity.IdDate;
    // The codes 1 and 2 trade places between the two models, so a plain copy would put customers
    // in the wrong category.
    switch (entity.Category) {
        case 0:
            customer.Category = 0u;
            break;
        case 1:
            customer.Category = 2u;
            break;
        case 2:
            customer.Category = 1u;
            break;
        default:
            break;
    }
    customer.Remarks.SetUTF8Text(entity.Remarks);
    customer.Discount = entity.Discount;
}

void ConvertProduct(TProduct& product, const TLegacy_Product& old) {
    product.Name.SetUTF8Text(old.Name);
    product.StatSymbol.SetUTF8Text(old.Symbol);
    product.Unit.SetUTF8Text(old.Unit);
    product.Discount = old.Discount;
    product.NetPrice = old.NetPrice;
    product.GrossPrice = old.GrossPrice;
    // A rate that is not finite throws here, after the texts and prices are set but before CalcBy
    // is.
    product.TaxRate = RequireFiniteNumber(old.TaxRate, TLegacyNumberField::TaxRate);
    product.CalcBy = ConvertCalculationBase(old.CalculationBase);
}

uint32_t ConvertCalculationBase(TLegacy_CalculationBase base) {
    switch (base) {
        case TLegacy_CalculationBase::ByNet:
            return kBasisNet;
        case TLegacy_CalculationBase::ByGross:
            return kBasisGross;
        case TLegacy_CalculationBase::None:
            break;
    }
    // Reached for None and also for a value outside the enumeration, so a damaged base ends up as
    // no basis.
    return kBasisNone;
}

void ConvertQuantity(TProductQuantity& quantity, const TLegacy_ProductQuantity& old) {
    quantity.Decimal = old.IsDecimal;
    quantity.Quantity = RequireFiniteNumber(old.Value, TLegacyNumberField::Quantity);
}

void ConvertDocumentData(TBasicDocument& document, const TLegacy_BasicDocument& old,
                         const TCurrencyIdLookup& currencyId) {
    TBasicDocumentData& data = *document.GetData();
    // The converted kind is kept for the recalculation mode below, which therefore tests the new
    // numbering, not the old one.
    const uint32_t kind = ConvertDocumentKind(old.DocumentType);
    data.Kind = kind;
    data.Number.SetUTF8Text(old.Number);
    data.IssueDate = old.IssueDate;
    data.IssuePlace.SetUTF8Text(old.PlaceOfIssue);
    data.Agreement.SetUTF8Text(old.Agreement);
    data.PrintedBy = static_cast<uint32_t>(ConvertPrintedBy(old.PrintedBy));
    data.Duplicate = old.Duplicate;
    data.DuplicateDate = old.DuplicateDate;
    data.Remarks.SetUTF8Text(old.Remarks);
    // Zero means no currency found. It stays zero when the old document has no currency record,
    // and the lookup is then not called.
    int32_t currency = 0;
    if (old.CurrencyRecord != nullptr) {
        const std::string& code = old.CurrencyRecord->ISOCode;
        currency = currencyId(code);
    }
    // Zero and negative ids both fall back to the złoty, so the cast to unsigned never sees a
    // negative number.
    data.Currency = currency > 0 ? static_cast<uint32_t>(currency) : kZlotyCurrencyId;
    data.Recalculate = old.RecalcBetweenCurrencies != 0;
    if (old.RecalcBetweenCurrencies != 0)
        data.RecalcCurrency = kZlotyCurrencyId;
    // The rate in ten-thousandths as the number it stands for.
    data.ExchangeRate = static_cast<double>(old.ExchangeRate) / static_cast<double>(kMoneyPerUnit);
    data.Denominator = old.Denominator;
    // With the new numbering, a receipt (7) gets 1 and a VAT invoice (1) gets 2. An unknown kind,
    // converted to 0, also gets 2.
    data.RecalcMode = (kind == 4 || kind == 5 || kind == 7 || kind == 9) ? 1u : 2u;
    data.UndefinedRecipient = old.UndefinedRecipient != 0;
    data.Language = static_cast<uint32_t>(old.Language);
}

void ConvertInvoiceData(TBasicInvoice& invoice, const TLegacy_BasicInvoice& old,
                        const TCurrencyIdLookup& currencyId) {
    // Must run first: the VAT date at the end is read back from the issue date this call stores.
    ConvertDocumentData(invoice, old, currencyId);
    TBasicInvoiceData& data = *invoice.GetInvoiceData();
    if (old.Territoriality <= 2)
        data.Territoriality = static_cast<uint32_t>(old.Territoriality);
    data.Discount = old.Discount;
    if (old.DiscountType <= 3)
        data.DiscountType = static_cast<uint32_t>(old.DiscountType);
    // This replaces the discount the recipient got from its own party record, so the snapshots
    // have to be converted before this function runs.
    if (old.DiscountType == 1) {
        if (TCustomer* recipient = invoice.GetRecipient())
            recipient->Discount = old.Discount;
    }
    // Taken from the new document rather than the old record, so both dates agree after the setter
    // has applied its date rules.
    data.VatDate = invoice.GetData()->IssueDate.GetValue();
}

void ConvertSaleDocument(TSaleDocument& document, const TLegacy_SaleDocument& old,
                         const TCurrencyIdLookup& currencyId) {
    // The usual roles: the seller issues and the purchaser receives. Documents with other roles
    // call the function below directly.
    ConvertSaleDocumentWithParties(document, old, old.Seller, old.Purchaser, currencyId);
}

void ConvertSaleDocumentWithParties(TSaleDocument& document, const TLegacy_SaleDocument& old,
                                    const TLegacy_Entity& issuer, const TLegacy_Entity& recipient,
                                    const TCurrencyIdLookup& currencyId) {
    // Both snapshots are filled before ConvertInvoiceData, which may overwrite the recipient's
    // discount; the reverse order would lose that value. A missing snapshot is skipped.
    if (TCustomer* snapshot = document.GetIssuer())
        ConvertCustomer(*snapshot, issuer);
    if (TCustomer* snapshot = document.GetRecipient())
        ConvertCustomer(*snapshot, recipient);
    ConvertInvoiceData(document, old, currencyId);
    TSaleDocumentData& sale = *document.GetSaleData();
    sale.SaleDate = old.DateOfSale;
    sale.ContinuousSale = old.ContinuousSale != 0;
    if (TPaymentTerms* terms = document.GetPaymentTerms()) {
        if (old.PaymentTerms.TermKind <= 3)
            terms->Kind = static_cast<uint32_t>(old.PaymentTerms.TermKind);
        // Count and due date are copied even when the kind is out of range and keeps its default.
        terms->Count = static_cast<int32_t>(old.PaymentTerms.TermCount);
        terms->DueDate = old.PaymentTerms.PaymentDate;
        if (old.PaymentTerms.PaymentType <= TLegacy_PaymentTerms::Skip)
            terms->Mode = static_cast<uint32_t>(old.PaymentTerms.PaymentType);
    }
    sale.DelayedOwnershipTransfer = old.DelayedOwnershipTransfer != 0;
}

void ConvertPaymentDocument(TPaymentDocument& document, const TLegacy_PaymentDocument& old,
                            const TCurrencyIdLookup& currencyId) {
    ConvertDocumentData(document, old, currencyId);
    document.GetData()->PrintWithPayment = old.PrintWithParent != 0;
    TPaymentDocumentData& data = *document.GetPaymentData();
    // What the old record yields from its invoice follows the invoice's
    // totals (a correction's payer by the sign of its gross difference).
    CarryMathErrorsAsFormatErrors([&] {
        // The getters are used instead of stored fields because a linked document takes these
        // values from its invoice, which can involve arithmetic that fails.
        data.Remitter.SetUTF8Text(old.GetRemitter());
        data.Recipient.SetUTF8Text(old.GetRecipient());
        data.Amount = old.GetAmount();
    });
    data.RemitterFromInvoice = old.RemitterFromParent != 0;
    data.RecipientFromInvoice = old.RecipientFromParent != 0;
    data.AmountFromInvoice = old.AmountFromParent != 0;
}

void ConvertRemittanceForm(TRemittanceForm& form, const TLegacy_RemittanceForm& old,
                           const TCurrencyIdLookup& currencyId) {
    ConvertPaymentDocument(form, old, currencyId);
    TRemittanceFormData& data = *form.GetRemittanceData();
    if (old.PaymentMode <= 1)
        data.PaymentMode = static_cast<uint32_t>(old.PaymentMode);
    // Both codes are fetched inside the guarded step but checked after it. If a getter throws, the
    // function is left and these initial zeros are never stored.
    uint8_t transactionType = 0;
    uint8_t purpose = 0;
    CarryMathErrorsAsFormatErrors([&] {
        data.RemitterAccount.SetUTF8Text(old.GetRemittersAccount());
        data.RecipientAccount.SetUTF8Text(old.GetRecipientsAccount());
        transactionType = old.GetTransactionType();
        purpose = old.GetFormPurpose();
    });
    if (transactionType <= 1)
        data.TransactionType = static_cast<uint32_t>(transactionType);
    if (purpose <= 1)
        data.Purpose = static_cast<uint32_t>(purpose);
}

void ConvertPaymentReceipt(TPaymentReceipt& receipt, const TLegacy_PaymentReceipt& old,
                           const TCurrencyIdLookup& currencyId) {
    ConvertPaymentDocument(receipt, old, currencyId);
}

}  // namespace Legacy
