// Tab from every control of every window of the program: the window is
// made as a command makes it (an editor on a new object), shown, and Tab is
// pressed once from each of its shown, enabled controls. Following where Tab
// goes must pass every such control and come back round: no control that Tab
// never reaches, no ring of a few controls that the rest never gets into,
// and no control that keeps the focus. Each Tab that leaves a control lands
// on the next one (never on a frame that only holds controls), and the
// control it lands on shows the focus: the window drawn there differs from
// the same place drawn with the focus elsewhere. A radio group is one stop,
// and an arrow key moves its check with the focus. The document editors open as the
// new-document commands open them, on a new document with its one empty
// line, and the item grid is walked by its own keys: Tab from cell to cell
// and, past the last cell of that line, on to the next control.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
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
#include "editor_fixture.h"
#include "every_window.h"
#include "layout/block_dialogs.h"
#include "layout/colors_wnd.h"
#include "layout/image_params_wnd.h"
#include "layout/margins_wnd.h"
#include "lists/grid/smart_list_calendar_wnd.h"
#include "lists/grid/smart_list_view.h"
#include "lists/list_multifilter_picker_wnd.h"
#include "model/document_kind.h"
#include "shell/focus_chain.h"
#include "shell/lang_wnd.h"
#include "shell/object_base_wnd.h"
#include "shell/remarks_wnd.h"
#include "shell/services/document_editors.h"
#include "shell/services/payment_documents.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/conversion_prompts.h"
#include "shell/window_registry.h"
#include "windows/gui_test_support.h"

namespace {

// Closes every modal window but `keep` that comes up while it lives (a hint
// page or a box a window shows when it opens).
class TOtherModalsCloser {
  public:
    explicit TOtherModalsCloser(QWidget* keep) : FKeep(keep) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == FKeep || !modal->isVisible())
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (QAbstractButton* button = box->escapeButton())
                    button->click();
                else
                    box->reject();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        });
        FTimer.start();
    }

  private:
    QWidget* FKeep;
    QTimer FTimer;
};

std::string NameOf(const QWidget* control) {
    if (control == nullptr)
        return "(none)";
    const QWidget* parent = control->parentWidget();
    return (parent != nullptr ? parent->objectName().toStdString() + "/" : std::string()) +
           control->objectName().toStdString() + "<" + control->metaObject()->className() + ">";
}

// The stop of `stops` that is or holds `widget`; null when none.
QWidget* StopOf(const std::vector<QWidget*>& stops, QWidget* widget) {
    for (QWidget* stop : stops)
        if (widget != nullptr && (stop == widget || stop->isAncestorOf(widget)))
            return stop;
    return nullptr;
}

// The item grids a walk came to, and for each one it went through, how
// many Tabs it took from its first cell to the control after it.
struct TGridWalks {
    int Grids = 0;
    std::vector<int> Presses;
};

