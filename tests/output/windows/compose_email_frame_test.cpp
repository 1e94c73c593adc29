// The message editor: what each toolbar button and shortcut puts around the
// selection, how the template list is chosen, edited, added to, deleted
// from and marked, the template editor's working copy, and the preview.

#include "output/compose_email_frame.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <memory>
#include <string>
#include <vector>

#include "output/compose_email_dialogs.h"
#include "output/message_templates_wnd.h"
#include "shell/toolkit/value_wnd.h"
#include "shell/toolkit/window_registry.h"
#include "windows/email_window_fixture.h"

namespace {

// Shows a real frame and drives it through its child widgets, looked up by name, so a test goes
// through the same buttons, list and memo as a user. Dialogs and message boxes are modal, so their
// answers have to be arranged before the click or key press that opens them. The frame edits
// `templates_` through a pointer, and tests read that list directly to see what was stored.
class ComposeEmailFrameTest : public EmailWindowTest {
  protected:
    void SetUp() override {
        // The base set-up runs first: it loads the English interface, whose texts the tests
        // compare against.
        EmailWindowTest::SetUp();
        frame_ = std::make_unique<TComposeEmailFrame>();
        frame_->resize(640, 360);
        frame_->show();
        memo_ = Child<QPlainTextEdit>(frame_.get(), "MMessage");
        combo_ = Child<QComboBox>(frame_.get(), "CBTemplates");
    }
    void TearDown() override {
        // The frame goes first, by hand. Members are destroyed in reverse order of declaration, so
        // without this `templates_` would die before the frame that was given its address. `memo_`
        // and `combo_` belong to the frame and dangle from here on.
        frame_.reset();
        EmailWindowTest::TearDown();
    }

    // The body as the memo holds it, with the selection.
    void Select(const QString& text, int start, int end) {
        // Replacing the text resets the cursor, so the selection is made afterwards. The anchor
        // sits at `start` and the caret at `end`; equal values give a bare caret.
        memo_->setPlainText(text);
        QTextCursor cursor = memo_->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        memo_->setTextCursor(cursor);
    }
    void Click(const char* button) { Child<QToolButton>(frame_.get(), button)->click(); }
    bool Enabled(const char* name) { return Child<QWidget>(frame_.get(), name)->isEnabled(); }
    // `isHidden` reports whether the widget itself was hidden, whatever the state of its parents,
    // so the answer is about the frame's own choice of controls.
    bool Visible(const char* name) { return !Child<QWidget>(frame_.get(), name)->isHidden(); }
    // Three templates, the second one the default, in template mode.
    void UseThreeTemplates() {
        templates_.Add("Pierwszy", "Temat 1", "Treść 1");
        templates_.Add("Drugi", "Temat 2", "Treść 2");
        templates_.Add("Trzeci", "", "Treść 3");
        // The default is set before the frame gets the list, so the first filling already has a
        // default to mark. Index 1 is "Drugi".
        templates_.SetDefault(templates_.getPointer(1));
        frame_->SetTemplateMode(true);
        frame_->SetTemplates(&templates_);
    }
    // Chooses the entry at `index` as the user does, by keys (a refused
    // choice is not pressed again).
    void Choose(int index) {
        combo_->setFocus();
        // The distance is worked out once, before any key is sent. From -1, no entry chosen,
        // `Choose(2)` presses Down three times and passes entries 0 and 1 on the way, so each of
        // those is chosen too. Fixing the count also means that a choice which jumps back, as
        // after Cancel, is not tried again.
        const int steps = index - combo_->currentIndex();
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(combo_, Qt::Key_Down);
        for (int i = 0; i > steps; --i)
            QTest::keyClick(combo_, Qt::Key_Up);
    }

