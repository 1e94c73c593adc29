#pragma once

// TMessageTemplatesWnd: the editor of the e-mail message templates, opened
// from the e-mail settings page. It edits a working copy of the list it is
// given; only OK lets the caller take the edited list back, Cancel drops
// every change. TNewMessageTemplateWnd asks for a new template's name.
// Texts: sections MESSAGETEMPLATESWND (with COMPOSEEMAILFRAME) and
// NEWMESSAGETEMPLATEWND (with VALUEWND). GUI thread only.

#include <QDialog>
#include <QString>

#include "shell/settings/message_templates.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/value_wnd.h"

class QPushButton;
class TComposeEmailFrame;

class TNewMessageTemplateWnd : public TValueWnd {
    Q_OBJECT

  public:
    explicit TNewMessageTemplateWnd(QWidget* parent = nullptr);
};

class TMessageTemplatesWnd : public QDialog, public TBaseForm, public TMessageTemplatesTarget {
    Q_OBJECT

  public:
    explicit TMessageTemplatesWnd(QWidget* parent = nullptr);
    ~TMessageTemplatesWnd() override;

    // The preview's body font.
    virtual QString GetFontFace() const;
    void SetFontFace(const QString& face) override;
    virtual int GetFontSize() const;
    void SetFontSize(int size) override;
    // Empties subject and body, makes the working copy a copy of `templates`
    // and lists it with nothing selected.
    virtual void SetTemplates(const TMessageTemplates& templates);
    // Makes `templates` a copy of the working copy.
    virtual void GetTemplates(TMessageTemplates& templates) const;
    void LoadTemplates(const TMessageTemplates& templates) override { SetTemplates(templates); }
    void StoreTemplates(TMessageTemplates& templates) override { GetTemplates(templates); }

    // OK: closes accepted when the frame lets the shown template be left.
    void BOKClick();

    TComposeEmailFrame* ComposeFrame = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;
    TMessageTemplates WorkingTemplates;
};
