/*
 * Holds corrections as a state before and a state after for each line, and derives the differences
 * from the two. Loading a line reads both states but recalculates only the one after; the
 * differences are not stored and are worked out when totals are asked for. A state finds its
 * document through its line and the line's list, which is how the discount can depend on the
 * document. Each class reads and writes its base part first, then its own fields, and the two
 * orders must stay the same.
 */
#include "legacy/legacy_corrections.h"

#include "legacy/legacy_errors.h"
#include "legacy/legacy_money.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_text.h"
#include "legacy/legacy_versions.h"

namespace {

// Net, tax and gross are summed separately, so a total is the sum of the line amounts and is not
// recomputed from a rate.
void AddState(TLegacy_LineValues& sum, const TLegacy_CrtSubrecord& state) {
    sum.Net = MoneySum(sum.Net, state.NetValue);
    sum.Tax = MoneySum(sum.Tax, state.TaxAmount);
    sum.Gross = MoneySum(sum.Gross, state.GrossValue);
}

// Counterpart of AddState for a line that has left a tax rate: its old amounts count as negative
// there.
void SubtractState(TLegacy_LineValues& sum, const TLegacy_CrtSubrecord& state) {
    sum.Net = MoneyDifference(sum.Net, state.NetValue);
    sum.Tax = MoneyDifference(sum.Tax, state.TaxAmount);
    sum.Gross = MoneyDifference(sum.Gross, state.GrossValue);
}

}  // namespace

// ------------------------------------------------------------ correction head

TLegacy_CrtDocument::TLegacy_CrtDocument()
    : CorrectedIssueDate(IssueDate), CorrectedSaleDate(IssueDate) {}

void TLegacy_CrtDocument::Copy(const TLegacy_CrtDocument& source) {
    TLegacy_BasicInvoice::Copy(source);
    CorrectedNumber = source.CorrectedNumber;
    CorrectedIssueDate = source.CorrectedIssueDate;
    CorrectedSaleDate = source.CorrectedSaleDate;
    CorrectedContinuousSale = source.CorrectedContinuousSale;
    CorrectedSeller.Copy(source.CorrectedSeller);
    CorrectedPurchaser.Copy(source.CorrectedPurchaser);
}

void TLegacy_CrtDocument::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_BasicInvoice::LoadFromStream(stream, version);
    // The parties come before the number and dates, as SaveToStream writes them. The fields carry
    // no markers, so a changed order would be read as wrong data.
    CorrectedSeller.LoadFromStream(stream, version);
    CorrectedPurchaser.LoadFromStream(stream, version);
    CorrectedNumber = Legacy_ReadText(stream);
    CorrectedIssueDate = Legacy_ReadDouble(stream);
    CorrectedSaleDate = Legacy_ReadDouble(stream);
    // Files without this byte go straight on to the fields of the derived document; reading it
    // regardless would shift everything after it.
    if (Legacy_RequireFileVersion("FV120QPX06", version))
        CorrectedContinuousSale = Legacy_ReadByte(stream);
}

void TLegacy_CrtDocument::SaveToStream(TStream& stream) const {
    TLegacy_BasicInvoice::SaveToStream(stream);
    CorrectedSeller.SaveToStream(stream);
    CorrectedPurchaser.SaveToStream(stream);
    Legacy_WriteText(stream, CorrectedNumber);
    Legacy_WriteDouble(stream, CorrectedIssueDate);
    Legacy_WriteDouble(stream, CorrectedSaleDate);
    Legacy_WriteByte(stream, CorrectedContinuousSale);
}

// ------------------------------------------------------------ correction state

const TLegacy_BasicInvoice* TLegacy_CrtSubrecord::Invoice() const {
    // Both links can be missing: a state may have no line, and a line may not be in a list yet.
    // The null result is passed on by GetDiscount.
    if (Record == nullptr || Record->Records == nullptr)
        return nullptr;
    return Record->Records->Invoice();
}

double TLegacy_CrtSubrecord::GetDiscount() const {
    // The stored Discount is only one input; the document the line belongs to is the other.
    // Calculations therefore call this method and do not use the field directly.
    return Legacy_LineDiscount(Invoice(), Discount);
}

