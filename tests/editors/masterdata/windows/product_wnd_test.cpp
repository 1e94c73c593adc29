// The product window: the recomputation of the other price when a price or
// the rate is confirmed (leaving a changed edit, or Enter), the colours of the
// base price, the settings a new product starts from, and the save through
// the real database client with the overwrite question on a duplicate name.

#include "editors/masterdata/product_wnd.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "list_window_fixture.h"
#include "model/product.h"
#include "platform/translation/lookup.h"
#include "polish_separators.h"
#include "shell/settings/my_settings.h"
#include "shell/window_translation.h"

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
        return product.CreateWithChildren(std::nullopt, std::optional<int32_t>(0));
    }
    static std::unique_ptr<TProduct> Stored(uint32_t id) {
        auto object = std::make_unique<TProduct>();
        object->Id = id;
        object->Load(0);
        return object;
    }
    // Types `text` over the edit's text as a user does: the edit gets the
    // focus, its text is replaced by keys.
    void TypeInto(QWidget* control, const QString& text) {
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

    TScopedPolishSeparators separators;
    TProductWnd window;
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
        {"-7", false, "100", "100,00", "107,00", "7", 2},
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

TEST_F(ProductWndTest, SaveStoresThePricesAsShownAbsoluteAndCreatesTheDirectoryEntry) {
    Open(0);
    window.EName->setText("  Śruba M6 ");
    window.ESymbol->setText(" 25.94 ");
    TypeInto(window.ENetPrice, "-0,1234");
    Leave();
    // Shown as typed until the save.
    EXPECT_EQ(window.ENetPrice->text(), "-0,1234");
    // A gross price edited without confirming is stored as typed.
    window.EGrossPrice->setText("0,20");
    window.CBUnitType->setEditText(" szt. ");
    window.EDiscount->setText("-5");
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
    EXPECT_DOUBLE_EQ(stored->Discount.GetValue(), 0.05);
    EXPECT_EQ(storage->Count(5), 1);
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
}

TEST_F(ProductWndTest, ADuplicateNameAsksNoKeepsTheWindowYesOverwrites) {
    const uint32_t first = StoreProduct(u"Krzesło", 100000, 123000, kBasisNet);
    Open(0);
    window.EName->setText("krzesło");
    boxes.answers = {translation::kIdNo};
    window.BSave->click();
    EXPECT_EQ(boxes.shown, std::vector<std::string>{kOverwritePrompt});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Stored(first)->Name.GetValue(), u"Krzesło");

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
    const std::string refusal = "\"1.234,5.6\" has more than one decimal separator.";
    WhenModalShows([this](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shownBoxes.push_back(box->text().toStdString());
        SaveScreenshot(box, "product_wnd_refused_price");
        box->button(QMessageBox::Ok)->click();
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
        box->button(QMessageBox::Ok)->click();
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
