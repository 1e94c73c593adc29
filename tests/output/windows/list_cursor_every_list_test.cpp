// In every list of the program the cursor is the selection, found from the
// code: every window of the program is made as its command makes it over a
// database with rows in every list, and each result list it holds is
// walked. Every key that moves the cursor (the arrows, Page Up and Down,
// Home and End, each with Ctrl too, and a typed letter) leaves the row it
// comes to selected alone, and Enter then opens (or picks) exactly that
// row; so it is after a refresh and after a row leaves the list (deleted
// by the list's own Delete); Shift+F10 opens the list's context menu,
// where it has one. Every item grid of the document editors keeps its one
// selected cell by every moving key, and Enter edits that cell.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "lists/object_list_base_wnd.h"
#include "lists/select_result_frame.h"
#include "model/customer.h"
#include "model/document_kind.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/product.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/new_document_of_kind.h"

namespace {

struct TKey {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
};

// Every key that moves a list's cursor.
const TKey kMovingKeys[] = {
    {"Down", Qt::Key_Down, Qt::NoModifier},
    {"Up", Qt::Key_Up, Qt::NoModifier},
    {"Page Down", Qt::Key_PageDown, Qt::NoModifier},
    {"Page Up", Qt::Key_PageUp, Qt::NoModifier},
    {"End", Qt::Key_End, Qt::NoModifier},
    {"Home", Qt::Key_Home, Qt::NoModifier},
    {"Right", Qt::Key_Right, Qt::NoModifier},
    {"Left", Qt::Key_Left, Qt::NoModifier},
    {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
    {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier},
    {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier},
    {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier},
    {"Ctrl+Page Down", Qt::Key_PageDown, Qt::ControlModifier},
    {"Ctrl+Page Up", Qt::Key_PageUp, Qt::ControlModifier},
};

class ListCursorEveryList : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }
    void TearDown() override {
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    // Six customers, products and currencies more, and six VAT invoices of
    // this month and six of the month before, each
    // invoice with a payment and its receipt voucher of today: every list
    // has rows enough after one of them left.
    void StoreRows() {
        for (const char16_t* iso : {u"GBP", u"CHF", u"CZK", u"NOK", u"SEK", u"DKK"})
            AddCurrency(iso, 1, 4.5);
        for (int i = 1; i <= 12; ++i) {
            const std::u16string n = textconv::Utf8ToUtf16(std::to_string(i));
            TCustomer customer;
            customer.Name = u"Sklep " + n;
            customer.Address = u"Rynek " + n + u", Kraków";
            customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                        std::optional<int32_t>(0));
            TProduct product;
            product.Name = u"Towar " + n;
            product.Unit = u"szt.";
            product.TaxRate = 23.0;
            product.NetPrice = 10000 * i;
            product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                       std::optional<int32_t>(0));
            std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/" + n + u"/2026");
            // Sold in the month of issue: the sales register of this month
            // lists the first six.
            invoice->GetSaleData()->SaleDate = i > 6 ? kToday - 10 : kToday;
            invoice->GetInvoiceData()->VatDate = i > 6 ? kToday - 10 : kToday;
            if (i > 6)
                invoice->GetData()->IssueDate = kToday - 10;
            TPayment* payment = invoice->GetPayments()->TypedAddNew();
            payment->IsNew = true;
            payment->Amount = 10000 * i;
            payment->Date = kToday;
            TPaymentReceipt* voucher = invoice->AddKP(kToday);
            voucher->GetData()->Number = u"KP/" + n + u"/3/2026";
            voucher->GetData()->IssueDate = kToday;
            voucher->GetData()->Currency = 1u;
            voucher->GetPaymentData()->RemitterFromInvoice = true;
            voucher->GetPaymentData()->RecipientFromInvoice = true;
            ASSERT_NE(
                invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt),
                0u);
        }
    }

    static int Current(const TSelectResultFrame& frame) {
        const QModelIndex current = frame.List->currentIndex();
        return current.isValid() ? current.row() : -1;
    }

    // The cursor's row is selected alone, and Enter in the list opens (or
    // picks) exactly that row: the row the window's open command reads.
    void CheckCursorIsTheSelection(TSelectResultFrame& frame, const std::string& where) {
        QWidget* window = frame.window();
        const int current = Current(frame);
        EXPECT_GE(current, 0) << where;
        EXPECT_EQ(frame.GetSelectedIndexes(), std::vector<int>{current}) << where;
        std::vector<const TSelectRecord*> opened;
        const auto own = frame.OnOpen;
        frame.OnOpen = [&](TSelectResultFrame& shown) {
            opened.push_back(shown.GetSelCount() == 1 ? shown.GetSelectedRecord(0) : nullptr);
        };
        if (!window->isActiveWindow()) {
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << where;
        }
        frame.List->setFocus();
        QTest::keyClick(frame.List, Qt::Key_Return);
        frame.OnOpen = own;
        // A pick window picked and closed: shown again for the next key.
        if (!window->isVisible()) {
            window->show();
            QApplication::setActiveWindow(window);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << where;
        }
        ASSERT_EQ(opened.size(), 1u) << where << ": Enter opened nothing";
        EXPECT_EQ(opened.front(), frame.GetRecord(current)) << where;
    }

    // Walks one list; `window` holds it. Whether a row left it.
    void WalkList(const std::string& name, QWidget* window, TSelectResultFrame& frame) {
        frame.List->setFocus();
        for (const TKey& key : kMovingKeys) {
            const std::string where = name + ", " + key.Name;
            frame.SelectIndex(1);
            QTest::keyClick(frame.List, static_cast<Qt::Key>(key.Key), key.Modifiers);
            CheckCursorIsTheSelection(frame, where);
        }
        // A typed letter: the first letter of the last row's first column.
        frame.SelectIndex(0);
        const QString last =
            frame.List->model()->index(frame.GetRowCount() - 1, 0).data().toString();
        if (!last.isEmpty() && last.at(0).isLetter()) {
            QTest::keyClicks(frame.List, last.left(1).toLower());
            CheckCursorIsTheSelection(frame, name + ", typed " + last.left(1).toStdString());
        }
        // The context menu by Shift+F10, where the list has one.
        if (QMenu* menu = frame.GetPopupMenu()) {
            ++ContextMenus;
            frame.List->setFocus();
            QTest::keyClick(frame.List, Qt::Key_F10, Qt::ShiftModifier);
            EXPECT_TRUE(WaitUntil([menu] { return menu->isVisible(); }))
                << name << ": Shift+F10 opened no context menu";
            menu->close();
        }
        // A refresh keeps the cursor's row; Down goes on from it.
        frame.SelectIndex(1);
        const uint32_t id = frame.GetSelectedId(0);
        frame.Refresh();
        if (id != 0) {
            EXPECT_EQ(frame.GetSelectedId(0), id) << name << ": after a refresh";
        }
        EXPECT_EQ(Current(frame), 1) << name << ": after a refresh";
        CheckCursorIsTheSelection(frame, name + ", after a refresh");
        QTest::keyClick(frame.List, Qt::Key_Down);
        EXPECT_EQ(Current(frame), 2) << name << ": Down after a refresh";
        // A row leaves the list: its own Delete, answered Yes.
        auto* list = dynamic_cast<TObjectListBaseWnd*>(window);
        if (list == nullptr || list->SelectResultFrame != &frame || list->ADelete == nullptr)
            return;
        frame.SelectIndex(1);
        list->UpdateActionStates();
        if (!list->ADelete->isEnabled())
            return;
        const int rows = frame.GetRowCount();
        // The delete's questions are answered Yes here, not closed.
        Closer.reset();
        QTimer yes;
        yes.setInterval(5);
        std::vector<std::string> asked;
        QObject::connect(&yes, &QTimer::timeout, [&asked] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked.push_back(box->text().toStdString());
                // Yes, or the first button that goes ahead (the register's
                // "Delete", which keeps the attached payment documents).
                QAbstractButton* ahead = box->button(QMessageBox::Yes);
                for (QAbstractButton* button : box->buttons())
                    if (ahead == nullptr && (box->buttonRole(button) == QMessageBox::AcceptRole ||
                                             box->buttonRole(button) == QMessageBox::YesRole))
                        ahead = button;
                if (ahead != nullptr)
                    ahead->click();
                else
                    box->reject();
            }
        });
        yes.start();
        frame.List->setFocus();
        QTest::keyClick(frame.List, Qt::Key_Delete);
        yes.stop();
        Closer = std::make_unique<TOtherModalsCloser>(window);
        if (frame.GetRowCount() != rows - 1) {
            std::string questions;
            for (const std::string& text : asked)
                questions += " [" + text + "]";
            Faults.push_back(name + ": Delete took no row out (" + std::to_string(rows) + " -> " +
                             std::to_string(frame.GetRowCount()) + ")" + questions);
            return;
        }
        ++RowsLeft;
        EXPECT_EQ(Current(frame), 1) << name << ": after a row left";
        CheckCursorIsTheSelection(frame, name + ", after a row left");
        for (const auto& cell : frame.SumCells)
            EXPECT_NE(cell->Panel->text().trimmed(), "-") << name << ": the sums after a row left";
        QTest::keyClick(frame.List, Qt::Key_Down);
        EXPECT_EQ(Current(frame), 2) << name << ": Down after a row left";
    }

    // The item grid keeps its one selected cell by every moving key, and
    // Enter edits the cell it is on.
    void WalkGrid(const std::string& name, TSmartListView& grid) {
        ++Grids;
        grid.SetFocus();
        for (const TKey& key : kMovingKeys) {
            const std::string where = name + ", " + key.Name;
            QTest::keyClick(&grid, static_cast<Qt::Key>(key.Key), key.Modifiers);
            TSmartListCell* selected = grid.Items->GetSelectedCell();
            ASSERT_NE(selected, nullptr) << where;
            QTest::keyClick(&grid, Qt::Key_Return);
            EXPECT_EQ(grid.Items->GetEditedCell(), selected) << where;
            if (QWidget* editor = QApplication::focusWidget())
                QTest::keyClick(editor, Qt::Key_Escape);
            grid.SetFocus();
        }
    }

    std::vector<std::string> Faults;
    // Closes the boxes and hint pages of the window walked.
    std::unique_ptr<TOtherModalsCloser> Closer;
    int ContextMenus = 0;
    int RowsLeft = 0;
    int Grids = 0;
};

