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

#include "database/store_catalogue.h"
#include "framework/network/server_core.h"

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

  protected:
    void DoExtendedAction() override;

    // Imported products: a price with at least three digits after the
    // import's decimal separator gives the product 4 price decimals, else 2.
    // A tax rate is a fraction (0.23) or a percentage ("23 %"), stored in
    // percent, or one of the codes -1, -2 and -3; a discount of a customer
    // or a product a fraction from 0 to 1 or a percentage ("5 %"). A rate
    // outside 0 % to 100 % (other than a code), a discount outside 0 to 1
    // and a cell of either that is no number are refused with
    // ECsvCellRefused, never clamped.
    void OnCsvImportValue(TBasicDataObject* object, uint32_t fieldId, std::string& text,
                          const TCsvImportFormat& format, bool& handled) override;
    // Chooses the price basis from the prices the row carried (net only: net;
    // net, gross and a rate: net when the gross follows from the net, else
    // gross; otherwise gross) and recomputes the other price from it.
    void OnCsvImportRowDone(TBasicDataObject* object,
                            const std::vector<uint32_t>& columns) override;

  private:
    Dbstorage::TDBStorage& FAppStorage;
    std::map<int32_t, TExtendedAction> FServices;
};

// Registers the services of action 51 with the server, one SetExtendedAction
// per sub-code; the server's constructor calls it.
void RegisterApplicationServices(TDBServer& server);

}  // namespace Network

// The process's single request server, over DBStorage(), built on first use.
// Each call installs it as DBServer() and returns it.
Network::TDBServer* InstallDBServer();
