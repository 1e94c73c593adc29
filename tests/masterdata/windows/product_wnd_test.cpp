// The product window: the recomputation of the other price when a price or
// the rate is confirmed (leaving a changed edit, or Enter), the colours of the
// base price, the settings a new product starts from, and the save through
// the real database client with the overwrite question on a duplicate name.

#include "masterdata/product_wnd.h"
#include "database/run_database.h"

#include <gtest/gtest.h>

#include <vector>

#include <QTimer>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/core/ascii_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_field.h"
#include "list_window_fixture.h"
#include "model/number_fields.h"
#include "model/product.h"
#include "platform/translation/lookup.h"
#include "polish_separators.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/window_translation.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// The question names the stored product it would replace.
constexpr char kOverwritePrompt[] =
    "The database already holds a product of the same name: \"Krzesło\". Replace it with the "
    "one being edited? The replaced product is deleted from the product list.";

const QColor kMaroon(128, 0, 0);
const QColor kNavy(0, 0, 128);

QColor TextColour(const QWidget* control) {
    return control->palette().color(QPalette::Text);
}

class ProductWndTest : public ListWindowTest {
  protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        GLS_UpdateMe(&window);
        window.OnShellLoaded();
    }
    void TearDown() override {
        window.hide();
        ListWindowTest::TearDown();
    }
    void Open(uint32_t id) {
        window.StoredId = id;
        window.SetMode(1);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    static uint32_t StoreProduct(const std::u16string& name, Money net, Money gross,
                                 uint32_t basis) {
        TProduct product;
        product.Name = name;
        product.NetPrice = net;
        product.GrossPrice = gross;
        product.TaxRate = 23.0;
        product.CalcBy = basis;
        product.PriceDecimals = 2;
        return product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                          std::optional<int32_t>(0));
    }
    static std::unique_ptr<TProduct> Stored(uint32_t id) {
        auto object = std::make_unique<TProduct>();
        object->Id = id;
        object->LoadFrom(TestDatabase().Server(), 0);
        return object;
    }
    // Types `text` over the edit's text as a user does: the edit gets the
    // focus, its text is replaced by keys.
    void TypeInto(QWidget* control, const QString& text) {
        // A box closed before may leave no window active on a screen
        // without a window manager.
        QApplication::setActiveWindow(control->window());
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitUntil([&] { return control->hasFocus(); }));
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(control, text);
    }
    // Moves the focus to the name, which confirms the edit left.
    void Leave() {
        window.EName->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitUntil([&] { return window.EName->hasFocus(); }));
    }
    void Enter(QWidget* control) { QTest::keyClick(control, Qt::Key_Return); }

    TInstalledPolishSeparators separators;
    TProductWnd window{TestWindowServices()};
};

TEST_F(ProductWndTest, ANetPriceLeftGivesTheGrossPriceAndTheBaseColour) {
    Open(0);
    ASSERT_EQ(window.CBTaxRate->currentText(), "23");
    TypeInto(window.ENetPrice, "100");
    Leave();
    EXPECT_EQ(window.ENetPrice->text(), "100,00");
    EXPECT_EQ(window.EGrossPrice->text(), "123,00");
    EXPECT_EQ(TextColour(window.ENetPrice), kMaroon);
    EXPECT_EQ(TextColour(window.EGrossPrice), kNavy);
    EXPECT_EQ(window.Product->CalcBy.GetValue(), static_cast<uint32_t>(kBasisNet));

    // A gross price typed instead becomes the base and gives the net back.
    TypeInto(window.EGrossPrice, "100");
    Leave();
    EXPECT_EQ(window.EGrossPrice->text(), "100,00");
    EXPECT_EQ(window.ENetPrice->text(), "81,30");
    EXPECT_EQ(TextColour(window.EGrossPrice), kMaroon);
    EXPECT_EQ(TextColour(window.ENetPrice), kNavy);
    EXPECT_FALSE(window.isHidden());
}

