#include "shell/settings_window/settings_wnd.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/display_numbers.h"
#include "framework/core/number_conventions.h"
#include "framework/core/number_field.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/shells.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_frame_registry.h"
#include "shell/settings_window/settings_pages.h"
#include "shell/shell_application.h"
#include "shell/toolkit/focus_chain.h"
#include "shell/toolkit/typed_number_field.h"
#include "shell/toolkit/window_registry.h"
#include "support/comma_locale.h"
#include "support/scratch_folder.h"
#include "support/test_certificates.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// An option combo whose items carry the given values.
class TTestOptionFrame : public QWidget, public TOptionComboTarget {
  public:
    // Item i of the combo stands for FValues[i], in the order given. With the values 1, 3, 2, 0
    // the value 2 sits at index 2 and the value 0 at index 3, so a page that mixed up index and
    // value would be noticed.
    explicit TTestOptionFrame(std::vector<int> values) : FValues(std::move(values)) {
        combo = new QComboBox(this);
        combo->setObjectName("CBValue");
        for (int value : FValues)
            combo->addItem(QString::number(value));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(combo);
        // Connected after the items are added: the first item moves the index from -1 to 0, which
        // would otherwise already count as a change.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (FOnChange)
                FOnChange();
        });
    }
    // Gives -1 while nothing is selected, else the value behind the index: with 100, 0, 1 and so
    // on, index 0 gives 100.
    int GetValue() const override {
        const int index = combo->currentIndex();
        return index < 0 ? -1 : FValues[static_cast<size_t>(index)];
    }
    // A value that is not among the items leaves the selection as it was. Setting the value
    // already selected does not run the handler, as the index does not change.
    void SetValue(int value) override {
        for (size_t i = 0; i < FValues.size(); ++i)
            if (FValues[i] == value)
                combo->setCurrentIndex(static_cast<int>(i));
    }
    // Holds one handler; a second call replaces the first.
    void SetOnChange(std::function<void()> handler) override { FOnChange = std::move(handler); }
    bool GetEnabled() const override { return combo->isEnabled(); }
    // Switches the combo inside, not the frame itself, and GetEnabled reads the same combo.
    void SetEnabled(bool enabled) override { combo->setEnabled(enabled); }

    QComboBox* combo;

  private:
    std::vector<int> FValues;
    std::function<void()> FOnChange;
};

// The seller frame reduced to the seller's name.
class TTestSellerFrame : public QWidget, public TSellerFrameTarget {
  public:
    // The line edit carries the name EName, by which the focus test finds it on the seller page.
    TTestSellerFrame() {
        name = new QLineEdit(this);
        name->setObjectName("EName");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(name);
    }
    void LoadFromSettings() override { name->setText(QString::fromStdString(Settings().Name)); }
    void SaveToSettings() override { Settings().Name = name->text().toStdString(); }
    // Accepts whatever is typed, so when OK is refused in these tests the reason lies on another
    // page.
    bool Validate() override { return true; }
    QLineEdit* name;
};

// The layout designer stores into the settings itself when it is confirmed.
class TTestDesignerWnd : public QDialog {
  public:
    // Writes on acceptance alone; a rejected designer leaves PrintLogo as it was. The page has no
    // part in this write, which is why it outlives a Cancel of the settings window.
    TTestDesignerWnd() {
        connect(this, &QDialog::accepted, this, [] { Settings().PrintLogo = true; });
    }
};

// The numbering-templates editor with its working copy.
class TTestSeqNoTemplatesWnd : public QDialog, public TSeqNoTemplatesTarget {
  public:
    // The copy keeps edits apart from the settings: what a test adds to it reaches them only
    // through SaveToSettings.
    void LoadFromSettings() override { working.Copy(*Settings().SerialNoTemplates); }
    void SaveToSettings() override { Settings().SerialNoTemplates->Copy(working); }
    TSerialNoTemplates working;
};

// The message-templates editor: confirming it adds one template.
class TTestMessageTemplatesWnd : public QDialog, public TMessageTemplatesTarget {
  public:
    // The parameter hides the member of the same name, hence this->. The face and size are kept so
    // that a test can see what the page handed over.
    void SetFontFace(const QString& face) override { this->face = face; }
    void SetFontSize(int size) override { this->size = size; }
    void LoadTemplates(const TMessageTemplates& templates) override { working.Copy(templates); }
    // Copies outwards, from the working copy into the templates it is given.
    void StoreTemplates(TMessageTemplates& templates) override { templates.Copy(working); }
    TMessageTemplates working;
    QString face;
    // Stays -1 until the page passes a size.
    int size = -1;
};

// Searches the whole tree below the given widget, so a name used in several places has to be
// looked up from its own page or frame. A missing control is noted by name and comes back as null;
// an ASSERT is not possible in a function that returns a value.
template <typename TControl>
TControl* Find(QWidget* window, const char* name) {
    auto* control = window->findChild<TControl*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

TTestOptionFrame* Option(QWidget* window, const char* name) {
    return dynamic_cast<TTestOptionFrame*>(Find<QWidget>(window, name));
}

class SettingsWnd : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the application is installed, and overwritten for each test, as each has its
        // own scratch folder. The tests look for zm.ini in this folder.
        setenv("ZELMORA_HOME", FFolder.Folder().c_str(), 1);
        InstallShellApplication();
        translation::LoadEmbeddedGUILanguages();
        translation::LoadDocLanguages(FFolder.Path(""));
        GLS_ActivateShell(0);
        // Hands over the address of a fixture member, so the global settings are usable only as
        // long as this test lives; the next SetUp sets its own.
        SetSettings(&FSettings);
        // The captions and messages the tests expect are Polish unless a test switches the
        // language.
        FSettings.GUILanguage = translation::kLangPolish;
        FSettings.DocTranslHint = false;
        FSettings.SerialNoTemplatesHint = false;
    }

    // The factory keeps its own copy of the values, so it can build a fresh frame for every window
    // opened later.
    static void RegisterOption(const std::string& className, std::vector<int> values) {
        RegisterSettingsFrame(className, [values](const TApplicationServices&) {
            return std::make_unique<TTestOptionFrame>(values);
        });
    }
    // Call it before Open. The numbers are the values each frame offers in the order of its items,
    // which for several frames is not the order of the numbers, so pages must go through GetValue
    // and SetValue.
    static void RegisterTestFrames() {
        RegisterOption("TTerritorialityFrame", {0, 1, 2});
        RegisterOption("TPaymentModeFrame", {0, 1, 2, 3, 4, 5, 6, 7});
        RegisterOption("TDiscountTypeFrame", {1, 3, 2, 0});
        RegisterOption("TVatRRFundFrame", {100, 0, 1, 2, 3, 4, 5, 6, 7, 8});
        RegisterOption("TPaymentTimingFrame", {0, 1, 2, 3});
        RegisterOption("TDocumentTypeFrame", {1, 2, 3, 9, 7, 10});
        RegisterOption("TRRPrintedByFrame", {0, 1});
        RegisterOption("TInvoiceModeFrame", {1, 2, 3});
        RegisterOption("TRemittanceTypeFrame", {0, 1});
        RegisterOption("TRemittancePurposeFrame", {0, 1});
        RegisterOption("TRemittancePaymentModeFrame", {0, 1});
        RegisterOption("TSerialNoModeFrame", {0, 1, 2});
        RegisterSettingsFrame("TSellerFrame", [](const TApplicationServices&) {
            return std::make_unique<TTestSellerFrame>();
        });
    }

    // A new window, shown (which loads every page).
    std::unique_ptr<TSettingsWnd> Open() {
        auto window = std::make_unique<TSettingsWnd>(TestWindowServices());
        window->show();
        // Waits until the window is really on the screen, because the tests go on to ask about
        // visibility and focus.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // Returns the page so that the caller can search for controls in it alone. Selecting it also
    // makes its controls visible, which some checks need.
    QWidget* ShowPage(TSettingsWnd* window, const char* name) {
        TSettingsFrame* page = window->FindPage(name);
        EXPECT_NE(page, nullptr) << name;
        window->SelectPage(page);
        return page;
    }
    // Clicks OK; the text of the message box it shows (answered with its
    // default button), empty when none.
    static QString ClickOk(TSettingsWnd* window) {
        // A message box opened by the click runs its own event loop, so the click does not return
        // until the box is answered. The timer set up here ticks inside that loop, takes the box,
        // notes its text and presses a button. If several boxes come up, the text of the last one
        // is returned.
        QString shown;
        bool answered = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QMessageBox* box = TakeBoxToAnswer()) {
                shown = box->text();
                answered = true;
                // OK is pressed where the box has it, else Yes, so a question is answered with
                // consent.
                ClickBoxButton(box, box->standardButtons().testFlag(QMessageBox::Ok)
                                        ? QMessageBox::Ok
                                        : QMessageBox::Yes);
            }
        });
        // Every 10 ms, started before the click that may block.
        watch.start(10);
        QTest::mouseClick(Find<QPushButton>(window, "BOK"), Qt::LeftButton);
        // Stopped before the function ends, as the handler writes into its local variables.
        watch.stop();
        return answered ? shown : QString();
    }

    TScratchFolder FFolder;
    // The keys a test sets here before Open are what the pages show; after a save the test reads
    // the result from here.
    TMySettings FSettings;
};

