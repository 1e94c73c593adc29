// Tab from every control of every window of the program, in every state
// the window can be in: as it opens, on each page of its tab controls and
// page stacks, and, over a database that has rows to show, with each list's
// first row selected and with none. The window is made as a command makes it
// (an editor on a new object, and the stored documents' editors as the
// register opens them, with their payments window on the stored invoice),
// shown, and Tab is pressed once from each of its shown, enabled controls.
// Following where Tab goes must pass every such control and come back round:
// no control that Tab never reaches, no ring of a few controls that the rest
// never gets into, and no control that keeps the focus. Each Tab that leaves
// a control lands on the next one (never on a frame that only holds
// controls), and the control it lands on shows the focus: the window drawn
// there differs from the same place drawn with the focus elsewhere. A radio
// group is one stop, and an arrow key moves its check with the focus. The
// document editors open as the new-document commands open them, on a new
// document with its one empty line, and the item grid is walked by its own
// keys: Tab from cell to cell and, past the last cell of that line, on to
// the next control; a list of rows is left by one Tab.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/window_registrations.h"
#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/invoice_base_wnd.h"
#include "every_window.h"
#include "layout/block_dialogs.h"
#include "layout/colors_wnd.h"
#include "layout/image_params_wnd.h"
#include "layout/margins_wnd.h"
#include "lists/grid/smart_list_calendar_wnd.h"
#include "lists/grid/smart_list_view.h"
#include "lists/list_multifilter_picker_wnd.h"
#include "model/customer.h"
#include "model/document_kind.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/product.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/conversion_prompts.h"
#include "shell/startup/lang_wnd.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/managed_list_wnd.h"
#include "shell/toolkit/object_base_wnd.h"
#include "shell/toolkit/remarks_wnd.h"
#include "shell/toolkit/window_registry.h"
#include "support/interface_language.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/new_document_of_kind.h"

