// The search bar over a result list: the offered columns, case-insensitive
// search with Polish letters, Find and Next in display order without
// wrapping, the warnings, and the state of BNext.

#include "lists/list_search.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include "result_fixture.h"
#include "shell/toolkit/window_translation.h"
#include "windows/gui_test_support.h"

namespace {

// Each test runs a search bar attached to a result list: it fills the list, sets the phrase,
// clicks Find or Next, and reads back the id of the row the bar selected. Bar and list share the
// selection, since Next continues from the selected row and clearing the selection resets the bar.
// A table has to be shown before a column can be chosen. A search expected to fail goes through
// WarningOf, because its warning is modal.
class ListSearchFrameTest : public ResultFrameTest {
  protected:
    void SetUp() override {
        ResultFrameTest::SetUp();
        Bar = std::make_unique<TListSearchFrame>();
        Frame->SetSearchFrame(Bar.get(), true);
        // Column 1 supplies the ids that SelectedId returns, so the checks name rows by id and
        // hold under any sort order.
        Frame->IdField = 1;
        Frame->SortLocally = true;
    }
    void TearDown() override {
        // The bar goes before the base fixture is torn down; left to the member's destructor, it
        // would outlive that step.
        Bar.reset();
        ResultFrameTest::TearDown();
    }
    // Four towns with a number, an amount, a date and a note.
    void ShowTowns() {
        // "łódź" occurs inside the town of row 2 and at the start of row 4. The note of row 4 has
        // "ŁÓDZ" without the accent on Z, and the note of row 3 contains a line break.
        ShowTable({1, 2, 3, 4, 5, 6}, {3, 6, 2, 5, 8, 10},
                  {u"id", u"Miasto", u"Numer", u"Kwota", u"Data", u"Uwagi"},
                  {{"1", "Warszawa", "10", "1.5", "2024-01-01", "stolica"},
                   {"2", "Fabryka ŁÓDŹ-Bałuty", "20", "2", "2024-01-02", ""},
                   {"3", "Gdańsk", "30", "3", "2024-01-03", "port\r\nnad morzem"},
                   {"4", "Łódź Widzew", "40", "4", "2024-01-04", "ŁÓDZKIE"}});
    }
    std::vector<std::string> Offered() const {
        std::vector<std::string> captions;
        for (int i = 0; i < Bar->CBColumn->count(); ++i)
            captions.push_back(Bar->CBColumn->itemText(i).toStdString());
        return captions;
    }
    // Relies on GetColumns and the combo box having the same order. A field that is not offered
    // leaves the index alone and fails the final assertion, which ends this helper but not the
    // calling test.
    void Choose(uint32_t fieldId) {
        const std::vector<TListSearchFrame::TColumn>& columns = Bar->GetColumns();
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].FieldId == fieldId)
                Bar->CBColumn->setCurrentIndex(static_cast<int>(i));
        }
        ASSERT_EQ(Bar->GetSearchFieldId(), fieldId);
    }
    // Presses `button` and answers the warning it should raise; its text.
    QString WarningOf(QToolButton* button) {
        // Shared with the handler, so the text stays valid even if no box appears and the handler
        // outlives this call. The initial text then makes the caller's comparison fail.
        auto text = std::make_shared<QString>("<no warning>");
        // Registered before the click, because the modal box holds up click() until it is
        // answered.
        WhenModalShows([text](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            *text = box->text();
            ClickBoxButton(box, QMessageBox::Ok);
        });
        button->click();
        return *text;
    }
    uint32_t SelectedId() const { return Frame->GetSelectedId(0); }

    std::unique_ptr<TListSearchFrame> Bar;
};

TEST_F(ListSearchFrameTest, OffersOnlyTheShownTextColumns) {
    Frame->HiddenColumns.Include(6);
    ShowTowns();
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Miasto"}));
    EXPECT_EQ(Bar->GetSearchFieldId(), 2u);
    Frame->HiddenColumns.Exclude(6);
    Frame->ShowResult();
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Miasto", "Uwagi"}));
    EXPECT_TRUE(Bar->HasColumn(6));
    // Column 4 is visible but holds amounts, so it is not offered.
    EXPECT_FALSE(Bar->HasColumn(4));
}

TEST_F(ListSearchFrameTest, SmallLettersFindCapitalsInsideAWordAndNextNeverWraps) {
    ShowTowns();
    Bar->EPhrase->setText(QStringLiteral("łódź"));
    Bar->BFind->click();
    EXPECT_TRUE(Bar->Found);
    EXPECT_TRUE(Bar->BNext->isEnabled());
    EXPECT_EQ(SelectedId(), 2u);
    EXPECT_EQ(Frame->GetSelCount(), 1);
    Bar->BNext->click();
    EXPECT_EQ(SelectedId(), 4u);
    // Row 4 is the last match, yet Next stays enabled; only the following press finds nothing and
    // disables it.
    EXPECT_TRUE(Bar->BNext->isEnabled());
    EXPECT_EQ(WarningOf(Bar->BNext), "No more matching records found.");
    EXPECT_FALSE(Bar->Found);
    EXPECT_FALSE(Bar->BNext->isEnabled());
    EXPECT_EQ(SelectedId(), 4u);
    // Find starts from the top again.
    Bar->BFind->click();
    EXPECT_EQ(SelectedId(), 2u);
}