void TLegacy_CrtSubrecord::SetDiscount(double value) {
    // The check runs before the assignment, so if it throws the old discount stays in place.
    Legacy::VerifyDiscount(value);
    Discount = value;
}

// Treats the price named by CalculationBase as input and leaves it unchanged, then derives the
// other unit price and the line amounts. Any other base value changes nothing. The calculation
// runs twice because the unit price is wanted without the discount and the amounts with it.
void TLegacy_CrtSubrecord::CalculateValues() {
    Money net = 0;
    Money tax = 0;
    Money gross = 0;
    Money unitPrice = 0;
    if (CalculationBase == TLegacy_CalculationBase::ByNet) {
        // First pass, with discount 0: only unitPrice is used afterwards, and the three amounts
        // are dropped.
        Legacy::CalcByNet(NetPrice, TaxRate, Quantity.Value, 0.0, net, tax, gross, unitPrice);
        Money discountedUnitPrice = 0;
        // Second pass, with the effective discount: the amounts go straight into the fields, and
        // the discounted unit price is dropped.
        Legacy::CalcByNet(NetPrice, TaxRate, Quantity.Value, GetDiscount(), NetValue, TaxAmount,
                          GrossValue, discountedUnitPrice);
        // Taken from the pass without discount, so NetPrice and GrossPrice stay comparable. The
        // discounted prices come from GetDiscountedNetPrice and GetDiscountedGrossPrice.
        GrossPrice = unitPrice;
    } else if (CalculationBase == TLegacy_CalculationBase::ByGross) {
        Legacy::CalcByGross(GrossPrice, TaxRate, Quantity.Value, 0.0, net, tax, gross, unitPrice);
        Money discountedUnitPrice = 0;
        Legacy::CalcByGross(GrossPrice, TaxRate, Quantity.Value, GetDiscount(), NetValue, TaxAmount,
                            GrossValue, discountedUnitPrice);
        NetPrice = unitPrice;
    }
}

Money TLegacy_CrtSubrecord::GetDiscountedNetPrice() const {
    // Worked out anew on each call from the current fields, so it follows a changed price or
    // discount even before CalculateValues has run.
    return Legacy_DiscountedNetPrice(CalculationBase, NetPrice, GrossPrice, TaxRate, Quantity.Value,
                                     GetDiscount());
}

Money TLegacy_CrtSubrecord::GetDiscountedGrossPrice() const {
    return Legacy_DiscountedGrossPrice(CalculationBase, NetPrice, GrossPrice, TaxRate,
                                       Quantity.Value, GetDiscount());
}

// Record is left out on purpose of the copied fields: the receiver stays attached to its own line,
// and so to its own document for the discount.
void TLegacy_CrtSubrecord::Copy(const TLegacy_CrtSubrecord& source) {
    NetPrice = source.NetPrice;
    GrossPrice = source.GrossPrice;
    NetValue = source.NetValue;
    GrossValue = source.GrossValue;
    TaxAmount = source.TaxAmount;
    TaxRate = source.TaxRate;
    CalculationBase = source.CalculationBase;
    Quantity.Copy(source.Quantity);
    Unit = source.Unit;
    Discount = source.Discount;
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_CrtSubrecord::Prolifer(bool copy) const {
    // The new state is tied to the same line as this one, so its discount is looked up in the same
    // document.
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_CrtSubrecord>(Record), copy);
}

void TLegacy_CrtSubrecord::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

void TLegacy_CrtSubrecord::SaveToStream(TStream& stream) const {
    Legacy_WriteText(stream, Unit);
    Quantity.SaveToStream(stream);
    Legacy_WriteByte(stream, TLegacy_Product::CalculationBaseToByte(CalculationBase));
    Legacy_WriteMoney(stream, NetPrice);
    Legacy_WriteMoney(stream, GrossPrice);
    Legacy_WriteDouble(stream, TaxRate);
    Legacy_WriteMoney(stream, NetValue);
    Legacy_WriteMoney(stream, TaxAmount);
    Legacy_WriteMoney(stream, GrossValue);
    Legacy_WriteDouble(stream, Discount);
}