TEST_F(SettingsWnd, PagesInOrderWithSellerSelectedAndTheirCaptions) {
    // No frames are registered, as the list and the captions do not need them.
    auto window = Open();
    EXPECT_EQ(window->objectName(), "SettingsWnd");
    auto* list = Find<QListWidget>(window.get(), "LVPages");
    const QStringList expected = {"Sprzedawca",         "Baza danych",   "Lokalizacja",
                                  "Dokumenty",          "Sprzedaż",      "Faktury",
                                  "Polecenia przelewu", "Dowody wpłaty", "Płatności",
                                  "Podpis cyfrowy",     "Poczta e-mail"};
    // Asserted first, because the loop uses the same index for both lists.
    ASSERT_EQ(list->count(), expected.size());
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->text(), expected[i]);
    EXPECT_EQ(window->GetActivePage(), window->FindPage("SettingsPageSeller"));
    EXPECT_EQ(Find<QLabel>(window.get(), "PTitle")->text(), "Sprzedawca");
    EXPECT_TRUE(window->FindPage("SettingsPageSeller")->isVisible());
    EXPECT_FALSE(window->FindPage("SettingsPageEmail")->isVisible());

    // The main window's languages command opens the localisation page.
    static_cast<TSettingsPagesTarget*>(window.get())->SelectLocalizationPage();
    EXPECT_EQ(window->GetActivePage(), window->FindPage("SettingsPageLocalization"));
    EXPECT_EQ(Find<QLabel>(window.get(), "PTitle")->text(), "Lokalizacja");
    EXPECT_TRUE(window->FindPage("SettingsPageLocalization")->isVisible());
}

