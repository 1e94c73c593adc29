#include "layout/script_functions.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptFunctions, AlignmentNames) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{0, "left"}, {1, "right"}, {2, "center"}, {3, ""}, {-1, ""}, {255, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(AlignmentName(c.code), c.name) << c.code;
    }
}

TEST(ScriptFunctions, FindItemAlignmentTakesTheFirstPairOfTheBlock) {
    const TItemAlignment alignments = {{{diHeader, kAlignLeft},
                                        {diIssuer, kAlignRight},
                                        {diHeader, kAlignRight},
                                        {diRecipient, kAlignLeft},
                                        {diDateLocation, kAlignRight},
                                        {diLogo, kAlignLeft},
                                        {diIssuerSignature, kAlignLeft},
                                        {diRecipientSignature, 7},
                                        {diGeneric, kAlignRight}}};
    EXPECT_EQ(FindItemAlignment(diHeader, alignments), kAlignLeft);
    EXPECT_EQ(FindItemAlignment(diIssuer, alignments), kAlignRight);
    EXPECT_EQ(FindItemAlignment(diGeneric, alignments), kAlignRight);
    // A stored code outside 0 to 2 comes back as it is; its markup name is empty.
    EXPECT_EQ(FindItemAlignment(diRecipientSignature, alignments), 7);
    EXPECT_EQ(AlignmentName(FindItemAlignment(diRecipientSignature, alignments)), "");
    // No pair names the footer: centred.
    EXPECT_EQ(FindItemAlignment(diFooter, alignments), kAlignCenter);
}

TEST(ScriptFunctions, AmountInWordsIsUtf8) {
    const TCurrencyData zloty = {u"złoty", u"złote", u"złotych", u"zloty", u"PLN", u"zł"};
    EXPECT_EQ(AmountInWords(5 * 10000 + 700, &zloty, kWordsPolish, {}),
              "pi\xC4\x99\xC4\x87 z\xC5\x82otych 07/100");
    EXPECT_EQ(AmountInWords(30 * 10000, &zloty, kWordsGerman, {}), "drei\xC3\x9Fig PLN 00/100");
    // Without a currency the words stand alone.
    EXPECT_EQ(AmountInWords(5 * 10000, nullptr, kWordsEnglish, {}), "five 00/100");
}

}  // namespace