    std::unique_ptr<TComposeEmailFrame> frame_;
    QPlainTextEdit* memo_ = nullptr;
    QComboBox* combo_ = nullptr;
    TMessageTemplates templates_;
};

// Table-driven: each row sets the text and selection, arranges a dialog answer if one is needed,
// triggers the action, then checks both the text and where the selection ends up.
TEST_F(ComposeEmailFrameTest, EveryToolbarActionWrapsOrReplacesTheSelection) {
    // Builds the answer for later instead of giving it now: the returned function calls
    // `AnswerValue` only when its row runs. With `ok` false the prompt is cancelled even though it
    // holds a text.
    const auto value = [](QString text, bool ok = true) {
        return [text, ok] { AnswerValue(text, ok); };
    };
    // An empty function tests as false, which is how the loop knows that a row opens no dialog.
    const std::function<void()> none;
    struct TCase {
        const char* name;
        QString text;
        int start, end;
        const char* button;  // null: Ctrl+B in the memo
        std::function<void()> dialog;
        QString expected;
        int selStart, selEnd;
    };
    // Selections are offsets into the resulting text. Wrapping keeps the wrapped text selected: in
    // "ab [B]cd[/B] ef" the tag adds 3, so 3..5 becomes 6..8. A link or image inserted whole
    // leaves the caret behind its closing tag: 6 + 25 + 2 + 25 + 6 = 64 for the first link. A list
    // selects from the first item's text to the last one's, 12..35 here, and drops the empty line.
    // A cancelled prompt changes neither text nor selection.
    const TCase cases[] = {
        {"bold around a selection", "ab cd ef", 3, 5, "SBBold", none, "ab [B]cd[/B] ef", 6, 8},
        {"bold at the caret", "abc", 1, 1, "SBBold", none, "a[B][/B]bc", 4, 4},
        {"Ctrl+B", "xy", 0, 2, nullptr, none, "[B]xy[/B]", 3, 5},
        {"italic", "x", 0, 1, "SBItalic", none, "[I]x[/I]", 3, 4},
        {"underline", "x", 0, 1, "SBUnderline", none, "[U]x[/U]", 3, 4},
        {"centre", "x", 0, 1, "SBCenter", none, "[CENTER]x[/CENTER]", 8, 9},
        {"justify", "", 0, 0, "SBJustify", none, "[JUSTIFY][/JUSTIFY]", 9, 9},
        {"link at the caret", "", 0, 0, "SBLink", value("https://example.com/a?b=1"),
         "[URL=\"https://example.com/a?b=1\"]https://example.com/a?b=1[/URL]", 64, 64},
        {"link around a selection", "see here!", 4, 8, "SBLink", value("http://example.org"),
         "see [URL=\"http://example.org\"]here[/URL]!", 30, 34},
        {"e-mail link at the caret", "", 0, 0, "SBMailLink", value("jan@example.com"),
         "[EMAIL=\"jan@example.com\"]jan@example.com[/EMAIL]", 48, 48},
        {"e-mail link around a selection", "Jan", 0, 3, "SBMailLink", value("jan@example.com"),
         "[EMAIL=\"jan@example.com\"]Jan[/EMAIL]", 25, 28},
        {"image replaces the selection", "old", 0, 3, "SBImage",
         value("https://example.com/logo.png"), "[IMAGE]https://example.com/logo.png[/IMAGE]", 43,
         43},
        {"cancelled link", "keep", 1, 3, "SBLink", value("http://x", false), "keep", 1, 3},
        {"cancelled image", "keep", 1, 3, "SBImage", value("http://x", false), "keep", 1, 3},
        {"numbered list of three lines with an empty one", "a\nb\n\nc", 0, 6, "SBOrderedList", none,
         "[OLIST]\n[LI]a[/LI]\n[LI]b[/LI]\n[LI]c[/LI]\n[/OLIST]", 12, 35},
        {"bulleted list at the caret", "", 0, 0, "SBUnorderedList", none,
         "[ULIST]\n[LI][/LI]\n[/ULIST]", 12, 12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.text, c.start, c.end);
        // The answer has to be in place first, because the click does not return until the dialog
        // has closed.
        if (c.dialog)
            c.dialog();
        if (c.button != nullptr)
            Click(c.button);
        else
            QTest::keyClick(memo_, Qt::Key_B, Qt::ControlModifier);
        EXPECT_EQ(memo_->toPlainText(), c.expected);
        EXPECT_EQ(memo_->textCursor().selectionStart(), c.selStart);
        EXPECT_EQ(memo_->textCursor().selectionEnd(), c.selEnd);
        // No dialog may be left open, or it would take the input meant for the next row.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The body goes out with CR LF breaks.
    Select("x", 0, 1);
    Click("SBOrderedList");
    // The memo itself works with plain LF; the conversion happens in `GetContent`.
    EXPECT_EQ(frame_->GetContent(), "[OLIST]\r\n[LI]x[/LI]\r\n[/OLIST]");
}

TEST_F(ComposeEmailFrameTest, FontColourAndSizeDialogsGiveTheirValues) {
    // These two values are what the face and size dialogs start from, so they differ from the
    // values chosen later.
    frame_->FontFace = "Tahoma";
    frame_->FontSize = 11;

    Select("a", 0, 1);
    WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(255, 0, 0));
        dialog->accept();
    });
    Click("SBColor");
    EXPECT_EQ(memo_->toPlainText(), "[COLOR=\"#FF0000\"]a[/COLOR]");

    Select("a", 0, 1);
    // Rejecting the colour dialog must leave the message alone. The selection survives as well,
    // and the font face step below relies on it to wrap the same "a".
    WhenModalShows([](QWidget* modal) { qobject_cast<QColorDialog*>(modal)->reject(); });
    Click("SBColor");
    EXPECT_EQ(memo_->toPlainText(), "a");

    // The face dialog starts on the frame's face; the choice goes in.
    WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<TComposeEmailFontFaceWnd*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetFontFace(), "Tahoma");
        EXPECT_EQ(dialog->windowTitle(), "Font face");
        dialog->CBFonts->setCurrentText("Times New Roman");
        dialog->BOK->click();
    });
    Click("SBFont");
    EXPECT_EQ(memo_->toPlainText(), "[FONT=\"Times New Roman\"]a[/FONT]");

    // An empty `typed` leaves the dialog's starting size of 11 untouched, so the first row checks
    // that OK alone applies the frame's `FontSize`.
    const struct {
        QString typed;
        QString expected;
    } sizes[] = {{"", "[SIZE=\"11\"]b[/SIZE]"}, {"26", "[SIZE=\"26\"]b[/SIZE]"}};
    for (const auto& size : sizes) {
        Select("b", 0, 1);
        // `typed` is copied into the handler, which runs later, inside the click on `SBSize`.
        WhenModalShows([typed = size.typed](QWidget* modal) {
            auto* dialog = qobject_cast<TComposeEmailFontSizeWnd*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetFontSize(), 11);
            if (!typed.isEmpty())
                dialog->CBSize->setEditText(typed);
            dialog->BOK->click();
        });
        Click("SBSize");
        EXPECT_EQ(memo_->toPlainText(), size.expected) << size.typed.toStdString();
    }
    Select("b", 0, 1);
    WhenModalShows(
        [](QWidget* modal) { qobject_cast<TComposeEmailFontSizeWnd*>(modal)->BCancel->click(); });
    Click("SBSize");
    EXPECT_EQ(memo_->toPlainText(), "b");

    // A size the messages cannot take is refused in the dialog, which stays
    // open with the text selected; nothing goes into the message.
    for (const char* typed : {"duzo", "0", "-7", "1e3", "73", "12,5"}) {
        SCOPED_TRACE(typed);
        Select("b", 0, 1);
        // Texts of the boxes shown pile up across rows; clearing them lets the check below expect
        // exactly one box for each refused size.
        boxes_.Texts.clear();
        // Capturing by reference works because the dialog opens and closes within `Click`, while
        // `typed` is still in scope.
        WhenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<TComposeEmailFontSizeWnd*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->CBSize->setEditText(typed);
            // The box is answered (the fixture's answerer) before the click
            // returns.
            dialog->BOK->click();
            // After the refusal the dialog keeps the focus in the size field with the whole entry
            // selected, so that typing replaces it. The values 0 and 73 lie just outside the
            // accepted range of 1 to 72; "1e3" and "12,5" are not whole numbers.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->focusWidget(), dialog->CBSize);
            EXPECT_EQ(dialog->CBSize->currentText(), typed);
            EXPECT_EQ(dialog->CBSize->lineEdit()->selectedText(), typed);
            // The refused dialog is still open, so it has to be cancelled for the outer click to
            // return.
            dialog->BCancel->click();
        });
        Click("SBSize");
        ASSERT_EQ(boxes_.Texts.size(), 1u);
        EXPECT_TRUE(boxes_.Texts[0].contains(typed)) << boxes_.Texts[0].toStdString();
        EXPECT_TRUE(boxes_.Texts[0].contains("The field takes a whole number from 1 to 72."))
            << boxes_.Texts[0].toStdString();
        EXPECT_EQ(memo_->toPlainText(), "b");
    }
}

