// Every window opens, each time, in one state, and comes back to it after
// every window it opens. Each window of the program (the registered ones,
// the dialogs windows make for themselves, every kind's editor) is opened as
// its command opens it, twice: the second time after the focus was left on
// another control (and each list on another row) when it closed. Both times
// the same control has the focus, Tab goes the same way and each list and
// grid has the same current row; a list with rows has its first row
// selected. From the window as it opened, every button that opens a window
// ("..." at its end) is pressed by Space and the window it opened is left
// by Escape and once more by Enter (OK, unchanged): the window under it is
// back as it was, the focus on the button, the same Tab order, the same
// rows. And no control paints the focus colour while it lacks the focus.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QColor>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "lists/select_result_frame.h"
#include "model/customer.h"
#include "model/document_kind.h"
#include "model/product.h"
#include "platform/translation/language_registry.h"
#include "shell/main_window/main_window.h"
#include "shell/services/payment_documents.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace window_states_every_window_test {

std::string NameOf(const QWidget* control) {
    if (control == nullptr)
        return "(none)";
    const QWidget* parent = control->parentWidget();
    return (parent != nullptr ? parent->objectName().toStdString() + "/" : std::string()) +
           control->objectName().toStdString() + "<" + control->metaObject()->className() + ">";
}

// The state a shown window is in.
struct TWindowState {
    std::string Focus;
    std::vector<std::string> TabOrder;
    // Each list's and grid's current row and selection.
    std::vector<std::string> Rows;
    bool operator==(const TWindowState& other) const {
        return Focus == other.Focus && TabOrder == other.TabOrder && Rows == other.Rows;
    }
};

std::string Joined(const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& part : parts)
        all += (all.empty() ? "" : ", ") + part;
    return all;
}

// What differs between two states, said in words.
std::string Differences(const TWindowState& was, const TWindowState& is) {
    std::string said;
    if (was.Focus != is.Focus)
        said += "the focus on " + is.Focus + ", not " + was.Focus + "; ";
    if (was.TabOrder != is.TabOrder)
        said += "Tab goes " + Joined(is.TabOrder) + " instead of " + Joined(was.TabOrder) + "; ";
    if (was.Rows != is.Rows)
        said += "the rows " + Joined(is.Rows) + " instead of " + Joined(was.Rows) + "; ";
    return said;
}

// The lists of rows a user works in (a combo's pop-up and a header are
// none).
std::vector<QAbstractItemView*> ListsOf(QWidget* window) {
    std::vector<QAbstractItemView*> lists;
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>())
        if (list->window() == window && qobject_cast<QHeaderView*>(list) == nullptr &&
            list->isVisibleTo(window) && list->model() != nullptr &&
            list->selectionModel() != nullptr &&
            list->selectionMode() != QAbstractItemView::NoSelection)
            lists.push_back(list);
    return lists;
}

// Whether `list` is the list of rows of a list or pick window.
bool IsResultList(const QAbstractItemView* list) {
    for (const QObject* holder = list; holder != nullptr; holder = holder->parent())
        if (qobject_cast<const TSelectResultFrame*>(holder) != nullptr)
            return true;
    return false;
}

// The lists whose row the user moves the cursor to at will (a date picker's
// days and the settings' pages are choices the window opens with: the
// date of its field, the page used last).
bool RowIsLeftByTheUser(const QAbstractItemView* list) {
    return qobject_cast<const QCalendarWidget*>(list->parentWidget()) == nullptr &&
           list->objectName() != "LVPages";
}

std::vector<TSmartListView*> GridsOf(QWidget* window) {
    std::vector<TSmartListView*> grids;
    // The grid has no meta-object of its own: found by its C++ class.
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (auto* grid = dynamic_cast<TSmartListView*>(widget);
            grid != nullptr && grid->window() == window && grid->isVisibleTo(window))
            grids.push_back(grid);
    return grids;
}

