/*
 * Builds the program's main window and carries out its commands. The constructor sets up the form,
 * fills the two toolbars, connects the commands to their handlers and then disables those whose
 * window or editor is not registered; the toolbar buttons follow their commands through that last
 * step. Lists open through GetXDI(), documents through the shared services, dialogs modally over
 * this window. The view mode is kept by GetXDI(): SwitchView sets it, OnXDIChanged lays the window
 * out for it. closeEvent lets the window go only once the other windows are closed and the
 * shutdown has succeeded.
 */
#include "shell/main_window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "database/csv_exchange_catalogue.h"
#include "framework/core/my_application.h"
#include "model/document_kind.h"
#include "platform/context/application_context.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/info/help_wnd.h"
#include "shell/info/hints.h"
#include "shell/main_window/calculators.h"
#include "shell/main_window/close_windows.h"
#include "shell/main_window/toolbar_icons.h"
#include "shell/services/application_services.h"
#include "shell/services/error_reasons.h"
#include "shell/services/payment_documents.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/menus.h"
#include "shell/toolkit/typed_ahead_keys.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "ui_main_window.h"

namespace {

// The window's place in the application context. The local struct gives this part a type of its
// own, distinct from the TPart of other functions. The QPointer turns null by itself when the
// window is destroyed.
QPointer<TFV192VRK12>& MainWindowPointer() {
    struct TPart {
        QPointer<TFV192VRK12> window{};
    };
    QPointer<TFV192VRK12>& window = ApplicationContext().Part<TPart>().window;
    return window;
}

// The main window's commands of a kind: the new-document command and the
// duplicate command (null for the payment documents, which have none).
struct TKindCommands {
    const char* New;
    const char* Duplicate;
};
// The names must be those of actions in the form, since ConnectCommands and
// EnableRegisteredCommands look them up and use the result unchecked. A new document kind needs a
// case here; without one it reaches the null pair after the switch.
constexpr TKindCommands CommandsOf(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
            return {"ANewVAT", "ADuplicateVAT"};
        case kDocVatMp:
            return {"ANewVATMP", "ADuplicateVATMP"};
        case kDocVatRR:
            return {"ANewVATRR", "ADuplicateVATRR"};
        case kDocCorrectionNote:
            return {"ANewNote", "ADuplicateNote"};
        case kDocCorrectionInvoice:
            return {"ANewCrt", "ADuplicateCrt"};
        case kDocProForma:
            return {"ANewProForma", "ADuplicateProForma"};
        case kDocReceipt:
            return {"ANewReceipt", "ADuplicateReceipt"};
        case kDocInternal:
            return {"ANewInternal", "ADuplicateInternal"};
        case kDocMargin:
            return {"ANewMargin", "ADuplicateMargin"};
        case kDocDailyReport:
            return {"ANewDaily", "ADuplicateDaily"};
        case kDocKP:
            return {"ANewKP", nullptr};
        case kDocKW:
            return {"ANewKW", nullptr};
        case kDocRemittance:
            return {"ANewRemittanceForm", nullptr};
    }
    return {nullptr, nullptr};
}
// The list windows the commands open through the window manager.
struct TListCommand {
    const char* action;
    const char* className;
    const char* shortcut;
};
// An empty shortcut means that ConnectCommands sets none. The class name serves both for opening
// the window and for testing whether it is registered, so it must match the registered name
// exactly.
constexpr TListCommand kListCommands[] = {
    {"AInvoiceList", "TInvoicesListWnd", "Ctrl+L"},
    {"ASlipList", "TSlipsListWnd", ""},
    {"ARecipientList", "TCustomersListWnd", "Ctrl+K"},
    {"AProductList", "TProductsListWnd", "Ctrl+P"},
    {"ACurrencies", "TCurrenciesListWnd", "Ctrl+W"},
};
// The command names whose captions the language gives (all of them).
QStringList CommandNames(const QMainWindow* window) {
    // The search goes through all levels of children, and the capital A at the start of the object
    // name is what marks a command. Separators, toolbar items and menu entries without such a name
    // stay out, so a new command must follow this naming to get its caption and to work from the
    // list windows.
    QStringList names;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->objectName().startsWith('A'))
            names << action->objectName();
    return names;
}

