#include "shell/settings/serial_no_templates.h"

TSerialNoTemplate* TSerialNoTemplates::getPointer(int index) const {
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
    Add(item);
    return 0;
}

void TSerialNoTemplates::Copy(const TSerialNoTemplates& other) {
    if (&other == this)
        return;
    Clear();
    for (const TSerialNoTemplate* item : other.Items) {
        if (item != nullptr)
            Add(new TSerialNoTemplate(*item));
    }
}
