// The sales register's summary by VAT rate: grouping by exact rate, the
// order of the rates and markers, the exact sums, the XHTML and page-markup
// lines and their place before "</body>".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/sales_register_summary.h"
#include "support/comma_locale.h"

namespace {

constexpr Money kUnit = kMoneyPerUnit;

const TSalesSummaryTexts kTexts = {u"Summary <by> rates:", u"Rate", u"Net", u"VAT", u"Gross",
                                   u"Total & all"};

std::vector<double> Rates(const std::vector<TSalesRateItem>& items) {
    std::vector<double> rates;
    for (const TSalesRateItem& item : items)
        rates.push_back(item.Rate);
    return rates;
}

TEST(SalesRegisterSummary, GroupsByExactRateAndOrdersHighestFirstMarkersLast) {
    std::vector<TSalesRateItem> items;
    struct Row {
        double rate;
        Money net, tax, gross;
    };
    const Row rows[] = {
        {-1, 100 * kUnit, 0, 100 * kUnit},
        {8, 50 * kUnit, 4 * kUnit, 54 * kUnit},
        {-3, 1, 0, 1},
        {23, 100 * kUnit, 23 * kUnit, 123 * kUnit},
        {0, 30 * kUnit, 0, 30 * kUnit},
        {-2, 2, 0, 2},
        {5, 20 * kUnit, 1 * kUnit, 21 * kUnit},
        {8, 10 * kUnit, 8000, 10 * kUnit + 8000},
        // 8.000000001 is another rate: no tolerance.
        {8.000000001, 1, 0, 1},
        {23, -100 * kUnit, -23 * kUnit, -123 * kUnit},
    };
    for (const Row& row : rows)
        AddToRateItems(items, row.rate, row.net, row.tax, row.gross);
    EXPECT_EQ(Rates(items), (std::vector<double>{-1, 8, -3, 23, 0, -2, 5, 8.000000001}));
    SortRateItems(items);
    EXPECT_EQ(Rates(items), (std::vector<double>{23, 8.000000001, 8, 5, 0, -1, -2, -3}));
    // 23 %: a correction cancels the invoice exactly.
    EXPECT_EQ(items[0].Net, 0);
    EXPECT_EQ(items[0].Tax, 0);
    EXPECT_EQ(items[2].Net, 60 * kUnit);
    EXPECT_EQ(items[2].Tax, 4 * kUnit + 8000);
    EXPECT_EQ(items[2].Gross, 64 * kUnit + 8000);
}

TEST(SalesRegisterSummary, ManySmallAmountsAddUpToTheGrosz) {
    // 0.01 a hundred thousand times: doubles drift, the money sum does not.
    std::vector<TSalesRateItem> items;
    for (int i = 0; i < 100000; ++i)
        AddToRateItems(items, 23, 100, 23, 123);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Net, 1000 * kUnit);
    TCommaLocale locale;
    const std::vector<std::string> lines = SalesSummaryLines(items, tsHTML, kTexts);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("1 000,00"), std::string::npos);
}

TEST(SalesRegisterSummary, SumsPastTheLargestAmountAreWrittenWhole) {
    // Ten documents at the largest amount, at two rates: each item and the
    // total are sums no single amount can hold, written to the grosz.
    constexpr Money kLargest = Money{922'337'203'685'477} * kUnit;
    std::vector<TSalesRateItem> items;
    for (int i = 0; i < 10; ++i)
        AddToRateItems(items, i % 2 == 0 ? 23 : 8, kLargest, kLargest + 5700, 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Net, TMoneyTotal::FromCount(static_cast<__int128>(kLargest) * 5));
    TCommaLocale locale;
    const std::vector<std::string> lines = SalesSummaryLines(items, tsHTML, kTexts);
    // Heading, captions, a row per rate, the total, the table's end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[2].find(">4 611 686 018 427 385,00<"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find(">4 611 686 018 427 387,85<"), std::string::npos) << lines[2];
    EXPECT_NE(lines[4].find(">9 223 372 036 854 770,00<"), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find(">9 223 372 036 854 775,70<"), std::string::npos) << lines[4];
    EXPECT_NE(lines[4].find(">0,00<"), std::string::npos) << lines[4];
}

TEST(SalesRegisterSummary, XhtmlLines) {
    TCommaLocale locale;
    const std::vector<TSalesRateItem> items = {{23, 1234567 * kUnit + 5000, 23 * kUnit, 5},
                                               {-1, 100 * kUnit, 0, 100 * kUnit}};
    const std::vector<std::string> expected = {
        "<p><strong>Summary &lt;by&gt; rates:</strong></p><table width=\"50%\" border=\"1\" "
        "cellspacing=\"1\" cellpadding=\"1\">",
        "<tr style=\"font-weight:bold\"><td style=\"text-align:center\">Rate</td><td "
        "style=\"text-align:right\">Net</td><td style=\"text-align:right\">VAT</td><td "
        "style=\"text-align:right\">Gross</td></tr>",
        "<tr><td style=\"text-align:center\">23%</td><td style=\"text-align:right\">1 234 "
        "567,50</td><td style=\"text-align:right\">23,00</td><td "
        "style=\"text-align:right\">0,00</td></tr>",
        "<tr><td style=\"text-align:center\">exempt</td><td "
        "style=\"text-align:right\">100,00</td><td style=\"text-align:right\">0,00</td><td "
        "style=\"text-align:right\">100,00</td></tr>",
        "<tr style=\"font-weight:bold\"><td style=\"text-align:center\">Total &amp; all</td><td "
        "style=\"text-align:right\">1 234 667,50</td><td style=\"text-align:right\">23,00</td><td "
        "style=\"text-align:right\">100,00</td></tr>",
        "</table>",
    };
    EXPECT_EQ(SalesSummaryLines(items, tsHTML, kTexts), expected);
}

