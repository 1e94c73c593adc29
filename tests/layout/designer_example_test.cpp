// The designer's sample invoice: what it holds, where its seller comes from,
// and that it is laid out with the settings the designer hands over.

#include <gtest/gtest.h>

#include <string>

#include "framework/core/canonical_text.h"
#include "invoice_script_fixture.h"
#include "layout/designer_example.h"
#include "model/customer.h"
#include "model/regular_invoice.h"

namespace {

using namespace layouttest;

std::string LfJoined(const TMarkupLines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class DesignerExample : public TInvoiceScriptTest {};

TEST_F(DesignerExample, TheSampleHoldsOneServiceLineAndTodaysDates) {
    const TDateTime today = Date("2026-12-13");
    settings_.Place = "Poznań";
    const auto sample = MakeSampleInvoice(settings_, today);
    EXPECT_EQ(sample->GetData()->Number.GetValue(), u"F/1/05/09");
    EXPECT_EQ(sample->GetData()->IssueDate.GetValue(), today);
    EXPECT_EQ(sample->GetInvoiceData()->VatDate.GetValue(), today);
    EXPECT_EQ(sample->GetSaleData()->SaleDate.GetValue(), today);
    EXPECT_EQ(sample->GetPaymentTerms()->DueDate.GetValue(), today);
    EXPECT_EQ(sample->GetData()->IssuePlace.GetValue(), u"Poznań");
    EXPECT_EQ(sample->GetGrossValue(), RoundToMoney(160.0 * 1.23));

    TMarkupLines markup;
    ASSERT_TRUE(MakeSampleInvoiceMarkup(sheet_, Server(), *sample, settings_, markup));
    const std::string text = LfJoined(markup);
    for (const char* part :
         {"Jakaś usługa", "F/1/05/09", "Jan Kowalski", "Poznań", "Przykładowa uwaga do faktury."})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(DesignerExample, TheSellerComesFromTheSettingsOnlyWhenComplete) {
    settings_.Name = "Moja Firma";
    settings_.Address = "ul. Długa 5\r\n80-001 Gdańsk";
    settings_.NIP = "";
    EXPECT_EQ(MakeSampleInvoice(settings_, Date("2026-12-13"))->GetIssuer()->Name.GetValue(),
              u"Przykładowa Firma Sp. z o.o.");
    settings_.NIP = "584-000-00-00";
    const auto sample = MakeSampleInvoice(settings_, Date("2026-12-13"));
    EXPECT_EQ(sample->GetIssuer()->Name.GetValue(), u"Moja Firma");
    EXPECT_EQ(sample->GetIssuer()->VatId.GetValue(), u"584-000-00-00");
}

TEST_F(DesignerExample, TheLookComesFromTheGivenSettings) {
    const auto sample = MakeSampleInvoice(settings_, Date("2026-12-13"));
    TMySettings look;
    look.AdFooter = "Stopka z projektanta";
    TMarkupLines markup;
    ASSERT_TRUE(MakeSampleInvoiceMarkup(sheet_, Server(), *sample, look, markup));
    EXPECT_NE(LfJoined(markup).find("Stopka z projektanta"), std::string::npos);
    ASSERT_TRUE(MakeSampleInvoiceMarkup(sheet_, Server(), *sample, settings_, markup));
    EXPECT_EQ(LfJoined(markup).find("Stopka z projektanta"), std::string::npos);
}

}  // namespace
