#include "shell/toolkit/language_frames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVariant>

namespace {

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

void TLanguageFrameBase::AddLanguage(const QString& text, translation::TLanguageRecord* record) {
    CBLanguage->addItem(text, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
}

QString GuiLanguageItemText(const translation::TLanguageRecord& record) {
    return NameOf(record) + " (" + SymbolOf(record) + ")";
}

TGUILanguageFrame::TGUILanguageFrame(QWidget* parent) : TLanguageFrameBase(parent) {
    setObjectName("GUILanguageFrame");
}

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

void TDocLanguageFrame::Load() {
    CBLanguage->clear();
    const translation::TLanguageContainer& languages = translation::DocLanguages();
    for (int i = 0; i < languages.Count(); ++i) {
        translation::TLanguageRecord* record = languages.getPointer(i);
        QString text = NameOf(*record);
        if (!record->Symbol.empty()) {
            text += " (" + SymbolOf(*record) + ")";
        }
        AddLanguage(text, record);
    }
}
