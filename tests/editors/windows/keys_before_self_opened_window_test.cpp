// Keys typed in one run while a window comes up by itself (the item grid's
// first-time hint page) reach the fields they were typed for: the page
// waits for the user to pause, and a key typed into it once it is up goes
// on to the control the user was typing into, with the keys after it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "model/regular_invoice.h"
#include "platform/translation/language_registry.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_windows.h"
#include "support/scratch_application.h"
#include "support/test_paths.h"
#include "windows/gui_test_support.h"

namespace {

// The program's own hint pages.
class TAppWithHintPages : public TScratchApplication {
  public:
    using TScratchApplication::TScratchApplication;
    std::string GetHintsDirectory() const override {
        return std::string(ZELMORA_SOURCE_DIR) + "/resources/hints/";
    }
};

struct TBurstKey {
    Qt::Key key;
    QString text;
};

// Keys as a person types them: each with its own time stamp, `gapMs` after
// the one before, and sent where the window system sends a key, to the
// focused control then (of a modal window that came up meanwhile too). The
// program handles its own events between two keys, as it does between two
// keys of a fast typist, so a window that opens from a timer opens amid them.
class TBurstTypist {
  public:
    TBurstTypist(QWidget* desktop, std::vector<TBurstKey> keys, int gapMs)
        : FDesktop(desktop), FKeys(std::move(keys)), FGap(gapMs) {
        FStart = TypingTime();
        QTimer::singleShot(0, &FAlive, [this] { Next(); });
    }
    bool Done() const { return FNext == FKeys.size(); }

  private:
    void Next() {
        if (Done())
            return;
        // A window closed: the window manager gives the focus to the window
        // beneath.
        if (QApplication::activeWindow() == nullptr && FDesktop)
            QApplication::setActiveWindow(FDesktop);
        QWidget* target = QApplication::focusWidget();
        if (QWidget* modal = QApplication::activeModalWidget();
            modal != nullptr && (target == nullptr || target->window() != modal))
            target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
        const TBurstKey& typed = FKeys[FNext];
        const uint64_t stamp = FStart + static_cast<uint64_t>(FGap) * FNext;
        ++FNext;
        if (target != nullptr)
            SendTypedKey(target, typed.key, stamp, typed.text);
        QTimer::singleShot(0, &FAlive, [this] { Next(); });
    }

    // The context of the pending next key: it goes with the typist, so a
    // test that ends before its last key leaves no key for the next test.
    QObject FAlive;
    QPointer<QWidget> FDesktop;
    std::vector<TBurstKey> FKeys;
    int FGap;
    uint64_t FStart = 0;
    size_t FNext = 0;
};

void AddToBurst(std::vector<TBurstKey>& keys, Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i)
        keys.push_back({key, key == Qt::Key_Return ? QString("\r") : QString()});
}
// Letters, digits and spaces.
void AddToBurst(std::vector<TBurstKey>& keys, const QString& text) {
    for (const QChar c : text) {
        Qt::Key key = Qt::Key_Space;
        if (c.isDigit())
            key = static_cast<Qt::Key>(Qt::Key_0 + c.digitValue());
        else if (c.isLetter())
            key = static_cast<Qt::Key>(Qt::Key_A + (c.toUpper().unicode() - u'A'));
        keys.push_back({key, c});
    }
}

class KeysBeforeSelfOpenedWindow : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        beforeHints_ = SetMyApp(&hints_);
        ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load());
        RegisterShellWindows();
        // A new data folder: every first-time hint is still to come.
        Settings().GridNavigationHint = true;
        Settings().AutonumberingHint = true;
        editor = std::make_unique<TRegularInvoiceWnd>();
        invoice = NewInvoice(u"FV/1/12/2026");
        // No purchaser yet; the product typed replaces the first line's.
        invoice->GetData()->GetRecipient()->Name = u"";
        invoice->GetData()->GetRecipient()->Address = u"";
        editor->GivenObject = invoice.get();
        editor->StoredId = 0;
        editor->SetMode(2);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }
    void TearDown() override {
        editor.reset();
        invoice.reset();
        SetMyApp(beforeHints_);
        EditorTest::TearDown();
    }

    static THTMLTipWnd* ShownTip() {
        return dynamic_cast<THTMLTipWnd*>(QApplication::activeModalWidget());
    }

    TAppWithHintPages hints_{folder_.Folder().string()};
    TMyApplication* beforeHints_ = nullptr;
    std::unique_ptr<TRegularInvoice> invoice;
    std::unique_ptr<TRegularInvoiceWnd> editor;
};