TEST_F(ListSearchFrameTest, SearchFollowsTheDisplayOrderAndTheShownText) {
    ShowTowns();
    Frame->SortByColumn(2);
    Frame->SortByColumn(2);  // descending: Warszawa, Łódź Widzew, Gdańsk, Fabryka
    Choose(6);
    // The long text is shown on one line; the phrase spans its line break.
    Bar->EPhrase->setText(QStringLiteral("PORT NAD"));
    // The note "port\r\nnad morzem" is searched as "port nad morzem", the two line break
    // characters counting as one space.
    Bar->BFind->click();
    EXPECT_EQ(SelectedId(), 3u);
    Bar->EPhrase->setText(QStringLiteral("o"));
    Bar->BFind->click();
    EXPECT_EQ(SelectedId(), 1u);  // "stolica", first in display order
    // "ŁÓDZKIE" holds an "ó", not an "o".
    Bar->BNext->click();
    // The display order is 1, 4, 3, 2, so Next passes over row 4 and stops at "port" in row 3.
    EXPECT_EQ(SelectedId(), 3u);
    // Characters stand for themselves.
    Bar->EPhrase->setText(QStringLiteral("p.rt"));
    // As a pattern, "p.rt" would match "port"; the warning shows that the dot is taken literally.
    EXPECT_EQ(WarningOf(Bar->BFind), "No matching records found.");
}

TEST_F(ListSearchFrameTest, AnEmptyPhraseAndNextWithoutASelectionFindNothing) {
    ShowTowns();
    Bar->EPhrase->clear();
    EXPECT_EQ(WarningOf(Bar->BFind), "No matching records found.");
    EXPECT_EQ(Frame->GetSelCount(), 0);
    Bar->EPhrase->setText(QStringLiteral("a"));
    // A disabled button ignores click(), so no warning would appear. "a" does occur in "Warszawa",
    // so the failure comes from the missing selection, not from the phrase.
    Bar->BNext->setEnabled(true);  // as after an earlier success
    EXPECT_EQ(WarningOf(Bar->BNext), "No more matching records found.");
    EXPECT_EQ(Frame->GetSelCount(), 0);
    EXPECT_FALSE(Bar->BNext->isEnabled());
}

TEST_F(ListSearchFrameTest, EnterInThePhraseFinds) {
    ShowTowns();
    Bar->show();
    Bar->EPhrase->setText(QStringLiteral("gda"));
    QTest::keyClick(Bar->EPhrase, Qt::Key_Return);
    EXPECT_EQ(SelectedId(), 3u);
    EXPECT_TRUE(Bar->Found);
}

TEST_F(ListSearchFrameTest, ANewResultResetsTheBarAndKeepsTheChosenColumn) {
    ShowTowns();
    Choose(6);
    Bar->EPhrase->setText(QStringLiteral("port"));
    Bar->BFind->click();
    ASSERT_TRUE(Bar->BNext->isEnabled());
    ShowTowns();
    EXPECT_FALSE(Bar->BNext->isEnabled());
    EXPECT_EQ(Bar->GetSearchFieldId(), 6u);
    // A selection that becomes empty resets it too.
    Bar->BFind->click();
    ASSERT_TRUE(Bar->BNext->isEnabled());
    Frame->ClearSelection();
    EXPECT_FALSE(Bar->BNext->isEnabled());
    // A result without that column: the first offered one.
    ShowTable({1, 7}, {3, 6}, {u"id", u"Nazwa"}, {{"1", "x"}});
    EXPECT_EQ(Bar->GetSearchFieldId(), 7u);
}

TEST_F(ListSearchFrameTest, TextsComeFromTheLanguageInBothLanguages) {
    GLS_UpdateMe(Bar.get());
    EXPECT_EQ(Bar->objectName(), "ListSearchFrame");
    EXPECT_EQ(Bar->LColumn->text(), "Search in:");
    EXPECT_EQ(Bar->LPhrase->text(), "Phrase:");
    translation::GUILanguages().FindByCode(translation::kLangPolish)->Load();
    translation::ActivateGUILang(translation::kLangPolish);
    // The texts already on the widgets are replaced by this second call, made once Polish is
    // active.
    GLS_UpdateMe(Bar.get());
    EXPECT_EQ(Bar->LColumn->text(), "Szukaj w:");
    EXPECT_EQ(Bar->BNext->text(), QStringLiteral("Następny"));
    ShowTowns();
    Bar->EPhrase->setText(QStringLiteral("nic"));
    EXPECT_EQ(WarningOf(Bar->BFind), QStringLiteral("Nie znaleziono pasujących rekordów."));
    // The active language is not part of the fixture, so English is put back for tests that
    // compare English texts.
    translation::ActivateGUILang(translation::kLangEnglish);
}

}  // namespace
