#include "shell/toolkit/window_translation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "platform/translation/shells.h"

namespace {

// Window sections include the section of their base, as the shipped files do.
constexpr const char* kWindowSectionsLanguage =
    "\xEF\xBB\xBF[HEAD]\r\nSymbol=PL\r\nName=Polski\r\n\r\n"
    "[OBJECTBASEWND]\r\nBOK=&Zapisz\r\nBCancel=Anuluj\r\n\r\n"
    "[CUSTOMERWND]\r\n$include=OBJECTBASEWND;\r\n"
    "CustomerWnd=Kontrahent — edycja\r\n"
    "LName=Nazwa (pełna):\r\n"
    "BCancel=Zamknij\r\n"
    "MFile=&Plik\r\n"
    "AClose=Zamknij &okno\r\n"
    "CBKind=firma;osoba fizyczna;rolnik ryczałtowy;\r\n"
    "TSAddress=Adres\r\n";

class WindowTranslation : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "shell_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) {
            app_ = new QApplication(argc, argv);
        }
    }

    void SetUp() override {
        ASSERT_TRUE(GLS_LoadShellMem(kWindowSectionsLanguage)) << GLS_GetLastError();

        window_ = std::make_unique<QWidget>();
        window_->setObjectName("CustomerWnd");
        window_->setWindowTitle("design caption");
        auto* layout = new QVBoxLayout(window_.get());
        auto* bar = new QMenuBar(window_.get());
        layout->setMenuBar(bar);
        menu_ = bar->addMenu("File");
        menu_->setObjectName("MFile");
        action_ = menu_->addAction("Close");
        action_->setObjectName("AClose");
        label_ = add<QLabel>(layout, "LName", "Name:");
        combo_ = new QComboBox(window_.get());
        combo_->setObjectName("CBKind");
        combo_->addItem("company", 10);
        combo_->addItem("person", 20);
        combo_->addItem("farmer", 30);
        combo_->addItem("fourth item beyond the list", 40);
        combo_->setCurrentIndex(2);
        layout->addWidget(combo_);
        auto* tabs = new QTabWidget(window_.get());
        auto* page = new QWidget;
        page->setObjectName("TSAddress");
        tabs->addTab(page, "Address page");
        tabs_ = tabs;
        layout->addWidget(tabs);
        ok_ = add<QPushButton>(layout, "BOK", "OK");
        cancel_ = add<QPushButton>(layout, "BCancel", "Cancel");
        untranslated_ = add<QPushButton>(layout, "BHelp", "Help");
    }

    template <typename Widget>
    Widget* add(QVBoxLayout* layout, const char* name, const char* text) {
        auto* widget = new Widget(text, window_.get());
        widget->setObjectName(name);
        layout->addWidget(widget);
        return widget;
    }

    static QApplication* app_;
    std::unique_ptr<QWidget> window_;
    QMenu* menu_ = nullptr;
    QAction* action_ = nullptr;
    QLabel* label_ = nullptr;
    QComboBox* combo_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* untranslated_ = nullptr;
};

QApplication* WindowTranslation::app_ = nullptr;

TEST_F(WindowTranslation, SetsCaptionControlsMenuTabsAndComboItems) {
    GLS_UpdateMe(window_.get());

    EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("Kontrahent — edycja"));
    EXPECT_EQ(label_->text(), QString::fromUtf8("Nazwa (pełna):"));
    EXPECT_EQ(menu_->title(), "&Plik");
    EXPECT_EQ(action_->text(), "Zamknij &okno");
    EXPECT_EQ(tabs_->tabText(0), "Adres");
    // The window's own value goes before the included base section's.
    EXPECT_EQ(cancel_->text(), "Zamknij");
    EXPECT_EQ(ok_->text(), "&Zapisz");
    EXPECT_EQ(untranslated_->text(), "Help");

    const QStringList expected = {"firma", "osoba fizyczna", QString::fromUtf8("rolnik ryczałtowy"),
                                  "fourth item beyond the list"};
    ASSERT_EQ(combo_->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo_->itemText(i), expected[i]) << i;
        EXPECT_EQ(combo_->itemData(i).toInt(), (i + 1) * 10) << i;
    }
    EXPECT_EQ(combo_->currentIndex(), 2);

    window_->resize(360, 300);
    const QString shot = QDir::temp().filePath("zelmora_window_translation.png");
    ASSERT_TRUE(window_->grab().save(shot));
}

TEST_F(WindowTranslation, UpdateAllReachesEveryNamedWindowAndLeavesOthers) {
    QWidget unnamed;
    unnamed.setWindowTitle("keep");
    window_->show();
    unnamed.show();

    GLS_UpdateAll();

    EXPECT_EQ(window_->windowTitle(), QString::fromUtf8("Kontrahent — edycja"));
    EXPECT_EQ(ok_->text(), "&Zapisz");
    EXPECT_EQ(unnamed.windowTitle(), "keep");
}

TEST_F(WindowTranslation, ADialogInsideTheWindowKeepsItsOwnTexts) {
    auto* dialog = new QWidget(window_.get(), Qt::Dialog);
    dialog->setObjectName("ValueWnd");
    auto* label = new QLabel("Value:", dialog);
    label->setObjectName("LName");

    GLS_UpdateMe(window_.get());

    EXPECT_EQ(label->text(), "Value:");
    EXPECT_EQ(label_->text(), QString::fromUtf8("Nazwa (pełna):"));
}

}  // namespace
