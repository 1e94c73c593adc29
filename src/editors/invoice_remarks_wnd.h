#pragma once

// TInvoiceRemarksWnd ("Document remarks"): the remarks window bound to the
// phrase dictionary of sale-document remarks (kind 1), with its own size
// and texts (section INVOICEREMARKSWND). The item grid's remarks button
// sets the document's remarks, shows it and, after OK, writes GetText back
// and saves the phrases; Cancel leaves remarks and phrases as they were.

#include "shell/toolkit/remarks_wnd.h"

// The phrase dictionary of sale-document remarks.
inline constexpr int kInvoiceRemarksPhrases = 1;

class TInvoiceRemarksWnd : public TRemarksWnd {
  public:
    // Its texts: section INVOICEREMARKSWND of the language file.
    static constexpr const char* kTextSection = "INVOICEREMARKSWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TInvoiceRemarksWnd(const TApplicationServices& services, QWidget* parent = nullptr);

    void OnShellLoaded() override;
};
