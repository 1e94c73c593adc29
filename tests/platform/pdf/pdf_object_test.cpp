/*
 * Checks the PDF value parser and writer, then the reader built over whole files. Values are
 * compared through their serialized text, which has normalized spacing but keeps numbers, strings
 * and names as they were spelled. The reader tests start from one valid three-object file and
 * damage a single spot in each copy, so each refusal has one cause.
 */
#include "platform/pdf/pdf_object.h"

#include <gtest/gtest.h>

#include "platform/pdf/pdf_reader.h"
#include "signing_fixtures.h"

namespace {

pdf::TPdfValue Parse(std::string_view text) {
    std::size_t pos = 0;
    // Parsing starts at offset 0 and the end position is dropped, so text left after the first
    // value goes unnoticed here.
    return pdf::ParseValue(text, pos);
}

TEST(PdfObject, ParsesAndWritesBack) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<</Type/Page/Parent 3 0 R/MediaBox[0 0 595.000000 842.000000]>>",
         "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 595.000000 842.000000] >>"},
        {"[1 2 R 3 0 R -4 .5 +6 true null (a ] >>) <0A>]",
         "[1 2 R 3 0 R -4 .5 +6 true null (a ] >>) <0A>]"},
        {"[1 2]", "[1 2]"},  // two numbers, not a reference
        {"% comment\r\n<< /A << /B [ ] >> /C (x\\)y) >>", "<< /A << /B [] >> /C (x\\)y) >>"},
        {"<< /Kids\n[\n6 0 R\n12 0 R\n]\n/Count 2 >>", "<< /Kids [6 0 R 12 0 R] /Count 2 >>"},
        {"/Name#20With#23Hash", "/Name#20With#23Hash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdf::Serialize(Parse(c.in)), c.out) << c.in;
}

TEST(PdfObject, RejectsBrokenSyntax) {
    // The brackets balance, so this input can be refused only for its nesting depth of 200.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    for (const std::string& bad :
         {std::string("(open"), std::string("<< /A 1"), std::string("<4142"),
          std::string("<< 1 2 >>"), std::string("]"), std::string("xyz"), deep}) {
        EXPECT_THROW(Parse(bad), pdf::EPdfSyntax) << bad.substr(0, 20);
    }
}

TEST(PdfObject, SetReplacesInPlaceAndAppendsNewKeys) {
    pdf::TPdfValue dict = Parse("<< /A 1 /B 2 >>");
    dict.Set("/A", pdf::TPdfValue::MakeRef(7, 0));
    dict.Set("/C", pdf::TPdfValue::MakeToken(pdf::TPdfKind::Number, "3"));
    dict.Erase("/B");
    // /A keeps its first place with the new value, while /C goes to the end.
    EXPECT_EQ(pdf::Serialize(dict), "<< /A 7 0 R /C 3 >>");
    EXPECT_EQ(dict.Find("/B"), nullptr);
    // Looking up a key in an array gives null instead of throwing.
    EXPECT_EQ(Parse("[1]").Find("/A"), nullptr);
}

// Damaged cross-reference data is refused before anything is trusted.
TEST(PdfReader, RefusesDamagedTables) {
    const std::string good = pdftest::BuildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                "<< /Type /Page /Parent 2 0 R >>"});
    // The first match is the table itself, since the startxref keyword comes after it in a PDF
    // file.
    const std::size_t xref = good.find("xref\n");
    // Replaces the first match only. The trailer follows the objects and the table, so edits there
    // leave the recorded offsets correct; edits further up must keep the length, as the changed
    // offset entry does.
    const auto withTrailer = [&](const std::string& from, const std::string& to) {
        std::string pdf = good;
        pdf.replace(pdf.find(from), from.size(), to);
        return pdf;
    };
    const struct {
        const char* name;
        std::string pdf;
    } cases[] = {
        {"loop through /Prev",
         withTrailer("/Root 1 0 R", "/Root 1 0 R /Prev " + std::to_string(xref))},
        {"/Prev beyond the file", withTrailer("/Root 1 0 R", "/Root 1 0 R /Prev 999999")},
        {"subsection larger than the file", withTrailer("xref\n0 4", "xref\n0 40000")},
        {"object offset beyond the file", withTrailer("0000000009 00000 n", "0000099999 00000 n")},
        {"no /Root", withTrailer("/Root 1 0 R", "")},
        {"not PDF", "hello"},
    };
    // The constructor itself must throw: /Prev pointing back at its own table would otherwise
    // loop, and 40000 entries of 20 bytes need 800000 bytes, far more than the file holds.
    for (const auto& c : cases)
        EXPECT_THROW(pdf::TPdfReader reader(c.pdf), pdf::EPdfUnreadable) << c.name;

    const pdf::TPdfReader reader(good);
    // The page is reached from the catalog through /Pages 2 0 R to /Kids, which names object 3;
    // the next free number is then 4.
    EXPECT_EQ(reader.FirstPage().Num, 3);
    EXPECT_EQ(reader.NextObjectNumber(), 4);
    // An object whose header names another number is not the object asked for.
    const std::string shiftedPdf = withTrailer("2 0 obj", "5 0 obj");
    const pdf::TPdfReader shifted(shiftedPdf);
    // Construction succeeds, because the mismatch shows only when the page lookup follows the
    // reference to object 2 and finds a header saying 5.
    EXPECT_THROW(shifted.FirstPage(), pdf::EPdfUnreadable);
}

}  // namespace
