// The discount window (choices, allowed kinds, nothing stored before OK)
// and the document remarks window (phrases of sale-document remarks).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "database/app_server_fixture.h"
#include "database/run_database.h"
#include "editors/discount_wnd.h"
#include "editors/invoice_remarks_wnd.h"
#include "framework/objects/memo_dict_item.h"
#include "model/daily_report.h"
#include "model/model_registration.h"
#include "model/regular_invoice.h"
#include "model_test_support.h"
#include "shell/toolkit/dictionary_memo_frame.h"
#include "support/phrase_helpers.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// The texts of the English language before any window reads its captions.
struct TEnglishTexts {
    // Doing this in a constructor lets it run while the fixture's members are being built, which
    // is earlier than SetUp can act.
    TEnglishTexts() { UseEnglishGuiTexts(); }
};

// Each test gets a fresh fixture and so a fresh window, but several Run calls inside one test
// share that window and see whatever the previous load or edit left in it.
class DiscountWndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseEnglishGuiTexts();
        // The tests below type and expect a decimal comma, as in "12,5" and "7,5".
        SetNumberConventions(&numbers);
    }

    // Loads the document into the window, shows it modally and closes it
    // with OK (storing, as the item grid does) or Cancel after `edit`.
    bool Run(TBasicInvoice& document, const std::function<void()>& edit, bool ok) {
        window.FDocument = &document;
        window.LoadFromDocument();
        // The callback has to be armed before exec, because exec blocks in its own event loop
        // until the dialog closes. Capturing `edit` and `ok` by reference holds for the same
        // reason: Run cannot return before the dialog has ended.
        WhenModalShows([&](QWidget* modal) {
            ASSERT_EQ(modal, &window);
            edit();
            QTest::mouseClick(ok ? window.BOK : window.BCancel, Qt::LeftButton);
        });
        // Passing `ok` does not guarantee acceptance. When OK refuses the typed text and the
        // dialog is then cancelled, this is false even though BOK was clicked.
        const bool accepted = window.exec() == QDialog::Accepted;
        if (accepted)
            window.StoreToDocument();
        return accepted;
    }

    // Both discounts are fractions, so 0.1 means 10 %. The common one belongs to the invoice data
    // and the customer's to the recipient; `customer` is dropped when the document has no
    // recipient.
    static void SetDiscounts(TBasicInvoice& document, uint32_t type, double common,
                             double customer) {
        document.GetInvoiceData()->DiscountType = type;
        document.GetInvoiceData()->Discount = common;
        if (TCustomer* recipient = document.GetRecipient())
            recipient->Discount = customer;
    }

    // Members are built in declaration order, so `texts` must stay above `window`: the window's
    // constructor then already finds the English captions.
    TEnglishTexts texts;
    TActiveLanguageNumbers numbers;
    TDiscountWnd window;
};

TEST_F(DiscountWndTest, WithoutTheCustomersDiscountItsChoiceIsOffAndShowsZero) {
    TDailyReport report;
    // The 0.2 for the customer must not surface anywhere: the edit is expected to read "0", while
    // the common 0.1 shows as "10".
    SetDiscounts(report, kDiscountDocument, 0.1, 0.2);
    window.SetAllowedKinds(DiscountKindBit(dkAllItems) | DiscountKindBit(dkPerItem));
    window.FDocument = &report;
    window.LoadFromDocument();
    EXPECT_FALSE(window.RBCustomer->isEnabled());
    EXPECT_FALSE(window.ECustomer->isEnabled());
    EXPECT_EQ(window.ECustomer->text(), "0");
    // The two inner choices are enabled here because loading kDiscountDocument selects RBProducts,
    // the choice they depend on.
    EXPECT_TRUE(window.RBProducts->isEnabled());
    EXPECT_TRUE(window.RBProductsTotal->isEnabled());
    EXPECT_TRUE(window.RBIndividualProducts->isEnabled());
    EXPECT_EQ(window.EProductsTotal->text(), "10");
    EXPECT_EQ(window.windowTitle(), "Discounts");
    EXPECT_EQ(window.RBNoDiscounts->text(), "Turned off");
    SaveScreenshot(&window, "discount_wnd_daily_report");
}