// Enter in a price saves, as in every one-line field, with the other price
// computed first by the rate and the decimals typed.
TEST_F(ProductWndTest, EnterInAPriceRecomputesByTheRateAndTheDecimalsTypedAndSaves) {
    struct Case {
        const char* rate;
        bool gross;  // the price typed is the gross price
        const char* typed;
        const char* net;
        const char* grossShown;
        const char* rateShown;
        int precision;
    };
    const Case cases[] = {
        {"23", false, "100", "100,00", "123,00", "23", 2},
        {"23", true, "100", "81,30", "100,00", "23", 2},
        {"23", false, "10,505", "10,5050", "12,9212", "23", 4},
        {"8", true, "1,0001", "0,9260", "1,0001", "8", 4},
        {"exempt", false, "100", "100,00", "100,00", "exempt", 2},
        {"n/a", true, "55,5", "55,50", "55,50", "n/a", 2},
        {"ex", false, "10", "10,00", "10,00", "exempt", 2},
    };
    int number = 0;
    for (const Case& c : cases) {
        Open(0);
        window.EName->setText(QString("Towar %1").arg(++number));
        TypeInto(window.CBTaxRate, c.rate);
        Leave();
        QLineEdit* edit = c.gross ? window.EGrossPrice : window.ENetPrice;
        TypeInto(edit, c.typed);
        Enter(edit);
        EXPECT_FALSE(window.isVisible()) << c.typed;
        ASSERT_EQ(window.result(), QDialog::Accepted) << c.typed;
        const std::unique_ptr<TProduct> stored = Stored(window.StoredId);
        EXPECT_EQ(stored->Name.GetValue(), window.EName->text().toStdU16String());
        EXPECT_EQ(stored->NetPrice.GetValue(), window.Product->NetPrice.GetValue()) << c.typed;
        EXPECT_EQ(stored->GrossPrice.GetValue(), window.Product->GrossPrice.GetValue()) << c.typed;
        EXPECT_EQ(window.ENetPrice->text().toStdString(), c.net) << c.rate << " " << c.typed;
        EXPECT_EQ(window.EGrossPrice->text().toStdString(), c.grossShown)
            << c.rate << " " << c.typed;
        EXPECT_EQ(window.CBTaxRate->currentText().toStdString(), c.rateShown) << c.rate;
        EXPECT_EQ(stored->PriceDecimals.GetValue(), c.precision) << c.typed;
    }
}

// A rate of another sign, beyond 100 % or of more places is refused where
// it was typed, never taken as its absolute value or cut.
TEST_F(ProductWndTest, ARateTheFieldCannotKeepIsRefusedInTheRateBox) {
    for (const char* typed : {"-7", "1234", "8,12345"}) {
        Open(0);
        std::vector<std::string> boxes;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (QMessageBox* box = TakeBoxToAnswer()) {
                boxes.push_back(box->text().toStdString());
                box->reject();
            }
        });
        answer.start();
        TypeInto(window.CBTaxRate, typed);
        Enter(window.CBTaxRate);
        answer.stop();
        ASSERT_EQ(boxes.size(), 1u) << typed;
        EXPECT_NE(boxes[0].find(typed), std::string::npos) << boxes[0];
        EXPECT_EQ(window.CBTaxRate->currentText().toStdString(), typed);
        EXPECT_EQ(window.Product->TaxRate.GetValue(), 23.0) << typed;
        window.reject();
    }
}

TEST_F(ProductWndTest, LeavingAnUnchangedEditComputesNothingButEnterDoes) {
    // Inconsistent prices with no base price yet.
    const uint32_t id = StoreProduct(u"Krzesło", 1000000, 500000, kBasisNone);
    Open(id);
    EXPECT_EQ(window.ENetPrice->text(), "100,00");
    EXPECT_EQ(window.EGrossPrice->text(), "50,00");
    window.ENetPrice->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return window.ENetPrice->hasFocus(); }));
    Leave();
    EXPECT_EQ(window.EGrossPrice->text(), "50,00");
    EXPECT_EQ(window.Product->CalcBy.GetValue(), static_cast<uint32_t>(kBasisNone));
    EXPECT_EQ(TextColour(window.ENetPrice), kNavy);
    EXPECT_EQ(TextColour(window.EGrossPrice), kNavy);

    window.ENetPrice->setFocus(Qt::TabFocusReason);
    Enter(window.ENetPrice);
    EXPECT_EQ(window.EGrossPrice->text(), "123,00");
    EXPECT_EQ(TextColour(window.ENetPrice), kMaroon);
    // And saves what it computed.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Stored(id)->GrossPrice.GetValue(), 1230000);
}