// Lone CR, lone LF and CR LF each count as one break, so the memo shows four breaks. The outer
// spaces and the last break stay visible there and are trimmed only when the body is read: "  a"
// comes back as "a" and "d " as "d".
TEST_F(ComposeEmailFrameTest, TheBodyTakesAnyLineBreaksAndGivesCrLf) {
    frame_->SetContent("  a\rb\nc\r\nd \r\n");
    EXPECT_EQ(memo_->toPlainText(), "  a\nb\nc\nd \n");
    EXPECT_EQ(frame_->GetContent(), "a\r\nb\r\nc\r\nd");
    // Loading a body is not an edit; otherwise merely showing a template would lead to the
    // question about saving.
    EXPECT_FALSE(frame_->Modified);
    frame_->SetTitle("  Faktura  ");
    EXPECT_EQ(frame_->GetTitle(), "Faktura");
}

TEST_F(ComposeEmailFrameTest, OutsideTemplateModeOnlyTheEditingControlsShow) {
    UseThreeTemplates();
    frame_->SetTemplateMode(false);
    for (const char* name : {"SBAdd", "SBDelete", "SBSave", "BDefault", "SBUndo"})
        EXPECT_FALSE(Visible(name)) << name;
    // Outside template mode a message can be written without choosing any template, so these stay
    // enabled with nothing selected.
    for (const char* name : {"ETitle", "MMessage", "SBBold", "SBLink", "SBPreview"})
        EXPECT_TRUE(Enabled(name)) << name;
    // Choosing a template loads it without any question, even after edits.
    memo_->setPlainText("edited");
    Choose(2);
    EXPECT_EQ(frame_->CurrentTemplate, templates_.getPointer(2));
    EXPECT_EQ(frame_->GetContent(), "Treść 3");
    EXPECT_TRUE(boxes_.Texts.empty());
}

