/*
 * Builds the common form of the dictionary lists and runs their document menu. The constructor
 * creates the widgets and the standard actions, so that a derived constructor can then add its
 * filters and document actions and close with FinishForm, which connects the list, binds the
 * actions and sets their first states. Object names matter here: the captions of the document
 * actions are looked up by them. Triggering such an action calls the derived IssueDocument, which
 * may use IssueAndShowDocument to run the editor and refresh the right list.
 */
#include "registers/dictionary_list_wnd.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <string>

#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/list_search.h"
#include "lists/obj_list_side_panel_frame.h"
#include "lists/select_result_frame.h"
#include "model/document_kind.h"
#include "platform/translation/lookup.h"
#include "shell/info/hints.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/window_manager.h"

namespace {

// The document actions take their texts from this one section in every derived window, unlike the
// caption and the popIssue title, which come from the window's own.
constexpr const char* kDocumentsSection = "CONTEXTINVOICES";

// The name serves as the text until a translated caption replaces it. The owner becomes the Qt
// parent and deletes the action.
QAction* NewAction(QObject* owner, const char* name) {
    auto* action = new QAction(QString::fromLatin1(name), owner);
    action->setObjectName(name);
    return action;
}

// The object name of the action that issues a document of the kind.
const char* IssueActionName(TDocumentKind kind) {
    // These names double as translation keys in OnShellLoaded, so renaming one means renaming its
    // key too. As there is no default label, a compiler can point out a missing kind.
    switch (kind) {
        case kDocVat:
            return "ANewVAT";
        case kDocVatMp:
            return "ANewVATMP";
        case kDocVatRR:
            return "ANewVATRR";
        case kDocCorrectionNote:
            return "ANewNote";
        case kDocCorrectionInvoice:
            return "ANewCrt";
        case kDocProForma:
            return "ANewProForma";
        case kDocReceipt:
            return "ANewReceipt";
        case kDocInternal:
            return "ANewInternal";
        case kDocMargin:
            return "ANewMargin";
        case kDocDailyReport:
            return "ANewDaily";
        case kDocKP:
            return "ANewKP";
        case kDocKW:
            return "ANewKW";
        case kDocRemittance:
            return "ANewRemittance";
    }
    return "";
}

}  // namespace

