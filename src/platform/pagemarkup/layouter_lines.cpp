// The layouter's lines of text: runs broken into lines, and the caches that
// let a text that comes again (a table's cells) be laid out without being
// shaped again.
//
// Takes: a paragraph's inline runs, its style and the width of its lines.
// Gives: a box of positioned lines and runs (with the glyphs kept for
// output) and the offsets where it may split between pages.
// Relies on: the text preparation (text_breaking.cpp) for where lines may
// end, QTextLayout on the measuring device for shaping, and on the
// layouter's state for whether words are kept whole (a table trying its
// columns) and how far they stand out.

#include "platform/pagemarkup/layout_internal.h"

#include "platform/pagemarkup/measuring_device.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace pagemarkup::layout_internal {

bool TLayouter::RunEndsBefore(const std::pair<int, int>& run, int start) {
    return run.second > 0 ? run.first + run.second <= start : run.first < start;
}

std::vector<double> TLayouter::LineBreaks(const TBox& box) {
    std::vector<double> breaks;
    for (std::size_t i = 1; i < box.lines.size(); ++i)
        breaks.push_back(box.lines[i].y);
    return breaks;
}

TBox TLayouter::LayoutLines(const std::vector<TInline>& runs, const TStyle& para, double width,
                            double padLeft, double padRight, TBoxKind kind, bool followsContainer) {
    const double lineWidth = std::max(0.0, width - padLeft - padRight);
    // The one paragraph of a cell of a single text: laid out on one line
    // from what its last layout in the same font found, when it has the
    // room; else laid out and, when it takes one line, noted.
    TOneLine* const known = oneLine_;
    oneLine_ = nullptr;
    if (known != nullptr && runs.size() == 1 && !runs.front().field &&
        FontIndex(runs.front().style) == FontIndex(para)) {
        const int font = FontIndex(para);
        // While the cells are only measured, a text needs only its
        // width: the line it fits, or, while words are kept whole, the
        // line an unbreakable text overruns (where its run would end on
        // a line too short follows the line). A line at least as wide
        // as one the text was laid out on whole takes it whole too; so
        // does, while words are kept whole, any line that an unbreakable
        // text does not overrun (nothing of it can go to a next line).
        const auto serves = [&] {
            if (known->font != font)
                return false;
            const bool room = known->width + FitMargin(font) < lineWidth;
            return (room && (known->placed || measuring_)) ||
                   (known->placed && lineWidth >= known->oneLineFrom[wholeWords_ ? 1 : 0]) ||
                   (wholeWords_ && known->unbreakable &&
                    (measuring_ || (known->placed && known->width <= lineWidth)));
        };
        if (!serves()) {
            Recall(font, runs.front().text, *known);
            if (serves())
                return OneLine(*known, runs.front(), para, width, padLeft, lineWidth, kind,
                               followsContainer);
        } else {
            return OneLine(*known, runs.front(), para, width, padLeft, lineWidth, kind,
                           followsContainer);
        }
        TBox box = Wrapped(runs.front().text, font, runs, para, width, padLeft, padRight, kind,
                           followsContainer);
        Note(box, runs.front(), font, lineWidth, *known);
        if (known->font == font)
            Remember(runs.front().text, *known);
        return box;
    }
    return LayoutWrapped(runs, para, width, padLeft, padRight, kind, followsContainer);
}

void TLayouter::Recall(int font, const QString& text, TOneLine& known) const {
    if (static_cast<std::size_t>(font) >= remembered_.size())
        return;
    const auto it = remembered_[static_cast<std::size_t>(font)].constFind(text);
    if (it == remembered_[static_cast<std::size_t>(font)].cend())
        return;
    if (known.font == font && known.placed && it->placed) {
        // Both are the same line: what either knows of the widths that
        // keep it whole holds for both.
        for (int mode = 0; mode < 2; ++mode)
            known.oneLineFrom[mode] = std::min(known.oneLineFrom[mode], it->oneLineFrom[mode]);
    } else if (known.font != font || it->placed) {
        known = *it;
    }
}

void TLayouter::Remember(const QString& text, const TOneLine& known) {
    const auto font = static_cast<std::size_t>(known.font);
    if (font >= remembered_.size())
        remembered_.resize(font + 1);
    if (rememberedCount_ >= kRememberedLines) {
        for (QHash<QString, TOneLine>& lines : remembered_)
            lines.clear();
        rememberedCount_ = 0;
    }
    const qsizetype before = remembered_[font].size();
    remembered_[font].insert(text, known);
    rememberedCount_ += remembered_[font].size() - before;
}

