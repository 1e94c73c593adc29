#pragma once

// TComposeEmailFrame: the editor of a message's subject and body. The body
// is plain text in the program's tag markup ("[B]", "[SIZE="12"]", "[LI]",
// ...), which the sender turns into HTML; the toolbar wraps the selection in
// tags (asking for a font, size, colour or address first where a tag needs
// one), and the preview shows the HTML the sender would produce. Below the
// body a list offers the message templates; choosing one loads its subject
// and body.
//
// Embedded in the send-by-e-mail window (templates only read) and in the
// template editor, where the frame runs in template mode and also adds,
// saves, deletes and marks templates as the default, in the list it was
// given (the editor's working copy). Texts: section COMPOSEEMAILFRAME, which
// the host windows include; the toolbar's texts are its tool tips.
//
// The body is handed out with CR LF line breaks, as the stored templates
// keep them, and taken with any line breaks. GUI thread only.

#include <QString>
#include <QWidget>
#include <memory>

#include "shell/toolkit/base_form.h"

class TMessageTemplate;
class TMessageTemplates;
class TValueWnd;

namespace Ui {
class ComposeEmailFrame;
}

class TComposeEmailFrame : public QWidget {
    Q_OBJECT

  public:
    // Its texts: section COMPOSEEMAILFRAME of the language file.
    static constexpr const char* kTextSection = "COMPOSEEMAILFRAME";
    static QString Text(const char* key) { return TBaseForm::SectionText(kTextSection, key); }

    explicit TComposeEmailFrame(QWidget* parent = nullptr);
    ~TComposeEmailFrame() override;

    // The body, trimmed, lines joined by CR LF.
    virtual QString GetContent() const;
    // Shows `text` (any line breaks) as the body; clears Modified.
    virtual void SetContent(const QString& text);
    // Lists `templates` (not owned; may be null) with nothing selected.
    virtual void SetTemplates(TMessageTemplates* templates);
    // Enables and shows the controls by the template mode, the selection and
    // Modified.
    virtual void UpdateControls();
    // Refills the template list from Templates, nothing selected; the subject
    // and body stay.
    virtual void FillTemplates();
    // Inserts `open` before and `close` after the selection, which stays
    // selected between them (at the caret an empty pair is inserted, the
    // caret between the tags). An empty `close` replaces the selection by
    // `open`, the caret after it. Line breaks in the tags may be CR LF.
    virtual void InsertTags(const QString& open, const QString& close);
    virtual void SetTitle(const QString& text);
    // The subject, trimmed.
    virtual QString GetTitle() const;
    virtual void SetTemplateMode(bool on);
    // Shows CurrentTemplate's subject and body (both empty without one), the
    // caret at the start; clears Modified.
    virtual void ShowTemplate();
    // Stores the trimmed subject and body into CurrentTemplate; clears
    // Modified.
    virtual void SaveTemplate();
    // Rewrites every entry as its description, the default one followed by
    // " (domyślny)"; the selection stays.
    virtual void RefreshTemplateCaptions();
    // Makes the selected lines list items: empty lines dropped, each line
    // between "[LI]" and "[/LI]" on a line of its own; the result stays
    // selected. Nothing without a selection.
    virtual void PrepareListSelection();
    // Selects the entry of `item` and shows it; nothing when no entry
    // carries it.
    virtual void SelectTemplate(const TMessageTemplate* item);
    // Whether the shown template may be left: true outside template mode or
    // when unmodified; else the SaveChangesPrompt question: Yes saves and
    // answers true, No answers true, Cancel false.
    virtual bool ConfirmLeave();

    // The toolbar's actions, as the buttons run them.
    void SBAddClick();
    void SBDeleteClick();
    void BDefaultClick();
    void SBPreviewClick();

    TMessageTemplates* Templates = nullptr;
    TMessageTemplate* CurrentTemplate = nullptr;
    QString FontFace;
    int FontSize = 3;
    bool TemplateMode = false;
    bool Updating = false;
    bool Modified = false;

  protected:
    // Ctrl+B, Ctrl+I and Ctrl+U in the body.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The tool tips follow the translated button texts.
    void showEvent(QShowEvent* event) override;

  private:
    void Edited();
    void TemplateChosen(int index);
    // The entry of CurrentTemplate selected (none without one).
    void SelectCurrentEntry();
    void InsertFontFace();
    void InsertFontSize();
    void InsertColor();
    void InsertList(const QString& kind);
    void InsertImage();
    void InsertLink(TValueWnd* dialog, const QString& tag, const QString& preset);
    void UpdateHints();

    std::unique_ptr<Ui::ComposeEmailFrame> FUi;
};