void TLegacy_CrtSubrecord::LoadFromStream(TStream& stream, const std::string& version) {
    Unit = Legacy_ReadText(stream);
    // The helper is given the version because the quantity is read by file version, while
    // SaveToStream writes only the newest form.
    Legacy_ReadLineQuantity(Quantity, stream, version);
    CalculationBase = TLegacy_Product::CalculationBaseFromByte(Legacy_ReadByte(stream));
    NetPrice = Legacy_ReadMoney(stream);
    GrossPrice = Legacy_ReadMoney(stream);
    TaxRate = Legacy_ReadDouble(stream);
    NetValue = Legacy_ReadMoney(stream);
    TaxAmount = Legacy_ReadMoney(stream);
    GrossValue = Legacy_ReadMoney(stream);
    // Discount is the last field of a state. Where the version lacks it, the next bytes already
    // belong to the following state or line, and Discount keeps its value.
    if (Legacy_RequireFileVersion("FV161QPX07", version))
        Discount = Legacy_ReadDouble(stream);
}

// ------------------------------------------------------------ correction line

TLegacy_CrtInvoiceRecord::TLegacy_CrtInvoiceRecord(TLegacy_CrtInvoiceRecordsContainer* records)
    : Records(records) {}

// Refreshes Difference as after minus before: a quantity of 5 corrected to 3 gives -2, and a net
// value of 500.00 corrected to 300.00 gives -200.00. Unit, TaxRate, CalculationBase and Discount
// of Difference are not touched. The result goes stale as soon as either state changes, so the
// totals call this again before reading it.
void TLegacy_CrtInvoiceRecord::CalcCrtValue() {
    Difference.Quantity.Value = After.Quantity.Value - Before.Quantity.Value;
    Difference.Quantity.IsDecimal = After.Quantity.IsDecimal && Before.Quantity.IsDecimal;
    Difference.NetPrice = MoneyDifference(After.GetDiscountedNetPrice(), Before.NetPrice);
    Difference.GrossPrice = MoneyDifference(After.GetDiscountedGrossPrice(), Before.GrossPrice);
    Difference.TaxAmount = MoneyDifference(After.TaxAmount, Before.TaxAmount);
    Difference.NetValue = MoneyDifference(After.NetValue, Before.NetValue);
    Difference.GrossValue = MoneyDifference(After.GrossValue, Before.GrossValue);
}

// Records is not copied; the list that takes the line in sets it.
void TLegacy_CrtInvoiceRecord::Copy(const TLegacy_CrtInvoiceRecord& source) {
    Name = source.Name;
    Title = source.Title;
    Before.Copy(source.Before);
    After.Copy(source.After);
    Difference.Copy(source.Difference);
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_CrtInvoiceRecord::Prolifer(bool copy) const {
    // The new line points at the source's list at first. When a list copy adds it, Add redirects
    // it to the receiving list.
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_CrtInvoiceRecord>(Records), copy);
}

void TLegacy_CrtInvoiceRecord::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

void TLegacy_CrtInvoiceRecord::SaveToStream(TStream& stream) const {
    Legacy_WriteText(stream, Name);
    Legacy_WriteText(stream, Title);
    // Difference is not written, as it can be rebuilt from the two states. After a load it holds
    // no result until CalcCrtValue runs.
    Before.SaveToStream(stream);
    After.SaveToStream(stream);
}

void TLegacy_CrtInvoiceRecord::LoadFromStream(TStream& stream, const std::string& version) {
    Name = Legacy_ReadText(stream);
    Title = Legacy_ReadText(stream);
    // The state before keeps the amounts stored in the file, since they record what the corrected
    // document said.
    Before.LoadFromStream(stream, version);
    After.LoadFromStream(stream, version);
    // Values that cannot be computed (a rate or quantity that is no number,
    // an amount beyond money) mark a damaged record like any other bad field.
    try {
        // Needs the link to the document for the discount. NewItem has set it already, although
        // the line joins the list only after this method returns.
        After.CalculateValues();
    } catch (const EMathError&) {
        throw ELegacy_InvalidStreamFormat();
    }
}

// -------------------------------------------------------------- correction list

double TLegacy_CrtInvoiceRecordsContainer::GetTaxRates(int index) const {
    // Looks into the rates collected by the last GetTaxRateCount, so that must run first and again
    // after lines change. The 0.0 for a bad index looks the same as a real zero rate.
    if (index < 0 || index >= static_cast<int>(FTaxRates.size()))
        return 0.0;
    return FTaxRates[static_cast<size_t>(index)];
}