// The copy holds the same QAction objects, not duplicates: a caption, a shortcut or an enabled
// state changed later shows in both menus. The actions still belong to their first owner. An
// action added to the source afterwards does not appear in the copy.
QMenu* CopyMenu(const QMenu* source, const QString& name, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    for (QAction* action : source->actions())
        menu->addAction(action);
    return menu;
}

}  // namespace

// Null before the window is made and again after it is destroyed, so callers must check the
// result.
TFV192VRK12* MainWindow() {
    return MainWindowPointer().data();
}

TFV192VRK12::TFV192VRK12(const TApplicationServices& services, QWidget* parent)
    : QMainWindow(parent),
      TBaseForm(this),
      FServices(services),
      FUi(std::make_unique<Ui::FV192VRK12>()) {
    // Creates the actions, menus, bars and the workspace; everything below looks them up or uses
    // them through FUi, so this comes first.
    FUi->setupUi(this);
    setObjectName("FV192VRK12");
    MainWindowPointer() = this;
    setWindowTitle(QString::fromStdString(Services().Application.GetShortName()));

    FPopInvoices = CopyMenu(FUi->MMNewInvoice, "popInvoices", this);
    FPopSlips = CopyMenu(FUi->MMNewSlip, "popSlips", this);
    FPopCalcs = CopyMenu(FUi->MMVerifiers, "popCalcs", this);
    for (QWidget* menu :
         std::initializer_list<QWidget*>{FUi->MainMenu, FPopInvoices, FPopCalcs, FPopSlips})
        new TPaintMenu(menu, this);

    FActivateTimer = new QTimer(this);
    FActivateTimer->setObjectName("ActivateTimer");
    FActivateTimer->setInterval(250);
    FActivateTimer->setSingleShot(true);
    connect(FActivateTimer, &QTimer::timeout, this, [this] { ActivateTimerTick(); });

    FUi->MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FUi->MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The workspace and the advanced toolbar start hidden; OnXDIChanged shows what the current
    // mode needs.
    FUi->MdiArea->hide();
    FUi->AdvancedToolBar->hide();
    FUi->StatusBar->setSizeGripEnabled(false);
    auto* panel = new QLabel(FUi->StatusBar);
    // closeEvent finds the label by this name to show its saving message.
    panel->setObjectName("StatusPanel");
    panel->setMinimumWidth(50);
    FUi->StatusBar->addWidget(panel, 1);

    // The order counts. ConnectCommands walks the finished bars to hide the calculator items, and
    // EnableRegisteredCommands comes last so that each change of a command reaches the button
    // already bound to it.
    BuildToolBars();
    ConnectCommands();
    EnableRegisteredCommands();

    GetXDI()->SetViewMenu(FUi->MMView);
    GetXDI()->SetMdiArea(FUi->MdiArea);
    // The commands' keys work from the list windows inside this window as
    // they do here; over a modal window they wait (window_keys.h).
    QList<QAction*> commands;
    for (const QString& name : CommandNames(this))
        commands.append(Action(name));
    GetXDI()->SetCommands(commands);
    // The window is made after the GUI language was loaded: it takes its
    // texts now; later loads translate it with every other window.
    GLS_UpdateMe(this);
    OnShellLoaded();
}

// Takes back what the constructor handed to GetXDI(), so that no pointers to this window's menu,
// workspace or actions stay there. The workspace is withdrawn only while it is still this window's
// own. The child widgets are alive here: QWidget's destructor deletes them after this body has
// run.
TFV192VRK12::~TFV192VRK12() {
    if (GetXDI()->GetMdiArea() == FUi->MdiArea)
        GetXDI()->SetMdiArea(nullptr);
    GetXDI()->SetViewMenu(nullptr);
    GetXDI()->SetCommands({});
}

// Finds a command by its object name at any depth below the window; null when there is none. Most
// callers use the result without a check, so a name written in this file must exist in the form.
QAction* TFV192VRK12::Action(const QString& name) const {
    return findChild<QAction*>(name);
}