TEST_F(ProductWndTest, WithoutABasePriceARateChangeKeepsBothPrices) {
    const uint32_t id = StoreProduct(u"Stół", 100000, 200000, kBasisNone);
    Open(id);
    TypeInto(window.CBTaxRate, "8");
    Leave();
    EXPECT_EQ(window.Product->TaxRate.GetValue(), 8.0);
    EXPECT_EQ(window.ENetPrice->text(), "10,00");
    EXPECT_EQ(window.EGrossPrice->text(), "20,00");
    // Picking an item of the list recomputes as well.
    window.Product->CalcBy = kBasisNet;
    window.CBTaxRate->setCurrentIndex(0);
    emit window.CBTaxRate->activated(0);
    EXPECT_EQ(window.EGrossPrice->text(), "12,30");
}

TEST_F(ProductWndTest, ANewProductStartsFromTheSettingsAStoredOneShowsItsOwn) {
    const std::string unit = Settings().Unit;
    const double rate = Settings().TaxRate;
    Settings().Unit = "kg";
    Settings().TaxRate = 8.0;
    Open(0);
    EXPECT_EQ(window.CBUnitType->currentText(), "kg");
    EXPECT_EQ(window.CBTaxRate->currentText(), "8");
    EXPECT_EQ(window.CBTaxRate->currentIndex(), -1);
    window.reject();
    const uint32_t id = StoreProduct(u"Usługa", 0, 0, kBasisNone);
    Open(id);
    EXPECT_EQ(window.CBTaxRate->currentText(), "23");
    EXPECT_EQ(window.CBUnitType->currentText(), "");
    window.reject();
    Settings().Unit = unit;
    Settings().TaxRate = rate;
}

TEST_F(ProductWndTest, SaveStoresThePricesAsShownAndCreatesTheDirectoryEntry) {
    Open(0);
    window.EName->setText("  Śruba M6 ");
    window.ESymbol->setText(" 25.94 ");
    // A price or discount below 0 is refused where it was typed, never made
    // positive; the window stays open on it.
    std::vector<std::string> boxes;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QMessageBox* box = TakeBoxToAnswer()) {
            boxes.push_back(box->text().toStdString());
            box->reject();
        }
    });
    answer.start();
    TypeInto(window.ENetPrice, "-0,1234");
    Enter(window.ENetPrice);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("\"-0,1234\" is less than", 0), 0u) << boxes[0];
    EXPECT_EQ(window.ENetPrice->text(), "-0,1234");
    window.EDiscount->setText("-5");
    TypeInto(window.ENetPrice, "0,1234");
    Leave();
    window.BSave->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind("\"-5\" is less than", 0), 0u) << boxes[1];
    EXPECT_TRUE(window.isVisible());
    answer.stop();
    // A gross price edited without confirming is stored as typed.
    window.EGrossPrice->setText("0,20");
    window.CBUnitType->setEditText(" szt. ");
    window.EDiscount->setText("5");
    window.BSave->click();

    EXPECT_EQ(window.result(), QDialog::Accepted);
    ASSERT_NE(window.StoredId, 0u);
    const std::unique_ptr<TProduct> stored = Stored(window.StoredId);
    EXPECT_EQ(stored->Name.GetValue(), u"Śruba M6");
    EXPECT_EQ(stored->StatSymbol.GetValue(), u"25.94");
    EXPECT_EQ(stored->NetPrice.GetValue(), 1234);
    EXPECT_EQ(stored->GrossPrice.GetValue(), 2000);
    EXPECT_EQ(stored->PriceDecimals.GetValue(), 2);
    EXPECT_EQ(stored->CalcBy.GetValue(), static_cast<uint32_t>(kBasisNet));
    EXPECT_EQ(stored->Unit.GetValue(), u"szt.");
    EXPECT_EQ(stored->Discount.GetValue(), 0.05);
    EXPECT_EQ(storage->Count(5), 1);
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
}

