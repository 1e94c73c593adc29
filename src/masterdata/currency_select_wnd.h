#pragma once

// TCurrencySelectWnd: picks a currency from the currency table (section
// CURRENCYSELECTWND), narrowed to all currencies, those of the central bank's
// table A or those of table B; a currency quoted in no table (the złoty) is
// listed in every range. The list sorts by name or by ISO code, ascending,
// with the locale's case-sensitive collation. Created once and reused; the
// sort column lasts between showings, the currency comes from the caller each
// time. The currencies are those of the database of the window it runs for
// (PickFor), else of the services it was made with. GUI thread only.

#include <QDialog>
#include <cstdint>

#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCurrency;
namespace Network {
class TRequestServer;
}  // namespace Network

// The number of currencies in the currency list of `server`; ids run from 1
// to it. Throws what loading the list throws (EDatabaseError).
int32_t CurrencyCount(Network::TRequestServer& server);
// The currency of an id between 1 and CurrencyCount(server); null for any
// other.
TCurrency* CurrencyById(Network::TRequestServer& server, int64_t id);

class TCurrencySelectWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    explicit TCurrencySelectWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // Runs modally over `opener`'s window (ExecOver) with the currency of
    // `currencyId` preset (SetCurrencyId), listing the currencies of the
    // database of `opener`'s window's services meanwhile; the dialog's
    // result. Throws std::logic_error as ServicesOfWindow when no window
    // above `opener` holds services.
    int PickFor(QWidget& opener, int64_t currencyId);

    // Rebuilds the list for the range of CBRange, selecting CurrencyId's
    // currency when it is listed.
    virtual void FillList();
    // Name and ISO code of the currency into the row.
    virtual void FillItem(QTreeWidgetItem& item, const TCurrency& currency);
    // BSelect enabled exactly while a row is selected.
    virtual void UpdateButtons();
    // Takes an id between 1 and the number of currencies; ignores any other.
    virtual void SetCurrencyId(int64_t id);
    // The picked currency (after an accepted showing); 0 for none.
    uint32_t GetCurrencyId() const { return FCurrencyId; }
    // 0 name, 1 ISO code.
    int SortColumn() const { return FSortColumn; }
    // The column captions from the language's "List" key.
    void OnShellLoaded() override;

    QComboBox* CBRange = nullptr;
    QTreeWidget* List = nullptr;
    QPushButton* BSelect = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // Presets the range from the currency (table A unless it is quoted in
    // table B; never "all"), fills the list and focuses it.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ListColumnClick(int column);
    void BSelectClick();
    void SortList();
    void FitColumns();
    // The server of the window it runs for, else of its own services.
    Network::TRequestServer& CurrencyServer() const;

    int FSortColumn = 0;
    uint32_t FCurrencyId = 0;
    TOpenerServices FOpener;
};