// Checks that OK looks at the pages before it stores anything: a fault on one page must also hold
// back a good change made on another.
TEST_F(SettingsWnd, IncompleteAccountStopsOkOnTheEmailPageAndStoresNothing) {
    RegisterTestFrames();
    FSettings.Name = "Stara nazwa";
    auto window = Open();
    // The change on the seller page is valid; it is the witness that nothing was stored.
    dynamic_cast<TTestSellerFrame*>(Find<QWidget>(window.get(), "SellerFrame"))
        ->name->setText("Nowa nazwa");
    QWidget* email = ShowPage(window.get(), "SettingsPageEmail");
    Find<QCheckBox>(email, "CBConfigureSMTP")->click();
    Find<QLineEdit>(email, "ELogin")->setText("jan");
    Find<QLineEdit>(email, "EFrom")->setText("jan@example.com");
    // A host of spaces counts as missing, since the field is trimmed.
    Find<QLineEdit>(email, "EHost")->setText("   ");
    // Goes back to the seller page, so that it is OK which has to bring up the e-mail page.
    window->SelectPage(window->FindPage("SettingsPageSeller"));

    const QString shown = ClickOk(window.get());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Aby skonfigurować dostęp")))
        << shown.toStdString();
    EXPECT_EQ(window->GetActivePage(), window->FindPage("SettingsPageEmail"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(FSettings.Name, "Stara nazwa");
    EXPECT_FALSE(FSettings.ConfigureSMTP);
    EXPECT_FALSE(std::filesystem::exists(FFolder.Path("zm.ini")));

    // With the host the same OK stores every page and writes the file.
    Find<QLineEdit>(email, "EHost")->setText(" smtp.example.com ");
    // An empty result means that no message box came up.
    EXPECT_EQ(ClickOk(window.get()), QString());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(FSettings.Name, "Nowa nazwa");
    EXPECT_TRUE(FSettings.ConfigureSMTP);
    // The spaces typed around the host are gone in the settings.
    EXPECT_EQ(FSettings.Host, "smtp.example.com");
    EXPECT_TRUE(std::filesystem::exists(FFolder.Path("zm.ini")));
}

TEST_F(SettingsWnd, PortTextsAndTheEncryptionChoice) {
    auto window = Open();
    QWidget* email = ShowPage(window.get(), "SettingsPageEmail");
    auto* port = Find<QComboBox>(email, "CBPort");
    struct Case {
        const char* text;
        int stored;
    };
    // Spaces around the number are allowed, and 65535 is the highest port. It comes last on
    // purpose of the checks below, which expect 65535 to stay stored after each refused text.
    for (const Case& c : {Case{" 587 ", 587}, Case{"2525", 2525}, Case{"65535", 65535}}) {
        port->setCurrentText(c.text);
        window->FindPage("SettingsPageEmail")->SaveSettings();
        EXPECT_EQ(FSettings.Port, c.stored) << c.text;
    }
    // While no account is configured the port can be neither corrected nor
    // used: a text it refuses keeps the stored port.
    port->setCurrentText("abc");
    // Saves the page directly instead of clicking OK, so the window stays open for the next texts.
    window->FindPage("SettingsPageEmail")->SaveSettings();
    EXPECT_EQ(FSettings.Port, 65535);

    // A port that is no whole number from 1 to 65535 is refused when OK is
    // clicked, naming the form, the cursor in the port with the text
    // selected; nothing becomes 25.
    Find<QCheckBox>(email, "CBConfigureSMTP")->click();
    // 0 and 65536 lie just outside the range, 1e3 would be 1000 to a reader of floating-point
    // numbers, and 25,5 must not be cut to 25.
    for (const char* typed : {"abc", "0", "-4", "", "1e3", "65536", "25,5"}) {
        SCOPED_TRACE(typed);
        port->setCurrentText(typed);
        const std::string refused = ClickOk(window.get()).toStdString();
        // The reason, then the form the port takes.
        EXPECT_NE(refused.find("65535"), std::string::npos) << refused;
        // The message repeats the text as typed, so the user sees which entry is meant.
        EXPECT_NE(refused.find(typed), std::string::npos) << refused;
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->focusWidget(), port);
        // The refused text is still there to be corrected, neither cleared nor replaced by the
        // stored port.
        EXPECT_EQ(port->currentText(), typed);
        EXPECT_EQ(port->lineEdit()->selectedText(), port->currentText());
        EXPECT_EQ(FSettings.Port, 65535);
    }

    // The port and the encryption are linked from here on; the arrow keys below need the focus in
    // the encryption combo.
    auto* ssl = Find<QComboBox>(email, "CBUseSSL");
    ssl->setFocus();
    // The port follows the encryption only while it is the other choice's
    // default (or empty); a port the user typed stays.
    struct Choice {
        // One round: the port typed without encryption, the port after switching TLS/SSL on, and
        // the port after switching it off again.
        const char* typed;
        const char* afterSsl;
        const char* afterNone;
    };
    for (const Choice& c :
         {Choice{"25", "465", "25"}, Choice{"", "465", "25"}, Choice{"2465", "2465", "2465"},
          Choice{"587", "587", "587"}, Choice{"465", "465", "25"}}) {
        SCOPED_TRACE(c.typed);
        // The encryption is reset before the port is typed, so that this change cannot rewrite the
        // text set in the next line.
        ssl->setCurrentIndex(0);
        port->setCurrentText(c.typed);
        // A key press, unlike setCurrentIndex, also emits the signal Qt keeps for choices made by
        // the user.
        QTest::keyClick(ssl, Qt::Key_Down);
        EXPECT_EQ(ssl->currentText(), "TLS/SSL");
        EXPECT_EQ(port->currentText(), c.afterSsl);
        QTest::keyClick(ssl, Qt::Key_Up);
        EXPECT_EQ(ssl->currentIndex(), 0);
        // For 465 typed by hand this gives 25: with encryption on it stayed as it was, but on the
        // way back it equals the default of the other choice and is replaced. 587 and 2465 are no
        // defaults and stay both times.
        EXPECT_EQ(port->currentText(), c.afterNone);
    }
    port->setCurrentText("2465");
    QTest::keyClick(ssl, Qt::Key_Down);
    window->FindPage("SettingsPageEmail")->SaveSettings();
    EXPECT_TRUE(FSettings.UseSSL);
    // The unusual port is kept although the encryption was changed after it was typed.
    EXPECT_EQ(FSettings.Port, 2465);
}

TEST_F(SettingsWnd, EmailPageFieldsTrimmedPriorityFontAndAccountEnabling) {
    FSettings.Priority = 3;
    FSettings.DefaultFontFace = "Tahoma";
    FSettings.DefaultFontSize = 14;
    FSettings.Password = "tajne";
    auto window = Open();
    QWidget* page = ShowPage(window.get(), "SettingsPageEmail");
    // Priorities are stored counting from 1 and the combo counts from 0, so 3 shows as index 2,
    // and index 0 chosen below is stored as 1.
    EXPECT_EQ(Find<QComboBox>(page, "CBPriority")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>(page, "CBDefaultFontFace")->currentText(), "Tahoma");
    EXPECT_EQ(Find<QComboBox>(page, "CBDefaultFontSize")->currentText(), "14");
    EXPECT_EQ(Find<QLineEdit>(page, "EPassword")->echoMode(), QLineEdit::Password);
    // No account is configured yet, so the account fields and the password note are disabled until
    // the box is ticked.
    EXPECT_FALSE(Find<QLineEdit>(page, "ELogin")->isEnabled());
    EXPECT_FALSE(Find<QLabel>(page, "LPasswordNote")->isEnabled());
    Find<QCheckBox>(page, "CBConfigureSMTP")->click();
    EXPECT_TRUE(Find<QLineEdit>(page, "ELogin")->isEnabled());
    EXPECT_TRUE(Find<QComboBox>(page, "CBUseSSL")->isEnabled());

    Find<QLineEdit>(page, "ELogin")->setText("  jan  ");
    Find<QComboBox>(page, "CBPriority")->setCurrentIndex(0);
    // Index 4 is Verdana; the settings keep the name of the font, not its place in the list.
    Find<QComboBox>(page, "CBDefaultFontFace")->setCurrentIndex(4);
    Find<QComboBox>(page, "CBDefaultFontSize")->setCurrentText("duży");
    window->FindPage("SettingsPageEmail")->SaveSettings();
    EXPECT_EQ(FSettings.Login, "jan");
    EXPECT_EQ(FSettings.Priority, 1);
    EXPECT_EQ(FSettings.DefaultFontFace, "Verdana");
    EXPECT_EQ(FSettings.DefaultFontSize, 14);  // not a number: kept
    // A readable size is stored after the refused one, which shows that the page did not stay
    // stuck on the old value.
    Find<QComboBox>(page, "CBDefaultFontSize")->setCurrentText("9");
    window->FindPage("SettingsPageEmail")->SaveSettings();
    EXPECT_EQ(FSettings.DefaultFontSize, 9);
}

TEST_F(SettingsWnd, PaymentModeAndTimingEnableTheTermControls) {
    RegisterTestFrames();
    FSettings.PaymentType = 1;
    FSettings.PaymentTiming = 1;
    auto window = Open();
    QWidget* page = ShowPage(window.get(), "SettingsPageSales");
    TTestOptionFrame* mode = Option(page, "PaymentModeFrame");
    TTestOptionFrame* timing = Option(page, "PaymentTimingFrame");
    auto* counter = Find<QSpinBox>(page, "EPaymentTimingCounter");
    auto* label = Find<QLabel>(page, "LPaymentTiming");
    // A pair of chosen values, and whether the timing frame and the day counter should then be
    // enabled.
    struct Case {
        int mode, timing;
        bool timingOn, counterOn;
    };
    // Mode 7 switches both off whatever the timing is. In the other modes tried the timing is on,
    // and the counter follows it except for timing 0: the pair 1, 0 gives timing on and counter
    // off.
    for (const Case& c : {Case{1, 1, true, true}, Case{7, 1, false, false}, Case{1, 0, true, false},
                          Case{7, 0, false, false}, Case{0, 3, true, true}}) {
        timing->SetValue(c.timing);
        mode->SetValue(c.mode);
        EXPECT_EQ(timing->GetEnabled(), c.timingOn) << c.mode << "/" << c.timing;
        EXPECT_EQ(counter->isEnabled(), c.counterOn) << c.mode << "/" << c.timing;
        // The label belongs to both controls and stays enabled while at least one of them is.
        EXPECT_EQ(label->isEnabled(), c.timingOn || c.counterOn);
    }
}

TEST_F(SettingsWnd, DiscountShownForAllProductsAndReadWithTheUserLocale) {
    RegisterTestFrames();
    // Set before the window is opened, so the page already writes its numbers with a decimal
    // comma.
    TCommaLocale locale;
    FSettings.DiscountType = 0;
    // Stored as a fraction and shown in percent: 0.125 times 100 is 12,5.
    FSettings.DiscountValue = 0.125;
    auto window = Open();
    QWidget* page = ShowPage(window.get(), "SettingsPageSales");
    auto* discount = Find<QLineEdit>(page, "EDiscount");
    EXPECT_EQ(discount->text(), "12,5");
    // Type 0 hides the field although a value is stored; type 2 brings it out with its percent
    // label.
    EXPECT_FALSE(discount->isVisible());
    Option(page, "DiscountTypeFrame")->SetValue(2);
    EXPECT_TRUE(discount->isVisible());
    EXPECT_TRUE(Find<QLabel>(page, "LDiscountPercent")->isVisible());

    struct Case {
        const char* typed;
        double stored;
    };
    // 5,5 percent is stored as 0.055. A decimal point is read like a comma, so 2.5 gives 0.025,
    // and this last value is the one the refused texts below must leave in place.
    for (const Case& c : {Case{"5,5", 0.055}, Case{"100", 1.0}, Case{"2.5", 0.025}}) {
        discount->setText(c.typed);
        window->FindPage("SettingsPageSales")->SaveSettings();
        EXPECT_DOUBLE_EQ(FSettings.DiscountValue, c.stored) << c.typed;
    }
    // A discount below 0 or above 100 % is refused, never made positive or
    // clamped.
    for (const char* typed : {"-7", "100,01"}) {
        discount->setText(typed);
        const std::string refused = ClickOk(window.get()).toStdString();
        EXPECT_NE(refused.find(typed), std::string::npos) << refused;
        EXPECT_NE(
            refused.find("Pole przyjmuje procent od 0 do 100 (miejsca po przecinku: najwyżej 2)."),
            std::string::npos)
            << refused;
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->focusWidget(), discount);
        // The last value saved with success is still there.
        EXPECT_DOUBLE_EQ(FSettings.DiscountValue, 0.025);
    }
    // The type was stored by the direct saves above, and the refusals have not changed it.
    EXPECT_EQ(FSettings.DiscountType, 2);
    // A discount of more decimals than it keeps is refused when OK is
    // clicked, naming the two places, never rounded (0,005 % was 0,01 %).
    for (const char* typed : {"3,333", "0,005"}) {
        discount->setText(typed);
        const std::string refused = ClickOk(window.get()).toStdString();
        EXPECT_NE(refused.find("ma za dużo miejsc po przecinku"), std::string::npos) << refused;
        EXPECT_NE(refused.find("najwyżej 2"), std::string::npos) << refused;
        EXPECT_TRUE(window->isVisible());
        EXPECT_DOUBLE_EQ(FSettings.DiscountValue, 0.025);
    }
    // Text that does not read is refused by the page's check when OK is
    // clicked, with a box, before anything is stored.
    discount->setText("abc");
    const std::string shown = ClickOk(window.get()).toStdString();
    // rfind with position 0 tests that the message starts with this text.
    EXPECT_EQ(shown.rfind("„abc” nie jest liczbą.", 0), 0u) << shown;  // the Polish GUI
    EXPECT_TRUE(window->isVisible());
    // The page protects itself as well: saved directly, without the check made by OK, it throws
    // instead of storing something.
    EXPECT_THROW(window->FindPage("SettingsPageSales")->SaveSettings(), ETypedNumber);
    EXPECT_DOUBLE_EQ(FSettings.DiscountValue, 0.025);
}