TEST_F(ProductWndTest, ADuplicateNameAsksNoKeepsTheWindowYesOverwrites) {
    const uint32_t first = StoreProduct(u"Krzesło", 100000, 123000, kBasisNet);
    Open(0);
    window.EName->setText("krzesło");
    window.ENetPrice->setFocus(Qt::TabFocusReason);
    boxes.answers = {translation::kIdNo};
    window.BSave->click();
    EXPECT_EQ(boxes.shown, std::vector<std::string>{kOverwritePrompt});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Stored(first)->Name.GetValue(), u"Krzesło");
    // After No the cursor is in the name, selected: a new name typed
    // replaces it rather than joining it.
    EXPECT_EQ(window.focusWidget(), window.EName);
    EXPECT_EQ(window.EName->selectedText(), "krzesło");

    boxes.shown.clear();
    boxes.answers = {translation::kIdYes};
    window.BSave->click();
    EXPECT_EQ(boxes.shown, std::vector<std::string>{kOverwritePrompt});
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(storage->Count(3), 1);
    EXPECT_EQ(Stored(window.StoredId)->Name.GetValue(), u"krzesło");
}

TEST_F(ProductWndTest, ABlankNameIsRefusedAndCancelWritesNothing) {
    const uint32_t id = StoreProduct(u"Krzesło", 100000, 123000, kBasisNet);
    Open(id);
    window.EName->setText("  ");
    window.BSave->click();
    EXPECT_EQ(boxes.shown, std::vector<std::string>{"You must enter at least product's name."});
    EXPECT_TRUE(window.isVisible());
    TypeInto(window.ENetPrice, "1");
    window.BCancel->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(recorder->WithAction(5).empty());
    EXPECT_EQ(Stored(id)->NetPrice.GetValue(), 100000);
}

// A user locale with a decimal point and a comma between thousands, as Qt
// gives C.UTF-8 and en_US.UTF-8; the texts of the active language.
class TPointLocaleNumbers : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override {
        return GLS_LngStr("NUMBERS", key);
    }
    std::string UserDecimalSeparator() const override { return "."; }
    std::string UserThousandSeparator() const override { return ","; }
};

// A typed price reads with either decimal mark under either locale, and is
// shown back and stored at its own scale.
TEST_F(ProductWndTest, APriceTypedWithEitherMarkKeepsItsScaleUnderEitherLocale) {
    const TPointLocaleNumbers point;
    struct Case {
        bool pointLocale;
        const char* typed;
        const char* shown;
        Money stored;
    };
    const Case cases[] = {
        {true, "249,99", "249.99", 2499900},       {true, "249.99", "249.99", 2499900},
        {true, "1 249,99", "1,249.99", 12499900},  {true, "12,3456", "12.3456", 123456},
        {false, "249.99", "249,99", 2499900},      {false, "249,99", "249,99", 2499900},
        {false, "1.249,99", "1 249,99", 12499900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointLocale ? "point locale: " : "comma locale: ") + c.typed);
        const TNumberConventions* previous = c.pointLocale ? SetNumberConventions(&point) : nullptr;
        Open(0);
        window.EName->setText("Krzesło");
        TypeInto(window.ENetPrice, QString::fromUtf8(c.typed));
        Leave();
        EXPECT_EQ(window.ENetPrice->text().toStdString(), c.shown);
        EXPECT_EQ(window.Product->NetPrice.GetValue(), c.stored);
        if (c.pointLocale && std::string(c.typed) == "249,99")
            SaveScreenshot(&window, "product_wnd_point_locale_249_99");
        window.BSave->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        ASSERT_NE(window.StoredId, 0u);
        EXPECT_EQ(Stored(window.StoredId)->NetPrice.GetValue(), c.stored);
        EXPECT_TRUE(boxes.shown.empty());
        storage->ClearAll();
        if (c.pointLocale)
            SetNumberConventions(previous);
    }
}