TEST_F(DiscountWndTest, EnablingFollowsTheChoice) {
    const struct {
        // A plain function pointer is enough since the lambdas capture nothing; each row picks its
        // button from the window passed in.
        QRadioButton* (*button)(TDiscountWnd&);
        bool customerEdit, individual, total, totalEdit;
    } cases[] = {
        {[](TDiscountWnd& w) { return w.RBCustomer; }, true, false, false, false},
        {[](TDiscountWnd& w) { return w.RBIndividualProducts; }, false, true, true, false},
        {[](TDiscountWnd& w) { return w.RBProductsTotal; }, false, true, true, true},
        {[](TDiscountWnd& w) { return w.RBNoDiscounts; }, false, false, false, false},
    };
    // The window is not reset between rows, so each row also checks the change from the one
    // before. The last row must switch off everything that the RBProductsTotal row had enabled.
    for (const auto& c : cases) {
        QRadioButton* button = c.button(window);
        SCOPED_TRACE(button->objectName().toStdString());
        // Buttons inside Panel1 are choices within RBProducts. After the RBCustomer row they are
        // disabled, so RBProducts has to be checked first for the expected enabled states to come
        // about.
        if (button->parentWidget() == window.Panel1)
            window.RBProducts->setChecked(true);
        button->setChecked(true);
        EXPECT_EQ(window.ECustomer->isEnabled(), c.customerEdit);
        EXPECT_EQ(window.RBIndividualProducts->isEnabled(), c.individual);
        EXPECT_EQ(window.RBProductsTotal->isEnabled(), c.total);
        EXPECT_EQ(window.EProductsTotal->isEnabled(), c.totalEdit);
    }
}

TEST_F(DiscountWndTest, LoadsEachTypeIntoItsButtons) {
    TRegularInvoice invoice;
    // Fractions are shown as percentages without trailing zeros: 0.05 becomes "5" and 0.125
    // becomes "12,5".
    SetDiscounts(invoice, kDiscountDocument, 0.05, 0.125);
    window.FDocument = &invoice;
    window.LoadFromDocument();
    EXPECT_TRUE(window.RBProducts->isChecked());
    EXPECT_TRUE(window.RBProductsTotal->isChecked());
    EXPECT_EQ(window.EProductsTotal->text(), "5");
    EXPECT_EQ(window.ECustomer->text(), "12,5");

    invoice.GetInvoiceData()->DiscountType = kDiscountProduct;
    window.LoadFromDocument();
    EXPECT_TRUE(window.RBIndividualProducts->isChecked());
    invoice.GetInvoiceData()->DiscountType = kDiscountOff;
    window.LoadFromDocument();
    EXPECT_TRUE(window.RBNoDiscounts->isChecked());
    invoice.GetInvoiceData()->DiscountType = kDiscountCustomer;
    window.LoadFromDocument();
    EXPECT_TRUE(window.RBCustomer->isChecked());
    // The load just before left RBCustomer checked, so finding it still checked shows that type 9
    // moved nothing.
    invoice.GetInvoiceData()->DiscountType = 9;  // unknown: the buttons stay
    window.LoadFromDocument();
    EXPECT_TRUE(window.RBCustomer->isChecked());
}

TEST_F(DiscountWndTest, OkStoresTheTypedPercentAsAFraction) {
    TRegularInvoice invoice;
    SetDiscounts(invoice, kDiscountOff, 0.0, 0.03);
    ASSERT_TRUE(Run(
        invoice,
        [&] {
            // The order matters: the invoice starts with discounts off, where RBProductsTotal is
            // disabled, and click() does nothing on a disabled button.
            window.RBProducts->click();
            window.RBProductsTotal->click();
            window.EProductsTotal->setText("7,5");
        },
        true));
    EXPECT_EQ(invoice.GetInvoiceData()->DiscountType.GetValue(), kDiscountDocument);
    // The typed "7,5" is divided by 100 on its way into the document, giving 0.075.
    EXPECT_DOUBLE_EQ(invoice.GetInvoiceData()->Discount.GetValue(), 0.075);
    EXPECT_DOUBLE_EQ(invoice.GetRecipient()->Discount.GetValue(), 0.03);

    // Text that does not read, and a discount below 0 (never made
    // positive), are refused: OK shows why and keeps the window open, and
    // the invoice keeps its discount.
    struct TCase {
        const char* typed;
        const char* reason;
    };
    // Both cases start from the invoice stored above, so loading it already selects
    // RBProductsTotal and only the text needs changing. Run returns false because the nested
    // callback ends the dialog with Cancel after OK was refused.
    for (const TCase& c : {TCase{"7,5 procent", "\"7,5 procent\" is not a number"},
                           TCase{"-7,5", "\"-7,5\" is less than the least value"}}) {
        SCOPED_TRACE(c.typed);
        std::string shown;
        EXPECT_FALSE(Run(
            invoice,
            [&] {
                window.EProductsTotal->setText(c.typed);
                // Armed before Run clicks OK, since the message box opens inside that click and
                // blocks it until answered.
                WhenModalShows([&](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_NE(box, nullptr);
                    shown = box->text().toStdString();
                    box->accept();
                    // accept() only ends the box's own loop. The zero timer puts the checks off
                    // until the box is gone and the discount window is active again, with the
                    // focus back in the refused edit.
                    QTimer::singleShot(0, &window, [this] {
                        EXPECT_TRUE(window.isVisible());
                        EXPECT_EQ(window.focusWidget(), window.EProductsTotal);
                        QTest::mouseClick(window.BCancel, Qt::LeftButton);
                    });
                });
            },
            true));
        // rfind with position 0 tests for a prefix, so the box may add further text after the
        // reason.
        EXPECT_EQ(shown.rfind(c.reason, 0), 0u) << shown;
        EXPECT_DOUBLE_EQ(invoice.GetInvoiceData()->Discount.GetValue(), 0.075);
    }
}

