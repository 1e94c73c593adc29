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
#include "framework/network/request_keys.h"
#include "framework/storage/coded_error.h"
#include "model/customer.h"
#include "model/money_arithmetic.h"
#include "model/product.h"
#include "platform/context/application_context.h"
#include "platform/translation/lookup.h"

namespace Network {

namespace {

using Dbstorage::ECodedError;
namespace DbError = Dbstorage::DbError;

constexpr uint32_t kNetPrice = 466;
constexpr uint32_t kGrossPrice = 467;
constexpr uint32_t kTaxRate = 468;
constexpr uint32_t kCustomerDiscount = 437;

bool Holds(const std::vector<uint32_t>& columns, uint32_t column) {
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

}  // namespace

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

// A cell written as a fraction ("0.05") or as a percentage ("5 %", "5%"):
// its number in canonical form and whether it was a percentage; nothing for
// an empty cell. Throws ECsvCellRefused with `notANumberKey` for a cell that
// is neither.
struct TFractionCell {
    std::string Number;
    bool Percent = false;
};
std::optional<TFractionCell> ReadFractionCell(const std::string& text, char decimalSeparator,
                                              const char* notANumberKey) {
    std::string_view cell = text;
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t'))
        cell.remove_suffix(1);
    const bool percent = !cell.empty() && cell.back() == '%';
    if (percent)
        cell.remove_suffix(1);
    if (!percent && cell.find_first_not_of(" \t") == std::string_view::npos)
        return std::nullopt;
    std::optional<std::string> number = CsvPlainNumber(cell, decimalSeparator);
    if (!number)
        throw ECsvCellRefused(GLS_LngStr("DBSERVER", notANumberKey, text));
    return TFractionCell{std::move(*number), percent};
}

// A discount kept as a fraction from 0 to 1; the property would clamp 5
// (meant as 5 %) to 1, a whole price given away, so anything outside is
// refused. An empty cell is no discount.
double DiscountOfCell(const std::string& text, char decimalSeparator) {
    const std::optional<TFractionCell> cell =
        ReadFractionCell(text, decimalSeparator, "ERROR_CSV_DISCOUNT_NOT_A_NUMBER");
    if (!cell)
        return 0.0;
    const double discount = CanonicalTextToFloat(cell->Number) / (cell->Percent ? 100.0 : 1.0);
    if (!(discount >= 0.0 && discount <= 1.0))
        throw ECsvCellRefused(GLS_LngStr("DBSERVER", "ERROR_CSV_DISCOUNT_RANGE", text));
    return discount;
}

// A canonical number times 100, by moving its point: "0.07" gives "7",
// exactly what a person typing 7 gets, where the binary product would give
// 7.000000000000001, a rate of its own.
std::string HundredTimes(const std::string& number) {
    const size_t point = number.find('.');
    std::string whole = number.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : number.substr(point + 1);
    fraction.resize(std::max<size_t>(fraction.size(), 2), '0');
    whole += fraction.substr(0, 2);
    fraction.erase(0, 2);
    return fraction.empty() ? whole : whole + "." + fraction;
}

// A tax rate in percent from a cell holding the fraction the export writes
// ("0.23"), a percentage ("23 %") or one of the codes of the special rates
// (-1 exempt, -2 not applicable, -3 undefined); an empty cell is 0 %.
// Anything below 0 % or above 100 % is refused: a plain 23 is most likely
// meant as 23 %, and read as a fraction it would be 2300 %.
double TaxRateOfCell(const std::string& text, char decimalSeparator) {
    const std::optional<TFractionCell> cell =
        ReadFractionCell(text, decimalSeparator, "ERROR_CSV_RATE_NOT_A_NUMBER");
    if (!cell)
        return 0.0;
    const double value = CanonicalTextToFloat(cell->Number);
    if (!cell->Percent && (value == -1.0 || value == -2.0 || value == -3.0))
        return value;
    const double rate = cell->Percent ? value : CanonicalTextToFloat(HundredTimes(cell->Number));
    if (!(rate >= 0.0 && rate <= 100.0))
        throw ECsvCellRefused(GLS_LngStr("DBSERVER", "ERROR_CSV_RATE_RANGE", text));
    return rate == 0.0 ? 0.0 : rate;  // "-0" is 0 %
}

}  // namespace

void TDBServer::OnCsvImportValue(TBasicDataObject* object, uint32_t fieldId, std::string& text,
                                 const TCsvImportFormat& format, bool& handled) {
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
            const size_t separator = text.find(format.DecimalSeparator);
            const bool fine = separator != std::string::npos && text.size() - separator - 1 >= 3;
            product->PriceDecimals = static_cast<uint8_t>(fine ? 4 : 2);
            return;
        }
        default:
            return;
    }
}

void TDBServer::OnCsvImportRowDone(TBasicDataObject* object, const std::vector<uint32_t>& columns) {
    auto* product = dynamic_cast<TProduct*>(object);
    if (product == nullptr)
        return;
    const bool net = Holds(columns, kNetPrice);
    const bool gross = Holds(columns, kGrossPrice);
    const bool rate = Holds(columns, kTaxRate);
    TPriceBasis basis = kBasisGross;
    if (net && !gross) {
        basis = kBasisNet;
    } else if (net && gross && rate) {
        const Money computed =
            GrossFromNet(product->NetPrice.GetValue(), product->TaxRate.GetValue(),
                         product->PriceDecimals.GetValue());
        basis = computed == product->GrossPrice.GetValue() ? kBasisNet : kBasisGross;
    }
    product->CalcBy = basis;
    product->ComputeOtherPrice();
}

}  // namespace Network

Network::TDBServer* InstallDBServer() {
    struct TPart {
        Network::TDBServer server{*Dbstorage::DBStorage()};
    };
    Network::TDBServer& server = ApplicationContext().Part<TPart>().server;
    SetDBServer(&server);
    return &server;
}
