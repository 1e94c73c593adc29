#pragma once

// The summary by VAT rate that the printed, PDF and XHTML sales register
// carry after their table: the amounts of the report's rows added up per
// exact rate, the rates highest first (the exempt, not-applicable and
// undefined markers -1, -2, -3 after every real rate), a total row, written
// as XHTML or as page markup and put into the written document just before
// its "</body>".

#include <string>
#include <vector>

#include "framework/core/money.h"
#include "framework/core/money_total.h"
#include "framework/core/wide_string.h"
#include "shell/services/table_script.h"

// One line of the summary: a rate in percent (or a marker) and its sums,
// which no register's count of rows can take past their range.
struct TSalesRateItem {
    double Rate = 0;
    TMoneyTotal Net;
    TMoneyTotal Tax;
    TMoneyTotal Gross;
};

// The headings of the summary (section SALESREGISTERWND).
struct TSalesSummaryTexts {
    WideString Header;  // SummaryHeader
    WideString Rate;
    WideString Net;
    WideString Tax;
    WideString Gross;
    WideString Total;
};

// Adds the amounts to the item of exactly that rate (double equality, no
// tolerance), appending a new item at the end when there is none.
void AddToRateItems(std::vector<TSalesRateItem>& items, double rate, Money net, Money tax,
                    Money gross);

// Orders the items by rate, highest first.
void SortRateItems(std::vector<TSalesRateItem>& items);

// The summary's lines for the output kind (tsHTML, or tsDocRender / tsPDF:
// page markup): heading, a line per item in the given order, the total row.
// Every cell text is escaped; rates in the language's number format with a
// percent sign, amounts with 2 decimals in the user's format (in page markup
// their blanks no-break spaces, so that no amount breaks across lines). The
// markup's table has a padding in its cells, so that no amount touches a
// line, and goes to a new page with its heading. Empty for tsXLS and unknown
// kinds.
std::vector<std::string> SalesSummaryLines(const std::vector<TSalesRateItem>& items,
                                           TTableScriptType kind, const TSalesSummaryTexts& texts);

// Joins the written lines (CR LF between them) and puts the summary lines,
// each ended by CR LF, just before the first "</body>"; the output then
// holds that one text. Without a "</body>" the output keeps its text (also
// as one entry) and false is returned.
bool InsertBeforeBody(std::vector<std::string>& output, const std::vector<std::string>& summary);
