#pragma once

// The application's request server: the generic object actions of the core,
// plus action 51, whose "exaction" picks one of the application's services
// (numbering, currencies, document and payment requests), and the
// adjustments of imported products.
//
// Services are registered per sub-code with SetExtendedAction, each as one
// line of RegisterApplicationServices. A service reads its keys through
// Params(), checks them first (RequireKeys: FAIL 7), works on the storage and
// answers once through the server's writers. A missing "exaction" or one
// without a service answers FAIL 13. A coded error a service throws is
// answered as FAIL with that code, like the object actions' refusals.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/store_catalogue.h"
#include "framework/storage/server_core.h"
#include "model/product.h"

namespace Network {

class TDBServer;

// One service of action 51.
using TExtendedAction = std::function<void(TDBServer& server)>;

// The sub-codes of action 51.
namespace ExAction {
inline constexpr int32_t kNextSeqNoFromTemplate = 1;
inline constexpr int32_t kLastSeqNo = 2;
inline constexpr int32_t kRestoreDefaultCurrencies = 3;
inline constexpr int32_t kUpdateExchangeRates = 4;
inline constexpr int32_t kIsSeqNoUsedElsewhere = 5;
inline constexpr int32_t kDeleteOtherDocumentsWithSeqNo = 6;
inline constexpr int32_t kSaleDocumentsDateRange = 7;
inline constexpr int32_t kSaleDocumentCount = 8;
inline constexpr int32_t kPaymentDocumentsDateRange = 9;
inline constexpr int32_t kPaymentDocumentCount = 10;
inline constexpr int32_t kParentOfPaymentDocument = 11;
inline constexpr int32_t kDetachPaymentDocuments = 12;
inline constexpr int32_t kSettleDocuments = 13;
inline constexpr int32_t kSaleDocumentYears = 14;
inline constexpr int32_t kOtherDocumentsWithSeqNo = 15;
}  // namespace ExAction

// Whether a request of the service of sub-code `exaction` counts as a
// change of stored data (TDBServerCore::RequestMayChangeData): all but
// those that only read (numbers, counts, date ranges, the documents bearing
// a number, a payment document's invoice) and the rate update, which tells
// the storage itself when it set a rate (UpdateExchangeRates): a download
// that failed, or rates the currencies hold already, change nothing. A
// sub-code not known here counts.
bool ServiceCountsAsChange(int32_t exaction);

class TDBServer : public TDBServerCore {
  public:
    // One stored object: its type code and id.
    struct TObjectCoordinates {
        int32_t TypeId = 0;
        uint32_t Id = 0;
    };

    // Works on `storage`, which must outlive it; registers the services of
    // RegisterApplicationServices.
    explicit TDBServer(Dbstorage::TDBStorage& storage);

    Dbstorage::TDBStorage& AppStorage() const { return FAppStorage; }

    // The application defines no error codes above 25: an empty text.
    WideString GetCustomErrorText(uint32_t code) const override;

    // Makes sub-code `exaction` run `service` and returns the service it
    // replaces (empty when none); an empty `service` takes the sub-code out.
    TExtendedAction SetExtendedAction(int32_t exaction, TExtendedAction service);
    // The sub-codes that have a service, ascending.
    std::vector<int32_t> ExtendedActions() const;

    // A request of action 51 counts as a change when its service does
    // (ServiceCountsAsChange); one without a readable sub-code counts.
    bool RequestMayChangeData(int32_t action) const override;

  protected:
    void DoExtendedAction() override;

    // Imported products and customers: every number cell is read by the
    // description of its field (number_field.h, model/number_fields.h) and
    // kept exactly or refused with ECsvCellRefused, never clamped, rounded
    // or made positive. A tax rate is a fraction (0.23) or a percentage
    // ("23 %"), stored in percent, or one of the codes -1, -2 and -3; a
    // discount a fraction (0.05) or a percentage ("5 %"), empty is none; a
    // price with at least three digits after the import's decimal separator
    // gives the product 4 price decimals, else 2, and an empty price is not
    // given.
    void OnCsvImportRowStart(TBasicDataObject* object, const std::vector<uint32_t>& columns,
                             const std::vector<std::string>& values,
                             const TCsvImportFormat& format) override;
    // Every date cell and every cell of a field of a typed kind
    // (model/typed_values.h: a VAT id, a PESEL, an account, an e-mail
    // address) is read by its kind's one reader, the date in the import's
    // pattern: what the kind refuses is refused with ECsvCellRefused, the
    // kind's reason and the cell's text; a number whose check digits do
    // not match is kept as written and named in `doubt`.
    void OnCsvImportValue(TBasicDataObject* object, uint32_t fieldId, std::string& text,
                          const TCsvImportFormat& format, bool& handled,
                          std::string& doubt) override;
    // The price basis is the price the row gives; with both, the one they
    // agree at (the other price computed from it gives the other cell), and
    // the row is refused (blaming the gross price) when they agree at
    // neither. Prices that agree either way take the basis of the stored
    // product of the same name, else the net price, and the row counts as
    // one whose basis was chosen (true). The other price is computed from
    // the basis.
    bool OnCsvImportRowDone(TBasicDataObject* object,
                            const std::vector<uint32_t>& columns) override;

  private:
    // The price basis of the stored product named as `product` is (the
    // directory's products, read again whenever the stored data changed);
    // kBasisNone when none is stored or it has no basis.
    TPriceBasis StoredBasisOf(const TProduct& product);

    Dbstorage::TDBStorage& FAppStorage;
    std::map<int32_t, TExtendedAction> FServices;
    // Which prices the product row being imported gave, and whether one of
    // them had three or more decimals.
    struct TRowPrices {
        bool Net = false;
        bool Gross = false;
        bool Fine = false;
        char Separator = '.';  // the file's decimal separator
    };
    TRowPrices FRowPrices;
    std::unordered_map<std::string, TPriceBasis> FStoredBases;
    uint64_t FStoredBasesStamp = 0;
    bool FStoredBasesBuilt = false;
};

// Registers the services of action 51 with the server, one SetExtendedAction
// per sub-code; the server's constructor calls it.
void RegisterApplicationServices(TDBServer& server);

}  // namespace Network
