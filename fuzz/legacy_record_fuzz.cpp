// The record readers of the earlier data files: the first byte picks the
// record class (currency, product, quantity, party, a list of products, a
// document of invoices.dat led by its kind byte), the second the file version
// (an ordinal past the list stands for an unknown id), and the rest is the
// record. Documents resolve their currencies against a fresh list per input. A read either raises
// ELegacy_InvalidStreamFormat or gives a record that, written in the newest
// layout, reads back and writes the same bytes again. The class bytes 6 to 10
// read whole files instead (currencies, products, customers, invoices, a
// backup archive), which likewise write, read back and write the same bytes.
// Whatever was read is then mapped onto current objects (an invoices file
// first turning its embedded remittance forms into stand-alone ones): the
// mapping either fills them or raises ELegacy_InvalidStreamFormat.

#include <memory>
#include <string>

#include "framework/core/money.h"
#include "framework/core/stream.h"
#include "fuzz_support.h"
#include "legacy/legacy_containers.h"
#include "legacy/legacy_corrections.h"
#include "legacy/legacy_currency.h"
#include "legacy/legacy_document.h"
#include "legacy/legacy_document_mapping.h"
#include "legacy/legacy_entity.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_files.h"
#include "legacy/legacy_invoices.h"
#include "legacy/legacy_mapping.h"
#include "legacy/legacy_payment_documents.h"
#include "legacy/legacy_product.h"
#include "legacy/legacy_stream.h"
#include "legacy/legacy_versions.h"
#include "model/model_registration.h"

namespace {

class TProductList : public TLegacy_Copyable<TProductList, TLegacy_InvoiceProductRecordsContainer> {
  public:
    TProductList() : TLegacy_Copyable(nullptr) {}

  protected:
    std::unique_ptr<TLegacy_BasicDataObject> NewItem() const override {
        return std::make_unique<TLegacy_Product>();
    }
    std::string ProductNameOf(const TLegacy_BasicDataObject& item) const override {
        return static_cast<const TLegacy_Product&>(item).Name;
    }
};

// The earlier currency list one input's documents resolve against: złoty and
// euro, and the substitutes the documents add.
class TCurrencyList : public TLegacy_BasicContainer {
  public:
    TCurrencyList() {
        for (const char* code : {"PLN", "EUR"}) {
            auto currency = std::make_unique<TLegacy_CurrencyData>();
            currency->ISOCode = code;
            currency->Rate = 10000;
            Add(currency.get());
            currency.release();
        }
    }

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool) const override { return nullptr; }
    void Clone(const TLegacy_BasicDataObject&) override {}
    void SaveToStream(TStream&) const override {}
    void LoadFromStream(TStream&, const std::string&) override {}
};

// A document: the kind byte, then the record of that kind's class.
class TDocumentRecord : public TLegacy_Copyable<TDocumentRecord> {
  public:
    std::unique_ptr<TLegacy_BasicDocument> Document;
    // The list the document's currency resolves against (not owned).
    TLegacy_BasicContainer* Currencies = nullptr;

    void Copy(const TDocumentRecord&) {}
    void SaveToStream(TStream& stream) const override { Document->SaveToStream(stream); }
    void LoadFromStream(TStream& stream, const std::string& version) override {
        Document = Legacy_CreateDocument(Legacy_ReadByte(stream));
        if (Document == nullptr)
            throw ELegacy_InvalidStreamFormat();
        Document->CurrencyList = Currencies;
        Document->LoadFromStream(stream, version);
    }
};

void UseDocument(TLegacy_BasicDocument& document) {
    try {
        if (auto* invoice = dynamic_cast<TLegacy_BasicInvoice*>(&document)) {
            invoice->GetTotalNet();
            invoice->GetTotalPLNGross();
            invoice->GetPayableAmount();
            invoice->GetGrossBalance();
        }
        if (auto* list = dynamic_cast<TLegacy_RegularInvoice*>(&document)) {
            for (int i = 0; i < list->Records.GetTaxRateCount(); ++i)
                list->Records.GetTotalPLNValuesAtRate(i);
        }
        if (auto* correction = dynamic_cast<TLegacy_CrtInvoice*>(&document)) {
            for (int i = 0; i < correction->Records.GetTaxRateCount(); ++i)
                correction->Records.GetTotalValuesAtRate(i);
        }
    } catch (const EMathError&) {
    }
}

std::unique_ptr<TLegacy_BasicDataObject> NewRecord(uint8_t kind,
                                                   TLegacy_BasicContainer& currencies) {
    switch (kind % 11) {
        case 0:
            return std::make_unique<TLegacy_CurrencyData>();
        case 1:
            return std::make_unique<TLegacy_Product>();
        case 2:
            return std::make_unique<TLegacy_ProductQuantity>();
        case 3:
            return std::make_unique<TLegacy_Entity>();
        case 4:
            return std::make_unique<TProductList>();
        default: {
            auto record = std::make_unique<TDocumentRecord>();
            record->Currencies = &currencies;
            return record;
        }
    }
}

// The derived values a converter asks of what was read; arithmetic faults of
// damaged numbers are reported, never trapped.
void UseValues(const TLegacy_BasicDataObject& record) {
    if (const auto* product = dynamic_cast<const TLegacy_Product*>(&record)) {
        TLegacy_Product copy;
        copy.Copy(*product);
        try {
            copy.CrossCalcPrices(0);
        } catch (const EMathError&) {
        }
    } else if (const auto* party = dynamic_cast<const TLegacy_Entity*>(&record)) {
        party->GetPaymentDocString();
    } else if (const auto* list = dynamic_cast<const TProductList*>(&record)) {
        list->ContainsProduct("a");
    } else if (const auto* document = dynamic_cast<const TDocumentRecord*>(&record)) {
        UseDocument(*document->Document);
    }
}

