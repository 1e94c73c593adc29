// The designer's block grid: dropping, widening, narrowing and closing up
// rows, checked on whole matrices written row by row.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "layout/designer_matrix.h"
#include "shell/settings/my_settings.h"

namespace {

// One letter per kind: . none, H header, I issuer, R recipient, D dates,
// L logo, P products, s issuer signature, r recipient signature, F footer.
char Letter(TDocItem item) {
    switch (item) {
        case diHeader:
            return 'H';
        case diIssuer:
            return 'I';
        case diRecipient:
            return 'R';
        case diDateLocation:
            return 'D';
        case diLogo:
            return 'L';
        case diProducts:
            return 'P';
        case diIssuerSignature:
            return 's';
        case diRecipientSignature:
            return 'r';
        case diFooter:
            return 'F';
        default:
            return '.';
    }
}

TDocItem Kind(char letter) {
    for (int k = diNone; k <= diFooter; ++k) {
        if (Letter(static_cast<TDocItem>(k)) == letter && k != diGeneric)
            return static_cast<TDocItem>(k);
    }
    return diNone;
}

// Ten rows of two letters, space-separated: "HD IL R. PP rs .. .. .. .. FF".
TInvoiceMatrix Grid(const std::string& rows) {
    TInvoiceMatrix matrix{};
    std::istringstream in(rows);
    std::string row;
    for (int r = 0; r < kMatrixRows && in >> row; ++r) {
        SetMatrixAt(matrix, 0, r, Kind(row[0]));
        SetMatrixAt(matrix, 1, r, Kind(row[1]));
    }
    return matrix;
}

std::string Text(const TInvoiceMatrix& matrix) {
    std::string text;
    for (int r = 0; r < kMatrixRows; ++r) {
        if (r > 0)
            text += ' ';
        text += Letter(MatrixAt(matrix, 0, r));
        text += Letter(MatrixAt(matrix, 1, r));
    }
    return text;
}

const char* const kDefault = "HD IL R. PP rs .. .. .. .. FF";

TEST(DesignerMatrix, DefaultLayoutReadsAsThePrintedPage) {
    TInvoiceMatrix matrix;
    TMySettings::GetDefaultInvoiceMatrix(matrix);
    EXPECT_EQ(Text(matrix), kDefault);
    EXPECT_EQ(FindItemPosition(matrix, diProducts), (TMatrixCell{0, 3}));
    EXPECT_EQ(FindItemPosition(matrix, diLogo), (TMatrixCell{1, 1}));
    EXPECT_EQ(FindItemPosition(matrix, diGeneric), std::nullopt);
    EXPECT_TRUE(IsFullWidthRow(matrix, 3));
    EXPECT_FALSE(IsFullWidthRow(matrix, 2));
    EXPECT_FALSE(IsFullWidthRow(matrix, 5));
}

TEST(DesignerMatrix, DropsSwapOrInsert) {
    struct TCase {
        const char* name;
        const char* before;
        TDocItem item;
        TMatrixCell target;
        bool swap;
        const char* after;
    } cases[] = {
        {"logo swaps with the recipient",
         kDefault,
         diLogo,
         {0, 2},
         true,
         "HD IR L. PP rs .. .. .. .. FF"},
        {"logo inserted above the recipient",
         kDefault,
         diLogo,
         {0, 2},
         false,
         "HD I. L. R. PP rs .. .. .. FF"},
        {"logo moves into the free cell beside the recipient",
         kDefault,
         diLogo,
         {1, 2},
         false,
         "HD I. RL PP rs .. .. .. .. FF"},
        {"a swap with an empty cell moves the block",
         kDefault,
         diHeader,
         {1, 2},
         true,
         ".D IL RH PP rs .. .. .. .. FF"},
        {"header and dates change places",
         kDefault,
         diHeader,
         {1, 0},
         true,
         "DH IL R. PP rs .. .. .. .. FF"},
        {"half-width block swapped into a full-width row takes it across",
         "HH IL R. PP rs .. .. .. .. FF",
         diLogo,
         {0, 0},
         true,
         "LL IH R. PP rs .. .. .. .. FF"},
        {"full-width block inserted takes a whole new row",
         "HH IL R. PP rs .. .. .. .. FF",
         diHeader,
         {0, 2},
         false,
         "IL HH R. PP rs .. .. .. .. FF"},
        {"dropping on its own cell changes nothing", kDefault, diIssuer, {0, 1}, true, kDefault},
        {"signatures swap below the products",
         kDefault,
         diRecipientSignature,
         {1, 4},
         true,
         "HD IL R. PP sr .. .. .. .. FF"},
        {"row 9 never takes a block",
         kDefault,
         diRecipient,
         {0, 9},
         false,
         "HD IL PP rs R. .. .. .. .. FF"},
        {"the emptied row closes up",
         kDefault,
         diRecipient,
         {1, 0},
         true,
         "HR IL D. PP rs .. .. .. .. FF"},
    };
    for (const TCase& c : cases) {
        TInvoiceMatrix matrix = Grid(c.before);
        DropDocItem(matrix, c.item, c.target, c.swap);
        EXPECT_EQ(Text(matrix), c.after) << c.name;
    }
}

TEST(DesignerMatrix, InsertionIntoAFullGridLosesNoBlock) {
    // Every block alone in its row: the grid is as tall as it gets.
    TInvoiceMatrix matrix = Grid("H. D. I. L. R. PP r. s. .. FF");
    DropDocItem(matrix, diIssuerSignature, {0, 0}, false);
    EXPECT_EQ(Text(matrix), "s. H. D. I. L. R. PP r. .. FF");
    DropDocItem(matrix, diHeader, {0, 7}, false);
    EXPECT_EQ(Text(matrix), "s. D. I. L. R. PP H. r. .. FF");
}

TEST(DesignerMatrix, WidthChanges) {
    struct TCase {
        const char* name;
        const char* before;
        TDocItem item;
        TDocItemSizeChange change;
        const char* after;
    } cases[] = {
        {"the lone recipient widens into its free cell", kDefault, diRecipient, disExpandRight,
         "HD IL RR PP rs .. .. .. .. FF"},
        {"the issuer pushes the logo to a new row", kDefault, diIssuer, disExpandRight,
         "HD II .L R. PP rs .. .. .. FF"},
        {"the logo pushes the issuer down in its column", kDefault, diLogo, disExpandLeft,
         "HD LL I. R. PP rs .. .. .. FF"},
        {"shrinking to the left half", "HH IL R. PP rs .. .. .. .. FF", diHeader, disShrinkLeft,
         "H. IL R. PP rs .. .. .. .. FF"},
        {"shrinking to the right half", "HH IL R. PP rs .. .. .. .. FF", diHeader, disShrinkRight,
         ".H IL R. PP rs .. .. .. .. FF"},
        {"a block not in the grid changes nothing", "HD I. R. PP rs .. .. .. .. FF", diLogo,
         disExpandLeft, "HD I. R. PP rs .. .. .. .. FF"},
    };
    for (const TCase& c : cases) {
        TInvoiceMatrix matrix = Grid(c.before);
        ChangeDocItemSize(matrix, c.item, c.change);
        EXPECT_EQ(Text(matrix), c.after) << c.name;
    }
}

TEST(DesignerMatrix, ClearEmptyLinesClosesEveryGapAndKeepsTheFooterRow) {
    TInvoiceMatrix matrix = Grid("HD .. .. IL .. R. PP .. rs FF");
    ClearEmptyLines(matrix);
    EXPECT_EQ(Text(matrix), "HD IL R. PP rs .. .. .. .. FF");
    TInvoiceMatrix clean = Grid(kDefault);
    ClearEmptyLines(clean);
    EXPECT_EQ(Text(clean), kDefault);
}

}  // namespace
