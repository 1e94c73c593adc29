#pragma once

// Documents at the largest values the program keeps, for the walks over
// every list, register, report and printout (a test, a benchmark): each
// kind at the largest price a line takes and, at that price, the largest
// quantity whose amounts the program keeps; in złoty, in euro converted at
// the largest rate those lines take, and at the largest rate the rate field
// takes (one unit at the largest price it converts), in złoty converted into
// euro at the smallest rate; payments, an attached voucher, corrections, an
// RR fund at the largest rate per unit the lines take, vouchers and
// remittance forms of the largest amount. Everything is stored through the
// database client, as the editors store it, on the request server the
// caller installed (every document class registered, the built-in
// currencies stored).

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "database/run_database.h"
#include "framework/core/canonical_text.h"
#include "framework/core/money.h"
#include "framework/objects/object_factory.h"
#include "model/amount_text.h"
#include "model/base_document.h"
#include "model/calc_mode.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/derived_amounts.h"
#include "model/document_kind.h"
#include "model/item_line.h"
#include "model/margin_invoice.h"
#include "model/money_arithmetic.h"
#include "model/number_fields.h"
#include "model/payment.h"
#include "model/payment_document.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "model/sale_document.h"
#include "platform/textconv/unicode.h"
#include "support/test_database.h"

