/*
 * Drives a real remarks window against the test database: its list of saved phrases, the buttons
 * that add, fetch and delete them, and the moment they are stored. Before each test SetUp stores
 * three phrases straight in the database and lets the window load those of kind 1. The tests then
 * work through mouse clicks and compare three states that can differ: the texts in the combo, the
 * phrases the frame holds in memory, and the phrases read back from the database. Edits stay in
 * memory until SavePhrases writes them, so a test that expects stored changes calls it.
 */
#include "shell/toolkit/remarks_wnd.h"
#include "database/run_database.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "database/app_server_fixture.h"
#include "framework/objects/memo_dict_item.h"
#include "model/model_registration.h"
#include "shell/toolkit/dictionary_memo_frame.h"
#include "shell/toolkit/window_translation.h"
#include "support/phrase_helpers.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class RemarksWndTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterModelClasses();
        StorePhrase(u"Zapłacono gotówką", 1);
        // Stored between the two phrases of kind 1, so a load that ignored the kind would show it
        // in the middle of the list.
        StorePhrase(u"Inna lista", 2);
        StorePhrase(u"Towar odebrano osobiście", 1);
        // The kind comes first because LoadPhrases loads the phrases of the kind set at that
        // moment.
        window.SetKind(1);
        window.LoadPhrases();
    }

    // Bypasses the window, which sees the new phrase only at its next LoadPhrases.
    static void StorePhrase(const std::u16string& text, uint32_t kind) {
        TMemoDictItem phrase;
        phrase.Kind = kind;
        phrase.Phrase = text;
        phrase.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    // The texts of the list, joined with "|".
    QString ListTexts() const {
        QStringList texts;
        for (int i = 0; i < frame()->CBDictionary->count(); ++i)
            texts << frame()->CBDictionary->itemText(i);
        return texts.join('|');
    }
    // The stored phrases of kind 1, joined with "|".
    std::u16string StoredTexts() const { return Texts(*LoadPhraseDictionary(*server, 1)); }
    TDictionaryMemoFrame* frame() const { return window.DictFrame; }
    // Replaces the whole memo text before saving it as a phrase; the text stays in the memo
    // afterwards.
    void AddFromMemo(const QString& text) {
        frame()->MText->setPlainText(text);
        QTest::mouseClick(frame()->SBSave, Qt::LeftButton);
    }
    // The text must be in the list: findText gives -1 for an absent one, which would leave nothing
    // selected to delete. The search minds letter case.
    void SelectAndDelete(const QString& text) {
        frame()->CBDictionary->setCurrentIndex(frame()->CBDictionary->findText(text));
        QTest::mouseClick(frame()->SBDelete, Qt::LeftButton);
    }

    // Built with the fixture, before SetUp runs, so the phrases have to be loaded explicitly
    // there.
    TRemarksWnd window{TestWindowServices()};
};

TEST_F(RemarksWndTest, LoadsThePhrasesOfItsKindInStoredOrder) {
    EXPECT_EQ(ListTexts(), "Zapłacono gotówką|Towar odebrano osobiście");
    EXPECT_EQ(frame()->CBDictionary->currentIndex(), 0);
    EXPECT_TRUE(frame()->SBRevert->isEnabled());
    EXPECT_TRUE(frame()->SBDelete->isEnabled());

    window.SetKind(7);
    window.LoadPhrases();
    EXPECT_EQ(ListTexts(), "");
    EXPECT_FALSE(frame()->SBRevert->isEnabled());
    EXPECT_FALSE(frame()->SBDelete->isEnabled());
}

TEST_F(RemarksWndTest, FetchPutsTheSelectedPhraseIntoTheMemo) {
    window.SetText("  stary tekst  ");
    EXPECT_EQ(window.GetText(), "stary tekst");
    frame()->CBDictionary->setCurrentIndex(1);
    // The fetched phrase replaces the old memo text rather than joining it.
    QTest::mouseClick(frame()->SBRevert, Qt::LeftButton);
    EXPECT_EQ(window.GetText(), "Towar odebrano osobiście");
}

TEST_F(RemarksWndTest, AnExactDuplicateIsNotAddedButLetterCaseCounts) {
    // The outer spaces are dropped before the comparison, so this equals the first stored phrase.
    AddFromMemo("  Zapłacono gotówką ");
    EXPECT_EQ(ListTexts(), "Zapłacono gotówką|Towar odebrano osobiście");
    AddFromMemo("zapłacono gotówką");
    EXPECT_EQ(ListTexts(), "Zapłacono gotówką|Towar odebrano osobiście|zapłacono gotówką");
    EXPECT_EQ(frame()->CBDictionary->currentIndex(), 2);
    // Nothing is left of this text after trimming, so the count stays at 3.
    AddFromMemo("   ");
    EXPECT_EQ(frame()->CBDictionary->count(), 3);
}