TEST_F(ListCursorEveryList, EveryKeyLeavesTheCursorRowSelectedAndEnterOpensIt) {
    StoreRows();
    int lists = 0;
    std::set<std::string> walked;
    for (const auto& [name, make] : EveryWindow()) {
        if (IsEditorClass(name))
            continue;
        std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
        if (window == nullptr)
            continue;
        const QList<TSelectResultFrame*> frames = window->findChildren<TSelectResultFrame*>();
        if (frames.isEmpty() || !window->isWindow())
            continue;
        SCOPED_TRACE(name);
        Closer = std::make_unique<TOtherModalsCloser>(window.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get()))
            continue;
        for (TSelectResultFrame* frame : frames) {
            if (!frame->isVisible())
                continue;
            if (frame->GetRowCount() < 4) {
                std::string why;
                if (auto* list = dynamic_cast<TObjectListBaseWnd*>(window.get()))
                    for (const std::string& c : list->Query->GetConditions())
                        why += c + ";";
                Faults.push_back(name + ": a list of " + std::to_string(frame->GetRowCount()) +
                                 " rows, too few to walk " + why);
                continue;
            }
            ++lists;
            walked.insert(name);
            WalkList(name, window.get(), *frame);
        }
        window->hide();
        Closer.reset();
    }
    // The register, the payment documents, the customers, products and
    // currencies with their pick windows, the sales register.
    EXPECT_GE(lists, 8);
    for (const char* must :
         {"TInvoicesListWnd", "TSlipsListWnd", "TCustomersListWnd", "TProductsListWnd",
          "TCurrenciesListWnd", "TCustomersPickWnd", "TProductsPickWnd", "TInvoicesPickWnd"})
        EXPECT_EQ(walked.count(must), 1u) << must << " was not walked";
    EXPECT_GE(ContextMenus, 5);
    EXPECT_GE(RowsLeft, 4);
    std::string faults;
    for (const std::string& fault : Faults)
        faults += fault + "\n";
    EXPECT_TRUE(Faults.empty()) << faults;
}

TEST_F(ListCursorEveryList, EveryItemGridKeepsItsCellByEveryKeyAndEnterEditsIt) {
    for (TDocumentKind kind : kAllDocumentKinds) {
        const std::string name = DocumentEditorClass(kind);
        SCOPED_TRACE(name);
        bool shown = false;
        WhenModalShows([&](QWidget* window) {
            shown = true;
            TOtherModalsCloser closer(window);
            QApplication::setActiveWindow(window);
            if (QTest::qWaitForWindowActive(window))
                for (QFrame* frame : window->findChildren<QFrame*>())
                    if (auto* grid = dynamic_cast<TSmartListView*>(frame);
                        grid != nullptr && grid->isVisible() &&
                        grid->GetNavigationMode() == nmGrid && grid->GetCount() > 0)
                        WalkGrid(name, *grid);
            window->close();
        });
        NewDocumentOfKind(kind);
        EXPECT_TRUE(shown);
    }
    // One in each sale document's editor but the correction note's.
    EXPECT_GE(Grids, 8);
}

}  // namespace
