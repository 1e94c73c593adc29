#pragma once

// TDictionaryMemoFrame: a memo with a drop-down list of saved phrases of one
// kind (remarks on documents, comments on document lines). The user fetches
// a phrase into the memo, adds the memo's text as a phrase, or deletes a
// phrase. The phrases are stored objects of type 11 (memo_dict_item.h); the
// frame edits them in a working dictionary in memory, and SavePhrases writes
// the additions and deletions to the database. The database is that of the
// services of the window the frame sits in (ServicesOfWindow): loading or
// saving where no window above it holds services is a fault of its maker
// (std::logic_error).

#include <QString>
#include <QWidget>
#include <memory>

#include "framework/objects/dictionary.h"

class QComboBox;
class QHBoxLayout;
class QPlainTextEdit;
class QToolButton;
class TBasicObjectList;

class TDictionaryMemoFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TDictionaryMemoFrame(QWidget* parent = nullptr);
    ~TDictionaryMemoFrame() override;

    // Fetch and delete are enabled while a phrase is selected.
    virtual void UpdateButtons();
    // True when a phrase of the working dictionary (not marked deleted)
    // equals the text exactly; letter case counts.
    virtual bool ContainsPhrase(const QString& text) const;
    // The memo's text, trimmed of blanks on the way in and out.
    virtual void SetText(const QString& text);
    virtual QString GetText() const;
    // The list shows the phrases of the working dictionary not marked
    // deleted, in order; the first is selected when there is any.
    virtual void FillList();
    // Replaces the working dictionary by the stored phrases of the frame's
    // kind (the phrases query). Throws Network::EDatabaseError when the query
    // fails; the working dictionary then stays as it was.
    virtual void LoadPhrases();
    // When a phrase was added or deleted, has the working dictionary save
    // itself: new phrases are created, deleted ones removed. Throws
    // Network::EDatabaseError when a request fails.
    virtual void SavePhrases();
    // Snapshot := a copy of the working dictionary.
    virtual void TakeSnapshot();
    // When a snapshot exists, the working dictionary becomes a copy of it and
    // the list is filled again.
    virtual void RestoreSnapshot();

    int GetKind() const { return FKind; }
    void SetKind(int kind) { FKind = kind; }
    // A value kept for the owner.
    int Tag = 0;

    // The working dictionary, as the user has changed it.
    const TDictionary& Phrases() const { return *FPhrases; }

    QPlainTextEdit* MText = nullptr;
    QComboBox* CBDictionary = nullptr;
    QToolButton* SBRevert = nullptr;
    QToolButton* SBSave = nullptr;
    QToolButton* SBDelete = nullptr;
    // The row of the list and its buttons; a window may put its label in it.
    QHBoxLayout* PhraseRow = nullptr;

  private:
    // The selected phrase; null when none.
    TDictionaryItem* SelectedPhrase() const;
    void SBRevertClick();
    void SBSaveClick();
    void SBDeleteClick();

    int FKind = 0;
    std::unique_ptr<TDictionary> FPhrases;
    std::unique_ptr<TDictionary> FSnapshot;
};