// Every number of the settings pages typed with the whole table and
// confirmed by OK: the settings, and the settings file read again as at the
// next start, hold exactly what was typed; or OK refuses it in its field,
// with one box naming it, and nothing is stored.
TEST_F(SettingsWnd, EveryNumberIsStoredExactlyAsTypedOrRefused) {
    RegisterTestFrames();
    TCommaLocale locale;
    // A number field and the way to read its key. The reader takes the settings as an argument, so
    // it serves the settings in memory as well as those read back from the file; whole numbers
    // become double without loss.
    struct TField {
        const char* page;
        const char* control;
        std::function<double(const TMySettings&)> stored;
    };
    const TField fields[] = {
        {"SettingsPageSales", "CBTaxRate", [](const TMySettings& s) { return s.TaxRate; }},
        {"SettingsPageSales", "CBTaxRateRR", [](const TMySettings& s) { return s.TaxRateRR; }},
        {"SettingsPageSales", "EDiscount", [](const TMySettings& s) { return s.DiscountValue; }},
        {"SettingsPageSales", "EPaymentTimingCounter",
         [](const TMySettings& s) { return s.PaymentTimingCount; }},
        {"SettingsPageEmail", "CBPort", [](const TMySettings& s) { return s.Port; }},
        {"SettingsPageEmail", "CBDefaultFontSize",
         [](const TMySettings& s) { return s.DefaultFontSize; }},
        {"SettingsPageSlips", "ETransferTopMargin",
         [](const TMySettings& s) { return s.RemittanceTop; }},
        {"SettingsPageSlips", "ETransferLeftMargin",
         [](const TMySettings& s) { return s.RemittanceLeft; }},
        {"SettingsPageSlips", "ETransferCopyCount",
         [](const TMySettings& s) { return s.RemittanceCopyCount; }},
    };
    for (const TField& f : fields) {
        // Every field in reach: the discount of all products, a payment
        // term counted in days, an account configured.
        FSettings.DiscountType = 2;
        // Set again for every field, as the rounds before have stored their own numbers in the
        // same settings.
        FSettings.PaymentType = 1;
        FSettings.PaymentTiming = 1;
        FSettings.ConfigureSMTP = true;
        FSettings.Login = "biuro";
        FSettings.From = "biuro@example.pl";
        FSettings.Host = "smtp.example.pl";
        auto window = Open();
        QWidget* page = ShowPage(window.get(), f.page);
        auto* control = Find<QWidget>(page, f.control);
        // The text is typed into a line edit in all three cases: the control itself, the editor of
        // an editable combo, or the editor inside a spin box, which Qt does not hand out and which
        // is therefore searched for as a child.
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (auto* combo = qobject_cast<QComboBox*>(control))
            edit = combo->lineEdit();
        if (qobject_cast<QSpinBox*>(control) != nullptr)
            edit = control->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << f.control;
        // Keys sent to a disabled or hidden field would do nothing, so the setup is checked before
        // any text is judged.
        ASSERT_TRUE(edit->isEnabled() && edit->isVisibleTo(window.get())) << f.control;
        TNumberField field;
        // The limits and the number of decimals come from the field, so the test need not repeat
        // them for each control.
        ASSERT_TRUE(NumberFieldOf(edit, field)) << f.control;
        // A negative number, an exponent, too many decimals, letters, nothing, a very large number
        // with spaces, and two ordinary numbers. Which of them are right depends on the field: 0,5
        // may suit a rate but not a port.
        std::vector<std::string> texts = {
            "-7", "1e3", "1,23456", "12,345", "abc", "", "1 000 000 000 000", "7", "0,5"};
        // The limits themselves are added, written as a user would type them, since a wrong
        // comparison shows at the edges first.
        texts.push_back(TrimTrailingZeros(FormatNumber(field.Max, field.Places, true)));
        texts.push_back(TrimTrailingZeros(FormatNumber(field.Min, field.Places, true)));
        // Marks the tax rate combos, which also take words such as zw. and are therefore read with
        // TextToTaxRate below.
        const bool rateWords = edit->property("zelmoraRateWords").toBool();
        // Only the field's rules and this flag are carried on. The page, control and editor
        // pointers belong to the window destroyed here and are looked up anew after each Open.
        window.reset();
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(f.control) + " [" + text + "]");
            // Stays empty when the reader throws, and that means OK has to refuse the text.
            std::optional<double> expected;
            try {
                expected = rateWords ? TextToTaxRate(text) : ReadFieldNumber(text, field).Value;
            } catch (const ETypedNumber&) {
            }
            // A new window for each text, so that no refused text or focus is left from the round
            // before. The old one is destroyed only once the new one is open.
            window = Open();
            page = ShowPage(window.get(), f.page);
            control = Find<QWidget>(page, f.control);
            edit = qobject_cast<QLineEdit*>(control);
            if (auto* combo = qobject_cast<QComboBox*>(control))
                edit = combo->lineEdit();
            if (qobject_cast<QSpinBox*>(control) != nullptr)
                edit = control->findChild<QLineEdit*>();
            // What the last accepted text left behind, which a refusal must not touch.
            const double before = f.stored(FSettings);
            control->setFocus(Qt::TabFocusReason);
            // With the old text selected, the first key typed replaces it.
            edit->selectAll();
            // Typing an empty text would send no key at all and leave the old text, so Backspace
            // deletes the selection instead.
            if (text.empty())
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString::fromStdString(text));
            // Makes sure that the control let every character in: if it swallowed the minus of -7,
            // the round would test 7.
            ASSERT_EQ(edit->text().toStdString(), text);
            const std::string shown = ClickOk(window.get()).toStdString();
            if (!expected) {
                EXPECT_NE(shown.find(text), std::string::npos) << shown;
                EXPECT_TRUE(window->isVisible());
                // The focus is compared with the control, not with its inner editor.
                EXPECT_EQ(window->focusWidget(), control);
                // The refused text selected whole, so that the correction
                // typed at once replaces it.
                EXPECT_EQ(edit->selectedText(), edit->text());
                EXPECT_EQ(edit->hasSelectedText(), !text.empty());
                // Compared exactly, as nothing may have been written.
                EXPECT_EQ(f.stored(FSettings), before);
                continue;
            }
            EXPECT_EQ(shown, "");
            // Asserted, because without an accepted window the stored values below would mean
            // nothing.
            ASSERT_EQ(window->result(), QDialog::Accepted);
            // Exact, without the tolerance of a double comparison: the page has to arrive at the
            // same number as the reader.
            EXPECT_EQ(f.stored(FSettings), *expected);
            // A fresh object filled from the file alone, so a number that was right in memory but
            // written with too few digits would show.
            TMySettings reread;
            reread.LoadFromFile(RealFileSystem(), FFolder.Path("zm.ini"));
            EXPECT_EQ(f.stored(reread), *expected);
        }
    }
}

TEST_F(SettingsWnd, SaleTaxRatesUnitAndFundConversions) {
    RegisterTestFrames();
    TCommaLocale locale;
    // Negative rates stand for words: -1 shows as zw., and n.p. chosen below is stored as -2.
    FSettings.TaxRate = -1;
    FSettings.TaxRateRR = 6.5;
    FSettings.CompensateVatRRFund = false;
    // The fund number is 4, but with compensation off the frame must show 100, its value for no
    // compensation.
    FSettings.VatRRFund = 4;
    auto window = Open();
    QWidget* page = ShowPage(window.get(), "SettingsPageSales");
    auto* rate = Find<QComboBox>(page, "CBTaxRate");
    EXPECT_EQ(rate->currentText(), "zw.");
    EXPECT_EQ(rate->itemText(7), "n.p.");
    EXPECT_EQ(Find<QComboBox>(page, "CBTaxRateRR")->currentText(), "6,5");
    EXPECT_EQ(Option(page, "VatRRFundFrame")->GetValue(), 100);

    rate->setCurrentText("n.p.");
    Find<QComboBox>(page, "CBTaxRateRR")->setCurrentText("7");
    Find<QComboBox>(page, "CBUnit")->setCurrentText("  kg ");
    Option(page, "VatRRFundFrame")->SetValue(3);
    // One choice sets two keys: 3 stores the fund number 3 and switches the compensation on.
    window->FindPage("SettingsPageSales")->SaveSettings();
    EXPECT_EQ(FSettings.TaxRate, -2);
    EXPECT_EQ(FSettings.TaxRateRR, 7);
    EXPECT_EQ(FSettings.Unit, "kg");
    EXPECT_EQ(FSettings.VatRRFund, 3);
    EXPECT_TRUE(FSettings.CompensateVatRRFund);

    // Back to 100 switches the compensation off again.
    Option(page, "VatRRFundFrame")->SetValue(100);
    window->FindPage("SettingsPageSales")->SaveSettings();
    EXPECT_FALSE(FSettings.CompensateVatRRFund);
}

// The margin scheme of the business: "not chosen" and the act's four
// schemes by their numbers, shown and kept as chosen.
TEST_F(SettingsWnd, TheMarginSchemeIsShownAndKept) {
    RegisterTestFrames();
    // The number of the scheme is its index in the combo: 2 shows the third text, and index 4 is
    // stored as 4.
    FSettings.MarginScheme = 2;
    auto window = Open();
    QWidget* page = ShowPage(window.get(), "SettingsPageInvoices");
    auto* scheme = Find<QComboBox>(page, "CBMarginScheme");
    ASSERT_EQ(scheme->count(), 5);
    EXPECT_EQ(scheme->itemText(0), QString::fromUtf8("nie wybrano"));
    EXPECT_EQ(scheme->itemText(1), QString::fromUtf8("dla biur podróży"));
    EXPECT_EQ(scheme->itemText(4), QString::fromUtf8("przedmioty kolekcjonerskie i antyki"));
    EXPECT_EQ(scheme->currentText(), QString::fromUtf8("towary używane"));
    // The label is tied to the combo, so its shortcut key leads there.
    EXPECT_EQ(Find<QLabel>(page, "LMarginScheme")->buddy(), scheme);

    scheme->setCurrentIndex(4);
    window->FindPage("SettingsPageInvoices")->SaveSettings();
    EXPECT_EQ(FSettings.MarginScheme, 4);
    // Not chosen has to be storable too, so that a scheme once set can be taken back.
    scheme->setCurrentIndex(0);
    window->FindPage("SettingsPageInvoices")->SaveSettings();
    EXPECT_EQ(FSettings.MarginScheme, 0);
}

