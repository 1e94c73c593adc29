#include "shell/services/table_script.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <QChar>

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

// The code points of UTF-8 text; a broken sequence counts as one
// replacement character per byte.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    points.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t point = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
        std::size_t k = 1;
        for (; k < length && i + k < text.size(); ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u)
                break;
            point = (point << 6) | (next & 0x3Fu);
        }
        const bool whole = length == 1 || (k == length && lead >= 0xC0);
        points.push_back(whole ? point : char32_t{0xFFFD});
        i += whole ? length : 1;
    }
    return points;
}

// About how wide a character stands in a proportional face, in em: a
// capital, a digit or a wide letter takes more than half an em, most small
// letters about half, a narrow letter, a blank or a stop less. Names are
// often written in capitals, which take a third more room than the same
// name in small letters.
double CharacterEm(char32_t ch) {
    if (ch == U'i' || ch == U'j' || ch == U'l' || ch == U'I' || ch == U'f' || ch == U't' ||
        ch == U'r')
        return 0.3;
    if (ch == U'm' || ch == U'w')
        return 0.78;
    if (ch == U'M' || ch == U'W')
        return 0.89;
    if (ch >= U'0' && ch <= U'9')
        return 0.556;
    if (ch == U' ' || ch == 0xA0 || ch == U'.' || ch == U',' || ch == U':' || ch == U';' ||
        ch == U'\'' || ch == U'/' || ch == U'-' || ch == U'(' || ch == U')')
        return 0.3;
    if (QChar::isUpper(ch))
        return 0.7;
    return 0.52;
}

double TextEm(const std::vector<char32_t>& points, std::size_t from, std::size_t to) {
    double em = 0.0;
    for (std::size_t i = from; i < to; ++i)
        em += CharacterEm(points[i]);
    return em;
}

bool IsBlankPoint(char32_t ch) {
    return ch == U' ' || ch == U'\t' || ch == U'\r' || ch == U'\n';
}

// The first `count` characters of UTF-8 text (all of a shorter one).
std::string_view Leading(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u)
            continue;
        if (characters == count)
            return text.substr(0, i);
        ++characters;
    }
    return text;
}

// The em width of the widest run without a blank.
double WidestWord(std::string_view text) {
    const std::vector<char32_t> points = CodePoints(text);
    double widest = 0.0, word = 0.0;
    for (const char32_t ch : points) {
        if (IsBlankPoint(ch)) {
            word = 0.0;
            continue;
        }
        word += CharacterEm(ch);
        widest = std::max(widest, word);
    }
    return widest;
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

// The least line width, in em, at which the text wraps (between words, or
// after a hyphen) into at most two lines; its whole width when it has no
// such break.
double TwoLineWidth(std::string_view text) {
    const std::vector<char32_t> points = CodePoints(text);
    const double whole = TextEm(points, 0, points.size());
    double best = whole, before = 0.0;  // the width before points[i]
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double through = before + CharacterEm(points[i]);
        if (points[i] == U' ' || points[i] == U'-') {
            // The first line up to the break (without its blank), the second the rest.
            const double first = points[i] == U' ' ? before : through;
            best = std::min(best, std::max(first, whole - through));
        }
        before = through;
    }
    return best;
}

}  // namespace