TEST_F(ComposeEmailFrameTest, TheListMarksTheDefaultInTheInterfaceLanguage) {
    // The fixture loads the English interface.
    UseThreeTemplates();
    ASSERT_EQ(combo_->count(), 3);
    EXPECT_EQ(combo_->itemText(0), "Pierwszy");
    EXPECT_EQ(combo_->itemText(1), QString("Drugi (default)"));
    // Filling the list chooses nothing, not even the default, so no template is current until the
    // user picks one.
    EXPECT_EQ(combo_->currentIndex(), -1);
    EXPECT_EQ(frame_->CurrentTemplate, nullptr);

    Choose(0);
    // Moving the mark relabels both rows, the old default and the new one, and must keep the
    // chosen row as it was.
    Child<QPushButton>(frame_.get(), "BDefault")->click();
    EXPECT_EQ(combo_->itemText(0), QString("Pierwszy (default)"));
    EXPECT_EQ(combo_->itemText(1), "Drugi");
    EXPECT_EQ(templates_.GetDefault(), templates_.getPointer(0));
    EXPECT_EQ(combo_->currentIndex(), 0);
}

TEST_F(ComposeEmailFrameTest, TemplateModeWithoutASelectionLeavesOnlyAdd) {
    frame_->SetTemplateMode(true);
    frame_->SetTemplates(&templates_);
    // With no current template there is nothing to edit, save, delete or mark, so these are all
    // disabled and only adding remains.
    for (const char* name :
         {"LTitle",      "ETitle",   "MMessage", "LContent",  "SBBold",        "SBItalic",
          "SBUnderline", "SBSize",   "SBFont",   "SBColor",   "SBOrderedList", "SBUnorderedList",
          "SBLeft",      "SBCenter", "SBRight",  "SBJustify", "SBImage",       "SBLink",
          "SBMailLink",  "SBSave",   "SBDelete", "SBPreview", "BDefault"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Enabled("SBAdd"));
    EXPECT_TRUE(Visible("SBAdd"));

    // A name is needed: an empty one adds nothing.
    AnswerValue("   ");
    Click("SBAdd");
    EXPECT_EQ(templates_.Count(), 0);
    AnswerValue("Przypomnienie");
    Click("SBAdd");
    ASSERT_EQ(templates_.Count(), 1);
    // A new template becomes the current one at once, which enables the editor and Delete. Save
    // stays disabled because nothing has been edited yet.
    EXPECT_EQ(frame_->CurrentTemplate, templates_.getPointer(0));
    EXPECT_EQ(combo_->currentText(), "Przypomnienie");
    EXPECT_TRUE(Enabled("ETitle"));
    EXPECT_TRUE(Enabled("SBDelete"));
    EXPECT_FALSE(Enabled("SBSave"));
    // Editing enables saving; saving stores the trimmed texts.
    QTest::keyClicks(Child<QLineEdit>(frame_.get(), "ETitle"), " Zalegla platnosc ");
    EXPECT_TRUE(frame_->Modified);
    EXPECT_TRUE(Enabled("SBSave"));
    memo_->setPlainText("Prosimy o wpłatę.\n");
    Click("SBSave");
    EXPECT_EQ(templates_.getPointer(0)->Title, "Zalegla platnosc");
    EXPECT_EQ(templates_.getPointer(0)->Content, "Prosimy o wpłatę.");
    // Saving clears the modified state, which disables Save again until the next edit.
    EXPECT_FALSE(frame_->Modified);
    EXPECT_FALSE(Enabled("SBSave"));
}

// A name taken already is refused in the prompt where it was typed: the
// prompt stays with the name selected, so that the one typed next replaces
// it; Cancel then adds nothing.
void AnswerTakenName(const QString& name, bool& refusedThere) {
    // `name` is copied, but `refusedThere` is written through a reference, so the caller's
    // variable has to live until its click returns. If no prompt appears it keeps the caller's
    // false and the test fails.
    WhenModalShows([name, &refusedThere](QWidget* modal) {
        auto* dialog = qobject_cast<TValueWnd*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->EValue->setText(name);
        // The fixture's answerer closes the box before the click returns.
        dialog->BOK->click();
        // Read before Cancel, while the prompt is still up. The selected text is compared with the
        // name as typed, so the spaces around "  Trzeci " must still be there after the refusal.
        refusedThere = dialog->isVisible() && dialog->focusWidget() == dialog->EValue &&
                       dialog->EValue->selectedText() == name;
        dialog->BCancel->click();
    });
}

TEST_F(ComposeEmailFrameTest, ANameDifferingOnlyInLetterCaseIsADuplicate) {
    UseThreeTemplates();
    // The three names differ from stored ones by capitals, by a small first letter and by outer
    // spaces, so both letter case and trimming are covered.
    for (const char* name : {"DRUGI", "pierwszy", "  Trzeci "}) {
        bool refusedThere = false;
        AnswerTakenName(name, refusedThere);
        Click("SBAdd");
        EXPECT_TRUE(refusedThere) << name;
        EXPECT_EQ(templates_.Count(), 3) << name;
    }
    // One box for each refused name; the prompt must not ask or complain twice.
    ASSERT_EQ(boxes_.Texts.size(), 3u);
    EXPECT_EQ(boxes_.Texts[0], "A template with such description already exists.");
    EXPECT_EQ(boxes_.Icons[0], QMessageBox::Critical);
    // Polish letters compare without case too.
    templates_.Add("Żółć", "", "");
    // The template was added straight to the list, behind the frame's back, so the frame has to
    // refill its combo box.
    frame_->FillTemplates();
    bool refusedThere = false;
    AnswerTakenName(QString::fromUtf8("żÓŁĆ"), refusedThere);
    Click("SBAdd");
    EXPECT_TRUE(refusedThere);
    EXPECT_EQ(templates_.Count(), 4);
    EXPECT_EQ(boxes_.Texts.size(), 4u);
}

// Yes stores the edit and moves on, No drops it and moves on, Cancel does neither and puts the
// list back.
TEST_F(ComposeEmailFrameTest, LeavingAModifiedTemplateAsksYesNoOrCancel) {
    UseThreeTemplates();
    const struct {
        QMessageBox::StandardButton answer;
        bool left;
        std::string storedTitle;
    } cases[] = {{QMessageBox::Yes, true, "Zmieniony"},
                 {QMessageBox::No, true, "Temat 1"},
                 {QMessageBox::Cancel, false, "Temat 1"}};
    for (const auto& c : cases) {
        // The Yes row stores "Zmieniony", so the title is reset before the template is loaded
        // again; otherwise the No and Cancel rows would start from the wrong text.
        templates_.getPointer(0)->Title = "Temat 1";
        Choose(0);
        Child<QLineEdit>(frame_.get(), "ETitle")->setText("Zmieniony");
        boxes_.Answers = {c.answer};
        // Cleared after `Choose(0)`, so only a box raised by leaving the edited template is
        // counted.
        boxes_.Texts.clear();
        Choose(1);
        ASSERT_EQ(boxes_.Texts.size(), 1u) << boxes_.Texts.back().toStdString() << c.answer;
        EXPECT_EQ(boxes_.Texts[0], "The template has been modified. Save changes?");
        EXPECT_EQ(templates_.getPointer(0)->Title, c.storedTitle);
        if (c.left) {
            EXPECT_EQ(frame_->CurrentTemplate, templates_.getPointer(1));
            EXPECT_EQ(combo_->currentIndex(), 1);
            EXPECT_EQ(frame_->GetTitle(), "Temat 2");
        } else {
            // The list goes back to the template still shown, edits kept.
            EXPECT_EQ(frame_->CurrentTemplate, templates_.getPointer(0));
            EXPECT_EQ(combo_->currentIndex(), 0);
            EXPECT_EQ(frame_->GetTitle(), "Zmieniony");
            EXPECT_TRUE(frame_->Modified);
            // Shows the stored template again in place of the edits that Cancel kept.
            frame_->ShowTemplate();
        }
    }
}

// Covers the three positions: deleting the last entry selects the one before it, deleting the
// first selects the one that moves up into index 0, and deleting the only one leaves no template.
TEST_F(ComposeEmailFrameTest, DeletingSelectsTheNeighbourOrEmptiesTheEditor) {
    UseThreeTemplates();
    Choose(2);
    boxes_.Answers = {QMessageBox::No};
    Click("SBDelete");
    EXPECT_EQ(templates_.Count(), 3);
    EXPECT_EQ(boxes_.Texts.back(), "Are you sure you want to delete the selected template?");

    // The No above served one box only; this one is answered Yes, as the count falling to 2 shows.
    Click("SBDelete");  // Yes
    ASSERT_EQ(templates_.Count(), 2);
    EXPECT_EQ(combo_->count(), 2);
    EXPECT_EQ(combo_->currentIndex(), 1);
    EXPECT_EQ(frame_->CurrentTemplate, templates_.getPointer(1));
    EXPECT_EQ(frame_->GetTitle(), "Temat 2");
    // The default mark follows its template through a refill of the list.
    EXPECT_EQ(combo_->itemText(1), QString("Drugi (default)"));

    Choose(0);
    Click("SBDelete");
    EXPECT_EQ(combo_->currentIndex(), 0);
    EXPECT_EQ(frame_->CurrentTemplate, templates_.getPointer(0));
    Click("SBDelete");
    EXPECT_EQ(templates_.Count(), 0);
    EXPECT_EQ(combo_->count(), 0);
    EXPECT_EQ(frame_->CurrentTemplate, nullptr);
    EXPECT_EQ(frame_->GetTitle(), "");
    EXPECT_EQ(frame_->GetContent(), "");
    // With the list empty the frame is back in the state it has before any choice: editing
    // disabled, adding still possible.
    EXPECT_FALSE(Enabled("MMessage"));
    EXPECT_TRUE(Enabled("SBAdd"));
}

// The editor is used in three steps: `LoadTemplates` copies the stored list into
// `WorkingTemplates`, the user edits that copy, and `StoreTemplates` writes it back. The caller
// makes the last step, after OK.
TEST_F(ComposeEmailFrameTest, TheTemplateEditorWorksOnACopyUntilOk) {
    settings_.MessageTemplates->Clear();
    settings_.MessageTemplates->Add("Pierwszy", "T1", "B1");
    settings_.MessageTemplates->Add("Drugi", "T2", "B2");
    settings_.MessageTemplates->Add("Trzeci", "T3", "B3");
    TMessageTemplates& stored = *settings_.MessageTemplates;

    auto* editor = GetWindowAs<TMessageTemplatesWnd>("TMessageTemplatesWnd");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "E-mail templates");
    editor->LoadTemplates(stored);
    editor->show();
    auto* combo = Child<QComboBox>(editor, "CBTemplates");
    combo->setCurrentIndex(2);
    // Setting the combo box index from code does not send the signal a user's choice sends, so the
    // template is also selected explicitly.
    editor->ComposeFrame->SelectTemplate(editor->WorkingTemplates.getPointer(2));
    editor->ComposeFrame->SBDeleteClick();
    EXPECT_EQ(editor->WorkingTemplates.Count(), 2);
    SaveScreenshot(editor, "message_templates_wnd");
    editor->BCancel->click();
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    // The deletion touched only the working copy, so after Cancel the stored list still has all
    // three.
    EXPECT_EQ(stored.Count(), 3);

    // A fresh copy at every use; OK waits for the question about edits.
    editor->LoadTemplates(stored);
    EXPECT_EQ(editor->WorkingTemplates.Count(), 3);
    // The window object is reused, so loading must also clear what the previous use left in the
    // editor.
    EXPECT_EQ(editor->ComposeFrame->GetTitle(), "");
    editor->show();
    editor->ComposeFrame->SelectTemplate(editor->WorkingTemplates.getPointer(0));
    Child<QLineEdit>(editor, "ETitle")->setText("Nowy temat");
    boxes_.Answers = {QMessageBox::Cancel};
    // OK with unsaved edits asks first. Cancel in that question cancels the closing as well, and
    // the window stays open with the edit; Yes on the second try saves the edit into the working
    // copy and closes.
    editor->BOK->click();
    EXPECT_TRUE(editor->isVisible());
    boxes_.Answers = {QMessageBox::Yes};
    editor->BOK->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    editor->StoreTemplates(stored);
    EXPECT_EQ(stored.getPointer(0)->Title, "Nowy temat");
    // Equal contents but separate objects: later edits in the window must not reach the stored
    // templates.
    EXPECT_NE(stored.getPointer(0), editor->WorkingTemplates.getPointer(0));
}