// The window's Tab stops that are shown and enabled, in the order Tab
// takes them.
std::vector<QWidget*> StopsOf(QWidget* window) {
    std::vector<QWidget*> chain = TabChainOf(window);
    if (chain.empty())
        chain = TabStopsOf(window);
    std::vector<QWidget*> stops;
    for (QWidget* stop : chain)
        if (stop->isVisibleTo(window) && stop->isEnabled())
            stops.push_back(stop);
    return stops;
}

TWindowState StateOf(QWidget* window) {
    QCoreApplication::processEvents();
    TWindowState state;
    QWidget* focused = QApplication::focusWidget();
    state.Focus =
        focused != nullptr && focused->window() == window ? NameOf(focused) : "(elsewhere)";
    for (QWidget* stop : StopsOf(window))
        state.TabOrder.push_back(NameOf(stop));
    for (QAbstractItemView* list : ListsOf(window))
        state.Rows.push_back(NameOf(list) + " row " + std::to_string(list->currentIndex().row()) +
                             " (" + std::to_string(list->selectionModel()->selectedRows().size()) +
                             " selected)");
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        if (tabs->window() == window && tabs->isVisibleTo(window))
            state.Rows.push_back(NameOf(tabs) + " page " + std::to_string(tabs->currentIndex()));
    for (TSmartListView* grid : GridsOf(window)) {
        TSmartListItem* row = grid->Items->GetSelected();
        TSmartListCell* cell = grid->Items->GetSelectedCell();
        state.Rows.push_back(NameOf(grid) + " cell " +
                             std::to_string(row != nullptr ? row->GetIndex() : -1) + "/" +
                             std::to_string(cell != nullptr ? cell->GetIndex() : -1));
    }
    return state;
}

// How many pixels of `image` have exactly the colour.
int PixelsOf(const QImage& image, const QColor& colour) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = colour.rgb();
    int count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            count += (line[x] & 0xFFFFFF) == (wanted & 0xFFFFFF) ? 1 : 0;
    }
    return count;
}

// The controls of the shown window that paint the colour the focus is
// shown in (a grid's current cell, a focus frame) while neither they nor
// anything inside them has the focus. A list's selected rows are no focus
// mark: a list shows its focus by its frame.
std::vector<std::string> FalseFocusOf(QWidget* window) {
    std::vector<std::string> faults;
    QCoreApplication::processEvents();
    const QColor mark = window->palette().color(QPalette::Active, QPalette::Highlight);
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const bool grid = dynamic_cast<TSmartListView*>(control) != nullptr;
        const bool takesFocus = (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (control->window() != window || !control->isVisibleTo(window) ||
            (!grid && (!takesFocus || control->findChildren<QWidget*>().size() > 3)) ||
            qobject_cast<QAbstractItemView*>(control) != nullptr ||
            (focused != nullptr && (control == focused || control->isAncestorOf(focused) ||
                                    focused->isAncestorOf(control))))
            continue;
        // Inside the frame a focused control draws round itself.
        const QRect inside = control->rect().adjusted(3, 3, -3, -3);
        if (inside.width() <= 0 || inside.height() <= 0)
            continue;
        if (PixelsOf(control->grab(inside).toImage(), mark) > 40)
            faults.push_back(NameOf(control) + " paints the focus colour without the focus");
    }
    return faults;
}

// Whether a button says it opens a window: its text ends with an ellipsis.
bool OpensAWindow(const QAbstractButton* button) {
    const QString text = button->text().trimmed();
    return text.endsWith("...") || text.endsWith(QChar(0x2026));
}

// Whether a button opens a window without saying so: the calendar button
// beside a date field.
bool OpensACalendar(const QAbstractButton* button) {
    return qobject_cast<const QToolButton*>(button) != nullptr &&
           (button->objectName() == "BChange" || button->objectName() == "SBDateOfSale");
}

