#pragma once

// The settings window: the eleven settings pages chosen from a list on the
// left, the selected page's caption above it, OK and Cancel (Escape). It
// opens with the focus in the first field of the page shown; Tab goes from
// the page list through that page to the buttons.
//
// Showing the window loads every page from the settings object. OK validates
// every page (the first that fails is brought to the front and nothing is
// stored), stores every page, loads a newly chosen GUI language into shell 0
// (which retranslates every window at once), refreshes the open lists and
// writes the settings file; a failed write is reported by the application
// services and the window closes with OK all the same. Cancel stores nothing.
// GUI thread only; modal.

#include <QDialog>
#include <memory>
#include <vector>

#include "shell/main_window/main_window.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/unsaved_changes.h"

namespace Ui {
class SettingsWnd;
}
class QListWidgetItem;
class QStackedLayout;
class TSettingsFrame;

class TSettingsWnd : public QDialog,
                     public TBaseForm,
                     public TSettingsPagesTarget,
                     public TServicesWindow {
  public:
    // `services`: where OK writes the settings.
    explicit TSettingsWnd(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TSettingsWnd() override;

    // The page of the selected list item; null when none is selected.
    virtual TSettingsFrame* GetActivePage() const;
    // Selects the page's list item and shows the page; nothing when the page
    // is not one of this window's.
    virtual void SelectPage(TSettingsFrame* page);
    // Makes the content panel the page's parent, appends it and its list
    // item (selected when `selected`).
    virtual void AddPage(TSettingsFrame* page, bool selected);
    // Validate of every page in order; the first that fails is selected and
    // the answer is false.
    virtual bool ValidatePages();

    // The pages in list order.
    const std::vector<TSettingsFrame*>& Pages() const { return FPages; }
    // The page of that objectName ("SettingsPageEmail"); null when none.
    TSettingsFrame* FindPage(const QString& name) const;

    void SelectLocalizationPage() override;
    void OnShellLoaded() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Escape, Cancel or the close box after changes asks first
    // (shell/toolkit/unsaved_changes.h); Save there is OK.
    void done(int result) override;

  private:
    void PageSelected();
    void FocusFirstField();
    void Confirm();
    void StorePages();

    std::unique_ptr<Ui::SettingsWnd> FUi;
    QStackedLayout* FContent;
    std::vector<TSettingsFrame*> FPages;
    TShownValues FShown;
};
