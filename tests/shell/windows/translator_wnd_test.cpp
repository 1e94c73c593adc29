/*
 * These tests drive the document translation window through its real widgets: cells are edited,
 * buttons clicked and message boxes answered by a timer. The fixture builds the window afresh for
 * each test over a scratch folder, with the interface in Polish and shell 0 active. An edit lives
 * first in the grid of a language's frame; saving carries it to the language's shell and its file,
 * so the tests compare these three places before and after a save. Tabs 0 to 2 are the built-in
 * languages, which refuse changes, and tabs 3 to 5 are the user's own.
 */
#include "shell/document_languages/translator_wnd.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/translation/language_registry.h"
#include "platform/translation/shells.h"
#include "shell/document_languages/doc_transl_frame.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_application.h"
#include "shell/toolkit/color_shading.h"
#include "shell/toolkit/language_frames.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/scratch_folder.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Binary mode keeps the \r\n line ends as they are on disk, which the search for a whole saved
// line depends on. A file that can't be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Answers every message box that comes up with `answer` (the first button
// of the box that it has) and notes their texts.
class TBoxAnswerer {
  public:
    // The timer has to be running before the click that opens a box, because a modal box holds
    // that click until it is answered; the timer still fires inside the box's own event loop.
    // Tests therefore create the answerer first, and a pair of braces ends it, so that the next
    // boxes can get another answer.
    explicit TBoxAnswerer(QMessageBox::StandardButton answer) : FAnswer(answer) {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (QMessageBox* box = TakeBoxToAnswer()) {
                texts.push_back(box->text());
                ClickBoxButton(box, FAnswer);
            }
        });
        FTimer.start(10);
    }
    // One entry for each box answered, in order, so its size tells how many times the user was
    // asked.
    QStringList texts;

  private:
    QMessageBox::StandardButton FAnswer;
    QTimer FTimer;
};

// Fixture that owns the scratch folder, the settings and the window, with helpers that reach a
// language by its tab, its grid or its shell.
class TranslatorWnd : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("ZELMORA_HOME", FFolder.Folder().c_str(), 1);
        InstallShellApplication();
        translation::LoadEmbeddedGUILanguages();
        translation::LoadDocLanguages(FFolder.Path(""));
        GLS_ActivateShell(0);
        // The settings are handed over by address, so FSettings has to stay alive while the window
        // uses it.
        SetSettings(&FSettings);
        FSettings.GUILanguage = translation::kLangPolish;
        FSettings.DocTranslHint = false;
        RegisterServicesWindow("TTranslatorWnd", [](const TApplicationServices& services) {
            return std::make_unique<TTranslatorWnd>(services.Settings);
        });
        // The registry returns a plain QWidget. The downcast below holds because the factory
        // registered just above makes a TTranslatorWnd; release() then passes ownership to the
        // fixture without a second owner.
        std::unique_ptr<QWidget> made =
            CreateRegisteredWindow("TTranslatorWnd", TestWindowServices());
        window.reset(static_cast<TTranslatorWnd*>(made.release()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Destroys the window while the folder and settings it was made with still exist. Harmless
    // after a test that has already reset it.
    void TearDown() override { window.reset(); }

    // Also brings the tab to the front, so a call changes which language the window shows. Frames
    // are in the order of the tabs, from 0 to 5.
    TDocTranslFrm* Frame(int index) {
        window->Tabs()->setCurrentIndex(index);
        return window->Frames()[static_cast<size_t>(index)];
    }
    // The grid row of the value `name` in section `section`.
    static int RowOf(TDocTranslFrm* frame, const std::string& section, const std::string& name) {
        // An index into CurrentRows() is also the grid row. Each heading sets inSection anew, so a
        // value of the same name under another heading isn't taken. A name that isn't found fails
        // the test and gives -1.
        const std::vector<TTranslationRow> rows = frame->CurrentRows();
        bool inSection = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].Kind == TTranslationRowKind::Heading)
                inSection = rows[i].Name == "[" + section + "]";
            else if (inSection && rows[i].Name == name)
                return static_cast<int>(i);
        }
        ADD_FAILURE() << section << "/" << name;
        return -1;
    }
    // Column 0 holds the row number, column 1 the name and column 2 the value.
    static QString Cell(TDocTranslFrm* frame, int row) {
        return frame->Grid()->item(row, 2)->text();
    }
    // Sets the item's text directly, without opening a cell editor; the table reports the change
    // through its model as it does for typed text.
    static void Edit(TDocTranslFrm* frame, int row, const QString& text) {
        frame->Grid()->item(row, 2)->setText(text);
    }
    // False means that the button was disabled and nothing was done. True says only that it was
    // clicked, not that its action succeeded. The click is synchronous, so boxes opened modally by
    // it are answered before this returns.
    static bool Click(TDocTranslFrm* frame, const char* button) {
        auto* b = frame->findChild<QPushButton*>(button);
        if (!b->isEnabled())
            return false;
        b->click();
        return true;
    }
    // User files count from 1 while tabs count from 0: user file 1 belongs to tab 3, file 2 to tab
    // 4.
    std::string UserFile(int n) { return FFolder.Path("user" + std::to_string(n) + ".dlng"); }
    // Reads what the program would use for the language, not what the grid shows. The record is
    // activated first because the section and value are looked up in the active shell. Shell 0 is
    // active afterwards, whichever was before; "?" stands for a missing value.
    std::u16string ShellValue(int code, const char* section, const char* key) {
        translation::TLanguageRecord* record = translation::DocLanguages().FindByCode(code);
        record->Activate();
        const int s = GLS_GetSectionIndex(section);
        std::u16string value = GLS_GetValueW(s, GLS_GetValueIndex(s, key)).value_or(u"?");
        GLS_ActivateShell(0);
        return value;
    }

    // Members are destroyed in reverse order, so the window, declared last, goes before the
    // settings and the folder.
    TScratchFolder FFolder;
    TMySettings FSettings;
    std::unique_ptr<TTranslatorWnd> window;
};

