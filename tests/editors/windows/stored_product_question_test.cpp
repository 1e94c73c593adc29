// Every editor that saves its lines' products into the products list, driven
// through its Save button: a line of a product the list holds at another
// price, unit or rate used to rewrite the stored product without a word and
// leave its net price, gross price and rate disagreeing (a receipt carries no
// rate, so its gross price went in beside the stored rate). The save now asks
// first, naming the product and each change, and Enter keeps the stored
// product; the same document saved again does not ask again; another
// document asks, and "Update" leaves the product with prices that agree with
// its rate. A product the list lacks is added without a question.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "editor_fixture.h"
#include "editors/daily_report_wnd.h"
#include "editors/receipt_wnd.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/rr_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "model/margin_invoice.h"
#include "model/product.h"
#include "platform/translation/language_registry.h"
#include "sale_document_builders.h"
#include "support/comma_locale.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// Answers every message box while it lives: the products-list question by
// Enter (its default) or by its update button, any other box by Yes or OK;
// notes each text.
class TProductQuestionAnswers {
  public:
    // With `shot`, the first question is saved as a screenshot of that name.
    TProductQuestionAnswers(bool update, QString prompt, QString shot = {})
        : FUpdate(update), FPrompt(std::move(prompt)), FShot(std::move(shot)) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    std::vector<std::string> questions;  // the products-list questions
    std::vector<std::string> others;     // every other box
    std::vector<std::string> buttons;    // the question's buttons, the default first

  private:
    void Answer() {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr)
            return;
        const QString text = box->text();
        if (!text.startsWith(FPrompt)) {
            others.push_back(text.toStdString());
            QAbstractButton* button = box->button(QMessageBox::Yes);
            if (button == nullptr)
                button = box->button(QMessageBox::Ok);
            if (button != nullptr)
                button->click();
            return;
        }
        questions.push_back(text.toStdString());
        buttons.clear();
        if (box->defaultButton() != nullptr)
            buttons.push_back(box->defaultButton()->text().toStdString());
        for (QAbstractButton* button : box->buttons())
            if (button != box->defaultButton())
                buttons.push_back(button->text().toStdString());
        if (questions.size() == 1 && !FShot.isEmpty())
            SaveScreenshot(box, FShot);
        if (!FUpdate) {
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::AcceptRole) {
                button->click();
                return;
            }
    }
    bool FUpdate;
    QString FPrompt;
    QString FShot;
    QTimer FTimer;
};

struct TStoredValues {
    std::u16string name, unit;
    Money net, gross;
    double rate;
    uint32_t basis;
    bool operator==(const TStoredValues&) const = default;
};

void PrintTo(const TStoredValues& v, std::ostream* out) {
    *out << Utf8(v.name) << " / " << Utf8(v.unit) << " / net " << v.net << " / gross " << v.gross
         << " / rate " << v.rate << " / basis " << v.basis;
}

// One editor: the stored product, how its document's first line differs,
// the change lines the question must hold and the stored product an update
// leaves.
struct TEditorCase {
    const char* editor;
    TStoredValues stored;
    std::vector<std::string> changes;
    TStoredValues updated;
};

