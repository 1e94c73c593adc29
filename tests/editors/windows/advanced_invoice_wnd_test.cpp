// The additional document settings dialog: what it shows by document kind,
// the currency pair and the rate fields, the checks of OK, storing into the
// document, and the editor base handing its changes to the item grid.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/advanced_invoice_wnd.h"
#include "editors/copy_headers_frame.h"
#include "editors/option_frames.h"
#include "framework/core/display_numbers.h"
#include "masterdata/currency_frame.h"
#include "masterdata/exchange_rate_wnd.h"
#include "model/currency.h"
#include "model/derived_amounts.h"
#include "model/item_line.h"
#include "model/sale_document.h"
#include "platform/translation/language_registry.h"
#include "shell/toolkit/date_frame.h"
#include "shell/toolkit/window_translation.h"
#include "support/comma_locale.h"
#include "support/interface_language.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "tab_walk.h"
#include "test_invoice_wnd.h"
#include "ui_advanced_invoice_wnd.h"
#include "windows/gui_test_support.h"

namespace {

class AdvancedInvoiceWnd : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        dialog = std::make_unique<TAdvancedInvoiceWnd>(TestWindowServices());
        invoice = NewInvoice(u"FV/1/2026");
        dialog->FDocument = invoice.get();
    }
    // A stored currency whose rate was never downloaded (the placeholder 1
    // and no rate date), the currency list reloaded; its id.
    uint32_t AddCurrencyWithoutRate() {
        TCurrency pound;
        pound.IsoCode = u"GBP";
        pound.Sign = u"GBP";
        pound.Denominator = 1;
        pound.CurrentRate = 1.0;
        pound.RateDate = kNullDate;
        const uint32_t id =
            pound.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
        ReloadCurrencies(TestDatabase().Server());
        return id;
    }
    void TearDown() override {
        dialog.reset();
        EditorTest::TearDown();
    }
    Ui::AdvancedInvoiceWnd& ui() { return dialog->Controls(); }
    // A new document of the kind, bound to the dialog.
    TBasicInvoice& Bind(TDocumentKind kind) {
        other = CreateDataObject(DocumentKindToTypeId(kind), false);
        auto& document = dynamic_cast<TBasicInvoice&>(*other);
        document.GetData()->Kind = StoredKind(kind);
        dialog->FDocument = &document;
        return document;
    }
    // Shown on the dialog (not hidden by itself or a parent inside it).
    bool Shown(QWidget* widget) { return widget->isVisibleTo(dialog.get()); }
    // OK pressed while the dialog runs; whether it closed with OK, and the
    // texts of the boxes it showed.
    // (A refused OK leaves the window changed: it is closed by discarding
    // the changes.)
    bool RunOk(std::vector<std::string>* texts = nullptr) {
        std::vector<std::string> shown;
        bool accepted = false;
        QTimer::singleShot(0, [&] {
            {
                TBoxAnswers boxes;
                ui().BOK->click();
                if (dialog->isVisible())
                    WaitUntil([&] { return !boxes.texts.empty(); }, 2000);
                shown = boxes.texts;
            }
            if (dialog->isVisible())
                dialog->reject();
        });
        accepted = dialog->exec() == QDialog::Accepted;
        if (texts != nullptr)
            *texts = shown;
        return accepted;
    }

    std::unique_ptr<TAdvancedInvoiceWnd> dialog;
    std::unique_ptr<TRegularInvoice> invoice;
    std::unique_ptr<TBasicDataObject> other;
};

TEST_F(AdvancedInvoiceWnd, TwoForeignCurrenciesAreRefused) {
    invoice->GetData()->Currency = 2u;
    invoice->GetData()->RecalcCurrency = 3u;
    invoice->GetData()->Recalculate = true;
    dialog->LoadFromDocument();
    std::vector<std::string> texts;
    EXPECT_FALSE(RunOk(&texts));
    EXPECT_EQ(texts, std::vector<std::string>{
                         "One of the currencies to recalculate between must be PLN."});
}

TEST_F(AdvancedInvoiceWnd, PlnToPlnSwitchesTheRecalculationOff) {
    invoice->GetData()->RecalcCurrency = 1u;
    invoice->GetData()->Recalculate = true;
    dialog->LoadFromDocument();
    ASSERT_TRUE(RunOk());
    EXPECT_FALSE(ui().CBRecalc->isChecked());
    dialog->StoreToDocument();
    EXPECT_FALSE(invoice->GetData()->Recalculate.GetValue());
}

