// The signature options windows and the certificate password window: what
// enables their confirming buttons, what Enter does, what the settings
// receive and what the next showing brings back.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>

#include "database/app_server_fixture.h"
#include "layout/digital_signature_wnd.h"
#include "layout/layout_registration.h"
#include "shell/services/email_service.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "signing_fixtures.h"
#include "support/scratch_folder.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

class SignatureWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        UseEnglishGuiTexts();
        SetSettings(&settings_);
        settings_.CertificateFile = "/home/user/firma.p12";
        settings_.SignatureReason = "Faktura";
        settings_.SignatureLocation = "Warszawa";
        settings_.SignatureContact = "biuro@zenit.pl";
    }

    TMySettings settings_;
};

TEST_F(SignatureWindows, NextNeedsACertificateFileThatIsNotBlank) {
    TDigitalSignatureWnd window;
    GLS_UpdateMe(&window);
    window.show();
    EXPECT_TRUE(window.ECertificateFile->text().isEmpty());
    EXPECT_FALSE(window.BNext->isEnabled());
    QTest::keyClicks(window.ECertificateFile, "   ");
    EXPECT_FALSE(window.BNext->isEnabled());
    QTest::keyClick(window.ECertificateFile, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClicks(window.ECertificateFile, "cert.p12 ");
    EXPECT_TRUE(window.BNext->isEnabled());
    window.ESignatureReason->setText("  Faktura VAT ");
    EXPECT_EQ(window.GetCertificateFile(), "cert.p12");
    EXPECT_EQ(window.GetSignatureReason(), "Faktura VAT");
    EXPECT_EQ(window.windowTitle(), "Digital signature");
    EXPECT_EQ(window.GBSignatureOptions->title(), "Signature options:");
    SaveScreenshot(&window, "digital_signature_wnd");
    window.BNext->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);

    // The plain window keeps what was typed.
    window.show();
    EXPECT_EQ(window.GetCertificateFile(), "cert.p12");
    EXPECT_TRUE(window.BNext->isEnabled());
}

TEST_F(SignatureWindows, TheExtendedWindowReloadsTheSettingsAtEveryShowing) {
    // Made in a window of the test's run, whose settings it shows.
    TTestServicesWindow holder;
    TDigitalSignatureWndEx window(&holder);
    GLS_UpdateMe(&window);
    window.show();
    EXPECT_TRUE(window.BStore->isVisible());
    EXPECT_EQ(window.BStore->text(), "Memorize");
    EXPECT_EQ(window.GetCertificateFile(), "/home/user/firma.p12");
    EXPECT_EQ(window.GetSignatureContact(), "biuro@zenit.pl");
    EXPECT_TRUE(window.BNext->isEnabled());
    SaveScreenshot(&window, "digital_signature_wnd_ex");

    // Typed, used for this signing, not memorised: gone at the next showing.
    window.ECertificateFile->setText("/tmp/other.pfx");
    window.ESignatureReason->setText("Inny powód");
    EXPECT_EQ(window.GetCertificateFile(), "/tmp/other.pfx");
    window.BNext->click();
    window.show();
    EXPECT_EQ(window.GetCertificateFile(), "/home/user/firma.p12");
    EXPECT_EQ(window.GetSignatureReason(), "Faktura");

    // Memorised: trimmed into the settings, the window stays open.
    window.ESignatureLocation->setText("  Kraków ");
    window.BStore->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(settings_.SignatureLocation, "Kraków");
    EXPECT_EQ(settings_.CertificateFile, "/home/user/firma.p12");

    // All empty: the four settings are cleared.
    for (QLineEdit* edit : {window.ECertificateFile, window.ESignatureReason,
                            window.ESignatureLocation, window.ESignatureContact})
        edit->setText(" ");
    window.BStore->click();
    EXPECT_EQ(settings_.CertificateFile, "");
    EXPECT_EQ(settings_.SignatureReason, "");
    EXPECT_EQ(settings_.SignatureLocation, "");
    EXPECT_EQ(settings_.SignatureContact, "");
    EXPECT_FALSE(window.BNext->isEnabled());
}