// The current currencies the documents are linked to: złoty 1, euro 2.
int32_t CurrencyId(const std::string& code) {
    if (code == "PLN")
        return 1;
    return code == "EUR" ? 2 : 0;
}

// One record onto the current object of its class; documents through the
// object factory, as the conversion makes them.
void MapOne(const TLegacy_BasicDataObject& record) {
    if (const auto* document = dynamic_cast<const TLegacy_BasicDocument*>(&record)) {
        Legacy::ConvertDocument(*document, CurrencyId);
    } else if (const auto* product = dynamic_cast<const TLegacy_Product*>(&record)) {
        TProduct converted;
        Legacy::ConvertProduct(converted, *product);
    } else if (const auto* quantity = dynamic_cast<const TLegacy_ProductQuantity*>(&record)) {
        TProductQuantity converted;
        Legacy::ConvertQuantity(converted, *quantity);
    } else if (const auto* party = dynamic_cast<const TLegacy_Entity*>(&record)) {
        TCustomer converted;
        Legacy::ConvertCustomer(converted, *party);
    } else if (const auto* wrapped = dynamic_cast<const TDocumentRecord*>(&record)) {
        Legacy::ConvertDocument(*wrapped->Document, CurrencyId);
    }
}

// Every record of the container mapped; a record the mapping refuses is
// passed over, as a damaged one would be.
void MapAll(const TLegacy_BasicContainer* container) {
    if (container == nullptr)
        return;
    for (int i = 0; i < container->GetCount(); ++i) {
        try {
            MapOne(*container->GetPointer(i));
        } catch (const ELegacy_InvalidStreamFormat&) {
        }
    }
}

void MapWhole(TLegacy_GlobalContainer& container) {
    if (auto* documents = dynamic_cast<TLegacy_InvoiceContainer*>(&container))
        documents->TranslateRemittances();
    if (dynamic_cast<TLegacy_CurrencyContainer*>(&container) == nullptr)
        MapAll(&container);
}

void MapWhole(TLegacy_BackupArchive& archive) {
    if (archive.Documents != nullptr)
        MapWhole(*archive.Documents);
    MapAll(archive.Products.get());
    MapAll(archive.Customers.get());
}

std::unique_ptr<TLegacy_GlobalContainer> NewContainer(uint8_t kind,
                                                      TLegacy_BasicContainer& currencies) {
    switch (kind % 11) {
        case 6:
            return std::make_unique<TLegacy_CurrencyContainer>();
        case 7:
            return std::make_unique<TLegacy_ProductContainer>();
        case 8:
            return std::make_unique<TLegacy_CustomerContainer>();
        default:
            return std::make_unique<TLegacy_InvoiceContainer>(&currencies);
    }
}

// A whole file or archive: read, written, read back and written again.
template <class T, class Make>
int CheckWhole(const std::string& bytes, Make make) {
    std::unique_ptr<T> read = make();
    TMemoryStream stream(bytes);
    try {
        read->LoadFromStream(stream);
    } catch (const ELegacy_InvalidStreamFormat&) {
        return 0;
    }
    TMemoryStream written;
    read->SaveToStream(written);
    std::unique_ptr<T> reread = make();
    TMemoryStream again(written.Bytes());
    reread->LoadFromStream(again);
    FUZZ_CHECK(again.Position() == again.Size());
    TMemoryStream rewritten;
    reread->SaveToStream(rewritten);
    FUZZ_CHECK(rewritten.Bytes() == written.Bytes());
    MapWhole(*read);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    static const bool registered = (RegisterModelClasses(), true);
    (void)registered;
    const uint8_t kind = data[0];
    if (kind % 11 >= 6) {
        TCurrencyList currencies;
        const std::string bytes = InputBytes(data + 2, size - 2);
        if (kind % 11 == 10)
            return CheckWhole<TLegacy_BackupArchive>(
                bytes, [] { return std::make_unique<TLegacy_BackupArchive>(); });
        return CheckWhole<TLegacy_GlobalContainer>(
            bytes, [kind, &currencies] { return NewContainer(kind, currencies); });
    }
    const std::string version =
        data[1] < kLegacyVersionIds.size() ? std::string(kLegacyVersionIds[data[1]]) : "FV999XXX99";
    TCurrencyList currencies;
    TMemoryStream stream(InputBytes(data + 2, size - 2));
    std::unique_ptr<TLegacy_BasicDataObject> record = NewRecord(kind, currencies);
    try {
        record->LoadFromStream(stream, version);
    } catch (const ELegacy_InvalidStreamFormat&) {
        return 0;
    }
    UseValues(*record);
    try {
        MapOne(*record);
    } catch (const ELegacy_InvalidStreamFormat&) {
    }

    TMemoryStream written;
    record->SaveToStream(written);
    TMemoryStream again(written.Bytes());
    std::unique_ptr<TLegacy_BasicDataObject> reread = NewRecord(kind, currencies);
    reread->LoadFromStream(again, std::string(kLegacyNewestVersion));
    FUZZ_CHECK(again.Position() == again.Size());
    TMemoryStream rewritten;
    reread->SaveToStream(rewritten);
    FUZZ_CHECK(rewritten.Bytes() == written.Bytes());
    return 0;
}