TBox TLayouter::Wrapped(const QString& text, int font, const std::vector<TInline>& runs,
                        const TStyle& para, double width, double padLeft, double padRight,
                        TBoxKind kind, bool followsContainer) {
    const TWrappedKey key{text,
                          font,
                          static_cast<int>(para.textAlign),
                          static_cast<int>(kind),
                          para.interln,
                          width,
                          padLeft,
                          padRight,
                          wholeWords_,
                          followsContainer,
                          runs.front().style.language,
                          runs.front().style.hyphenate};
    const auto it = wrapped_.constFind(key);
    if (it != wrapped_.cend()) {
        overrun_ = std::max(overrun_, it->overrun);
        return it->box;
    }
    const double outer = overrun_;
    overrun_ = std::numeric_limits<double>::lowest();
    TBox box = LayoutWrapped(runs, para, width, padLeft, padRight, kind, followsContainer);
    const double added = overrun_;
    overrun_ = std::max(outer, added);
    if (box.lines.size() > 1) {
        if (wrapped_.size() >= kRememberedLines)
            wrapped_.clear();
        wrapped_.insert(key, TWrapped{box, added});
    }
    return box;
}

double TLayouter::FitMargin(int font) {
    if (static_cast<std::size_t>(font) >= fitMargins_.size())
        fitMargins_.resize(static_cast<std::size_t>(font) + 1, -1.0);
    double& margin = fitMargins_[static_cast<std::size_t>(font)];
    if (margin < 0.0) {
        const QFontMetricsF fm(result_.fonts[font].font, &MeasuringDevice());
        margin = 1.0 + std::max({0.0, -fm.minRightBearing(), -fm.minLeftBearing()});
    }
    return margin;
}

double TLayouter::WordAdvance(int font, const QString& word) {
    const auto index = static_cast<std::size_t>(font);
    if (index >= wordAdvances_.size())
        wordAdvances_.resize(index + 1);
    QHash<QString, double>& words = wordAdvances_[index];
    if (const auto it = words.constFind(word); it != words.cend())
        return *it;
    if (wordAdvanceCount_ >= kRememberedWords) {
        for (QHash<QString, double>& kept : wordAdvances_)
            kept.clear();
        wordAdvanceCount_ = 0;
    }
    const double advance =
        QFontMetricsF(result_.fonts[index].font, &MeasuringDevice()).horizontalAdvance(word);
    words.insert(word, advance);
    ++wordAdvanceCount_;
    return advance;
}

QString TLayouter::ShownText(const QString& text) {
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    shown.remove(kWordJoiner);
    shown.remove(kSoftHyphen);
    return shown;
}

bool TLayouter::OneLineText(const QString& text) {
    if (text.isEmpty() || IsBlank(text.front()) || IsBlank(text.back()))
        return false;
    for (const QChar ch : text)
        if (ch == QLatin1Char('\n') || ch == QChar::LineSeparator ||
            ch == QChar::ParagraphSeparator)
            return false;
    return true;
}

void TLayouter::Note(const TBox& box, const TInline& run, int font, double lineWidth,
                     TOneLine& known) {
    const bool single = box.lines.size() == 1 && box.lines.front().runs.size() == 1 &&
                        OneLineText(run.text) && box.lines.front().runs.front().font == font &&
                        !box.lines.front().runs.front().field &&
                        box.lines.front().runs.front().text == ShownText(run.text);
    // The text whole on a line with room for it, as the line breaker
    // got it (no syllables marked): a wider line gives the same line.
    const bool whole = single && !lastMarked_ && box.lines.front().width <= lineWidth;
    const int mode = wholeWords_ ? 1 : 0;
    const bool fits =
        whole || (box.lines.size() == 1 && box.lines.front().width + FitMargin(font) < lineWidth);
    if (!fits && known.font == font && known.placed)
        return;
    // What an earlier line of the text in this font knew still holds.
    double from[2] = {std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::infinity()};
    if (known.font == font && known.placed)
        std::copy(std::begin(known.oneLineFrom), std::end(known.oneLineFrom), from);
    known.font = -1;
    known.oneLineFrom[0] = known.oneLineFrom[1] = std::numeric_limits<double>::infinity();
    if (!single)
        return;
    const TTextRun& laid = box.lines.front().runs.front();
    // The text as the line breaker gets it while words are kept whole.
    QString broken = run.text;
    broken.remove(QLatin1Char('\r'));
    JoinNumbers(broken);
    JoinKeptWords(broken);
    broken.remove(kSoftHyphen);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, broken);
    const qsizetype next = breaks.toNextBoundary();
    known.unbreakable = next < 0 || next >= broken.size();
    if (!fits && !known.unbreakable)
        return;
    known.font = font;
    known.width = box.lines.front().width;
    known.glyphs = laid.glyphs;
    known.placed = true;
    std::copy(std::begin(from), std::end(from), known.oneLineFrom);
    if (whole)
        known.oneLineFrom[mode] = std::min(from[mode], lineWidth);
    if (fits) {
        known.runX = laid.x;
        known.runWidth = laid.width;
    } else if (lineAdvance_ >= 0.0) {
        // Where the run would end on a line with room: the line's
        // glyphs' advance, from the line's left edge.
        known.runX = 0.0;
        known.runWidth = lineAdvance_;
    } else {
        known.placed = false;
        known.runX = 0.0;
        known.runWidth = known.width;
    }
}