TEST_F(TranslatorWnd, OneTabPerDocumentLanguageWithTheGridLaidOut) {
    EXPECT_EQ(window->objectName(), "TranslatorWnd");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tłumaczenia dokumentów"));
    QTabWidget* tabs = window->Tabs();
    const QStringList captions = {"Polski",
                                  "Angielski",
                                  "Niemiecki",
                                  QStringLiteral("Użytkownika 1"),
                                  QStringLiteral("Użytkownika 2"),
                                  QStringLiteral("Użytkownika 3")};
    // Stops the test on a wrong count, since the loop below indexes captions by tab.
    ASSERT_EQ(tabs->count(), captions.size());
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));

    TDocTranslFrm* polish = Frame(0);
    QTableWidget* grid = polish->Grid();
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Wiersz");
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Wartość"));
    EXPECT_EQ(grid->item(0, 1)->text(), "[HEAD]");
    EXPECT_EQ(grid->item(1, 0)->text(), "1");
    // Row 0 is a heading, so the cursor starts at the first row that has a value, in the value
    // column.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 2);
    // Locked: headings, names, numbers, separators; the text of a value is not.
    EXPECT_TRUE(polish->IsCellLocked(1, 1));
    // IsCellLocked takes the column first and then the row, the reverse of item(). So (2, 0) is
    // the value cell of the heading row, and (2, 1) the value of row 1.
    EXPECT_TRUE(polish->IsCellLocked(2, 0));
    EXPECT_FALSE(polish->IsCellLocked(2, 1));
    EXPECT_FALSE(grid->item(0, 2)->flags().testFlag(Qt::ItemIsSelectable));
    EXPECT_FALSE(grid->item(1, 2)->flags().testFlag(Qt::ItemIsEditable));  // built in
    const std::uint32_t white = 0xFFFFFF;
    EXPECT_EQ(grid->item(0, 2)->background().color(),
              QColor(static_cast<int>(DarkenColor(white, 7) & 0xFF), 238, 238));
    // The columns fill the grid: 70 at 120 dpi, the name at most 250.
    const double scale = polish->logicalDpiX() / 120.0;
    // At 96 dpi the scale is 0.8, which gives 56 pixels for this column and at most 200 for the
    // name. The value column takes what is left of the viewport.
    EXPECT_EQ(grid->columnWidth(0), static_cast<int>(70 * scale));
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2),
              grid->viewport()->width());
    EXPECT_LE(grid->columnWidth(1), static_cast<int>(250 * scale));

    TDocTranslFrm* user = Frame(3);
    EXPECT_TRUE(user->IsEditable());
    EXPECT_TRUE(user->Grid()->item(1, 2)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(user->findChild<QPushButton*>("BSave")->isEnabled());
    EXPECT_TRUE(user->findChild<QPushButton*>("BCopyFrom")->isEnabled());
    EXPECT_FALSE(polish->findChild<QPushButton*>("BCopyFrom")->isEnabled());
    EXPECT_FALSE(polish->LanguageFrame()->GetEnabled());
    // Building the window and switching tabs must leave shell 0 active, as the interface's own
    // texts come from it.
    EXPECT_EQ(GLS_GetActiveShell(), 0);
    SaveScreenshot(window.get(), "translator_wnd");
}

