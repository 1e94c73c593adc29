/*
 * Ties document kinds to their place and default prefix, and searches, fills and copies the list
 * of templates. One switch feeds both NumberedKinds and DefaultSerialPrefix, so a kind's place and
 * prefix are changed together. Lookups by kind go through FindByType, whose first match also
 * decides which templates count in KindsSharingSeries.
 */
#include "shell/settings/serial_no_templates.h"

namespace {

struct TNumberedKind {
    int Place;  // -1: not numbered from a template
    const char* DefaultPrefix;
};

TNumberedKind NumberedKindOf(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
            return {0, "FV/"};
        case kDocVatMp:
            return {1, "FV/"};
        case kDocVatRR:
            return {2, "FR/"};
        case kDocMargin:
            return {3, "M/"};
        case kDocReceipt:
            return {4, "R/"};
        case kDocCorrectionInvoice:
            return {5, "FK/"};
        case kDocCorrectionNote:
            return {6, "N/"};
        case kDocProForma:
            return {7, "PF/"};
        case kDocInternal:
            return {8, "FW/"};
        case kDocDailyReport:
            return {9, "DZS/"};
        case kDocKP:
            return {10, "KP/"};
        case kDocKW:
            return {11, "KW/"};
        case kDocRemittance:
            return {-1, nullptr};
    }
    // Reached only by a value that matches no case above; it counts as not numbered.
    return {-1, nullptr};
}

}  // namespace

std::vector<TDocumentKind> NumberedKinds() {
    return KindsInPlaceOrder([](TDocumentKind kind) { return NumberedKindOf(kind).Place; });
}

const char* DefaultSerialPrefix(TDocumentKind kind) {
    return NumberedKindOf(kind).DefaultPrefix;
}

TSerialNoTemplate* TSerialNoTemplates::getPointer(int index) const {
    // The test is made on the signed index, since a negative one would turn into a huge size_t in
    // the cast below.
    if (index < 0 || index >= Count())
        return nullptr;
    return Items[static_cast<size_t>(index)];
}

TSerialNoTemplate* TSerialNoTemplates::FindByType(int documentType) const {
    for (TSerialNoTemplate* item : Items) {
        if (item != nullptr && item->DocumentType == documentType)
            return item;
    }
    return nullptr;
}

std::vector<int> TSerialNoTemplates::KindsSharingSeries(int documentType) const {
    const TSerialNoTemplate* own = FindByType(documentType);
    if (own == nullptr)
        return {documentType};
    std::vector<int> kinds;
    // Width is not compared. With templates (1, "X/"), (2, "FV/"), (1, "FV/") and equal suffixes,
    // asking for 2 gives {2}: the third matches, but kind 1 is represented by its first template,
    // "X/".
    for (const TSerialNoTemplate* item : Items) {
        if (item == nullptr || item->Prefix != own->Prefix || item->Suffix != own->Suffix)
            continue;
        // Only a kind's first template counts, as FindByType takes it.
        if (FindByType(item->DocumentType) != item)
            continue;
        kinds.push_back(item->DocumentType);
    }
    return kinds;
}

int TSerialNoTemplates::Add(int documentType, const std::string& prefix, const std::string& suffix,
                            int width) {
    auto* item = new TSerialNoTemplate;
    item->DocumentType = documentType;
    item->Prefix = prefix;
    item->Suffix = suffix;
    item->Width = width;
    // Calls the container's own Add, visible beside this overload through the using declaration in
    // the class.
    Add(item);
    return 0;
}

void TSerialNoTemplates::Copy(const TSerialNoTemplates& other) {
    // Without this test, Clear would empty the source before the loop reads it.
    if (&other == this)
        return;
    Clear();
    // Null entries are left out, so the copy can be shorter than its source.
    for (const TSerialNoTemplate* item : other.Items) {
        if (item != nullptr)
            Add(new TSerialNoTemplate(*item));
    }
}
