/*
 * Reads one correction invoice at a time into a row of the VAT sales register, straight from
 * stored records. The constructor binds each part to its store and settles whether the layouts
 * fit. ReadRegister then follows the links of a head, makes the cheap refusals first, and sums the
 * differences of the lines into rate groups. A part that cannot be read as a record ends the call
 * with TResult::Objects, a head that a callback turns down with TResult::Refused. FGroups is
 * shared by successive calls, so two calls on one object must not overlap.
 */
#include "database/correction_records.h"

#include <typeinfo>

#include "framework/storage/global_container.h"
#include "model/base_document.h"
#include "model/calc_mode.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/product.h"

namespace Dbstorage {

namespace {

using TForm = TRecordLayout::TForm;

// The positions of the values the correction's own parts read, in the
// order of their fields given to Prepare.
namespace CorrectionHead {
enum : size_t { DataLink, InvoiceDataLink, CorrectedLink, CorrectionDataLink };
}
namespace CorrectionLine {
enum : size_t { BeforeLink, AfterLink };
}
namespace CorrectionState {
// ProductLink is 3 because kStateProductLink is the fourth field given to FStates.Prepare.
// Reordering one list alone would still compile and read one field as another.
enum : size_t { Net, Gross, Tax, ProductLink };
}

}  // namespace

TCorrectionRecords::TCorrectionRecords(const TDBStorage& storage) {
    using namespace ObjectType;
    // The chain stops at the first part that does not fit and leaves the later ones unprepared, so
    // nothing may be read unless Usable() is true.
    FUsable =
        FHeads.Prepare(
            storage, kCrtInvoice, typeid(TCrtInvoice),
            {kDocumentDataLink, kInvoiceDataLink, kCorrectedDataLink, kCrtInvoiceDataLink}) &&
        FData.Prepare(storage) && FRecipients.Prepare(storage) && FInvoiceData.Prepare(storage) &&
        FCorrected.Prepare(storage, kCrtDocumentData, typeid(TCrtDocumentData),
                           {{644, TForm::Date}}) &&
        FCorrectionData.Prepare(storage, kCrtInvoiceData, typeid(TCrtInvoiceData), {}) &&
        FLines.Prepare(storage, kCrtInvoiceRecord, typeid(TCrtInvoiceRecord),
                       {{kBeforeStateLink, TForm::Fixed4}, {kAfterStateLink, TForm::Fixed4}}) &&
        FStates.Prepare(storage, kCrtSubrecord, typeid(TCrtSubrecord),
                        {{1102, TForm::Fixed8},
                         {1103, TForm::Fixed8},
                         {1104, TForm::Fixed8},
                         {kStateProductLink, TForm::Fixed4}}) &&
        FProducts.Prepare(storage);
    if (!FUsable)
        return;
    // The lines of a correction are found only through this index, so a store without it makes the
    // whole reader unusable. The store pointer is there to ask only after Prepare has succeeded.
    FLineIndex = FLines.Store->FindIndex(static_cast<uint32_t>(kCorrectionLineOwnerField));
    FUsable = FLineIndex != nullptr;
}

void TCorrectionRecords::Prefetch(int32_t position, int stage) const {
    if (position >= FHeads.Part.Store->Count())
        return;
    const std::string_view head = FHeads.Part.Store->RecordAt(position);
    // Stage 0 asks for the bytes of the head alone. Later stages read a link out of those bytes,
    // so they help only after stage 0; stage 1 becomes stage 0 of the invoice data store.
    if (stage == 0) {
        __builtin_prefetch(head.data());
        return;
    }
    if (FHeads.Part.InPlace(head))
        FInvoiceData.Part.Store->PrefetchRecordOfId(
            FHeads.Link(head, CorrectionHead::InvoiceDataLink), stage - 1);
}

// The rate comes from the product snapshot, the amounts from the state itself. Both records are
// checked before the first assignment, so a false result leaves the state untouched.
bool TCorrectionRecords::ReadState(uint32_t id, TCorrectionState& state) {
    const std::string_view record = FStates.Record(id);
    if (record.empty())
        return false;
    FStates.Open(record);
    const std::string_view product =
        FProducts.Record(FStates.Fixed<uint32_t>(record, CorrectionState::ProductLink));
    if (product.empty())
        return false;
    state.TaxRate = FProducts.TaxRate(product);
    state.Net = FStates.Fixed<Money>(record, CorrectionState::Net);
    state.Tax = FStates.Fixed<Money>(record, CorrectionState::Tax);
    state.Gross = FStates.Fixed<Money>(record, CorrectionState::Gross);
    return true;
}

// The row is complete only when the result is TResult::Row. SecondCurrency may already have
// changed when a later step gives up.
TCorrectionRecords::TResult TCorrectionRecords::ReadRegister(
    int32_t position, const std::function<bool(TDateTime vatDate)>& vatDateIn,
    const std::function<bool(const TRegisterHead& head, bool& secondCurrency)>& enters,
    TRegisterRow& row) {
    const std::string_view head = FHeads.Part.Store->RecordAt(position);
    if (head.empty())
        return TResult::Objects;
    FHeads.Part.Open(head);
    // Most heads lie outside the period: the VAT date comes first, alone.
    const std::string_view invoiceDataRecord =
        FInvoiceData.Record(FHeads.Link(head, CorrectionHead::InvoiceDataLink));
    if (invoiceDataRecord.empty())
        return TResult::Objects;
    TRegisterHead values;
    values.VatDate = FInvoiceData.VatDate(invoiceDataRecord);
    if (!vatDateIn(values.VatDate))
        return TResult::Refused;
    const std::string_view dataRecord = FData.Record(FHeads.Link(head, CorrectionHead::DataLink));
    if (dataRecord.empty())
        return TResult::Objects;
    const TStoredDocumentData data = FData.Read(dataRecord);
    values.Kind = data.Kind;
    // A correction keeps its own kind whatever its record holds: a record
    // of another kind is left to the object, which tells what it reads as.
    if (values.Kind != StoredKind(kDocCorrectionInvoice))
        return TResult::Objects;
    const TStoredInvoiceData invoiceData = FInvoiceData.Read(invoiceDataRecord);
    // Replaces the partly filled head, whose VatDate and Kind served only the checks above, by the
    // full one that the callback judges.
    values = RegisterHeadOf(data, invoiceData);
    // Reset first, since the row may still hold the value of the correction before and the
    // callback may leave the flag alone.
    row.SecondCurrency = false;
    if (!enters(values, row.SecondCurrency))
        return TResult::Refused;

    const std::string_view recipientRecord = FRecipients.Record(data.RecipientLink);
    const std::string_view corrected =
        FCorrected.Record(FHeads.Link(head, CorrectionHead::CorrectedLink));
    const uint32_t correctionDataId = FHeads.Link(head, CorrectionHead::CorrectionDataLink);
    // The correction data record is only tested for being there; its id is what the line index is
    // searched by.
    if (recipientRecord.empty() || corrected.empty() ||
        FCorrectionData.Record(correctionDataId).empty())
        return TResult::Objects;
    const TStoredParty recipient = FRecipients.ReadTexts(recipientRecord);
    FCorrected.Open(corrected);

    // The amounts come as the states keep them: only the mode and the
    // second currency's settings count.
    TCalcSettings settings;
    settings.CalcMode = CalcModeOf(invoiceData.CalcMode);
    settings.Conversion = ConversionSettingsOf(data);
    const TLineCalcContext context = TLineCalcContext::Of(settings);

    // Cleared at the start and not at the end, because a return from inside the loop leaves sums
    // of a half-read correction behind.
    FGroups.Clear();
    const uint32_t count = FLineIndex->Count(correctionDataId);
    for (uint32_t k = 0; k < count; ++k) {
        const std::string_view line = FLines.Record(FLineIndex->IdAt(correctionDataId, k));
        // One unreadable line gives up the whole correction, as leaving it out would give wrong
        // sums. With no lines at all, the loop is skipped and a row is still returned.
        if (line.empty())
            return TResult::Objects;
        FLines.Open(line);
        TCorrectionState before, after;
        if (!ReadState(FLines.Fixed<uint32_t>(line, CorrectionLine::BeforeLink), before) ||
            !ReadState(FLines.Fixed<uint32_t>(line, CorrectionLine::AfterLink), after))
            return TResult::Objects;
        AddCorrectionLine(FGroups, before, after, context, row.SecondCurrency);
    }
    row.Rates = FinishedCorrectionRates(FGroups, context, row.SecondCurrency);
    row.Number = data.Number;
    row.IssueDate = data.IssueDate;
    // Index 0 is field 644, the one field FCorrected was prepared with.
    row.SaleDate = FCorrected.Fixed<TDateTime>(corrected, 0);
    row.RecipientName = recipient.Name;
    row.RecipientAddress = recipient.Address;
    row.RecipientVatId = recipient.VatId;
    return TResult::Row;
}

}  // namespace Dbstorage