// Makes one toolbar button and adds it to the bar. With an action, a click triggers that action
// and the button copies its enabled state, now and at each change. Without one, the caller must
// connect the click itself. The height is fixed, but the width is only a minimum, so a long
// caption can widen the button.
QToolButton* TFV192VRK12::AddButton(QToolBar* bar, const QString& name, QAction* action,
                                    QMenu* menu, int size, int iconSize, TToolbarIcon icon) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(ToolbarIcon(icon));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setFixedHeight(size);
    button->setMinimumWidth(size);
    button->setAutoRaise(true);
    // A click on the toolbar leaves the keyboard focus where it was, for instance in a list inside
    // the workspace.
    button->setFocusPolicy(Qt::NoFocus);
    if (menu != nullptr) {
        // In this mode only the arrow part opens the menu; the body sends clicked, which
        // BuildToolBars connects for each button with a menu.
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (action != nullptr) {
        // The button follows the command's state but keeps its own caption.
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
    }
    bar->addWidget(button);
    return button;
}

// Fills the simple bar with large buttons and the advanced bar with small ones. Both bars share
// the popup menus and the actions, so a command behaves alike in either. The object names matter:
// ConnectCommands finds the calculator buttons and the separators before them by name.
void TFV192VRK12::BuildToolBars() {
    auto a = [this](const char* name) { return Action(name); };
    QToolBar* simple = FUi->SimpleToolBar;
    const int big = kSimpleButtonSize;
    const int bigIcon = 44;
    simple->setIconSize(QSize(bigIcon, bigIcon));
    QToolButton* newInvoice = AddButton(simple, "TBNewInvoice", nullptr, FPopInvoices, big, bigIcon,
                                        TToolbarIcon::NewDocument);
    connect(newInvoice, &QToolButton::clicked, this,
            [this, newInvoice] { NewDocumentButtonClicked(newInvoice); });
    AddButton(simple, "TBIssuedInvoices", a("AInvoiceList"), nullptr, big, bigIcon,
              TToolbarIcon::Invoices);
    AddButton(simple, "TBSlips", a("ASlipList"), nullptr, big, bigIcon,
              TToolbarIcon::OtherDocuments);
    AddButton(simple, "TBSettings", a("ASettings"), nullptr, big, bigIcon, TToolbarIcon::Settings);
    AddButton(simple, "TBHelp", a("AAbout"), nullptr, big, bigIcon, TToolbarIcon::About);
    // This separator is named because it must disappear together with the calculator button behind
    // it.
    simple->addSeparator()->setObjectName("ToolButton1");
    QToolButton* calcs =
        AddButton(simple, "TBCalcs", nullptr, FPopCalcs, big, bigIcon, TToolbarIcon::Calculators);
    connect(calcs, &QToolButton::clicked, calcs, &QToolButton::showMenu);

    QToolBar* advanced = FUi->AdvancedToolBar;
    const int small = kAdvancedButtonSize;
    const int smallIcon = 26;
    advanced->setIconSize(QSize(smallIcon, smallIcon));
    QToolButton* newInvoice2 = AddButton(advanced, "TBNewInvoice2", nullptr, FPopInvoices, small,
                                         smallIcon, TToolbarIcon::NewDocument);
    connect(newInvoice2, &QToolButton::clicked, this,
            [this, newInvoice2] { NewDocumentButtonClicked(newInvoice2); });
    QToolButton* newSlip2 = AddButton(advanced, "TBNewSlip2", nullptr, FPopSlips, small, smallIcon,
                                      TToolbarIcon::NewOtherDocument);
    connect(newSlip2, &QToolButton::clicked, newSlip2, &QToolButton::showMenu);
    AddButton(advanced, "TBIssuedInvoices2", a("AInvoiceList"), nullptr, small, smallIcon,
              TToolbarIcon::Invoices);
    AddButton(advanced, "TBSlips2", a("ASlipList"), nullptr, small, smallIcon,
              TToolbarIcon::OtherDocuments);
    AddButton(advanced, "TBSalesRegister", a("ASalesRegister"), nullptr, small, smallIcon,
              TToolbarIcon::SalesRegister);
    advanced->addSeparator()->setObjectName("TBDivider1");
    AddButton(advanced, "TBCustomers2", a("ARecipientList"), nullptr, small, smallIcon,
              TToolbarIcon::Customers);
    AddButton(advanced, "TBProducts2", a("AProductList"), nullptr, small, smallIcon,
              TToolbarIcon::Products);
    AddButton(advanced, "TBCurrencies2", a("ACurrencies"), nullptr, small, smallIcon,
              TToolbarIcon::Currencies);
    advanced->addSeparator()->setObjectName("TBDivider3");
    AddButton(advanced, "TBBackup2", a("ABackup"), nullptr, small, smallIcon, TToolbarIcon::Backup);
    AddButton(advanced, "TBCsv2", a("AExchange"), nullptr, small, smallIcon,
              TToolbarIcon::Exchange);
    AddButton(advanced, "TBSettings2", a("ASettings"), nullptr, small, smallIcon,
              TToolbarIcon::Settings);
    AddButton(advanced, "TBHelp2", a("AAbout"), nullptr, small, smallIcon, TToolbarIcon::About);
    advanced->addSeparator()->setObjectName("ToolButton2");
    QToolButton* calcs2 = AddButton(advanced, "TBCalcs2", nullptr, FPopCalcs, small, smallIcon,
                                    TToolbarIcon::Calculators);
    connect(calcs2, &QToolButton::clicked, calcs2, &QToolButton::showMenu);
}