TEST_F(SettingsWnd, RemittanceOptionsAndTheTypeRule) {
    RegisterTestFrames();
    FSettings.RemittanceAutoCreate = true;
    // None of the three radio buttons stands for 3, so none is checked. Saving with none checked
    // keeps the stored number instead of replacing it with some default.
    FSettings.RemittanceAutoCreateOption = 3;
    FSettings.RemittancePurpose = 1;
    auto window = Open();
    QWidget* page = ShowPage(window.get(), "SettingsPageSlips");
    const char* radios[] = {"RBRemittanceAutoCreateTransfer",
                            "RBRemittanceAutoCreateCashOnDelivery", "RBRemittanceAutoCreateAny"};
    for (const char* name : radios)
        EXPECT_FALSE(Find<QRadioButton>(page, name)->isChecked()) << name;
    window->FindPage("SettingsPageSlips")->SaveSettings();
    EXPECT_EQ(FSettings.RemittanceAutoCreateOption, 3);

    // Now a button is checked, and its number, 4, replaces the 3.
    Find<QRadioButton>(page, "RBRemittanceAutoCreateAny")->click();
    window->FindPage("SettingsPageSlips")->SaveSettings();
    EXPECT_EQ(FSettings.RemittanceAutoCreateOption, 4);
    // The option was on, so this click turns it off and the three choices with it.
    Find<QCheckBox>(page, "CBRemittanceAutoCreate")->click();
    for (const char* name : radios)
        EXPECT_FALSE(Find<QRadioButton>(page, name)->isEnabled()) << name;

    // The seller paying the customer: the form goes to the customer.
    TTestOptionFrame* purpose = Option(page, "RemittancePurposeFrame");
    EXPECT_EQ(purpose->GetValue(), 1);
    EXPECT_TRUE(purpose->GetEnabled());
    // Type 1 forces the purpose from 1 to 0 and locks it. Going back to type 0 unlocks the frame
    // again.
    Option(page, "RemittanceTypeFrame")->SetValue(1);
    EXPECT_EQ(purpose->GetValue(), 0);
    EXPECT_FALSE(purpose->GetEnabled());
    Option(page, "RemittanceTypeFrame")->SetValue(0);
    EXPECT_TRUE(purpose->GetEnabled());
}

TEST_F(SettingsWnd, PaymentReceiptAndPaymentsPages) {
    FSettings.PaymentReceiptAutoCreate = false;
    // 2 is the button for any payment. It is shown as checked although the option is off and the
    // button disabled, so the choice is not lost from sight.
    FSettings.PaymentReceiptAutoCreateOption = 2;
    FSettings.StorePaymentInformation = false;
    FSettings.CardAutoPaid = true;
    auto window = Open();
    QWidget* receipts = ShowPage(window.get(), "SettingsPagePaymentReceipts");
    EXPECT_TRUE(Find<QRadioButton>(receipts, "RBPaymentReceiptAutoCreateAny")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(receipts, "RBPaymentReceiptAutoCreateAny")->isEnabled());
    Find<QCheckBox>(receipts, "CBPaymentReceiptAutoCreate")->click();
    EXPECT_TRUE(Find<QRadioButton>(receipts, "RBPaymentReceiptAutoCreatePaidInCash")->isEnabled());
    // This button is stored as 1.
    Find<QRadioButton>(receipts, "RBPaymentReceiptAutoCreatePaidInCash")->click();

    QWidget* payments = ShowPage(window.get(), "SettingsPagePayments");
    EXPECT_FALSE(Find<QCheckBox>(payments, "CBCard")->isEnabled());
    EXPECT_FALSE(Find<QLabel>(payments, "LAutoPaidNote")->isEnabled());
    Find<QCheckBox>(payments, "CBStorePaymentInformation")->click();
    EXPECT_TRUE(Find<QCheckBox>(payments, "CBCard")->isEnabled());
    // The card was set to be paid automatically, so this click clears it, while the click on cash
    // sets that one. Both keys must follow their own box.
    Find<QCheckBox>(payments, "CBCard")->click();
    Find<QCheckBox>(payments, "CBCash")->click();

    // One OK stores both pages, although only the second is showing.
    ClickOk(window.get());
    EXPECT_TRUE(FSettings.PaymentReceiptAutoCreate);
    EXPECT_EQ(FSettings.PaymentReceiptAutoCreateOption, 1);
    EXPECT_TRUE(FSettings.StorePaymentInformation);
    EXPECT_FALSE(FSettings.CardAutoPaid);
    EXPECT_TRUE(FSettings.CashAutoPaid);
}

TEST_F(SettingsWnd, StateCodeBitsAndLanguages) {
    // A stored number and the three boxes it should tick. The boxes are the bits 1, 2 and 4: 5 is
    // 1 + 4, so local and export are ticked and intra is not.
    struct Case {
        int stored;
        bool local, intra, exportSale;
    };
    // The last case carries a bit that has no box. 7 + 8 ticks all three, and the save leaves 15 &
    // 7, which is 7.
    for (const Case& c : {Case{0, false, false, false}, Case{2, false, true, false},
                          Case{5, true, false, true}, Case{7 + 8, true, true, true}}) {
        FSettings.StateCode = c.stored;
        auto window = Open();
        QWidget* page = ShowPage(window.get(), "SettingsPageLocalization");
        EXPECT_EQ(Find<QCheckBox>(page, "CBLocal")->isChecked(), c.local) << c.stored;
        EXPECT_EQ(Find<QCheckBox>(page, "CBIntraCommunity")->isChecked(), c.intra) << c.stored;
        EXPECT_EQ(Find<QCheckBox>(page, "CBExport")->isChecked(), c.exportSale) << c.stored;
        window->FindPage("SettingsPageLocalization")->SaveSettings();
        EXPECT_EQ(FSettings.StateCode, c.stored & 7) << c.stored;
    }
    FSettings.DocsLanguage = translation::kLangGerman;
    auto window = Open();
    QWidget* page = ShowPage(window.get(), "SettingsPageLocalization");
    // Both language frames hold a combo named CBLanguage, so each is searched for within its own
    // frame.
    auto* gui = Find<QWidget>(page, "GUILanguageFrame")->findChild<QComboBox*>("CBLanguage");
    auto* doc = Find<QWidget>(page, "DocLanguageFrame")->findChild<QComboBox*>("CBLanguage");
    EXPECT_EQ(gui->currentText(), "Polski (PL)");
    EXPECT_EQ(Find<QGroupBox>(page, "GBStateCode")->title().toStdString(),
              "Kod „PL” przed NIP sprzedawcy na dokumentach sprzedaży:");
    EXPECT_TRUE(Find<QLabel>(page, "LGUILanguageNote")->isVisible());
    EXPECT_EQ(Find<QLabel>(page, "LGUILanguageNote")->text().toStdString(),
              "Okna otwarte w chwili zmiany języka mogą do ponownego otwarcia pokazywać część "
              "tekstów w poprzednim języku.");
    EXPECT_EQ(doc->currentText(), "Niemiecki");
    EXPECT_EQ(doc->count(), 6);
    // Index 3 is stored as the first user language, so the combo's index is translated into a
    // language code.
    doc->setCurrentIndex(3);
    window->FindPage("SettingsPageLocalization")->SaveSettings();
    EXPECT_EQ(FSettings.DocsLanguage, translation::kLangUser1);
}

