// Every list of the program shows its identifiers whole: every window is
// made as its command makes it over customers, products and documents whose
// NIPs, PESELs, bank accounts, document numbers, dates and amounts are long
// and whose names and addresses are longer than any column can hold, shown
// at its first size (no wider than a 1366 x 768 screen), and each result
// list it holds is read. No column that holds an identifier, a date or an
// amount is narrower than its widest text with the cell's margins (the list
// would cut it with an ellipsis); a free text (a name, an address) the list
// cuts shows its whole text in its tooltip, and one shown whole has none.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "lists/select_result_frame.h"
#include "model/customer.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/product.h"
#include "shell/toolkit/window_registry.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// The identifiers stored, as the lists show them.
const char16_t* const kNips[] = {u"774-000-14-54", u"PL5260250274"};
constexpr char16_t kPesel[] = u"72320713669";
constexpr char16_t kAccount[] = u"PL61 1090 1014 0000 0712 1981 2874";
constexpr char16_t kPhone[] = u"+48 12 345 67 89";
constexpr char16_t kRegon[] = u"123456785";
constexpr char16_t kKrs[] = u"0000123456";
constexpr char16_t kIdNumber[] = u"ABC 123456";
constexpr char16_t kSymbol[] = u"10.71.11.0";

// Whether the text is an identifier, a date or an amount: one of the
// stored identifiers, a document number ("FV/12/12/2026"), a date or a
// number.
bool IsIdentifierText(const QString& text) {
    static const QRegularExpression kinds(
        "^(?:[A-Z]{1,4}/\\d+(?:/\\d+)*"                           // a document number
        "|\\d{2}[./-]\\d{2}[./-]\\d{4}"                           // a date
        "|\\d{4}-\\d{2}-\\d{2}"                                   // a date, ISO
        "|-?\\d{1,3}(?:[ \\x{00A0},]\\d{3})*(?:[.,]\\d+)?%?)$");  // a number
    if (kinds.match(text).hasMatch())
        return true;
    std::set<QString> stored = {
        QString::fromStdU16String(kPesel), QString::fromStdU16String(kAccount),
        QString::fromStdU16String(kPhone), QString::fromStdU16String(kRegon),
        QString::fromStdU16String(kKrs),   QString::fromStdU16String(kIdNumber),
        QString::fromStdU16String(kSymbol)};
    for (const char16_t* nip : kNips)
        stored.insert(QString::fromStdU16String(nip));
    return stored.count(text) != 0;
}

