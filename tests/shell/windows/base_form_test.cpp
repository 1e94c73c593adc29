/*
 * Exercises the list of live forms and the window registry with small dialogs whose overridden
 * hooks write into a journal vector that the test owns. The form tests build dialogs directly and
 * compare the list, the walk over it and the activation with what Qt reports. The registry tests
 * go through a factory registered under a class name and tell the one kept window from windows
 * created anew. Their fixture loads a small Polish shell first, because the expected title and
 * label text come from it.
 */
#include "shell/toolkit/base_form.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/translation/shells.h"
#include "shell/toolkit/window_registry.h"

namespace {

// A dialog that notes the hooks called on it in a shared journal.
class TJournalWnd : public QDialog, public TBaseForm {
  public:
    // The journal is borrowed, so it must outlive the dialog; null turns the notes off.
    TJournalWnd(std::string name, std::vector<std::string>* journal)
        : QDialog(nullptr), TBaseForm(this), FName(std::move(name)), FJournal(journal) {
        // The dialog owns the label as its parent. The object name matters twice: OnShellLoaded
        // finds the label by it, and the fixture's shell text uses it as a key.
        auto* label = new QLabel("design text", this);
        label->setObjectName("LInfo");
    }
    void OnBeforeShellLoad() override { Note("before-load"); }
    // Notes the label's text as it is at this moment, so the entry shows the order of steps: a
    // hook run before translation would leave "loaded:design text".
    void OnShellLoaded() override {
        Note("loaded:" + findChild<QLabel*>("LInfo")->text().toStdString());
    }
    void OnBeforeXDIChange() override { Note("before-xdi"); }
    void OnXDIChanged() override { Note("xdi"); }

  private:
    void Note(const std::string& what) {
        if (FJournal != nullptr) {
            FJournal->push_back(FName + " " + what);
        }
    }
    std::string FName;
    std::vector<std::string>* FJournal;
};

TEST(BaseForm, LiveFormsInTheOrderTheyWereMade) {
    // Positions are counted from the forms already alive, so the test does not depend on an empty
    // list.
    const size_t before = LiveForms().size();
    auto first = std::make_unique<TJournalWnd>("first", nullptr);
    auto second = std::make_unique<TJournalWnd>("second", nullptr);
    auto third = std::make_unique<TJournalWnd>("third", nullptr);
    std::vector<TBaseForm*> forms = LiveForms();
    ASSERT_EQ(forms.size(), before + 3);
    EXPECT_EQ(forms[before], first.get());
    EXPECT_EQ(forms[before + 2], third.get());
    EXPECT_EQ(first->Widget(), static_cast<QWidget*>(first.get()));

    // Removing the middle form must close the gap and leave both neighbours listed.
    second.reset();
    EXPECT_EQ(LiveForms().size(), before + 2);
    EXPECT_TRUE(IsLiveForm(first.get()));
    EXPECT_TRUE(IsLiveForm(third.get()));
}

// A form whose hook destroys another form that has not had its turn yet.
class TDestroyingWnd : public QDialog, public TBaseForm {
  public:
    TDestroyingWnd() : TBaseForm(this) {}
    std::unique_ptr<TJournalWnd> victim;
    void OnXDIChanged() override { victim.reset(); }
};

TEST(BaseForm, AFormDestroyedDuringAWalkIsSkipped) {
    std::vector<std::string> journal;
    // The order of creation is the point: the destroyer gets its turn first and deletes the
    // victim, which is next in line. The survivor, made last, shows that the walk goes on past the
    // gap.
    auto destroyer = std::make_unique<TDestroyingWnd>();
    destroyer->victim = std::make_unique<TJournalWnd>("victim", &journal);
    auto survivor = std::make_unique<TJournalWnd>("survivor", &journal);
    ForEachLiveForm(&TBaseForm::OnXDIChanged);
    EXPECT_EQ(journal, std::vector<std::string>{"survivor xdi"});
}

TEST(BaseForm, MakeActiveRestoresAMinimisedWindow) {
    TJournalWnd window("w", nullptr);
    window.resize(300, 200);
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    window.MakeActive();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_FALSE(window.isMaximized());
    EXPECT_TRUE(window.isVisible());
}

TEST(BaseForm, MakeActiveRestoresAMaximisedSubWindowAndActivatesIt) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // The area takes the dialog over through its sub-window, so the test does not delete it.
    // MakeActive is called on the inner dialog, while the maximised state belongs to the
    // sub-window around it.
    auto* list = new TJournalWnd("list", nullptr);
    QMdiSubWindow* sub = area.addSubWindow(list);
    sub->showMaximized();
    ASSERT_TRUE(sub->isMaximized());