TBox TLayouter::OneLine(const TOneLine& known, const TInline& run, const TStyle& para, double width,
                        double padLeft, double lineWidth, TBoxKind kind, bool followsContainer) {
    const TFontEntry& f = result_.fonts[known.font];
    TBox box;
    box.kind = kind;
    box.width = width;
    TTextLine line;
    TTextRun shown;
    shown.text = ShownText(run.text);
    shown.font = known.font;
    shown.color = run.style.color;
    shown.x = known.runX;
    shown.width = known.runWidth;
    shown.glyphs = known.glyphs;
    line.runs.push_back(std::move(shown));
    line.width = known.width;
    if (wholeWords_ && followsContainer)
        overrun_ = std::max(overrun_, line.width - lineWidth);
    line.align = AlignFactor(para.textAlign);
    line.x = padLeft + (lineWidth - line.width) * line.align;
    line.y = 0.0;
    // As LayoutWrapped takes them from the fonts on the line.
    const double ascent = std::max(0.0, f.ascent), descent = std::max(0.0, f.descent);
    const double leading = std::max(0.0, f.lineSpacing - f.ascent - f.descent);
    line.ascent = ascent;
    line.height = (ascent + descent + leading) * (para.interln / 100.0);
    box.height = line.height;
    box.lines.push_back(std::move(line));
    return box;
}

TBox TLayouter::LayoutWrapped(const std::vector<TInline>& runs, const TStyle& para, double width,
                              double padLeft, double padRight, TBoxKind kind,
                              bool followsContainer) {
    const double lineWidth = std::max(0.0, width - padLeft - padRight);
    // A word that prints whole but is wider than the final line sets the
    // whole paragraph (or cell) smaller, just enough for it to fit.
    if (!wholeWords_ && lineWidth > 0.0) {
        const double widest = WidestKeptWord(runs);
        if (widest > lineWidth) {
            const double scale = std::max(kLeastKeptScale, lineWidth / widest * 0.995);
            std::vector<TInline> smaller = runs;
            for (TInline& r : smaller)
                r.style.scale *= scale;
            TStyle smallerPara = para;
            smallerPara.scale *= scale;
            return LayoutBrokenLines(smaller, smallerPara, width, padLeft, padRight, kind,
                                     followsContainer);
        }
    }
    return LayoutBrokenLines(runs, para, width, padLeft, padRight, kind, followsContainer);
}

double TLayouter::WidestKeptWord(const std::vector<TInline>& runs) {
    double widest = 0.0;
    for (const TInline& r : runs) {
        const QString& text = r.text;
        const int font = FontIndex(r.style);
        qsizetype i = 0;
        while (i < text.size()) {
            if (IsBlank(text[i]) || text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && !IsBlank(text[end]) && text[end] != QLatin1Char('\n') &&
                   text[end] != QLatin1Char('\r'))
                ++end;
            const QStringView word = QStringView(text).sliced(i, end - i);
            if (KeptWhole(word)) {
                QString shown = word.toString();
                shown.remove(kSoftHyphen);
                widest = std::max(widest, WordAdvance(font, shown));
            }
            i = end;
        }
    }
    return widest;
}

