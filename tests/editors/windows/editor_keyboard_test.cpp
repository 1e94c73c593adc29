// The VAT invoice editor from the keyboard alone: Tab visits every control
// in reading order, the item grid shows where the focus is and Ctrl+Tab
// leaves it, dates are typed (a text that is no date is refused with a
// box), and the fields carry their labels' names for screen readers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "editor_fixture.h"
#include "editors/date_frame_ex.h"
#include "editors/issuer_frame.h"
#include "editors/payment_frame.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "lists/grid/smart_list_view.h"
#include "masterdata/customer_frame.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/focus_chain.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class EditorKeyboard : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The grid's one-time navigation hint would take the focus.
        Settings().GridNavigationHint = false;
        editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
        invoice = NewInvoice(u"FV/7/2026");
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

    // The focused control and the frame it belongs to ("frame/control").
    static std::string Focused() {
        QWidget* widget = QApplication::focusWidget();
        if (widget == nullptr)
            return "(none)";
        const QWidget* parent = widget->parentWidget();
        return (parent != nullptr ? parent->objectName().toStdString() + "/" : std::string()) +
               widget->objectName().toStdString();
    }
    // Presses `key` on the focused control `count` times, noting where the
    // focus lands after each press.
    static std::vector<std::string> Press(Qt::Key key, int count,
                                          Qt::KeyboardModifiers modifiers = {}) {
        std::vector<std::string> visited;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            visited.push_back(Focused());
        }
        return visited;
    }

    // Types `text` over the date field's text and presses Enter; the text
    // of the box it brought up, empty when none came.
    std::string TypeDate(QLineEdit* edit, const QString& text) {
        std::string shown;
        TBoxAnswers boxes;
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; });
        return boxes.texts.empty() ? std::string() : boxes.texts.front();
    }

    std::unique_ptr<TRegularInvoice> invoice;
    std::unique_ptr<TRegularInvoiceWnd> editor;
};

TEST_F(EditorKeyboard, TabGoesThroughTheVatInvoiceInReadingOrderAndCtrlTabLeavesTheGrid) {
    editor->CBInvoiceType->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Focused(), "GBInvoice/CBInvoiceType");
    const std::vector<std::string> head = {
        "SerialNoFrame/ESerialNo",
        "IssueDateFrame/EDate",
        "IssueDateFrame/BChange",
        "DateOfSaleFrame/EDate",
        "DateOfSaleFrame/SBDateOfSale",
        "DateOfSaleFrame/SBContinuous",
        "GBInvoice/BAdvanced",
        "PaymentFrame/CBPaymentMode",
        "GBPayment/EAgreement",
        "IssuerFrame/BDefault",
        "IssuerFrame/BEdit",
        "PurchaserFrame/EName",
        "PurchaserFrame/SBName",
        "PurchaserFrame/MAddress",
        "PurchaserFrame/ENIP",
        "PurchaserFrame/SBNIP",
        "ProductsGridFrame/List",
    };
    EXPECT_EQ(Press(Qt::Key_Tab, static_cast<int>(head.size())), head);
    // The grid shows the focus on a selected cell.
    TSmartListView* list = editor->ProductsGridFrame->List;
    ASSERT_TRUE(list->hasFocus());
    EXPECT_NE(list->Items->GetSelectedCell(), nullptr);
    SaveScreenshot(editor.get(), "editor_keyboard_grid_focus");

    // Ctrl+Tab leaves the grid for its buttons, then the window's bar.
    const std::vector<std::string> tail = {
        "ProductsGridFrame/BAddEmpty",
        "ProductsGridFrame/BAddFromList",
        "ProductsGridFrame/BSort",
        "ProductsGridFrame/BDown",
        "ProductsGridFrame/BDelete",
        "ProductsGridFrame/BComment",
        "ProductsGridFrame/BDiscounts",
        "ActionPanel/BPrinter",
        "ActionPanel/BPreview",
        "ActionPanel/BExtras",
        "ActionPanel/BPrint",
        "ActionPanel/BPDF",
        "ActionPanel/BSave",
        "ActionPanel/BCancel",
        "GBInvoice/CBInvoiceType",
    };
    std::vector<std::string> visited = Press(Qt::Key_Tab, 1, Qt::ControlModifier);
    const std::vector<std::string> more = Press(Qt::Key_Tab, static_cast<int>(tail.size()) - 1);
    visited.insert(visited.end(), more.begin(), more.end());
    EXPECT_EQ(visited, tail);

    // Shift+Tab goes back the same way, never into a loop.
    editor->IssueDateFrame->EDate->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Press(Qt::Key_Backtab, 2),
              (std::vector<std::string>{"SerialNoFrame/ESerialNo", "GBInvoice/CBInvoiceType"}));
}