TEST_F(AdvancedInvoiceWnd, EuroFillsTheRateFieldsWhichShowOnlyWithRecalculation) {
    invoice->GetData()->RecalcCurrency = 1u;
    dialog->LoadFromDocument();
    ui().BaseCurrencyFrame->SetCurrencyId(2);
    dialog->CurrencyChanged();
    EXPECT_EQ(ui().EDenominator->text(), "1");
    EXPECT_EQ(ui().EExchangeRate->text().toStdString(), FormatNumber(4.3125, 4, true));
    EXPECT_EQ(dialog->FRateDate, kToday - 1);
    EXPECT_FALSE(Shown(ui().EExchangeRate));
    EXPECT_TRUE(ui().SBRevertCurrencies->isEnabled());
    ui().CBRecalc->click();
    EXPECT_TRUE(Shown(ui().EExchangeRate));
    EXPECT_TRUE(Shown(ui().CurrencyRecalcModeFrame));
    // The swap keeps the pair valid and the rate.
    ui().SBRevertCurrencies->click();
    EXPECT_EQ(ui().BaseCurrencyFrame->GetCurrencyId(), 1);
    EXPECT_EQ(ui().RecalcCurrencyFrame->GetCurrencyId(), 2);
    EXPECT_TRUE(Shown(ui().EExchangeRate));
}

// A currency whose rate was never downloaded holds the placeholder 1 in its
// entry: recalculating at it would be wrong by the whole rate. The field
// stays empty, a warning names the currency, and OK refuses until a rate is
// typed.
TEST_F(AdvancedInvoiceWnd, ACurrencyWithoutADownloadedRateLeavesTheRateEmptyWithAWarning) {
    const uint32_t gbp = AddCurrencyWithoutRate();
    invoice->GetData()->RecalcCurrency = 1u;
    invoice->GetData()->Recalculate = true;
    dialog->LoadFromDocument();
    dialog->show();
    EXPECT_FALSE(Shown(ui().LNoRate));

    ui().BaseCurrencyFrame->SetCurrencyId(static_cast<int>(gbp));
    dialog->CurrencyChanged();
    EXPECT_EQ(ui().EExchangeRate->text(), "");
    EXPECT_TRUE(Shown(ui().LNoRate));
    EXPECT_TRUE(ui().LNoRate->text().contains("GBP")) << ui().LNoRate->text().toStdString();
    SaveScreenshot(dialog.get(), "advanced_invoice_wnd_no_rate");
    std::vector<std::string> texts;
    EXPECT_FALSE(RunOk(&texts));
    EXPECT_EQ(texts, std::vector<std::string>{"This field is empty. The field takes a number from "
                                              "0.0001 to 999999.9999 with at most 4 decimal "
                                              "places."});

    // A typed rate answers the warning.
    dialog->show();
    ui().EExchangeRate->setFocus();
    QTest::keyClicks(ui().EExchangeRate, "5");
    EXPECT_FALSE(Shown(ui().LNoRate));
    // A currency with a rate shows it and no warning.
    ui().BaseCurrencyFrame->SetCurrencyId(2);
    dialog->CurrencyChanged();
    EXPECT_EQ(ui().EExchangeRate->text().toStdString(), FormatNumber(4.3125, 4, true));
    EXPECT_FALSE(Shown(ui().LNoRate));
}