TEST_F(TranslatorWnd, SaveTrimsDoublesHashesAndWritesTheFile) {
    TDocTranslFrm* user = Frame(3);
    const int row = RowOf(user, "COMMONS", "Drawer");
    // Traced through a save: the outer spaces go, leaving "A#B ##C #"; each lone # is doubled and
    // the existing pair is kept, giving "A##B ##C ##". The shell reads a pair as one #, hence "A#B
    // #C #".
    Edit(user, row, "  A#B ##C #  ");
    EXPECT_TRUE(user->IsModified());
    EXPECT_EQ(window->Tabs()->tabText(3), QStringLiteral("Użytkownika 1*"));
    EXPECT_TRUE(user->findChild<QPushButton*>("BSave")->isEnabled());
    // Before the save the edit is in the grid alone; the shell still gives the old text.
    EXPECT_EQ(ShellValue(translation::kLangUser1, "COMMONS", "Drawer"), u"SPRZEDAWCA");

    ASSERT_TRUE(Click(user, "BSave"));
    EXPECT_FALSE(user->IsModified());
    EXPECT_EQ(window->Tabs()->tabText(3), QStringLiteral("Użytkownika 1"));
    EXPECT_EQ(Cell(user, row), "A##B ##C ##");
    EXPECT_EQ(ShellValue(translation::kLangUser1, "COMMONS", "Drawer"), u"A#B #C #");
    // The line ends on both sides make this match a whole line, not part of a longer value.
    EXPECT_NE(FileBytes(UserFile(1)).find("\r\nDrawer=A##B ##C ##\r\n"), std::string::npos);
    EXPECT_EQ(GLS_GetActiveShell(), 0);
}

TEST_F(TranslatorWnd, EqualSeparatorsGetTheReferencePairOnSave) {
    TDocTranslFrm* user = Frame(4);
    const int decimal = RowOf(user, "NUMBERS", "DecimalSeparator");
    const int thousand = RowOf(user, "NUMBERS", "ThousandSeparator");
    // Two equal separators would make numbers ambiguous. On save both are replaced together by the
    // reference's pair, here "," and an empty thousand separator, and the grid shows the
    // replacement.
    Edit(user, decimal, ".");
    Edit(user, thousand, ".");
    ASSERT_TRUE(user->Save());
    EXPECT_EQ(Cell(user, decimal), ",");
    EXPECT_EQ(Cell(user, thousand), "");  // the reference has none
    EXPECT_EQ(ShellValue(translation::kLangUser1 + 1, "NUMBERS", "DecimalSeparator"), u",");
}