// A price the rule cannot read is reported when it is confirmed and when the
// product is saved; it stays as typed, the product keeps its price, and
// nothing is stored.
TEST_F(ProductWndTest, ARefusedPriceIsReportedAndNothingIsStored) {
    Open(0);
    window.EName->setText("Krzesło");
    // The reason, then the form the price takes.
    const std::string refusal =
        "\"1.234,5.6\" has more than one decimal separator. The field takes a number from 0 "
        "to 99 999 999 999,9999 with at most 4 decimal places.";
    WhenModalShows([this](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shownBoxes.push_back(box->text().toStdString());
        SaveScreenshot(box, "product_wnd_refused_price");
        ClickBoxButton(box, QMessageBox::Ok);
    });
    TypeInto(window.ENetPrice, "1.234,5.6");
    // Leaving the price reports it; the focus goes back to the price.
    window.EName->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return !shownBoxes.empty(); }));
    EXPECT_EQ(shownBoxes, std::vector<std::string>{refusal});
    EXPECT_EQ(window.ENetPrice->text(), "1.234,5.6");
    EXPECT_EQ(window.Product->NetPrice.GetValue(), 0);

    shownBoxes.clear();
    AnswerBox(QMessageBox::Ok);
    window.BSave->click();
    EXPECT_EQ(shownBoxes, std::vector<std::string>{refusal});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.ENetPrice->text(), "1.234,5.6");
    EXPECT_EQ(storage->Count(3), 0);

    // The discount is refused the same way; with a percent sign it reads.
    window.ENetPrice->setText("10");
    window.EDiscount->setText("5 procent");
    shownBoxes.clear();
    AnswerBox(QMessageBox::Ok);
    window.BSave->click();
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_NE(shownBoxes[0].find("\"5 procent\" is not a number"), std::string::npos);
    EXPECT_EQ(storage->Count(3), 0);
    window.EDiscount->setText("5%");
    shownBoxes.clear();
    window.BSave->click();
    EXPECT_TRUE(shownBoxes.empty());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(storage->Count(3), 1);
}

// A price of more than four decimals or a discount of more than two would
// be rounded: each is refused where it was typed, naming how many the field
// keeps, and nothing is stored until it is typed as kept.
TEST_F(ProductWndTest, PricesAndDiscountsOfMoreDecimalsThanKeptAreRefused) {
    Open(0);
    window.EName->setText("Śruba");
    WhenModalShows([this](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shownBoxes.push_back(box->text().toStdString());
        ClickBoxButton(box, QMessageBox::Ok);
    });
    TypeInto(window.ENetPrice, "1,23456");
    window.EName->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitUntil([&] { return !shownBoxes.empty(); }));
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_NE(shownBoxes[0].find("\"1,23456\" has more decimal places than this field keeps: "
                                 "type at most 4."),
              std::string::npos)
        << shownBoxes[0];
    // The typed text stays for the correction; nothing was rounded.
    EXPECT_EQ(window.ENetPrice->text(), "1,23456");
    EXPECT_EQ(window.Product->NetPrice.GetValue(), 0);

    for (const char* discount : {"12,345", "0,001"}) {
        SCOPED_TRACE(discount);
        window.ENetPrice->setText("1,2345");
        window.EDiscount->setText(discount);
        shownBoxes.clear();
        AnswerBox(QMessageBox::Ok);
        window.BSave->click();
        ASSERT_EQ(shownBoxes.size(), 1u);
        EXPECT_NE(shownBoxes[0].find("type at most 2."), std::string::npos) << shownBoxes[0];
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(storage->Count(3), 0);
    }
    window.EDiscount->setText("12,34");
    shownBoxes.clear();
    window.BSave->click();
    EXPECT_TRUE(shownBoxes.empty());
    EXPECT_EQ(storage->Count(3), 1);
    EXPECT_EQ(window.Product->NetPrice.GetValue(), 12345);
    EXPECT_DOUBLE_EQ(window.Product->Discount.GetValue(), 0.1234);
}