// Shows the page of each tab control and page stack of `window` that holds
// `widget`.
void ShowPagesHolding(QWidget* window, QWidget* widget) {
    for (QWidget* page = widget; page != nullptr && page != window; page = page->parentWidget()) {
        QWidget* holder = page->parentWidget();
        auto* stack = holder != nullptr ? qobject_cast<QStackedLayout*>(holder->layout()) : nullptr;
        if (stack == nullptr || stack->indexOf(page) < 0)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(holder->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }
}

// Answers every modal window but `under` while it lives: the first one
// (the window a button opened) by `key` pressed in it, any later one (a box
// it asks) by its Escape button; a window still up after its key is closed.
class TOpenedWindowAnswer {
  public:
    TOpenedWindowAnswer(QWidget* under, Qt::Key key) : FUnder(under), FKey(key) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
        // A timer is not run again inside its own run: what the answer
        // opens in turn is closed by another.
        FInTurn.setInterval(5);
        QObject::connect(&FInTurn, &QTimer::timeout, [this] { CloseInTurn(); });
        FInTurn.start();
    }
    std::string Opened;

  private:
    void Answer() {
        if (Opened.empty()) {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == FUnder || !modal->isVisible())
                return;
            Opened = NameOf(modal);
            FOpened = modal;
            QApplication::setActiveWindow(modal);
            QWidget* target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
            // What the key opens in turn is answered while it is pressed.
            QTest::keyClick(target, FKey);
            if (FOpened && FOpened->isVisible())
                Close(FOpened);
        }
    }
    // A window the opened one opened in turn (a box, a dialog of its own,
    // modal to the application or to its window).
    void CloseInTurn() {
        if (Opened.empty())
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == FUnder || window == FOpened || !window->isVisible() ||
                window->windowModality() == Qt::NonModal)
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                if (QAbstractButton* button = box->escapeButton())
                    button->click();
                else
                    box->reject();
            } else {
                Close(window);
            }
            return;
        }
    }
    static void Close(QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
    QWidget* FUnder;
    Qt::Key FKey;
    QTimer FTimer;
    QTimer FInTurn;
    QPointer<QWidget> FOpened;
};

// While it lives, answers by its Escape button every message box that
// comes up (a box a window shows after it opened: a rate update that cannot
// reach its server).
class TBoxCloser {
  public:
    TBoxCloser() {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            if (QAbstractButton* button = box->escapeButton())
                button->click();
            else
                box->reject();
        });
        FTimer.start();
    }

  private:
    QTimer FTimer;
};

// Presses each button of the shown, active `window` that opens a window,
// on every page of the window, leaves what it opened by Escape and by
// Enter, and notes where the window is not back as it was.
void ReturnFromEveryOpenedWindow(const std::string& name, QWidget* window,
                                 std::vector<std::string>& faults, int& returns) {
    std::vector<QPointer<QAbstractButton>> openers;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->window() == window && (OpensAWindow(button) || OpensACalendar(button)))
            openers.emplace_back(button);
    for (const QPointer<QAbstractButton>& button : openers) {
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            if (!window->isVisible() || !button)
                break;
            ShowPagesHolding(window, button);
            QCoreApplication::processEvents();
            if (!button->isVisibleTo(window) || !button->isEnabled())
                break;
            button->setFocus(Qt::TabFocusReason);
            const TWindowState before = StateOf(window);
            std::string opened;
            bool menu = false;
            {
                TOpenedWindowAnswer answer(window, key);
                QTest::keyClick(button, Qt::Key_Space);
                // A menu the button pops up goes by Escape.
                if (QWidget* popup = QApplication::activePopupWidget()) {
                    menu = true;
                    QTest::keyClick(popup, Qt::Key_Escape);
                }
                opened = answer.Opened.empty() ? "a menu" : answer.Opened;
            }
            if (!window->isVisible())
                return;

            // A pop-up takes no activation from its window under a window
            // manager, and the focus goes back where it was when it closes;
            // the tests' platform activates the pop-up and gives neither
            // back: the window gets them back as it would.
            if (menu) {
                QCoreApplication::processEvents();
                QApplication::setActiveWindow(window);
                const QWidget* focused = QApplication::focusWidget();
                if ((focused == nullptr || focused->window() != window) && window->focusWidget())
                    window->focusWidget()->setFocus(Qt::PopupFocusReason);
            }
            WaitUntil([window] { return QApplication::activeWindow() == window; }, 1000);
            ++returns;
            const std::string back = " after " + opened + " opened by " + NameOf(button) +
                                     " was left by " + (key == Qt::Key_Escape ? "Escape" : "Enter");
            const TWindowState after = StateOf(window);
            // Enter in a pick window picks its first row: the window under
            // it gains what was picked, and the focus goes to it. A window
            // whose OK puts something into a text (a link, a font, a
            // colour into an e-mail message) leaves the cursor where it went.
            const bool picked =
                key == Qt::Key_Return && (opened.find("PickWnd<") != std::string::npos ||
                                          opened.find("ComposeEmail") != std::string::npos ||
                                          opened.find("QColorDialog") != std::string::npos);
            if (!(after == before) && !picked)
                faults.push_back(name + back + ": " + Differences(before, after));
            if (picked && after.Focus == "(elsewhere)")
                faults.push_back(name + back + ": the focus is in no control of the window");
            for (const std::string& fault : FalseFocusOf(window))
                faults.push_back(name + back + ": " + fault);
        }
    }
}

