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

void TDBServer::OnCsvImportValue(TBasicDataObject* object, uint32_t fieldId, std::string& text,
                                 const TCsvImportFormat& format, bool& handled) {
    if (auto* customer = dynamic_cast<TCustomer*>(object);
        customer != nullptr && fieldId == kCustomerDiscount) {
        // The customer keeps a fraction and would clamp 5 (meant as 5 %) to
        // 1, a whole price given away: a cell outside 0 to 1 is refused. A
        // cell written as a percentage ("12 %", "12%") is read as one.
        std::string_view cell = text;
        while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t'))
            cell.remove_suffix(1);
        const bool percent = !cell.empty() && cell.back() == '%';
        if (percent)
            cell.remove_suffix(1);
        if (!percent && cell.find_first_not_of(" \t") == std::string_view::npos)
            return;  // empty: no discount, as always
        const std::optional<std::string> number = CsvPlainNumber(cell, format.DecimalSeparator);
        if (!number)
            throw ECsvCellRefused(GLS_LngStr("DBSERVER", "ERROR_CSV_DISCOUNT_NOT_A_NUMBER", text));
        const double discount = CanonicalTextToFloat(*number) / (percent ? 100.0 : 1.0);
        if (!(discount >= 0.0 && discount <= 1.0))
            throw ECsvCellRefused(GLS_LngStr("DBSERVER", "ERROR_CSV_DISCOUNT_RANGE", text));
        customer->Discount = discount;
        handled = true;
        return;
    }
    auto* product = dynamic_cast<TProduct*>(object);
    if (product == nullptr || (fieldId != kNetPrice && fieldId != kGrossPrice))
        return;
    const size_t separator = text.find(format.DecimalSeparator);
    const bool fine = separator != std::string::npos && text.size() - separator - 1 >= 3;
    product->PriceDecimals = static_cast<uint8_t>(fine ? 4 : 2);
}

void TDBServer::OnCsvImportValueSet(TBasicDataObject* object, uint32_t fieldId) {
    auto* product = dynamic_cast<TProduct*>(object);
    if (product == nullptr || fieldId != kTaxRate || product->TaxRate.GetValue() <= 0.0)
        return;
    // Rounded so that a fraction such as 0.07 gives the rate 7, not the
    // 7.000000000000001 of the binary product, which would count as a rate
    // of its own.
    product->TaxRate = RoundToDecimals(product->TaxRate.GetValue() * 100.0, 6);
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
    static Network::TDBServer server(*Dbstorage::DBStorage());
    SetDBServer(&server);
    return &server;
}
