#pragma once

// TCurrenciesListWnd: the list of the currency table (section
// CURRENCIESLISTWND). Currencies are edited in TCurrencyWnd, never added or
// deleted here; the rates of all of them are updated to the central bank's
// tables of a chosen day (TUpdateCurrencyRatesWnd, then the request server's
// rate update), or the built-in table is restored. After every edit, update
// and restore the process-wide currency list and dictionary are rebuilt.
// Neither update nor restore writes the data file: the changes reach it with
// the next whole-file write. Made by the window manager through the registry
// ("TCurrenciesListWnd"). GUI thread only.

#include "registers/dictionary_list_wnd.h"

class TListMultifilterFrame;

class TCurrenciesListWnd : public TDictionaryListWnd {
    Q_OBJECT

  public:
    explicit TCurrenciesListWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    // The base's captions, then AUpdate and ARestore.
    void OnShellLoaded() override;
    // The base's edit of the selected currency, then the currency list and
    // dictionary rebuilt. Errors pass to the caller.
    void OpenSelected() override;
    // Asks for the day and has the server update the rates to it. "OK"
    // refreshes the list and rebuilds the currency list and dictionary;
    // "NO" (the tables were not fetched) changes nothing and shows why
    // unless the download already did. A refused request throws
    // EDatabaseError; the action handlers show it.
    virtual void UpdateRates();
    // After a Yes to RestorePrompt: the built-in currency table, the list
    // refreshed, the currency list and dictionary rebuilt.
    virtual void RestoreDefaults();

    QPushButton* BUpdate = nullptr;
    QAction* AUpdate = nullptr;
    QAction* ARestore = nullptr;
    TListMultifilterFrame* NameFilter = nullptr;

  protected:
    void IssueDocument(int /*kind*/) override {}
    bool IssueEnabled(int /*selected*/) const override { return false; }

  private:
    void RebuildCurrencies();
};