// The section is the component name in capitals: "CustomersListWnd" reads its texts from
// "CUSTOMERSLISTWND".
TDictionaryListWnd::TDictionaryListWnd(const TApplicationServices& services, const char* name,
                                       QWidget* parent)
    : TObjectListBaseWnd(services, parent), FSection(QString::fromLatin1(name).toUpper()) {
    setObjectName(name);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* side = new TObjListSidePanelFrame(this);
    side->setObjectName("SidePanelFrame");
    outer->addWidget(side);
    auto* column = new QVBoxLayout;
    outer->addLayout(column, 1);

    // Created here, still empty, because AddFilter in the derived constructor needs both the box
    // and its layout.
    FiltersPanelBox = new QWidget(this);
    FiltersPanelBox->setObjectName("FiltersPanel");
    FiltersLayout = new QHBoxLayout(FiltersPanelBox);
    FiltersLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(FiltersPanelBox);

    auto* frame = new TSelectResultFrame(this);
    frame->setObjectName("SelectResultFrame");
    QPalette palette = frame->List->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    frame->List->setPalette(palette);
    column->addWidget(frame, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName("BottomPanel");
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(0, 4, 0, 0);
    SearchFrame = new TListSearchFrame(bottom);
    SearchFrame->setObjectName("SearchPanel");
    buttons->addWidget(SearchFrame, 1);
    BAdd = new QPushButton("Dodaj...", bottom);
    BAdd->setObjectName("BAdd");
    BMenu = new QPushButton("Menu...", bottom);
    BMenu->setObjectName("BMenu");
    BClose = new QPushButton("Zamknij", bottom);
    BClose->setObjectName("BClose");
    for (QPushButton* button : {BAdd, BMenu, BClose}) {
        buttons->addWidget(button, 0, Qt::AlignBottom);
    }
    column->addWidget(bottom);

    // A plain QObject that acts as parent of all the actions, including those AddDocumentAction
    // makes later; it goes with the window.
    ActionList = new QObject(this);
    ActionList->setObjectName("ActionList");
    AOpen = NewAction(ActionList, "AOpen");
    AAdd = NewAction(ActionList, "AAdd");
    ADelete = NewAction(ActionList, "ADelete");
    ASelectAll = NewAction(ActionList, "ASelectAll");
    APrint = NewAction(ActionList, "APrint");
    AHtml = NewAction(ActionList, "AHtml");
    ACsv = NewAction(ActionList, "ACsv");
    AXls = NewAction(ActionList, "AXls");
    APdf = NewAction(ActionList, "APdf");
    ARefresh = NewAction(ActionList, "ARefresh");

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    PopupMenu->addActions({AOpen, AAdd, ADelete, ASelectAll});
    PopupMenu->addSeparator();
    PopupMenu->addAction(APrint);
    popSaveReportAs = PopupMenu->addMenu("Zapisz raport jako");
    popSaveReportAs->setObjectName("popSaveReportAs");
    popSaveReportAs->addActions({APdf, AHtml, AXls, ACsv});
    PopupMenu->addSeparator();
    PopupMenu->addAction(ARefresh);
    PopupMenu->addSeparator();
    // Stays empty until the derived constructor adds its document actions.
    popIssue = PopupMenu->addMenu("Wystaw");
    popIssue->setObjectName("popIssue");

    // Done here and not in FinishForm, since derived constructors configure SelectResultFrame
    // before they call that.
    SetSelectResultFrame(frame);
    SidePanel = side;
    SearchPanel = SearchFrame;
    FiltersPanel = FiltersPanelBox;

    // The button goes through the action, so a disabled AAdd makes the click do nothing.
    connect(BAdd, &QPushButton::clicked, AAdd, &QAction::trigger);
    connect(BMenu, &QPushButton::clicked, this, [this] {
        // An exception must not escape from a slot into Qt's event loop, so it is shown here.
        try {
            BMenuClick();
        } catch (...) {
            ShowCurrentException();
        }
    });
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
}

// Every filter gets the same stretch, so spare width is shared evenly above each one's minimum.
void TDictionaryListWnd::PlaceFilter(QWidget* filter, const char* name, int minimumWidth) {
    filter->setObjectName(name);
    filter->setMinimumWidth(minimumWidth);
    FiltersLayout->addWidget(filter, 1);
}

QAction* TDictionaryListWnd::AddDocumentAction(const char* name, int kind, bool separatorBefore) {
    QAction* action = NewAction(ActionList, name);
    if (separatorBefore)
        popIssue->addSeparator();
    popIssue->addAction(action);
    // The list keeps the order of the calls, and UpdateActionStates and OnShellLoaded both walk
    // it. An action added to popIssue by other means would get neither its caption nor its enabled
    // state from them.
    DocumentActions.push_back({action, kind});
    // kind is captured by value, as the slot runs long after this call has returned. The catch
    // also covers what IssueAndShowDocument and the editor let through.
    connect(action, &QAction::triggered, this, [this, kind] {
        try {
            IssueDocument(kind);
        } catch (...) {
            ShowCurrentException();
        }
    });
    return action;
}

void TDictionaryListWnd::AddDocumentActions(TIssuePlace (*placeOf)(TDocumentKind kind)) {
    // Only the relative order of the places counts. With the customer list's places, the
    // correcting invoice at 5 follows the receipt at 4 and brings its separator along. The action
    // is named for the kind itself but carries the number StoredKind gives.
    for (const TDocumentKind kind :
         KindsInPlaceOrder([placeOf](TDocumentKind kind) { return placeOf(kind).Place; }))
        AddDocumentAction(IssueActionName(kind), static_cast<int>(StoredKind(kind)),
                          placeOf(kind).SeparatorBefore);
}

// The ratios belong to the shown columns in their order, so the derived window must have set those
// by now. The search frame, popup menu and host panels are connected before the actions are bound,
// and the states are computed last, when every document action exists.
void TDictionaryListWnd::FinishForm(const std::vector<double>& widthRatios) {
    SelectResultFrame->ShowIdColumn = false;
    SelectResultFrame->SortLocally = true;
    SelectResultFrame->AutoAlign = true;
    SelectResultFrame->SetColumnClick(true);
    SelectResultFrame->SetPopupMenu(PopupMenu);
    SelectResultFrame->SetSearchFrame(SearchFrame, true);
    SelectResultFrame->SetWidthRatios(widthRatios);
    // Keeps the visible count in the caption in step with the list. The callback holds this
    // window, which is the parent of the frame that calls it.
    SelectResultFrame->OnListChanged = [this](TSelectResultFrame&) { UpdateCaption(); };
    SidePanel->SetHostControls(FiltersPanelBox, SelectResultFrame, SearchFrame);
    BindActions();
    UpdateActionStates();
    resize(1025, 610);
}

void TDictionaryListWnd::UpdateCaption() {
    // Before the first result there is nothing to count, so a missing query or result gives 0.
    const int32_t total = Query && Query->Result ? Query->Result->GetRecordCount() : 0;
    const int visible = SelectResultFrame->GetRowCount();
    // The total goes in first, the visible count second; a translated caption relies on that
    // order. With 120 records and 15 rows left by the filters, the arguments are "120" and "15".
    const std::string text =
        GLS_LngStr(FSection.toStdString(), "Caption",
                   GLS_StrArgsA(std::to_string(total), std::to_string(visible)), 2);
    SetCaption(QString::fromStdString(text));
}

void TDictionaryListWnd::OnShellLoaded() {
    TObjectListBaseWnd::OnShellLoaded();
    for (const TDocumentAction& document : DocumentActions) {
        const std::string key = document.Action->objectName().toStdString();
        document.Action->setText(QString::fromStdString(GLS_LngStr(kDocumentsSection, key)));
    }
    popIssue->setTitle(QString::fromStdString(GLS_LngStr(FSection.toStdString(), "popIssue")));
    popSaveReportAs->setTitle(
        QString::fromStdString(GLS_LngStr("BASEOBJECTLISTWND", "popSaveReportAs")));
    // The caption holds translated text as well, so it is built again along with the others.
    UpdateCaption();
}

void TDictionaryListWnd::UpdateActionStates() {
    // The base goes first, so that the rules below have the last word on AOpen.
    TObjectListBaseWnd::UpdateActionStates();
    const int count = SelectResultFrame->GetSelCount();
    AOpen->setEnabled(count == 1);
    popIssue->setEnabled(IssueEnabled(count));
    // Each action has an enabled state of its own; disabling the submenu alone would leave the
    // actions in it triggerable.
    for (const TDocumentAction& document : DocumentActions)
        document.Action->setEnabled(IssueEnabled(count));
}

// metaObject is virtual, so className gives the derived window's class and the clicks of different
// lists are counted apart.
void TDictionaryListWnd::BMenuClick() {
    // The page comes beside the menu the user asked for.
    ShowContextMenusHintOnSecondClick(Services().Settings, metaObject()->className());
    PopupMenuAt(BMenu, PopupMenu);
}

void TDictionaryListWnd::IssueAndShowDocument(
    const char* documentListClass, int kind,
    const std::function<uint32_t(int& madeKind)>& makeDocument) {
    // In this mode the new document shows up in a separate document list, so refreshing is left to
    // RefreshAfterNewDocument and this list is not reread.
    if (GetXDI()->GetMode() == 1) {
        RefreshAfterNewDocument(Services(), documentListClass, kind, makeDocument);
        return;
    }
    // makeDocument needs a variable it may change. Only the returned id matters here: 0 means
    // nothing was stored, and the list is left alone. An exception skips the refresh and reaches
    // the handler in AddDocumentAction.
    int madeKind = kind;
    if (makeDocument(madeKind) != 0)
        RefreshList();
}
