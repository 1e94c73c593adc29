#pragma once

// TDailyReportWnd: the editor of daily sales reports (kind 10, object type
// 25). A report has no purchaser, no payment terms and no payments: the
// window holds the parameters (number, date of issue, date of sale,
// duplicate's date, detailed or summary report, the seller in the seller
// window, "Advanced...") and the item grid; the Payments button is never
// shown. The date of issue carries the VAT date with it. The seller's data
// become the default seller of the settings only when the user ticked that
// choice in the seller window, and only when the report is saved. Texts:
// section DAILYREPORTWND. GUI thread only.

#include <memory>

#include "editors/sale_editor_wnd.h"

class QRadioButton;
class TDailyReport;
class TItemGridEntries;

class TDailyReportWnd : public TSaleEditorWnd {
    Q_OBJECT

  public:
    explicit TDailyReportWnd(const TApplicationServices& services, QWidget* parent = nullptr,
                             std::shared_ptr<TItemGridEntries> gridEntries = nullptr);

    // A daily report only.
    bool SetDocument(TBasicDataObject* object) override;
    // Every control from the report; `first` also resets the print options,
    // reloads the remark phrases and forgets an edit of the seller. The
    // report type 1 checks RBDetailed, 2 RBSummary, any other neither.
    void LoadControls(bool first) override;
    // The duplicate's date for a duplicate only.
    void UpdateVisibility() override;
    // The date of issue and the VAT date follow the frame; the number
    // proposal follows the date.
    void IssueDateChanged() override;
    // Every control into the report (the type 1 for RBDetailed, else 2);
    // with `accepting` the number (refused when missing), then the seller's
    // and the lines' data with their prompts.
    bool ValidateObject(bool accepting) override;
    // The base's save; once the report is stored, a seller edited in the
    // seller window is written again with that window's make-default
    // choice, so the settings' default seller changes only then.
    bool SaveObject(bool accepting) override;
    // Only the named products, by the auto-save setting.
    void AutoSaveToDictionaries() override;
    // Hands the calculation mode to the report's lines.
    void ApplyCalculationMode(TCalcMode mode) override;
    int GetCopyHeaders() override;
    int GetCopyCount() override;
    void OnShellLoaded() override;

    // The seller window on the report's issuer; on OK the issuer takes its
    // values (the settings unchanged) and SellerEdited is set.
    void BIssuerClick();

    TDailyReport* Report() const;

    // The seller window was accepted since the report was loaded.
    bool SellerEdited = false;

    QLabel* LDateOfSale = nullptr;
    TTDateFrame* DateOfSaleFrame = nullptr;
    QLabel* LDuplicate = nullptr;
    TTDateFrame* DuplicateFrame = nullptr;
    QLabel* LReportType = nullptr;
    QRadioButton* RBDetailed = nullptr;
    QRadioButton* RBSummary = nullptr;
    QPushButton* BIssuer = nullptr;

  protected:
    void Unbind() override;
};
