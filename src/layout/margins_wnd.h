#pragma once

// TMarginsWnd ("Margins and spacing"): the page margins of printed sales
// documents (0 to 50 mm) and the spacing between blocks (0 to 500 % of a
// line) and between lines (0 to 100 %). The designer keeps one for its
// whole life: LoadData when it is shown, exec for the user, SaveData when the
// designer saves. Cancel (and every way of closing but OK) puts back what the
// dialog showed when it came up and answers 2; OK answers 1. GUI thread only.

#include <QDialog>

#include <array>
#include <memory>

#include "shell/settings/document_layout.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/unsaved_changes.h"

namespace Ui {
class MarginsWnd;
}

class TMarginsWnd : public QDialog, public TBaseForm {
  public:
    explicit TMarginsWnd(QWidget* parent = nullptr);
    ~TMarginsWnd() override;

    // Margins as they are; each spacing as its nearest whole percent.
    void LoadData(const TDocumentSpacing& spacing);
    // Margins as shown; each spacing as the shown percent / 100.
    void SaveData(TDocumentSpacing& spacing) const;
    // 15 mm each, 200 % and 25 %.
    void SetDefault();

    void done(int result) override;

    std::unique_ptr<Ui::MarginsWnd> FUi;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::array<int, 6> Values() const;
    void SetValues(const std::array<int, 6>& values);
    std::array<int, 6> FShown{};
    TShownValues FShownControls;
};
