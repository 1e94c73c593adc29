/*
 * Lists the currencies of one database and returns the id of the one picked. PickFor puts the
 * opener's services in force, presets the id and runs the dialog; showing it derives the range
 * from that currency and fills the list. Each row carries its currency's id, which BSelectClick
 * copies to FCurrencyId before accepting, so the caller must read the id after an accepted result.
 * FSortColumn alone decides the order, and the header's indicator is made to follow it.
 */
#include "masterdata/currency_select_wnd.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "database/run_database.h"
#include "model/currency.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/guarded.h"
#include "shell/toolkit/interface_locale.h"

namespace {

// The currency's id is kept under this role in column 0 only, so it must be read from there
// whichever column was clicked.
constexpr int kIdRole = Qt::UserRole;

// Rows compared by the text of the tree's sort column in the order of every
// list (the interface collator, case counting).
class TCurrencyItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Called by the tree's sortItems for each pair it compares. An item outside a tree has no sort
    // column and is compared by its name, column 0.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        return InterfaceCollator().compare(text(column), other.text(column)) < 0;
    }
};

// Range is the index in CBRange: 0 takes every table, 1 takes "A", 2 takes "B". An empty table
// passes in each range, while a table "B" currency is left out of range 1.
bool InRange(int range, const std::string& table) {
    return range == 0 || table.empty() || (range == 1 && table == "A") ||
           (range == 2 && table == "B");
}

}  // namespace

int32_t CurrencyCount(Network::TRequestServer& server) {
    return GetCurrencies(server).GetCount();
}

TCurrency* CurrencyById(Network::TRequestServer& server, int64_t id) {
    // The test is made on the 64-bit id, before the cast could cut it. Ids count from 1 and list
    // positions from 0, so id 1 is position 0 and the highest id is the count itself.
    if (id < 1 || id > CurrencyCount(server))
        return nullptr;
    return GetCurrencies(server).GetCurrency(static_cast<int32_t>(id - 1));
}

TCurrencySelectWnd::TCurrencySelectWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("CurrencySelectWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Waluta");
    CBRange = new QComboBox(this);
    CBRange->setObjectName("CBRange");
    CBRange->addItems({"Wszystkie waluty", "Tabela A", "Tabela B"});
    CBRange->setCurrentIndex(0);
    List = new QTreeWidget(this);
    List->setObjectName("List");
    List->setColumnCount(2);
    List->setHeaderLabels({"Nazwa", "ISO"});
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setAllColumnsShowFocus(true);
    // Grid lines; the selection keeps its colours without the focus.
    List->setStyleSheet(
        "QTreeView::item { border-right: 1px solid palette(mid); "
        "border-bottom: 1px solid palette(midlight); }"
        "QTreeView::item:selected { background: palette(highlight); "
        "color: palette(highlighted-text); }");
    // The tree's own sorting is not switched on; clicks only reach ListColumnClick, which sorts by
    // FSortColumn.
    List->header()->setSectionsClickable(true);
    List->header()->setSortIndicatorShown(true);
    List->header()->setStretchLastSection(false);
    BSelect = new QPushButton("Wybierz", this);
    BSelect->setObjectName("BSelect");
    BSelect->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BSelect);
    buttons->addWidget(BCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CBRange);
    layout->addWidget(List, 1);
    layout->addLayout(buttons);
    resize(330, 420);
    FitColumns();

    // The activated signal comes only from the user's choice, so setting the range in showEvent
    // does not fill the list a second time.
    connect(CBRange, &QComboBox::activated, this, [this] { Guarded([this] { FillList(); }); });
    connect(List, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(List, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded([this] { BSelectClick(); }); });
    connect(List->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Guarded([this, column] { ListColumnClick(column); }); });
    // The header would flip the indicator on a click: there is only the
    // ascending order of the sort column.
    connect(List->header(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                // Setting the indicator back raises this signal again, but then column and order
                // both match and the chain ends. After a click on column 1 while sorting by 0 the
                // indicator first returns to 0; ListColumnClick then moves both to 1.
                if (column != FSortColumn || order != Qt::AscendingOrder)
                    List->header()->setSortIndicator(FSortColumn, Qt::AscendingOrder);
            });
    connect(BSelect, &QPushButton::clicked, this, [this] { Guarded([this] { BSelectClick(); }); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TCurrencySelectWnd::FitColumns() {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for a vertical scroll bar is kept free even when none is shown, so its appearance does
    // not force a horizontal one. A room of 300 gives columns of 198 and 99.
    const int room = std::max(0, List->contentsRect().width() - scrollBar);
    List->setColumnWidth(0, room * 66 / 100);
    List->setColumnWidth(1, room * 33 / 100);
}

void TCurrencySelectWnd::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FitColumns();
}

void TCurrencySelectWnd::OnShellLoaded() {
    for (int column = 0; column < List->columnCount(); ++column) {
        const std::u16string caption = GLS_GetListItemW2("CURRENCYSELECTWND", "List", column);
        // A caption missing from the language leaves the heading set in the constructor.
        if (!caption.empty())
            List->headerItem()->setText(
                column, QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size())));
    }
}

