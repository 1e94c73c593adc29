/*
 * Lists the currencies with their rates; rows can be opened but not added or deleted, and two
 * operations work on the whole table. Updating the rates for a date and restoring the built-in
 * currencies both post a request through the database client. The list is then refreshed and the
 * currency data held outside it are reloaded, so that the two agree. A restore also runs inside
 * ReplaceData, under the name of a backup copy that the user has seen in the question. Exceptions
 * from either operation end in the wrapper set up in the constructor.
 */
#include "registers/currencies_list_wnd.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <exception>
#include <string>
#include <utility>

#include "database/query_catalogue.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/wait_cursor.h"
#include "framework/network/database_client.h"
#include "framework/objects/object_type_codes.h"
#include "framework/objects/select_query.h"
#include "framework/storage/global_container.h"
#include "lists/list_value_filter_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/currency_wnd.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "registers/update_currency_rates_wnd.h"
#include "shell/rate_update/rates_update_wnd.h"
#include "shell/services/data_replacement.h"
#include "shell/services/error_reasons.h"
#include "shell/services/replaced_data.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/window_registry.h"

namespace {

constexpr const char* kSection = "CURRENCIESLISTWND";
// The name the copy of the data a restore of the built-in currencies replaces
// starts with; the time follows it, as in the names proposed for backups.
constexpr const char* kCopyBeforeRestore = "backup before restoring currencies";
// These numbers pick the columns of the currencies query. The first identifies a row and is not
// among the shown columns; the other five are shown.
constexpr uint32_t kCurrencyIdField = 321;
constexpr uint32_t kNamePlField = 322;
constexpr uint32_t kNameEnField = 325;
constexpr uint32_t kIsoField = 326;
constexpr uint32_t kRateField = 330;
constexpr uint32_t kRateDateField = 331;

// Action 51 with the sub-action and its further items, posted to `client`; the reply text.
std::string PostCurrencyService(Network::TDatabaseClient& client, const char16_t* exaction,
                                const char* key = nullptr, const std::string& value = {}) {
    // The request object belongs to the client and is reused, so it is cleared first; items of an
    // earlier request would otherwise be sent along.
    Network::TRequest& request = client.Request();
    request.Clear();
    request.Add("action", u"51");
    request.Add("exaction", exaction);
    // The rate update sends exaction 4 with a "ratesdate" item, while the restore sends exaction 3
    // and nothing more.
    if (key != nullptr)
        request.Add(key, textconv::Utf8ToUtf16(value));
    return client.PostText();
}

}  // namespace

TCurrenciesListWnd::TCurrenciesListWnd(const TApplicationServices& services, QWidget* parent)
    : TDictionaryListWnd(services, "CurrenciesListWnd", parent) {
    setWindowTitle("Waluty");
    // Currencies are neither added nor deleted here, and no document is
    // issued for one.
    delete AAdd;
    // The pointers are nulled after each delete so that later code can test them instead of
    // reaching a destroyed object.
    AAdd = nullptr;
    delete ADelete;
    ADelete = nullptr;
    popIssue->menuAction()->setVisible(false);
    // BAdd supplies both the layout and the position for the new button, so it may be deleted only
    // after BUpdate has been inserted in front of it.
    auto* buttons = qobject_cast<QHBoxLayout*>(BAdd->parentWidget()->layout());
    BUpdate = new QPushButton("NBP...", BAdd->parentWidget());
    BUpdate->setObjectName("BUpdate");
    buttons->insertWidget(buttons->indexOf(BAdd), BUpdate, 0, Qt::AlignBottom);
    delete BAdd;
    BAdd = nullptr;

    AUpdate = new QAction(QString::fromUtf8("Aktualizuj kursy walut..."), ActionList);
    AUpdate->setObjectName("AUpdate");
    ARestore = new QAction(QString::fromUtf8("Przywróć domyślne..."), ActionList);
    ARestore->setObjectName("ARestore");
    // After the separator that stands before the (hidden) issue submenu.
    PopupMenu->addActions({ARestore, AUpdate});
    // Turns a member function into a slot that shows its exceptions, since none may pass out into
    // Qt's event loop. The menu action and the button share UpdateRates through it.
    const auto guarded = [this](void (TCurrenciesListWnd::*operation)()) {
        return [this, operation] {
            try {
                (this->*operation)();
            } catch (...) {
                ShowCurrentException();
            }
        };
    };
    connect(AUpdate, &QAction::triggered, this, guarded(&TCurrenciesListWnd::UpdateRates));
    connect(BUpdate, &QPushButton::clicked, this, guarded(&TCurrenciesListWnd::UpdateRates));
    connect(ARestore, &QAction::triggered, this, guarded(&TCurrenciesListWnd::RestoreDefaults));

    NameFilter = new TListMultifilterFrame(FiltersPanelBox);
    NameFilter->setObjectName("NameFilter");
    FiltersLayout->addWidget(NameFilter, 1);
    FiltersLayout->addStretch(3);
    FiltersPanelBox->hide();

    // Without a registered currency window, EditWnd stays as the base class left it.
    if (IsWindowRegistered("TCurrencyWnd"))
        EditWnd = GetWindowAs<TCurrencyWnd>("TCurrencyWnd", Services());
    ObjectType = ObjectType::kCurrency;
    Query->SetQuery(Dbstorage::QueryKind::kCurrencies);
    Query->SetOrderMode(TSelectQuery::kOrderNone);
    SelectResultFrame->IdField = kCurrencyIdField;
    SelectResultFrame->SetShownColumns(
        {kNamePlField, kNameEnField, kIsoField, kRateField, kRateDateField});
    SelectResultFrame->HeaderFilterExcluded = {kRateField};
    // The filter control in the panel acts on the Polish name column only.
    SelectResultFrame->AddFilter(kNamePlField, FilterValueType::kText, NameFilter->GetFilterWnd(),
                                 fmRequired);
    // Four decimals in every numeric column (the rate).
    SelectResultFrame->FillDecimals(4, 5);
    FinishForm({0.32, 0.32, 0.1, 0.1, 0.15});
}

