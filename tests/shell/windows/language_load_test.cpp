/*
 * Loads language texts into a running shell and checks what changes on screen. The tests hand
 * GLS_LoadShellMem either a literal made of bracketed sections and key lines or an embedded
 * language resource, then read back widgets opened before the load or created after it. A probe
 * window writes its label text into a journal from the two load hooks, so the order of hooks and
 * translation can be compared as plain strings. Two helpers fetch Qt's own texts, from an edit
 * field's menu and from a message box. The fixture installs the shell application before each
 * test, because widgets need an application object.
 */
#include "shell/shell_application.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/translation/shells.h"
#include "resources/embedded_resource.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/interface_locale.h"
#include "shell/toolkit/message_boxes.h"
#include "windows/gui_test_support.h"

namespace {

// A window the loader can translate: its object name and the label's object name are the same
// words that stand as keys in the PROBEWND section below. The window's own key becomes the title
// and LInfo becomes the label text.
class TProbeWnd : public QDialog, public TBaseForm {
  public:
    explicit TProbeWnd(std::vector<std::string>* journal) : TBaseForm(this), FJournal(journal) {
        setObjectName("ProbeWnd");
        label = new QLabel("design", this);
        label->setObjectName("LInfo");
    }
    // Each hook stores the label text as it stands at that moment. The entry therefore shows on
    // which side of the translation the hook ran, not merely that it ran.
    void OnBeforeShellLoad() override { FJournal->push_back("before:" + Text()); }
    void OnShellLoaded() override { FJournal->push_back("loaded:" + Text()); }
    std::string Text() const { return label->text().toStdString(); }
    QLabel* label;

  private:
    // Not owned, and written to during every load that reaches the window, so the journal must
    // outlive it. The tests declare the journal before the window or the area holding it, which
    // destroys it later.
    std::vector<std::string>* FJournal;
};

// Both literals carry the same keys, so the second load has to replace exactly what the first one
// set.
constexpr const char* kPolish =
    "[HEAD]\r\nSymbol=PL\r\nName=Polski\r\n\r\n"
    "[PROBEWND]\r\nProbeWnd=Próba\r\nLInfo=Zapisane faktury\r\n";
constexpr const char* kEnglish =
    "[HEAD]\r\nSymbol=EN\r\nName=English\r\n\r\n"
    "[PROBEWND]\r\nProbeWnd=Probe\r\nLInfo=Saved invoices\r\n";

// The text of the standard "Copy" entry of an edit field's context menu
// (the entry of the copy shortcut), without its shortcut.
QString CopyEntry() {
    QLineEdit edit;
    // Qt hands the caller ownership of this menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QString shortcut = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        // Qt writes such an entry as label, tab, shortcut, for example "&Copy", tab, "Ctrl+C".
        // Part 1 is compared because the label is the very thing a language changes; part 0 is
        // then returned. With no matching entry the result is an empty string.
        if (action->text().section('\t', 1) == shortcut) {
            return action->text().section('\t', 0, 0);
        }
    }
    return {};
}

// Reads the caption of the Yes button from a real box. The callback has to be set up before
// MsgBox, which returns only once the box is answered; the callback copies the caption first and
// then clicks Yes to end it.
QString YesButtonOfABox() {
    QString text;
    WhenModalShows([&text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        text = box->button(QMessageBox::Yes)->text();
        ClickBoxButton(box, QMessageBox::Yes);
    });
    MsgBox(QStringLiteral("?"), kMbYesNo);
    return text;
}

class LanguageLoad : public ::testing::Test {
  protected:
    void SetUp() override { InstallShellApplication(); }
};

