#pragma once

// A product or service with its prices: an entry of the product directory and
// also the product snapshot inside every item line. Given one price, the tax
// rate and the basis it computes the other price.

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/core/wide_string.h"
#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"

// Which price of a product is given (field 469).
enum TPriceBasis : uint32_t {
    kBasisNone = 0,
    kBasisNet = 1,
    kBasisGross = 2,
};

class TProduct : public TBasicDataObject {
  public:
    TProduct(TBasicDataObject* parent = nullptr, int32_t linkColumn = 0);

    // A product whose name equals this one's ignoring case; false for
    // anything but a product.
    bool IsSame(const TBasicDataObject& other) const override;
    // The lower-case name.
    std::optional<std::vector<std::string>> SamenessKeys() const override;

    // The discount change handler: below 0 or not a number 0, above 1 1.
    virtual void ClampFraction(double* value);
    // The price handlers accept every value as it is.
    virtual void NetPriceChanging(int64_t* value);
    virtual void GrossPriceChanging(int64_t* value);
    // A rate below 0 other than the exempt, not-applicable and undefined
    // codes becomes 0.
    virtual void ClampTaxRate(double* value);
    // Basis net: the gross price from the net price; basis gross: the net
    // price from the gross price; a unit line of the money arithmetic with no
    // discount at the product's decimals, a rate below 0 counting as 0 %.
    // Any other basis changes nothing. Throws EMathError as the arithmetic
    // does for a price whose result leaves the money range.
    virtual void ComputeOtherPrice();
    // The name is not blank.
    virtual bool HasName() const;

    TTextProperty Name{this, u"", 462};
    TVarcharProperty StatSymbol{this, u"", 463};
    TVarcharProperty Unit{this, u"", 464};
    TDoubleProperty Discount{this, 0.0, 465};
    TCurrencyProperty NetPrice{this, 0, 466};
    TCurrencyProperty GrossPrice{this, 0, 467};
    TDoubleProperty TaxRate{this, 0.0, 468};
    TUnsignedIntegerProperty CalcBy{this, kBasisNone, 469};
    // 2 or 4; 0 in records older than this field (the arithmetic reads 2).
    TByteProperty PriceDecimals{this, 0, 470, "FV191VRK11"};
};

// An entry of the product directory: the id of a stored product.
class TProductsDirItem : public TBasicDataObject {
  public:
    TProductsDirItem();

    TUnsignedIntegerProperty ProductId{this, 0, 482};
};

// Called with the product name of each item line of a document, in order.
using TProductNameVisit = std::function<void(const TStringProperty& name)>;

// Clears `names`, then appends the text of each name that `forEachName`
// visits; with `distinct`, a name already there (ignoring case) is skipped.
void CollectProductNames(std::vector<WideString>& names, bool distinct,
                         const std::function<void(const TProductNameVisit&)>& forEachName);