// Rebuilds the rate list that the indexes of GetTaxRates and GetTotalValuesAtRate refer to. Both
// states contribute, so a line corrected from 23 to 8 yields two entries. Adding or changing a
// line can shift the indexes.
int TLegacy_CrtInvoiceRecordsContainer::GetTaxRateCount() {
    FTaxRates.clear();
    for (int i = 0; i < GetCount(); ++i) {
        Legacy_AddDistinctRate(FTaxRates, getPointer(i)->Before.TaxRate);
        Legacy_AddDistinctRate(FTaxRates, getPointer(i)->After.TaxRate);
    }
    Legacy_SortRates(FTaxRates);
    return static_cast<int>(FTaxRates.size());
}

TLegacy_LineValues TLegacy_CrtInvoiceRecordsContainer::GetTotalValuesAtRate(int index) {
    TLegacy_LineValues sum;
    // The call to GetTaxRateCount also rebuilds the rates, which the GetTaxRates call below relies
    // on.
    if (index < 0 || index >= GetTaxRateCount())
        return sum;
    const double rate = GetTaxRates(index);
    for (int i = 0; i < GetCount(); ++i) {
        TLegacy_CrtInvoiceRecord& line = *getPointer(i);
        const bool before = line.Before.TaxRate == rate;
        const bool after = line.After.TaxRate == rate;
        // A line that keeps its rate adds its difference. One that moves from 23 to 8 with a net
        // value of 100.00 gives -100.00 at 23 and +100.00 at 8, so the rates together still match
        // GetTotalValues.
        if (before && after) {
            line.CalcCrtValue();
            AddState(sum, line.Difference);
        } else if (before) {
            SubtractState(sum, line.Before);
        } else if (after) {
            AddState(sum, line.After);
        }
    }
    return sum;
}

void TLegacy_CrtInvoiceRecordsContainer::AddRecord(TLegacy_CrtInvoiceRecord* line) {
    Add(line);
}

void TLegacy_CrtInvoiceRecordsContainer::Add(TLegacy_BasicDataObject* object) {
    // The base call comes first because it rejects null and may throw; a line that was not
    // accepted then keeps its former list. Copying, loading and AddRecord all pass through here,
    // so a listed line always gets its link.
    TLegacy_InvoiceProductRecordsContainer::Add(object);
    if (auto* line = dynamic_cast<TLegacy_CrtInvoiceRecord*>(object))
        line->Records = this;
}

TLegacy_CrtInvoiceRecord* TLegacy_CrtInvoiceRecordsContainer::getPointer(int index) const {
    // The cast is unchecked, so the list must hold correction lines only. An index out of range
    // still gives null.
    return static_cast<TLegacy_CrtInvoiceRecord*>(GetPointer(index));
}