TEST_F(EditorKeyboard, ATypedDateIsTakenAndOneThatIsNoDateIsRefusedWithABox) {
    const struct {
        const char* typed;
        bool taken;
        QDate date;  // the date the field holds afterwards
    } cases[] = {
        {"15.12.2026", true, QDate(2026, 12, 15)}, {"31.02.2026", false, QDate(2026, 12, 15)},
        {"1.2.2027", true, QDate(2027, 2, 1)},     {"15-12", false, QDate(2027, 2, 1)},
        {"jutro", false, QDate(2027, 2, 1)},       {"31.12.1899", false, QDate(2027, 2, 1)},
        {"1.2.2027", true, QDate(2027, 2, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string issueBox = TypeDate(editor->IssueDateFrame->EDate, c.typed);
        const std::string saleBox = TypeDate(editor->DateOfSaleFrame->EDate, c.typed);
        if (c.taken) {
            EXPECT_EQ(issueBox, "");
            EXPECT_EQ(saleBox, "");
        } else {
            // The box repeats what was refused.
            EXPECT_NE(issueBox.find(c.typed), std::string::npos) << issueBox;
            EXPECT_NE(saleBox.find(c.typed), std::string::npos) << saleBox;
        }
        EXPECT_EQ(DateTimeToQDate(editor->IssueDateFrame->GetDate()), c.date);
        EXPECT_EQ(DateTimeToQDate(editor->DateOfSaleFrame->Date), c.date);
        // A refused text stays as typed, selected, for the correction typed
        // next; never the date it replaced.
        const QString shown = c.taken ? FormatShortDate(c.date) : QString(c.typed);
        for (QLineEdit* edit : {editor->IssueDateFrame->EDate, editor->DateOfSaleFrame->EDate}) {
            EXPECT_EQ(edit->text(), shown);
            if (!c.taken) {
                EXPECT_EQ(edit->selectedText(), shown);
            }
        }
    }
    // The typed issue date reaches the document as a picked one does.
    ASSERT_TRUE(editor->SaveObject(false));
    EXPECT_EQ(DateTimeToQDate(invoice->GetData()->IssueDate.GetValue()), QDate(2027, 2, 1));
}

// A date refused as Tab leaves its field brings the focus back to it with
// the text selected: the keys typed after the box retype the date instead
// of landing on the next control.
TEST_F(EditorKeyboard, ADateRefusedOnTabTakesTheFocusBack) {
    for (QLineEdit* edit : {editor->IssueDateFrame->EDate, editor->DateOfSaleFrame->EDate}) {
        SCOPED_TRACE(edit->parentWidget()->objectName().toStdString());
        QApplication::setActiveWindow(editor.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, "31.02.2026");
        TBoxAnswers boxes;
        QTest::keyClick(edit, Qt::Key_Tab);
        WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; });
        EXPECT_EQ(boxes.texts.size(), 1u);
        // The window's focus, which it has again once it is active.
        EXPECT_EQ(editor->focusWidget(), edit);
        EXPECT_FALSE(edit->text().isEmpty());
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
}

TEST_F(EditorKeyboard, TheFieldsCarryTheirLabelsNames) {
    const struct {
        QWidget* field;
        QLabel* label;
    } fields[] = {
        {editor->CBInvoiceType, editor->LDocumentType},
        {editor->SerialNoFrame->ESerialNo, editor->LSerialNo},
        {editor->IssueDateFrame->EDate, editor->LDateOfIssue},
        {editor->DateOfSaleFrame->EDate, editor->LDateOfSale},
        {editor->EAgreement, editor->LAgreement},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.label->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(f.field);
        ASSERT_NE(accessible, nullptr);
        // A combo box tells its current item as its name on this desktop and
        // its label through the label relation.
        const QString name = qobject_cast<QComboBox*>(f.field) != nullptr
                                 ? f.field->accessibleName()
                                 : accessible->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(name, AccessibleNameOfLabel(f.label->text()));
        EXPECT_TRUE(f.label->text().startsWith(name)) << name.toStdString();
    }
    // The agreement is no longer named after its group ("Payment").
    EXPECT_NE(QAccessible::queryAccessibleInterface(editor->EAgreement)->text(QAccessible::Name),
              AccessibleNameOfLabel(editor->GBPayment->title()));
    bool typeLabelled = false;
    for (const auto& relation : QAccessible::queryAccessibleInterface(editor->CBInvoiceType)
                                    ->relations(QAccessible::Label))
        typeLabelled = typeLabelled || relation.first->object() == editor->LDocumentType;
    EXPECT_TRUE(typeLabelled);
    EXPECT_EQ(AccessibleNameOfLabel("&Numer kolejny:"), "Numer kolejny");
    EXPECT_EQ(AccessibleNameOfLabel("Zapis && odczyt"), "Zapis & odczyt");
}

// Enter on a button the keyboard user went to presses it, as Space does;
// Enter in a field presses none.
TEST_F(EditorKeyboard, EnterPressesTheFocusedButtonAndNoneFromAField) {
    int advanced = 0;
    WhenModalShows([&](QWidget* modal) {
        ++advanced;
        modal->close();
    });
    editor->BAdvanced->setFocus(Qt::TabFocusReason);
    QTest::keyClick(editor->BAdvanced, Qt::Key_Return);
    EXPECT_EQ(advanced, 1);
    EXPECT_TRUE(editor->isVisible());

    // Enter in a field presses no button (none of the editor's is its
    // default): the window stays, and nothing but what was typed changed.
    int pressed = 0;
    QObject watch;
    for (QAbstractButton* button : editor->findChildren<QAbstractButton*>())
        QObject::connect(button, &QAbstractButton::clicked, &watch, [&pressed] { ++pressed; });
    editor->EAgreement->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(editor->EAgreement, "7");
    QTest::keyClick(editor->EAgreement, Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(pressed, 0);

    // Discard asks about the typed change, then closes the editor.
    editor->BCancel->setFocus(Qt::TabFocusReason);
    TBoxAnswers boxes({QMessageBox::Discard});
    QTest::keyClick(editor->BCancel, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_FALSE(editor->isVisible());
}

}  // namespace
