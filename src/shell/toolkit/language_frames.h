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

// The document languages, each as its name, followed by " (Symbol)" when it
// has a symbol.
class TDocLanguageFrame : public TLanguageFrameBase {
  public:
    explicit TDocLanguageFrame(QWidget* parent = nullptr);
    void Load() override;
};