void TFV192VRK12::NewDocumentButtonClicked(QToolButton* button) {
    // While the default kind has no editor the body shows what the menu
    // holds.
    if (!IsDocumentEditorRegistered(static_cast<TDocumentKind>(FServices.Settings.Type))) {
        button->showMenu();
        return;
    }
    // With an editor registered, the button's body makes a new document of the default kind, never
    // a duplicate.
    DoNewSaleDocument(FServices.Settings.Type, false);
}

// Binds each command to its handler and sets the fixed shortcuts. It also decides which
// calculators are shown. It runs once, from the constructor: a second run would connect the
// handlers twice, and one click would then open two windows.
void TFV192VRK12::ConnectCommands() {
    for (const TDocumentKind documentKind : kAllDocumentKinds) {
        const TKindCommands commands = CommandsOf(documentKind);
        const int kind = static_cast<int>(StoredKind(documentKind));
        // Payment kinds are finished here, because CommandsOf gives them no duplicate command to
        // connect. IsPaymentDocKind and the null entries in CommandsOf must therefore agree.
        if (IsPaymentDocKind(documentKind)) {
            connect(Action(commands.New), &QAction::triggered, this,
                    [this, kind] { DoNewPaymentDocument(kind); });
            continue;
        }
        connect(Action(commands.New), &QAction::triggered, this,
                [this, kind] { DoNewSaleDocument(kind, false); });
        connect(Action(commands.Duplicate), &QAction::triggered, this,
                [this, kind] { DoNewSaleDocument(kind, true); });
    }
    for (const TListCommand& command : kListCommands) {
        // The lambda below keeps its own copy of the name, so it does not depend on the loop
        // variable when the command is triggered later.
        const std::string className = command.className;
        QAction* action = Action(command.action);
        if (*command.shortcut != '\0')
            action->setShortcut(QKeySequence(command.shortcut));
        connect(action, &QAction::triggered, this,
                [this, className] { GetXDI()->ShowForm(className, FServices); });
    }
    Action("ASettings")->setShortcut(QKeySequence("Ctrl+U"));

    connect(Action("ASalesRegister"), &QAction::triggered, this, [this] {
        // A new report replaces the one open.
        if (TManagedListWnd* open = GetXDI()->FindManagedWindow("TSalesRegisterWnd"))
            if (auto* window = dynamic_cast<QWidget*>(open))
                window->close();
        // The open report has been told to close before the parameters are asked for, so
        // cancelling this dialog does not bring it back. Only an accepted dialog leads to a new
        // report.
        auto* parameters = GetWindowAs<QDialog>("TNewSalesRegisterWnd", FServices);
        if (parameters != nullptr && ExecOver(*parameters, this) == QDialog::Accepted)
            GetXDI()->ShowForm("TSalesRegisterWnd", FServices);
    });
    connect(Action("ABackup"), &QAction::triggered, this, [this] {
        ShowModalWindow("TBackupWnd");
        // The default document kind is read again after the dialog, so that Ctrl+F sits on the
        // right command whatever happened to the settings meanwhile.
        UpdateNewDocumentShortCut();
    });
    connect(Action("AExchange"), &QAction::triggered, this, [this] {
        QWidget* window = GetWindow("TCsvWndEx", FServices);
        // The dialog gets its exchange utility before it is run. A window that was not made, or is
        // of another type, fails the casts and is passed over.
        if (auto* target = dynamic_cast<TCsvExchangeTarget*>(window))
            target->SetExchangeUtility(Dataexchange::CsvExchangeUtility());
        if (auto* dialog = qobject_cast<QDialog*>(window))
            ExecOver(*dialog, this);
    });
    // Shared by the settings and language commands, which differ only in the page shown first. The
    // connections below store copies of this lambda, so it may go out of scope at the end of the
    // method.
    auto settings = [this](bool localisation) {
        QWidget* window = GetWindow("TSettingsWnd", FServices);
        // The destructor of this local object refreshes the shortcut on every way out: after the
        // dialog, when no window was made, and when an exception passes through.
        struct TAfter {
            TFV192VRK12* self;
            ~TAfter() { self->UpdateNewDocumentShortCut(); }
        } after{this};
        if (auto* pages = dynamic_cast<TSettingsPagesTarget*>(window); pages && localisation)
            pages->SelectLocalizationPage();
        if (auto* dialog = qobject_cast<QDialog*>(window))
            ExecOver(*dialog, this);
    };
    connect(Action("ASettings"), &QAction::triggered, this, [settings] { settings(false); });
    connect(Action("ALanguages"), &QAction::triggered, this, [settings] { settings(true); });
    const std::pair<const char*, EnumCalcVerifType> calculators[] = {
        {"ACCSalary", cvCivilLawWages},      {"ALCSalary", cvLabourLawWages},
        {"ACInterest", cvCivilLawInterest},  {"ATInterest", cvTaxLawInterest},
        {"ADepreciation", cvDepreciation},   {"AVerifier", cvNumberVerifier},
        {"ACalculator", cvDesktopCalculator}};
    // Only the calculators present on this machine are offered; with none
    // the menu and its toolbar buttons go.
    bool anyCalculator = false;
    for (const auto& calculator : calculators) {
        // Plain names: a lambda capturing a structured binding needs a newer
        // compiler than clang 14 of the fuzz build.
        const char* name = calculator.first;
        const EnumCalcVerifType kind = calculator.second;
        connect(Action(name), &QAction::triggered, this, [kind] { RunCalc(kind); });
        // Presence is tested once, while the window is being built; a calculator installed later
        // is not noticed by this code until the next start. A hidden action also loses its
        // shortcut, so it cannot be triggered by key.
        const bool available = IsCalcAvailable(kind);
        Action(name)->setVisible(available);
        anyCalculator = anyCalculator || available;
    }
    FUi->MMVerifiers->menuAction()->setVisible(anyCalculator);
    for (QToolBar* bar : {FUi->SimpleToolBar, FUi->AdvancedToolBar}) {
        for (QAction* item : bar->actions()) {
            const QString name = item->objectName();
            QWidget* widget = bar->widgetForAction(item);
            const QString widgetName = widget != nullptr ? widget->objectName() : QString();
            // A button added with addWidget is wrapped in an action of the bar that carries no
            // name, so the button is recognised by its widget's name and the separator by its own.
            // The visibility is set on the action, since a toolbar's layout follows its actions
            // and not the widgets.
            if (name == "ToolButton1" || name == "ToolButton2" || widgetName == "TBCalcs" ||
                widgetName == "TBCalcs2")
                item->setVisible(anyCalculator);
        }
    }
    // F1 opens the guide from the main window, the lists inside it and the
    // windows beside it; over a modal window it waits as every command of
    // this window does (the toolkit keeps a window's shortcut, application
    // wide or not, from a window that a modal one blocks).
    Action("AHelp")->setShortcut(QKeySequence::HelpContents);
    Action("AHelp")->setShortcutContext(Qt::ApplicationShortcut);
    connect(Action("AHelp"), &QAction::triggered, this, [] { ShowHelp(); });
    connect(Action("AAbout"), &QAction::triggered, this, [this] { ShowModalWindow("TAboutWnd"); });
    connect(Action("ALicence"), &QAction::triggered, this,
            [this] { ShowModalWindow("TLicenceWnd"); });
    connect(Action("AExit"), &QAction::triggered, this, &QWidget::close);
    connect(Action("ASimpleView"), &QAction::triggered, this, [this] { SwitchView(0); });
    connect(Action("AAdvancedView"), &QAction::triggered, this, [this] { SwitchView(1); });
}

