#pragma once

// The main window: the menu bar, two toolbars (one per view mode) and the
// status bar; in the advanced view its centre is the MDI area of the list
// windows. Every command is a QAction named after the command ("ANewVAT",
// "AExit", ...), whose caption the language file gives in section
// FV192VRK12. Commands that open windows of other layers ask the window
// registry and stay disabled while nobody registered that window.
//
// Simple view (mode 0): a fixed window seven large toolbar buttons wide and
// exactly as high as the menu bar, the large toolbar, the bevel and the
// status bar, centred on the screen. Advanced view (mode 1): a resizable,
// maximised frame whose minimum is 20 small buttons wide and 4 small
// toolbars high.
//
// Closing runs ShutdownApplication with "Saving..." in the status bar and
// is refused when it answers false. GUI thread only.

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

#include "shell/main_window/toolbar_icons.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/base_form.h"

namespace Dataexchange {
class TCsvExchangeUtility;
}
namespace Ui {
class FV192VRK12;
}
class QAction;
class QMenu;
class QTimer;
class QToolButton;

// What the CSV exchange window must offer so that the main window can hand
// it the exchange configuration before showing it.
class TCsvExchangeTarget {
  public:
    virtual ~TCsvExchangeTarget() = default;
    virtual void SetExchangeUtility(Dataexchange::TCsvExchangeUtility* utility) = 0;
};

// What the settings window offers so that "Languages and translations..."
// opens it on its localisation page.
class TSettingsPagesTarget {
  public:
    virtual ~TSettingsPagesTarget() = default;
    virtual void SelectLocalizationPage() = 0;
};

class TFV192VRK12 : public QMainWindow, public TBaseForm {
  public:
    // `services`: what the use cases it calls read of the run (new
    // documents, the shutdown's saves); its pieces outlive the window.
    explicit TFV192VRK12(const TApplicationServices& services, QWidget* parent = nullptr);
    ~TFV192VRK12() override;
    // The services it was given; the windows it opens are made with them.
    const TApplicationServices& Services() const { return FServices; }

    // Creates a sale (payment) document of the kind with the defaults of the
    // settings and shows its editor (NewSaleDocument, NewPaymentDocument);
    // in the advanced view a stored one refreshes the open list of its kind.
    // An error is shown in a box. Nothing for a kind without an editor.
    virtual void DoNewSaleDocument(int kind, bool duplicate);
    virtual void DoNewPaymentDocument(int kind);
    // Gives Ctrl+F to the new-document command of the default document kind
    // (DEFAULT_INVOICE/Type 1, 2, 3, 7, 9 or 10); other kinds get none.
    virtual void UpdateNewDocumentShortCut();

    void OnShellLoaded() override;
    void OnXDIChanged() override;
    // None: the view chooses which toolbar shows, so the window offers no
    // menu of toolbars to switch (it would show one unnamed check item per
    // toolbar) on a right click or the context-menu keys.
    QMenu* createPopupMenu() override;

    // The command of that name; null when there is none.
    QAction* Action(const QString& name) const;
    // The large and small toolbar buttons' sizes.
    static constexpr int kSimpleButtonSize = 82;
    static constexpr int kAdvancedButtonSize = 56;

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildToolBars();
    QToolButton* AddButton(class QToolBar* bar, const QString& name, QAction* action, QMenu* menu,
                           int size, int iconSize, TToolbarIcon icon);
    void ConnectCommands();
    void NewDocumentButtonClicked(QToolButton* button);
    void EnableRegisteredCommands();
    void SwitchView(int mode);
    void ShowModalWindow(const std::string& className);
    void StartFirstActivation();
    void ActivateTimerTick();

    const TApplicationServices FServices;
    std::unique_ptr<Ui::FV192VRK12> FUi;
    QMenu* FPopInvoices;
    QMenu* FPopSlips;
    QMenu* FPopCalcs;
    QTimer* FActivateTimer;
    bool FFirstActivation = true;
};

// The main window, or null before it is made and after it is gone.
TFV192VRK12* MainWindow();