// The warning sends the user to the buttons beside the rate: keys reach
// them, and the currency's swap button, and the warning is read whole.
TEST_F(AdvancedInvoiceWnd, TabReachesTheRateButtonsAndTheWarningIsWhole) {
    const uint32_t gbp = AddCurrencyWithoutRate();
    invoice->GetData()->RecalcCurrency = 1u;
    invoice->GetData()->Recalculate = true;
    dialog->LoadFromDocument();
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ui().BaseCurrencyFrame->SetCurrencyId(static_cast<int>(gbp));
    dialog->CurrencyChanged();
    QApplication::processEvents();
    ASSERT_TRUE(Shown(ui().LNoRate));

    const TTabWalk walk = WalkByTab(ui().BOK);
    EXPECT_TRUE(walk.BackAtStart);
    for (QWidget* button : {static_cast<QWidget*>(ui().SBRevertCurrencies),
                            static_cast<QWidget*>(ui().SBDictionaryExchangeRate),
                            static_cast<QWidget*>(ui().SBSearchExchangeRate)})
        EXPECT_NE(std::find(walk.Visited.begin(), walk.Visited.end(), button), walk.Visited.end())
            << button->objectName().toStdString() << " " << testing::PrintToString(NamesOf(walk));
    EXPECT_EQ(MissedStops(walk, dialog.get()), std::vector<std::string>());

    // Every line of the warning has its room.
    QLabel* warning = ui().LNoRate;
    EXPECT_GE(warning->height(), warning->heightForWidth(warning->width()))
        << warning->width() << " x " << warning->height();
    SaveScreenshot(dialog.get(), "advanced_invoice_wnd_no_rate_whole");
}

// Every wrapped text of the dialog keeps all its lines in either interface
// language: the warning that a currency has no rate yet, whether the
// currency was chosen before the recalculation was ticked or after, and the
// remark under the accounting group beside it. The window is as tall as its
// contents: it grows with the warning and shrinks again once a rate is
// typed.
TEST_F(AdvancedInvoiceWnd, EveryWrappedTextKeepsEveryLineInEitherLanguage) {
    const uint32_t gbp = AddCurrencyWithoutRate();
    const struct {
        int language;
        const char* name;
        bool tickedFirst;
    } cases[] = {
        {translation::kLangPolish, "pl_currency_first", false},
        {translation::kLangPolish, "pl_ticked_first", true},
        {translation::kLangEnglish, "en_currency_first", false},
        {translation::kLangEnglish, "en_ticked_first", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TScopedInterfaceLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        dialog = std::make_unique<TAdvancedInvoiceWnd>(TestWindowServices());
        dialog->FDocument = invoice.get();
        invoice->GetData()->RecalcCurrency = 1u;
        invoice->GetData()->Recalculate = false;
        GLS_UpdateMe(dialog.get());
        dialog->LoadFromDocument();
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        const auto tick = [&] { ui().CBRecalc->click(); };
        const auto choose = [&] {
            ui().BaseCurrencyFrame->SetCurrencyId(static_cast<int>(gbp));
            dialog->CurrencyChanged();
        };
        if (c.tickedFirst)
            tick();
        else
            choose();
        QApplication::processEvents();
        if (c.tickedFirst)
            choose();
        else
            tick();
        QApplication::processEvents();
        ASSERT_TRUE(Shown(ui().LNoRate));
        ASSERT_TRUE(ui().LNoRate->text().contains("GBP"));
        ASSERT_TRUE(Shown(ui().LVatDateRemarks));
        EXPECT_TRUE(WaitUntil([&] { return CutWrappedTexts(dialog.get()).empty(); }))
            << CutWrappedTexts(dialog.get());
        SaveScreenshot(dialog.get(), QString("advanced_invoice_wnd_no_rate_") + c.name);

        const int withWarning = dialog->height();
        ui().EExchangeRate->setFocus();
        QTest::keyClicks(ui().EExchangeRate, "5");
        ASSERT_FALSE(Shown(ui().LNoRate));
        EXPECT_TRUE(WaitUntil([&] { return dialog->height() < withWarning; }))
            << dialog->height() << " with the warning gone, " << withWarning << " with it";
        EXPECT_EQ(CutWrappedTexts(dialog.get()), "");
        dialog->hide();
    }
    ReloadEnglishInterface();
}

// A refused OK leaves the cursor in the field to correct, its text
// selected, rather than on OK.
TEST_F(AdvancedInvoiceWnd, ARefusedOkPutsTheCursorInTheFieldToCorrect) {
    struct TCase {
        const char* what;
        uint32_t currency;
        uint32_t recalcCurrency;
        const char* rate;
        const char* denominator;
        QWidget* (*field)(Ui::AdvancedInvoiceWnd&);
    };
    const TCase cases[] = {
        {"a rate of 0", 2u, 1u, "0", "1",
         [](Ui::AdvancedInvoiceWnd& ui) -> QWidget* { return ui.EExchangeRate; }},
        {"a denominator of 0", 2u, 1u, "4.25", "0",
         [](Ui::AdvancedInvoiceWnd& ui) -> QWidget* { return ui.EDenominator; }},
        {"two foreign currencies", 2u, 3u, "4.25", "1",
         [](Ui::AdvancedInvoiceWnd& ui) -> QWidget* { return ui.RecalcCurrencyFrame->SBChange; }},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        invoice->GetData()->Currency = test.currency;
        invoice->GetData()->RecalcCurrency = test.recalcCurrency;
        invoice->GetData()->Recalculate = true;
        dialog->LoadFromDocument();
        ui().EExchangeRate->setText(test.rate);
        ui().EDenominator->setText(test.denominator);
        QWidget* expected = test.field(ui());
        QWidget* focused = nullptr;
        QString selected;
        QTimer::singleShot(0, [&] {
            QApplication::setActiveWindow(dialog.get());
            ui().BOK->setFocus(Qt::TabFocusReason);
            {
                TBoxAnswers boxes;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                WaitUntil([&] { return !boxes.texts.empty(); }, 2000);
                EXPECT_EQ(boxes.texts.size(), 1u);
            }
            focused = dialog->focusWidget();
            if (auto* line = qobject_cast<QLineEdit*>(focused))
                selected = line->selectedText();
            dialog->reject();
        });
        EXPECT_NE(dialog->exec(), QDialog::Accepted);
        EXPECT_EQ(focused, expected) << (focused ? focused->objectName().toStdString() : "none");
        if (auto* line = qobject_cast<QLineEdit*>(expected)) {
            EXPECT_EQ(selected, line->text());
        }
    }
}

TEST_F(AdvancedInvoiceWnd, WhatEachKindShows) {
    struct TCase {
        uint32_t kind;
        bool accountance, vatDate, territoriality, recalc, language;
    };
    const TCase cases[] = {
        {1, true, true, true, true, true},    {2, true, true, true, true, true},
        {3, false, false, true, true, true},  {4, false, false, false, false, true},
        {5, true, true, true, true, true},    {6, true, false, true, true, true},
        {7, false, false, false, true, true}, {8, true, true, true, true, true},
        {9, false, false, false, true, true}, {10, true, true, false, false, false},
    };
    int shortHeight = 0;
    int tallHeight = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(StoredKind(Bind(static_cast<TDocumentKind>(c.kind)).GetKind()), c.kind);
        dialog->LoadFromDocument();
        EXPECT_EQ(Shown(ui().GBAccountance), c.accountance);
        EXPECT_EQ(Shown(ui().LVatDateRemarks), c.accountance);
        EXPECT_EQ(ui().VatDateFrame->isEnabled(), c.vatDate);
        EXPECT_EQ(ui().TerritorialityFrame->isEnabled(), c.territoriality);
        EXPECT_EQ(ui().CBRecalc->isEnabled(), c.recalc);
        EXPECT_EQ(ui().DocLanguageFrame->isEnabled(), c.language);
        EXPECT_EQ(ui().CopyHeadersFrame->isEnabled(), c.language);
        EXPECT_EQ(ui().BaseCurrencyFrame->isEnabled(), c.kind != 4);
        (c.accountance ? tallHeight : shortHeight) = dialog->sizeHint().height();
    }
    // Without the accounting group the dialog is shorter.
    EXPECT_LT(shortHeight, tallHeight);
}

