#include "database/db_server.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "database/currency_requests.h"
#include "database/document_requests.h"
#include "database/numbering_services.h"
#include "database/payment_requests.h"
#include "framework/core/canonical_text.h"
#include "framework/core/number_field.h"
#include "framework/core/text_utils.h"
#include "framework/network/request_keys.h"
#include "framework/network/request_server.h"
#include "framework/objects/object_property.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/typed_properties.h"
#include "framework/storage/coded_error.h"
#include "framework/storage/global_container.h"
#include "model/amount_text.h"
#include "model/customer.h"
#include "model/money_arithmetic.h"
#include "model/number_fields.h"
#include "model/product.h"
#include "model/typed_values.h"
#include "platform/translation/lookup.h"

namespace Network {

namespace {

using Dbstorage::ECodedError;
namespace DbError = Dbstorage::DbError;

constexpr uint32_t kNetPrice = 466;
constexpr uint32_t kGrossPrice = 467;
constexpr uint32_t kTaxRate = 468;
constexpr uint32_t kCustomerDiscount = 437;

}  // namespace

bool ServiceCountsAsChange(int32_t exaction) {
    switch (exaction) {
        case ExAction::kUpdateExchangeRates:
        case ExAction::kNextSeqNoFromTemplate:
        case ExAction::kLastSeqNo:
        case ExAction::kIsSeqNoUsedElsewhere:
        case ExAction::kOtherDocumentsWithSeqNo:
        case ExAction::kSaleDocumentsDateRange:
        case ExAction::kSaleDocumentCount:
        case ExAction::kSaleDocumentYears:
        case ExAction::kPaymentDocumentsDateRange:
        case ExAction::kPaymentDocumentCount:
        case ExAction::kParentOfPaymentDocument:
            return false;
        default:
            return true;
    }
}

void RegisterApplicationServices(TDBServer& server) {
    // Each service of action 51 joins here with one line:
    //     server.SetExtendedAction(ExAction::k..., handler);
    server.SetExtendedAction(ExAction::kNextSeqNoFromTemplate, NextSeqNoFromTemplate);
    server.SetExtendedAction(ExAction::kLastSeqNo, LastSeqNo);
    RegisterCurrencyServices(server);
    RegisterDocumentServices(server);
    RegisterPaymentServices(server);
}

TDBServer::TDBServer(Dbstorage::TDBStorage& storage)
    : TDBServerCore(storage), FAppStorage(storage) {
    RegisterApplicationServices(*this);
}

WideString TDBServer::GetCustomErrorText(uint32_t) const {
    return {};
}

TExtendedAction TDBServer::SetExtendedAction(int32_t exaction, TExtendedAction service) {
    TExtendedAction previous;
    const auto found = FServices.find(exaction);
    if (found != FServices.end()) {
        previous = std::move(found->second);
        FServices.erase(found);
    }
    if (service)
        FServices.emplace(exaction, std::move(service));
    return previous;
}

std::vector<int32_t> TDBServer::ExtendedActions() const {
    std::vector<int32_t> codes;
    for (const auto& [code, service] : FServices)
        codes.push_back(code);
    return codes;
}

bool TDBServer::RequestMayChangeData(int32_t action) const {
    if (action != Action::kExtended)
        return TDBServerCore::RequestMayChangeData(action);
    if (!Params().Has(Keys::kExAction))
        return true;
    return ServiceCountsAsChange(Params().GetInteger(Keys::kExAction));
}

void TDBServer::DoExtendedAction() {
    if (!Params().Has(Keys::kExAction))
        throw ECodedError(DbError::kUnknownActionType);
    const auto found = FServices.find(Params().GetInteger(Keys::kExAction));
    if (found == FServices.end())
        throw ECodedError(DbError::kUnknownActionType);
    const TExtendedAction service = found->second;
    service(*this);
}

namespace {

constexpr uint32_t kProductDiscount = 465;

// The parts of a number in canonical form ("-12.5").
TTypedNumber CanonicalParts(const std::string& canonical) {
    TTypedNumber number;
    std::string body = canonical;
    if (!body.empty() && body[0] == '-') {
        number.Negative = true;
        body.erase(0, 1);
    }
    const size_t point = body.find('.');
    number.Whole = body.substr(0, point);
    if (point != std::string::npos)
        number.Fraction = body.substr(point + 1);
    return number;
}

// The number of a fraction (0.23) as the percentage it stands for (23):
// the point moved two places, exactly.
TTypedNumber TimesHundred(TTypedNumber number) {
    std::string fraction = number.Fraction;
    fraction.resize(std::max<size_t>(fraction.size(), 2), '0');
    number.Whole += fraction.substr(0, 2);
    number.Fraction = fraction.substr(2);
    return number;
}

// A cell of a number column read by the import's decimal separator: its
// parts, whether it was blank, and whether a '%' ended it (only where
// `percent` allows one). Throws ECsvCellRefused with `form` for a cell that
// is no plain number.
struct TCsvNumber {
    TTypedNumber Number;
    bool Empty = false;
    bool Percent = false;
};
TCsvNumber ReadCsvNumber(const std::string& text, char decimalSeparator, bool percent,
                         const std::string& form) {
    TCsvNumber cell;
    std::string_view number = text;
    while (!number.empty() && (number.back() == ' ' || number.back() == '\t'))
        number.remove_suffix(1);
    if (percent && !number.empty() && number.back() == '%') {
        cell.Percent = true;
        number.remove_suffix(1);
    }
    if (!cell.Percent && number.find_first_not_of(" \t") == std::string_view::npos) {
        cell.Empty = true;
        return cell;
    }
    const std::optional<std::string> canonical = CsvPlainNumber(number, decimalSeparator);
    if (!canonical)
        throw ECsvCellRefused(
            GLS_LngStr("DBSERVER", "ERROR_CSV_NOT_A_NUMBER",
                       GLS_StrArgsA(TextForMessage(text), std::string(1, decimalSeparator)), 2) +
            (form.empty() ? std::string() : " " + form));
    cell.Number = CanonicalParts(*canonical);
    return cell;
}

// The field's reading of a cell; a refusal as ECsvCellRefused, the way the
// column is written added to the field's form. A cell written as the
// fraction a percentage field keeps (`fraction`: 0.23 for 23 %) is checked
// as that percentage, and a refusal names the fraction's own form.
TFieldNumber CsvFieldNumber(const TTypedNumber& number, bool empty, const std::string& text,
                            const TNumberField& field, const std::string& form,
                            bool fraction = false) {
    try {
        return FieldNumberOf(fraction ? TimesHundred(number) : number, empty, text, field);
    } catch (const ETypedNumber& refused) {
        const TNumberField written{field.Min / 100.0, field.Max / 100.0, field.Places + 2,
                                   TNumberUnit::Plain, field.Empty};
        const std::string reason =
            fraction ? NumberRefusalText(text, refused.Fault(), written) : refused.what();
        throw ECsvCellRefused(form.empty() ? reason : reason + " " + form);
    }
}

// A discount written as a fraction ("0.05") or a percentage ("5 %"), read
// by kDiscountField: never clamped, rounded or made positive; empty is none.
double DiscountOfCell(const std::string& text, char decimalSeparator) {
    const std::string form = GLS_LngStr("DBSERVER", "ERROR_CSV_DISCOUNT_FORM");
    const TCsvNumber cell = ReadCsvNumber(text, decimalSeparator, true, form);
    return CsvFieldNumber(cell.Number, cell.Empty, text, kDiscountField, form, !cell.Percent).Value;
}

// A tax rate in percent from a cell holding the fraction the export writes
// ("0.23"), a percentage ("23 %") or one of the codes of the special rates
// (-1 exempt, -2 not applicable, -3 undefined), read by kTaxRateField: a
// plain 23 would be 2300 % and is refused, as an empty cell is.
double TaxRateOfCell(const std::string& text, char decimalSeparator) {
    const std::string form = GLS_LngStr("DBSERVER", "ERROR_CSV_RATE_FORM");
    const TCsvNumber cell = ReadCsvNumber(text, decimalSeparator, true, form);
    if (!cell.Empty && !cell.Percent && cell.Number.Negative &&
        cell.Number.Fraction.find_first_not_of('0') == std::string::npos &&
        (cell.Number.Whole == "1" || cell.Number.Whole == "2" || cell.Number.Whole == "3"))
        return -static_cast<double>(cell.Number.Whole[0] - '0');
    return CsvFieldNumber(cell.Number, cell.Empty, text, kTaxRateField, form, !cell.Percent).Value;
}

// A date's form in the import: the cell written in its date pattern.
std::optional<TTypedDay> CsvDateForm(std::string_view cell, const TCsvImportFormat& format) {
    TTypedDay day;
    if (!CsvDateParts(cell, format, day.Year, day.Month, day.Day))
        return std::nullopt;
    return day;
}

// The pattern's letters as the file writes a day: "DD.MM.YYYY" with the
// day's digits.
std::string DayInPattern(const TTypedDay& day, const TCsvImportFormat& format) {
    std::string text = format.DatePattern;
    const auto put = [&text](int32_t position, int32_t length, int value) {
        if (position == 0)
            return;
        for (int32_t i = length - 1; i >= 0; --i, value /= 10)
            text[static_cast<size_t>(position - 1 + i)] = static_cast<char>('0' + value % 10);
    };
    put(format.YearPosition, format.YearLength, day.Year);
    put(format.MonthPosition, 2, day.Month);
    put(format.DayPosition, 2, day.Day);
    return text;
}

// One cell of a field of a typed kind read by the kind's reader: a date is
// set into the property (true), a text of another kind left in `text` as
// the kind keeps it (false).
bool ImportTypedCell(TObjectProperty& property, const TValueFieldKind& kind, std::string& text,
                     const TCsvImportFormat& format, std::string& doubt) {
    const TValueCheck check =
        CheckTypedValue(kind.Kind, text, kind.EmptyAllowed,
                        [&format](std::string_view cell) { return CsvDateForm(cell, format); });
    const std::string shown = TextForMessage(text);
    const auto reason = [&shown](const char* key, std::string second = {}, std::string third = {}) {
        return GLS_LngStr("DBSERVER", key, GLS_StrArgsA(shown, std::move(second), std::move(third)),
                          3);
    };
    switch (check.Fault) {
        case TValueFault::None:
            break;
        case TValueFault::Empty:
            throw ECsvCellRefused(GLS_LngStr("DBSERVER", "ERROR_CSV_EMPTY_CELL"));
        case TValueFault::NotADate:
            throw ECsvCellRefused(reason("ERROR_CSV_NOT_A_DATE", format.DatePattern));
        case TValueFault::DateOutOfRange:
            // A two-digit year names the bounds as the file would write them.
            throw ECsvCellRefused(reason("ERROR_CSV_DATE_RANGE",
                                         DayInPattern(kEarliestTypedDay, format),
                                         DayInPattern(kLatestTypedDay, format)));
        case TValueFault::NotAnEmail:
            throw ECsvCellRefused(reason("ERROR_CSV_NOT_AN_EMAIL"));
        case TValueFault::CheckDigits:
            doubt = reason(kind.Kind == TValueKind::BankAccount ? "CSV_DOUBT_ACCOUNT"
                           : kind.Kind == TValueKind::VatId     ? "CSV_DOUBT_VAT_ID"
                                                                : "CSV_DOUBT_PESEL");
            break;
    }
    if (kind.Kind == TValueKind::Date) {
        if (auto* date = dynamic_cast<TDateProperty*>(&property)) {
            *date = check.Date;
            return true;
        }
    }
    text = check.Text;
    return false;
}

// The product the row makes, with the prices as the file gives them.
bool AgreesAtBasis(const TProduct& product, TPriceBasis basis) {
    TProduct computed;
    computed.Assign(product, false);
    computed.CalcBy = basis;
    computed.ComputeOtherPrice();
    return computed.NetPrice.GetValue() == product.NetPrice.GetValue() &&
           computed.GrossPrice.GetValue() == product.GrossPrice.GetValue();
}

}  // namespace

void TDBServer::OnCsvImportRowStart(TBasicDataObject*, const std::vector<uint32_t>&,
                                    const std::vector<std::string>&,
                                    const TCsvImportFormat& format) {
    FRowPrices = TRowPrices();
    FRowPrices.Separator = format.DecimalSeparator;
}

void TDBServer::OnCsvImportValue(TBasicDataObject* object, uint32_t fieldId, std::string& text,
                                 const TCsvImportFormat& format, bool& handled,
                                 std::string& doubt) {
    if (TObjectProperty* property = object->GetProperty(static_cast<int32_t>(fieldId))) {
        std::optional<TValueFieldKind> kind = ValueKindOfField(fieldId);
        if (!kind && property->GetTypeCode() == kTypeDate)
            kind = TValueFieldKind{TValueKind::Date, true};
        if (kind) {
            // A date is set here; a text goes on as the kind keeps it, to
            // the length check of its field.
            handled = ImportTypedCell(*property, *kind, text, format, doubt);
            return;
        }
    }
    if (auto* customer = dynamic_cast<TCustomer*>(object);
        customer != nullptr && fieldId == kCustomerDiscount) {
        customer->Discount = DiscountOfCell(text, format.DecimalSeparator);
        handled = true;
        return;
    }
    auto* product = dynamic_cast<TProduct*>(object);
    if (product == nullptr)
        return;
    switch (fieldId) {
        case kProductDiscount:
            product->Discount = DiscountOfCell(text, format.DecimalSeparator);
            handled = true;
            return;
        case kTaxRate:
            product->TaxRate = TaxRateOfCell(text, format.DecimalSeparator);
            handled = true;
            return;
        case kNetPrice:
        case kGrossPrice: {
            const TCsvNumber cell = ReadCsvNumber(text, format.DecimalSeparator, false, "");
            const TFieldNumber price =
                CsvFieldNumber(cell.Number, cell.Empty, text, kProductPriceField, "");
            handled = true;
            // An empty cell is a price not given: the other one is the base.
            if (!price.Given)
                return;
            (fieldId == kNetPrice ? FRowPrices.Net : FRowPrices.Gross) = true;
            (fieldId == kNetPrice ? product->NetPrice : product->GrossPrice) = price.Amount;
            // A price of three or more decimals keeps four.
            if (price.TypedDecimals >= 3)
                FRowPrices.Fine = true;
            product->PriceDecimals = static_cast<uint8_t>(FRowPrices.Fine ? 4 : 2);
            return;
        }
        default:
            return;
    }
}

bool TDBServer::OnCsvImportRowDone(TBasicDataObject* object, const std::vector<uint32_t>&) {
    auto* product = dynamic_cast<TProduct*>(object);
    if (product == nullptr)
        return false;
    bool chosen = false;
    TPriceBasis basis = kBasisNone;
    if (FRowPrices.Net && !FRowPrices.Gross) {
        basis = kBasisNet;
    } else if (FRowPrices.Gross && !FRowPrices.Net) {
        basis = kBasisGross;
    } else if (FRowPrices.Net && FRowPrices.Gross) {
        const bool net = AgreesAtBasis(*product, kBasisNet);
        const bool gross = AgreesAtBasis(*product, kBasisGross);
        if (!net && !gross) {
            TProduct computed;
            computed.Assign(*product, false);
            computed.CalcBy = kBasisNet;
            computed.ComputeOtherPrice();
            const int decimals = product->PriceDecimals.GetValue() == 4 ? 4 : 2;
            // The numbers as the file writes them.
            const auto written = [this](std::string text) {
                std::replace(text.begin(), text.end(), '.', FRowPrices.Separator);
                return text;
            };
            const double rate = product->TaxRate.GetValue() < 0 ? 0.0 : product->TaxRate.GetValue();
            throw ECsvCellRefused(
                GLS_LngStr(
                    "DBSERVER", "ERROR_CSV_PRICES_DISAGREE",
                    GLS_StrArgsA(
                        written(CurrencyToStorageText(product->NetPrice.GetValue(), decimals)),
                        written(CurrencyToStorageText(product->GrossPrice.GetValue(), decimals)),
                        written(PlainDecimalText(rate)),
                        written(CurrencyToStorageText(computed.GrossPrice.GetValue(), decimals))),
                    4),
                kGrossPrice);
        }
        if (net && gross) {
            // Either price may be the given one: the one a stored product of
            // the name is based on, else the net price, and the row is named.
            basis = StoredBasisOf(*product);
            chosen = basis == kBasisNone;
            if (chosen)
                basis = kBasisNet;
        } else {
            basis = net ? kBasisNet : kBasisGross;
        }
    }
    product->CalcBy = basis;
    product->ComputeOtherPrice();
    return chosen;
}

TPriceBasis TDBServer::StoredBasisOf(const TProduct& product) {
    const std::optional<std::vector<std::string>> keys = product.SamenessKeys();
    if (!keys || keys->empty())
        return kBasisNone;
    if (FStoredBasesStamp != ChangeStamp() || !FStoredBasesBuilt) {
        FStoredBases.clear();
        const Dbstorage::TGlobalContainer* products = FAppStorage.GetStore(ObjectType::kProduct);
        const Dbstorage::TGlobalContainer* directory =
            products != nullptr ? FAppStorage.GetStore(products->DirectoryStore()) : nullptr;
        std::unique_ptr<TBasicDataObject> entryScratch;
        std::unique_ptr<TBasicDataObject> productScratch;
        for (int32_t i = 0; directory != nullptr && i < directory->Count(); ++i) {
            const auto* entry =
                dynamic_cast<const TProductsDirItem*>(directory->PeekAt(i, entryScratch));
            const auto* stored = entry != nullptr
                                     ? dynamic_cast<const TProduct*>(products->Peek(
                                           entry->ProductId.GetValue(), productScratch))
                                     : nullptr;
            if (stored == nullptr)
                continue;
            if (const auto names = stored->SamenessKeys(); names && !names->empty())
                FStoredBases[names->front()] = static_cast<TPriceBasis>(stored->CalcBy.GetValue());
        }
        FStoredBasesStamp = ChangeStamp();
        FStoredBasesBuilt = true;
    }
    const auto found = FStoredBases.find(keys->front());
    if (found == FStoredBases.end() || (found->second != kBasisNet && found->second != kBasisGross))
        return kBasisNone;
    return found->second;
}

}  // namespace Network
