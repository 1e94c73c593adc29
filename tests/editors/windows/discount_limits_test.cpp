// Discounts stay within 100 %, in the discount window as in the item grid,
// and a document that totals 0,00 is asked about before it is saved, the
// default going back to editing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "editors/discount_wnd.h"
#include "editors/editors_registration.h"
#include "editors/products_grid_frame.h"
#include "editors/regular_invoice_wnd.h"
#include "framework/core/number_field.h"
#include "model/number_fields.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Answers every message box while it lives with `answer` (the box's own
// default when it gives null), noting each box's text and whether its
// default button was "No".
class TLimitBoxes {
  public:
    explicit TLimitBoxes(std::function<QAbstractButton*(QMessageBox&)> answer)
        : FAnswer(std::move(answer)) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    std::vector<std::string> texts;
    std::vector<bool> defaultIsNo;

  private:
    void Answer() {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr)
            return;
        texts.push_back(box->text().toStdString());
        defaultIsNo.push_back(box->defaultButton() != nullptr &&
                              box->defaultButton() == box->button(QMessageBox::No));
        QAbstractButton* button = FAnswer(*box);
        if (button == nullptr)
            button = box->defaultButton();
        if (button != nullptr)
            button->click();
        else
            box->reject();
    }
    std::function<QAbstractButton*(QMessageBox&)> FAnswer;
    QTimer FTimer;
};

// Runs `action` on the first message box that becomes the active modal
// window (a dialog already open does not count).
void WhenMessageBoxShows(std::function<void(QMessageBox*)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        action(box);
    });
    timer->start();
}

class DiscountLimits : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        RegisterEditorWindows();
        Settings().GridNavigationHint = false;
        invoice = NewInvoice(u"FV/1/12/2026");
        editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
        editor->GivenObject = invoice.get();
        editor->StoredId = 0;
        editor->SetMode(2);
        editor->show();
    }
    void TearDown() override {
        editor.reset();
        invoice.reset();
        EditorTest::TearDown();
    }
    static QString ZeroTotalText() {
        return QString::fromStdU16String(GLS_LngStrW("INVOICEBASEWND", "ZeroTotalPrompt"))
            .section('%', 0, 0);
    }

    std::unique_ptr<TRegularInvoice> invoice;
    std::unique_ptr<TRegularInvoiceWnd> editor;
};

// Rabat... > a choice > 150 > OK: refused where it was typed, the window
// stays open, nothing is stored; 100 is taken.
TEST_F(DiscountLimits, TheDiscountWindowRefusesADiscountOverAHundred) {
    auto* window = GetWindowAs<TDiscountWnd>("TDiscountWnd");
    ASSERT_NE(window, nullptr);
    const struct {
        const char* what;
        bool customer;
        const char* typed;
        bool refused;
    } cases[] = {
        {"all products 150", false, "150", true},
        {"customer 100,5", true, "100,5", true},
        {"all products 100", false, "100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t type = invoice->GetInvoiceData()->DiscountType.GetValue();
        const double discount = invoice->GetInvoiceData()->Discount.GetValue();
        std::string refusal;
        bool stayedOpen = false;
        QLineEdit* edit = nullptr;
        WhenModalShows([&](QWidget* modal) {
            ASSERT_EQ(modal, window);
            if (c.customer) {
                window->RBCustomer->click();
                edit = window->ECustomer;
            } else {
                window->RBProducts->click();
                window->RBProductsTotal->click();
                edit = window->EProductsTotal;
            }
            edit->setText(c.typed);
            if (c.refused)
                WhenMessageBoxShows([&](QMessageBox* message) {
                    refusal = message->text().toStdString();
                    message->accept();
                    QTimer::singleShot(0, window, [&] {
                        stayedOpen = window->isVisible();
                        EXPECT_EQ(window->focusWidget(), edit);
                        window->BCancel->click();
                    });
                });
            window->BOK->click();
        });
        editor->ProductsGridFrame->BDiscounts->click();
        WaitUntil([] { return QApplication::activeModalWidget() == nullptr; });
        if (c.refused) {
            EXPECT_TRUE(stayedOpen);
            // The typed text, the reason and the form a discount takes, as
            // every discount field and cell says it.
            EXPECT_EQ(refusal,
                      NumberRefusalText(c.typed, TTypedNumberFault::Above, kDiscountField));
            EXPECT_EQ(invoice->GetInvoiceData()->DiscountType.GetValue(), type);
            EXPECT_EQ(invoice->GetInvoiceData()->Discount.GetValue(), discount);
            EXPECT_LE(invoice->GetRecipient()->Discount.GetValue(), 1.0);
        } else {
            EXPECT_TRUE(refusal.empty());
            EXPECT_EQ(invoice->GetInvoiceData()->DiscountType.GetValue(), kDiscountDocument);
            EXPECT_EQ(invoice->GetInvoiceData()->Discount.GetValue(), 1.0);
        }
    }
}

// A discount of 100 % makes a 0,00 invoice: Save asks first, and the
// default answer goes back to editing without storing anything.
TEST_F(DiscountLimits, ADocumentTotallingZeroIsAskedAboutBeforeItIsSaved) {
    invoice->GetInvoiceData()->DiscountType = kDiscountDocument;
    invoice->GetInvoiceData()->Discount = 1.0;
    editor->ProductsGridFrame->Rebuild();
    ASSERT_TRUE(editor->ProductsGridFrame->ZeroTotalText().has_value());
    const QString zero = ZeroTotalText();
    ASSERT_FALSE(zero.isEmpty());
    auto* save = editor->findChild<QPushButton*>("BSave");
    ASSERT_NE(save, nullptr);
    {
        // Every other question is let pass; the zero total gets its default.
        TLimitBoxes boxes([&](QMessageBox& box) -> QAbstractButton* {
            if (box.text().startsWith(zero))
                return nullptr;
            return box.button(QMessageBox::Yes);
        });
        save->click();
        WaitUntil([] { return QApplication::activeModalWidget() == nullptr; });
        size_t asked = boxes.texts.size();
        for (size_t i = 0; i < boxes.texts.size(); ++i)
            if (QString::fromStdString(boxes.texts[i]).startsWith(zero))
                asked = i;
        ASSERT_LT(asked, boxes.texts.size()) << "no question about the 0,00 total";
        EXPECT_TRUE(boxes.defaultIsNo[asked]);
        EXPECT_NE(
            boxes.texts[asked].find(editor->ProductsGridFrame->ZeroTotalText()->toStdString()),
            std::string::npos)
            << boxes.texts[asked];
    }
    EXPECT_EQ(editor->StoredId, 0u);
    EXPECT_EQ(invoice->Id, 0u);

    // Yes saves it all the same.
    TLimitBoxes boxes([](QMessageBox& box) { return box.button(QMessageBox::Yes); });
    ASSERT_TRUE(editor->SaveObject(true));
    EXPECT_NE(editor->StoredId, 0u);
}

// A document that totals more than 0 is saved without that question.
TEST_F(DiscountLimits, ADocumentWithATotalIsSavedWithoutTheQuestion) {
    ASSERT_FALSE(editor->ProductsGridFrame->ZeroTotalText().has_value());
    TLimitBoxes boxes([](QMessageBox& box) { return box.button(QMessageBox::Yes); });
    ASSERT_TRUE(editor->SaveObject(true));
    for (const std::string& text : boxes.texts)
        EXPECT_FALSE(QString::fromStdString(text).startsWith(ZeroTotalText())) << text;
}

}  // namespace
