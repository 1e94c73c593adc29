/*
 * Keeps a working dictionary of phrases in memory beside a memo and shows it in a drop-down list.
 * LoadPhrases fills the dictionary from the database, the button handlers change the dictionary
 * and the list in step, and SavePhrases writes the result back. Each list entry carries the bare
 * address of an item in FPhrases, so code that replaces or frees items must refill the list or
 * remove the entry before a selection is read again. The kind has to be set before LoadPhrases,
 * which queries by it, and before phrases are added, which are stamped with it.
 */
#include "shell/toolkit/dictionary_memo_frame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/run_database.h"
#include "framework/core/text_conversion.h"
#include "framework/objects/memo_dict_item.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/qt_texts.h"
#include "shell/toolkit/services_window.h"

namespace {

// The item already belongs to the dictionary when it is returned, so callers must not free it.
// Text and number are each set together with the id of the field they stand for.
TDictionaryItem* NewPhraseItem(TDictionary& dictionary, const WideString& text, int kind) {
    TDictionaryItem* item = dictionary.AddNew();
    item->Text = text;
    item->TextFieldId = MemoDictField::kPhrase;
    item->Number = kind;
    item->NumberFieldId = MemoDictField::kKind;
    return item;
}

}  // namespace

TDictionaryMemoFrame::TDictionaryMemoFrame(QWidget* parent)
    : QWidget(parent), FPhrases(std::make_unique<TDictionary>(ObjectType::kMemoDictItem)) {
    setObjectName("DictionaryMemoFrame");
    MText = new QPlainTextEdit(this);
    MText->setObjectName("MText");
    MText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MText->setTabChangesFocus(true);
    CBDictionary = new QComboBox(this);
    CBDictionary->setObjectName("CBDictionary");
    CBDictionary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With the size policy below, the width follows these 10 characters and not the longest
    // phrase, so a long remark cannot stretch the window.
    CBDictionary->setMinimumContentsLength(10);
    CBDictionary->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto makeButton = [this](const char* name, const QString& text) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        return button;
    };
    SBRevert = makeButton("SBRevert", "Wstaw");
    SBSave = makeButton("SBSave", "Zapamiętaj");
    SBDelete = makeButton("SBDelete", "Usuń");

    PhraseRow = new QHBoxLayout;
    PhraseRow->addWidget(CBDictionary, 1);
    PhraseRow->addWidget(SBRevert);
    PhraseRow->addWidget(SBSave);
    PhraseRow->addWidget(SBDelete);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MText, 1);
    layout->addLayout(PhraseRow);
    setFocusProxy(MText);

    connect(SBRevert, &QToolButton::clicked, this,
            [this] { Guarded([this] { SBRevertClick(); }); });
    connect(SBSave, &QToolButton::clicked, this, [this] { Guarded([this] { SBSaveClick(); }); });
    connect(SBDelete, &QToolButton::clicked, this,
            [this] { Guarded([this] { SBDeleteClick(); }); });
    // Qt emits this also when code changes the index, but not when the index stays the same, so
    // methods that change the list call UpdateButtons themselves as well.
    connect(CBDictionary, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

TDictionaryMemoFrame::~TDictionaryMemoFrame() = default;

// The address is valid only while FPhrases still holds the item; nothing here checks that.
TDictionaryItem* TDictionaryMemoFrame::SelectedPhrase() const {
    if (CBDictionary->currentIndex() < 0)
        return nullptr;
    return reinterpret_cast<TDictionaryItem*>(CBDictionary->currentData().value<quintptr>());
}

void TDictionaryMemoFrame::UpdateButtons() {
    const bool selected = CBDictionary->currentIndex() >= 0;
    SBRevert->setEnabled(selected);
    SBDelete->setEnabled(selected);
}

// Neither side is trimmed here: a stored "abc " does not match "abc". Since items marked deleted
// are skipped, a phrase deleted by mistake can be added again before the next save.
bool TDictionaryMemoFrame::ContainsPhrase(const QString& text) const {
    const WideString wanted = text.toStdU16String();
    for (int32_t i = 0; i < FPhrases->GetCount(); ++i) {
        const TDictionaryItem* item = FPhrases->ItemAt(i);
        if (!item->IsDeleted && item->Text == wanted)
            return true;
    }
    return false;
}

void TDictionaryMemoFrame::SetText(const QString& text) {
    MText->setPlainText(text.trimmed());
}

QString TDictionaryMemoFrame::GetText() const {
    return MText->toPlainText().trimmed();
}

// Skipping deleted items makes list and dictionary positions differ: with A, B (deleted) and C, C
// is entry 1 but item 2. That is why an entry carries its item and not an index.
void TDictionaryMemoFrame::FillList() {
    CBDictionary->clear();
    for (int32_t i = 0; i < FPhrases->GetCount(); ++i) {
        TDictionaryItem* item = FPhrases->ItemAt(i);
        if (item->IsDeleted)
            continue;
        CBDictionary->addItem(FromWide(item->Text),
                              QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    }
    CBDictionary->setCurrentIndex(CBDictionary->count() > 0 ? 0 : -1);
    UpdateButtons();
}

void TDictionaryMemoFrame::LoadPhrases() {
    // Once the new dictionary is assigned, the old items are destroyed and the entries point at
    // nothing valid until FillList has run.
    FPhrases = LoadPhraseDictionary(ServicesOfWindow(*this).Database.Server(),
                                    static_cast<uint32_t>(FKind));
    FillList();
    UpdateButtons();
}

void TDictionaryMemoFrame::SavePhrases() {
    bool changed = false;
    // Without a change the method returns before it asks for the window's services, so an
    // untouched frame needs none here.
    for (int32_t i = 0; i < FPhrases->GetCount(); ++i) {
        const TDictionaryItem* item = FPhrases->ItemAt(i);
        changed = changed || item->IsNew || item->IsDeleted;
    }
    if (!changed)
        return;
    FPhrases->SaveWithChildren(ServicesOfWindow(*this).Database.Client(), false, std::nullopt);
    // Deleted phrases are gone from the store now; keeping them flagged
    // would delete them again at the next save.
    for (int32_t i = FPhrases->GetCount() - 1; i >= 0; --i) {
        // Going from the end down, a removal shifts only items already visited. If the save above
        // throws, this loop is not reached.
        TDictionaryItem* item = FPhrases->ItemAt(i);
        if (item->IsDeleted)
            FPhrases->DeleteItem(item);
    }
}

void TDictionaryMemoFrame::TakeSnapshot() {
    // Filled before it replaces FSnapshot, so a failing copy leaves the earlier snapshot in place.
    auto snapshot = std::make_unique<TDictionary>(ObjectType::kMemoDictItem);
    snapshot->Assign(*FPhrases, false);
    FSnapshot = std::move(snapshot);
}

void TDictionaryMemoFrame::RestoreSnapshot() {
    if (!FSnapshot)
        return;
    // The snapshot is copied, not moved, so it can be restored again. The entries still carry the
    // addresses from before, hence the refill.
    FPhrases->Assign(*FSnapshot, false);
    FillList();
}

void TDictionaryMemoFrame::SBRevertClick() {
    if (TDictionaryItem* item = SelectedPhrase())
        MText->setPlainText(FromWide(item->Text));
}

void TDictionaryMemoFrame::SBSaveClick() {
    const QString text = GetText();
    if (text.isEmpty() || ContainsPhrase(text))
        return;
    TDictionaryItem* item = NewPhraseItem(*FPhrases, text.toStdU16String(), FKind);
    // SavePhrases looks at this flag to see that there is something to write.
    item->IsNew = true;
    CBDictionary->addItem(text, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    CBDictionary->setCurrentIndex(CBDictionary->count() - 1);
    UpdateButtons();
}

void TDictionaryMemoFrame::SBDeleteClick() {
    TDictionaryItem* item = SelectedPhrase();
    if (item == nullptr)
        return;
    // Read before the removal, so that the entry taken out is the one whose item was removed; the
    // first remaining phrase is then selected.
    const int index = CBDictionary->currentIndex();
    FPhrases->Remove(item);
    CBDictionary->removeItem(index);
    CBDictionary->setCurrentIndex(CBDictionary->count() > 0 ? 0 : -1);
    UpdateButtons();
}