void TCurrenciesListWnd::OnShellLoaded() {
    TDictionaryListWnd::OnShellLoaded();
    for (QAction* action : {AUpdate, ARestore}) {
        // The object name doubles as the translation key, so renaming an action also needs its key
        // in the section changed. With an empty translation the Polish text from the constructor
        // stays.
        const std::string text = GLS_LngStr(kSection, action->objectName().toStdString());
        if (!text.empty())
            action->setText(QString::fromStdString(text));
    }
}

void TCurrenciesListWnd::OpenSelected() {
    TDictionaryListWnd::OpenSelected();
    // Runs whatever came of the editing, because the outcome of the base call is not looked at
    // here.
    RebuildCurrencies();
}

void TCurrenciesListWnd::UpdateRates() {
    auto* dialog = GetWindowAs<TUpdateCurrencyRatesWnd>("TUpdateCurrencyRatesWnd", Services());
    // 1 is the value of QDialog::Accepted; any other result leaves the rates alone.
    if (ExecOver(*dialog, this) != 1)
        return;
    // Has to be read before posting: the comparison further down shows whether a failure was
    // reported during the request.
    const int reportedBefore = RateFailureReports();
    std::string reply;
    {
        // The inner block ends the wait cursor before the list is refreshed or a message box
        // opens.
        TWaitCursor wait;
        reply = PostCurrencyService(Services().Database.Client(), u"4", "ratesdate",
                                    DateToISOText(dialog->GetDate()));
    }
    // Only the exact text "OK" counts as success; any other reply, even an empty one, goes on to
    // the error check.
    if (reply == "OK") {
        RefreshList();
        RebuildCurrencies();
        return;
    }
    // An update that did not happen must not look like one that did; the
    // download has usually said why already.
    if (RateFailureReports() == reportedBefore)
        ErrorMsg(GLS_LngStrW("CURREXCHNGRATESUPDATEWND", "ErrorTablesNotFoundNoWnd"));
}

void TCurrenciesListWnd::RestoreDefaults() {
    // The whole list is replaced: the question says what it holds now, and
    // the data are kept in a backup of their own first.
    Dbstorage::TDBStorage& storage = Services().Storage;
    // Made once and used for both the question and the copy, so the user is told the very name
    // that ReplaceData receives.
    const std::string copyName = CopyOfDataFileName(Services(), kCopyBeforeRestore);
    const Dbstorage::TGlobalContainer* currencies = storage.GetStore(ObjectType::kCurrency);
    // A missing store counts as 0 currencies, so the question can still be asked.
    const std::u16string count =
        textconv::Utf8ToUtf16(std::to_string(currencies == nullptr ? 0 : currencies->Count()));
    // No is the default button, so pressing Enter at once replaces nothing.
    if (MsgBox(GLS_LngStrW(kSection, "RestorePrompt",
                           GLS_StrArgsW(count, textconv::Utf8ToUtf16(copyName)), 2),
               kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    const auto text = [](const char* key, const std::string& first,
                         const std::string& second = {}) {
        // The argument count follows `second`: a copy name alone gives 1, a copy name with a
        // reason gives 2, and an empty reason is treated as not given.
        return GLS_LngStrW(
            kSection, key,
            GLS_StrArgsW(textconv::Utf8ToUtf16(first), textconv::Utf8ToUtf16(second)),
            second.empty() ? 1 : 2);
    };
    TReplacementTexts texts;
    // The callbacks capture the helper by value, so they do not depend on this method's local
    // variable after being moved into ReplaceData.
    texts.CopyFailed = [text](const std::string& copy, const std::string& reason) {
        return text("ErrorCopyBeforeRestore", copy, reason);
    };
    texts.Done = [text](const std::string& kept) { return text("RestoredCopyKept", kept); };
    texts.DoneInMemory = [text](const std::string& kept) {
        return text("RestoredNotWritten", kept);
    };
    ReplaceData(
        Services(), copyName,
        [this] {
            // The cursor covers the reload as well as the request, since both belong to the
            // replacement.
            TWaitCursor wait;
            PostCurrencyService(Services().Database.Client(), u"3");
            RebuildCurrencies();
        },
        std::move(texts));
    // Runs whenever ReplaceData returns, without asking how it went, so the list shows what the
    // data hold now.
    RefreshList();
}

void TCurrenciesListWnd::RebuildCurrencies() {
    // Needed after everything here that can change a currency: opening a row, updating the rates
    // and restoring. RefreshList is a separate call, and this method does not make it.
    ReloadCurrencyDictionary(Services().Database.Server());
    ReloadCurrencies(Services().Database.Server());
}
