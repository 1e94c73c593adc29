#pragma once

// TDocTranslFrm: one document language in the document-language editor, as
// a grid of numbered rows (section headings, values, "$include" values and
// separators; translation_rows.h). Only value texts of a user language (one
// read from the user's file) can be edited; built-in languages are shown
// read-only and warn once when the user tries to edit them. Edits live in
// the grid until Save writes them into the language's shell and file.
//
// Every operation that activates a document language's shell activates the
// GUI shell (0) again before it returns, also when it throws. GUI thread
// only.

#include <QWidget>
#include <vector>

#include "shell/document_languages/translation_rows.h"
#include "shell/toolkit/base_form.h"

namespace translation {
class TLanguageRecord;
}
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDocLanguageFrame;

class TDocTranslFrm : public QWidget, public TBaseForm {
  public:
    explicit TDocTranslFrm(QWidget* parent = nullptr);

    // Sets the edited language and reads it into the grid.
    void SetLngRecord(translation::TLanguageRecord* record);
    // The tab (of `tabs`) that shows this frame; its caption is kept as the
    // frame's title with "*" while modified.
    void SetTabSheet(QTabWidget* tabs, QWidget* sheet);
    // Reads the language's shell into the grid (the grid's rows and columns).
    void SetGrid();
    // Puts the grid's cursor on the first value of the first section, where
    // the grid opens.
    void GoToFirstValue();
    // Writes the grid's texts into the shell (trimmed, single "#" doubled),
    // enforces the strict values against the reference language and writes
    // the language's file; on success reads the shell back into the grid.
    // False, with the shell as it was and the edits kept in the grid, when
    // the file cannot be written or the language is built in.
    bool Save();
    // After "UndoPrompt" (Yes/No): reads the shell again, dropping the edits.
    void Undo();
    // Asks "CopyFromPrompt" (Yes/No), then shows the rows and texts of
    // `source` to be saved as this language; the shell and file stay as
    // they are until Save. Nothing for a built-in language or when `source`
    // is the edited language itself (which the list never offers).
    void CopyFrom(translation::TLanguageRecord* source);
    // Reads the shell again without asking.
    void Discard();
    // Buttons, language list and tab caption after a change of state.
    void UpdateInterface();
    // The language list (the languages to copy from: every one but this
    // frame's) and the tab caption read again, after a language was named
    // anew or the interface's language changed.
    void RefreshNames();
    // The language's name as the interface gives it (DocLanguageName).
    QString GetTitle() const;
    // Whether the cell (column 0..2, grid row from 0) can be neither
    // selected nor edited: every cell but the text of a value row.
    bool IsCellLocked(int column, int row) const;
    // Shows "ErrorEmbeddedSchema" once per frame while the frame is visible.
    void NoEditWarn();

    bool IsEditable() const;
    bool IsModified() const { return FModified; }
    translation::TLanguageRecord* Record() const { return FRecord; }
    QTableWidget* Grid() const { return FGrid; }
    TDocLanguageFrame* LanguageFrame() const { return FLanguageFrame; }
    // The rows with the grid's current texts.
    std::vector<TTranslationRow> CurrentRows() const;

    void OnShellLoaded() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowRows();
    void LayoutColumns();
    void SetHeadingCaptions();
    void CellEdited(int row, int column);
    void SaveClicked();

    translation::TLanguageRecord* FRecord = nullptr;
    std::vector<TTranslationRow> FRows;
    QTableWidget* FGrid;
    QPushButton* FSave;
    QPushButton* FUndo;
    QPushButton* FCopyFrom;
    TDocLanguageFrame* FLanguageFrame;
    QTabWidget* FTabs = nullptr;
    QWidget* FSheet = nullptr;
    bool FModified = false;
    bool FFilling = false;
    bool FWarned = false;
};

// Activates the GUI shell (0) when it goes out of scope.
class TGUIShellAfterwards {
  public:
    TGUIShellAfterwards() = default;
    ~TGUIShellAfterwards();
    TGUIShellAfterwards(const TGUIShellAfterwards&) = delete;
    TGUIShellAfterwards& operator=(const TGUIShellAfterwards&) = delete;
};
