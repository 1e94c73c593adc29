#include "shell/services/table_script.h"

#include <algorithm>
#include <string_view>

#include "platform/translation/shells.h"

void InitTableScriptDefaults(TTableScriptParams& params) {
    TTableScriptParams defaults;
    params.HeaderRow = defaults.HeaderRow;
    params.SummaryRow = defaults.SummaryRow;
    params.FontFace = defaults.FontFace;
    params.FontSize = defaults.FontSize;
    params.TableFontSize = defaults.TableFontSize;
    params.LineWidth = defaults.LineWidth;
    params.PageWidthMm = defaults.PageWidthMm;
    params.PageHeightMm = defaults.PageHeightMm;
    params.FirstPageText = defaults.FirstPageText;
    params.FirstPageTextLeft = defaults.FirstPageTextLeft;
    params.FirstPageTextTop = defaults.FirstPageTextTop;
    params.FirstPageTextAlign = defaults.FirstPageTextAlign;
    params.SecondPageText = defaults.SecondPageText;
    params.SecondPageTextLeft = defaults.SecondPageTextLeft;
    params.SecondPageTextTop = defaults.SecondPageTextTop;
    params.SecondPageTextAlign = defaults.SecondPageTextAlign;
    params.PageNumberText = defaults.PageNumberText;
    params.MarginLeft = defaults.MarginLeft;
    params.MarginTop = defaults.MarginTop;
    params.MarginRight = defaults.MarginRight;
    params.MarginBottom = defaults.MarginBottom;
    // A report is written in the language active now: the interface's.
    translation::TLangHeader header;
    GLS_GetLangHeader(header);
    params.Language = header.Symbol.empty() ? defaults.Language : header.Symbol;
}

namespace {

// Characters of UTF-8 text: every byte but a continuation byte.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    for (const char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u)
            ++count;
    return count;
}

// The characters of the longest run without a blank.
std::size_t LongestWord(std::string_view text) {
    std::size_t longest = 0, word = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            word = 0;
            ++i;
            continue;
        }
        // A whole character at a time.
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0u) == 0x80u)
            ++next;
        longest = std::max(longest, ++word);
        i = next;
    }
    return longest;
}

// The text's lines joined by ", ": "ul. Długa 5\r\n31-147 Kraków" becomes
// "ul. Długa 5, 31-147 Kraków"; empty lines are left out.
std::string OnOneLine(const std::string& text) {
    if (text.find_first_of("\r\n") == std::string::npos)
        return text;
    std::string joined;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        while (!line.empty() && line.back() == ' ')
            line.remove_suffix(1);
        if (!line.empty()) {
            if (!joined.empty())
                joined += ", ";
            joined += line;
        }
        start = end + 1;
    }
    return joined;
}

// The least line length, in characters, at which the text wraps (between
// words, or after a hyphen) into at most two lines; its length when it has
// no such break.
std::size_t TwoLineLength(std::string_view text) {
    // Where a line may end: after a blank or a hyphen, as character counts.
    std::vector<std::size_t> ends;
    std::vector<bool> blank;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u)
            continue;
        ++chars;
        if (text[i] == ' ' || text[i] == '-') {
            ends.push_back(chars);
            blank.push_back(text[i] == ' ');
        }
    }
    std::size_t best = chars;
    for (std::size_t k = 0; k < ends.size(); ++k) {
        // The first line up to the break (without its blank), the second the rest.
        const std::size_t first = ends[k] - (blank[k] ? 1 : 0);
        best = std::min(best, std::max(first, chars - ends[k]));
    }
    return best;
}

}  // namespace

void FitTableToPaper(TTableScriptParams& params) {
    if (params.ColCount <= 0)
        return;
    const auto count = static_cast<std::size_t>(params.ColCount);
    if (params.Cells.size() % count != 0)
        return;
    constexpr std::size_t kTwoLineText = 60;
    constexpr std::size_t kPaperShortText = 16;
    const std::size_t first = params.HeaderRow ? count : 0;
    for (std::size_t i = first; i < params.Cells.size(); ++i)
        params.Cells[i] = OnOneLine(params.Cells[i]);
    std::vector<std::size_t> longest(count, 0), heading(count, 0);
    std::vector<bool> numeric(count, false);
    for (std::size_t c = 0; c < count; ++c) {
        const uint32_t type = c < params.ColTypes.size() ? params.ColTypes[c] : 0;
        numeric[c] = type >= 2 && type <= 5;
    }
    // A text of up to 60 characters takes two lines at most.
    std::vector<std::size_t> twoLines(count, 0);
    for (std::size_t i = 0; i < params.Cells.size(); ++i) {
        const std::size_t c = i % count;
        const std::string& cell = params.Cells[i];
        if (i < first) {
            heading[c] = LongestWord(cell);
            continue;
        }
        const std::size_t length = Characters(cell);
        longest[c] = std::max(longest[c], length);
        if (length <= kTwoLineText)
            twoLines[c] = std::max(twoLines[c], TwoLineLength(cell));
    }
    // A character is about half an em wide, digits a little more; a cell's
    // padding takes 4 pt across. In mm at `size` points:
    constexpr double kMmPerPoint = 25.4 / 72.0;
    constexpr double kEmPerCharacter = 0.53;
    constexpr double kPaddingPoints = 3.0;
    // Characters asked for by each column.
    std::vector<double> asked(count, 1.0);
    std::vector<bool> shortTexts(count, false);
    double characters = 0.0;
    for (std::size_t c = 0; c < count; ++c) {
        shortTexts[c] = numeric[c] || longest[c] <= kPaperShortText;
        const std::size_t text = shortTexts[c] ? longest[c] : twoLines[c] + twoLines[c] / 5;
        asked[c] = static_cast<double>(std::max(text, heading[c]));
        characters += asked[c];
    }
    const double room = params.PageWidthMm - params.MarginLeft - params.MarginRight;
    const auto need = [&](double size) {
        return size * kMmPerPoint *
               (characters * kEmPerCharacter + kPaddingPoints * static_cast<double>(count) / size);
    };
    // The steps the page engine itself takes to fit a table's words.
    double size = params.FontSize;
    for (int step = 0; step < 3 && need(size) > room; ++step)
        size *= 0.9;
    params.TableFontSize = size < params.FontSize ? size : 0.0;
    // A column of short texts gets just the width of its longest (a least
    // share: the page engine never sets a column narrower than its widest
    // unbroken text), and the longer texts share the rest.
    for (std::size_t c = 0; c < count; ++c)
        if (shortTexts[c])
            asked[c] = 1.0;
    params.ColWidths = std::move(asked);
    // A short text ("FV 17/2011", "28 Feb 2011") stays on one line.
    for (std::size_t i = first; i < params.Cells.size(); ++i) {
        if (!shortTexts[i % count])
            continue;
        std::string& cell = params.Cells[i];
        for (std::size_t at = cell.find(' '); at != std::string::npos; at = cell.find(' ', at + 2))
            cell.replace(at, 1, "\xC2\xA0");
    }
}