TEST_F(DiscountWndTest, TurningOffKeepsTheStoredPercentages) {
    TRegularInvoice invoice;
    SetDiscounts(invoice, kDiscountCustomer, 0.04, 0.15);
    ASSERT_TRUE(Run(
        invoice, [&] { window.RBNoDiscounts->click(); }, true));
    // Only the type changes; both percentages stay stored, so switching a discount on again finds
    // its old value.
    EXPECT_EQ(invoice.GetInvoiceData()->DiscountType.GetValue(), kDiscountOff);
    EXPECT_DOUBLE_EQ(invoice.GetRecipient()->Discount.GetValue(), 0.15);
    EXPECT_DOUBLE_EQ(invoice.GetInvoiceData()->Discount.GetValue(), 0.04);

    // The customer's discount is written back from its edit.
    ASSERT_TRUE(Run(
        invoice,
        [&] {
            window.RBCustomer->click();
            window.ECustomer->setText("20");
        },
        true));
    EXPECT_EQ(invoice.GetInvoiceData()->DiscountType.GetValue(), kDiscountCustomer);
    EXPECT_DOUBLE_EQ(invoice.GetRecipient()->Discount.GetValue(), 0.2);
}

TEST_F(DiscountWndTest, CancelAndEscapeChangeNothing) {
    TRegularInvoice invoice;
    SetDiscounts(invoice, kDiscountProduct, 0.04, 0.15);
    EXPECT_FALSE(Run(
        invoice,
        [&] {
            window.RBCustomer->click();
            window.ECustomer->setText("50");
        },
        false));
    // Escape is driven by hand because Run always finishes with a button click. Loading again
    // first puts the buttons back to the invoice's own type.
    window.FDocument = &invoice;
    window.LoadFromDocument();
    WhenModalShows([&](QWidget*) {
        window.RBNoDiscounts->setChecked(true);
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    // StoreToDocument is not called on this path, so the checks below also prove that the window
    // writes nothing into the document by itself.
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    EXPECT_EQ(invoice.GetInvoiceData()->DiscountType.GetValue(), kDiscountProduct);
    EXPECT_DOUBLE_EQ(invoice.GetRecipient()->Discount.GetValue(), 0.15);
    EXPECT_DOUBLE_EQ(invoice.GetInvoiceData()->Discount.GetValue(), 0.04);
}

class InvoiceRemarksWndTest : public AppServerTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because StorePhrase writes through the test database's
        // client.
        AppServerTest::SetUp();
        RegisterModelClasses();
        StorePhrase(u"Paid in cash", 1);
        // A phrase of another kind, there to show that the window lists kind 1 alone: the first
        // test expects exactly one entry.
        StorePhrase(u"Another list", 2);
        // Created here and not as a direct member, which would be built before SetUp had prepared
        // the database.
        window = std::make_unique<TInvoiceRemarksWnd>(TestWindowServices());
        window->LoadPhrases();
    }

    static void StorePhrase(const std::u16string& text, uint32_t kind) {
        TMemoDictItem phrase;
        phrase.Kind = kind;
        phrase.Phrase = text;
        phrase.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }

    // What the item grid does: the remarks in, show, on OK the text back
    // into the remarks and the phrases saved.
    bool Edit(TBasicDocumentData& data, const std::function<void()>& edit, bool ok) {
        window->SetText(QString::fromStdU16String(data.Remarks.GetValue()));
        WhenModalShows([&](QWidget*) {
            edit();
            QTest::mouseClick(ok ? window->BOK : window->BCancel, Qt::LeftButton);
        });
        // Leaving here skips both writes, so neither the remarks nor the stored phrases change on
        // Cancel.
        if (window->exec() != QDialog::Accepted)
            return false;
        data.Remarks = window->GetText().toStdU16String();
        window->SavePhrases();
        return true;
    }

    std::unique_ptr<TInvoiceRemarksWnd> window;
};