// A command stays visible but disabled when the window or editor behind it has not been
// registered, which also silences its shortcut. Registration must therefore be complete before the
// main window is made, as this runs only from the constructor. Help, exit, the view commands and
// the calculators are not touched.
void TFV192VRK12::EnableRegisteredCommands() {
    for (const TDocumentKind kind : kAllDocumentKinds) {
        const TKindCommands commands = CommandsOf(kind);
        Action(commands.New)->setEnabled(IsDocumentEditorRegistered(kind));
        if (commands.Duplicate != nullptr)
            Action(commands.Duplicate)->setEnabled(IsDocumentEditorRegistered(kind));
    }
    for (const TListCommand& command : kListCommands)
        Action(command.action)->setEnabled(IsWindowRegistered(command.className));
    // The report takes two windows, one for the parameters and one for the result, so both must be
    // registered.
    Action("ASalesRegister")
        ->setEnabled(IsWindowRegistered("TNewSalesRegisterWnd") &&
                     IsWindowRegistered("TSalesRegisterWnd"));
    Action("ABackup")->setEnabled(IsWindowRegistered("TBackupWnd"));
    Action("AExchange")->setEnabled(IsWindowRegistered("TCsvWndEx"));
    Action("ASettings")->setEnabled(IsWindowRegistered("TSettingsWnd"));
    Action("ALanguages")->setEnabled(IsWindowRegistered("TSettingsWnd"));
    Action("AAbout")->setEnabled(IsWindowRegistered("TAboutWnd"));
    Action("ALicence")->setEnabled(IsWindowRegistered("TLicenceWnd"));
}

