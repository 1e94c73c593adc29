// The designer's block grid: dropping, widening, narrowing and closing up
// rows, checked on whole matrices written row by row.

#include <gtest/gtest.h>

#include <optional>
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

TEST(DesignerMatrix, ArrowKeysMoveABlockWhereADragCouldTakeIt) {
    struct TCase {
        const char* name;
        const char* before;
        TDocItem item;
        TDocItemMove move;
        const char* after;
    } cases[] = {
        {"the issuer down past the recipient", kDefault, diIssuer, dimDown,
         "HD RL I. PP rs .. .. .. .. FF"},
        {"the logo down into the free cell beside the recipient", kDefault, diLogo, dimDown,
         "HD I. RL PP rs .. .. .. .. FF"},
        {"the recipient up past the issuer", kDefault, diRecipient, dimUp,
         "HD RL I. PP rs .. .. .. .. FF"},
        {"the header right: it and the dates change places", kDefault, diHeader, dimRight,
         "DH IL R. PP rs .. .. .. .. FF"},
        {"the recipient right into its free cell", kDefault, diRecipient, dimRight,
         "HD IL .R PP rs .. .. .. .. FF"},
        {"a full-width row changes places with the row above", "HD IL RR PP rs .. .. .. .. FF",
         diRecipient, dimUp, "HD RR IL PP rs .. .. .. .. FF"},
        {"a half-width block passes a full-width row into a row of its own",
         "HD II RL PP rs .. .. .. .. FF", diLogo, dimUp, "HD .L II R. PP rs .. .. .. FF"},
        {"and down past it", "HD II RL PP rs .. .. .. .. FF", diDateLocation, dimDown,
         "H. II .D RL PP rs .. .. .. FF"},
        {"a signature takes a row of its own below its neighbour", kDefault, diRecipientSignature,
         dimDown, "HD IL R. PP .s r. .. .. .. FF"},
        {"the top row goes no higher", kDefault, diHeader, dimUp, kDefault},
        {"no block above the products passes them", kDefault, diRecipient, dimDown, kDefault},
        {"no signature passes the products", kDefault, diIssuerSignature, dimUp, kDefault},
        {"the products list does not move", kDefault, diProducts, dimUp, kDefault},
        {"the footer does not move", kDefault, diFooter, dimUp, kDefault},
        {"a full-width block has no other half", "HH IL R. PP rs .. .. .. .. FF", diHeader, dimLeft,
         "HH IL R. PP rs .. .. .. .. FF"},
        {"a block in the left half goes no further left", kDefault, diIssuer, dimLeft, kDefault},
        {"a lone block in the last row stays", "HD IL R. PP r. .. .. .. .. FF",
         diRecipientSignature, dimDown, "HD IL R. PP r. .. .. .. .. FF"},
        {"the footer's row takes no block", "H. D. I. L. R. PP r. .. s. FF", diIssuerSignature,
         dimDown, "H. D. I. L. R. PP r. .. s. FF"},
    };
    for (const TCase& c : cases) {
        TInvoiceMatrix matrix = Grid(c.before);
        const bool moved = MoveDocItem(matrix, c.item, c.move);
        EXPECT_EQ(Text(matrix), c.after) << c.name;
        EXPECT_EQ(moved, std::string(c.before) != c.after) << c.name;
    }
}

TEST(DesignerMatrix, ShiftArrowsWidenAHalfAndNarrowAWholeRow) {
    struct TCase {
        const char* before;
        TDocItem item;
        bool toLeft;
        std::optional<TDocItemSizeChange> change;
    } cases[] = {
        {kDefault, diRecipient, false, disExpandRight},
        {kDefault, diRecipient, true, std::nullopt},
        {kDefault, diLogo, true, disExpandLeft},
        {kDefault, diLogo, false, std::nullopt},
        {"HH IL R. PP rs .. .. .. .. FF", diHeader, true, disShrinkLeft},
        {"HH IL R. PP rs .. .. .. .. FF", diHeader, false, disShrinkRight},
        {kDefault, diProducts, true, std::nullopt},
        {kDefault, diFooter, false, std::nullopt},
        {"HD I. R. PP rs .. .. .. .. FF", diLogo, true, std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SizeChangeByKey(Grid(c.before), c.item, c.toLeft), c.change)
            << c.before << " " << int(c.item) << " " << c.toLeft;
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