TEST_F(AdvancedInvoiceWnd, ACorrectionInvoiceTurnedMixedRecalculatesEachAmount) {
    TBasicInvoice& correction = Bind(kDocCorrectionInvoice);
    correction.GetData()->RecalcCurrency = 2u;
    correction.GetData()->Currency = 1u;
    correction.GetData()->Recalculate = true;
    correction.GetData()->RecalcMode = 3u;
    correction.GetInvoiceData()->CalcMode = 1u;
    dialog->LoadFromDocument();
    EXPECT_TRUE(ui().CurrencyRecalcModeFrame->isEnabled());
    // The user picks "mixed", two items down from "net only".
    QTest::keyClick(ui().InvoiceModeFrame->Combo(), Qt::Key_Down);
    QTest::keyClick(ui().InvoiceModeFrame->Combo(), Qt::Key_Down);
    ASSERT_EQ(ui().InvoiceModeFrame->GetValue(), 3);
    EXPECT_EQ(ui().CurrencyRecalcModeFrame->GetValue(), 1);
    EXPECT_FALSE(ui().CurrencyRecalcModeFrame->isEnabled());
}

TEST_F(AdvancedInvoiceWnd, ARateWithMoreDecimalsIsRefusedNotRounded) {
    TCommaLocale comma;
    invoice->GetData()->RecalcCurrency = 2u;
    invoice->GetData()->Recalculate = true;
    invoice->GetData()->ExchangeRate = 4.25;
    dialog->LoadFromDocument();
    ui().EExchangeRate->setText("4,56789");
    ui().EDenominator->setText("100");
    std::vector<std::string> texts;
    EXPECT_FALSE(RunOk(&texts));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("\"4,56789\" has more decimal places than this field keeps", 0), 0u)
        << texts[0];
    EXPECT_DOUBLE_EQ(invoice->GetData()->ExchangeRate.GetValue(), 4.25);
    // Four places are kept exactly.
    ui().EExchangeRate->setText("4,5679");
    ASSERT_TRUE(RunOk());
    dialog->StoreToDocument();
    EXPECT_EQ(invoice->GetData()->ExchangeRate.GetValue(), 4.5679);
    EXPECT_EQ(invoice->GetData()->Denominator.GetValue(), 100);
    EXPECT_EQ(invoice->GetData()->RecalcCurrency.GetValue(), 2u);
}