    list->MakeActive();
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(area.activeSubWindow(), sub);
}

class WindowRegistry : public ::testing::Test {
  protected:
    // The section is the class name without its T, in capitals; the key JournalWnd gives the title
    // and LInfo the label's text.
    void SetUp() override {
        ASSERT_TRUE(
            GLS_LoadShellMem("[HEAD]\r\nSymbol=PL\r\nName=Polski\r\n\r\n"
                             "[JOURNALWND]\r\nJournalWnd=Dziennik\r\nLInfo=Przetłumaczone\r\n"));
    }
    std::vector<std::string> journal;
    int made = 0;
    void RegisterJournal() {
        // The factory captures the fixture, so it may run only while the current test lives.
        RegisterWindow("TJournalWnd", [this] {
            ++made;
            return std::make_unique<TJournalWnd>("journal", &journal);
        });
    }
};

TEST_F(WindowRegistry, AWindowIsMadeOnFirstUseTranslatedAndKept) {
    EXPECT_FALSE(IsWindowRegistered("TJournalWnd"));
    RegisterJournal();
    EXPECT_TRUE(IsWindowRegistered("TJournalWnd"));
    // Registering builds nothing, and FindKeptWindow only looks: the factory first runs in
    // GetWindow below.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(FindKeptWindow("TJournalWnd"), nullptr);

    QWidget* window = GetWindow("TJournalWnd");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "JournalWnd");
    EXPECT_EQ(window->windowTitle(), "Dziennik");
    EXPECT_FALSE(window->isVisible());
    // OnShellLoaded runs once the texts are set.
    EXPECT_EQ(journal, std::vector<std::string>{"journal loaded:Przetłumaczone"});

    EXPECT_EQ(GetWindow("TJournalWnd"), window);
    EXPECT_EQ(GetWindowAs<TJournalWnd>("TJournalWnd"), window);
    EXPECT_EQ(FindKeptWindow("TJournalWnd"), window);
    EXPECT_EQ(made, 1);
}

TEST_F(WindowRegistry, AKeptWindowDestroyedElsewhereIsMadeAnew) {
    RegisterJournal();
    // The window is deleted behind the registry's back. The lookup must then give null and not the
    // old pointer, and the next GetWindow runs the factory a second time.
    delete GetWindow("TJournalWnd");
    EXPECT_EQ(FindKeptWindow("TJournalWnd"), nullptr);
    EXPECT_NE(GetWindow("TJournalWnd"), nullptr);
    EXPECT_EQ(made, 2);
}

TEST_F(WindowRegistry, CreatedWindowsAreNewEachTimeAndTranslated) {
    RegisterJournal();
    std::unique_ptr<QWidget> a = CreateRegisteredWindow("TJournalWnd");
    std::unique_ptr<QWidget> b = CreateRegisteredWindow("TJournalWnd");
    // Both windows are alive here, so different addresses do prove two objects.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b->windowTitle(), "Dziennik");
    EXPECT_EQ(FindKeptWindow("TJournalWnd"), nullptr);
}

TEST_F(WindowRegistry, UnknownClassNamesThrow) {
    EXPECT_THROW(GetWindow("TNobodysWnd"), EWindowNotRegistered);
    EXPECT_THROW(CreateRegisteredWindow("TNobodysWnd"), EWindowNotRegistered);
    EXPECT_FALSE(IsWindowRegistered("TNobodysWnd"));
}

TEST(WindowRegistryNames, ComponentNameDropsTheLeadingT) {
    EXPECT_EQ(ComponentName("TSettingsWnd"), "SettingsWnd");
    EXPECT_EQ(ComponentName("TFV192VRK12"), "FV192VRK12");
    // A name without the T stays whole, and a lone T is kept so that the result is not empty.
    EXPECT_EQ(ComponentName("SettingsWnd"), "SettingsWnd");
    EXPECT_EQ(ComponentName("T"), "T");
}

}  // namespace