class ListColumnsEveryList : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }
    void TearDown() override {
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    // Six customers, products and VAT invoices of this month with long
    // names and addresses, the NIPs written both ways, large amounts, each
    // invoice paid by a receipt voucher.
    void StoreRows() {
        for (int i = 1; i <= 6; ++i) {
            const std::u16string n = textconv::Utf8ToUtf16(std::to_string(i));
            const std::u16string name =
                (i % 2 == 1 ? u"Nowak Sp. z o.o. Handel i Usługi Spółka Komandytowa "
                            : u"Kowalczyk i Wspólnicy Przedsiębiorstwo Wielobranżowe ") +
                n;
            const std::u16string address =
                u"ul. Bardzo Długa Aleja Niepodległości " + n + u"/45, 30-001 Kraków";
            const std::u16string nip = kNips[i % 2];
            TCustomer customer;
            customer.Name = name;
            customer.Address = address;
            customer.VatId = nip;
            customer.Pesel = kPesel;
            customer.BankAccount = kAccount;
            customer.Phone = kPhone;
            customer.Fax = kPhone;
            customer.Regon = kRegon;
            customer.Krs = kKrs;
            customer.IdNumber = kIdNumber;
            customer.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                        std::optional<int32_t>(0));
            TProduct product;
            product.Name = u"Chleb żytni razowy na naturalnym zakwasie, krojony, 500 g " + n;
            product.StatSymbol = kSymbol;
            product.Unit = u"szt.";
            product.TaxRate = 23.0;
            product.NetPrice = 41234500000LL * i;
            product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                       std::optional<int32_t>(0));
            std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/" + n + u"/12/2026");
            invoice->GetSaleData()->SaleDate = kToday;
            invoice->GetInvoiceData()->VatDate = kToday;
            TCustomer& recipient = *invoice->GetData()->GetRecipient();
            recipient.Name = name;
            recipient.Address = address;
            recipient.VatId = nip;
            for (int line = 0; line < invoice->GetRecords()->GetCount(); ++line)
                static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->GetItem(line))
                    ->GetQuantity()
                    ->Quantity = 41234.0 * i;
            // Paid by a receipt voucher: the payment documents' list has rows.
            TPayment* payment = invoice->GetPayments()->TypedAddNew();
            payment->IsNew = true;
            payment->Amount = 10000 * i;
            payment->Date = kToday;
            TPaymentReceipt* voucher = invoice->AddKP(kToday);
            voucher->GetData()->Number = u"KP/" + n + u"/12/2026";
            voucher->GetData()->IssueDate = kToday;
            voucher->GetData()->Currency = 1u;
            voucher->GetPaymentData()->RemitterFromInvoice = true;
            voucher->GetPaymentData()->RecipientFromInvoice = true;
            ASSERT_NE(
                invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt),
                0u);
        }
    }

    // Reads one list: every identifier column shows its widest text whole,
    // every free text cut has its whole text as its tooltip.
    void ReadList(const std::string& name, const TSelectResultFrame& frame) {
        const QTableView& list = *frame.List;
        const QAbstractItemModel& model = *list.model();
        const QFontMetrics metrics(list.font());
        const int margins =
            2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
        for (int c = 0; c < model.columnCount(); ++c) {
            if (list.isColumnHidden(c))
                continue;
            const int width = list.horizontalHeader()->sectionSize(c);
            const std::string where = name + ", column \"" +
                                      model.headerData(c, Qt::Horizontal).toString().toStdString() +
                                      "\"";
            bool identifiers = false;
            for (int r = 0; r < model.rowCount(); ++r)
                identifiers = identifiers || IsIdentifierText(model.index(r, c).data().toString());
            for (int r = 0; r < model.rowCount(); ++r) {
                const QModelIndex cell = model.index(r, c);
                const QString text = cell.data().toString();
                if (text.isEmpty())
                    continue;
                const bool cut = metrics.horizontalAdvance(text) + margins > width;
                if (identifiers) {
                    if (IsIdentifierText(text)) {
                        ++IdentifierCells;
                        for (const char16_t* nip : kNips)
                            if (text == QString::fromStdU16String(nip))
                                NipsShown.insert(name);
                    }
                    if (cut)
                        Faults.push_back(where + " cuts \"" + text.toStdString() + "\" (" +
                                         std::to_string(width) + " pixels)");
                    continue;
                }
                const QString tip = cell.data(Qt::ToolTipRole).toString();
                if (cut) {
                    ++CutTexts;
                    if (tip != text)
                        Faults.push_back(where + " cuts \"" + text.toStdString() +
                                         "\" with the tooltip \"" + tip.toStdString() + "\"");
                } else if (!tip.isEmpty()) {
                    Faults.push_back(where + " shows \"" + text.toStdString() +
                                     "\" whole with a tooltip");
                }
            }
        }
    }

    std::vector<std::string> Faults;
    std::set<std::string> NipsShown;
    int IdentifierCells = 0;
    int CutTexts = 0;
};

TEST_F(ListColumnsEveryList, NoListCutsAnIdentifierAndEveryCutTextHasItsTooltip) {
    StoreRows();
    std::set<std::string> walked;
    for (const auto& [name, make] : EveryWindow()) {
        if (IsEditorClass(name))
            continue;
        std::unique_ptr<QWidget> window = MakeAsItsCommandDoesOrFail(name, make);
        if (window == nullptr)
            continue;
        const QList<TSelectResultFrame*> frames = window->findChildren<TSelectResultFrame*>();
        if (frames.isEmpty() || !window->isWindow())
            continue;
        SCOPED_TRACE(name);
        TOtherModalsCloser closer(window.get());
        // Its first size, within the room a 1366 x 768 screen leaves it.
        window->resize(window->size().boundedTo(QSize(1366, 768 - 30)));
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            continue;
        QApplication::processEvents();
        for (TSelectResultFrame* frame : frames) {
            if (!frame->isVisible() || frame->GetRowCount() == 0)
                continue;
            walked.insert(name);
            ReadList(name, *frame);
        }
        if (name == "TSalesRegisterWnd")
            SaveScreenshot(window.get(), "list_columns_sales_register");
        window->hide();
    }
    for (const char* must : {"TInvoicesListWnd", "TSlipsListWnd", "TCustomersListWnd",
                             "TProductsListWnd", "TCurrenciesListWnd", "TCustomersPickWnd",
                             "TProductsPickWnd", "TInvoicesPickWnd", "TSalesRegisterWnd"})
        EXPECT_EQ(walked.count(must), 1u) << must << " was not read";
    // The NIPs in the customers' lists and in the sales register.
    for (const char* must : {"TCustomersListWnd", "TSalesRegisterWnd"})
        EXPECT_EQ(NipsShown.count(must), 1u) << must << " showed no NIP";
    EXPECT_GE(IdentifierCells, 100);
    // The long names and addresses do not fit: their tooltips were read.
    EXPECT_GE(CutTexts, 6);
    std::string faults;
    for (const std::string& fault : Faults)
        faults += fault + "\n";
    EXPECT_TRUE(Faults.empty()) << faults;
}

}  // namespace
