#pragma once

// Correction invoices read from their stored records for the VAT sales
// register, without building the document: the head's parts found by their
// links, the lines through the line store's owner index, each line's two
// states and their product snapshots by their links. The rates are summed
// and finished by the arithmetic the correction's own lines use
// (AddCorrectionLine, FinishedCorrectionRates), so the register read this
// way shows exactly what the loaded documents give.
//
// A correction some part of which is kept whole (an object handed out by
// pointer) or missing, or whose stored kind is not that of a correction
// invoice, cannot be read here: the caller reads that one from its objects.

#include <cstdint>
#include <functional>

#include "database/document_parts.h"
#include "database/invoice_records.h"
#include "database/record_part.h"
#include "database/store_catalogue.h"
#include "model/correction_invoice.h"
#include "model/item_line.h"

namespace Dbstorage {

class TCorrectionRecords {
  public:
    using TResult = TInvoiceRecords::TResult;

    // The stores of the storage; valid while they are not changed.
    explicit TCorrectionRecords(const TDBStorage& storage);

    // Whether the stores keep their records in the layouts read here;
    // false: read every correction from its objects.
    bool Usable() const { return FUsable; }
    const TGlobalContainer& Heads() const { return *FHeads.Part.Store; }

    // As TInvoiceRecords::ReadRegister, for the correction at the store
    // position: the date of sale is the corrected invoice's, the rates those
    // of the lines' differences.
    TResult ReadRegister(
        int32_t position, const std::function<bool(TDateTime vatDate)>& vatDateIn,
        const std::function<bool(const TRegisterHead& head, bool& secondCurrency)>& enters,
        TRegisterRow& row);

    // A hint that the head at the store position is read soon, its invoice
    // data (the VAT date) alone: stages 0 ... TInvoiceRecords::kPrefetchStages
    // - 1 in turn. Changes nothing that ReadRegister gives; a position beyond
    // the store is passed over.
    void Prefetch(int32_t position, int stage) const;

  private:
    // The rate and amounts of the state of the id; false when it or its
    // product snapshot is not a record.
    bool ReadState(uint32_t id, TCorrectionState& state);

    bool FUsable = false;
    THeadPart FHeads;
    TDocumentDataPart FData;
    TPartyPart FRecipients;
    TInvoiceDataPart FInvoiceData;
    TRecordPart FCorrected, FCorrectionData, FLines, FStates;
    TProductPart FProducts;
    const TObjectIndex* FLineIndex = nullptr;
    TRateGroups FGroups;  // reused from document to document
};

}  // namespace Dbstorage