// Whether two radio buttons exclude each other: one group, exclusive.
bool OneGroup(const QRadioButton* one, const QRadioButton* other) {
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
// whose focus nobody can see.
bool HoldsControls(QWidget* widget) {
    const QList<QWidget*> inside = widget->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(), [widget](QWidget* control) {
        return (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
               control->focusProxy() == nullptr && control->isVisibleTo(widget) &&
               control->isEnabled();
    });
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
        // browser's links): it may take Tab a few times before it lets go.
        // Each Tab that leaves a control reaches the next one: Tab never
        // stops where no control shows the focus (a frame that only holds
        // controls).
        int presses = 0;
        bool stranded = false;
        while (presses < 40 && reached == nullptr && !stranded) {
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
        auto* radio = qobject_cast<QRadioButton*>(stop);
        const bool inRound = std::find(round.begin(), round.end(), stop) != round.end();
        // Radio buttons that exclude each other are one stop: Tab reaches
        // one of them, and the arrow keys move between them.
        bool siblingReached = false;
        for (QWidget* reached : round)
            siblingReached =
                siblingReached || OneGroup(radio, qobject_cast<QRadioButton*>(reached));
        if (inRound && siblingReached && stop != round.front())
            faults.push_back("Tab stops at two buttons of one group: " + NameOf(stop));
        if (inRound || (radio != nullptr && siblingReached))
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

class TabWalkEveryWindow : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        for (bool* hint :
             {&settings_.DLHint, &settings_.FocusTransmissionHint, &settings_.NIPChangesHint,
              &settings_.ContextMenusHint, &settings_.GridNavigationHint,
              &settings_.SerialNoTemplatesHint, &settings_.AutonumberingHint,
              &settings_.SpecimenHint, &settings_.LayoutHint, &settings_.InternationalHint,
              &settings_.BackupHint, &settings_.AutosaveHint, &settings_.DocTranslHint,
              &settings_.GUIHint, &settings_.PDFHint, &settings_.PaymentsHint})
            *hint = false;
        // An e-mail account, so that the send window opens without asking
        // for one.
        settings_.ConfigureSMTP = true;
        // The fixture starts each test with an empty registry.
        RegisterAllWindows();
    }
};

TEST_F(TabWalkEveryWindow, TabFromEachControlGoesRoundTheWholeWindow) {
    const std::vector<std::string> classes = RegisteredWindowClasses();
    ASSERT_GT(classes.size(), 40u);
    std::vector<std::string> faults;
    TGridWalks grids;
    int walked = 0;
    for (const auto& [name, make] : EveryWindow()) {
        SCOPED_TRACE(name);
        // The document editors are opened below, as the program opens them.
        if (IsEditorClass(name))
            continue;
        std::unique_ptr<QWidget> window;
        try {
            window = make();
            // An object window (customer, product) opens on a new object,
            // as its new-object command opens it.
            if (auto* editor = dynamic_cast<TObjectBaseWnd*>(window.get())) {
                editor->StoredId = 0;
                editor->SetMode(1);
            }
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << " could not be made: " << error.what();
            continue;
        }
        // The main window and the windows that only report progress are
        // not dialogs a user moves through.
        if (!window->isWindow())
            continue;
        TOtherModalsCloser closer(window.get());
        window->show();
        QApplication::setActiveWindow(window.get());
        // A window whose opening runs its work at once (the rate update,
        // the send window without an account) closes again: nothing to walk.
        if (!QTest::qWaitForWindowActive(window.get())) {
            EXPECT_FALSE(window->isVisible()) << name << " stays open but never active";
            continue;
        }
        ++walked;
        for (const std::string& fault : TabFaults(window.get(), grids))
            faults.push_back(name + ": " + fault);
        for (const std::string& fault : RadioFaults(window.get()))
            faults.push_back(name + ": " + fault);
        window->hide();
    }
    // Every kind's editor, opened by the command that makes a new document
    // of the kind.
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
            for (const std::string& fault : TabFaults(window, grids))
                faults.push_back(name + ": " + fault);
            for (const std::string& fault : RadioFaults(window))
                faults.push_back(name + ": " + fault);
            window->close();
        });
        int made = kind;
        try {
            if (kind <= 10)
                NewSaleDocument(made, false, nullptr, nullptr, nullptr);
            else
                NewPaymentDocument(made, nullptr, nullptr);
        } catch (const std::exception& error) {
            ADD_FAILURE() << name << " could not be opened: " << error.what();
        }
        EXPECT_TRUE(shown) << name;
    }
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_GT(walked, 40);
    // Every grid was walked cell by cell and left by Tab: one in each sale
    // document's editor but the correction note's.
    EXPECT_GE(grids.Grids, 9);
    EXPECT_EQ(static_cast<int>(grids.Presses.size()), grids.Grids);
    for (const int presses : grids.Presses)
        EXPECT_GT(presses, 1);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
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
    int made = static_cast<int>(StoredKind(docKind));
    if (made <= 10)
        NewSaleDocument(made, false, nullptr, nullptr, nullptr);
    else
        NewPaymentDocument(made, nullptr, nullptr);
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

}  // namespace