TEST_F(LanguageLoad, AnOpenWindowIsTranslatedBetweenTheTwoHooks) {
    std::vector<std::string> journal;
    TProbeWnd window(&journal);
    window.show();
    ASSERT_TRUE(GLS_LoadShellMem(kPolish));
    EXPECT_EQ(window.Text(), "Zapisane faktury");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Próba"));

    // Drops what the first load recorded, so the comparison below sees the two entries of the
    // second load alone: the Polish text before it and the English text after it.
    journal.clear();
    ASSERT_TRUE(GLS_LoadShellMem(kEnglish));
    EXPECT_EQ(window.Text(), "Saved invoices");
    EXPECT_EQ(window.windowTitle(), "Probe");
    EXPECT_EQ(journal,
              (std::vector<std::string>{"before:Zapisane faktury", "loaded:Saved invoices"}));
}

TEST_F(LanguageLoad, QtsOwnTextsFollowTheGuiLanguage) {
    ASSERT_TRUE(GLS_LoadShellMem(kPolish));
    const QString polishCopy = CopyEntry();
    EXPECT_NE(polishCopy, "&Copy");
    // The mnemonic mark may stand anywhere in the word and the case may differ, so both are
    // levelled before the search: "&Kopiuj" becomes "kopiuj".
    EXPECT_TRUE(polishCopy.toLower().remove('&').contains("kopiuj")) << polishCopy.toStdString();
    EXPECT_EQ(YesButtonOfABox().remove('&'), "Tak");

    ASSERT_TRUE(GLS_LoadShellMem(kEnglish));
    EXPECT_EQ(CopyEntry(), "&Copy");
    EXPECT_EQ(YesButtonOfABox().remove('&'), "Yes");
}

// Qt's own Polish catalogue is older than its print dialog and lacks some
// of its texts ("Pages", "Double Sided Printing"): the interface language
// gives them, and what the catalogue has stays Qt's.
TEST_F(LanguageLoad, ThePrintDialogSpeaksTheInterfaceLanguageWhereQtsCatalogueIsSilent) {
    const struct {
        const char* file;
        const char* pages;
        const char* pagesFrom;
        const char* doubleSided;
    } languages[] = {{"lang/pl.lng", "Strony", "Strony od", "Drukowanie dwustronne"},
                     {"lang/en.lng", "Pages", "Pages from", "Double Sided Printing"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.file);
        const std::optional<std::string_view> file = resources::EmbeddedResource(language.file);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(GLS_LoadShellMem(*file));
        QPrinter printer;
        // Created after the load in each round, so the dialog builds its texts with that round's
        // language in force.
        QPrintDialog dialog(&printer);
        // These three object names come from Qt's own print dialog. The assertions below stop the
        // test if one is not found, before its text is read.
        const auto* pages = dialog.findChild<QRadioButton*>("pagesRadioButton");
        const auto* pagesFrom = dialog.findChild<QRadioButton*>("printRange");
        const auto* doubleSided = dialog.findChild<QGroupBox*>("duplex");
        ASSERT_NE(pages, nullptr);
        ASSERT_NE(pagesFrom, nullptr);
        ASSERT_NE(doubleSided, nullptr);
        EXPECT_EQ(pages->text(), QString::fromUtf8(language.pages));
        EXPECT_EQ(pagesFrom->text(), QString::fromUtf8(language.pagesFrom));
        EXPECT_EQ(doubleSided->title(), QString::fromUtf8(language.doubleSided));
        dialog.show();
        // The options shown, for a look at the page range and double-sided
        // printing.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text().endsWith(">>"))
                button->click();
        // "lang/" takes the first five characters, so two characters from position 5 give "pl" or
        // "en", and the picture is named print_dialog_pl or print_dialog_en.
        SaveScreenshot(&dialog, "print_dialog_" + QString(language.file).mid(5, 2));
        dialog.hide();
    }
    // Only the print dialog's texts: the same English elsewhere stays.
    EXPECT_TRUE(GLS_LoadShellMem(*resources::EmbeddedResource("lang/pl.lng")));
    // The loop ended with English, so Polish is loaded again first. The same source text asked for
    // under another context must come back unchanged, which shows that the added texts are tied to
    // the print dialog's context.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "Pages"), "Pages");
}

