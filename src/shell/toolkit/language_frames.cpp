/*
 * Fills combo boxes from the language registries and turns the selected item back into its
 * registry record. An item carries the record's address as a number, so selecting by code, reading
 * the selection and reloading all work through that address and not through the text shown. The
 * base class does the selecting and adding; the derived frames choose the registry and the
 * wording. For document languages one item number decides both the name looked up in the
 * interface's texts and the number stored beside the item.
 */
#include "shell/toolkit/language_frames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVariant>
#include <optional>
#include <string>

#include "platform/translation/shells.h"
#include "shell/toolkit/window_translation.h"

namespace {

// An item without data yields the number 0 and so a null pointer, which callers must expect.
translation::TLanguageRecord* RecordOf(const QVariant& data) {
    return reinterpret_cast<translation::TLanguageRecord*>(data.value<quintptr>());
}

QString NameOf(const translation::TLanguageRecord& record) {
    return QString::fromStdU16String(record.Name);
}

QString SymbolOf(const translation::TLanguageRecord& record) {
    return QString::fromStdString(record.Symbol);
}

}  // namespace

TLanguageFrameBase::TLanguageFrameBase(QWidget* parent) : QWidget(parent), TBaseForm(this) {
    CBLanguage = new QComboBox(this);
    CBLanguage->setObjectName("CBLanguage");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CBLanguage);
    // Entering the frame puts the focus into the list (when it is enabled).
    setFocusProxy(CBLanguage);
}

// The selection is cleared first, so a code that is not in the list leaves nothing selected
// instead of the previous language.
void TLanguageFrameBase::SetSelection(int code) {
    CBLanguage->setCurrentIndex(-1);
    for (int i = 0; i < CBLanguage->count(); ++i) {
        const translation::TLanguageRecord* record = RecordOf(CBLanguage->itemData(i));
        if (record != nullptr && record->Code == code) {
            CBLanguage->setCurrentIndex(i);
            return;
        }
    }
}

int TLanguageFrameBase::GetSelection() const {
    const translation::TLanguageRecord* record = GetSelectedRecord();
    return record != nullptr ? record->Code : -1;
}

translation::TLanguageRecord* TLanguageFrameBase::GetSelectedRecord() const {
    const int index = CBLanguage->currentIndex();
    return index < 0 ? nullptr : RecordOf(CBLanguage->itemData(index));
}

bool TLanguageFrameBase::GetEnabled() const {
    return CBLanguage->isEnabled();
}

void TLanguageFrameBase::SetEnabled(bool enabled) {
    CBLanguage->setEnabled(enabled);
}

// Only the address is stored: the record must stay where it is for as long as the item may be
// read.
void TLanguageFrameBase::AddLanguage(const QString& text, translation::TLanguageRecord* record) {
    CBLanguage->addItem(text, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
}

QString GuiLanguageItemText(const translation::TLanguageRecord& record) {
    return NameOf(record) + " (" + SymbolOf(record) + ")";
}

TGUILanguageFrame::TGUILanguageFrame(QWidget* parent) : TLanguageFrameBase(parent) {
    setObjectName("GUILanguageFrame");
}

// Clearing drops the selection, and the combo box then selects the first item added to it; call
// SetSelection after loading, not before.
void TGUILanguageFrame::Load() {
    CBLanguage->clear();
    const translation::TLanguageContainer& languages = translation::GUILanguages();
    for (int i = 0; i < languages.Count(); ++i) {
        translation::TLanguageRecord* record = languages.getPointer(i);
        AddLanguage(GuiLanguageItemText(*record), record);
    }
}

TDocLanguageFrame::TDocLanguageFrame(QWidget* parent) : TLanguageFrameBase(parent) {
    setObjectName("DocLanguageFrame");
}

namespace {

constexpr char kDocLanguageSection[] = "DOCLANGUAGEFRAME";
constexpr char kDocLanguageList[] = "CBLanguage";
// The list's items: the built-in languages by their codes (0, 1, 2), then
// the user's files (codes from kLangUser1) in order.
constexpr int kFirstUserItem = 3;

bool IsBuiltIn(const translation::TLanguageRecord& record) {
    return record.ResourceId != 0;
}

// The item of the interface's list that names `record`; -1 when it goes by
// a name of its own.
int ListItemOf(const translation::TLanguageRecord& record) {
    if (IsBuiltIn(record))
        return record.Code;
    const translation::TLanguageContainer& languages = translation::DocLanguages();
    bool own = !record.Name.empty();
    // Only built-in names are compared, so the record cannot match itself and two user files may
    // share a name. An empty name counts as not its own, and the loop is then skipped.
    for (int i = 0; own && i < languages.Count(); ++i) {
        const translation::TLanguageRecord* other = languages.getPointer(i);
        own = !(IsBuiltIn(*other) && other->Name == record.Name);
    }
    // A user file with code kLangUser1 + 1 and a built-in's name gives 3 + 1 = 4, the fifth item
    // counted from 0.
    return own ? -1 : kFirstUserItem + (record.Code - translation::kLangUser1);
}

}  // namespace

QString DocLanguageName(const translation::TLanguageRecord& record) {
    const int item = ListItemOf(record);
    // With -1, or when the interface's list has no such item, the record's own name is used.
    if (item >= 0) {
        if (const std::optional<std::u16string> word =
                GLS_GetListItemW(kDocLanguageSection, kDocLanguageList, item))
            return QString::fromStdU16String(*word);
    }
    return NameOf(record);
}

void TDocLanguageFrame::Load() {
    Load(nullptr);
}

void TDocLanguageFrame::Load(const translation::TLanguageRecord* leftOut) {
    // Read before the list is cleared, which loses it. The pointer is only compared below, never
    // followed; if no record matches, the first item stays selected.
    const translation::TLanguageRecord* selected = GetSelectedRecord();
    CBLanguage->clear();
    const translation::TLanguageContainer& languages = translation::DocLanguages();
    for (int i = 0; i < languages.Count(); ++i) {
        translation::TLanguageRecord* record = languages.getPointer(i);
        if (record == leftOut)
            continue;
        AddLanguage(DocLanguageName(*record), record);
        // The row is taken from the count, not from i, because a language left out shifts the rows
        // after it.
        CBLanguage->setItemData(CBLanguage->count() - 1, ListItemOf(*record), kListItemRole);
        if (record == selected)
            CBLanguage->setCurrentIndex(CBLanguage->count() - 1);
    }
}