TBox TLayouter::LayoutBrokenLines(const std::vector<TInline>& runs, const TStyle& para,
                                  double width, double padLeft, double padRight, TBoxKind kind,
                                  bool followsContainer) {
    TBox box;
    box.kind = kind;
    box.width = width;
    const double lineWidth = std::max(0.0, width - padLeft - padRight);
    const double factor = para.interln / 100.0;

    QString text;
    std::vector<std::pair<int, int>> runSpans;  // start, length per run
    lastMarked_ = false;
    for (const TInline& r : runs) {
        QString piece = r.text;
        piece.remove(QLatin1Char('\r'));
        piece.replace(QLatin1Char('\n'), QChar::LineSeparator);
        JoinNumbers(piece);
        JoinKeptWords(piece);
        // Lines are final: a word too wide for one gets its syllables.
        // While the columns are tried, a word is whole even where its
        // text allows a break with a soft hyphen.
        const int font = FontIndex(r.style);
        if (!r.style.hyphenate) {
            // Broken where the line ends, without a mark: neither the
            // syllables nor the text's own soft hyphens add a character.
            piece.remove(kSoftHyphen);
        } else if (!wholeWords_) {
            // Syllables are marked (or the text's own soft hyphens kept)
            // only in words too wide for the line.
            const qsizetype plain = piece.size() - piece.count(kSoftHyphen);
            piece = MarkSyllables(
                piece, [&](const QString& part) { return WordAdvance(font, part); }, hyphenation_,
                r.style.language, lineWidth);
            lastMarked_ = lastMarked_ || piece.size() != plain;
        } else {
            piece.remove(kSoftHyphen);
        }
        runSpans.emplace_back(static_cast<int>(text.size()), static_cast<int>(piece.size()));
        text += piece;
    }
    const TFontEntry& paraFont = result_.fonts[FontIndex(para)];
    lineAdvance_ = -1.0;
    if (text.isEmpty()) {
        TTextLine line;
        line.height = paraFont.lineSpacing * factor;
        line.ascent = paraFont.ascent;
        line.x = padLeft;
        box.lines.push_back(line);
        box.height = line.height;
        return box;
    }
    QTextLayout layout(text, paraFont.font, &MeasuringDevice());
    // A text of one run that takes one line gives its glyphs to the
    // painter (below): the glyphs shaped for the line are kept for that.
    const bool keepGlyphs = runs.size() == 1 && !runs.front().field && result_.glyphs;
    layout.setCacheEnabled(keepGlyphs);
    QTextOption option;
    option.setWrapMode(wholeWords_ ? QTextOption::WordWrap
                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // A paragraph of one run in its own font (a table cell's text) needs
    // no format ranges: they would only name the font the layout has
    // (and making a format's font costs about as much as breaking a
    // short text into lines).
    if (runs.size() != 1 || FontIndex(runs.front().style) != FontIndex(para)) {
        QList<QTextLayout::FormatRange> formats;
        formats.reserve(static_cast<qsizetype>(runs.size()));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            QTextLayout::FormatRange range;
            range.start = runSpans[i].first;
            range.length = runSpans[i].second;
            range.format.setFont(result_.fonts[FontIndex(runs[i].style)].font);
            formats.append(range);
        }
        layout.setFormats(formats);
    }
    layout.beginLayout();
    double y = 0.0;
    // Runs follow one another through the text, and so do lines: a line
    // looks only at the runs from the first one not finished before it,
    // not at every run from the start of the paragraph again.
    std::size_t firstRun = 0;
    // Polish typography repeats the hyphen of a compound broken at it at
    // the start of the next line ("ubezpieczeniowo-" | "-inwestycyjny"):
    // the width of that hyphen, in the font of the word it belongs to.
    double repeatedHyphen = 0.0;
    for (;;) {
        QTextLine ql = layout.createLine();
        if (!ql.isValid())
            break;
        ql.setLineWidth(std::max(0.0, lineWidth - repeatedHyphen));
        ql.setPosition(QPointF(0, 0));
        TTextLine line;
        const int start = ql.textStart();
        const int end = start + ql.textLength();
        // Ascent and descent of the fonts actually on the line.
        double ascent = 0.0, descent = 0.0, leading = 0.0;
        while (firstRun < runs.size() && RunEndsBefore(runSpans[firstRun], start))
            ++firstRun;
        for (std::size_t i = firstRun; i < runs.size() && runSpans[i].first < end; ++i) {
            const auto [rs, rl] = runSpans[i];
            const int from = std::max(rs, start), to = std::min(rs + rl, end);
            if (from >= to && !(rl == 0 && rs >= start && rs < end))
                continue;
            const TFontEntry& f = result_.fonts[FontIndex(runs[i].style)];
            ascent = std::max(ascent, f.ascent);
            descent = std::max(descent, f.descent);
            leading = std::max(leading, f.lineSpacing - f.ascent - f.descent);
            QString piece = text.mid(from, to - from);
            piece.remove(kWordJoiner);
            piece.remove(kSoftHyphen);
            while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator))
                piece.chop(1);
            if (piece.isEmpty() && !runs[i].field)
                continue;
            TTextRun run;
            run.text = piece;
            run.font = FontIndex(runs[i].style);
            run.color = runs[i].style.color;
            run.x = ql.cursorToX(from);
            run.width = ql.cursorToX(to) - run.x;
            run.field = runs[i].field;
            line.runs.push_back(std::move(run));
        }
        if (ascent == 0.0) {
            ascent = paraFont.ascent;
            descent = paraFont.descent;
            leading = paraFont.lineSpacing - paraFont.ascent - paraFont.descent;
        }
        line.width = ql.naturalTextWidth();
        // A text of one run on a line of its own, from the left edge:
        // the advance is where its run ends, on a line too short too.
        if (runs.size() == 1 && start == 0 && end == text.size() && line.runs.size() == 1 &&
            line.runs.front().x == 0.0)
            lineAdvance_ = ql.horizontalAdvance();
        if (repeatedHyphen > 0.0) {
            RepeatHyphen(line, repeatedHyphen);
            repeatedHyphen = 0.0;
        }
        // A word broken at the end of the line (at a syllable, or, when
        // nothing else fits, where the line ends) shows a hyphen there,
        // unless its text is to print as it stands.
        if (!wholeWords_ && end < text.size() && HyphenatesAt(runs, runSpans, end - 1) &&
            (text[end - 1] == kSoftHyphen || CutsWord(text, end)))
            AddHyphen(line);
        else if (!wholeWords_ && end < text.size() && end >= 2 &&
                 text[end - 1] == QLatin1Char('-') && text[end - 2].isLetter() &&
                 text[end].isLetter())
            repeatedHyphen = RepeatedHyphenWidth(runs, runSpans, end - 1);
        if (wholeWords_ && followsContainer)
            overrun_ = std::max(overrun_, line.width - lineWidth);
        line.align = AlignFactor(para.textAlign);
        line.x = padLeft + (lineWidth - line.width) * line.align;
        line.y = y;
        line.ascent = ascent;
        line.height = (ascent + descent + leading) * factor;
        y += line.height;
        box.lines.push_back(std::move(line));
    }
    layout.endLayout();
    box.height = y;
    if (keepGlyphs)
        KeepGlyphs(layout, text, box);
    return box;
}