// Every number field of the product typed with the whole table and saved
// by Save: what the storage holds afterwards is exactly what was typed, and
// the window opened again shows it so; or Save refuses it in that field,
// with one box naming it, and nothing is stored.
TEST_F(ProductWndTest, EveryNumberFieldIsStoredExactlyAsTypedOrRefused) {
    struct TField {
        const char* name;
        QWidget* control;
        QLineEdit* edit;
        TNumberField field;
    };
    const TField fields[] = {
        {"net price", window.ENetPrice, window.ENetPrice, kProductPriceField},
        {"gross price", window.EGrossPrice, window.EGrossPrice, kProductPriceField},
        {"VAT rate", window.CBTaxRate, window.CBTaxRate->lineEdit(), kTaxRateField},
        {"discount", window.EDiscount, window.EDiscount, kDiscountField},
    };
    int made = 0;
    for (const TField& f : fields) {
        std::vector<std::string> texts = {
            "-7", "1e3", "1,23456", "12,345", "abc", "", "1 000 000 000 000", "7", "0,5"};
        texts.push_back(TrimTrailingZeros(FormatNumber(f.field.Max, f.field.Places, true)));
        texts.push_back(TrimTrailingZeros(FormatNumber(f.field.Min, f.field.Places, true)));
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(f.name) + " [" + text + "]");
            std::optional<TFieldNumber> expected;
            try {
                expected = ReadFieldNumber(text, f.field);
            } catch (const ETypedNumber&) {
            }
            Open(0);
            window.EName->setText(QString::fromStdString("Towar " + std::to_string(++made)));
            TypeInto(f.control, QString::fromStdString(text));
            if (text.empty())
                QTest::keyClick(f.edit, Qt::Key_Backspace);
            ASSERT_EQ(f.edit->text().toStdString(), text);
            const int stored = storage->Count(3);
            std::vector<std::string> shown;
            QTimer answer;
            answer.setInterval(5);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (QMessageBox* box = TakeBoxToAnswer()) {
                    shown.push_back(box->text().toStdString());
                    box->reject();
                }
            });
            answer.start();
            window.BSave->click();
            answer.stop();
            if (!expected) {
                EXPECT_TRUE(window.isVisible());
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_NE(shown[0].find(TrimAsciiBlanks(text)), std::string::npos) << shown[0];
                EXPECT_EQ(f.edit->text().toStdString(), text);
                EXPECT_EQ(storage->Count(3), stored);
                window.reject();
                continue;
            }
            ASSERT_EQ(window.result(), QDialog::Accepted);
            EXPECT_TRUE(shown.empty());
            const uint32_t id = window.StoredId;
            const std::unique_ptr<TProduct> product = Stored(id);
            if (f.edit == window.ENetPrice && expected->Given) {
                EXPECT_EQ(product->NetPrice.GetValue(), expected->Amount);
            }
            if (f.edit == window.EGrossPrice && expected->Given) {
                EXPECT_EQ(product->GrossPrice.GetValue(), expected->Amount);
            }
            // A price left empty follows from the other one (0,00).
            if (f.edit == window.ENetPrice && !expected->Given) {
                EXPECT_EQ(product->CalcBy.GetValue(), static_cast<uint32_t>(kBasisGross));
            }
            if (f.edit == window.EGrossPrice && !expected->Given) {
                EXPECT_EQ(product->CalcBy.GetValue(), static_cast<uint32_t>(kBasisNet));
            }
            if (f.edit == window.CBTaxRate->lineEdit()) {
                EXPECT_EQ(product->TaxRate.GetValue(), expected->Value);
            }
            if (f.edit == window.EDiscount) {
                EXPECT_EQ(product->Discount.GetValue(), expected->Value);
            }
            // Opened again, the window shows what was typed.
            Open(id);
            if (expected->Given) {
                EXPECT_EQ(ReadFieldNumber(f.edit->text().toStdString(), f.field).Value,
                          expected->Value)
                    << f.edit->text().toStdString();
            }
            window.reject();
        }
    }
}

TEST_F(ProductWndTest, TextsAndAScreenshot) {
    EXPECT_EQ(window.objectName(), "ProductWnd");
    EXPECT_EQ(window.findChild<QLabel*>("LName")->text(), "Name:");
    EXPECT_EQ(window.windowTitle(), "Product");
    EXPECT_EQ(window.BSave->text(), "Save");
    EXPECT_EQ(window.CBTaxRate->itemText(6), "exempt");
    EXPECT_EQ(window.LRemark->text(), "*) Burgundy color highlights an active base price");
    Open(0);
    window.EName->setText("Krzesło biurowe");
    TypeInto(window.ENetPrice, "250");
    Leave();
    SaveScreenshot(&window, "product_wnd");
    window.reject();
}

}  // namespace