TEST_F(InvoiceRemarksWndTest, ShowsTheRemarkPhrasesWithItsOwnTexts) {
    EXPECT_EQ(window->GetKind(), kInvoiceRemarksPhrases);
    EXPECT_EQ(window->windowTitle(), "Document remarks");
    EXPECT_EQ(window->LSaved->text(), "Saved:");
    EXPECT_EQ(window->DictFrame->SBRevert->toolTip(), "Insert");
    EXPECT_EQ(window->DictFrame->SBRevert->text(), "Insert");
    EXPECT_EQ(window->DictFrame->SBSave->text(), "Remember");
    EXPECT_EQ(window->DictFrame->SBDelete->text(), "Delete");
    EXPECT_EQ(window->BCancel->text(), "Cancel");
    // Fatal on purpose, as the next check reads item 0.
    ASSERT_EQ(window->DictFrame->CBDictionary->count(), 1);
    EXPECT_EQ(window->DictFrame->CBDictionary->itemText(0), "Paid in cash");
    window->SetText("Delivery by courier");
    SaveScreenshot(window.get(), "invoice_remarks_wnd");
}

TEST_F(InvoiceRemarksWndTest, CancelLeavesRemarksAndPhrasesAsTheyWere) {
    TRegularInvoice invoice;
    invoice.GetData()->Remarks = u"Old remark";
    EXPECT_FALSE(Edit(
        *invoice.GetData(),
        [&] {
            TDictionaryMemoFrame& frame = *window->DictFrame;
            // One phrase is added and another deleted, so a Cancel that kept either change would
            // show up in the lists compared below.
            frame.MText->setPlainText("A new phrase");
            QTest::mouseClick(frame.SBSave, Qt::LeftButton);
            frame.CBDictionary->setCurrentIndex(frame.CBDictionary->findText("Paid in cash"));
            QTest::mouseClick(frame.SBDelete, Qt::LeftButton);
        },
        false));
    EXPECT_EQ(invoice.GetData()->Remarks.GetValue(), u"Old remark");
    // Phrases() is the window's own list, while the next check loads the dictionary afresh from
    // the server; Cancel must leave both unchanged.
    EXPECT_EQ(Texts(window->DictFrame->Phrases()), u"Paid in cash");
    EXPECT_EQ(Texts(*LoadPhraseDictionary(TestDatabase().Server(), 1)), u"Paid in cash");
}

TEST_F(InvoiceRemarksWndTest, OkStoresTrimmedRemarksAndBlanksAsEmpty) {
    TRegularInvoice invoice;
    invoice.GetData()->Remarks = u"Old remark";
    ASSERT_TRUE(Edit(
        *invoice.GetData(),
        [&] {
            // The outer spaces must vanish from the remark and from the remembered phrase alike.
            window->DictFrame->MText->setPlainText("  Paid by transfer  ");
            QTest::mouseClick(window->DictFrame->SBSave, Qt::LeftButton);
        },
        true));
    EXPECT_EQ(invoice.GetData()->Remarks.GetValue(), u"Paid by transfer");
    EXPECT_EQ(Texts(*LoadPhraseDictionary(TestDatabase().Server(), 1)),
              u"Paid in cash|Paid by transfer");

    // Spaces around a line break count as blank too, so the earlier remark is replaced by an empty
    // string and not kept.
    ASSERT_TRUE(Edit(
        *invoice.GetData(), [&] { window->DictFrame->MText->setPlainText("   \n  "); }, true));
    EXPECT_EQ(invoice.GetData()->Remarks.GetValue(), u"");
}

}  // namespace
