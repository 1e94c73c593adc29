// Keys typed while a window comes up by itself (the item grid's first-time
// hint page) reach the fields they were typed for: the page waits for the
// user to pause, and once it is up it takes no key, command keys included:
// each does what it would do were the hints off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "model/regular_invoice.h"
#include "platform/translation/language_registry.h"
#include "shell/info/html_tip_wnd.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_windows.h"
#include "shell/toolkit/typed_ahead_keys.h"
#include "shell/toolkit/window_registry.h"
#include "support/hint_pages_application.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

struct TBurstKey {
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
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
            SendTypedKey(target, typed.key, stamp, typed.text, typed.modifiers);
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
        SetMyApp(&hints_);
        ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load());
        RegisterShellWindows(TestSteadyClock());
        // A new data folder: every first-time hint is still to come.
        Settings().GridNavigationHint = true;
        Settings().AutonumberingHint = true;
        editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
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
        EditorTest::TearDown();
    }

    // The hint page shown beside the editor; null when none is.
    static THTMLTipWnd* ShownTip() {
        auto* tip = dynamic_cast<THTMLTipWnd*>(FindKeptWindow("THTMLTipWnd"));
        return tip != nullptr && tip->isVisible() ? tip : nullptr;
    }

    THintPagesApplication hints_{folder_.Folder().string()};
    std::unique_ptr<TRegularInvoice> invoice;
    std::unique_ptr<TRegularInvoiceWnd> editor;
};

// The README's first invoice from the number field on: eleven Tabs to the
// purchaser, the name, past its button to the address, the VAT ID, two Tabs
// into the item grid, where the navigation hint is still to come, the
// product, three Tabs, the quantity, Tab, the price.
std::vector<TBurstKey> FirstInvoiceKeys() {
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
    return keys;
}

// The first invoice typed 12 ms a key in one run: every value is in its
// field, and the hint comes beside the editor only when the typing stops.
TEST_F(KeysBeforeSelfOpenedWindow, TheFirstInvoiceTypedInOneRunLandsFieldByField) {
    TDrivenTypingTime typingTime;
    std::vector<TBurstKey> keys = FirstInvoiceKeys();
    AddToBurst(keys, Qt::Key_Tab);
    bool shownWhileTyping = false;
    TBurstTypist typist(editor.get(), keys, 12);
    ASSERT_TRUE(WaitUntil([&] {
        shownWhileTyping = shownWhileTyping || ShownTip() != nullptr;
        return typist.Done();
    }));
    EXPECT_FALSE(shownWhileTyping);
    // However the machine took its time, the clock says the user typed on
    // without a pause; a pause now brings the hint.
    LetTypingTimePass(kReading);
    ASSERT_TRUE(WaitUntil([&] { return ShownTip() != nullptr; }));
    EXPECT_EQ(QApplication::activeWindow(), editor.get());
    SaveScreenshot(editor.get(), "grid_hint_after_the_typing");
    SaveScreenshot(ShownTip(), "grid_hint_beside_the_editor");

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
    SaveScreenshot(editor.get(), "first_invoice_typed_in_one_run");
}

// Keys typed but held on their way to the editor (the relay of an opening
// window holds them while a window comes or goes, and sends them again)
// are typing all the same: the page waits however long they are held, and
// comes only a pause after the last of them reached the editor, so that no
// page comes up between two of them.
TEST_F(KeysBeforeSelfOpenedWindow, KeysHeldOnTheirWayAreTypingThePageWaitsFor) {
    TDrivenTypingTime typingTime;
    // Into the item grid, which offers its page once the typing pauses.
    for (const TBurstKey& typed : FirstInvoiceKeys()) {
        LetTypingTimePass(12);
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        SendTypedKey(target, typed.key, TypingTime(), typed.text, typed.modifiers);
        QApplication::processEvents();
    }
    NoteKeysHeldOnTheirWay(true);
    for (int waited = 0; waited < 3; ++waited) {
        LetTypingTimePass(kReading);
        QTest::qWait(static_cast<int>(kTypingPauseMs) + 50);
        EXPECT_EQ(ShownTip(), nullptr) << "while keys are held, after " << waited + 1;
    }
    // The last of them reached the editor: a pause from then on, not from
    // the key before they were held.
    NoteKeysHeldOnTheirWay(false);
    QTest::qWait(static_cast<int>(kTypingPauseMs) + 50);
    EXPECT_EQ(ShownTip(), nullptr);
    LetTypingTimePass(kReading);
    ASSERT_TRUE(WaitUntil([] { return ShownTip() != nullptr; }));
    EXPECT_EQ(QApplication::activeWindow(), editor.get());
}

