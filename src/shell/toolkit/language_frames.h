#pragma once

// Language pickers: a drop-down list of the languages of one registry that
// the settings page, the document-language editor and the document editors
// embed. Each item shows a language's name and keeps its TLanguageRecord (not
// owned) as item data, which survives the translation of the items' texts.
// GUI thread only.

#include <QWidget>

#include "platform/translation/language_registry.h"
#include "shell/toolkit/base_form.h"

class QComboBox;

class TLanguageFrameBase : public QWidget, public TBaseForm {
  public:
    explicit TLanguageFrameBase(QWidget* parent = nullptr);

    // Fills the list from the frame's registry, in registry order.
    virtual void Load() = 0;
    // Selects the first item whose language has `code`; none when no item
    // has it.
    void SetSelection(int code);
    // The code of the selected item's language; -1 when none is selected.
    int GetSelection() const;
    // The selected item's language; null when none is selected.
    translation::TLanguageRecord* GetSelectedRecord() const;
    bool GetEnabled() const;
    void SetEnabled(bool enabled);

    QComboBox* CBLanguage;

  protected:
    void AddLanguage(const QString& text, translation::TLanguageRecord* record);
};

// The text that shows a GUI language: "Name (Symbol)".
QString GuiLanguageItemText(const translation::TLanguageRecord& record);

// The GUI languages, each as "Name (Symbol)".
class TGUILanguageFrame : public TLanguageFrameBase {
  public:
    explicit TGUILanguageFrame(QWidget* parent = nullptr);
    void Load() override;
};

// The name a document language goes by in the interface: a built-in one by
// the interface's own word for it (the ";" list of CBLanguage in section
// DOCLANGUAGEFRAME: "Polski", "English", ...), a translation of the user's
// by the name its header gives it ("Gaelicki"), unless that is still the
// name of a built-in language it was made or copied from, when by the
// interface's word for the user's file of its number ("User's 1").
QString DocLanguageName(const translation::TLanguageRecord& record);

// The document languages, each by DocLanguageName; the items keep those
// names when the window's texts are set (kListItemRole).
class TDocLanguageFrame : public TLanguageFrameBase {
  public:
    explicit TDocLanguageFrame(QWidget* parent = nullptr);
    void Load() override;
    // The same without `leftOut` (the language a list offers to copy into).
    // The selection stays on the language selected before, when listed.
    void Load(const translation::TLanguageRecord* leftOut);
};
