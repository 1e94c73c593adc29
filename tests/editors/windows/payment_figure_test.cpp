// What an invoice has paid, still owes and was overpaid is one figure: the
// invoices list and the all-documents list (and the reports made of them),
// the payments window, the questions about an amount beyond it and the cash
// vouchers made from the invoice all show the same one, over invoices paid
// exactly, short by a grosz, over by 0,04, by the first save's full payment
// with four KPs of 12,34, and with refunds. A voucher made from the invoice
// proposes what is due (KP) or overpaid (KW); with nothing to propose the
// user is asked first, naming the invoice.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/document_queries.h"
#include "database/invoice_list_queries.h"
#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/invoice_payments_wnd.h"
#include "editors/payment_questions.h"
#include "editors/payment_receipt_wnd.h"
#include "editors/serial_no_frame.h"
#include "framework/network/query_request.h"
#include "model/payment.h"
#include "model/payment_amounts.h"
#include "model/payment_document.h"
#include "platform/translation/language_registry.h"
#include "recording_output.h"
#include "shell/services/run_session.h"
#include "shell/toolkit/field_questions.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "test_invoice_wnd.h"
#include "windows/gui_test_support.h"

namespace {

constexpr Money g = 100;  // one grosz

// Runs `action` on the next modal window of class T (polled every 10 ms,
// for at most two seconds). The polling timer, which the caller deletes
// once no such window may come.
template <typename T>
QTimer* WhenShown(std::function<void(T*)> action) {
    auto* timer = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action] {
        auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
        if ((window == nullptr || !window->isVisible()) && ++*tries < 200)
            return;
        timer->stop();
        if (window != nullptr)
            action(window);
    });
    timer->start();
    return timer;
}

// Answers each question that comes with its button of the object name given
// (its default "BKeep", the safe answer), keeping the texts.
class TNamedAnswers {
  public:
    explicit TNamedAnswers(std::string name = "BKeep") : FName(std::move(name)) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    std::vector<std::string> Texts;

  private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        Texts.push_back(box->text().toStdString());
        if (auto* named = box->findChild<QAbstractButton*>(QString::fromStdString(FName)))
            named->click();
        else if (QAbstractButton* fallback = box->escapeButton())
            fallback->click();
    }
    std::string FName;
    QTimer FTimer;
};

struct TFigureCase {
    const char* Name;
    std::vector<Money> Payments;
    std::vector<Money> KPs;
    std::vector<Money> KWs;
    Money Paid;       // the one figure
    Money Remaining;  // below 0: overpaid
};

// An invoice of 12,30 (10,00 net at 23 %).
const TFigureCase kCases[] = {
    {"paid exactly", {1230 * g}, {}, {}, 1230 * g, 0},
    {"short by a grosz", {1229 * g}, {}, {}, 1229 * g, g},
    {"over by 0,04", {1234 * g}, {}, {}, 1234 * g, -4 * g},
    {"the full payment of the first save and four KPs of 12,34",
     {1230 * g},
     {308 * g, 308 * g, 309 * g, 309 * g},
     {},
     1234 * g,
     -4 * g},
    {"KPs a grosz short, nothing in the payments", {}, {1229 * g}, {}, 1229 * g, g},
    {"overpaid by KPs, refunded by a KW", {1230 * g}, {1234 * g}, {4 * g}, 1230 * g, 0},
    {"overpaid in the payments, a refund of more", {1234 * g}, {}, {10 * g}, 1224 * g, 6 * g},
};

