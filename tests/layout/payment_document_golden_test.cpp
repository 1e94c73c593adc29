// Printouts of cash vouchers and remittance forms compared with reviewed
// files under golden/ (golden_support.h).

#include <gtest/gtest.h>

#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "layout/cash_voucher_script.h"
#include "layout/remittance_form_script.h"
#include "payment_script_fixture.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"

namespace {

using layouttest::ExpectGolden;

// Texts and rules of the first page laid out from `lines` that stand over one
// another, each pair as ""a" over "b"".
std::vector<std::string> OverlappingTexts(const TMarkupLines& lines) {
    EnsureGuiApp();
    const pagemarkup::TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(layouttest::Joined(lines)));
    struct TItem {
        QRectF rect;
        std::string text;
    };
    std::vector<TItem> items;
    const std::function<void(const pagemarkup::TBox&, double, double)> walk =
        [&](const pagemarkup::TBox& box, double x, double y) {
            x += box.x;
            y += box.y;
            if (box.kind == pagemarkup::TBoxKind::Rule) {
                // A rule taken as two tenths of a millimetre thick.
                const double top = y + std::min(box.y1, box.y2);
                items.push_back(
                    {QRectF(x + std::min(box.x1, box.x2), top - 10.0, std::abs(box.x2 - box.x1),
                            20.0 + std::abs(box.y2 - box.y1)),
                     "rule"});
            }
            for (const pagemarkup::TTextLine& line : box.lines) {
                QString text;
                for (const pagemarkup::TTextRun& run : line.runs)
                    text += run.text;
                if (!text.trimmed().isEmpty())
                    items.push_back({QRectF(x + line.x, y + line.y, line.width, line.height),
                                     text.trimmed().toStdString()});
            }
            for (const pagemarkup::TBox& child : box.children)
                walk(child, x, y);
        };
    walk(layout.pages.at(0).sheet, 0.0, 0.0);
    std::vector<std::string> overlaps;
    for (std::size_t a = 0; a < items.size(); ++a)
        for (std::size_t b = a + 1; b < items.size(); ++b) {
            const QRectF common = items[a].rect.intersected(items[b].rect);
            // More than a hair's breadth: lines set close touch at their edges.
            if (common.width() > 10.0 && common.height() > 5.0)
                overlaps.push_back("\"" + items[a].text + "\" over \"" + items[b].text + "\"");
        }
    return overlaps;
}

class PaymentDocumentGolden : public layouttest::PaymentScriptTest {
  protected:
    TMarkupLines Make(const TPaymentReceipt& voucher) {
        return MakeWith<TPaymentReceiptScript>(voucher);
    }
    TMarkupLines Make(const TRemittanceForm& form) { return MakeWith<TRemittanceFormScript>(form); }
};

TEST_F(PaymentDocumentGolden, IncomingVoucherInZloty) {
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKP);
    ExpectGolden(Make(voucher), "voucher_kp_pln.markup");
}

TEST_F(PaymentDocumentGolden, OutgoingVoucherInZloty) {
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKW);
    voucher.SetRecipientText(u"Jan Żółkiewski & Syn, Rynek 1, 00-001 Warszawa");
    voucher.SetRemitterText(u"Piekarnia \"Pod Kłosem\" s.c., ul. Długa 5, 31-147 Kraków");
    voucher.GetData()->Agreement = u"Zwrot zaliczki <nr 4/2026>";
    voucher.SetAmount(2000500);
    ExpectGolden(Make(voucher), "voucher_kw_pln.markup");
}

TEST_F(PaymentDocumentGolden, IncomingVoucherInEuro) {
    TPaymentReceipt voucher;
    FillVoucher(voucher, kDocKP);
    voucher.SetCurrency(layouttest::kEuro.id);
    voucher.SetAmount(987654321);
    ExpectGolden(Make(voucher), "voucher_kp_eur.markup");
}

// Vouchers in English and German: every caption and the amount in words in
// the document's language.
TEST_F(PaymentDocumentGolden, VouchersInEnglishAndGerman) {
    TPaymentReceipt incoming;
    FillVoucher(incoming, kDocKP);
    incoming.SetCurrency(layouttest::kEuro.id);
    incoming.GetData()->Language = translation::kLangEnglish;
    ExpectGolden(Make(incoming), "voucher_kp_en.markup");
    TPaymentReceipt outgoing;
    FillVoucher(outgoing, kDocKW);
    outgoing.GetData()->Language = translation::kLangGerman;
    ExpectGolden(Make(outgoing), "voucher_kw_de.markup");
}

// Vouchers in each document language at the document font's 10, 12 and
// 14 pt: an incoming one in euro at every size, an outgoing one in zloty at
// the largest, each with its amount in words in the document's language and
// no text printed over another (the cashier's signature under the amount)
// (WholeWordsGoldens reads their lines for broken amounts and numbers).
TEST_F(PaymentDocumentGolden, VouchersInEveryLanguageAtEverySize) {
    struct TLanguageCase {
        int language;
        const char* code;
    };
    struct TVoucherCase {
        TDocumentKind kind;
        uint32_t currency;
        int64_t amount;
        int size;
    };
    const TVoucherCase vouchers[] = {
        {kDocKP, layouttest::kEuro.id, 9876543200, 10},
        {kDocKP, layouttest::kEuro.id, 9876543200, 12},
        {kDocKP, layouttest::kEuro.id, 9876543200, 14},
        {kDocKW, layouttest::kZloty.id, 200050000, 14},
    };
    for (const TLanguageCase& language : {TLanguageCase{translation::kLangPolish, "pl"},
                                          TLanguageCase{translation::kLangEnglish, "en"},
                                          TLanguageCase{translation::kLangGerman, "de"}})
        for (const TVoucherCase& c : vouchers) {
            const std::string golden = std::string("sized_voucher_") +
                                       (c.kind == kDocKP ? "kp_" : "kw_") + language.code + "_" +
                                       std::to_string(c.size) + ".markup";
            SCOPED_TRACE(golden);
            settings_.DocumentFont.BaseSize = c.size;
            TPaymentReceipt voucher;
            FillVoucher(voucher, c.kind);
            voucher.GetData()->Language = static_cast<uint32_t>(language.language);
            voucher.SetCurrency(c.currency);
            voucher.SetAmount(c.amount);
            const TMarkupLines lines = Make(voucher);
            EXPECT_EQ(OverlappingTexts(lines), std::vector<std::string>{});
            ExpectGolden(lines, golden);
        }
}

TEST_F(PaymentDocumentGolden, TransferOnPlainPaper) {
    settings_.RemittancePrintOnForm = false;
    TRemittanceForm form;
    FillForm(form);
    ExpectGolden(Make(form), "remittance_transfer_plain.markup");
}

TEST_F(PaymentDocumentGolden, CashDepositOnAPreparedForm) {
    settings_.RemittancePrintOnForm = true;
    TRemittanceForm form;
    FillForm(form);
    form.SetPaymentMode(kPaymentModeCash);
    ExpectGolden(Make(form), "remittance_cash_on_form.markup");
}

}  // namespace