TEST_F(SettingsWnd, OkWithEnglishSwitchesOpenWindowsAndCancelKeepsEverything) {
    auto window = Open();
    QWidget* page = ShowPage(window.get(), "SettingsPageLocalization");
    auto* gui = Find<QWidget>(page, "GUILanguageFrame")->findChild<QComboBox*>("CBLanguage");
    // Index 1 is English, as the OK further down confirms.
    gui->setCurrentIndex(1);
    Find<QCheckBox>(page, "CBExport")->click();
    // Cancel after two changes on the page: neither the settings nor the loaded language may move.
    Find<QPushButton>(window.get(), "BCancel")->click();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(FSettings.GUILanguage, translation::kLangPolish);
    // The click on export would have added 4 and given 6.
    EXPECT_EQ(FSettings.StateCode, 2);
    EXPECT_EQ(translation::LoadedGUILanguage(), translation::kLangPolish);

    // Showing again reloads the pages from the settings.
    window->show();
    // The same window is shown again, so the pointers to its controls are still good, and the
    // cancelled choice is gone from them.
    EXPECT_EQ(gui->currentText(), "Polski (PL)");
    EXPECT_FALSE(Find<QCheckBox>(page, "CBExport")->isChecked());

    // Another open window of the program.
    auto other = std::make_unique<TSettingsWnd>(TestWindowServices());
    other->show();
    gui->setCurrentIndex(1);
    ClickOk(window.get());
    EXPECT_EQ(FSettings.GUILanguage, translation::kLangEnglish);
    EXPECT_EQ(translation::LoadedGUILanguage(), translation::kLangEnglish);
    // Both windows are checked in full: the one that made the switch and the one that merely stood
    // open.
    for (TSettingsWnd* w : {window.get(), other.get()}) {
        EXPECT_EQ(w->windowTitle(), "Program settings");
        EXPECT_EQ(Find<QListWidget>(w, "LVPages")->item(0)->text(), "Seller");
        EXPECT_EQ(Find<QCheckBox>(w->FindPage("SettingsPageLocalization"), "CBExport")->text(),
                  "export");
        EXPECT_EQ(Find<QPushButton>(w, "BCancel")->text(), "Cancel");
        // The sale boxes only decide whether "PL" precedes the seller's
        // tax number; their caption says so.
        EXPECT_EQ(Find<QGroupBox>(w->FindPage("SettingsPageLocalization"), "GBStateCode")
                      ->title()
                      .toStdString(),
                  "Code \"PL\" before the seller's NIP on documents of a sale that is:");
        // What a switch does to the windows open at the time.
        EXPECT_EQ(Find<QLabel>(w->FindPage("SettingsPageLocalization"), "LGUILanguageNote")
                      ->text()
                      .toStdString(),
                  "Windows open when the language is changed may show some texts in the "
                  "previous language until they are opened again.");
    }
    // The title over the page is a copy of the caption in the list and has to be renewed as well.
    EXPECT_EQ(Find<QLabel>(other.get(), "PTitle")->text(), "Seller");
    EXPECT_TRUE(std::filesystem::exists(FFolder.Path("zm.ini")));
}

TEST_F(SettingsWnd, DesignerChangesSurviveCancelTemplatesOnlyOnOk) {
    RegisterTestFrames();
    // Registered before the window opens, as the page disables the buttons of windows that are not
    // registered.
    RegisterWindow("TDesignerWnd", [] { return std::make_unique<TTestDesignerWnd>(); });
    RegisterWindow("TSeqNoTemplatesWnd", [] { return std::make_unique<TTestSeqNoTemplatesWnd>(); });
    // Mode 2 works with templates and enables their button; mode 0 switches it off.
    FSettings.SerialNoMode = 2;
    FSettings.PrintLogo = false;
    const int templates = FSettings.SerialNoTemplates->Count();
    auto window = Open();
    QWidget* page = ShowPage(window.get(), "SettingsPageDocuments");
    EXPECT_TRUE(Find<QPushButton>(page, "BSerialNoTemplates")->isEnabled());
    Option(page, "SerialNoModeFrame")->SetValue(0);
    EXPECT_FALSE(Find<QPushButton>(page, "BSerialNoTemplates")->isEnabled());
    Option(page, "SerialNoModeFrame")->SetValue(2);

    // Prepared before the click, because the designer is modal and the click returns only after it
    // closes.
    WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    Find<QPushButton>(page, "BInvoiceDesigner")->click();
    WhenModalShows([](QWidget* modal) {
        auto* editor = dynamic_cast<TTestSeqNoTemplatesWnd*>(modal);
        ASSERT_NE(editor, nullptr);
        // Goes into the editor's working copy. After the editor's OK the page holds the change,
        // but the settings still have the old count.
        editor->working.Add(1, "FV/", "/#RRRR#", 3);
        editor->accept();
    });
    Find<QPushButton>(page, "BSerialNoTemplates")->click();
    EXPECT_EQ(FSettings.SerialNoTemplates->Count(), templates);
    Find<QPushButton>(window.get(), "BCancel")->click();
    // The designer wrote its change itself when it was accepted, so Cancel cannot take it back.
    EXPECT_TRUE(FSettings.PrintLogo);
    EXPECT_EQ(FSettings.SerialNoTemplates->Count(), templates);

    // Showing the window reloads the page, which drops the template left from the cancelled round.
    // The count below therefore grows by 1, not by 2, and the last prefix is R/ and not FV/.
    window->show();
    WhenModalShows([](QWidget* modal) {
        dynamic_cast<TTestSeqNoTemplatesWnd*>(modal)->working.Add(1, "R/", "", 0);
        static_cast<QDialog*>(modal)->accept();
    });
    Find<QPushButton>(page, "BSerialNoTemplates")->click();
    ClickOk(window.get());
    ASSERT_EQ(FSettings.SerialNoTemplates->Count(), templates + 1);
    EXPECT_EQ(
        FSettings.SerialNoTemplates->getPointer(FSettings.SerialNoTemplates->Count() - 1)->Prefix,
        "R/");
}

TEST_F(SettingsWnd, MessageTemplatesStoredAtOnceAndTouchedFlag) {
    RegisterWindow("TMessageTemplatesWnd",
                   [] { return std::make_unique<TTestMessageTemplatesWnd>(); });
    // Unlike the numbering templates, message templates are stored as soon as their editor is
    // accepted, and a later Cancel keeps them.
    const int count = FSettings.MessageTemplates->Count();
    auto window = Open();
    auto* page = dynamic_cast<TSettingsPageEmail*>(window->FindPage("SettingsPageEmail"));
    ShowPage(window.get(), "SettingsPageEmail");
    EXPECT_FALSE(page->TemplatesTouched());
    // Not saved yet; the editor must still get 12, so the page passes on what its fields show and
    // not what the settings hold.
    Find<QComboBox>(page, "CBDefaultFontSize")->setCurrentText("12");

    // An editor closed without accepting leaves the flag down.
    WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    Find<QPushButton>(page, "BTemplates")->click();
    EXPECT_FALSE(page->TemplatesTouched());

    WhenModalShows([](QWidget* modal) {
        auto* editor = dynamic_cast<TTestMessageTemplatesWnd*>(modal);
        EXPECT_EQ(editor->face, "Arial");
        EXPECT_EQ(editor->size, 12);
        editor->working.Add("Nowy", "Temat", "Treść");
        editor->accept();
    });
    Find<QPushButton>(page, "BTemplates")->click();
    EXPECT_TRUE(page->TemplatesTouched());
    EXPECT_EQ(FSettings.MessageTemplates->Count(), count + 1);
    Find<QPushButton>(window.get(), "BCancel")->click();
    EXPECT_EQ(FSettings.MessageTemplates->Count(), count + 1);
    // Showing the window again starts a new round: the flag is down while the added template
    // stays.
    window->show();
    EXPECT_FALSE(page->TemplatesTouched());
}

TEST_F(SettingsWnd, CertificateFileChosenFromTheTrimmedText) {
    FSettings.CertificateFile = "  /tmp/a.p12 ";
    auto window = Open();
    auto* page = dynamic_cast<TSettingsPageDigitalSignature*>(
        window->FindPage("SettingsPageDigitalSignature"));
    ShowPage(window.get(), "SettingsPageDigitalSignature");
    // Filled by the chooser below with the path from which the page wants to start.
    QString started;
    QString answer = "/home/jan/podpis.pfx";
    // Takes the place of the file dialog. It holds the answer by reference, so the test can change
    // it between two clicks.
    page->SetFileChooser([&](QWidget*, const QString& start) {
        started = start;
        return answer;
    });
    Find<QToolButton>(page, "SBFile")->click();
    EXPECT_EQ(started, "/tmp/a.p12");
    EXPECT_EQ(Find<QLineEdit>(page, "ECertificateFile")->text(), answer);
    // An empty answer is a cancelled dialog, and the path chosen before must stay in the field.
    answer.clear();
    Find<QToolButton>(page, "SBFile")->click();
    EXPECT_EQ(Find<QLineEdit>(page, "ECertificateFile")->text(), "/home/jan/podpis.pfx");
    // Trimmed when it is saved, like the path that was handed to the chooser.
    Find<QLineEdit>(page, "ESignatureReason")->setText(" Zatwierdzam ");
    page->SaveSettings();
    EXPECT_EQ(FSettings.CertificateFile, "/home/jan/podpis.pfx");
    EXPECT_EQ(FSettings.SignatureReason, "Zatwierdzam");
}