namespace {

std::string NameOf(const QWidget* control) {
    if (control == nullptr)
        return "(none)";
    const QWidget* parent = control->parentWidget();
    return (parent != nullptr ? parent->objectName().toStdString() + "/" : std::string()) +
           control->objectName().toStdString() + "<" + control->metaObject()->className() + ">";
}

// The stop of `stops` that is `widget`, else the one that holds it (a stop
// of its own holds stops too); null when none.
QWidget* StopOf(const std::vector<QWidget*>& stops, QWidget* widget) {
    if (widget != nullptr && std::find(stops.begin(), stops.end(), widget) != stops.end())
        return widget;
    for (QWidget* stop : stops)
        if (widget != nullptr && stop->isAncestorOf(widget))
            return stop;
    return nullptr;
}

// The item grids a walk came to, and for each one it went through, how
// many Tabs it took from its first cell to the control after it.
struct TGridWalks {
    int Grids = 0;
    std::vector<int> Presses;
};

// Whether two buttons exclude each other (radio buttons, or checkable
// buttons of one exclusive group): one group, exclusive.
bool OneGroup(const QAbstractButton* one, const QAbstractButton* other) {
    if (one == other || one == nullptr || other == nullptr)
        return false;
    if (one->group() != nullptr || other->group() != nullptr)
        return one->group() == other->group() && one->group()->exclusive();
    return one->autoExclusive() && other->autoExclusive() &&
           one->parentWidget() == other->parentWidget();
}

// The window drawn where `control` is (with a margin for a frame drawn
// around it).
QImage DrawnAround(QWidget* window, QWidget* control) {
    const QRect where =
        QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(-3, -3, 3, 3) &
        window->rect();
    return window->grab(where).toImage();
}

// Whether the user sees that `control` holds the focus it has now: the
// window drawn around it differs from the same place drawn with the focus
// on `elsewhere`. The focus is given back to `control`.
bool FocusShows(QWidget* window, QWidget* control, QWidget* elsewhere) {
    QCoreApplication::processEvents();
    const QImage focused = DrawnAround(window, control);
    elsewhere->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage unfocused = DrawnAround(window, control);
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    return focused != unfocused;
}

// Whether `widget` only holds controls that take the focus by Tab: a frame
// whose focus nobody can see (not one marked as a control of its own).
bool HoldsControls(QWidget* widget) {
    if (IsStopOfItsOwn(widget))
        return false;
    const QList<QWidget*> inside = widget->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(), [widget](QWidget* control) {
        return (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
               control->focusProxy() == nullptr && control->isVisibleTo(widget) &&
               control->isEnabled();
    });
}

// Whether `control` is a part of a control the toolkit makes (a tab bar's
// scroll arrows, a calendar's month buttons, a table's corner button):
// those are reached through the control that holds them.
bool IsToolkitPart(const QWidget* control, const QWidget* window) {
    for (const QWidget* holder = control->parentWidget(); holder != nullptr && holder != window;
         holder = holder->parentWidget()) {
        if (qobject_cast<const QTabBar*>(holder) != nullptr ||
            qobject_cast<const QCalendarWidget*>(holder) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(holder) != nullptr ||
            qobject_cast<const QComboBox*>(holder) != nullptr ||
            qobject_cast<const QAbstractItemView*>(holder) != nullptr ||
            // The arrows beside a time field: its value is typed.
            dynamic_cast<const TSmartListUpDown*>(holder) != nullptr)
            return true;
    }
    return false;
}

// The shown, enabled controls of `window` that a user works with (buttons,
// fields, lists) but that Tab never stops at: keys cannot reach them.
std::vector<std::string> ControlsTabSkips(QWidget* window) {
    std::vector<std::string> faults;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const bool worksWith = qobject_cast<QAbstractButton*>(control) != nullptr ||
                               qobject_cast<QLineEdit*>(control) != nullptr ||
                               qobject_cast<QComboBox*>(control) != nullptr ||
                               qobject_cast<QAbstractSpinBox*>(control) != nullptr ||
                               qobject_cast<QAbstractItemView*>(control) != nullptr;
        // A read-only field only shows a value; the buttons of a group that
        // exclude each other are one stop (TabFaults, RadioFaults).
        const auto* field = qobject_cast<QLineEdit*>(control);
        const auto* button = qobject_cast<QAbstractButton*>(control);
        const bool grouped =
            qobject_cast<QRadioButton*>(control) != nullptr ||
            (button != nullptr && button->group() != nullptr && button->group()->exclusive());
        if (!worksWith || control->window() != window || !control->isVisibleTo(window) ||
            !control->isEnabled() || IsToolkitPart(control, window) ||
            qobject_cast<QHeaderView*>(control) != nullptr || grouped ||
            (field != nullptr && field->isReadOnly()))
            continue;
        const QWidget* taking = control;
        while (taking->focusProxy() != nullptr)
            taking = taking->focusProxy();
        if ((taking->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            faults.push_back(NameOf(control) + " is no Tab stop");
    }
    return faults;
}

// What is wrong with Tab in the shown, active window; empty when nothing.
std::vector<std::string> TabFaults(QWidget* window, TGridWalks& grids) {
    std::vector<QWidget*> stops;
    for (QWidget* stop : TabStopsOf(window))
        if (stop->isVisibleTo(window) && stop->isEnabled())
            stops.push_back(stop);
    std::vector<std::string> faults;
    if (stops.size() < 2)
        return faults;
    std::map<QWidget*, QWidget*> next;
    for (QWidget* stop : stops) {
        stop->setFocus(Qt::TabFocusReason);
        QWidget* reached = nullptr;
        // A control may move on inside itself first (the grid's cells, a
        // browser's links): it may take Tab a number of times before it lets
        // go (a table of texts once per cell).
        // Each Tab that leaves a control reaches the next one: Tab never
        // stops where no control shows the focus (a frame that only holds
        // controls).
        int presses = 0;
        bool stranded = false;
        while (presses < 3000 && reached == nullptr && !stranded) {
            QWidget* focused = QApplication::focusWidget();
            if (focused == nullptr || !window->isAncestorOf(focused))
                break;
            QTest::keyClick(focused, Qt::Key_Tab);
            ++presses;
            QWidget* landed = QApplication::focusWidget();
            QWidget* now = StopOf(stops, landed);
            if (now == nullptr && landed != nullptr && HoldsControls(landed)) {
                faults.push_back("Tab from " + NameOf(stop) + " stops at " + NameOf(landed) +
                                 ", which is no control of its own");
                stranded = true;
            } else if (now != stop) {
                reached = now;
            }
        }
        next[stop] = reached;
        // A list of rows is one stop: the arrows move in it, Tab leaves it.
        if (auto* list = qobject_cast<QAbstractItemView*>(stop);
            list != nullptr && list->selectionBehavior() == QAbstractItemView::SelectRows &&
            reached != nullptr && presses > 1)
            faults.push_back("Tab moves inside " + NameOf(stop) + " " +
                             std::to_string(presses - 1) + " times before it leaves it");
        if (dynamic_cast<TSmartListView*>(stop) != nullptr) {
            ++grids.Grids;
            if (reached != nullptr)
                grids.Presses.push_back(presses);
        }
        if (reached == nullptr && !stranded)
            faults.push_back("Tab leaves " + NameOf(stop) + " for no control of the window (" +
                             NameOf(QApplication::focusWidget()) + ")");
        // Reached by Tab, the control shows that it has the focus.
        if (reached != nullptr && !FocusShows(window, QApplication::focusWidget(), stop))
            faults.push_back("the focus cannot be seen on " + NameOf(reached) +
                             " (reached by Tab from " + NameOf(stop) + ")");
    }
    // Round from the first control: every control once, then the first.
    std::vector<QWidget*> round = {stops.front()};
    for (QWidget* at = next[stops.front()]; at != nullptr && at != stops.front(); at = next[at]) {
        if (std::find(round.begin(), round.end(), at) != round.end()) {
            faults.push_back("Tab runs round a ring that does not come back to " +
                             NameOf(stops.front()) + "; it enters it at " + NameOf(at));
            break;
        }
        round.push_back(at);
    }
    for (QWidget* stop : stops) {
        auto* button = qobject_cast<QAbstractButton*>(stop);
        const bool inRound = std::find(round.begin(), round.end(), stop) != round.end();
        // Buttons that exclude each other are one stop: Tab reaches one of
        // them, and the arrow keys move between them.
        bool siblingReached = false;
        for (QWidget* reached : round)
            siblingReached =
                siblingReached || OneGroup(button, qobject_cast<QAbstractButton*>(reached));
        if (inRound && siblingReached && stop != round.front())
            faults.push_back("Tab stops at two buttons of one group: " + NameOf(stop));
        if (inRound || (button != nullptr && siblingReached))
            continue;
        faults.push_back("Tab from " + NameOf(stops.front()) + " never reaches " + NameOf(stop));
    }
    return faults;
}

// What is wrong with the arrow keys in the window's radio groups: from
// whichever button of a group holds the focus, an arrow key moves the check
// with the focus, and the focus shows where it went.
std::vector<std::string> RadioFaults(QWidget* window) {
    std::vector<std::string> faults;
    const QList<QRadioButton*> radios = window->findChildren<QRadioButton*>();
    for (QRadioButton* radio : radios) {
        if (!radio->isVisibleTo(window) || !radio->isEnabled())
            continue;
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            radio->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(radio, key);
            auto* moved = qobject_cast<QRadioButton*>(QApplication::focusWidget());
            if (moved == nullptr || moved == radio || !OneGroup(radio, moved))
                continue;
            if (!moved->isChecked())
                faults.push_back(std::string(key == Qt::Key_Down ? "Down" : "Up") + " from " +
                                 NameOf(radio) + " moves the focus to " + NameOf(moved) +
                                 " without checking it");
            else if (!FocusShows(window, moved, radio))
                faults.push_back("the focus cannot be seen on " + NameOf(moved));
        }
    }
    return faults;
}

// A state of a shown window: what it is, and how the window is put in it.
struct TWindowState {
    std::string Name;
    std::function<void()> Enter;
};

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

// The states `window` can be in, beyond the one it opened in: each page of
// each of its tab controls and page stacks, and for each list that has rows
// (on its page), its first row selected and no row selected.
std::vector<TWindowState> StatesOf(QWidget* window) {
    std::vector<TWindowState> states;
    for (QStackedLayout* stack : window->findChildren<QStackedLayout*>()) {
        for (int page = 0; page < stack->count(); ++page) {
            QPointer<QWidget> shown = stack->widget(page);
            if (shown == nullptr)
                continue;
            states.push_back({"page " + NameOf(shown), [window, shown] {
                                  if (shown)
                                      ShowPagesHolding(window, shown);
                              }});
        }
    }
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
        // A list of a pop-up (a combo's) and a table's header are no lists
        // of the window.
        if (list->window() != window || qobject_cast<QHeaderView*>(list) != nullptr ||
            list->model() == nullptr || list->model()->rowCount() == 0 ||
            list->selectionModel() == nullptr ||
            list->selectionMode() == QAbstractItemView::NoSelection)
            continue;
        const QPointer<QAbstractItemView> view = list;
        states.push_back({NameOf(list) + " with its first row selected", [window, view] {
                              if (!view)
                                  return;
                              ShowPagesHolding(window, view);
                              const QModelIndex first = view->model()->index(0, 0);
                              view->selectionModel()->setCurrentIndex(
                                  first,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                          }});
        states.push_back({NameOf(list) + " with no row selected", [window, view] {
                              if (!view)
                                  return;
                              ShowPagesHolding(window, view);
                              view->selectionModel()->clearSelection();
                          }});
    }
    return states;
}

// Walks the shown, active `window` by Tab and by the arrows of its radio
// groups in each of its states; the faults found, each named with the
// window and the state.
void WalkEveryState(const std::string& name, QWidget* window, TGridWalks& grids,
                    std::vector<std::string>& faults) {
    std::vector<TWindowState> states = {{"as opened", [] {}}};
    for (TWindowState& state : StatesOf(window))
        states.push_back(std::move(state));
    std::set<std::string> found;
    for (const TWindowState& state : states) {
        state.Enter();
        QCoreApplication::processEvents();
        std::vector<std::string> stateFaults = TabFaults(window, grids);
        for (std::string& fault : ControlsTabSkips(window))
            stateFaults.push_back(std::move(fault));
        for (std::string& fault : RadioFaults(window))
            stateFaults.push_back(std::move(fault));
        // A fault of every state is named once, with the first state that
        // shows it.
        for (const std::string& fault : stateFaults)
            if (found.insert(fault).second)
                faults.push_back(name + " (" + state.Name + "): " + fault);
    }
}

class TabWalkEveryWindow : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        // An e-mail account, so that the send window opens without asking
        // for one.
        settings_.ConfigureSMTP = true;
        // The document languages the program loads at start-up (the
        // translations window has a page for each).
        translation::LoadDocLanguages(MyApp()->GetDataDirectory());
        // The fixture starts each test with an empty registry.
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }

    // A customer, a product and a VAT invoice with a payment, a receipt
    // voucher and a remittance form stored, so that the lists have rows; the
    // invoice's id.
    uint32_t StoreRows() {
        TCustomer customer;
        customer.Name = u"Sklep Pod Lipą";
        customer.Address = u"Rynek 1, Kraków";
        customer.VatId = u"5260001246";
        customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                    std::optional<int32_t>(0));
        TProduct product;
        product.Name = u"Młotek";
        product.Unit = u"szt.";
        product.TaxRate = 23.0;
        product.NetPrice = 1000000;
        product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                   std::optional<int32_t>(0));
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/3/2026");
        TPayment* payment = invoice->GetPayments()->TypedAddNew();
        payment->IsNew = true;
        payment->Amount = 1000000;
        payment->Date = kToday - 1;
        TPaymentReceipt* voucher = invoice->AddKP(kToday);
        voucher->GetData()->Number = u"KP/1/3/2026";
        voucher->GetData()->IssueDate = kToday;
        voucher->GetData()->Currency = 1u;
        voucher->GetPaymentData()->RemitterFromInvoice = true;
        voucher->GetPaymentData()->RecipientFromInvoice = true;
        TRemittanceForm* form = invoice->AddRemittanceForm(kToday);
        form->GetData()->IssueDate = kToday;
        form->GetData()->Currency = 1u;
        return invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }

    // Walks every window of the program in each of its states: the
    // registered windows and the dialogs other windows make, every kind's
    // editor on a new document and, after StoreRows, the stored invoice's
    // editor with its payments window. The faults found.
    std::vector<std::string> WalkEveryWindow(uint32_t storedInvoice) {
        std::vector<std::string> faults;
        int walked = 0;
        for (const auto& [name, make] : EveryWindow()) {
            SCOPED_TRACE(name);
            // The document editors are opened below, as the program opens
            // them.
            if (IsEditorClass(name))
                continue;
            std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
            if (window == nullptr)
                continue;
            // The main window and the windows that only report progress are
            // not dialogs a user moves through.
            if (!window->isWindow())
                continue;
            TOtherModalsCloser closer(window.get());
            window->show();
            QApplication::setActiveWindow(window.get());
            // A window whose opening runs its work at once (the rate update,
            // the send window without an account) closes again: nothing to
            // walk.
            if (!QTest::qWaitForWindowActive(window.get())) {
                EXPECT_FALSE(window->isVisible()) << name << " stays open but never active";
                continue;
            }
            ++walked;
            WalkEveryState(name, window.get(), Grids, faults);
            window->hide();
        }
        // Every kind's editor, opened by the command that makes a new
        // document of the kind.
        for (TDocumentKind docKind : kAllDocumentKinds) {
            const int kind = static_cast<int>(StoredKind(docKind));
            SCOPED_TRACE("kind " + std::to_string(kind));
            const std::string name =
                DocumentEditorClass(docKind) + " (kind " + std::to_string(kind) + ")";
            bool shown = false;
            WhenModalShows([&](QWidget* window) {
                shown = true;
                TOtherModalsCloser closer(window);
                QApplication::setActiveWindow(window);
                if (!QTest::qWaitForWindowActive(window)) {
                    ADD_FAILURE() << name << " never became active";
                    window->close();
                    return;
                }
                ++walked;
                WalkEveryState(name, window, Grids, faults);
                window->close();
            });
            try {
                NewDocumentOfKind(docKind);
            } catch (const std::exception& error) {
                ADD_FAILURE() << name << " could not be opened: " << error.what();
            }
            EXPECT_TRUE(shown) << name;
        }
        // The stored invoice as the register opens it, and its payments
        // window from the editor's button.
        if (storedInvoice != 0) {
            bool editorShown = false;
            bool paymentsShown = false;
            WhenModalShows([&](QWidget* window) {
                editorShown = true;
                auto* editor = dynamic_cast<TInvoiceBaseWnd*>(window);
                QApplication::setActiveWindow(window);
                if (editor == nullptr || !QTest::qWaitForWindowActive(window)) {
                    ADD_FAILURE() << "the stored invoice's editor never became active";
                    window->close();
                    return;
                }
                ++walked;
                {
                    TOtherModalsCloser closer(window);
                    WalkEveryState("TRegularInvoiceWnd (stored)", window, Grids, faults);
                }
                WhenModalShows([&](QWidget* payments) {
                    paymentsShown = true;
                    TOtherModalsCloser closer(payments);
                    QApplication::setActiveWindow(payments);
                    if (QTest::qWaitForWindowActive(payments)) {
                        ++walked;
                        WalkEveryState("TInvoicePaymentsWnd (stored invoice)", payments, Grids,
                                       faults);
                    }
                    payments->close();
                });
                QTest::mouseClick(editor->BExtras, Qt::LeftButton);
                window->close();
            });
            ShowDocumentEditor(TestWindowServices(), kDocVat, nullptr, storedInvoice, nullptr);
            EXPECT_TRUE(editorShown);
            EXPECT_TRUE(paymentsShown);
        }
        EXPECT_GT(walked, 40);
        return faults;
    }

    // The item grids the walks came to.
    TGridWalks Grids;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