TEST_F(TranslatorWnd, CopyFromGermanShowsItsTextsAndLeavesTheFileUntilSave) {
    // Taken before any change, to prove later that copying alone doesn't touch the file.
    const std::string before = FileBytes(UserFile(1));
    TDocTranslFrm* user = Frame(3);
    const int row = RowOf(user, "NUMBERS", "ThousandSeparator");
    user->LanguageFrame()->SetSelection(translation::kLangGerman);
    {
        TBoxAnswerer no(QMessageBox::No);
        ASSERT_TRUE(Click(user, "BCopyFrom"));
        ASSERT_EQ(no.texts.size(), 1);
        EXPECT_TRUE(no.texts[0].startsWith(QStringLiteral("Ta operacja całkowicie zastąpi")));
    }
    EXPECT_FALSE(user->IsModified());
    user->LanguageFrame()->SetSelection(translation::kLangGerman);
    {
        TBoxAnswerer yes(QMessageBox::Yes);
        ASSERT_TRUE(Click(user, "BCopyFrom"));
    }
    EXPECT_EQ(Cell(user, row), ".");
    EXPECT_EQ(Cell(user, RowOf(user, "NUMBERS", "TaxExempt")), "steuerfrei");
    EXPECT_TRUE(user->IsModified());
    EXPECT_EQ(window->Tabs()->tabText(3), QStringLiteral("Użytkownika 1*"));
    EXPECT_EQ(user->LanguageFrame()->GetSelection(), translation::kLangGerman);
    // Copying fills the grid only: the file keeps its bytes and the shell its old "zw." until
    // Save().
    EXPECT_EQ(FileBytes(UserFile(1)), before);
    EXPECT_EQ(ShellValue(translation::kLangUser1, "NUMBERS", "TaxExempt"), u"zw.");
    EXPECT_EQ(GLS_GetActiveShell(), 0);

    ASSERT_TRUE(user->Save());
    EXPECT_EQ(ShellValue(translation::kLangUser1, "NUMBERS", "TaxExempt"), u"steuerfrei");
    EXPECT_NE(FileBytes(UserFile(1)).find("TaxExempt=steuerfrei"), std::string::npos);
    // German itself is untouched.
    EXPECT_EQ(ShellValue(translation::kLangGerman, "NUMBERS", "TaxExempt"), u"steuerfrei");
}

TEST_F(TranslatorWnd, BuiltInLanguageIgnoresEditsAndWarnsOnce) {
    TDocTranslFrm* english = Frame(1);
    QTableWidget* grid = english->Grid();
    grid->setFocus();
    {
        TBoxAnswerer ok(QMessageBox::Ok);
        // Three different attempts to edit, by F2, Return and a mouse click, must together bring
        // up a single warning. visualItemRect() is in viewport coordinates, so the click goes to
        // the viewport.
        QTest::keyClick(grid, Qt::Key_F2);
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualItemRect(grid->item(2, 2)).center());
        // Runs the event loop until the answerer has noted a box, as the warning may come up after
        // the input calls have returned.
        ASSERT_TRUE(WaitUntil([&] { return !ok.texts.isEmpty(); }));
        ASSERT_EQ(ok.texts.size(), 1);
        EXPECT_TRUE(ok.texts[0].startsWith(QStringLiteral("To jest jedno z wbudowanych")));
    }
    QTest::keyClicks(grid, "xyz");
    EXPECT_FALSE(english->IsModified());
    EXPECT_FALSE(Click(english, "BSave"));
    EXPECT_FALSE(Click(english, "BUndo"));
    EXPECT_FALSE(Click(english, "BCopyFrom"));
    // Save() and CopyFrom() are called directly, past the disabled buttons, so the frame itself
    // has to refuse them for a built-in language.
    EXPECT_FALSE(english->Save());
    english->CopyFrom(translation::DocLanguages().FindByCode(translation::kLangGerman));
    EXPECT_FALSE(english->IsModified());
    EXPECT_EQ(GLS_GetActiveShell(), 0);
}