TEST_F(AdvancedInvoiceWnd, ARateOrDenominatorNotAboveZeroIsRefused) {
    invoice->GetData()->RecalcCurrency = 2u;
    invoice->GetData()->Recalculate = true;
    invoice->GetData()->ExchangeRate = 4.25;
    invoice->GetData()->Denominator = 1;
    // The rate's field states the range it takes, from the least rate
    // above 0, and refuses 0 or none by that range; a denominator the field
    // refuses, or a rate of more places, is refused by its field's own rule.
    const std::string rateForm =
        " The field takes a number from 0.0001 to 999999.9999 with at most 4 decimal places.";
    const std::string denominatorForm = " The field takes a whole number from 1 to 1000000.";
    const struct {
        const char* rate;
        const char* denominator;
        std::string refusal;
    } cases[] = {
        {"0", "1", "\"0\" is less than the least value this field takes." + rateForm},
        {"", "1", "This field is empty." + rateForm},
        {"4.25", "0", "\"0\" is less than the least value this field takes." + denominatorForm},
        {"4.25", "-1", "\"-1\" is less than the least value this field takes." + denominatorForm},
        {"4.25", "x",
         "\"x\" is not a number. Type digits with one decimal separator (, or .), a minus sign "
         "first when needed." +
             denominatorForm},
        {"0.00001", "1",
         "\"0.00001\" has more decimal places than this field keeps: type at most 4." + rateForm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " : " + c.denominator);
        dialog->LoadFromDocument();
        ui().EExchangeRate->setText(c.rate);
        ui().EDenominator->setText(c.denominator);
        std::vector<std::string> texts;
        EXPECT_FALSE(RunOk(&texts));
        EXPECT_EQ(texts, std::vector<std::string>{c.refusal});
        EXPECT_DOUBLE_EQ(invoice->GetData()->ExchangeRate.GetValue(), 4.25);
        EXPECT_EQ(invoice->GetData()->Denominator.GetValue(), 1);
    }
    // A rate of 0 the document came with is shown as it is and refused by
    // OK while recalculated.
    invoice->GetData()->ExchangeRate = 0.0;
    dialog->LoadFromDocument();
    std::vector<std::string> texts;
    EXPECT_FALSE(RunOk(&texts));
    EXPECT_EQ(texts, std::vector<std::string>{
                         "The exchange rate and the denominator must be greater than zero."});
    // Without recalculation the hidden fields are not checked: a rate they
    // refuse keeps the document's, which goes unused.
    invoice->GetData()->ExchangeRate = 4.25;
    dialog->LoadFromDocument();
    ui().CBRecalc->click();
    ui().EExchangeRate->setText("0");
    ASSERT_TRUE(RunOk());
    dialog->StoreToDocument();
    EXPECT_FALSE(invoice->GetData()->Recalculate.GetValue());
    EXPECT_EQ(invoice->GetData()->ExchangeRate.GetValue(), 4.25);
}