namespace largest_values {

// 99 999 999 999,9999: the largest price a line takes.
inline constexpr Money kLargestPrice = 999'999'999'999'999;
// 99 999 999 999,99: the largest amount a payment or voucher takes.
inline constexpr Money kLargestPayment = 999'999'999'999'900;
inline constexpr uint32_t kPln = 1;

// The euro's id in the currencies list.
inline uint32_t Euro() {
    return static_cast<uint32_t>(CurrencyIdByCaption(TestDatabase().Server(), "EUR"));
}

// The largest count of ten-thousandths in [1, high] for which `takes`
// holds, when it holds from 1 up to some count; 0 when it holds for none.
inline Money LargestCountTaken(Money high, const std::function<bool(Money)>& takes) {
    if (!takes(1))
        return 0;
    Money low = 1;
    while (low < high) {
        const Money middle = low + (high - low + 1) / 2;
        if (takes(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The document's number, dates and parties; in złoty.
inline void Head(TBasicDocument& document, const std::u16string& number, TDateTime day) {
    TBasicDocumentData& data = *document.GetData();
    data.Number = number;
    data.IssueDate = day;
    data.Currency = kPln;
    if (TCustomer* issuer = data.GetIssuer()) {
        issuer->Name = u"Hurtownia Największa Sp. z o.o.";
        issuer->Address = u"ul. Długa 99\r\n00-999 Warszawa";
        issuer->VatId = u"5260250274";
    }
    if (TCustomer* recipient = data.GetRecipient()) {
        recipient->Name = u"Odbiorca Wszystkiego";
        recipient->Address = u"Rynek 1\r\n31-000 Kraków";
        recipient->VatId = u"7680002466";
    }
    if (auto* invoice = dynamic_cast<TBasicInvoice*>(&document))
        if (TBasicInvoiceData* invoiceData = invoice->GetInvoiceData())
            invoiceData->VatDate = day;
    if (auto* sale = dynamic_cast<TSaleDocument*>(&document))
        if (TSaleDocumentData* saleData = sale->GetSaleData())
            saleData->SaleDate = day;
}

// A new line of `lines` at the largest price of four places, priced net or
// gross, at `rate`; its quantity 1 until LargestQuantity sets it.
template <class TLine>
TLine& AddLargestLine(TBasicObjectList& lines, double rate, bool gross) {
    auto* line = dynamic_cast<TLine*>(lines.AddNew());
    line->IsNew = true;
    TProduct& product = *line->GetProduct();
    product.Name = u"Towar największy";
    product.Unit = u"szt.";
    product.TaxRate = rate;
    product.PriceDecimals = 4;
    product.CalcBy = gross ? kBasisGross : kBasisNet;
    if (gross)
        product.GrossPrice = kLargestPrice;
    else
        product.NetPrice = kLargestPrice;
    product.ComputeOtherPrice();
    line->GetQuantity()->Quantity = 1.0;
    return *line;
}

// Sets the line's quantity to the largest of four places the quantity field
// takes at which every amount the document derives is one the program
// keeps.
inline void LargestQuantity(const TBasicInvoice& document, TProductQuantity& quantity) {
    const Money high = std::llround(kLargestQuantity * static_cast<double>(kMoneyPerUnit));
    const Money count = LargestCountTaken(high, [&](Money trial) {
        quantity.Quantity = static_cast<double>(trial) / static_cast<double>(kMoneyPerUnit);
        return DocumentAmountsBeyond(document) == TAmountsBeyond::None;
    });
    quantity.Quantity = static_cast<double>(count) / static_cast<double>(kMoneyPerUnit);
}

// What one copy of the walk's documents is made of, found once: the
// quantities and rates at the edge.
struct TLargestValues {
    double VatQuantity = 0;       // 23 %, net
    double ReceiptQuantity = 0;   // gross
    double RRQuantity = 0;        // 7 %, net
    double RatedQuantity = 1000;  // the euro invoice converted at its largest rate
    double GreatestRate = 0;      // ... that rate
    Money FieldRatePrice = 0;     // the euro invoice at 999 999,9999: one unit at this
    double LeastRate = 0;         // złoty into euro, the VAT lines
    Money FundPerUnit = 0;        // the RR invoice's greatest rate per unit
};

inline TLargestValues FindLargestValues() {
    TLargestValues values;
    {
        TRegularInvoice invoice;
        invoice.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
        auto& line = AddLargestLine<TRegInvoiceRecord>(*invoice.GetRecords(), 23, false);
        LargestQuantity(invoice, *line.GetQuantity());
        values.VatQuantity = line.GetQuantity()->Quantity.GetValue();
        // Out of złoty into euro: the least rate those lines take.
        TConversionSettings settings = ConversionSettingsOf(invoice);
        settings.Recalculate = true;
        settings.Currency = kPln;
        settings.RecalcCurrency = Euro();
        settings.ExchangeRate = 0.0001;
        bool least = false;
        values.LeastRate = ConvertedRateLimit(invoice, settings, least);
        // Euro into złoty: the greatest rate 1000 of the largest price take.
        line.GetQuantity()->Quantity = values.RatedQuantity;
        settings.Currency = Euro();
        settings.RecalcCurrency = kPln;
        settings.ExchangeRate = 1.0;
        values.GreatestRate = ConvertedRateLimit(invoice, settings, least);
        // At the greatest rate the field takes, one unit at the largest
        // price whose złoty (the unit price among them) the program keeps.
        TBasicDocumentData& data = *invoice.GetData();
        data.Currency = Euro();
        data.Recalculate = true;
        data.RecalcCurrency = kPln;
        data.ExchangeRate = 999999.9999;
        data.Denominator = 1;
        line.GetQuantity()->Quantity = 1.0;
        TProduct& product = *line.GetProduct();
        values.FieldRatePrice = LargestCountTaken(kLargestPrice, [&](Money price) {
            product.NetPrice = price;
            product.ComputeOtherPrice();
            return DocumentAmountsBeyond(invoice) == TAmountsBeyond::None;
        });
    }
    {
        TReceipt receipt;
        auto& line = AddLargestLine<TReceiptRecord>(*receipt.GetRecords(), 23, true);
        LargestQuantity(receipt, *line.GetQuantity());
        values.ReceiptQuantity = line.GetQuantity()->Quantity.GetValue();
    }
    {
        TRRInvoice invoice;
        invoice.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
        auto& line = AddLargestLine<TRRInvoiceRecord>(*invoice.GetRecords(), 7, false);
        LargestQuantity(invoice, *line.GetQuantity());
        values.RRQuantity = line.GetQuantity()->Quantity.GetValue();
        TFundSettings fund = FundSettingsOf(invoice);
        fund.Compensate = true;
        fund.Method = kFundPerUnit;
        fund.Approximate = false;
        values.FundPerUnit = GreatestFundPerUnit(invoice, fund);
    }
    return values;
}

// Stores `copies` of every document of the walk issued on `day`, numbered
// "<prefix><kind>/<copy>"; each copy's documents in the same order.
inline void StoreLargestDocuments(const TLargestValues& values, int copies, TDateTime day,
                                  const std::u16string& prefix = u"") {
    const auto number = [&](const char16_t* kind, int copy) {
        return prefix + kind + u"/" + textconv::Utf8ToUtf16(std::to_string(copy + 1));
    };
    const auto create = [](TBasicDataObject& document) {
        document.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    };
    for (int copy = 0; copy < copies; ++copy) {
        // VAT invoices of every kind in złoty, paid in part, with a voucher
        // whose amount follows the invoice.
        TRegularInvoice first;
        for (const auto& [kind, name] :
             {std::pair{kDocVat, u"FV"}, std::pair{kDocVatMp, u"MP"},
              std::pair{kDocProForma, u"PRO"}, std::pair{kDocInternal, u"WEW"}}) {
            TRegularInvoice invoice;
            Head(invoice, number(name, copy), day);
            invoice.GetData()->Kind = StoredKind(kind);
            invoice.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
            AddLargestLine<TRegInvoiceRecord>(*invoice.GetRecords(), 23, false)
                .GetQuantity()
                ->Quantity = values.VatQuantity;
            if (kind == kDocVat) {
                invoice.GetInvoiceData()->PaymentInfoKept = true;
                TPayment* payment = invoice.GetPayments()->TypedAddNew();
                payment->IsNew = true;
                payment->Amount = kLargestPayment;
                payment->Date = day;
                if (TPaymentReceipt* voucher = invoice.AddKP(day)) {
                    voucher->GetData()->Number = number(u"KP-FV", copy);
                    voucher->GetData()->IssueDate = day;
                }
            }
            create(invoice);
            if (kind == kDocVat) {
                first.Id = invoice.Id;
                first.LoadFrom(TestDatabase().Server(), 0);
            }
        }
        // In euro at the largest rate its lines take, and at the largest
        // rate the field takes; in złoty into euro at the smallest.
        TRegularInvoice euro;
        const uint32_t euroId = Euro();
        const struct {
            const char16_t* name;
            uint32_t currency;
            uint32_t second;
            double rate;
            double quantity;
            Money price;
        } converted[] = {
            {u"EUR", euroId, kPln, values.GreatestRate, values.RatedQuantity, kLargestPrice},
            {u"EURMAX", euroId, kPln, 999999.9999, 1.0, values.FieldRatePrice},
            {u"PLNEUR", kPln, euroId, values.LeastRate, values.VatQuantity, kLargestPrice},
        };
        for (const auto& variant : converted) {
            TRegularInvoice invoice;
            Head(invoice, number(variant.name, copy), day);
            invoice.GetData()->Kind = StoredKind(kDocVat);
            invoice.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
            TBasicDocumentData& data = *invoice.GetData();
            data.Currency = variant.currency;
            data.Recalculate = true;
            data.RecalcCurrency = variant.second;
            data.ExchangeRate = variant.rate;
            data.Denominator = 1;
            data.RecalcMode = kRecalcEachAmount;
            auto& line = AddLargestLine<TRegInvoiceRecord>(*invoice.GetRecords(), 23, false);
            line.GetQuantity()->Quantity = variant.quantity;
            line.GetProduct()->NetPrice = variant.price;
            line.GetProduct()->ComputeOtherPrice();
            create(invoice);
            if (variant.currency == euroId && variant.second == kPln && euro.Id == 0 &&
                variant.rate == values.GreatestRate) {
                euro.Id = invoice.Id;
                euro.LoadFrom(TestDatabase().Server(), 0);
            }
        }
        // Corrections bringing the złoty and the euro invoice to nothing.
        for (const auto& [source, name] :
             {std::pair{&first, u"KOR"}, std::pair{&euro, u"KOREUR"}}) {
            TCrtInvoice correction;
            source->FillCorrectionInvoice(correction, true);
            const uint32_t currency = correction.GetData()->Currency.GetValue();
            Head(correction, number(name, copy), day);
            correction.GetData()->Currency = currency;
            for (int32_t i = 0; i < correction.GetRecords()->GetCount(); ++i)
                correction.GetRecords()->GetItem(i)->IsNew = true;
            create(correction);
        }
        TCrtNote note;
        Head(note, number(u"NK", copy), day);
        create(note);
        // A receipt and a margin invoice priced gross, a daily report.
        TReceipt receipt;
        Head(receipt, number(u"PAR", copy), day);
        AddLargestLine<TReceiptRecord>(*receipt.GetRecords(), 23, true).GetQuantity()->Quantity =
            values.ReceiptQuantity;
        create(receipt);
        TMarginInvoice margin;
        Head(margin, number(u"VM", copy), day);
        AddLargestLine<TMarginInvoiceRecord>(*margin.GetRecords(), 23, true)
            .GetQuantity()
            ->Quantity = values.ReceiptQuantity;
        create(margin);
        TDailyReport report;
        Head(report, number(u"RD", copy), day);
        report.GetReportData()->SaleDate = day;
        report.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
        AddLargestLine<TDailyRecord>(*report.GetRecords(), 23, false).GetQuantity()->Quantity =
            values.VatQuantity;
        create(report);
        // An RR invoice deducting the greatest rate per unit its lines take.
        TRRInvoice rr;
        Head(rr, number(u"RR", copy), day);
        rr.GetInvoiceData()->CalcMode = StoredCalcMode(kCalcNet);
        AddLargestLine<TRRInvoiceRecord>(*rr.GetRecords(), 7, false).GetQuantity()->Quantity =
            values.RRQuantity;
        TRRInvoiceData& fund = *rr.GetRRData();
        fund.CompensateFund = true;
        fund.FundMethod = kFundPerUnit;
        fund.FundApproximate = false;
        fund.FundPerUnitRate = values.FundPerUnit;
        create(rr);
        // Vouchers and remittance forms of the largest amount, in złoty and
        // in euro.
        for (const uint32_t currency : {kPln, euroId}) {
            const std::u16string suffix = currency == kPln ? u"" : u"EUR";
            for (const auto& [kind, name] : {std::pair{kDocKP, u"KP"}, std::pair{kDocKW, u"KW"},
                                             std::pair{kDocRemittance, u"PP"}}) {
                std::unique_ptr<TBasicDataObject> made =
                    CreateDataObject(kind == kDocRemittance ? ObjectType::kRemittanceForm
                                                            : ObjectType::kPaymentReceipt,
                                     false);
                auto& document = dynamic_cast<TPaymentDocument&>(*made);
                Head(document, number((std::u16string(name) + suffix).c_str(), copy), day);
                document.GetData()->Kind = StoredKind(kind);
                document.GetData()->Currency = currency;
                TPaymentDocumentData& payment = *document.GetPaymentData();
                payment.AmountFromInvoice = false;
                payment.RemitterFromInvoice = false;
                payment.RecipientFromInvoice = false;
                payment.Remitter = u"Odbiorca Wszystkiego, Rynek 1, Kraków";
                payment.Recipient = u"Hurtownia Największa, ul. Długa 99, Warszawa";
                payment.Amount = kLargestPayment;
                create(document);
            }
        }
    }
}

}  // namespace largest_values