TEST_F(ComposeEmailFrameTest, ThePreviewShowsTheSendersHtmlAndOpensOnlyWebAndMailLinks) {
    frame_->FontFace = "Verdana";
    frame_->FontSize = 12;
    // The body mixes markup with characters that are special in HTML. Each typed & must be escaped
    // once, so the typed "&amp;lt;" becomes "&amp;amp;lt;" in the HTML and reads "&amp;lt;" again
    // on screen. The line break becomes <br>.
    frame_->SetContent(
        "[B]Dzień dobry[/B] & witamy\n&amp;lt; [URL=\"https://example.com\"]strona[/URL] "
        "[URL=\"file:///etc/passwd\"]plik[/URL] [IMAGE]https://example.com/x.png[/IMAGE]");
    std::vector<QUrl> opened;
    // The preview the frame opens catches the links instead of opening them.
    RegisterWindow("TPreviewEmailWnd", [&opened] {
        return std::make_unique<TPreviewEmailWnd>(
            nullptr, [&opened](const QUrl& url) { opened.push_back(url); });
    });
    WhenModalShows([](QWidget* modal) {
        auto* preview = qobject_cast<TPreviewEmailWnd*>(modal);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->windowTitle(), "Message preview");
        EXPECT_TRUE(preview->Html.contains("font-family:Verdana;font-size:12pt"));
        EXPECT_TRUE(preview->Html.contains(
            QString::fromUtf8("<b>Dzień dobry</b> &amp; witamy<br>&amp;amp;lt; ")));
        // What the user typed shows as typed.
        EXPECT_TRUE(preview->Browser->toPlainText().contains("&amp;lt; strona"));
        EXPECT_TRUE(
            preview->Browser->toPlainText().contains(QString::fromUtf8("Dzień dobry & witamy")));
        SaveScreenshot(preview, "preview_email_wnd");
        // Taken before the link clicks to prove that they leave the page alone: the browser must
        // not navigate to a link itself.
        const QString before = preview->Browser->toHtml();
        // Emits the signal directly, which needs no mouse position. Of the three links the file
        // one is dropped, so two addresses reach `opened`, in click order.
        emit preview->Browser->anchorClicked(QUrl("https://example.com"));
        emit preview->Browser->anchorClicked(QUrl("file:///etc/passwd"));
        emit preview->Browser->anchorClicked(QUrl("mailto:jan@example.com"));
        EXPECT_EQ(preview->Browser->toHtml(), before);
        preview->BHideWarning->click();
        EXPECT_FALSE(preview->TopPanel->isVisible());
        preview->BClose->click();
    });
    Click("SBPreview");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl("https://example.com"));
    EXPECT_EQ(opened[1], QUrl("mailto:jan@example.com"));

    // Only http, https and mailto pass; even ftp is refused. Schemes compare without letter case,
    // since QUrl turns "HTTP" into lower case.
    for (const char* url : {"javascript:alert(1)", "file:///tmp/x", "smb://host/share", "data:,x",
                            "ftp://example.com"})
        EXPECT_FALSE(TPreviewEmailWnd::MayOpenLink(QUrl(url))) << url;
    for (const char* url : {"HTTP://example.com", "https://example.com/a?b", "mailto:a@b.pl"})
        EXPECT_TRUE(TPreviewEmailWnd::MayOpenLink(QUrl(url))) << url;
    // Nothing the message refers to is loaded.
    TPreviewBrowser browser;
    // An invalid result means the browser supplies no data for the resource, so an image named in
    // a message is neither read from disk nor fetched.
    EXPECT_FALSE(
        browser.loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hosts")).isValid());
}

// Checks the texts on the whole template window, so both the embedded frame's hints and the
// window's own label have to be translated.
TEST_F(ComposeEmailFrameTest, HintsAreTheTranslatedButtonTexts) {
    auto* editor = GetWindowAs<TMessageTemplatesWnd>("TMessageTemplatesWnd");
    editor->show();
    EXPECT_EQ(Child<QToolButton>(editor, "SBBold")->toolTip(), "Bold (Ctrl+B)");
    EXPECT_EQ(Child<QToolButton>(editor, "SBMailLink")->toolTip(), "Insert mail link...");
    EXPECT_EQ(Child<QLabel>(editor, "LStoredTemplates")->text(), "Stored message templates:");
    editor->hide();
}

}  // namespace