// The value after "=" of what the openssl tool prints for a certificate.
std::string OpensslValue(const std::string& pem, const std::string& options) {
    // Asks a separate tool, so the page's reading of the certificate is not checked against
    // itself. Error output is dropped, and a failure of any kind ends in an empty text. The path
    // stands in single quotes and so must not contain one.
    FILE* pipe =
        popen(("openssl x509 -noout " + options + " -in '" + pem + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char buffer[1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    pclose(pipe);
    // The closing line break would otherwise become part of the value and spoil the comparison.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    // Of sha256 Fingerprint=AB:CD this leaves AB:CD; without an equals sign the result is empty.
    const size_t eq = text.find('=');
    return eq == std::string::npos ? std::string() : text.substr(eq + 1);
}

// "2026-12-15 10:20:00Z" as the page writes it: "2026-12-15 10:20:00 UTC".
QString PageDate(const std::string& iso) {
    // Drops the last character, the Z, and writes UTC in its place.
    return QString::fromStdString(iso.substr(0, iso.size() - 1)) + " UTC";
}

TEST_F(SettingsWnd, TrustedServerCertificateShownWithFingerprintAndValidityOrRefused) {
    testsupport::TTestCertificates certs;
    // A complete account, so that in the rounds below nothing but the certificate can stop OK.
    FSettings.ConfigureSMTP = true;
    FSettings.Login = "jan";
    FSettings.From = "jan@example.com";
    FSettings.Host = "poczta.firma.local";
    FSettings.UseSSL = true;
    auto window = Open();
    auto* page = dynamic_cast<TSettingsPageEmail*>(window->FindPage("SettingsPageEmail"));
    ShowPage(window.get(), "SettingsPageEmail");
    auto* path = Find<QLineEdit>(page, "ETrustedCertificate");
    auto* info = Find<QLabel>(page, "LTrustedCertificateInfo");
    EXPECT_TRUE(path->isEnabled());
    EXPECT_TRUE(path->text().isEmpty());
    EXPECT_EQ(info->text(), "Nie wskazano: zaufane są tylko certyfikaty systemu.");

    // Chosen with "...": what the file holds is shown at once.
    const std::string ca = certs.CaFile();
    // Preset to a word, so that an empty start path from the page can be told from a chooser that
    // was never called.
    QString started = "unset";
    page->SetFileChooser([&](QWidget*, const QString& start) {
        started = start;
        return QString::fromStdString(ca);
    });
    Find<QToolButton>(page, "SBTrustedCertificate")->click();
    EXPECT_EQ(started, "");
    EXPECT_EQ(path->text().toStdString(), ca);
    const QString fingerprint = QString::fromStdString(OpensslValue(ca, "-fingerprint -sha256"));
    // 32 bytes of two hex digits and 31 colons between them make 95 characters. Checked before the
    // text is cut, as a failed openssl call would give nothing.
    ASSERT_EQ(fingerprint.size(), 95);
    const QStringList lines = info->text().split('\n');
    ASSERT_EQ(lines.size(), 6) << info->text().toStdString();
    EXPECT_EQ(lines[0], "Wystawiony dla: CN=Zelmora Test CA");
    EXPECT_EQ(lines[1], "Wystawca: CN=Zelmora Test CA");
    // 16 bytes a line.
    EXPECT_EQ(lines[2], "SHA-256: " + fingerprint.left(47));
    EXPECT_EQ(lines[3], fingerprint.mid(48));
    EXPECT_EQ(lines[4], "Ważny od: " + PageDate(OpensslValue(ca, "-dateopt iso_8601 -startdate")));
    EXPECT_EQ(lines[5], "Ważny do: " + PageDate(OpensslValue(ca, "-dateopt iso_8601 -enddate")));
    // Every line has its room on the page, and so has the note above.
    QCoreApplication::processEvents();
    EXPECT_GE(info->height(), info->sizeHint().height());
    EXPECT_GE(info->width(), info->sizeHint().width());
    for (const char* note : {"LPasswordNote", "LTrustedCertificateInfo"}) {
        auto* label = Find<QLabel>(page, note);
        // These notes wrap, so the height they need depends on the width they were given.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << note;
    }
    SaveScreenshot(window.get(), "settings_email_trusted_certificate");

    // Files that cannot be used: the page says why as the path is typed,
    // and OK says it again, keeps the window open and stores nothing.
    TScratchFolder files;
    std::ofstream(files.Path("notatka.txt")) << "to nie jest certyfikat\n";
    // A path and the sentence expected for it, with %1 standing for the path.
    const struct {
        std::string file;
        QString says;
    } cases[] = {
        {files.Path("brak.pem"), "Plik %1 nie istnieje."},
        {files.Path("notatka.txt"), "Plik %1 nie jest certyfikatem (PEM ani DER)."},
        {certs.KeyFile("server"), "Plik %1 nie jest certyfikatem (PEM ani DER)."},
        {files.Path(""),
         "%1 nie jest zwykłym plikiem, lecz katalogiem. Program czyta tylko zwykłe pliki i nie "
         "otworzył go."},
        // A named pipe nothing writes to: read, it would hold the window at
        // every key typed into the field and at OK.
        {files.Path("potok.pem"),
         "%1 nie jest zwykłym plikiem, lecz potokiem nazwanym (FIFO). Program czyta tylko zwykłe "
         "pliki i nie otworzył go."},
    };
    // Created before the loop. Opening a pipe without a writer for reading blocks, so a page that
    // opened it would hang the test here instead of failing it.
    ASSERT_EQ(::mkfifo(files.Path("potok.pem").c_str(), 0600), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromStdString(c.file);
        // Cleared and typed key by key, so the page also meets every unfinished path on the way,
        // as it does with a user.
        path->clear();
        path->setFocus();
        QTest::keyClicks(path, file);
        const QString says = c.says.arg(file);
        EXPECT_EQ(info->text(), says);
        if (c.file == files.Path("brak.pem"))
            SaveScreenshot(window.get(), "settings_email_trusted_certificate_missing");
        // OK puts the sentence already shown on the page between an introduction and advice on
        // what to do.
        const QString shown = ClickOk(window.get());
        EXPECT_EQ(shown, "Zaufanego certyfikatu serwera nie można użyć: " + says +
                             " Wskaż plik certyfikatu albo wyczyść to pole.");
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->GetActivePage(), page);
        // Still empty after each refusal, so no unusable path gets into the settings.
        EXPECT_EQ(FSettings.TrustedCertificateFile, "");
    }

    // A usable file is stored; an empty field trusts nothing more.
    path->setText(QString::fromStdString(ca));
    // No box this time, and the window closes.
    EXPECT_EQ(ClickOk(window.get()), QString());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(FSettings.TrustedCertificateFile, ca);
    window->show();
    EXPECT_EQ(path->text().toStdString(), ca);
    // Emptying the field is a valid choice: the page returns to its first note and OK stores the
    // empty path.
    path->clear();
    EXPECT_EQ(info->text(), "Nie wskazano: zaufane są tylko certyfikaty systemu.");
    EXPECT_EQ(ClickOk(window.get()), QString());
    EXPECT_EQ(FSettings.TrustedCertificateFile, "");
}

// No frames are registered here, so many keys have no control to show them. OK still runs through
// every page, and a page that wrote a default for a frame it does not have would destroy the
// user's setting.
TEST_F(SettingsWnd, WithoutFramesPagesKeepTheKeysOfTheMissingFrames) {
    FSettings.Name = "Firma";
    FSettings.Teritoriality = 2;
    FSettings.PaymentType = 3;
    FSettings.PaymentTiming = 2;
    FSettings.DiscountType = 3;
    FSettings.VatRRFund = 5;
    FSettings.CompensateVatRRFund = true;
    FSettings.Type = 9;
    FSettings.DefaultPages = 4;
    FSettings.CopyCount = 3;
    FSettings.InvoiceMode = 1;
    FSettings.RemittanceType = 1;
    FSettings.RemittancePurpose = 0;
    FSettings.RemittancePaymentMode = 0;
    FSettings.SerialNoMode = 1;
    FSettings.Currency = 7;
    FSettings.Unit = "kg";
    FSettings.Place = "Kraków";
    FSettings.PaymentTimingCount = 14;
    FSettings.RemittanceTop = 12;
    auto window = Open();
    // Accepted without a single change, so every difference found below would be the window's own
    // doing.
    ClickOk(window.get());
    ASSERT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(FSettings.Name, "Firma");
    EXPECT_EQ(FSettings.Teritoriality, 2);
    EXPECT_EQ(FSettings.PaymentType, 3);
    EXPECT_EQ(FSettings.PaymentTiming, 2);
    EXPECT_EQ(FSettings.DiscountType, 3);
    EXPECT_EQ(FSettings.VatRRFund, 5);
    EXPECT_TRUE(FSettings.CompensateVatRRFund);
    EXPECT_EQ(FSettings.Type, 9);
    EXPECT_EQ(FSettings.DefaultPages, 4);
    EXPECT_EQ(FSettings.CopyCount, 3);
    EXPECT_EQ(FSettings.InvoiceMode, 1);
    EXPECT_EQ(FSettings.RemittanceType, 1);
    EXPECT_EQ(FSettings.RemittancePaymentMode, 0);
    EXPECT_EQ(FSettings.SerialNoMode, 1);
    EXPECT_EQ(FSettings.Currency, 7);
    // The keys the pages own went through their controls unchanged.
    EXPECT_EQ(FSettings.Unit, "kg");
    EXPECT_EQ(FSettings.Place, "Kraków");
    EXPECT_EQ(FSettings.PaymentTimingCount, 14);
    EXPECT_EQ(FSettings.RemittanceTop, 12);
    // Never set by this test: the rate the settings start with passes through its combo and comes
    // out as the same number.
    EXPECT_EQ(FSettings.TaxRate, 23);
    // Buttons of windows nobody registered are disabled.
    QWidget* documents = window->FindPage("SettingsPageDocuments");
    EXPECT_FALSE(Find<QPushButton>(documents, "BInvoiceDesigner")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(documents, "BSerialNoTemplates")->isEnabled());
    EXPECT_FALSE(
        Find<QPushButton>(window->FindPage("SettingsPageEmail"), "BTemplates")->isEnabled());
}

TEST_F(SettingsWnd, AFailedWriteIsReportedAndOkStillCloses) {
    // A folder where the settings file should be: the write cannot succeed.
    std::filesystem::create_directory(FFolder.Path("zm.ini"));
    auto window = Open();
    // The page is never brought to the front; its controls exist and can be worked all the same.
    // The click turns the automatic backup off.
    Find<QCheckBox>(window->FindPage("SettingsPageDatabase"), "CBDoAutobackup")->click();
    const QString shown = ClickOk(window.get());
    // The message names the file that could not be written.
    EXPECT_TRUE(shown.contains("zm.ini")) << shown.toStdString();
    // A warning of what the failure means now: nothing is shut down.
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8(
        "Nowe ustawienia obowiązują do zamknięcia programu, ale nie zostały zachowane.")))
        << shown.toStdString();
    // The window closes in spite of the failure, and the change holds in memory, as the last check
    // shows.
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(FSettings.DoAutobackup);
}