// Runs the dialog registered under the name over this window and returns when it is closed. If no
// dialog comes back, nothing happens.
void TFV192VRK12::ShowModalWindow(const std::string& className) {
    if (auto* dialog = GetWindowAs<QDialog>(className, FServices))
        ExecOver(*dialog, this);
}

// Makes a sale document of the given kind, from scratch or as a duplicate. A kind without an
// editor is ignored, which matters for callers other than the disabled menu commands. A standard
// exception ends in a message box here instead of leaving through Qt's signal handling.
void TFV192VRK12::DoNewSaleDocument(int kind, bool duplicate) {
    if (!IsDocumentEditorRegistered(static_cast<TDocumentKind>(kind)))
        return;
    try {
        // The kind is passed to the callback by reference, so the refresh can learn which kind was
        // really made if the editor changed it. The lambda captures local variables by reference
        // and must not outlive this call.
        RefreshAfterNewDocument(FServices, "TInvoicesListWnd", kind, [&](int& madeKind) {
            return NewSaleDocument(FServices, madeKind, duplicate, nullptr, nullptr, this);
        });
    } catch (const std::exception& e) {
        translation::ShowMessageBox(QString::fromStdString(ReasonOfError(e)).toStdU16String(),
                                    translation::kMbError);
    }
}