TEST(SalesRegisterSummary, MarkupLinesForPrinterAndPdfAndNoneForTheSpreadsheet) {
    TCommaLocale locale;
    const std::vector<TSalesRateItem> items = {{8.5, 10 * kUnit, 8500, 10 * kUnit + 8500}};
    const std::vector<std::string> expected = {
        "<p fontbold=\"on\" margin-top=\"4ln\">Summary &lt;by&gt; rates:</p><table width=\"50%\" "
        "border-top=\"0.1mm\" border-left=\"0.1mm\" cellborder-bottom=\"0.1mm\" "
        "cellborder-right=\"0.1mm\" cellpadding=\"2pt\" breakable=\"off\" "
        "keepwithprevious=\"on\"><columns><col width=\"25%\" "
        "textalign=\"center\" /><col width=\"25%\" textalign=\"right\" /><col width=\"25%\" "
        "textalign=\"right\" /><col width=\"25%\" textalign=\"right\" /></columns>",
        "<trow fontbold=\"on\"><tcell>Rate</tcell><tcell>Net</tcell><tcell>VAT</tcell><tcell>"
        "Gross</tcell></trow>",
        "<trow><tcell>8.5%</tcell><tcell>10,00</tcell><tcell>0,85</tcell><tcell>10,85</tcell>"
        "</trow>",
        "<trow fontbold=\"on\"><tcell>Total &amp; all</tcell><tcell>10,00</tcell><tcell>0,85"
        "</tcell><tcell>10,85</tcell></trow>",
        "</table>",
    };
    EXPECT_EQ(SalesSummaryLines(items, tsDocRender, kTexts), expected);
    EXPECT_EQ(SalesSummaryLines(items, tsPDF, kTexts), expected);
    EXPECT_TRUE(SalesSummaryLines(items, tsXLS, kTexts).empty());
    EXPECT_TRUE(SalesSummaryLines(items, static_cast<TTableScriptType>(4), kTexts).empty());
}

// An amount of thousands keeps its separator as a no-break space on paper,
// and as a plain blank on the XHTML page.
TEST(SalesRegisterSummary, AnAmountNeverBreaksOnPaper) {
    TCommaLocale locale;
    const std::vector<TSalesRateItem> items = {
        {23, 20825 * kUnit, 4789 * kUnit, 25614 * kUnit + 6700}};
    const std::vector<std::string> markup = SalesSummaryLines(items, tsPDF, kTexts);
    ASSERT_EQ(markup.size(), 5u);
    EXPECT_EQ(markup[2],
              "<trow><tcell>23%</tcell><tcell>20\xC2\xA0"
              "825,00</tcell><tcell>4\xC2\xA0"
              "789,00</tcell><tcell>25\xC2\xA0"
              "614,67</tcell></trow>");
    const std::vector<std::string> page = SalesSummaryLines(items, tsHTML, kTexts);
    ASSERT_EQ(page.size(), 5u);
    EXPECT_NE(page[2].find(">25 614,67<"), std::string::npos) << page[2];
}

TEST(SalesRegisterSummary, NoItemsGiveHeadingAndZeroTotal) {
    TCommaLocale locale;
    const std::vector<std::string> lines = SalesSummaryLines({}, tsDocRender, kTexts);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2],
              "<trow fontbold=\"on\"><tcell>Total &amp; all</tcell><tcell>0,00</tcell><tcell>0,00"
              "</tcell><tcell>0,00</tcell></trow>");
}

TEST(SalesRegisterSummary, InsertsBeforeTheFirstBodyEndOnly) {
    struct Case {
        std::vector<std::string> output;
        bool found;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"<html>", "<body>", "<table/>", "</span></body></html>"},
         true,
         {"<html>\r\n<body>\r\n<table/>\r\n</span>S1\r\nS2\r\n</body></html>"}},
        {{"<body>", "</body><body>", "</body>"},
         true,
         {"<body>\r\nS1\r\nS2\r\n</body><body>\r\n</body>"}},
        {{"</body>x", "y"}, true, {"S1\r\nS2\r\n</body>x\r\ny"}},
        {{"a", "b</body>"}, true, {"a\r\nbS1\r\nS2\r\n</body>"}},
        {{"<document>", "</BODY>", "no end"}, false, {"<document>\r\n</BODY>\r\nno end"}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> output = c.output;
        EXPECT_EQ(InsertBeforeBody(output, {"S1", "S2"}), c.found);
        EXPECT_EQ(output, c.expected);
    }
}

}  // namespace