// Moves the focus off where the window opened it, to the last Tab stop
// (or the first, when the last had it), and each list to its last row.
void LeaveElsewhere(QWidget* window) {
    const std::vector<QWidget*> stops = StopsOf(window);
    if (!stops.empty()) {
        QWidget* other = stops.back();
        if (QApplication::focusWidget() == other ||
            other->isAncestorOf(QApplication::focusWidget()))
            other = stops.front();
        other->setFocus(Qt::TabFocusReason);
    }
    for (QAbstractItemView* list : ListsOf(window)) {
        const int rows = list->model()->rowCount();
        if (rows > 1 && RowIsLeftByTheUser(list))
            list->selectionModel()->setCurrentIndex(
                list->model()->index(rows - 1, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        if (tabs->window() == window && tabs->isVisibleTo(window) && tabs->count() > 1)
            tabs->setCurrentIndex(tabs->count() - 1);
    QCoreApplication::processEvents();
}

// How a window of the walk is opened and closed, as its command does.
struct TOpening {
    std::string Name;
    // Opens the window (shown, active) and runs `walk` on it; the window is
    // closed when `walk` returns. False when it did not open.
    std::function<bool(const std::function<void(QWidget*)>& walk)> Open;
};

// The state checks of one opening: the state as opened, a list with rows
// opened with its first row selected, no false focus.
void CheckOpened(const std::string& name, QWidget* window, std::vector<std::string>& faults) {
    for (QAbstractItemView* list : ListsOf(window))
        if (IsResultList(list) && list->model()->rowCount() > 0 &&
            !list->selectionModel()->isRowSelected(0, {}))
            faults.push_back(name + ": " + NameOf(list) + " opens with its first row not selected");
    for (const std::string& fault : FalseFocusOf(window))
        faults.push_back(name + " (as opened): " + fault);
}

class WindowStatesEveryWindow : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        settings_.ConfigureSMTP = true;
        translation::LoadDocLanguages(MyApp()->GetDataDirectory());
        RegisterAllWindows(TestSession(), TestSteadyClock());
        StoreRows();
    }

    // A customer and a product more than one of each, so that the lists
    // have rows to move between.
    void StoreRows() {
        for (const char16_t* name : {u"Sklep Pod Lipą", u"Hurtownia Brzoza"}) {
            TCustomer customer;
            customer.Name = name;
            customer.Address = u"Rynek 1, Kraków";
            customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                        std::optional<int32_t>(0));
        }
        for (const char16_t* name : {u"Młotek", u"Piła"}) {
            TProduct product;
            product.Name = name;
            product.Unit = u"szt.";
            product.TaxRate = 23.0;
            product.NetPrice = 1000000;
            product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                       std::optional<int32_t>(0));
        }
        StoreInvoice(u"FV/1/3/2026");
        StoreInvoice(u"FV/2/3/2026");
    }

    // Every window of the program as its command opens it.
    std::vector<TOpening> Openings() {
        std::vector<TOpening> openings;
        for (const auto& [name, make] : EveryWindow()) {
            if (IsEditorClass(name))
                continue;
            const bool registered = IsWindowRegistered(name);
            auto kept = std::make_shared<std::unique_ptr<QWidget>>();
            openings.push_back({name, [name = name, make = make, registered,
                                       kept](const std::function<void(QWidget*)>& walk) {
                                    // The registry keeps its windows and the
                                    // program opens the same one again; a
                                    // dialog a window makes for itself is
                                    // kept by that window.
                                    QWidget* window = nullptr;
                                    if (registered) {
                                        window = GetWindow(name, TestWindowServices());
                                    } else {
                                        if (!*kept)
                                            *kept = make();
                                        window = kept->get();
                                    }
                                    if (window == nullptr || !window->isWindow())
                                        return false;
                                    if (auto* editor = dynamic_cast<TObjectBaseWnd*>(window)) {
                                        editor->StoredId = 0;
                                        editor->SetMode(1);
                                    }
                                    if (auto* list = dynamic_cast<TManagedListWnd*>(window)) {
                                        list->RunQuery();
                                        list->ShowQueryResult();
                                    }
                                    {
                                        // The boxes a window shows as it
                                        // opens; the walk answers the
                                        // windows it opens itself.
                                        TOtherModalsCloser closer(window);
                                        window->show();
                                        QApplication::setActiveWindow(window);
                                        if (!QTest::qWaitForWindowActive(window, 2000) ||
                                            !window->isVisible()) {
                                            window->hide();
                                            return false;
                                        }
                                    }
                                    {
                                        const TBoxCloser boxes;
                                        walk(window);
                                    }
                                    window->hide();
                                    QCoreApplication::processEvents();
                                    return true;
                                }});
        }
        for (TDocumentKind docKind : kAllDocumentKinds) {
            const std::string name = DocumentEditorClass(docKind) + " (kind " +
                                     std::to_string(static_cast<int>(StoredKind(docKind))) + ")";
            openings.push_back({name, [docKind](const std::function<void(QWidget*)>& walk) {
                                    bool came = false;
                                    WhenModalShows([&](QWidget* window) {
                                        QApplication::setActiveWindow(window);
                                        if (QTest::qWaitForWindowActive(window, 2000)) {
                                            came = true;
                                            walk(window);
                                        }
                                        window->close();
                                    });
                                    int made = static_cast<int>(StoredKind(docKind));
                                    if (made <= 10)
                                        NewSaleDocument(TestWindowServices(), made, false, nullptr,
                                                        nullptr, nullptr);
                                    else
                                        NewPaymentDocument(TestWindowServices(), made, nullptr,
                                                           nullptr);
                                    return came;
                                }});
        }
        return openings;
    }
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