// The counterpart for payment documents: it refreshes the slips list instead of the invoices list
// and knows no duplicates.
void TFV192VRK12::DoNewPaymentDocument(int kind) {
    if (!IsDocumentEditorRegistered(static_cast<TDocumentKind>(kind)))
        return;
    try {
        RefreshAfterNewDocument(FServices, "TSlipsListWnd", kind, [&](int& madeKind) {
            return NewPaymentDocument(FServices, madeKind, nullptr, this);
        });
    } catch (const std::exception& e) {
        translation::ShowMessageBox(QString::fromStdString(ReasonOfError(e)).toStdU16String(),
                                    translation::kMbError);
    }
}

// Gives Ctrl+F to the new-document command of the default kind and takes it from the other kinds
// offered as default. Qt runs neither of two enabled actions that share a key in the same window,
// so the old holder has to lose it. Call this after anything that may change Settings.Type.
void TFV192VRK12::UpdateNewDocumentShortCut() {
    // Only the kinds the settings offer as the default carry it.
    for (const TDocumentKind kind : kAllDocumentKinds) {
        if (DefaultSaleKindPlace(kind) < 0)
            continue;
        const bool isDefault = static_cast<int>(StoredKind(kind)) == FServices.Settings.Type;
        Action(CommandsOf(kind).New)
            ->setShortcut(isDefault ? QKeySequence("Ctrl+F") : QKeySequence());
    }
}

void TFV192VRK12::OnShellLoaded() {
    // Window translation set the captions by name already; a command the
    // language lacks keeps its name rather than an empty caption.
    for (const QString& name : CommandNames(this)) {
        // The text is looked up under the form's name and the command's object name; an empty
        // answer leaves the caption as it is.
        const std::string text = GLS_LngStr("FV192VRK12", name.toStdString());
        if (!text.empty())
            Action(name)->setText(QString::fromStdString(text));
    }
    setWindowTitle(QString::fromStdString(Services().Application.GetShortName()));
    UpdateNewDocumentShortCut();
}

// Lays the window out for the mode held by GetXDI(). Mode 0 is a small window of fixed size with
// the simple bar, centred on the primary screen; mode 1 is a resizable, maximised window with the
// advanced bar and the workspace. Another value changes nothing.
void TFV192VRK12::OnXDIChanged() {
    const int mode = GetXDI()->GetMode();
    if (mode == 0) {
        FUi->MdiArea->hide();
        FUi->AdvancedToolBar->hide();
        FUi->SimpleToolBar->show();
        // The minimum size and the maximised state left by the advanced view are taken off before
        // the new size is computed and fixed.
        setMinimumSize(0, 0);
        showNormal();
        // Room for seven buttons, while the simple bar holds six and a separator. The height below
        // is the sum of the menu, the toolbar, the bevel and the status bar, so nothing is left
        // for a workspace.
        const int width = 7 * kSimpleButtonSize;
        const int height = FUi->MainMenu->sizeHint().height() +
                           FUi->SimpleToolBar->sizeHint().height() + FUi->Bevel->height() +
                           FUi->StatusBar->sizeHint().height();
        setFixedSize(width, height);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desktop = screen->geometry();
            const QRect frame = frameGeometry();
            // Half of the space left over goes on each side: a frame 700 wide on a screen 1920
            // wide starts 610 from the screen's left edge. The frame includes the title bar and
            // borders, unlike the window's own size.
            move(desktop.x() + (desktop.width() - frame.width()) / 2,
                 desktop.y() + (desktop.height() - frame.height()) / 2);
        }
        Action("ASimpleView")->setChecked(true);
        Action("AAdvancedView")->setChecked(false);
    } else if (mode == 1) {
        // Lifts the fixed size of the simple view; with the old maximum still in force the window
        // could not grow.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        FUi->SimpleToolBar->hide();
        FUi->AdvancedToolBar->show();
        FUi->MdiArea->show();
        // Never wider or higher than the screen: the workspace, and the
        // windows fitted into it, must stay on the screen.
        QSize least(20 * kAdvancedButtonSize, 4 * FUi->AdvancedToolBar->sizeHint().height());
        // The smaller value is taken for each direction apart: 1000 by 300 on a free area of 800
        // by 600 becomes 800 by 300.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            least = least.boundedTo(screen->availableGeometry().size());
        setMinimumSize(least);
        Action("ASimpleView")->setChecked(false);
        Action("AAdvancedView")->setChecked(true);
        // Without a window manager maximising does nothing: the frame then
        // covers the screen's free area by its own geometry.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
    }
}