class StoredProductQuestion : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        settings_.ProductsAutoSave = true;
        settings_.CustomersAutoSave = true;
        Settings().GridNavigationHint = false;
    }

    static uint32_t StoreProduct(const TStoredValues& values) {
        TProduct product;
        product.Name = values.name;
        product.Unit = values.unit;
        product.NetPrice = values.net;
        product.GrossPrice = values.gross;
        product.TaxRate = values.rate;
        product.CalcBy = values.basis;
        product.PriceDecimals = 2;
        return product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                          std::optional<int32_t>(0));
    }
    static std::unique_ptr<TProduct> Load(uint32_t id) {
        auto product = std::make_unique<TProduct>();
        product->Id = id;
        product->LoadFrom(TestDatabase().Server(), 0);
        return product;
    }
    static TStoredValues ValuesOf(const TProduct& product) {
        return {product.Name.GetValue(),     product.Unit.GetValue(),
                product.NetPrice.GetValue(), product.GrossPrice.GetValue(),
                product.TaxRate.GetValue(),  product.CalcBy.GetValue()};
    }
    // Whether the net price, the gross price and the rate agree: computing
    // the other price from the basis changes nothing.
    static bool PricesAgree(const TProduct& product) {
        TProduct again;
        again.CopyValues(product, false, true);
        again.ComputeOtherPrice();
        return again.NetPrice.GetValue() == product.NetPrice.GetValue() &&
               again.GrossPrice.GetValue() == product.GrossPrice.GetValue();
    }
    // The ids of the listed products of the name.
    static std::vector<uint32_t> Listed(const std::u16string& name) {
        TProduct probe;
        probe.Name = name;
        std::vector<uint32_t> ids;
        TestDatabase().Storage().FindDuplicates(probe, TDuplicateCheck{3, 1}, ids);
        return ids;
    }

    // Saves `document` in `editor` by its Save button with the answers; the
    // stored document's id.
    template <typename TWnd>
    uint32_t SaveNew(TWnd& editor, TBasicInvoice& document, TProductQuestionAnswers& answers) {
        editor.GivenObject = &document;
        editor.StoredId = 0;
        editor.SetMode(2);
        editor.SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(document.GetData()->Number.GetValue()));
        editor.show();
        QTest::mouseClick(editor.BSave, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible()) << (answers.others.empty() ? "" : answers.others[0]);
        return editor.StoredId;
    }
    template <typename TWnd>
    void SaveStored(TWnd& editor, uint32_t id) {
        editor.GivenObject = nullptr;
        editor.StoredId = id;
        editor.SetMode(1);
        editor.show();
        QTest::mouseClick(editor.BSave, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
    }

    // The whole story for one editor; `make` builds its document with the
    // number, whose first line is the stored product's.
    template <typename TWnd, typename TDocument>
    void Run(const TEditorCase& c,
             const std::function<std::unique_ptr<TDocument>(const std::u16string&)>& make) {
        SCOPED_TRACE(c.editor);
        TCommaLocale comma;
        const uint32_t productId = StoreProduct(c.stored);
        const QString prompt = TInvoiceBaseWnd::Text("ProductChangesPrompt");
        TWnd editor(TestWindowServices());

        // Enter keeps the stored product; the new product of the other line
        // is added without a question.
        std::unique_ptr<TDocument> first = make(u"1/2026");
        uint32_t firstId = 0;
        std::string question;
        {
            TProductQuestionAnswers answers(
                false, prompt,
                QString("stored_product_question_%1").arg(c.editor).replace(' ', '_'));
            firstId = SaveNew(editor, *first, answers);
            ASSERT_EQ(answers.questions.size(), 1u);
            EXPECT_TRUE(answers.others.empty()) << answers.others[0];
            question = answers.questions[0];
            EXPECT_EQ(answers.buttons, (std::vector<std::string>{"Keep the stored product",
                                                                 "Update the stored product"}));
        }
        ASSERT_NE(firstId, 0u);
        EXPECT_TRUE(
            question.starts_with("Saving this document changes the products list:\n\n"
                                 "Product \"" +
                                 Utf8(c.stored.name) + "\":\n"))
            << question;
        for (const std::string& change : c.changes)
            EXPECT_NE(question.find("\n  " + change + "\n"), std::string::npos)
                << change << "\n---\n"
                << question;
        EXPECT_TRUE(
            question.ends_with("\n\nUpdate the stored product with the values of this "
                               "document, or keep the stored product as it is? The "
                               "document keeps its lines as typed either way."))
            << question;
        EXPECT_EQ(ValuesOf(*Load(productId)), c.stored);

        // The same document saved again: answered already.
        {
            TProductQuestionAnswers answers(false, prompt);
            SaveStored(editor, firstId);
            EXPECT_TRUE(answers.questions.empty()) << answers.questions[0];
        }
        EXPECT_EQ(ValuesOf(*Load(productId)), c.stored);

        // Another document asks again; the user updates the product.
        std::unique_ptr<TDocument> second = make(u"2/2026");
        {
            TProductQuestionAnswers answers(true, prompt);
            ASSERT_NE(SaveNew(editor, *second, answers), 0u);
            ASSERT_EQ(answers.questions.size(), 1u);
            EXPECT_EQ(answers.questions[0], question);
        }
        const std::unique_ptr<TProduct> updated = Load(productId);
        EXPECT_EQ(ValuesOf(*updated), c.updated);
        EXPECT_TRUE(PricesAgree(*updated));
        EXPECT_EQ(Listed(c.stored.name), std::vector<uint32_t>{productId});

        // Nothing left to change: no question.
        std::unique_ptr<TDocument> third = make(u"3/2026");
        {
            TProductQuestionAnswers answers(false, prompt);
            ASSERT_NE(SaveNew(editor, *third, answers), 0u);
            EXPECT_TRUE(answers.questions.empty()) << answers.questions[0];
        }
        EXPECT_EQ(ValuesOf(*Load(productId)), c.updated);
    }
};