// The first invoice as the README tells it, from the number field on, typed
// 12 ms a key in one run: eleven Tabs to the purchaser, the name, past its
// button to the address, the VAT ID, two Tabs into the item grid, where the
// navigation hint is still to come, the product, three Tabs, the quantity,
// Tab, the price. Every value is in its field; the hint comes when the
// typing stops, and Enter closes it.
TEST_F(KeysBeforeSelfOpenedWindow, TheFirstInvoiceTypedInOneRunLandsFieldByField) {
    TDrivenTypingTime typingTime;
    std::vector<TBurstKey> keys;
    AddToBurst(keys, Qt::Key_Tab, 11);
    AddToBurst(keys, "Firma Kowalski");
    AddToBurst(keys, Qt::Key_Tab, 2);
    AddToBurst(keys, "ul Polna 1");
    AddToBurst(keys, Qt::Key_Return);
    AddToBurst(keys, "Warszawa");
    AddToBurst(keys, Qt::Key_Tab);
    AddToBurst(keys, "5260250274");
    AddToBurst(keys, Qt::Key_Tab, 2);
    AddToBurst(keys, "Towar X");
    AddToBurst(keys, Qt::Key_Tab, 3);
    AddToBurst(keys, "3");
    AddToBurst(keys, Qt::Key_Tab);
    AddToBurst(keys, "10");
    AddToBurst(keys, Qt::Key_Tab);
    bool hintShown = false;
    bool typedBeforeHint = false;
    TBurstTypist typist(editor.get(), keys, 12);
    WhenModalShows([&](QWidget* modal) {
        hintShown = dynamic_cast<THTMLTipWnd*>(modal) != nullptr;
        typedBeforeHint = typist.Done();
        SaveScreenshot(modal, "grid_hint_after_the_typing");
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
    });
    ASSERT_TRUE(WaitUntil([&] { return typist.Done(); }));
    // However the machine took its time, the clock says the user typed on
    // without a pause; a pause now brings the hint.
    LetTypingTimePass(kReading);
    ASSERT_TRUE(WaitUntil([&] { return hintShown && ShownTip() == nullptr; }));
    EXPECT_TRUE(typedBeforeHint);

    EXPECT_EQ(editor->PurchaserFrame->EName->text().toStdString(), "Firma Kowalski");
    EXPECT_EQ(editor->PurchaserFrame->MAddress->toPlainText().toStdString(),
              "ul Polna 1\nWarszawa");
    EXPECT_EQ(QString(editor->PurchaserFrame->ENIP->text()).remove('-').toStdString(),
              "5260250274");
    TProductsGridFrame* grid = editor->ProductsGridFrame;
    ASSERT_GE(grid->List->Items->GetCount(), 1);
    auto* line = static_cast<TRegInvoiceRecordBase*>(
        static_cast<TBasicDataObject*>(grid->List->Items->GetItems(0)->Data));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->GetProduct(), nullptr);
    EXPECT_EQ(line->GetProduct()->Name.GetValue(), u"Towar X");
    EXPECT_EQ(line->GetQuantity()->Quantity.GetValue(), 3.0);
    EXPECT_EQ(line->GetProduct()->NetPrice.GetValue(), 10 * 10000);
    EXPECT_FALSE(Settings().GridNavigationHint);
    SaveScreenshot(editor.get(), "first_invoice_typed_in_one_run");
}

// A key typed just as the hint came up closes it unread and goes on to the
// cell the user was typing into, and so do the keys typed on at once that
// still reach the closed hint (under X11 the keys on their way to a window
// that opened are sent to it until the window manager moves the focus back).
TEST_F(KeysBeforeSelfOpenedWindow, KeysTypedIntoTheHintGoOnToTheGridInOrder) {
    TDrivenTypingTime typingTime;
    TProductsGridFrame* grid = editor->ProductsGridFrame;
    std::vector<TBurstKey> intoHint;
    AddToBurst(intoHint, "Towar X");
    std::vector<TBurstKey> keys;
    AddToBurst(keys, Qt::Key_Tab, 3);
    AddToBurst(keys, "3");
    AddToBurst(keys, Qt::Key_Tab);
    std::unique_ptr<TBurstTypist> typist;
    WhenModalShows([&](QWidget* modal) {
        ASSERT_NE(dynamic_cast<THTMLTipWnd*>(modal), nullptr);
        const QPointer<QWidget> hint = modal->focusWidget();
        ASSERT_FALSE(hint.isNull());
        uint64_t stamp = TypingTime();
        for (const TBurstKey& typed : intoHint)
            SendTypedKey(hint, typed.key, stamp += 12, typed.text);
        typist = std::make_unique<TBurstTypist>(editor.get(), keys, 12);
    });
    grid->List->setFocus(Qt::TabFocusReason);
    LetTypingTimePass(kReading);
    ASSERT_TRUE(WaitUntil([&] { return typist && typist->Done() && ShownTip() == nullptr; }));
    auto* line = static_cast<TRegInvoiceRecordBase*>(
        static_cast<TBasicDataObject*>(grid->List->Items->GetItems(0)->Data));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetProduct()->Name.GetValue(), u"Towar X");
    EXPECT_EQ(line->GetQuantity()->Quantity.GetValue(), 3.0);
    // Unread: it comes again another time.
    EXPECT_TRUE(Settings().GridNavigationHint);
}

}  // namespace