TEST_F(LanguageLoad, WindowsInsideTheMdiAreaAreTranslatedToo) {
    std::vector<std::string> journal;
    QMdiArea area;
    // Created on the heap because the MDI area takes it over through its subwindow and deletes it
    // along with itself.
    auto* window = new TProbeWnd(&journal);
    area.addSubWindow(window);
    area.show();
    ASSERT_TRUE(GLS_LoadShellMem(kEnglish));
    EXPECT_EQ(window->Text(), "Saved invoices");
}

constexpr const char* kPolishNumbers =
    "[HEAD]\r\nSymbol=PL\r\nName=Polski\r\n\r\n"
    "[NUMBERS]\r\nDecimalSeparator=,\r\nThousandSeparator=\r\nLocale=pl_PL\r\n";
constexpr const char* kEnglishNumbers =
    "[HEAD]\r\nSymbol=EN\r\nName=English\r\n\r\n"
    "[NUMBERS]\r\nDecimalSeparator=.\r\nThousandSeparator=,\r\nLocale=en_GB\r\n";

// The month the calendar's navigation bar shows.
QString ShownMonth(const QCalendarWidget& calendar) {
    // The name is the one Qt gives the button inside its calendar. If it is not found, the empty
    // result fails the comparison instead of dereferencing null.
    auto* button = calendar.findChild<QToolButton*>("qt_calendar_monthbutton");
    return button != nullptr ? button->text() : QString();
}

// A load puts the language's conventions in force before the windows are
// translated: open windows (a calendar among them) take its locale, and so
// do the windows made after it.
TEST_F(LanguageLoad, OpenAndNewWindowsTakeTheLanguagesDatesAndNumbers) {
    std::vector<std::string> journal;
    ASSERT_TRUE(GLS_LoadShellMem(kPolishNumbers));
    TProbeWnd window(&journal);
    auto* calendar = new QCalendarWidget(&window);
    // Day 13 cannot be a month, so the formatted dates show the order of day and month beyond
    // doubt.
    calendar->setSelectedDate(QDate(2026, 12, 13));
    calendar->setCurrentPage(2026, 12);
    window.resize(320, 240);
    window.show();
    EXPECT_EQ(calendar->locale().name(), "pl_PL");
    EXPECT_EQ(ShownMonth(*calendar), QString::fromUtf8("grudzień"));
    EXPECT_EQ(FormatShortDate(QDate(2026, 12, 13)), "13.12.2026");
    EXPECT_EQ(InterfaceNumberConventions().UserDecimalSeparator(), ",");
    EXPECT_EQ(InterfaceNumberConventions().UserThousandSeparator(), " ");
    SaveScreenshot(&window, "language_load_calendar_polish");

    // The calendar already exists here, so this load has to reach it through its open parent
    // window; the Polish load came before it was created.
    ASSERT_TRUE(GLS_LoadShellMem(kEnglishNumbers));
    EXPECT_EQ(calendar->locale().name(), "en_GB");
    EXPECT_EQ(ShownMonth(*calendar), "December");
    EXPECT_EQ(FormatShortDate(QDate(2026, 12, 13)), "13/12/2026");
    EXPECT_EQ(InterfaceNumberConventions().UserDecimalSeparator(), ".");
    EXPECT_EQ(InterfaceNumberConventions().UserThousandSeparator(), ",");
    // Has no parent and is never shown, so its locale can only come from the default in force when
    // it is created.
    QCalendarWidget later;
    EXPECT_EQ(later.locale().name(), "en_GB");
    SaveScreenshot(&window, "language_load_calendar_english");
}

TEST_F(LanguageLoad, ShellApplicationIsTheApplicationObject) {
    EXPECT_NE(dynamic_cast<TShellApplication*>(MyApp()), nullptr);
    EXPECT_EQ(MyApp()->GetTitle(), "Zelmora");
}

}  // namespace