int TCurrencySelectWnd::PickFor(QWidget& opener, int64_t currencyId) {
    // The id is preset inside While, because SetCurrencyId checks it against the count of
    // CurrencyServer, which must already be the opener's.
    return FOpener.While(opener, [this, &opener, currencyId] {
        SetCurrencyId(currencyId);
        return ExecOver(*this, &opener);
    });
}

Network::TRequestServer& TCurrencySelectWnd::CurrencyServer() const {
    return FOpener.Or(Services()).Database.Server();
}

void TCurrencySelectWnd::SetCurrencyId(int64_t id) {
    // A refused id leaves FCurrencyId as it was: after a pick of 5, presetting 0 keeps 5.
    if (id >= 1 && id <= CurrencyCount(CurrencyServer()))
        FCurrencyId = static_cast<uint32_t>(id);
}

void TCurrencySelectWnd::FillItem(QTreeWidgetItem& item, const TCurrency& currency) {
    const std::string iso = currency.IsoCode.GetUTF8Text();
    QString name = QString::fromStdString(currency.NamePl.GetUTF8Text());
    // Kept for the documents issued in it, but no longer to be picked
    // unawares for a new one.
    const bool withdrawn = IsWithdrawnCurrency(iso);
    if (withdrawn)
        name += " " + QString::fromStdU16String(GLS_LngStrW("CURRENCYSELECTWND", "Withdrawn"));
    item.setText(0, name);
    item.setText(1, QString::fromStdString(iso));
    for (int column = 0; column < 2; ++column) {
        if (withdrawn)
            item.setForeground(column, List->palette().brush(QPalette::Disabled, QPalette::Text));
        item.setToolTip(column, withdrawn ? QString::fromStdU16String(
                                                GLS_LngStrW("CURRENCYSELECTWND", "WithdrawnHint"))
                                          : QString());
    }
}

void TCurrencySelectWnd::FillList() {
    List->setUpdatesEnabled(false);
    List->clear();
    const int range = CBRange->currentIndex();
    // The list is read from the same server that SetCurrencyId checked against, so the ids in the
    // rows and the preset id belong to one database.
    const TCurrenciesList& currencies = GetCurrencies(CurrencyServer());
    QTreeWidgetItem* selected = nullptr;
    for (int32_t i = 0; i < currencies.GetCount(); ++i) {
        const TCurrency* currency = currencies.GetCurrency(i);
        if (currency == nullptr || !InRange(range, currency->RateTable.GetUTF8Text()))
            continue;
        auto* item = new TCurrencyItem(List);
        item->setData(0, kIdRole, currency->Id);
        FillItem(*item, *currency);
        // An id of 0 means no currency, so no row is matched then. The pointer stays good through
        // the sort, which moves the items without making them anew.
        if (FCurrencyId != 0 && currency->Id == FCurrencyId)
            selected = item;
    }
    // Sorting comes before the scroll, since the row's final place is known only afterwards.
    SortList();
    List->setUpdatesEnabled(true);
    if (selected != nullptr) {
        List->setCurrentItem(selected);
        selected->setSelected(true);
        List->scrollToItem(selected);
    }
    // When the current currency is outside the range, nothing is selected and BSelect must be off
    // until the user chooses a row.
    UpdateButtons();
}

void TCurrencySelectWnd::SortList() {
    List->sortItems(FSortColumn, Qt::AscendingOrder);
    List->header()->setSortIndicator(FSortColumn, Qt::AscendingOrder);
}

void TCurrencySelectWnd::UpdateButtons() {
    BSelect->setEnabled(!List->selectedItems().isEmpty());
}

void TCurrencySelectWnd::showEvent(QShowEvent* event) {
    Guarded([this] {
        const TCurrency* currency = CurrencyById(CurrencyServer(), FCurrencyId);
        const bool tableB = currency != nullptr && currency->RateTable.GetUTF8Text() == "B";
        // The range is set at each showing, so one chosen earlier does not last. No currency, or
        // one with an empty table, gives range 1, and the latter is still listed there because
        // InRange lets it through.
        CBRange->setCurrentIndex(tableB ? 2 : 1);
        FillList();
        List->setFocus();
    });
    QDialog::showEvent(event);
}

void TCurrencySelectWnd::ListColumnClick(int column) {
    if (column == FSortColumn)
        return;
    FSortColumn = column;
    SortList();
    // Reordering can carry the selected row out of view, so it is brought back; a current row that
    // is not selected is left alone.
    if (QTreeWidgetItem* item = List->currentItem(); item != nullptr && item->isSelected())
        List->scrollToItem(item);
}

void TCurrencySelectWnd::BSelectClick() {
    const QList<QTreeWidgetItem*> selected = List->selectedItems();
    if (selected.isEmpty())
        return;
    // FCurrencyId changes only on this path and in SetCurrencyId, so a cancelled dialog keeps the
    // preset id.
    FCurrencyId = selected.front()->data(0, kIdRole).toUInt();
    accept();
}