TEST_F(TranslatorWnd, FailedWriteKeepsTheEditsAndRestoresTheShell) {
    TDocTranslFrm* user = Frame(5);
    const int row = RowOf(user, "COMMONS", "Drawer");
    Edit(user, row, "Nowy");
    translation::TLanguageRecord* record = user->Record();
    // A copy, not a reference, because FileName is overwritten below and has to be put back for
    // the second save.
    const std::string path = record->FileName;
    // A folder that is a file: the write cannot succeed.
    const std::string blocker = FFolder.Path("blocker");
    std::ofstream(blocker) << "x";
    record->FileName = blocker + "/user3.dlng";
    {
        TBoxAnswerer ok(QMessageBox::Ok);
        // True here means that the button was enabled; the failure shows in the box, which names
        // the path.
        ASSERT_TRUE(Click(user, "BSave"));
        ASSERT_EQ(ok.texts.size(), 1);
        EXPECT_TRUE(ok.texts[0].contains(QString::fromStdString(record->FileName)));
    }
    EXPECT_TRUE(user->IsModified());
    EXPECT_EQ(Cell(user, row), "Nowy");
    // A failed write must not leave the new text in the shell, or the program would use a value
    // that the file lacks.
    EXPECT_EQ(ShellValue(translation::kLangUser1 + 2, "COMMONS", "Drawer"), u"SPRZEDAWCA");
    EXPECT_EQ(GLS_GetActiveShell(), 0);

    record->FileName = path;
    ASSERT_TRUE(user->Save());
    EXPECT_EQ(ShellValue(translation::kLangUser1 + 2, "COMMONS", "Drawer"), u"Nowy");
}

TEST_F(TranslatorWnd, UndoAndTheClosePrompts) {
    TDocTranslFrm* user1 = Frame(3);
    TDocTranslFrm* user2 = Frame(4);
    // The row is looked up once and used for both frames, which relies on their having the same
    // rows.
    const int row = RowOf(user1, "COMMONS", "Drawer");
    Edit(user1, row, "Jeden");
    {
        TBoxAnswerer yes(QMessageBox::Yes);
        ASSERT_TRUE(Click(user1, "BUndo"));
        ASSERT_EQ(yes.texts.size(), 1);
    }
    EXPECT_EQ(Cell(user1, row), "SPRZEDAWCA");
    EXPECT_FALSE(user1->IsModified());

    Edit(user1, row, "Jeden");
    Edit(user2, row, "Dwa");
    {
        // Cancel keeps the window open with the edits.
        TBoxAnswerer cancel(QMessageBox::Cancel);
        window->findChild<QPushButton*>("BOK")->click();
        // Two languages have edits, but Cancel at the first question ends the closing, so there is
        // no second box.
        ASSERT_EQ(cancel.texts.size(), 1);
        EXPECT_TRUE(cancel.texts[0].contains(QStringLiteral("Użytkownika 1")));
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(user1->IsModified());
    {
        // No drops the first, Yes saves the second; the window closes.
        int asked = 0;
        QTimer timer;
        // TBoxAnswerer gives one fixed answer, so this test has its own timer. On the first box
        // asked is 0: tab 3 must be in front and the answer is No. The increment then makes it 1,
        // so the second box expects tab 4 and gets Yes.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QMessageBox* box = TakeBoxToAnswer()) {
                EXPECT_EQ(window->Tabs()->currentIndex(), 3 + asked);
                ClickBoxButton(box, asked++ == 0 ? QMessageBox::No : QMessageBox::Yes);
            }
        });
        timer.start(10);
        window->findChild<QPushButton*>("BOK")->click();
        EXPECT_EQ(asked, 2);
    }
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ShellValue(translation::kLangUser1, "COMMONS", "Drawer"), u"SPRZEDAWCA");
    // The window is closed but not destroyed, as the fixture owns it, so its frames can still be
    // read.
    EXPECT_EQ(Cell(user1, row), "SPRZEDAWCA");
    EXPECT_EQ(ShellValue(translation::kLangUser1 + 1, "COMMONS", "Drawer"), u"Dwa");
    EXPECT_NE(FileBytes(UserFile(2)).find("Drawer=Dwa"), std::string::npos);
}

// The names of the languages each list of the window offers to copy from.
QStringList CopyChoices(TDocTranslFrm* frame) {
    QStringList names;
    QComboBox* list = frame->LanguageFrame()->CBLanguage;
    for (int i = 0; i < list->count(); ++i)
        names.push_back(list->itemText(i));
    return names;
}

