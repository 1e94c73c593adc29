#pragma once

// TSeqNoTemplatesWnd ("Documents numbering templates"): for each of twelve
// document kinds the fixed prefix and suffix of its numbers and the zero
// padding of the running number, with a live example of the number the
// next document of that kind would get today. It edits a working copy of
// the settings' templates: the documents settings page calls
// LoadFromSettings when it loads and SaveToSettings when it stores, so the
// settings change only when the settings window is accepted. OK keeps the
// edits in the working copy; Cancel goes back to the copy as it was when the
// window was shown. It is made with the services of the page that opens it:
// their settings hold the templates, and the example is asked of their
// database at their clock's moment. Texts in section SEQNOTEMPLATESWND. GUI
// thread only.

#include <QDialog>
#include <memory>

#include "shell/services/application_services.h"
#include "shell/settings/serial_no_templates.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/unsaved_changes.h"

namespace Ui {
class SeqNoTemplatesWnd;
}

class TSeqNoTemplatesWnd : public QDialog,
                           public TBaseForm,
                           public TSeqNoTemplatesTarget,
                           public TServicesWindow {
    Q_OBJECT

  public:
    explicit TSeqNoTemplatesWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSeqNoTemplatesWnd() override;

    // Backup list := copy of the working list.
    void Backup();
    // Working list := copy of the backup list.
    void Revert();
    // The selected kind's template into the controls (no change handlers
    // run meanwhile), then the example.
    void ShowTemplate();
    // The controls into the selected kind's template (prefix and suffix as
    // typed; padding 0 unless the switch is on), then the example.
    void StoreTemplate();
    // The example: the number the numbering service gives now for the
    // selected kind's template. A failed request shows its message in an
    // error box and leaves the example empty.
    void UpdateExample();
    // The padding count is enabled exactly when the padding switch is on.
    void UpdatePaddingControls();
    void LoadFromSettings() override;
    void SaveToSettings() override;

    // The working template of the selected kind; null when none is selected
    // or the list has no template of that kind.
    TSerialNoTemplate* SelectedTemplate() const;
    const TSerialNoTemplates& Working() const { return FWorking; }

    std::unique_ptr<Ui::SeqNoTemplatesWnd> FUi;

    // Every way of closing but OK (Cancel, Escape, the title bar) reverts
    // the working list to the backup first.
    void done(int result) override;

  protected:
    // Backup, then the first kind selected when none is, and its template
    // shown.
    void showEvent(QShowEvent* event) override;

  private:
    void TemplateEdited();
    void PaddingStepped(int position);

    bool FLoading = false;
    TSerialNoTemplates FWorking;
    TSerialNoTemplates FBackup;
    TShownValues FShown;
};