// The rate times the document's amounts: a rate the field takes may still
// take them past the largest amount the program keeps. It is refused in
// the field, naming the limit and the rate the document takes, and the
// document keeps its own.
TEST_F(AdvancedInvoiceWnd, ARateThatTakesTheConvertedAmountsPastTheLimitIsRefusedInItsField) {
    auto* line = dynamic_cast<TRegInvoiceRecord*>(invoice->GetRecords()->AddNew());
    line->GetProduct()->Name = u"Big";
    line->GetProduct()->Unit = u"pcs";
    line->GetProduct()->TaxRate = 23;
    line->GetProduct()->CalcBy = kBasisNet;
    line->GetProduct()->NetPrice = Money{99'999'999'999} * kMoneyPerUnit;
    line->GetProduct()->ComputeOtherPrice();
    line->GetQuantity()->Quantity = 1000;
    invoice->GetData()->Currency = 2u;
    invoice->GetData()->RecalcCurrency = 1u;
    invoice->GetData()->Recalculate = true;
    invoice->GetData()->ExchangeRate = 4.25;
    dialog->LoadFromDocument();
    ui().EExchangeRate->setText("100000");
    bool least = true;
    TConversionSettings typed = ConversionSettingsOf(*invoice);
    typed.ExchangeRate = 100000.0;
    const double limit = ConvertedRateLimit(*invoice, typed, least);
    ASSERT_FALSE(least);
    const QString limitText = QString::number(limit, 'f', 4);
    QString focused;
    QString selected;
    std::vector<std::string> texts;
    std::vector<std::string> later;
    QTimer::singleShot(0, [&] {
        {
            TBoxAnswers boxes;
            ui().BOK->click();
            WaitUntil([&] { return !boxes.texts.empty(); }, 2000);
            texts = boxes.texts;
        }
        focused = dialog->focusWidget() != nullptr ? dialog->focusWidget()->objectName() : "";
        selected = ui().EExchangeRate->selectedText();
        // The rate the refusal names is taken.
        TBoxAnswers boxes;
        ui().EExchangeRate->setText(limitText);
        ui().BOK->click();
        later = boxes.texts;
        if (dialog->isVisible())
            dialog->reject();
    });
    ASSERT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_TRUE(later.empty());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0],
              "At the exchange rate 100000 the document's amounts in PLN would exceed the largest "
              "amount the program keeps, " +
                  LargestKeptAmountText() + ". The largest rate this document takes is " +
                  limitText.toStdString() + ".");
    EXPECT_EQ(focused, "EExchangeRate");
    EXPECT_EQ(selected, "100000");
    EXPECT_EQ(invoice->GetData()->ExchangeRate.GetValue(), 4.25);
    dialog->StoreToDocument();
    EXPECT_EQ(invoice->GetData()->ExchangeRate.GetValue(), limit);
    EXPECT_EQ(DocumentAmountsBeyond(*invoice), TAmountsBeyond::None);
}

TEST_F(AdvancedInvoiceWnd, StoreToDocumentWritesEveryValue) {
    dialog->LoadFromDocument();
    ui().TerritorialityFrame->SetValue(2);
    ui().InvoiceModeFrame->SetValue(1);
    ui().VatDateFrame->SetDate(kToday + 5);
    ui().CurrencyRecalcModeFrame->SetValue(3);
    dialog->StoreToDocument();
    EXPECT_EQ(invoice->GetInvoiceData()->Territoriality.GetValue(), 2u);
    EXPECT_EQ(invoice->GetInvoiceData()->CalcMode.GetValue(), 1u);
    EXPECT_EQ(invoice->GetInvoiceData()->VatDate.GetValue(), kToday + 5);
    EXPECT_EQ(invoice->GetData()->RecalcMode.GetValue(), 3u);

    settings_.DefaultPages = 3;
    settings_.CopyCount = 4;
    dialog->ResetCopyOptions(settings_);
    EXPECT_EQ(dialog->GetCopyVariant(), 3);
    EXPECT_EQ(dialog->GetCopyCount(), 4);
}

