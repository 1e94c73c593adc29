#include "database/correction_records.h"

#include <typeinfo>

#include "framework/storage/global_container.h"
#include "model/calc_mode.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/product.h"

namespace Dbstorage {

namespace {

using TForm = TRecordLayout::TForm;

// The positions of the values each part reads, in the order of the fields
// given to Prepare.
namespace CorrectionHead {
enum : size_t { DataLink, InvoiceDataLink, CorrectedLink, CorrectionDataLink };
}
namespace CorrectionData {
enum : size_t {
    Kind,
    Number,
    IssueDate,
    Duplicate,
    Currency,
    Recalculate,
    RecalcCurrency,
    ExchangeRate,
    Denominator,
    RecalcMode,
    RecipientLink,
};
}
namespace CorrectionRecipient {
enum : size_t { Name, Address, VatId };
}
namespace CorrectionInvoiceData {
enum : size_t { CalcMode, Territory, VatDate };
}
namespace CorrectionLine {
enum : size_t { BeforeLink, AfterLink };
}
namespace CorrectionState {
enum : size_t { Net, Gross, Tax, ProductLink };
}

}  // namespace

TCorrectionRecords::TCorrectionRecords(const TDBStorage& storage) {
    using namespace ObjectType;
    FUsable =
        FHeads.Prepare(storage, kCrtInvoice, typeid(TCrtInvoice),
                       {{kDocumentDataLink, TForm::Fixed4},
                        {kInvoiceDataLink, TForm::Fixed4},
                        {kCorrectedDataLink, TForm::Fixed4},
                        {kCrtInvoiceDataLink, TForm::Fixed4}}) &&
        FData.Prepare(storage, kBasicDocumentData, typeid(TBasicDocumentData),
                      {{92, TForm::Fixed4},
                       {93, TForm::Text1},
                       {94, TForm::Date},
                       {98, TForm::Fixed1},
                       {101, TForm::Fixed4},
                       {102, TForm::Fixed1},
                       {103, TForm::Fixed4},
                       {104, TForm::Fixed8},
                       {105, TForm::Fixed4},
                       {107, TForm::Fixed4},
                       {kRecipientLink, TForm::Fixed4}}) &&
        FRecipients.Prepare(storage, kCustomer, typeid(TCustomer),
                            {{422, TForm::Text2}, {424, TForm::Text2}, {423, TForm::Text1}}) &&
        FInvoiceData.Prepare(storage, kBasicInvoiceData, typeid(TBasicInvoiceData),
                             {{140, TForm::Fixed4}, {135, TForm::Fixed4}, {138, TForm::Date}}) &&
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
        FProducts.Prepare(storage, kProduct, typeid(TProduct), {{468, TForm::Fixed8}});
    if (!FUsable)
        return;
    FLineIndex = FLines.Store->FindIndex(static_cast<uint32_t>(kCorrectionLineOwnerField));
    FUsable = FLineIndex != nullptr;
}

void TCorrectionRecords::Prefetch(int32_t position, int stage) const {
    if (position >= FHeads.Store->Count())
        return;
    const std::string_view head = FHeads.Store->RecordAt(position);
    if (stage == 0) {
        __builtin_prefetch(head.data());
        return;
    }
    if (FHeads.InPlace(head))
        FInvoiceData.Store->PrefetchRecordOfId(
            FHeads.Fixed<uint32_t>(head, CorrectionHead::InvoiceDataLink), stage - 1);
}

bool TCorrectionRecords::ReadState(uint32_t id, TCorrectionState& state) {
    const std::string_view record = FStates.Record(id);
    if (record.empty())
        return false;
    FStates.Open(record);
    const std::string_view product =
        FProducts.Record(FStates.Fixed<uint32_t>(record, CorrectionState::ProductLink));
    if (product.empty())
        return false;
    FProducts.Open(product);
    state.TaxRate = FProducts.Fixed<double>(product, 0);
    state.Net = FStates.Fixed<Money>(record, CorrectionState::Net);
    state.Tax = FStates.Fixed<Money>(record, CorrectionState::Tax);
    state.Gross = FStates.Fixed<Money>(record, CorrectionState::Gross);
    return true;
}

TCorrectionRecords::TResult TCorrectionRecords::ReadRegister(
    int32_t position, const std::function<bool(TDateTime vatDate)>& vatDateIn,
    const std::function<bool(const TRegisterHead& head, bool& secondCurrency)>& enters,
    TRegisterRow& row) {
    const std::string_view head = FHeads.Store->RecordAt(position);
    if (head.empty())
        return TResult::Objects;
    FHeads.Open(head);
    // Most heads lie outside the period: the VAT date comes first, alone.
    const std::string_view invoiceData =
        FInvoiceData.Record(FHeads.Fixed<uint32_t>(head, CorrectionHead::InvoiceDataLink));
    if (invoiceData.empty())
        return TResult::Objects;
    FInvoiceData.Open(invoiceData);
    TRegisterHead values;
    values.VatDate = FInvoiceData.Fixed<TDateTime>(invoiceData, CorrectionInvoiceData::VatDate);
    if (!vatDateIn(values.VatDate))
        return TResult::Refused;
    const std::string_view data =
        FData.Record(FHeads.Fixed<uint32_t>(head, CorrectionHead::DataLink));
    if (data.empty())
        return TResult::Objects;
    FData.Open(data);
    values.Kind = FData.Fixed<uint32_t>(data, CorrectionData::Kind);
    // A correction keeps its own kind whatever its record holds: a record
    // of another kind is left to the object, which tells what it reads as.
    if (values.Kind != StoredKind(kDocCorrectionInvoice))
        return TResult::Objects;
    values.Territory = FInvoiceData.Fixed<uint32_t>(invoiceData, CorrectionInvoiceData::Territory);
    values.Duplicate = FData.Fixed<uint8_t>(data, CorrectionData::Duplicate) != 0;
    values.Currency = FData.Fixed<uint32_t>(data, CorrectionData::Currency);
    values.Recalculate = FData.Fixed<uint8_t>(data, CorrectionData::Recalculate) != 0;
    values.RecalcCurrency = FData.Fixed<uint32_t>(data, CorrectionData::RecalcCurrency);
    row.SecondCurrency = false;
    if (!enters(values, row.SecondCurrency))
        return TResult::Refused;

    const std::string_view recipient =
        FRecipients.Record(FData.Fixed<uint32_t>(data, CorrectionData::RecipientLink));
    const std::string_view corrected =
        FCorrected.Record(FHeads.Fixed<uint32_t>(head, CorrectionHead::CorrectedLink));
    const uint32_t correctionDataId =
        FHeads.Fixed<uint32_t>(head, CorrectionHead::CorrectionDataLink);
    if (recipient.empty() || corrected.empty() || FCorrectionData.Record(correctionDataId).empty())
        return TResult::Objects;
    FRecipients.Open(recipient);
    FCorrected.Open(corrected);

    // The amounts come as the states keep them: only the mode and the
    // second currency's settings count.
    TCalcSettings settings;
    settings.CalcMode =
        CalcModeOf(FInvoiceData.Fixed<uint32_t>(invoiceData, CorrectionInvoiceData::CalcMode));
    settings.Recalculate = values.Recalculate;
    settings.Currency = values.Currency;
    settings.RecalcCurrency = values.RecalcCurrency;
    settings.ExchangeRate = FData.Fixed<double>(data, CorrectionData::ExchangeRate);
    settings.Denominator = FData.Fixed<int32_t>(data, CorrectionData::Denominator);
    settings.RecalcMode = FData.Fixed<uint32_t>(data, CorrectionData::RecalcMode);
    const TLineCalcContext context = TLineCalcContext::Of(settings);

    FGroups.Clear();
    const uint32_t count = FLineIndex->Count(correctionDataId);
    for (uint32_t k = 0; k < count; ++k) {
        const std::string_view line = FLines.Record(FLineIndex->IdAt(correctionDataId, k));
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
    row.Number = FData.Bytes(data, CorrectionData::Number);
    row.IssueDate = FData.Fixed<TDateTime>(data, CorrectionData::IssueDate);
    row.SaleDate = FCorrected.Fixed<TDateTime>(corrected, 0);
    row.RecipientName = FRecipients.Bytes(recipient, CorrectionRecipient::Name);
    row.RecipientAddress = FRecipients.Bytes(recipient, CorrectionRecipient::Address);
    row.RecipientVatId = FRecipients.Bytes(recipient, CorrectionRecipient::VatId);
    return TResult::Row;
}

}  // namespace Dbstorage