// Changes the view after asking the user. A refusal leaves the mode, the layout and the settings
// as they were. The chosen mode is also written to Settings.View.
void TFV192VRK12::SwitchView(int mode) {
    const int current = GetXDI()->GetMode();
    // A click on a checkable action has already flipped its mark, so choosing the current view
    // again would clear it; the mark is put back and no question is asked.
    if (GetXDI()->IsInitialized() && current == mode) {
        Action(mode == 0 ? "ASimpleView" : "AAdvancedView")->setChecked(true);
        return;
    }
    const char* prompt = mode == 0 ? "SimpleViewPrompt" : "AdvancedViewPrompt";
    // The check marks follow the mode, not the click.
    Action("ASimpleView")->setChecked(current == 0);
    Action("AAdvancedView")->setChecked(current == 1);
    if (translation::ShowMessageBox(GLS_LngStrW("FV192VRK12", prompt),
                                    translation::kMbYesNoQuestion) != translation::kIdYes)
        return;
    GetXDI()->SetMode(mode);
    FServices.Settings.View = mode;
}

// QMainWindow would otherwise offer a context menu for showing and hiding the toolbars; which bar
// is visible is decided by the view mode alone.
QMenu* TFV192VRK12::createPopupMenu() {
    return nullptr;
}

// Each activation refreshes the shortcut, as the default kind may have changed while another
// window was in front. The first one also starts the timer for the startup hints. The event then
// goes on to the base class, which still needs it.
bool TFV192VRK12::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        UpdateNewDocumentShortCut();
        update();
        StartFirstActivation();
    }
    return QMainWindow::event(event);
}

void TFV192VRK12::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Without a window manager a shown window may never be activated; the
    // first showing counts as the first activation then.
    StartFirstActivation();
}

// Both event and showEvent call this, in whichever order they come. The flag lets only the first
// call through, so the timer starts once in the life of the window.
void TFV192VRK12::StartFirstActivation() {
    if (!FFirstActivation)
        return;
    FFirstActivation = false;
    FActivateTimer->start();
}

void TFV192VRK12::ActivateTimerTick() {
    FActivateTimer->stop();
    // Once the user pauses: keys typed on from the start (a command, a new
    // document's fields) go where they were typed for, as without the hints.
    OpenWhenTypingPauses(this, [this] {
        // The callback may run after this method has returned, so the exceptions are caught inside
        // it, where ShowCurrentException can still reach the current one.
        try {
            // The second argument tells the hints whether the advanced view is in use.
            OfferStartupHints(FServices.Settings, GetXDI()->GetMode() == 1, this);
        } catch (...) {
            ShowCurrentException();
        }
    });
}

// Decides whether the program may end. The event is accepted only when the other windows have
// closed and the shutdown has returned true; a refusal or an exception keeps the window open. The
// status text is changed for that time only.
void TFV192VRK12::closeEvent(QCloseEvent* event) {
    auto* panel = FUi->StatusBar->findChild<QLabel*>("StatusPanel");
    const QString remembered = panel->text();
    panel->setText(" " + QString::fromStdString(GLS_LngStr("FV192VRK12", "Saving")));
    // Paints at once: the closing below runs in this same call, so an ordinary update might not be
    // drawn until it is over.
    panel->repaint();
    bool canClose = false;
    try {
        // Every other window closes first (a changed editor asks; a cancel
        // keeps the program running); then the data are written.
        canClose = CloseEveryWindowBut(this) &&
                   ShutdownApplication(FServices, ShutdownWindowsOf(FUi->MdiArea));
    } catch (...) {
        // The window stays: an unexpected failure must not lose the data.
        ShowCurrentException();
    }
    // Put back on both outcomes, since the window may stay in use after a cancelled close.
    panel->setText(remembered);
    if (canClose)
        event->accept();
    else
        event->ignore();
}
