// The base of the payment-document scripts: the settings it copies and the
// advertising footer under a voucher's half.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "layout/payment_document_script.h"
#include "shell/services/printer_sheet.h"
#include "shell/settings/my_settings.h"
#include "support/refusing_server.h"

namespace {

// The base with a Make that writes nothing, so that its own parts can be
// driven alone.
class TBareScript : public TPaymentDocScript {
  public:
    // The A4 default spares the tests from naming paper; the footer test sets its own width and
    // paddings through the fields.
    explicit TBareScript(const TPrinterPage& sheet = A4Sheet())
        : TPaymentDocScript(sheet, RefusingServer()) {}
    void Make(TMarkupLines&) override {}
};

// The footer pair sits in slot 4, behind a header pair aligned left and zeroed slots. A lookup
// that took the first pair instead of searching for diFooter would give left and fail the "right"
// case.
TItemAlignment AlignmentsWithFooter(uint8_t footer) {
    TItemAlignment table{};
    table[0] = {diHeader, kAlignLeft};
    table[4] = {diFooter, footer};
    return table;
}

TEST(PaymentDocScript, ApplySettingsCopiesTheFooterAndTheAlignments) {
    TMySettings settings;
    settings.PrintAdFooter = false;
    settings.AdFooterAsImage = true;
    settings.AdFooter = "Sklep \"Pod Kłosem\"";
    TItemAlignment alignments = AlignmentsWithFooter(kAlignRight);
    settings.ItemAlignments = alignments;

    TBareScript script;
    // Set to the opposite of the incoming value, so the false checked below can only come from the
    // copy.
    script.PrintAdFooter = true;
    script.ApplySettings(settings);
    EXPECT_FALSE(script.PrintAdFooter);
    EXPECT_TRUE(script.AdFooterAsImage);
    EXPECT_EQ(script.AdFooter, "Sklep \"Pod Kłosem\"");
    EXPECT_EQ(script.Alignments, alignments);
}

TEST(PaymentDocScript, TheFooterIsABoxBetweenTheMarginsWithTheSmallFont) {
    // Only the middle line varies between cases; the enclosing div is the same whenever a footer
    // is written. An empty footer text still produces its element, which differs from writing
    // nothing.
    const struct {
        const char* what;
        bool print;
        bool asImage;
        TItemAlignment alignments;
        std::string text;
        std::string expectedText;  // the second line; empty: nothing written
    } cases[] = {
        {"off", false, false, AlignmentsWithFooter(kAlignLeft), "Stopka", ""},
        {"a picture footer", true, true, AlignmentsWithFooter(kAlignLeft), "Stopka", ""},
        {"no footer pair", true, false, TItemAlignment{}, "Stopka & <syn>",
         "<text fontsize=\"8pt\" textalign=\"center\">Stopka &amp; &lt;syn&gt;</text>"},
        {"right", true, false, AlignmentsWithFooter(kAlignRight), "Stopka",
         "<text fontsize=\"8pt\" textalign=\"right\">Stopka</text>"},
        {"empty text", true, false, AlignmentsWithFooter(kAlignLeft), "",
         "<text fontsize=\"8pt\" textalign=\"left\"></text>"},
        // A stored code with no markup name leaves the attribute out: the
        // engine would refuse an empty keyword and stop the printout.
        {"unknown code", true, false, AlignmentsWithFooter(7), "Stopka",
         "<text fontsize=\"8pt\">Stopka</text>"},
    };
    for (const auto& c : cases) {
        TBareScript script;
        // The box width is the page less both paddings: 210 - 12 - 18 = 180 mm, starting at 12 mm.
        // The paddings differ so that swapping them would show as left="18mm".
        script.PageWidthMm = 210;
        script.PaddingLeft = 12;
        script.PaddingRight = 18;
        script.SmallFontSize = 8;
        script.PrintAdFooter = c.print;
        script.AdFooterAsImage = c.asImage;
        script.Alignments = c.alignments;
        script.AdFooter = c.text;
        TMarkupLines lines;
        // The script writes through this pointer into a list owned by the test, so it must be set
        // before WriteAdFooter and the list must outlive the call.
        script.Script = &lines;
        // The argument is the top edge in millimetres and appears as top="133mm".
        script.WriteAdFooter(133);
        if (c.expectedText.empty()) {
            EXPECT_TRUE(lines.empty()) << c.what;
            continue;
        }
        const TMarkupLines expected{
            "<div transparent=\"on\" position=\"absolute\" top=\"133mm\" width=\"180mm\" "
            "left=\"12mm\">",
            c.expectedText, "</div>"};
        EXPECT_EQ(lines, expected) << c.what;
    }
}

TEST(PaymentDocScript, AFooterWithoutAnOutputListIsRefused) {
    TBareScript script;
    // The footer has to be switched on, since a footer that is off has nothing to write. Script is
    // left unset, and the call must throw instead of writing through it.
    script.PrintAdFooter = true;
    EXPECT_THROW(script.WriteAdFooter(10), std::logic_error);
}

}  // namespace