// The first line of a document becomes the stored product's name.
template <typename TDocument>
std::function<std::unique_ptr<TDocument>(const std::u16string&)> Renamed(
    std::function<std::unique_ptr<TDocument>(const std::u16string&)> make, std::u16string name) {
    return [make = std::move(make), name = std::move(name)](const std::u16string& number) {
        std::unique_ptr<TDocument> document = make(number);
        document->GetRecords()->GetRecord(0)->GetProduct()->Name = name;
        return document;
    };
}

TEST_F(StoredProductQuestion, VatInvoice) {
    // Line: "Młotek", szt., net 100.00 at 23 %, from the net price.
    Run<TRegularInvoiceWnd, TRegularInvoice>(
        {"VAT invoice",
         {u"młotek", u"kpl.", 800000, 864000, 8.0, kBasisNet},
         {"Name: \"młotek\" becomes \"Młotek\"", "Meas. unit: \"kpl.\" becomes \"szt.\"",
          "Net price: \"80,00 PLN\" becomes \"100,00 PLN\"",
          "Gross price: \"86,40 PLN\" becomes \"123,00 PLN\"", "VAT%: \"8%\" becomes \"23%\""},
         {u"Młotek", u"szt.", 1000000, 1230000, 23.0, kBasisNet}},
        [this](const std::u16string& number) { return NewInvoice(u"FV/" + number); });
}

TEST_F(StoredProductQuestion, MarginInvoice) {
    const auto make = [](const std::u16string& number) {
        auto invoice = MakeDocument<TMarginInvoice>(ObjectType::kMarginInvoice);
        FillHead(*invoice, u"VM/" + number);
        invoice->GetData()->Kind = 9u;
        invoice->GetPaymentTerms()->Mode = 2u;
        FillSeller(*invoice->GetIssuer());
        invoice->GetRecipient()->Name = u"Antykwariat Pod Lipą";
        invoice->GetRecipient()->Address = u"Rynek 1, Kraków";
        const struct {
            const char16_t* name;
            Money gross;
        } lines[] = {{u"Komoda dębowa", 12300000}, {u"Lustro", 500000}};
        for (const auto& row : lines) {
            auto* line = static_cast<TMarginInvoiceRecord*>(invoice->GetRecords()->AddNew());
            line->IsNew = true;
            line->GetProduct()->Name = row.name;
            line->GetProduct()->Unit = u"szt.";
            line->GetProduct()->TaxRate = 23.0;
            line->SetPrice(row.gross);
            line->GetQuantity()->Quantity = 1.0;
        }
        return invoice;
    };
    Run<TMarginInvoiceWnd, TMarginInvoice>(
        {"margin invoice",
         {u"Komoda dębowa", u"szt.", 8130100, 10000000, 23.0, kBasisGross},
         {"Net price: \"813,01 PLN\" becomes \"1 000,00 PLN\"",
          "Gross price: \"1 000,00 PLN\" becomes \"1 230,00 PLN\""},
         {u"Komoda dębowa", u"szt.", 10000000, 12300000, 23.0, kBasisGross}},
        make);
}