TEST_F(RemarksWndTest, DeletingANewPhraseDropsItAndAStoredOneStaysMarkedUntilSaved) {
    AddFromMemo("Płatne przelewem");
    SelectAndDelete("Płatne przelewem");
    EXPECT_EQ(Texts(frame()->Phrases()), u"Zapłacono gotówką|Towar odebrano osobiście");

    SelectAndDelete("Zapłacono gotówką");
    EXPECT_EQ(ListTexts(), "Towar odebrano osobiście");
    EXPECT_EQ(frame()->CBDictionary->currentIndex(), 0);
    // The marked phrase still counts here, 2 in memory against 1 in the combo, because saving
    // needs it to remove the stored row.
    ASSERT_EQ(frame()->Phrases().GetCount(), 2);
    EXPECT_TRUE(frame()->Phrases().ItemAt(0)->IsDeleted);
    EXPECT_EQ(StoredTexts(), u"Zapłacono gotówką|Towar odebrano osobiście");

    // A deleted phrase typed again is a phrase again.
    AddFromMemo("Zapłacono gotówką");
    // The phrase comes back at the end, not in its old first place, and the save below keeps that
    // order.
    EXPECT_EQ(ListTexts(), "Towar odebrano osobiście|Zapłacono gotówką");

    window.SavePhrases();
    EXPECT_EQ(StoredTexts(), u"Towar odebrano osobiście|Zapłacono gotówką");
    // Saving again changes nothing.
    window.SavePhrases();
    EXPECT_EQ(StoredTexts(), u"Towar odebrano osobiście|Zapłacono gotówką");
}

// Cancel asks first (the window was changed): Cancel there goes back to the
// window as it was; Discard closes it and the list is as it was.
TEST_F(RemarksWndTest, CancelShowsTheListAsItWasWhenTheWindowOpened) {
    // Set up before exec, which does not return until the window closes.
    WhenModalShows([this](QWidget* modal) {
        ASSERT_EQ(modal, &window);
        EXPECT_EQ(window.focusWidget(), frame()->MText);
        AddFromMemo("Płatne przelewem");
        SelectAndDelete("Zapłacono gotówką");
        EXPECT_EQ(ListTexts(), "Towar odebrano osobiście|Płatne przelewem");
        const TOwnChangesAnswers own;
        const auto answer = [](QMessageBox::StandardButton button) {
            WhenModalShows([button](QWidget* question) {
                auto* box = qobject_cast<QMessageBox*>(question);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
                ClickBoxButton(box, button);
            });
        };
        // The answer must be waiting before the click, since the click opens the question and
        // blocks until it is answered.
        answer(QMessageBox::Cancel);
        QTest::mouseClick(window.BCancel, Qt::LeftButton);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(ListTexts(), "Towar odebrano osobiście|Płatne przelewem");
        answer(QMessageBox::Discard);
        QTest::mouseClick(window.BCancel, Qt::LeftButton);
    });
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(ListTexts(), "Zapłacono gotówką|Towar odebrano osobiście");
    window.SavePhrases();
    EXPECT_EQ(StoredTexts(), u"Zapłacono gotówką|Towar odebrano osobiście");
}

TEST_F(RemarksWndTest, OkKeepsTheChangesForTheCallerToSave) {
    window.SetText("Uwagi do faktury");
    WhenModalShows([this](QWidget*) {
        AddFromMemo("Płatne przelewem");
        QTest::mouseClick(window.BOK, Qt::LeftButton);
    });
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_EQ(window.GetText(), "Płatne przelewem");
    // The test plays the caller here: after OK it is the caller that stores the phrases.
    window.SavePhrases();
    EXPECT_EQ(StoredTexts(), u"Zapłacono gotówką|Towar odebrano osobiście|Płatne przelewem");
}

TEST_F(RemarksWndTest, TheDocumentRemarksSectionTranslatesTheWindow) {
    // The name is set before GLS_UpdateMe, so that the translation meets the window under the name
    // of the section.
    window.setObjectName("InvoiceRemarksWnd");
    GLS_UpdateMe(&window);
    EXPECT_EQ(window.windowTitle(), "Document remarks");
    EXPECT_EQ(window.LSaved->text(), "Saved:");
    EXPECT_EQ(frame()->SBDelete->text(), "Delete");
    window.SetText("Towar odebrano osobiście.\nTermin płatności 14 dni.");
    window.show();
    SaveScreenshot(&window, "remarks_wnd");
}

}  // namespace
