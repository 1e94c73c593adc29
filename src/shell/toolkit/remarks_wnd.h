#pragma once

// TRemarksWnd: the dialog around a phrase memo frame. Callers set the kind
// and the text, show it modally, and on OK read the text and call
// SavePhrases. Cancel (and every other way of closing without OK) drops the
// phrase additions and deletions made since the window was shown.

#include <QDialog>
#include <QString>

#include "shell/services/application_services.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/unsaved_changes.h"

class QLabel;
class QPushButton;
class TDictionaryMemoFrame;

class TRemarksWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    // `services`: the database the phrases are read from and saved to.
    explicit TRemarksWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    virtual void SetText(const QString& text);
    virtual QString GetText() const;
    // The frame's phrase kind.
    virtual void SetKind(int kind);
    virtual int GetKind() const;
    // The frame's; both throw Network::EDatabaseError when a request fails.
    virtual void SavePhrases();
    virtual void LoadPhrases();

    TDictionaryMemoFrame* DictFrame = nullptr;
    QLabel* LSaved = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // Takes a snapshot of the phrases and focuses the memo.
    void showEvent(QShowEvent* event) override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK. A close that is no OK
    // puts the phrases back as they were when the window was shown.
    void done(int result) override;

  private:
    TShownValues FShown;
};