void TLayouter::KeepGlyphs(const QTextLayout& layout, const QString& text, TBox& box) {
    if (box.lines.size() != 1 || box.lines.front().runs.size() != 1 || layout.lineCount() != 1)
        return;
    TTextRun& run = box.lines.front().runs.front();
    if (run.x != 0.0)
        return;
    const QTextLine line = layout.lineAt(0);
    QList<QGlyphRun> glyphs;
    QString shown;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != kWordJoiner && text[i] != kSoftHyphen)
            continue;
        if (i > from) {
            glyphs += line.glyphRuns(static_cast<int>(from), static_cast<int>(i - from));
            shown += QStringView(text).sliced(from, i - from);
        }
        from = i + 1;
    }
    if (shown == run.text)
        run.glyphs = result_.glyphs->Keep(glyphs);
}

double TLayouter::RepeatedHyphenWidth(const std::vector<TInline>& runs,
                                      const std::vector<std::pair<int, int>>& spans, int at) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (at < spans[i].first || at >= spans[i].first + spans[i].second)
            continue;
        if (!runs[i].style.hyphenate ||
            !runs[i].style.language.startsWith(QLatin1String("pl"), Qt::CaseInsensitive))
            return 0.0;
        const QFontMetricsF fm(result_.fonts[FontIndex(runs[i].style)].font, &MeasuringDevice());
        return fm.horizontalAdvance(QLatin1Char('-'));
    }
    return 0.0;
}

bool TLayouter::HyphenatesAt(const std::vector<TInline>& runs,
                             const std::vector<std::pair<int, int>>& spans, int at) {
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (at >= spans[i].first && at < spans[i].first + spans[i].second)
            return runs[i].style.hyphenate;
    return true;
}

void TLayouter::RepeatHyphen(TTextLine& line, double width) {
    bool opened = false;
    for (TTextRun& run : line.runs) {
        if (!opened && !run.field && !run.text.isEmpty()) {
            run.text.prepend(QLatin1Char('-'));
            run.width += width;
            opened = true;
            continue;
        }
        if (opened)
            run.x += width;
    }
    line.width += width;
}

void TLayouter::AddHyphen(TTextLine& line) {
    for (auto it = line.runs.rbegin(); it != line.runs.rend(); ++it) {
        if (it->field || it->text.isEmpty())
            continue;
        if (it->text.back() == QLatin1Char('-'))
            return;
        it->text += QLatin1Char('-');
        const QFontMetricsF fm(result_.fonts[it->font].font, &MeasuringDevice());
        it->width = fm.horizontalAdvance(it->text);
        line.width = std::max(line.width, it->x + it->width);
        return;
    }
}

}  // namespace pagemarkup::layout_internal
