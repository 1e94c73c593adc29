#pragma once

// The document-language editor: one tab per document language, in registry
// order, each a TDocTranslFrm. Shown maximised; the first showing offers the
// document-translation hint page. Closing asks, for each modified language
// in tab order, whether to save it (Yes saves, No drops the edits, Cancel
// keeps the window open, as does a save that fails). The hint page's flag is
// that of the settings it was made with. GUI thread only; modal.

#include <QDialog>
#include <vector>

#include "shell/toolkit/base_form.h"

class QPushButton;
class QTabWidget;
class TDocTranslFrm;
class TMySettings;

class TTranslatorWnd : public QDialog, public TBaseForm {
  public:
    explicit TTranslatorWnd(TMySettings& settings, QWidget* parent = nullptr);

    // The frames in tab order.
    const std::vector<TDocTranslFrm*>& Frames() const { return FFrames; }
    QTabWidget* Tabs() const { return FTabs; }

    void OnShellLoaded() override;
    // Closes only when every modified language was saved or dropped.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool CanClose();

    TMySettings& FSettings;
    QTabWidget* FTabs;
    QPushButton* FClose;
    std::vector<TDocTranslFrm*> FFrames;
    bool FFirstActivation = true;
};