TLegacy_LineValues TLegacy_CrtInvoiceRecordsContainer::GetTotalValues() {
    TLegacy_LineValues sum;
    for (int i = 0; i < GetCount(); ++i) {
        // Recalculates each line's Difference on the way, which is why this method is not const.
        getPointer(i)->CalcCrtValue();
        AddState(sum, getPointer(i)->Difference);
    }
    return sum;
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_CrtInvoiceRecordsContainer::Prolifer(
    bool copy) const {
    // The new list belongs to the same document, and its copied lines point to the new list.
    auto made = std::make_unique<TLegacy_CrtInvoiceRecordsContainer>(Invoice());
    if (copy)
        made->Copy(*this);
    return made;
}

void TLegacy_CrtInvoiceRecordsContainer::Clone(const TLegacy_BasicDataObject& source) {
    if (const auto* list = dynamic_cast<const TLegacy_CrtInvoiceRecordsContainer*>(&source))
        Copy(*list);
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_CrtInvoiceRecordsContainer::NewItem() const {
    // The line needs a changeable pointer to its list, while this method is const. Passing the
    // list now makes the document reachable while the line is still being read.
    return std::make_unique<TLegacy_CrtInvoiceRecord>(
        const_cast<TLegacy_CrtInvoiceRecordsContainer*>(this));
}

std::string TLegacy_CrtInvoiceRecordsContainer::ProductNameOf(
    const TLegacy_BasicDataObject& item) const {
    return static_cast<const TLegacy_CrtInvoiceRecord&>(item).Name;
}

// ---------------------------------------------------------- correction invoice

TLegacy_CrtInvoice::TLegacy_CrtInvoice() {
    DocumentType = 4;
}

TLegacy_CrtInvoice::~TLegacy_CrtInvoice() {
    // Runs here because Records and the other members of this class still exist; by the time a
    // base destructor runs they are gone.
    DetachAll();
}

void TLegacy_CrtInvoice::GetProductNames(std::vector<std::string>& names) const {
    Records.GetProductNames(names);
}

const TLegacy_Entity* TLegacy_CrtInvoice::GetPayer() const {
    // A positive total means the purchaser owes more: +50.00 makes the purchaser the payer, while
    // -50.00 or 0 makes it the seller. The pointer leads into this document and is valid only as
    // long as it lives.
    return GetTotalGross() > 0 ? &CorrectedPurchaser : &CorrectedSeller;
}

const TLegacy_Entity* TLegacy_CrtInvoice::GetPayee() const {
    // Must use the same test as GetPayer, or one party could end up as both payer and payee.
    return GetTotalGross() > 0 ? &CorrectedSeller : &CorrectedPurchaser;
}

bool TLegacy_CrtInvoice::ContainsProduct(const std::string& name) const {
    return Records.ContainsProduct(name);
}

void TLegacy_CrtInvoice::Copy(const TLegacy_CrtInvoice& source) {
    TLegacy_CrtDocument::Copy(source);
    CorrectionText = source.CorrectionText;
    // Replaces the lines but not the list's document, so the copied lines take their discount from
    // this document and not from the source.
    Records.Clone(source.Records);
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_CrtInvoice::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_CrtInvoice>(), copy);
}

void TLegacy_CrtInvoice::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

void TLegacy_CrtInvoice::LoadFromStream(TStream& stream, const std::string& version) {
    // The head must be read before the lines, because each line recalculates its state after the
    // correction with a discount that may depend on the document.
    TLegacy_CrtDocument::LoadFromStream(stream, version);
    CorrectionText = Legacy_ReadText(stream);
    Records.LoadFromStream(stream, version);
}

void TLegacy_CrtInvoice::SaveToStream(TStream& stream) const {
    TLegacy_CrtDocument::SaveToStream(stream);
    Legacy_WriteText(stream, CorrectionText);
    Records.SaveToStream(stream);
}

// ------------------------------------------------------------- correction note

TLegacy_CrtNote::TLegacy_CrtNote() {
    DocumentType = 5;
}

TLegacy_CrtNote::~TLegacy_CrtNote() {
    // Called at this level so that Drawer and Customer are still alive.
    DetachAll();
}

void TLegacy_CrtNote::Copy(const TLegacy_CrtNote& source) {
    TLegacy_CrtDocument::Copy(source);
    Drawer.Copy(source.Drawer);
    Customer.Copy(source.Customer);
    IncorrectData = source.IncorrectData;
    CorrectedData = source.CorrectedData;
}

std::unique_ptr<TLegacy_BasicDataObject> TLegacy_CrtNote::Prolifer(bool copy) const {
    return Legacy_Prolifer(*this, std::make_unique<TLegacy_CrtNote>(), copy);
}

void TLegacy_CrtNote::Clone(const TLegacy_BasicDataObject& source) {
    Legacy_Clone(*this, source);
}

void TLegacy_CrtNote::LoadFromStream(TStream& stream, const std::string& version) {
    TLegacy_CrtDocument::LoadFromStream(stream, version);
    Drawer.LoadFromStream(stream, version);
    Customer.LoadFromStream(stream, version);
    IncorrectData = Legacy_ReadText(stream);
    CorrectedData = Legacy_ReadText(stream);
}

void TLegacy_CrtNote::SaveToStream(TStream& stream) const {
    TLegacy_CrtDocument::SaveToStream(stream);
    Drawer.SaveToStream(stream);
    Customer.SaveToStream(stream);
    // Both are plain texts in a row, so swapping them here but not in LoadFromStream would
    // exchange the wrong and the corrected data without any error.
    Legacy_WriteText(stream, IncorrectData);
    Legacy_WriteText(stream, CorrectedData);
}

// --------------------------------------------------- VAT invoice -> correction