// What one key after the typing did.
struct TKeyOutcome {
    bool editorOpen = false;
    bool stored = false;
    std::string focus;
    int row = -1;
    int column = -1;
    bool editing = false;
    std::u16string product;
    double quantity = 0;
    int64_t netPrice = 0;
    std::vector<std::string> boxes;
    bool operator==(const TKeyOutcome& other) const {
        return editorOpen == other.editorOpen && stored == other.stored && focus == other.focus &&
               row == other.row && column == other.column && editing == other.editing &&
               product == other.product && quantity == other.quantity &&
               netPrice == other.netPrice && boxes == other.boxes;
    }
};

std::ostream& operator<<(std::ostream& out, const TKeyOutcome& outcome) {
    out << (outcome.editorOpen ? "open" : "closed") << (outcome.stored ? ", stored" : "")
        << ", focus " << outcome.focus << ", cell " << outcome.row << "/" << outcome.column
        << (outcome.editing ? " editing" : "") << ", line " << Utf8(outcome.product) << " x "
        << outcome.quantity << " at " << outcome.netPrice;
    for (const std::string& box : outcome.boxes)
        out << ", box \"" << box << "\"";
    return out;
}

// The README's first invoice typed at 12 ms a key in a new data folder,
// every first-time hint still to come, then a pause of 0.5, 1 or 3 s (the
// grid's hint comes up in it) and Ctrl+S, Return, Escape or Tab: each key
// does exactly what it does with the hints off. A page the user could read
// before the key closes with it, its box kept; one that came just before
// the key stays for the next, unless the key closed its window.
TEST_F(KeysBeforeSelfOpenedWindow, EachKeyAfterAPauseDoesWhatItDoesWithTheHintsOff) {
    const struct {
        const char* name;
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers modifiers;
    } finalKeys[] = {{"Ctrl+S", Qt::Key_S, QString(QChar(19)), Qt::ControlModifier},
                     {"Return", Qt::Key_Return, "\r", Qt::NoModifier},
                     {"Escape", Qt::Key_Escape, QString(QChar(27)), Qt::NoModifier},
                     {"Tab", Qt::Key_Tab, "\t", Qt::NoModifier}};
    int compared = 0;
    for (const int pause : {500, 1000, 3000}) {
        for (const auto& last : finalKeys) {
            SCOPED_TRACE(std::string(last.name) + " after " + std::to_string(pause) + " ms");
            TKeyOutcome outcomes[2];
            bool hintCame = false;
            bool hintStayed = false;
            for (const bool hints : {false, true}) {
                // A new editor on a new invoice, as the fixture opens it.
                editor.reset();
                invoice = NewInvoice(u"FV/1/12/2026");
                invoice->GetData()->GetRecipient()->Name = u"";
                invoice->GetData()->GetRecipient()->Address = u"";
                TMySettings& settings = Settings();
                settings.SerialNoMode = TMySettings::kFirstRunSerialNoMode;
                for (bool* hint :
                     {&settings.ShowWelcomeScreen, &settings.DLHint,
                      &settings.FocusTransmissionHint, &settings.NIPChangesHint,
                      &settings.ContextMenusHint, &settings.GridNavigationHint,
                      &settings.SerialNoTemplatesHint, &settings.AutonumberingHint,
                      &settings.SpecimenHint, &settings.LayoutHint, &settings.InternationalHint,
                      &settings.BackupHint, &settings.AutosaveHint, &settings.DocTranslHint,
                      &settings.GUIHint, &settings.PDFHint, &settings.PaymentsHint})
                    *hint = hints;
                // Its grid has entries of its own: its first entry offers
                // the page, whatever the run before did.
                editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
                editor->GivenObject = invoice.get();
                editor->StoredId = 0;
                editor->SetMode(2);
                editor->show();
                QApplication::setActiveWindow(editor.get());
                ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));

                TMessageBoxWatch boxes([](QMessageBox* box) {
                    box->done(box->defaultButton() != nullptr
                                  ? box->standardButton(box->defaultButton())
                                  : QMessageBox::Ok);
                });
                TDrivenTypingTime typingTime;
                // 12 ms a key.
                for (const TBurstKey& typed : FirstInvoiceKeys()) {
                    LetTypingTimePass(12);
                    QWidget* target = QApplication::focusWidget();
                    ASSERT_NE(target, nullptr);
                    SendTypedKey(target, typed.key, TypingTime(), typed.text, typed.modifiers);
                    QApplication::processEvents();
                }
                // The pause: the program waits a reading pause before the
                // page comes; the rest of it the user has the page before
                // their eyes.
                LetTypingTimePass(static_cast<int>(kTypingPauseMs));
                if (hints) {
                    ASSERT_TRUE(WaitUntil([] { return ShownTip() != nullptr; }));
                    // On the screen from its first paint.
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(ShownTip()));
                    QTest::qWait(20);
                } else {
                    QTest::qWait(static_cast<int>(kTypingPauseMs) + 50);
                }
                EXPECT_EQ(ShownTip() != nullptr, hints);
                hintCame = hintCame || ShownTip() != nullptr;
                LetTypingTimePass(pause - static_cast<int>(kTypingPauseMs));
                QWidget* target = QApplication::focusWidget();
                ASSERT_NE(target, nullptr);
                EXPECT_EQ(target->window(), editor.get());
                SendTypedKey(target, last.key, TypingTime(), last.text, last.modifiers);
                QTest::qWait(30);
                if (hints) {
                    hintStayed = ShownTip() != nullptr;
                    // Read before the key: it went with it; come just
                    // before it: it stays, unless its window went. Its box
                    // is kept however it went.
                    EXPECT_EQ(hintStayed, editor->isVisible() &&
                                              pause < static_cast<int>(kTypingPauseMs) + kReading);
                    EXPECT_EQ(Settings().GridNavigationHint, hintStayed);
                }

                TKeyOutcome& outcome = outcomes[hints ? 1 : 0];
                outcome.editorOpen = editor->isVisible();
                outcome.stored = editor->StoredId != 0;
                QWidget* focused = QApplication::focusWidget();
                outcome.focus = focused != nullptr && focused->window() == editor.get()
                                    ? (focused->parentWidget() != nullptr
                                           ? focused->parentWidget()->objectName().toStdString()
                                           : std::string()) +
                                          "/" + focused->objectName().toStdString() + "<" +
                                          focused->metaObject()->className() + ">"
                                    : "(elsewhere)";
                TSmartListView* list = editor->ProductsGridFrame->List;
                if (TSmartListItem* row = list->Items->GetSelected()) {
                    outcome.row = row->GetIndex();
                    if (TSmartListCell* cell = list->Items->GetSelectedCell())
                        outcome.column = cell->GetIndex();
                }
                outcome.editing = list->GetEditing();
                if (list->Items->GetCount() > 0) {
                    auto* line = static_cast<TRegInvoiceRecordBase*>(
                        static_cast<TBasicDataObject*>(list->Items->GetItems(0)->Data));
                    if (line != nullptr && line->GetProduct() != nullptr) {
                        outcome.product = line->GetProduct()->Name.GetValue();
                        outcome.quantity = line->GetQuantity()->Quantity.GetValue();
                        outcome.netPrice = line->GetProduct()->NetPrice.GetValue();
                    }
                }
                outcome.boxes = boxes.Texts;
                // The page left open goes with its window.
                editor->hide();
                QApplication::processEvents();
                EXPECT_EQ(ShownTip(), nullptr);
            }
            EXPECT_TRUE(hintCame);
            EXPECT_EQ(outcomes[1], outcomes[0])
                << "with the hints on: " << outcomes[1] << "\nwith the hints off: " << outcomes[0];
            ++compared;
        }
    }
    EXPECT_EQ(compared, 12);
}

}  // namespace