TEST_F(SignatureWindows, ThePasswordIsEmptiedAtEveryShowingAndHandedOverAsTyped) {
    TCertificatePasswordWnd window;
    GLS_UpdateMe(&window);
    window.show();
    EXPECT_EQ(window.EPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(window.BOK->isEnabled());

    // Enter in an empty password does nothing.
    QTest::keyClick(window.EPassword, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());

    QTest::keyClicks(window.EPassword, "  tajne");
    window.EPassword->insert(" hasło ");
    EXPECT_TRUE(window.BOK->isEnabled());
    EXPECT_EQ(window.windowTitle(), "Certificate password");
    SaveScreenshot(&window, "certificate_password_wnd");
    QTest::keyClick(window.EPassword, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.GetPassword(), "  tajne hasło ");

    // The next showing forgets it; a blank one is a password too.
    window.show();
    EXPECT_EQ(window.GetPassword(), "");
    EXPECT_FALSE(window.BOK->isEnabled());
    QTest::keyClicks(window.EPassword, " ");
    window.BOK->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.GetPassword(), " ");

    window.show();
    window.BCancel->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(SignatureWindows, ThePdfCommandsGetTheOptionsAndThePasswordOnlyWhenConfirmed) {
    RegisterSignatureWindows();
    TSignatureOptions options;
    WhenModalShows([](QWidget* modal) {
        auto* window = qobject_cast<TDigitalSignatureWndEx*>(modal);
        ASSERT_NE(window, nullptr);
        window->ESignatureReason->setText(" Korekta ");
        window->BNext->click();
    });
    // Run for a window of the test's run, whose settings it shows.
    TTestServicesWindow owner;
    ASSERT_TRUE(RunSignatureOptionsWnd(&owner, "TDigitalSignatureWndEx", options));
    EXPECT_EQ(options.CertificateFile, "/home/user/firma.p12");
    EXPECT_EQ(options.Reason, "Korekta");
    EXPECT_EQ(options.Location, "Warszawa");
    EXPECT_EQ(options.Contact, "biuro@zenit.pl");

    WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    TSignatureOptions untouched;
    EXPECT_FALSE(RunSignatureOptionsWnd(nullptr, "TDigitalSignatureWnd", untouched));
    EXPECT_EQ(untouched.CertificateFile, "");

    std::string password = "before";
    WhenModalShows([](QWidget* modal) {
        auto* window = qobject_cast<TCertificatePasswordWnd*>(modal);
        ASSERT_NE(window, nullptr);
        window->EPassword->setText(" p@ss ");
        window->BCancel->click();
    });
    EXPECT_FALSE(RunCertificatePasswordWnd(nullptr, password));
    EXPECT_EQ(password, "before");
    WhenModalShows([](QWidget* modal) {
        auto* window = qobject_cast<TCertificatePasswordWnd*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->EPassword->text(), "");
        window->EPassword->setText(" p@ss ");
        window->BOK->click();
    });
    ASSERT_TRUE(RunCertificatePasswordWnd(nullptr, password));
    EXPECT_EQ(password, " p@ss ");
}