TEST_F(StoredProductQuestion, Receipt) {
    // Line: gross 49.99, szt.; the receipt shows no rate. The stored rate
    // stays, and the net price follows from it.
    Run<TReceiptWnd, TReceipt>(
        {"receipt",
         {u"Kurs piekarski", u"usł.", 1000000, 1000000, -1.0, kBasisNet},
         {"Meas. unit: \"usł.\" becomes \"szt.\"",
          "Net price: \"100,00 PLN\" becomes \"49,99 PLN\"",
          "Gross price: \"100,00 PLN\" becomes \"49,99 PLN\""},
         {u"Kurs piekarski", u"szt.", 499900, 499900, -1.0, kBasisGross}},
        Renamed<TReceipt>([](const std::u16string& number) { return NewReceipt(u"PA/" + number); },
                          u"Kurs piekarski"));
}

TEST_F(StoredProductQuestion, ReceiptAtAnotherRate) {
    // The rate of the line (23 %) never reaches the stored 5 %.
    Run<TReceiptWnd, TReceipt>(
        {"receipt, rate 5 %",
         {u"Bułka kajzerka", u"szt.", 6500, 6800, 5.0, kBasisNet},
         {"Net price: \"0,65 PLN\" becomes \"47,61 PLN\"",
          "Gross price: \"0,68 PLN\" becomes \"49,99 PLN\""},
         {u"Bułka kajzerka", u"szt.", 476100, 499900, 5.0, kBasisGross}},
        Renamed<TReceipt>([](const std::u16string& number) { return NewReceipt(u"PA/" + number); },
                          u"Bułka kajzerka"));
}

TEST_F(StoredProductQuestion, DailyReport) {
    // Line: "Obiad dnia", gross 100.00 at 23 %, from the gross price.
    Run<TDailyReportWnd, TDailyReport>(
        {"daily report",
         {u"Obiad dnia", u"porcja", 750000, 810000, 8.0, kBasisGross},
         {"Meas. unit: \"porcja\" becomes \"szt.\"",
          "Net price: \"75,00 PLN\" becomes \"81,30 PLN\"",
          "Gross price: \"81,00 PLN\" becomes \"100,00 PLN\"", "VAT%: \"8%\" becomes \"23%\""},
         {u"Obiad dnia", u"szt.", 813000, 1000000, 23.0, kBasisGross}},
        [](const std::u16string& number) { return NewReport(u"ZS/" + number); });
}

TEST_F(StoredProductQuestion, RRInvoice) {
    // Line: "Mleko surowe", l, net 1.85 at 7 %, from the net price.
    Run<TRRInvoiceWnd, TRRInvoice>(
        {"RR invoice",
         {u"Mleko surowe", u"l", 17000, 18200, 7.0, kBasisNet},
         {"Net price: \"1,70 PLN\" becomes \"1,85 PLN\"",
          "Gross price: \"1,82 PLN\" becomes \"1,98 PLN\""},
         {u"Mleko surowe", u"l", 18500, 19800, 7.0, kBasisNet}},
        [](const std::u16string& number) { return NewRRInvoice(u"RR/" + number); });
}

