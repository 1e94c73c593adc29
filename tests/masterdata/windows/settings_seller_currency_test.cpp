// The settings window with the frames the master-data layer registers: the seller
// page loads and stores the seller's data through the real seller frame, the
// sale page shows the default currency in the real currency frame, and both
// frames are translated inside the window.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "database/app_server_fixture.h"
#include "masterdata/currency_frame.h"
#include "masterdata/seller_currency_registration.h"
#include "masterdata/seller_frame.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/regular_invoice.h"
#include "platform/textconv/unicode.h"
#include "preset_currencies.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_frame.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_folder.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Fixture with an application server behind it, because the sale page needs currencies from the
// storage. The settings are filled and the frames registered before a test builds its
// TSettingsWnd, so the window finds both when it sets up its pages.
class SettingsSellerCurrency : public AppServerTest {
  protected:
    void SetUp() override {
        // Runs first, as the storage used in the next line belongs to the base fixture.
        AppServerTest::SetUp();
        storage->LoadDefaultCurrencies();
        SetSettings(&settings_);
        settings_.DocTranslHint = false;
        settings_.SerialNoTemplatesHint = false;
        settings_.Name = "Hurtownia Zenit";
        settings_.Address = "ul. Długa 5\r\n00-001 Warszawa";
        settings_.Accounts = {"11 1111", "22 2222"};
        settings_.DefaultAccount = 0;
        // The currency is kept as an id; the default currencies loaded above let the frame show it
        // as "EUR".
        settings_.Currency = kEuro;
        RegisterSellerCurrencyWindows();
    }

    TMySettings settings_;
};

// Each page is taken by name, its real frame is looked up among its children, and the values are
// checked against the settings before and after SaveSettings. No load is called here: the frames
// already show the settings once the window is up.
TEST_F(SettingsSellerCurrency, TheSellerAndSalePagesWorkThroughTheRealFrames) {
    TSettingsWnd window(TestWindowServices());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TSettingsFrame* sellerPage = window.FindPage("SettingsPageSeller");
    ASSERT_NE(sellerPage, nullptr);
    sellerPage->Translate();
    auto* seller = sellerPage->findChild<TSellerFrame*>();
    // Null here would mean that the page was built without the registered frame; the assertion
    // stops the test before the pointer is used.
    ASSERT_NE(seller, nullptr);
    EXPECT_EQ(seller->EName->text(), "Hurtownia Zenit");
    EXPECT_EQ(seller->CBAccounts->currentText(), "11 1111");
    EXPECT_EQ(seller->findChild<QLabel*>("LName")->text(), "Name:");
    EXPECT_EQ(seller->findChild<QLabel*>("LRR")->text(),
              "Additional data for RR invoice if printed by supplier");
    SaveScreenshot(&window, "settings_seller_page");

    // The settings page makes the account shown the default one.
    seller->EName->setText(" Zenit Sp. z o.o. ");
    // The text is looked up instead of using a fixed position, since the combo position is not the
    // index in the settings, where "22 2222" is account 1.
    seller->CBAccounts->setCurrentIndex(seller->CBAccounts->findText("22 2222"));
    sellerPage->SaveSettings();
    EXPECT_EQ(settings_.Name, "Zenit Sp. z o.o.");
    EXPECT_EQ(settings_.DefaultAccount, 1);

    TSettingsFrame* salePage = window.FindPage("SettingsPageSales");
    ASSERT_NE(salePage, nullptr);
    window.SelectPage(salePage);
    auto* currency = salePage->findChild<TCurrencyFrame*>();
    ASSERT_NE(currency, nullptr);
    EXPECT_EQ(currency->EISO->text(), "EUR");
    EXPECT_EQ(currency->GetCurrencyId(), kEuro);
    SaveScreenshot(&window, "settings_sale_page");
    // Moves away from the euro set in the fixture, so the check below cannot pass on the old
    // value.
    currency->SetCurrencyId(1);
    salePage->SaveSettings();
    EXPECT_EQ(settings_.Currency, 1);
}

// Follows the tax id along its whole way: key strokes, page, settings, file, fresh settings and
// the issuer of a new invoice. The first spelling has to keep its dashes, the second has to lose
// its outer spaces, so " 7251801126 " arrives as "7251801126".
TEST_F(SettingsSellerCurrency, TheSellersTaxIdTypedOnThePageReachesANewDocumentAfterARestart) {
    TScratchFolder folder;
    const std::string path = folder.Path("zm.ini");
    TSettingsWnd window(TestWindowServices());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TSettingsFrame* sellerPage = window.FindPage("SettingsPageSeller");
    ASSERT_NE(sellerPage, nullptr);
    auto* seller = sellerPage->findChild<TSellerFrame*>();
    ASSERT_NE(seller, nullptr);
    for (const char* typed : {"725-18-01-126", " 7251801126 "}) {
        SCOPED_TRACE(typed);
        // Typed keys are added to the text in the field, so the number from the previous round has
        // to go first.
        seller->ENIP->clear();
        QTest::keyClicks(seller->ENIP, typed);
        sellerPage->SaveSettings();
        settings_.SaveToFile(RealFileSystem(), path);
        // The next start reads the file into fresh settings.
        TMySettings restarted;
        restarted.LoadFromFile(RealFileSystem(), path);
        const std::string expected = QString(typed).trimmed().toStdString();
        EXPECT_EQ(restarted.NIP, expected);
        // The new document takes its issuer from the current settings, so the reloaded object has
        // to be in place before InitSaleDocument runs.
        SetSettings(&restarted);
        TRegularInvoice invoice;
        invoice.GetData()->Kind = StoredKind(kDocVat);
        InitSaleDocument(TestWindowServices(), invoice);
        // Put back before the checks and before the end of the round, when restarted is destroyed;
        // otherwise the current settings would point to a dead object.
        SetSettings(&settings_);
        EXPECT_EQ(textconv::Utf16ToUtf8(invoice.GetIssuer()->VatId.GetValue()), expected);
        EXPECT_EQ(textconv::Utf16ToUtf8(invoice.GetIssuer()->Name.GetValue()), "Hurtownia Zenit");
        // The name, address and tax id read back from the file are enough for the supplier part of
        // the invoice to count as complete.
        EXPECT_EQ(invoice.MissingSupplierItems(), 0u);
    }
}

}  // namespace