// The certificate file is looked at where it is chosen: one that cannot
// sign (here a text file, then a missing one) is refused by Next and by
// Memorize, the message naming it, the cursor in the field, nothing
// memorised and no password asked; a PKCS#12 file passes.
TEST_F(SignatureWindows, ACertificateFileThatCannotSignIsRefusedWhereItIsChosen) {
    RegisterLayoutWindows(TestSession());
    ASSERT_NE(TestSession().DocumentOutput(), nullptr);
    TScratchFolder folder;
    const std::string text = folder.Write("faktury.txt", "to nie jest certyfikat");
    const std::string missing = folder.Path("brak.p12");
    const std::string p12 =
        folder.Write("firma.p12", pdftest::ReadBytes(pdftest::TestCertificates().Modern));
    // Made in a window of the test's run, whose output judges the file.
    TTestServicesWindow holder;
    TDigitalSignatureWndEx window(&holder);
    GLS_UpdateMe(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct {
        std::string file;
        std::string told;
    } cases[] = {
        {text, "The file " + text + " is no certificate file for signing"},
        {missing, "The file or folder " + missing + " does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        window.ECertificateFile->setText(QString::fromStdString(c.file));
        for (QPushButton* button : {window.BNext, window.BStore}) {
            TMessageBoxWatch boxes([](QMessageBox* box) { box->accept(); });
            button->click();
            ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
            EXPECT_EQ(boxes.Texts[0].rfind(c.told, 0), 0u) << boxes.Texts[0];
            EXPECT_TRUE(window.isVisible());
            ASSERT_TRUE(WaitUntil([&] { return window.ECertificateFile->hasFocus(); }));
            EXPECT_EQ(window.ECertificateFile->selectedText().toStdString(), c.file);
        }
        EXPECT_EQ(settings_.CertificateFile, "/home/user/firma.p12");
    }
    window.ECertificateFile->setText(QString::fromStdString(p12));
    window.BStore->click();
    EXPECT_EQ(settings_.CertificateFile, p12);
    window.BNext->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// The settings page looks at a certificate file given there as the signature
// window does: one that cannot sign, typed (judged by OK) or chosen, is
// refused with a message naming it, the cursor in the field, the settings
// unchanged. The file the settings held already is not judged again (it may
// be on a stick not plugged in today); a PKCS#12 file passes.
TEST_F(SignatureWindows, TheSettingsPageRefusesACertificateFileThatCannotSign) {
    RegisterLayoutWindows(TestSession());
    ASSERT_NE(TestSession().DocumentOutput(), nullptr);
    TScratchFolder folder;
    const std::string text = folder.Write("faktury.txt", "to nie jest certyfikat");
    const std::string p12 =
        folder.Write("firma.p12", pdftest::ReadBytes(pdftest::TestCertificates().Modern));
    settings_.CertificateFile = folder.Path("na pendrive.p12");
    // The page sits in a window, as it sits in the settings window in the
    // program.
    QWidget holder;
    auto* page = new TSettingsPageDigitalSignature(TestWindowServices(), &holder);
    (new QVBoxLayout(&holder))->addWidget(page);
    page->LoadSettings();
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    auto* field = page->findChild<QLineEdit*>("ECertificateFile");
    ASSERT_NE(field, nullptr);
    {
        TMessageBoxWatch boxes([](QMessageBox* box) { box->accept(); });
        EXPECT_TRUE(page->Validate());
        EXPECT_TRUE(boxes.Texts.empty());
    }
    const std::string missing = folder.Path("brak.p12");
    const struct {
        std::string file;
        std::string told;
    } cases[] = {
        {text, "The file " + text + " is no certificate file for signing"},
        {missing, "The file or folder " + missing + " does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        field->setText(QString::fromStdString(c.file));
        {
            TMessageBoxWatch boxes([&](QMessageBox* box) {
                SaveScreenshot(box, "settings_certificate_refused");
                box->accept();
            });
            EXPECT_FALSE(page->Validate());
            ASSERT_EQ(boxes.Texts.size(), 1u);
            EXPECT_EQ(boxes.Texts[0].rfind(c.told, 0), 0u) << boxes.Texts[0];
        }
        ASSERT_TRUE(WaitUntil([&] { return field->hasFocus(); }));
        EXPECT_EQ(field->selectedText().toStdString(), c.file);

        field->setText(QString::fromStdString(p12));
        page->SetFileChooser(
            [&](QWidget*, const QString&) { return QString::fromStdString(c.file); });
        {
            TMessageBoxWatch boxes([](QMessageBox* box) { box->accept(); });
            page->findChild<QToolButton*>("SBFile")->click();
            ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.empty(); }));
            EXPECT_EQ(boxes.Texts[0].rfind(c.told, 0), 0u) << boxes.Texts[0];
        }
        EXPECT_EQ(field->text().toStdString(), p12);
    }
    {
        TMessageBoxWatch boxes([](QMessageBox* box) { box->accept(); });
        EXPECT_TRUE(page->Validate());
        EXPECT_TRUE(boxes.Texts.empty());
    }
    page->SaveSettings();
    EXPECT_EQ(settings_.CertificateFile, p12);
}

}  // namespace