class PaymentFigure : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor = std::make_unique<TTestInvoiceWnd>();
        window = std::make_unique<TInvoicePaymentsWnd>(TestWindowServices());
        GLS_UpdateMe(window.get());
        output = std::make_shared<TRecordingOutput>();
        TestSession().SetDocumentOutput(output);
        output->sheet = std::make_shared<TSheetMm>(210, 297);
    }
    void TearDown() override {
        window.reset();
        editor.reset();
        EditorTest::TearDown();
    }

    // The invoice of the case, stored with its payments and vouchers.
    uint32_t StoreCase(const TFigureCase& c, const std::u16string& number) {
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(number);
        TRegularInvoiceRecordsList& lines = *invoice->GetRecords();
        lines.Remove(lines.GetItem(1));
        auto* line = static_cast<TRegInvoiceRecord*>(lines.GetItem(0));
        line->GetProduct()->NetPrice = 100000;
        line->GetProduct()->ComputeOtherPrice();
        for (Money amount : c.Payments) {
            TPayment* payment = invoice->GetPayments()->TypedAddNew();
            payment->IsNew = true;
            payment->Amount = amount;
            payment->Date = kToday;
        }
        int n = 0;
        for (Money amount : c.KPs)
            AddVoucher(*invoice, kDocKP, amount, ++n);
        for (Money amount : c.KWs)
            AddVoucher(*invoice, kDocKW, amount, ++n);
        return invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    static void AddVoucher(TBasicInvoice& invoice, TDocumentKind kind, Money amount, int n) {
        TPaymentReceipt* voucher = kind == kDocKP ? invoice.AddKP(kToday) : invoice.AddKW(kToday);
        TBasicDocumentData& data = *voucher->GetData();
        data.Number = (kind == kDocKP ? u"KP/" : u"KW/") + std::u16string(1, u'0' + n);
        data.Currency = 1u;
        voucher->GetPaymentData()->AmountFromInvoice = false;
        voucher->GetPaymentData()->Amount = amount;
        voucher->GetPaymentData()->RemitterFromInvoice = true;
        voucher->GetPaymentData()->RecipientFromInvoice = true;
    }

    // The paid and remaining cells of the document's row in a list with its
    // payment columns.
    std::pair<std::string, std::string> ListCells(int32_t kind,
                                                  const std::vector<std::string>& params,
                                                  uint32_t id) {
        TQueryRequest request;
        request.Kind = kind;
        request.Params = params;
        TestDatabase().Server().ExecuteQuery(request);
        const size_t width = request.IdList.size();
        size_t idColumn = width, paid = width, remaining = width;
        for (size_t c = 0; c < width; ++c) {
            if (request.IdList[c] == "151")
                idColumn = c;
            else if (request.IdList[c] == "159")
                paid = c;
            else if (request.IdList[c] == "160")
                remaining = c;
        }
        if (idColumn == width || paid == width || remaining == width)
            return {"<no column>", ""};
        for (size_t v = 0; v + width <= request.ValueList.size(); v += width) {
            if (std::string(request.ValueList[v + idColumn]) == std::to_string(id))
                return {std::string(request.ValueList[v + paid]),
                        std::string(request.ValueList[v + remaining])};
        }
        return {"<no row>", ""};
    }

    void Open(TBasicInvoice& document) {
        editor->GivenObject = &document;
        editor->StoredId = document.Id;
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText(
            QString::fromStdU16String(document.GetData()->Number.GetValue()));
        window->Document = &document;
        window->Editor = editor.get();
        window->LoadDocument();
        window->show();
        QApplication::processEvents();
    }

    QString Text(Money amount) { return PaymentAmountText(TestDatabase().Server(), amount, 1); }

    // Clicks `button` of the payments window; the voucher editor it opens
    // is read and cancelled. What the editor proposed (nothing when none
    // opened) and the texts of the boxes asked first (answered No).
    std::optional<QString> ProposalOf(QPushButton* button, std::vector<std::string>& asked) {
        std::optional<QString> proposed;
        QTimer* editor = WhenShown<TPaymentReceiptWnd>([&](auto* voucher) {
            proposed = voucher->EAmount->text();
            QTest::mouseClick(voucher->BCancel, Qt::LeftButton);
        });
        TNamedAnswers boxes;
        QTest::mouseClick(button, Qt::LeftButton);
        delete editor;
        asked = boxes.Texts;
        return proposed;
    }

    std::unique_ptr<TTestInvoiceWnd> editor;
    std::unique_ptr<TInvoicePaymentsWnd> window;
    std::shared_ptr<TRecordingOutput> output;
};

