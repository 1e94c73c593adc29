#pragma once

// What the tests of the two document lists (the register of sale documents
// and the list of payment documents) share: their fixture over the real
// request server with recording document editors, and the helpers that
// open, select, answer message boxes and read the menus.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "framework/network/reply.h"
#include "framework/objects/select_result.h"
#include "list_window_fixture.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/reports/report_dialog_registration.h"
#include "lists/select_result_frame.h"
#include "model/regular_invoice.h"
#include "platform/textconv/unicode.h"
#include "polish_separators.h"
#include "registers/document_list_fields.h"
#include "registers/register_windows.h"
#include "shell/info/hints.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "windows/gui_test_support.h"
#include "windows/recording_editor.h"

inline std::string Utf8(std::u16string_view text) {
    return textconv::Utf16ToUtf8(text);
}

// Adds the invoice's one line: a chair, 1 x 100.00 net at 23 %.
inline void AddChairLine(TRegularInvoice& invoice) {
    auto* line = dynamic_cast<TRegInvoiceRecord*>(invoice.GetRecords()->AddNew());
    line->IsNew = true;
    TProduct& product = *line->GetProduct();
    product.Name = u"Krzesło";
    product.Unit = u"szt.";
    product.TaxRate = 23;
    product.PriceDecimals = 2;
    product.CalcBy = kBasisNet;
    product.NetPrice = 1000000;
    product.ComputeOtherPrice();
    line->GetQuantity()->Quantity = 1;
}

// Refuses the n-th delete request (action 8) it sees; passes everything on.
class TRefusingDeletes : public TRecordingServer {
  public:
    TRefusingDeletes(Network::TRequestServer* real, int refuse)
        : TRecordingServer(real), FRefuse(refuse) {}
    void Process(const std::vector<std::string>& lines, std::string& reply) override {
        if (std::find(lines.begin(), lines.end(), "action=8") != lines.end() &&
            ++FDeletes == FRefuse) {
            requests.push_back(lines);
            Network::TReplyWriter(reply).WriteFail(42, u"The store is locked.");
            return;
        }
        TRecordingServer::Process(lines, reply);
    }

  private:
    int FRefuse;
    int FDeletes = 0;
};

// The list window tests' fixture with the default currencies, the report
// dialogs, the register windows and a recording editor for every document
// class; the simple view.
class DocumentListTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        storage->LoadDefaultCurrencies();
        RegisterReportDialogs();
        RegisterRegisterWindows();
        for (const auto& [className, typeId] : kDocumentEditors) {
            const uint32_t type = typeId;
            RegisterWindow(className, [type] { return std::make_unique<TRecordingEditor>(type); });
        }
        GetXDI()->SetMode(0);
    }
    // The kept windows destroyed and the simple view back; a fixture that
    // puts settings back does so after this, before ListWindowTest's.
    void CloseWindows() {
        DestroyKeptWindows();
        GetXDI()->SetMode(0);
    }

    // Lays the list out as the window manager shows it, on all dates, and
    // runs its query.
    template <typename TList>
    static void ShowOnAllDates(TList& list) {
        list.ApplyViewMode();
        SelectAllDates(list);
        list.OnShellLoaded();
        list.RunQuery();
        list.ShowQueryResult();
    }
    // The period combo on "All" (it comes first), without a query for it.
    template <typename TList>
    static void SelectAllDates(TList& list) {
        TListPeriodFilterExWnd* period = list.PeriodFilter->GetFilterWnd();
        period->OnChange = nullptr;
        period->CBMonths->setCurrentIndex(0);
    }
    // The document numbers of the rows in display order.
    static std::vector<std::string> Numbers(const TSelectResultFrame& frame) {
        std::vector<std::string> numbers;
        for (int row = 0; row < frame.GetRowCount(); ++row)
            numbers.push_back(
                Utf8(frame.GetRecord(row)->FieldByColumn(kDocumentNumberField).ValueString()));
        return numbers;
    }
    // Selects the rows whose numbers are given.
    static void SelectNumbers(TSelectResultFrame& frame,
                              const std::vector<std::u16string>& numbers) {
        frame.ClearSelection();
        for (int row = 0; row < frame.GetRowCount(); ++row) {
            const std::u16string number(
                frame.GetRecord(row)->FieldByColumn(kDocumentNumberField).ValueString());
            if (std::find(numbers.begin(), numbers.end(), number) != numbers.end())
                frame.AddSelectedIndex(row);
        }
    }
    static TRecordingEditor& Editor(const char* className) {
        return *GetWindowAs<TRecordingEditor>(className);
    }
    // Answers the window's next message boxes in turn, noting their texts
    // in shownBoxes.
    void AnswerBoxes(std::vector<QMessageBox::StandardButton> buttons) {
        if (buttons.empty())
            return;
        WhenModalShows([this, buttons](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shownBoxes.push_back(box->text().toStdString());
            AnswerBoxes(
                std::vector<QMessageBox::StandardButton>(buttons.begin() + 1, buttons.end()));
            ClickBoxButton(box, buttons.front());
        });
    }
    // Every message shown, by the window and by the services.
    std::string AllMessages() const {
        std::string all;
        for (const std::string& text : shownBoxes)
            all += text + "\n";
        for (const std::string& text : boxes.shown)
            all += text + "\n";
        return all;
    }
    // A menu's entries by object name (a submenu by its menu's), "-" for a
    // separator.
    static std::vector<std::string> MenuEntries(const QMenu* menu) {
        std::vector<std::string> entries;
        for (const QAction* action : menu->actions())
            entries.push_back(action->isSeparator() ? "-"
                              : action->menu() != nullptr
                                  ? action->menu()->objectName().toStdString()
                                  : action->objectName().toStdString());
        return entries;
    }
    // The Menu button of the list (shown here) opens the menu, the second
    // click of the program's run the context-menus hint instead, the third
    // the menu again. Call with the hint window registered and the hint on.
    template <typename TList>
    void CheckSecondMenuClickOffersTheHint(TList& list) {
        list.show();
        ASSERT_TRUE(std::filesystem::exists(HintPagePath("ContextMenus")));
        list.BMenu->click();
        ASSERT_TRUE(WaitUntil([&] { return list.PopupMenu->isVisible(); }));
        list.PopupMenu->close();
        // The page comes beside the menu, which opens as asked.
        list.BMenu->click();
        auto* tip = dynamic_cast<THTMLTipWnd*>(FindKeptWindow("THTMLTipWnd"));
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(tip->isVisible());
        EXPECT_TRUE(tip->ShownBeside());
        ASSERT_TRUE(WaitUntil([&] { return list.PopupMenu->isVisible(); }));
        list.PopupMenu->close();
        tip->DontShowBox()->setChecked(true);
        tip->close();
        EXPECT_FALSE(Settings().ContextMenusHint);
        list.BMenu->click();
        ASSERT_TRUE(WaitUntil([&] { return list.PopupMenu->isVisible(); }));
        list.PopupMenu->close();
    }

    TInstalledPolishSeparators separators;
};
