/*
 * Keeps a product's values in range, derives one price from the other and compares products by
 * name. The constructor attaches the change hooks, but the price hooks here do nothing, so the
 * second price stays as it was until ComputeOtherPrice is called. CollectProductNames stands apart
 * and gathers names through a visitor that its caller drives.
 */
#include "model/product.h"

#include <unordered_set>

#include "framework/core/text_conversion.h"
#include "model/money_arithmetic.h"
#include "platform/textconv/case_mapping.h"

TProduct::TProduct(TBasicDataObject* parent, int32_t linkColumn)
    : TBasicDataObject(ObjectType::kProduct, parent, linkColumn) {
    Discount.SetOnChange([this](double* value) { ClampFraction(value); });
    NetPrice.SetOnChange([this](int64_t* value) { NetPriceChanging(value); });
    GrossPrice.SetOnChange([this](int64_t* value) { GrossPriceChanging(value); });
    TaxRate.SetOnChange([this](double* value) { ClampTaxRate(value); });
}

bool TProduct::IsSame(const TBasicDataObject& other) const {
    const auto* product = dynamic_cast<const TProduct*>(&other);
    // An object of another type makes the cast null and so is never the same.
    return product != nullptr && Name.LowerText() == product->Name.LowerText();
}

std::optional<std::vector<std::string>> TProduct::SamenessKeys() const {
    // Built from the same lowered name that IsSame compares; change both together, or equal
    // products could get different keys.
    return std::vector<std::string>{UnicodeToUTF8_2(Name.LowerText())};
}

// The leading :: reaches the free function, which this member's name would otherwise hide.
void TProduct::ClampFraction(double* value) {
    ::ClampFraction(*value);
}

void TProduct::NetPriceChanging(int64_t*) {}

void TProduct::GrossPriceChanging(int64_t*) {}

void TProduct::ClampTaxRate(double* value) {
    ::ClampTaxRate(*value);
}

void TProduct::ComputeOtherPrice() {
    // A negative rate counts as 0 for the calculation only; the stored rate is not changed.
    const double rate = TaxRate.GetValue() < 0.0 ? 0.0 : TaxRate.GetValue();
    const int decimals = PriceDecimals.GetValue();
    Money net = 0;
    Money tax = 0;
    Money gross = 0;
    Money otherPrice = 0;
    switch (CalcBy.GetValue()) {
        case kBasisNet:
            LineFromNet(NetPrice.GetValue(), rate, 1.0, 0.0, net, tax, gross, otherPrice, decimals);
            GrossPrice = otherPrice;
            break;
        case kBasisGross:
            LineFromGross(GrossPrice.GetValue(), rate, 1.0, 0.0, net, tax, gross, otherPrice,
                          decimals);
            NetPrice = otherPrice;
            break;
        // Any other basis leaves both prices alone.
        default:
            break;
    }
}

bool TProduct::HasName() const {
    return !Name.IsBlank();
}

TProductsDirItem::TProductsDirItem() : TBasicDataObject(ObjectType::kProductsDirItem) {}

void CollectProductNames(std::vector<WideString>& names, bool distinct,
                         const std::function<void(const TProductNameVisit&)>& forEachName) {
    names.clear();
    std::unordered_set<WideString> seen;
    // The visitor refers to locals, so forEachName must make its calls before it returns.
    forEachName([&](const TStringProperty& property) {
        WideString name = property.GetText();
        // The first spelling wins: "Milk" then "MILK" keeps "Milk". Without distinct the set is
        // not touched.
        if (!distinct || seen.insert(textconv::LowerCaseUtf16(name)).second)
            names.push_back(std::move(name));
    });
}