// The question in Polish, as a user of the Polish interface reads it.
TEST_F(StoredProductQuestion, ThePolishQuestionNamesTheProductAndEachChange) {
    translation::GUILanguages().FindByCode(translation::kLangPolish)->Load();
    translation::ActivateGUILang(translation::kLangPolish);
    TCommaLocale comma;
    StoreProduct({u"Bułka kajzerka", u"szt.", 6500, 6800, 5.0, kBasisNet});
    TReceiptWnd editor(TestWindowServices());
    std::unique_ptr<TReceipt> receipt = NewReceipt(u"PA/9/2026");
    receipt->GetRecords()->GetRecord(0)->GetProduct()->Name = u"Bułka kajzerka";
    TProductQuestionAnswers answers(false, TInvoiceBaseWnd::Text("ProductChangesPrompt"),
                                    "stored_product_question_pl");
    ASSERT_NE(SaveNew(editor, *receipt, answers), 0u);
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0],
              "Zapisanie tego dokumentu zmieni listę towarów i usług:\n\n"
              "Towar „Bułka kajzerka”:\n"
              "  Cena netto: „0,65 PLN” zmieni się na „47,61 PLN”\n"
              "  Cena brutto: „0,68 PLN” zmieni się na „49,99 PLN”\n\n"
              "Zaktualizować zapisany towar danymi z tego dokumentu, czy zachować go bez zmian? "
              "Dokument w każdym przypadku zachowa pozycje tak, jak je wpisano.");
    EXPECT_EQ(answers.buttons,
              (std::vector<std::string>{"Zachowaj zapisany towar", "Zaktualizuj zapisany towar"}));
}

// The products list keeps prices in złoty. A line of an EUR invoice names
// its price in euro: the question names each price's currency, the euro
// prices go into no stored product (a stored one keeps its own, a new one
// comes without prices), and the question says why.
TEST_F(StoredProductQuestion, ForeignCurrencyPricesStayOutOfTheProductsList) {
    TCommaLocale comma;
    const TStoredValues stored{u"Młotek", u"kpl.", 600000, 738000, 23.0, kBasisNet};
    const uint32_t productId = StoreProduct(stored);
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/E/1/2026");
    invoice->GetData()->Currency = 2u;  // EUR
    TRegInvoiceRecordBase* line = invoice->GetRecords()->GetRecord(0);
    line->GetProduct()->NetPrice = 142000;  // 14,20 EUR
    line->GetProduct()->ComputeOtherPrice();
    TRegularInvoiceWnd editor(TestWindowServices());
    TProductQuestionAnswers answers(true, TInvoiceBaseWnd::Text("ProductChangesPrompt"),
                                    "stored_product_question_eur");
    ASSERT_NE(SaveNew(editor, *invoice, answers), 0u);
    ASSERT_EQ(answers.questions.size(), 1u);
    const std::string& question = answers.questions[0];
    EXPECT_NE(question.find("\n  Meas. unit: \"kpl.\" becomes \"szt.\"\n"), std::string::npos)
        << question;
    EXPECT_EQ(question.find("Net price"), std::string::npos) << question;
    EXPECT_EQ(question.find("Gross price"), std::string::npos) << question;
    EXPECT_NE(question.find("The prices in EUR of this document do not go into the products "
                            "list, which keeps its prices in PLN: the stored product keeps its "
                            "prices."),
              std::string::npos)
        << question;
    // Updated: the unit changed, the złoty prices stayed.
    TStoredValues updated = stored;
    updated.unit = u"szt.";
    EXPECT_EQ(ValuesOf(*Load(productId)), updated);
    // The invoice's other product was new to the list: it came without a
    // price, not with the euro one as złoty.
    const std::u16string other = invoice->GetRecords()->GetRecord(1)->GetProduct()->Name.GetValue();
    const std::vector<uint32_t> ids = Listed(other);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(Load(ids[0])->NetPrice.GetValue(), 0);
    EXPECT_EQ(Load(ids[0])->GrossPrice.GetValue(), 0);
}

}  // namespace
