#pragma once

// A currency of the currency table: its names (Polish with the two plural
// forms used in amounts in words, English), ISO code, sign, the central
// bank's rate table it is quoted in, the denominator of its quotation, and
// its current rate with the rate's date. Documents refer to a currency by its
// object id.

#include "framework/objects/basic_data_object.h"
#include "framework/objects/typed_properties.h"

class TCurrency : public TBasicDataObject {
  public:
    TCurrency();

    // In this order: the order of the currency's record and of the rows of
    // the currency dictionary.
    TVarcharProperty NamePl{this, u"", 322};
    TVarcharProperty NamePlPlural24{this, u"", 323};  // with 2 to 4 units
    TVarcharProperty NamePlPlural59{this, u"", 324};  // with 5 and more
    TVarcharProperty NameEn{this, u"", 325};
    TVarcharProperty IsoCode{this, u"", 326};
    TVarcharProperty Sign{this, u"", 327};
    TVarcharProperty RateTable{this, u"", 328};  // "A", "B", or empty
    // The rate is the price of this many units.
    TUnsignedIntegerProperty Denominator{this, 1, 329};
    TDoubleProperty CurrentRate{this, 1.0, 330};
    TDateProperty RateDate{this, kNullDate, 331};
};

// Makes the object factory build TCurrency for type 18.
void RegisterCurrencyClasses();
