// The settings pages hold frames the other layers register (the seller, the
// currency, the option lists), placed into a slot of the page after the page
// was built. Tab reaches each such frame where its slot stands in the page:
// its controls come together, after the control the page lays out before the
// slot and before the one after it, never at the end of the page behind its
// buttons. Every slot of every page, found from the pages themselves.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "shell/settings_window/settings_frame.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"

namespace {

// The widgets of `root` in the order the page lays them out: its children
// depth first, each in the order it was made (the designer file's order).
void LaidOut(QWidget* root, std::vector<QWidget*>& order) {
    order.push_back(root);
    for (QObject* child : root->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && !widget->isWindow())
            LaidOut(widget, order);
}

class SettingsSlotsTabOrder : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }
};

TEST_F(SettingsSlotsTabOrder, EveryFrameInASlotIsReachedWhereItsSlotStands) {
    std::unique_ptr<QWidget> made = CreateRegisteredWindow("TSettingsWnd", TestWindowServices());
    auto* window = dynamic_cast<TSettingsWnd*>(made.get());
    ASSERT_NE(window, nullptr);
    int framedSlots = 0;
    std::vector<std::string> faults;
    for (TSettingsFrame* page : window->Pages()) {
        const std::string name = page->objectName().toStdString();
        const std::vector<QWidget*> stops = TabStopsOf(page);
        std::vector<QWidget*> laidOut;
        LaidOut(page, laidOut);
        const auto position = [&laidOut](QWidget* widget) {
            return std::find(laidOut.begin(), laidOut.end(), widget) - laidOut.begin();
        };
        for (QWidget* slot : page->findChildren<QWidget*>()) {
            if (!slot->objectName().endsWith("FrameSlot"))
                continue;
            const std::vector<QWidget*> own = TabStopsOf(slot);
            if (own.empty())
                continue;
            ++framedSlots;
            const std::string where = name + " " + slot->objectName().toStdString();
            const auto first = std::find(stops.begin(), stops.end(), own.front());
            if (first == stops.end() || stops.end() - first < static_cast<long>(own.size()) ||
                !std::equal(own.begin(), own.end(), first)) {
                faults.push_back(where + ": its controls are not reached one after another");
                continue;
            }
            // The stop before it by Tab is the one laid out before it.
            QWidget* before = nullptr;
            for (QWidget* stop : stops)
                if (std::find(own.begin(), own.end(), stop) == own.end() &&
                    position(stop) < position(slot) &&
                    (before == nullptr || position(stop) > position(before)))
                    before = stop;
            QWidget* byTab = first == stops.begin() ? nullptr : *(first - 1);
            if (byTab != before)
                faults.push_back(
                    where + ": reached after " +
                    (byTab != nullptr ? byTab->objectName().toStdString() : "nothing") +
                    ", laid out after " +
                    (before != nullptr ? before->objectName().toStdString() : "nothing"));
        }
    }
    EXPECT_GE(framedSlots, 10);
    std::string all;
    for (const std::string& fault : faults)
        all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;

    // The page of the issue: the numbering mode list, then its two buttons.
    TSettingsFrame* documents = window->FindPage("SettingsPageDocuments");
    ASSERT_NE(documents, nullptr);
    std::vector<std::string> names;
    for (QWidget* stop : TabStopsOf(documents))
        names.push_back(
            qobject_cast<QComboBox*>(stop) != nullptr ? "list" : stop->objectName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"list", "BSerialNoTemplates", "BInvoiceDesigner"}));
}

}  // namespace