// Translations of the user's named in their headers are listed by those
// names everywhere: the tabs, every list of languages to copy from (which
// never offers the language itself, the reference first), the settings
// page's list, in either interface language and after the program starts
// again; an unnamed one by the interface's word for it.
TEST_F(TranslatorWnd, TranslationsNamedByTheUserAreListedByTheirNames) {
    for (int i = 0; i < 6; ++i) {
        TDocTranslFrm* frame = Frame(i);
        // List entries carry the address of their language's record as data, and findData() gives
        // -1 when there is none. With six languages, leaving out the frame's own makes the five
        // expected below.
        EXPECT_FALSE(frame->LanguageFrame()->CBLanguage->findData(
                         QVariant::fromValue(reinterpret_cast<quintptr>(frame->Record()))) >= 0)
            << i;
        EXPECT_EQ(CopyChoices(frame).size(), 5) << i;
        if (i >= 3) {
            EXPECT_EQ(frame->LanguageFrame()->GetSelection(), translation::kLangPolish) << i;
        }
    }
    const struct {
        int tab;
        const char* name;
    } named[] = {{3, "Gaelicki"}, {4, "Walijski"}};
    for (const auto& n : named) {
        TDocTranslFrm* user = Frame(n.tab);
        Edit(user, RowOf(user, "HEAD", "Name"), QString::fromUtf8(n.name));
        ASSERT_TRUE(Click(user, "BSave"));
    }
    const QStringList polish = {"Polski",   "Angielski", "Niemiecki",
                                "Gaelicki", "Walijski",  QStringLiteral("Użytkownika 3")};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(window->Tabs()->tabText(i), polish[i]);
        // The expected list is all six names without the tab's own, in the same order, so order is
        // checked as well as content.
        QStringList others = polish;
        others.removeAt(i);
        EXPECT_EQ(CopyChoices(Frame(i)), others) << i;
    }
    // Copying from a named translation takes its texts.
    TDocTranslFrm* third = Frame(5);
    third->LanguageFrame()->SetSelection(translation::kLangUser1);
    {
        TBoxAnswerer yes(QMessageBox::Yes);
        ASSERT_TRUE(Click(third, "BCopyFrom"));
    }
    // The copy takes the header's name too, so the third translation now holds "Gaelicki" unsaved.
    // Discard() drops it, which keeps this language unnamed for the checks that follow.
    EXPECT_EQ(Cell(third, RowOf(third, "HEAD", "Name")), "Gaelicki");
    third->Discard();

    // The settings page's list and the interface in English.
    TDocLanguageFrame settingsList;
    settingsList.Load();
    QStringList listed;
    for (int i = 0; i < settingsList.CBLanguage->count(); ++i)
        listed.push_back(settingsList.CBLanguage->itemText(i));
    EXPECT_EQ(listed, polish);
    // The English texts are loaded first, and then the window is told to take them up. Names typed
    // by the user stay; "Użytkownika 3" becomes "User's 3", since it is the interface's word and
    // not a stored name.
    ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load());
    GLS_UpdateAll();
    window->OnShellLoaded();
    const QStringList english = {"Polish", "English", "German", "Gaelicki", "Walijski", "User's 3"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(window->Tabs()->tabText(i), english[i]);
    EXPECT_EQ(CopyChoices(Frame(3)),
              (QStringList{"Polish", "English", "German", "Walijski", "User's 3"}));
    SaveScreenshot(window.get(), "translator_wnd_named");

    // Read again from the files, as at the next start.
    window.reset();
    // The window is gone by now because its frames hold pointers to language records, which this
    // reset discards. Loading the embedded languages afresh brings Polish back, so the list is
    // compared with the Polish names, and the two user names can come only from the saved files.
    translation::ResetLanguages();
    translation::LoadEmbeddedGUILanguages();
    translation::LoadDocLanguages(FFolder.Path(""));
    GLS_ActivateShell(0);
    TDocLanguageFrame again;
    again.Load();
    listed.clear();
    for (int i = 0; i < again.CBLanguage->count(); ++i)
        listed.push_back(again.CBLanguage->itemText(i));
    EXPECT_EQ(listed, polish);
}

}  // namespace