TEST_F(WindowStatesEveryWindow, EveryWindowOpensAndComesBackInOneState) {
    std::vector<std::string> faults;
    int opened = 0;
    int returns = 0;
    for (const TOpening& opening : Openings()) {
        SCOPED_TRACE(opening.Name);
        TWindowState first;
        bool once = false;
        try {
            once = opening.Open([&](QWidget* window) {
                first = StateOf(window);
                CheckOpened(opening.Name, window, faults);
                ReturnFromEveryOpenedWindow(opening.Name, window, faults, returns);
                if (window->isVisible())
                    LeaveElsewhere(window);
            });
        } catch (const std::exception& error) {
            ADD_FAILURE() << opening.Name << " could not be opened: " << error.what();
            continue;
        }
        if (!once)
            continue;
        ++opened;
        bool twice = false;
        try {
            twice = opening.Open([&](QWidget* window) {
                const TWindowState second = StateOf(window);
                if (!(second == first))
                    faults.push_back(opening.Name + " opened again: " + Differences(first, second));
                CheckOpened(opening.Name + " (again)", window, faults);
            });
        } catch (const std::exception& error) {
            ADD_FAILURE() << opening.Name << " could not be opened again: " << error.what();
        }
        EXPECT_TRUE(twice) << opening.Name;
    }
    EXPECT_GT(opened, 60);
    EXPECT_GT(returns, 40);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

}  // namespace window_states_every_window_test