TEST_F(AdvancedInvoiceWnd, TheEditorHandsTheChangesToTheGrid) {
    TTestInvoiceWnd editor;
    editor.GivenObject = invoice.get();
    editor.SetMode(2);
    editor.show();
    auto* kept = GetWindowAs<TAdvancedInvoiceWnd>("TAdvancedInvoiceWnd", editor.Services());
    ASSERT_NE(kept, nullptr);

    // An export: every item's rate becomes 0.
    WhenModalShows([&](QWidget* modal) {
        ASSERT_EQ(modal, kept);
        kept->Controls().TerritorialityFrame->SetValue(2);
        SaveScreenshot(kept, "advanced_invoice_wnd");
        kept->Controls().BOK->click();
    });
    QTest::mouseClick(editor.BAdvanced, Qt::LeftButton);
    EXPECT_EQ(invoice->GetInvoiceData()->Territoriality.GetValue(), 2u);
    EXPECT_EQ(invoice->GetRecords()->GetRecord(0)->GetProduct()->TaxRate.GetValue(), 0.0);
    EXPECT_TRUE(editor.appliedModes.empty());

    // A new calculation mode goes to the records and rebuilds the grid.
    WhenModalShows([&](QWidget*) {
        kept->Controls().InvoiceModeFrame->SetValue(2);
        kept->Controls().BOK->click();
    });
    QTest::mouseClick(editor.BAdvanced, Qt::LeftButton);
    EXPECT_EQ(editor.appliedModes, std::vector<TCalcMode>{kCalcGross});
    EXPECT_EQ(invoice->GetInvoiceData()->CalcMode.GetValue(), 2u);

    // Cancel changes nothing.
    WhenModalShows([&](QWidget*) {
        kept->Controls().TerritorialityFrame->SetValue(0);
        kept->Controls().BCancel->click();
    });
    QTest::mouseClick(editor.BAdvanced, Qt::LeftButton);
    EXPECT_EQ(invoice->GetInvoiceData()->Territoriality.GetValue(), 2u);
    SaveScreenshot(&editor, "test_invoice_wnd");
}

TEST_F(AdvancedInvoiceWnd, TheExchangeRateWindowGivesRateAndDateButNotTheDenominator) {
    invoice->GetData()->Currency = 2u;
    invoice->GetData()->RecalcCurrency = 1u;
    invoice->GetData()->Recalculate = true;
    invoice->GetData()->Denominator = 100;
    invoice->GetData()->ExchangeRate = 4.25;
    invoice->GetData()->ExchangeRateDate = kToday - 10;
    dialog->LoadFromDocument();
    TExchangeRateWnd* seen = nullptr;
    WhenModalShows([&](QWidget* modal) {
        seen = dynamic_cast<TExchangeRateWnd*>(modal);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->CurrencyId(), 2u);
        EXPECT_EQ(seen->RateDate(), kToday - 10);
        EXPECT_DOUBLE_EQ(seen->Rate(), 4.25);
        seen->ERate->setText("5");
        seen->BOK->click();
    });
    ui().SBSearchExchangeRate->click();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(ui().EExchangeRate->text().toStdString(), FormatNumber(5.0, 4, true));
    EXPECT_EQ(ui().EDenominator->text(), "100");
    EXPECT_EQ(dialog->FRateDate, seen->RateDate());

    // A typed rate that does not read is refused with the message the OK
    // button gives, and the exchange-rate window does not open on a rate of
    // none.
    ui().EExchangeRate->setText("4,25 z\xC5\x82");
    seen = nullptr;
    {
        TBoxAnswers boxes;
        WhenModalShows([&](QWidget* modal) {
            seen = dynamic_cast<TExchangeRateWnd*>(modal);
            if (seen != nullptr)
                seen->reject();
        });
        ui().SBSearchExchangeRate->click();
        WaitUntil([&] { return !boxes.texts.empty(); }, 2000);
        EXPECT_EQ(seen, nullptr);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].rfind("\"4,25 z\xC5\x82\" is not a number.", 0), 0u)
            << boxes.texts[0];
    }
    EXPECT_EQ(ui().EExchangeRate->text().toStdString(), "4,25 z\xC5\x82");
    ui().EExchangeRate->setText(QString::fromStdString(FormatNumber(5.0, 4, true)));

    // Without a foreign currency nothing opens.
    ui().BaseCurrencyFrame->SetCurrencyId(1);
    ui().RecalcCurrencyFrame->SetCurrencyId(1);
    dialog->SBSearchExchangeRateClick();
    EXPECT_EQ(ui().EExchangeRate->text().toStdString(), FormatNumber(5.0, 4, true));
}

}  // namespace