namespace {

// With `keepFont`, texts take the lines they need rather than the table a
// smaller size for them; only words that would not fit even after the page
// engine's own steps set it smaller.
void FitColumnsToPage(TTableScriptParams& params, bool keepFont) {
    if (params.ColCount <= 0)
        return;
    const auto count = static_cast<std::size_t>(params.ColCount);
    if (params.Cells.size() % count != 0)
        return;
    constexpr std::size_t kTwoLineText = 60;
    constexpr double kBoldWidth = 1.08;
    constexpr std::size_t kPaperShortText = 16;
    const std::size_t first = params.HeaderRow ? count : 0;
    for (std::size_t i = first; i < params.Cells.size(); ++i)
        params.Cells[i] = OnOneLine(params.Cells[i]);
    std::vector<std::size_t> longest(count, 0);
    std::vector<double> widest(count, 0.0), heading(count, 0.0);
    std::vector<bool> numeric(count, false);
    for (std::size_t c = 0; c < count; ++c) {
        const uint32_t type = c < params.ColTypes.size() ? params.ColTypes[c] : 0;
        numeric[c] = type >= 2 && type <= 5;
    }
    // A text of up to 60 characters takes two lines at most: the width, in
    // em, of the longer of its two lines.
    std::vector<double> twoLines(count, 0.0);
    // The widest word of each column's texts, which the page engine never
    // breaks while it can help it.
    std::vector<double> words(count, 0.0);
    std::vector<std::vector<double>> widths(count);
    std::vector<double> sums(count, 0.0);
    for (std::size_t i = 0; i < params.Cells.size(); ++i) {
        const std::size_t c = i % count;
        const std::string& cell = params.Cells[i];
        if (i < first) {
            // Captions are bold: a little wider.
            heading[c] = WidestWord(cell) * kBoldWidth;
            continue;
        }
        const std::size_t length = Characters(cell);
        longest[c] = std::max(longest[c], length);
        const std::vector<char32_t> points = CodePoints(cell);
        const double em = TextEm(points, 0, points.size());
        // The last row (the sums) always takes its width; a summary row is
        // bold, a little wider.
        if (i + count >= params.Cells.size())
            sums[c] = params.SummaryRow ? em * kBoldWidth : em;
        else
            widths[c].push_back(em);
        // A longer text takes more lines, each about as long as those of a
        // text of 60 characters on two: a column of such texts alone still
        // asks for that width rather than for its caption's only.
        twoLines[c] = std::max(twoLines[c], TwoLineWidth(Leading(cell, kTwoLineText)));
        words[c] = std::max(words[c], WidestWord(cell));
    }
    // A column's width follows its texts but the one in fifty (at most) that
    // stand out of the others (an amount of millions among thousands): the
    // page engine sets those smaller rather than widen the column, so they
    // take no room from the other columns here either. The sums of the last
    // row always count.
    constexpr std::size_t kOutlierColumnCells = 20;
    constexpr double kOutlierExcess = 1.05;
    for (std::size_t c = 0; c < count; ++c) {
        std::vector<double>& column = widths[c];
        std::sort(column.begin(), column.end(), std::greater<>());
        widest[c] = sums[c];
        if (column.empty())
            continue;
        std::size_t k = 0;
        if (column.size() >= kOutlierColumnCells) {
            const std::size_t allowed = column.size() / 50 + 1;
            while (k < allowed && column[k] > column[allowed] * kOutlierExcess)
                ++k;
        }
        widest[c] = std::max(widest[c], column[k]);
    }
    // A cell's padding takes 3 pt across at the list's size, less in
    // proportion at a smaller one. In mm at `size` points:
    constexpr double kMmPerPoint = 25.4 / 72.0;
    constexpr double kPaddingPoints = 3.0;
    // Em asked for by each column; a line of longer text is seldom filled
    // to its end, hence a fifth more.
    std::vector<double> asked(count, 1.0);
    std::vector<bool> shortTexts(count, false);
    double ems = 0.0;
    for (std::size_t c = 0; c < count; ++c) {
        shortTexts[c] = numeric[c] || longest[c] <= kPaperShortText;
        const double text = shortTexts[c] ? widest[c] : twoLines[c] * 1.2;
        asked[c] = std::max(text, heading[c]);
        ems += asked[c];
    }
    const double room = params.PageWidthMm - params.MarginLeft - params.MarginRight;
    const double paddingEms = kPaddingPoints * static_cast<double>(count) / params.FontSize;
    // Columns sized to their texts across the page, when that fits: each
    // column asks for its one-line width (a longer text a tenth more, as the
    // estimate is rough); while that is too wide, the column of longer
    // texts that gives back most by taking two lines does so. The room left
    // then goes to the columns in proportion, so that no row takes more lines
    // than the page makes it.
    constexpr double kOneLineSlack = 1.1;
    std::vector<double> fitted(count, 0.0);
    std::vector<bool> onTwoLines(count, false);
    double fittedEms = 0.0;
    for (std::size_t c = 0; c < count; ++c) {
        fitted[c] = std::max(shortTexts[c] ? widest[c] : widest[c] * kOneLineSlack, heading[c]);
        fittedEms += fitted[c];
    }
    const auto fits = [&](double em) {
        return params.FontSize * kMmPerPoint * (em + paddingEms) <= room;
    };
    while (!fits(fittedEms)) {
        std::size_t giving = count;
        double most = 0.0;
        for (std::size_t c = 0; c < count; ++c) {
            if (shortTexts[c] || onTwoLines[c])
                continue;
            const double back = fitted[c] - std::max(asked[c], heading[c]);
            if (back > most) {
                most = back;
                giving = c;
            }
        }
        if (giving == count)
            break;
        onTwoLines[giving] = true;
        fitted[giving] -= most;
        fittedEms -= most;
    }
    const bool sizedToTexts = fits(fittedEms);
    if (sizedToTexts)
        ems = fittedEms;
    const auto need = [&](double size) { return size * kMmPerPoint * (ems + paddingEms); };
    // The steps the page engine itself takes to fit a table's words.
    constexpr double kShrinkFactor = 0.9;
    constexpr int kEngineSteps = 3;
    double size = params.FontSize;
    for (int step = 0; step < kEngineSteps && !keepFont && need(size) > room; ++step)
        size *= kShrinkFactor;
    // Below those, the engine breaks words only after three steps of its
    // own; when the columns' widest words (a short text whole) do not fit
    // even then, it would squeeze the columns of short unbroken texts
    // (document and tax numbers) into tiny print to make room for the
    // columns that wrap. Set the whole table smaller instead, while it stays
    // at a size read with ease.
    constexpr double kEngineSmallest = kShrinkFactor * kShrinkFactor * kShrinkFactor;
    constexpr double kLeastSize = 6.0;
    double wordEms = 0.0;
    for (std::size_t c = 0; c < count; ++c)
        wordEms += std::max(shortTexts[c] ? widest[c] : words[c], heading[c]);
    const auto wordsFit = [&](double at) {
        return at * kMmPerPoint * (wordEms + paddingEms) <= room;
    };
    while (!wordsFit(size * kEngineSmallest) && size * kShrinkFactor >= kLeastSize)
        size *= kShrinkFactor;
    params.TableFontSize = size < params.FontSize ? size : 0.0;
    // Else a column of short texts gets just the width of its longest (a
    // least share: the page engine never sets a column narrower than its
    // widest unbroken text), and the longer texts share the rest. A table
    // that keeps its font gives a column of short texts half an em of air
    // on either side of its longest, as the longer texts take more lines
    // anyway.
    const double air = keepFont ? 1.0 : 0.0;
    const double paddingEm = kPaddingPoints / params.FontSize;
    for (std::size_t c = 0; c < count; ++c) {
        if (sizedToTexts)
            asked[c] = fitted[c] + paddingEm + (shortTexts[c] ? air : 0.0);
        else if (shortTexts[c])
            asked[c] = keepFont ? std::max(widest[c] + air, heading[c]) + paddingEm : 1.0;
        else if (keepFont)
            asked[c] += paddingEm;
    }
    // The page engine scales the shares to the page's width. A table that
    // keeps its font on a page too narrow for its longer texts on two lines
    // gives its short texts (amounts, dates, numbers) their whole width at
    // the table's size first, then the longer texts up to their two lines,
    // and what is left as air beside the short texts: scaled in proportion
    // with the others, the amounts would lose their room and the engine
    // would set the whole table a size smaller to fit them.
    if (keepFont && !sizedToTexts) {
        const double roomEm = room / (size * kMmPerPoint);
        double shortEm = 0.0, longEm = 0.0, shortCount = 0.0;
        for (std::size_t c = 0; c < count; ++c) {
            if (shortTexts[c]) {
                asked[c] = std::max(widest[c], heading[c]) + paddingEm;
                shortEm += asked[c];
                shortCount += 1.0;
            } else {
                longEm += asked[c];
            }
        }
        const double left = roomEm - shortEm;
        if (longEm > 0.0 && left > 0.0 && left < longEm) {
            for (std::size_t c = 0; c < count; ++c)
                if (!shortTexts[c])
                    asked[c] *= left / longEm;
        } else if (shortCount > 0.0) {
            const double spare = std::min(air, std::max(0.0, left - longEm) / shortCount);
            for (std::size_t c = 0; c < count; ++c)
                if (shortTexts[c])
                    asked[c] += spare;
        }
    }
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

}  // namespace

void FitTableToPaper(TTableScriptParams& params) {
    if (params.MayTurnPage && params.PageWidthMm < params.PageHeightMm) {
        TTableScriptParams upright = params;
        FitColumnsToPage(upright, false);
        if (upright.TableFontSize <= 0.0) {
            params = std::move(upright);
            return;
        }
        std::swap(params.PageWidthMm, params.PageHeightMm);
        FitColumnsToPage(params, true);
        return;
    }
    FitColumnsToPage(params, false);
}
