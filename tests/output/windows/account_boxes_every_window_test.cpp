// A bank account is shown whole wherever it is typed or chosen: every box of
// every window whose name says it holds an account (the seller's accounts in
// the settings and in the seller window, the customer's, the account
// window's) shows the longest form a Polish account takes, 26 digits in
// groups of four after the country, in either language.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace account_boxes_every_window_test {

// The room a box has for its text: a line edit's inside its frame and
// margins, a box of choices' beside its arrow.
int TextRoom(QWidget* box) {
    if (auto* combo = qobject_cast<QComboBox*>(box)) {
        if (combo->lineEdit() != nullptr)
            return TextRoom(combo->lineEdit());
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        return combo->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .width();
    }
    auto* edit = static_cast<QLineEdit*>(box);
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QMargins text = edit->textMargins();
    return edit->width() - 2 * frame - 2 * 2 - text.left() - text.right();
}

class AccountBoxesEveryWindow : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }
    static void Use(int language) {
        ASSERT_TRUE(translation::GUILanguages().FindByCode(language)->Load());
        translation::ActivateGUILang(language);
    }
};

TEST_F(AccountBoxesEveryWindow, EveryAccountBoxShowsA26DigitAccountWhole) {
    const QString account = "PL61 1090 1014 0000 0712 1981 2874";
    std::vector<std::string> faults;
    int boxes = 0;
    for (const int language : {translation::kLangPolish, translation::kLangEnglish}) {
        Use(language);
        for (const auto& [name, make] : EveryWindow()) {
            if (IsEditorClass(name))
                continue;
            std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
            if (window == nullptr)
                continue;
            if (!window->isWindow())
                continue;
            TOtherModalsCloser opening(window.get());
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                continue;
            for (QWidget* box : window->findChildren<QWidget*>()) {
                auto* combo = qobject_cast<QComboBox*>(box);
                auto* edit = qobject_cast<QLineEdit*>(box);
                if ((combo == nullptr && edit == nullptr) || box->window() != window.get() ||
                    !box->isVisible() || !box->objectName().contains("Account") ||
                    qobject_cast<QComboBox*>(box->parentWidget()) != nullptr)
                    continue;
                if (combo != nullptr && combo->lineEdit() == nullptr) {
                    combo->addItem(account);
                    combo->setCurrentIndex(combo->count() - 1);
                } else if (combo != nullptr) {
                    combo->setCurrentText(account);
                } else {
                    edit->setText(account);
                }
                QApplication::processEvents();
                ++boxes;
                const int needed = box->fontMetrics().horizontalAdvance(account);
                if (TextRoom(box) < needed)
                    faults.push_back(name + "/" + box->objectName().toStdString() + " (" +
                                     std::to_string(language) + "): room " +
                                     std::to_string(TextRoom(box)) + " for " +
                                     std::to_string(needed));
            }
            window->hide();
        }
    }
    // The seller's accounts in the settings (twice: on the settings window
    // as it opens and on its seller page) and in the seller window, the
    // customer's and the account window's, in both languages.
    EXPECT_GE(boxes, 10);
    std::string all;
    for (const std::string& line : faults)
        all += line + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace account_boxes_every_window_test