TEST_F(TabWalkEveryWindow, TabFromEachControlGoesRoundTheWholeWindow) {
    ASSERT_GT(RegisteredWindowClasses().size(), 40u);
    const std::vector<std::string> faults = WalkEveryWindow(0);
    // Every grid was walked cell by cell and left by Tab: one in each sale
    // document's editor but the correction note's.
    EXPECT_GE(Grids.Grids, 9);
    EXPECT_EQ(static_cast<int>(Grids.Presses.size()), Grids.Grids);
    for (const int presses : Grids.Presses)
        EXPECT_GT(presses, 1);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

// The same over a database with rows to show: every list has rows, and each
// window is walked with a list's first row selected as well.
TEST_F(TabWalkEveryWindow, TabGoesRoundEveryWindowWithRowsInItsLists) {
    const uint32_t invoice = StoreRows();
    ASSERT_NE(invoice, 0u);
    const std::vector<std::string> faults = WalkEveryWindow(invoice);
    EXPECT_EQ(static_cast<int>(Grids.Presses.size()), Grids.Grids);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Lines(faults);
}

}  // namespace

namespace {

// Opens a new document of `docKind` as its command does; `shown` gets the
// editor while it is modal. Whether it came.
bool OpenNewDocument(TDocumentKind docKind, const std::function<void(QWidget*)>& shown) {
    bool came = false;
    WhenModalShows([&](QWidget* window) {
        came = true;
        TOtherModalsCloser closer(window);
        shown(window);
        window->close();
    });
    NewDocumentOfKind(docKind);
    return came;
}

std::string RectText(const QRect& rect) {
    return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + " at " +
           std::to_string(rect.x()) + "," + std::to_string(rect.y());
}

// Every window opens the first time inside the free area of the screen,
// frame and all, whatever size it asks for: the document editors as the
// new-document commands open them.
TEST_F(TabWalkEveryWindow, EveryWindowOpensInsideTheScreen) {
    std::vector<std::string> faults;
    int checked = 0;
    const auto check = [&](const std::string& name, QWidget* window) {
        ++checked;
        // A window whose least size is larger than the screen (the test's
        // screen is smaller than a user's) lies at the top left at that size.
        const QRect frame = window->frameGeometry();
        const QSize least = window->minimumSize() + (frame.size() - window->size());
        QRect room = window->screen()->availableGeometry();
        room.setSize(room.size().expandedTo(least));
        if (!room.contains(frame))
            faults.push_back(name + ": " + RectText(frame) + " on " + RectText(room));
    };
    for (const auto& [name, make] : EveryWindow()) {
        if (IsEditorClass(name))
            continue;
        std::unique_ptr<QWidget> window;
        try {
            window = make();
            if (auto* editor = dynamic_cast<TObjectBaseWnd*>(window.get())) {
                editor->StoredId = 0;
                editor->SetMode(1);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << " could not be made: " << error.what();
            continue;
        }
        if (!window->isWindow())
            continue;
        TOtherModalsCloser closer(window.get());
        window->show();
        // A window that runs its work at once closes again.
        if (QTest::qWaitForWindowExposed(window.get(), 2000) && window->isVisible())
            check(name, window.get());
        window->hide();
    }
    for (TDocumentKind docKind : kAllDocumentKinds) {
        const std::string name = DocumentEditorClass(docKind);
        EXPECT_TRUE(OpenNewDocument(docKind, [&](QWidget* window) {
            if (QTest::qWaitForWindowExposed(window))
                check(name, window);
        })) << name;
    }
    EXPECT_GT(checked, 50);
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " windows reach past the screen:\n" << all;
}

// Every wrapped text of every window keeps all its lines, in either
// interface language: a window as tall as its contents grows with them, and
// no other control is drawn over them.
TEST_F(TabWalkEveryWindow, EveryWrappedTextKeepsEveryLineInEitherLanguage) {
    std::vector<std::string> faults;
    int checked = 0;
    const auto check = [&](const std::string& name, QWidget* window) {
        ++checked;
        std::string cut;
        // The layouts run once the window is shown.
        WaitUntil([&] { return (cut = CutWrappedTexts(window)).empty(); });
        if (!cut.empty()) {
            faults.push_back(name + ": " + cut);
            SaveScreenshot(window, QString::fromStdString("wrapped_texts_cut_" + name));
        }
    };
    for (const int language : {translation::kLangPolish, translation::kLangEnglish}) {
        const TScopedInterfaceLanguage scoped(language);
        ASSERT_TRUE(scoped.Loaded());
        const std::string in = language == translation::kLangPolish ? " (pl)" : " (en)";
        for (const auto& [name, make] : EveryWindow()) {
            if (IsEditorClass(name))
                continue;
            std::unique_ptr<QWidget> window;
            try {
                window = make();
            } catch (const std::exception& error) {
                ADD_FAILURE() << name << " could not be made: " << error.what();
                continue;
            }
            if (!window->isWindow())
                continue;
            TOtherModalsCloser closer(window.get());
            window->show();
            if (QTest::qWaitForWindowExposed(window.get(), 2000) && window->isVisible())
                check(name + in, window.get());
            window->hide();
        }
        for (TDocumentKind docKind : kAllDocumentKinds)
            EXPECT_TRUE(OpenNewDocument(docKind, [&](QWidget* window) {
                if (QTest::qWaitForWindowExposed(window))
                    check(DocumentEditorClass(docKind) + in, window);
            }));
    }
    ReloadEnglishInterface();
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(faults.empty()) << faults.size() << " windows cut their texts:\n" << Lines(faults);
}

}  // namespace