namespace window_states_every_window_test {

// A list closed by its own "Zamknij" leaves no window behind, in either
// view: opened and closed again and again, no frame of it stays on the
// screen or hidden in the main window's area, and no new window stays made.
class ListWindowsClosed : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows(TestSession(), TestSteadyClock());
        SetXDI(&xdi_);
    }
    void TearDown() override {
        DestroyKeptWindows();
        EditorTest::TearDown();
    }
    TXDI xdi_;
};

// The windows of the program, shown or not, but the main window and its
// kept dialogs.
int MadeWindows() {
    int made = 0;
    for (QWidget* window : QApplication::allWidgets())
        if (dynamic_cast<TManagedListWnd*>(window) != nullptr)
            ++made;
    return made;
}

TEST_F(ListWindowsClosed, AListClosedByItsButtonLeavesNoWindowBehindInEitherView) {
    // The lists the main window's commands open (a pick window opens over
    // the window that picks, never through the window manager).
    std::vector<std::string> lists;
    for (const std::string& name : RegisteredWindowClasses()) {
        const std::unique_ptr<QWidget> made = CreateRegisteredWindow(name, TestWindowServices());
        if (dynamic_cast<TManagedListWnd*>(made.get()) != nullptr &&
            name.find("PickWnd") == std::string::npos)
            lists.push_back(name);
    }
    ASSERT_GE(lists.size(), 6u);
    TFV192VRK12 main(TestWindowServices());
    auto* area = main.findChild<QMdiArea*>("MdiArea");
    ASSERT_NE(area, nullptr);
    std::vector<std::string> faults;
    for (const int mode : {1, 0}) {
        xdi_.SetMode(mode);
        main.show();
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        const std::string view = mode == 1 ? " (advanced view)" : " (simple view)";
        for (const std::string& name : lists) {
            SCOPED_TRACE(name + view);
            int madeAfterFirst = -1;
            for (int round = 0; round < 5; ++round) {
                const auto close = [&](QWidget* list) {
                    auto* button = list->findChild<QAbstractButton*>("BClose");
                    ASSERT_NE(button, nullptr) << name << " has no Zamknij";
                    button->click();
                    QApplication::processEvents();
                };
                if (mode == 1) {
                    xdi_.ShowForm(name, TestWindowServices());
                    auto* list = dynamic_cast<QWidget*>(xdi_.FindManagedWindow(name));
                    ASSERT_NE(list, nullptr);
                    close(list);
                } else {
                    bool ran = false;
                    WhenModalShows([&](QWidget* list) {
                        ran = true;
                        close(list);
                        if (list->isVisible()) {
                            faults.push_back(name + view + " stays open after Zamknij");
                            list->hide();
                        }
                    });
                    xdi_.ShowForm(name, TestWindowServices());
                    EXPECT_TRUE(ran);
                }
                // The deletions the closing asked for.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QApplication::processEvents();
                if (round == 0)
                    madeAfterFirst = MadeWindows();
                else if (MadeWindows() > madeAfterFirst)
                    faults.push_back(name + view + ": " + std::to_string(MadeWindows()) +
                                     " list windows made after " + std::to_string(round + 1) +
                                     " openings, " + std::to_string(madeAfterFirst) +
                                     " after the first");
            }
            for (QMdiSubWindow* sub : area->subWindowList())
                faults.push_back(name + view + " leaves " +
                                 (sub->isVisible() ? "a shown" : "a hidden") + " frame titled \"" +
                                 sub->windowTitle().toStdString() + "\" in the main window's area");
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window != &main && window->isVisible() && window->windowType() != Qt::ToolTip)
                    faults.push_back(name + view + " leaves a window titled \"" +
                                     window->windowTitle().toStdString() + "\" on the screen");
            // The next list starts from a clean area.
            for (QMdiSubWindow* sub : area->subWindowList())
                delete sub;
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

}  // namespace window_states_every_window_test