TEST_F(SettingsWnd, ScreenshotsOfEveryPage) {
    // With the frames in place the pages are as full as these tests can make them, which is when
    // room gets short.
    RegisterTestFrames();
    auto window = Open();
    window->resize(800, 600);
    window->show();
    auto* list = Find<QListWidget>(window.get(), "LVPages");
    for (TSettingsFrame* page : window->Pages()) {
        SCOPED_TRACE(page->objectName().toStdString());
        window->SelectPage(page);
        // Gives the page time to lay itself out before it is drawn and measured.
        QApplication::processEvents();
        SaveScreenshot(window.get(), "settings_" + page->objectName());
        // The page shown is the one chosen, under its caption in the list;
        // every control it shows lies whole inside the window at its first
        // size, and each text of a label or button has the room it needs:
        // nothing is cut off or pushed out of sight.
        EXPECT_EQ(window->GetActivePage(), page);
        EXPECT_TRUE(page->isVisible());
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_FALSE(list->currentItem()->text().trimmed().isEmpty());
        const QRect inside = window->rect();
        for (QWidget* control : page->findChildren<QWidget*>()) {
            // Left out are hidden controls, those without any size, and containers with a layout
            // of their own, whose children are in the same list and are measured one by one.
            if (!control->isVisibleTo(window.get()) || control->size().isEmpty() ||
                control->layout() != nullptr)
                continue;
            // The position is converted to the window's coordinates, as a control knows its place
            // only within its parent.
            const QRect at(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(inside.contains(at))
                << control->objectName().toStdString() << " at " << at.x() << "," << at.y() << " "
                << at.width() << "x" << at.height();
            const auto* label = qobject_cast<QLabel*>(control);
            const auto* button = qobject_cast<QAbstractButton*>(control);
            // Labels that wrap may be narrower than their text, and labels with a picture have
            // none to cut, so neither is measured here.
            const bool text = (label != nullptr && !label->wordWrap() && !label->text().isEmpty() &&
                               label->pixmap().isNull()) ||
                              (button != nullptr && !button->text().isEmpty());
            if (text) {
                EXPECT_GE(control->width(), control->minimumSizeHint().width())
                    << control->objectName().toStdString() << ": its text is cut off";
            }
        }
    }
}

// A keyboard user types the seller's name the moment the window opens, and
// Tab goes from the page list into the page shown before it reaches the
// buttons: no typed text lands in the list's type-ahead or on OK.
TEST_F(SettingsWnd, OpensInThePagesFirstFieldAndTabEntersThePageBeforeTheButtons) {
    RegisterTestFrames();
    auto window = Open();
    // Without an active window the application has no focus widget, and the checks below would
    // compare with null.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* list = Find<QListWidget>(window.get(), "LVPages");
    auto* ok = Find<QPushButton>(window.get(), "BOK");
    auto* cancel = Find<QPushButton>(window.get(), "BCancel");
    TSettingsFrame* seller = window->FindPage("SettingsPageSeller");
    QLineEdit* name = Find<QLineEdit>(seller, "EName");
    // Nobody has clicked or pressed a key yet: the window itself put the focus here.
    ASSERT_EQ(QApplication::focusWidget(), name);
    QTest::keyClicks(QApplication::focusWidget(), "Piekarnia Pod");
    EXPECT_EQ(name->text(), "Piekarnia Pod");
    // Letters that reached the page list would have searched it and perhaps changed the page.
    EXPECT_EQ(window->GetActivePage(), seller);

    // Tab round the window from the page list, once for each page chosen
    // there by the arrow keys.
    for (const char* pageName : {"SettingsPageSeller", "SettingsPageDatabase"}) {
        SCOPED_TRACE(pageName);
        TSettingsFrame* page = window->FindPage(pageName);
        list->setFocus(Qt::TabFocusReason);
        // The seller page is already active in the first round. The database page is the next in
        // the list, so one step down reaches it.
        if (window->GetActivePage() != page)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(window->GetActivePage(), page);
        std::vector<QWidget*> visited;
        // Ends when Tab comes back to the list. The limit of 100 keeps a focus chain that never
        // returns there from running for ever, and the check after the loop reports it.
        for (int i = 0; i < 100; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == list)
                break;
            visited.push_back(QApplication::focusWidget());
        }
        ASSERT_EQ(QApplication::focusWidget(), list);
        // At least one field of the page, then OK and Cancel; the lines below count back from the
        // end.
        ASSERT_GE(visited.size(), 3u);
        // The page's fields first, in their own order, then OK and Cancel.
        EXPECT_EQ(visited[visited.size() - 2], ok);
        EXPECT_EQ(visited.back(), cancel);
        std::vector<QWidget*> fields;
        // Tab passes over hidden and disabled controls, so they are taken out of the expected
        // order too.
        for (QWidget* stop : TabStopsOf(page))
            if (stop->isVisibleTo(window.get()) && stop->isEnabled())
                fields.push_back(stop);
        ASSERT_FALSE(fields.empty());
        // Without the last two, the stops must match the page's fields one for one, in order.
        EXPECT_EQ(std::vector<QWidget*>(visited.begin(), visited.end() - 2), fields);
        // Shift+Tab goes back the same way.
        QTest::keyClick(list, Qt::Key_Backtab);
        // Backwards from the list comes Cancel first, then OK, then the last field of the page.
        EXPECT_EQ(QApplication::focusWidget(), cancel);
        QTest::keyClick(cancel, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), fields.back());
    }

    // Opened again on another page, the focus is in that page's first field.
    window->hide();
    static_cast<TSettingsPagesTarget*>(window.get())->SelectLocalizationPage();
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    TSettingsFrame* localization = window->FindPage("SettingsPageLocalization");
    QWidget* first = nullptr;
    // Takes the first stop that can be reached, in the same order Tab uses.
    for (QWidget* stop : TabStopsOf(localization))
        if (first == nullptr && stop->isVisibleTo(window.get()) && stop->isEnabled())
            first = stop;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), first);
    SaveScreenshot(window.get(), "settings_opened_in_the_first_field");

    // The settings command opens it again as it was left: on the page used
    // last, as the user's guide says.
    window->hide();
    // Nothing is selected in between, so the page must come from the window's own memory of the
    // last round.
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->GetActivePage(), localization);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

}  // namespace