TEST_F(PaymentFigure, EveryPlaceShowsTheOneFigureAndEachVoucherProposesIt) {
    int number = 0;
    for (const TFigureCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const uint32_t id = StoreCase(c, u"FV/" + std::u16string(1, u'A' + number++) + u"/2026");
        const Money overpaid = c.Remaining < 0 ? -c.Remaining : 0;
        const Money due = c.Remaining > 0 ? c.Remaining : 0;

        // The lists, and the reports made of their rows.
        const std::pair<std::string, std::string> cells = {MoneyToCanonicalText(c.Paid),
                                                           MoneyToCanonicalText(c.Remaining)};
        EXPECT_EQ(ListCells(Dbstorage::QueryKind::kVatInvoices, {"", "", "1"}, id), cells);
        EXPECT_EQ(ListCells(Dbstorage::QueryKind::kAllDocuments, {"", "", "", "1"}, id), cells);

        // The model's figure.
        std::unique_ptr<TRegularInvoice> stored = LoadInvoice(id);
        ASSERT_TRUE(stored);
        const std::optional<TPaymentStanding> standing = InvoiceStanding(*stored);
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->Paid, c.Paid);
        EXPECT_EQ(standing->Remaining, c.Remaining);

        // The payments window.
        Open(*stored);
        EXPECT_EQ(window->LPaidAmount->text(), "Already paid: " + Text(c.Paid));
        EXPECT_EQ(window->LRemainingAmount->text(), "Remaining amount: " + Text(c.Remaining));
        EXPECT_EQ(window->BFullPayment->isEnabled(), due != 0);

        // A KP made from the invoice proposes what is due, a KW what was
        // overpaid; with nothing, the user is asked first, by the invoice's
        // number and its figure, and "No" makes none.
        const std::string number8 =
            QString::fromStdU16String(stored->GetData()->Number.GetValue()).toStdString();
        for (const bool kp : {true, false}) {
            SCOPED_TRACE(kp ? "KP" : "KW");
            const Money proposal = kp ? due : overpaid;
            std::vector<std::string> asked;
            const std::optional<QString> proposed =
                ProposalOf(kp ? window->BAddKP : window->BAddKW, asked);
            if (proposal != 0) {
                EXPECT_TRUE(asked.empty());
                ASSERT_TRUE(proposed);
                EXPECT_EQ(*proposed, QString::fromStdString(GroszAmountText(proposal)));
            } else {
                EXPECT_FALSE(proposed);
                ASSERT_EQ(asked.size(), 1u);
                EXPECT_NE(asked[0].find(number8), std::string::npos) << asked[0];
                EXPECT_NE(asked[0].find(Text(c.Paid).toStdString()), std::string::npos) << asked[0];
            }
            EXPECT_EQ(window->PaymentReceiptsList->rowCount(),
                      static_cast<int>(c.KPs.size() + c.KWs.size()));
        }

        // The question about a KP that takes the invoice past what it asks
        // names the same figure: it must take the vouchers past what the
        // fuller record holds, as both record the same money.
        const std::optional<TPaidRecords> records = PaymentRecordsOf(*stored);
        ASSERT_TRUE(records);
        const Money back = std::max(records->Back[TPaidRecords::kPayments],
                                    records->Back[TPaidRecords::kVouchers]);
        const Money past = 1230 * g + back - records->Toward[TPaidRecords::kVouchers] + 5 * g;
        {
            TNamedAnswers boxes;
            EXPECT_FALSE(PaymentAmountAccepted(TestDatabase().Server(), *records,
                                               TPaidRecords::kVouchers, past, past, 1,
                                               TFieldPlace(window->BAddKP)));
            ASSERT_EQ(boxes.Texts.size(), 1u);
            EXPECT_NE(boxes.Texts[0].find("(still to be paid: " + Text(due).toStdString() + ")"),
                      std::string::npos)
                << boxes.Texts[0];
        }
        window->hide();
    }
}

// The steps: after the first save's full payment and four KPs of
// 12,34 on 12,30, a KW made from the invoice proposes the 0,04 overpaid, is
// printed with it, and leaves the invoice settled in every list.
TEST_F(PaymentFigure, AKwAfterFourKpsRefundsWhatWasOverpaidAndSettlesTheInvoice) {
    ASSERT_TRUE(
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish));
    const uint32_t id = StoreCase(kCases[3], u"FV/K/2026");
    std::unique_ptr<TRegularInvoice> stored = LoadInvoice(id);
    ASSERT_TRUE(stored);
    Open(*stored);
    QString proposed;
    bool came = false;
    QTimer* waiting = WhenShown<TPaymentReceiptWnd>([&](auto* voucher) {
        came = true;
        proposed = voucher->EAmount->text();
        voucher->SerialNoFrame->ESerialNo->setText("KW/9/2026");
        output->previewed.clear();
        QTest::mouseClick(voucher->BPreview, Qt::LeftButton);
        QTest::mouseClick(voucher->BOK, Qt::LeftButton);
    });
    {
        TBoxAnswers boxes;
        QTest::mouseClick(window->BAddKW, Qt::LeftButton);
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }
    delete waiting;
    ASSERT_TRUE(came);
    EXPECT_EQ(proposed, QString::fromStdString(GroszAmountText(4 * g)));
    // The printout of the KW carries that amount.
    ASSERT_EQ(output->previewed.size(), 1u);
    std::string markup;
    for (const std::string& line : output->previewed[0])
        markup += line + "\n";
    // (Written in the document's language, Polish.)
    EXPECT_NE(markup.find("Kwota: 0,04\xC2\xA0PLN"), std::string::npos) << markup;
    EXPECT_EQ(window->LRemainingAmount->text(), "Remaining amount: " + Text(0));
    EXPECT_EQ(ListCells(Dbstorage::QueryKind::kVatInvoices, {"", "", "1"}, id),
              (std::pair<std::string, std::string>{"12.3", "0"}));
}

}  // namespace
