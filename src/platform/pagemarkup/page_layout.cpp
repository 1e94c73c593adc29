#include "platform/pagemarkup/page_layout.h"

#include "platform/imaging/picture.h"
#include "platform/pagemarkup/hyphenation.h"
#include "platform/pagemarkup/measuring_device.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

namespace pagemarkup {

namespace {

struct TStyle {
    QString face = QStringLiteral("Times New Roman");
    double sizePt = 12.0;
    bool bold = false, italic = false, underline = false;
    QColor color = Qt::black;
    double interln = 100.0;
    TAlign textAlign = TAlign::Left;
    // What a table that had to be set smaller scales every font inside it
    // by, its own sizes included.
    double scale = 1.0;
    // The language whose syllables a word too wide for its line breaks at.
    QString language;
};

// Inline content of a paragraph before line breaking.
struct TInline {
    QString text;
    TStyle style;
    std::optional<TFillType> field;
};

struct TTableLayout;

// A laid-out block in a flow, before it is stacked or paginated.
struct TBlock {
    TBox box;
    double marginTop = 0.0, marginBottom = 0.0;
    std::vector<double> breaks;  // offsets inside the box where it may split, ascending
    bool keepTogether = false;   // breakable="off"
    bool keepWithPrevious = false;
    // A table's leading `header` rows, repeated at the top of every page
    // the table continues on; no height when it has none.
    TBox repeatedHeader;
    bool pageBreak = false;
    bool absolute = false;
    const TMarkupNode* node = nullptr;  // for placing absolute blocks
    TStyle style;
    // A table of the page's flow whose rows are laid out only when they are
    // placed on a page: `box` then holds the table's frame and height
    // without rows.
    std::shared_ptr<const TTableLayout> rows;
};

// A cell of a table on the table's grid.
struct TCellSlot {
    const TMarkupNode* node = nullptr;
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
};

// A cell's text of one run as it was last laid out on one line: its width
// and where its run lies on the line, in the font `font`. A later layout of
// the same text in that font that has room for it lays the same line out
// without shaping the text again. No font (-1): not known.
struct TOneLine {
    int font = -1;
    // No line may end inside the text while words are kept whole: it takes
    // one line at any width then.
    bool unbreakable = false;
    // The run's place and width on the line are known. On a line too short
    // the run's end follows the line's: an unbreakable text noted from one
    // takes its run's width from the advance of its glyphs, and without
    // that it gives only its width, to cells that are only measured.
    bool placed = false;
    double width = 0.0, runX = 0.0, runWidth = 0.0;
    // The text's glyphs in the layout's glyph store; -1: not kept.
    int glyphs = -1;
    // The least line width at which a layout of the text, words kept whole
    // ([1]) or lines final ([0]), gave this one line with room for it: a
    // line at least as wide gives the same line. Infinite: none known.
    double oneLineFrom[2] = {std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity()};
};

// A table measured once: its column widths, the height and place of each
// row and where it may break, but no cell boxes. A row's boxes are laid out
// when the row is placed on a page (TLayouter::RowBox), so a table of any
// length holds a few numbers per row, not its pages of boxes.
struct TTableLayout {
    const TMarkupNode* table = nullptr;
    std::vector<const TMarkupNode*> rows, cols;
    std::vector<TCellSlot> cells;           // in row order
    std::vector<std::size_t> rowFirstCell;  // per row, and the end
    TStyle style;                           // the table's, scaled as it was set
    double width = 0.0;
    std::vector<double> widths, colX;
    bool wholeWords = true;  // as the cells' lines were broken
    std::vector<double> rowHeight, rowY;
    double avail = 0.0;  // the width it was laid out in, for reuse
    // Per cell of a single text, its line as last laid out: a table's cells
    // are laid out at several widths while its columns are tried, and once
    // more when their rows are placed.
    mutable std::vector<TOneLine> oneLines;
    // The block as the flow takes it: the table's frame (no rows), its
    // breaks, its margins and its repeated header rows.
    TBlock block;
};

// Marks, for line breaking only, where a line must not end: the runs given
// out carry no joiner.
constexpr QChar kWordJoiner(0x2060);

// A number never breaks at its separators ("2,099.99" after the comma): a
// joiner follows each comma, point or apostrophe that stands between two
// digits.
void JoinNumbers(QString& text) {
    for (qsizetype i = text.size() - 2; i >= 1; --i) {
        const QChar ch = text[i];
        if ((ch == QLatin1Char(',') || ch == QLatin1Char('.') || ch == QLatin1Char('\'')) &&
            text[i - 1].isDigit() && text[i + 1].isDigit())
            text.insert(i + 1, kWordJoiner);
    }
}

constexpr QChar kSoftHyphen(0x00AD);

// Whether a line may break at this character without a hyphen.
bool IsBlank(QChar ch) {
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QChar::LineSeparator;
}

// Whether a word (a run without blanks; no-break spaces join) prints whole
// on one line, never hyphenated nor broken at its own hyphens, slashes or
// stops: an amount with its currency, a number, a date, a document number,
// a tax or account number (anything with a digit), an e-mail or web
// address, and a short word such as a currency code ("EUR"), which no
// syllable break could split.
bool KeptWhole(QStringView word) {
    qsizetype letters = 0;
    for (const QChar ch : word) {
        if (ch.isDigit() || ch == QLatin1Char('@'))
            return true;
        if (ch != kWordJoiner && ch != kSoftHyphen)
            ++letters;
    }
    return letters <= 4 || word.contains(QLatin1String("://")) ||
           word.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

// Joins the words of `text` that print whole: a joiner after each of their
// characters other than letters and digits that has more of the word after
// it, so that no line ends at their hyphens, slashes or stops
// ("FV/1/12/2026", "https://firma.pl/wersja-ostateczna"). A line may not
// end before such a character inside a word in any case.
void JoinKeptWords(QString& text) {
    qsizetype i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        if (!KeptWhole(QStringView(text).sliced(i, end - i))) {
            i = end;
            continue;
        }
        for (qsizetype k = end - 2; k >= i; --k) {
            const QChar ch = text[k];
            if (!ch.isLetterOrNumber() && ch != kWordJoiner && ch != QChar(0x00A0) &&
                !ch.isSurrogate() && text[k + 1] != kWordJoiner) {
                text.insert(k + 1, kWordJoiner);
                ++end;
            }
        }
        i = end;
    }
}

// Whether a line that ends before `end` cuts a word: the characters on
// either side (joiners skipped) are both part of one.
bool CutsWord(const QString& text, qsizetype end) {
    qsizetype before = end - 1, after = end;
    while (before >= 0 && text[before] == kWordJoiner)
        --before;
    while (after < text.size() && text[after] == kWordJoiner)
        ++after;
    if (before < 0 || after >= text.size())
        return false;
    const QChar a = text[before], b = text[after];
    return a != kSoftHyphen && a != QLatin1Char('-') && a != QLatin1Char('/') && !IsBlank(a) &&
           !IsBlank(b);
}

// Marks with soft hyphens where the words of `text` that are wider than
// `lineWidth` may break: between syllables by the language's patterns; with
// no patterns for it, between any two letters, two from either end. Words
// that fit are left whole, without the soft hyphens the text itself may
// hold. `advance` gives a piece of text's advance in the text's font.
template <typename TAdvance>
QString MarkSyllables(const QString& text, const TAdvance& advance, const QString& language,
                      double lineWidth) {
    std::optional<bool> patterns;  // looked up for the first word too wide
    QString out;
    out.reserve(text.size() + 8);
    qsizetype i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            out += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        QString word = text.mid(i, end - i);
        QString shown = word;
        shown.remove(kWordJoiner);
        shown.remove(kSoftHyphen);
        if (KeptWhole(shown) || advance(shown) <= lineWidth) {
            out += word.remove(kSoftHyphen);
        } else {
            // Each run of letters on its own: a compound written with a
            // hyphen already breaks there. A part up to a hyphen or a slash
            // that fits a line keeps its letters whole: the line breaks
            // after the hyphen or slash before it rather than inside it.
            std::vector<bool> fits(static_cast<std::size_t>(word.size()), false);
            for (qsizetype from = 0; from < word.size();) {
                qsizetype to = from;
                while (to < word.size() && word[to] != QLatin1Char('-') &&
                       word[to] != QLatin1Char('/'))
                    ++to;
                if (to < word.size())
                    ++to;  // the hyphen or slash ends its part
                QString part = word.mid(from, to - from);
                part.remove(kWordJoiner);
                part.remove(kSoftHyphen);
                if (advance(part) <= lineWidth)
                    for (qsizetype at = from; at < to; ++at)
                        fits[static_cast<std::size_t>(at)] = true;
                from = to;
            }
            qsizetype k = 0;
            while (k < word.size()) {
                if (!word[k].isLetter()) {
                    if (word[k] != kSoftHyphen || !fits[static_cast<std::size_t>(k)])
                        out += word[k];
                    ++k;
                    continue;
                }
                qsizetype stop = k;
                while (stop < word.size() && word[stop].isLetter())
                    ++stop;
                if (fits[static_cast<std::size_t>(k)]) {
                    out += word.mid(k, stop - k);
                    k = stop;
                    continue;
                }
                const QString letters = word.mid(k, stop - k);
                std::vector<int> points;
                if (!patterns)
                    patterns = HasHyphenationPatterns(language);
                if (*patterns) {
                    points = HyphenationPoints(letters, language);
                } else {
                    for (int p = 2; p + 2 <= letters.size(); ++p)
                        points.push_back(p);
                }
                int from = 0;
                for (const int p : points) {
                    out += letters.mid(from, p - from);
                    out += kSoftHyphen;
                    from = p;
                }
                out += letters.mid(from);
                k = stop;
            }
        }
        i = end;
    }
    return out;
}

double AlignFactor(TAlign a) {
    return a == TAlign::Center ? 0.5 : a == TAlign::Right ? 1.0 : 0.0;
}

bool HasPageFields(const TMarkupNode& node);

class TLayouter {
  public:
    TLayouter(TLayoutResult& result, std::function<bool()> keepGoing)
        : result_(result), keepGoing_(std::move(keepGoing)) {}

    TStyle Derive(const TMarkupNode& node, const TStyle& parent) const {
        TStyle s = parent;
        if (const TAttrValue* a = node.Find(TAttr::FontFace))
            s.face = QString::fromUtf8(a->text.c_str());
        if (auto v = node.Length(TAttr::FontSize))
            s.sizePt = FontSizeToPoints(*v);
        if (auto v = node.Switch(TAttr::FontBold))
            s.bold = *v;
        if (auto v = node.Switch(TAttr::FontItalic))
            s.italic = *v;
        if (auto v = node.Switch(TAttr::FontUnderline))
            s.underline = *v;
        if (auto v = node.Color(TAttr::FontColor))
            s.color = *v;
        if (auto v = node.Length(TAttr::Interln))
            s.interln = v->unit == TUnit::Percent || v->unit == TUnit::Bare ? v->value : 100.0;
        if (auto v = node.Whole(TAttr::TextAlign))
            s.textAlign = static_cast<TAlign>(*v);
        if (const TAttrValue* a = node.Find(TAttr::Lang))
            s.language = QString::fromUtf8(a->text.c_str());
        return s;
    }

    int FontIndex(const TStyle& s) {
        const double size = s.sizePt * s.scale;
        // A table's cells ask for the same font again and again.
        if (lastFont_ >= 0 && size == lastFontSize_ && s.bold == lastFontBold_ &&
            s.italic == lastFontItalic_ && s.underline == lastFontUnderline_ &&
            s.face == lastFontFace_)
            return lastFont_;
        const int found = FindFontIndex(s, size);
        lastFont_ = found;
        lastFontSize_ = size;
        lastFontBold_ = s.bold;
        lastFontItalic_ = s.italic;
        lastFontUnderline_ = s.underline;
        lastFontFace_ = s.face;
        return found;
    }

    int FindFontIndex(const TStyle& s, double size) {
        const auto key = std::make_tuple(s.face, size, s.bold, s.italic, s.underline);
        const auto it = fontIndex_.find(key);
        if (it != fontIndex_.end())
            return it->second;
        TFontEntry entry;
        entry.font = QFont(InstalledFace(s.face));
        entry.font.setPointSizeF(std::max(1.0, size));
        entry.font.setBold(s.bold);
        entry.font.setItalic(s.italic);
        entry.font.setUnderline(s.underline);
        entry.font.setHintingPreference(QFont::PreferNoHinting);
        entry.font.setKerning(true);
        const QFontMetricsF fm(entry.font, &MeasuringDevice());
        entry.ascent = fm.ascent();
        entry.descent = fm.descent();
        entry.lineSpacing = fm.lineSpacing();
        result_.fonts.push_back(entry);
        const int index = static_cast<int>(result_.fonts.size()) - 1;
        fontIndex_.emplace(key, index);
        return index;
    }

    double LineHeight(const TStyle& s) {
        return result_.fonts[FontIndex(s)].lineSpacing * s.interln / 100.0;
    }

    double Resolve(const TMarkupNode& node, TAttr attr, const TStyle& style, double percentBase,
                   double fallback) {
        const auto v = node.Length(attr);
        if (!v)
            return fallback;
        return ToUnits(*v, TLengthContext{LineHeight(style), percentBase});
    }

    // Lays out the children of a flow container (body, cell, div) into blocks.
    std::vector<TBlock> BuildFlow(const TMarkupNode& container, const TStyle& style, double width) {
        std::vector<TBlock> blocks;
        std::vector<TInline> pending;
        auto flush = [&] {
            if (pending.empty())
                return;
            TBlock b;
            b.box = LayoutLines(pending, style, width, 0.0, 0.0, TBoxKind::Paragraph);
            b.box.sourceLine = container.sourceLine;
            b.breaks = LineBreaks(b.box);
            blocks.push_back(std::move(b));
            pending.clear();
        };
        for (const auto& childPtr : container.children) {
            const TMarkupNode& child = *childPtr;
            const bool absolute = child.Whole(TAttr::Position).value_or(0) == 1;
            if (child.element == TElement::Text) {
                pending.push_back(TInline{child.text, style, std::nullopt});
                continue;
            }
            flush();
            if (child.element == TElement::PageBreak) {
                TBlock b;
                b.pageBreak = true;
                blocks.push_back(std::move(b));
                continue;
            }
            // An element placed absolutely takes no room: its words never
            // widen the cell it stands in.
            const double overrun = overrun_;
            TBlock b = BuildBlock(child, style, width, absolute);
            if (absolute)
                overrun_ = overrun;
            b.absolute = absolute;
            b.node = &child;
            blocks.push_back(std::move(b));
        }
        flush();
        return blocks;
    }

    // Stacks blocks top to bottom inside a box of the given content width and
    // places its absolute blocks; returns the height of the flow.
    double Stack(std::vector<TBlock>& blocks, double width, std::optional<double> minHeight,
                 std::vector<TBox>& out) {
        double y = 0.0;
        for (TBlock& b : blocks) {
            if (b.absolute || b.pageBreak)
                continue;
            y += b.marginTop;
            b.box.y += y;
            y += b.box.height + b.marginBottom;
        }
        const double height = std::max(y, minHeight.value_or(0.0));
        for (TBlock& b : blocks) {
            if (b.pageBreak)
                continue;
            if (b.absolute)
                PlaceAbsolute(b, width, height);
            out.push_back(std::move(b.box));
        }
        return height;
    }

    void PlaceAbsolute(TBlock& b, double containerWidth, double containerHeight) {
        const TMarkupNode& node = *b.node;
        const bool crossing = node.Whole(TAttr::NegativeCoordinatesMode).value_or(0) == 1;
        double left = Resolve(node, TAttr::Left, b.style, containerWidth, 0.0);
        double top = Resolve(node, TAttr::Top, b.style, containerHeight, 0.0);
        if (!crossing) {
            if (left < 0)
                left += containerWidth;
            if (top < 0)
                top += containerHeight;
        }
        // The block was built at x by its own alignment; `left` counts from
        // the container's edge.
        b.box.x = left + (node.Find(TAttr::Left) ? 0.0 : b.box.x);
        b.box.y = top;
    }

    TBlock BuildBlock(const TMarkupNode& node, const TStyle& parentStyle, double avail,
                      bool absolute) {
        TBlock b;
        b.style = Derive(node, parentStyle);
        const TStyle& s = b.style;
        struct TDepth {
            int& depth;
            explicit TDepth(int& d) : depth(d) { ++depth; }
            ~TDepth() { --depth; }
        } nested(depth_);
        switch (node.element) {
            case TElement::P:
                BuildParagraph(node, s, avail, b);
                break;
            case TElement::TextRun:
            case TElement::TextField:
                BuildTextBox(node, s, avail, b);
                break;
            case TElement::Table:
                // Only a table of the page's flow itself is cut into pages.
                BuildTable(node, s, avail, b, depth_ == 1 && !absolute);
                break;
            case TElement::Div:
                BuildDiv(node, s, avail, b);
                break;
            case TElement::Line:
            case TElement::Ellipse:
                BuildShape(node, s, avail, b);
                break;
            case TElement::Img:
                BuildImage(node, s, avail, b);
                break;
            default:
                break;
        }
        b.box.sourceLine = node.sourceLine;
        b.repeatedHeader.sourceLine = node.sourceLine;
        b.keepWithPrevious = node.Switch(TAttr::KeepWithPrevious).value_or(false);
        if (absolute) {
            b.marginTop = b.marginBottom = 0.0;
            b.breaks.clear();
        }
        return b;
    }

    void BuildParagraph(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
        const double margin = Resolve(node, TAttr::Margin, s, avail, 0.0);
        b.marginTop = Resolve(node, TAttr::MarginTop, s, avail, margin);
        b.marginBottom = Resolve(node, TAttr::MarginBottom, s, avail, margin);
        double width = Resolve(node, TAttr::Width, s, avail, avail - 2 * margin);
        const double padLeft = Resolve(node, TAttr::PaddingLeft, s, avail, 0.0);
        const double padRight = Resolve(node, TAttr::PaddingRight, s, avail, 0.0);
        std::vector<TInline> runs;
        for (const auto& c : node.children)
            CollectInline(*c, s, runs);
        b.box = LayoutLines(runs, s, width, padLeft, padRight, TBoxKind::Paragraph,
                            !node.Find(TAttr::Width));
        b.box.x = node.Find(TAttr::Width) ? 0.0 : margin;
        b.breaks = LineBreaks(b.box);
        ApplyBackground(node, b.box);
    }

    void CollectInline(const TMarkupNode& node, const TStyle& s, std::vector<TInline>& runs) {
        if (node.element == TElement::Text) {
            runs.push_back(TInline{node.text, s, std::nullopt});
        } else if (node.element == TElement::TextRun) {
            const TStyle inner = Derive(node, s);
            for (const auto& c : node.children)
                runs.push_back(TInline{c->text, inner, std::nullopt});
        } else if (node.element == TElement::TextField) {
            runs.push_back(FieldRun(node, Derive(node, s)));
        }
    }

    TInline FieldRun(const TMarkupNode& node, const TStyle& s) {
        const auto type = static_cast<TFillType>(node.Whole(TAttr::FillType).value_or(0));
        QString text;
        switch (type) {
            case TFillType::PageNum:
            case TFillType::PageCount:
            case TFillType::SectionPageNum:
            case TFillType::SectionPageCount:
                text = fieldText_;
                break;
            case TFillType::Date:
                text = result_.dateText;
                break;
            case TFillType::Time:
                text = result_.timeText;
                break;
            case TFillType::DateTime:
                text = result_.dateText + QLatin1Char(' ') + result_.timeText;
                break;
        }
        return TInline{text, s, type};
    }

    void BuildTextBox(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
        const double width = Resolve(node, TAttr::Width, s, avail, avail);
        std::vector<TInline> runs;
        if (node.element == TElement::TextField)
            runs.push_back(FieldRun(node, s));
        else
            for (const auto& c : node.children)
                runs.push_back(TInline{c->text, s, std::nullopt});
        b.box = LayoutLines(runs, s, width, 0.0, 0.0, TBoxKind::TextBox, !node.Find(TAttr::Width));
        const auto align = static_cast<TAlign>(node.Whole(TAttr::Align).value_or(0));
        b.box.x = (avail - width) * AlignFactor(align);
        if (const TAttrValue* r = node.Find(TAttr::Rotation))
            b.box.rotation = r->number;
    }

    void BuildDiv(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
        const double width = Resolve(node, TAttr::Width, s, avail, avail);
        std::optional<double> minHeight;
        if (node.Find(TAttr::Height))
            minHeight = Resolve(node, TAttr::Height, s, 0.0, 0.0);
        // A box of its own width does not grow with the cell around it.
        const double overrun = overrun_;
        std::vector<TBlock> inner = BuildFlow(node, s, width);
        if (node.Find(TAttr::Width))
            overrun_ = overrun;
        b.box.kind = TBoxKind::Div;
        b.box.width = width;
        b.box.height = Stack(inner, width, minHeight, b.box.children);
        ApplyBackground(node, b.box);
        if (auto border = Edge(node, TAttr::Border, s, std::nullopt))
            b.box.left = b.box.top = b.box.right = b.box.bottom = *border;
    }

    void BuildShape(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
        b.box.kind = node.element == TElement::Line ? TBoxKind::Rule : TBoxKind::Ellipse;
        b.box.x1 = Resolve(node, TAttr::X1, s, avail, 0.0);
        b.box.y1 = Resolve(node, TAttr::Y1, s, 0.0, 0.0);
        b.box.x2 = Resolve(node, TAttr::X2, s, avail, 0.0);
        b.box.y2 = Resolve(node, TAttr::Y2, s, 0.0, 0.0);
        const double right = std::max(b.box.x1, b.box.x2), bottom = std::max(b.box.y1, b.box.y2);
        b.box.width =
            Resolve(node, TAttr::Width, s, avail, node.element == TElement::Line ? avail : right);
        b.box.height = Resolve(node, TAttr::Height, s, 0.0, bottom);
        b.box.pen.width = Resolve(node, TAttr::PenSize, s, 0.0, 0.1 * kUnitsPerMm);
        b.box.pen.color = node.Color(TAttr::PenColor).value_or(QColor(Qt::black));
        b.box.pen.style = static_cast<TLineStyle>(node.Whole(TAttr::PenStyle).value_or(0));
        const auto align = static_cast<TAlign>(node.Whole(TAttr::Align).value_or(0));
        b.box.x = (avail - b.box.width) * AlignFactor(align);
    }

    // A picture's `width` and `height` of 0 (or left out) mean its natural
    // size at 96 dpi; when only one is given, the other keeps the proportions,
    // so a logo given a width is never squeezed. A file that cannot be read
    // takes only the room it was given.
    void BuildImage(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
        b.box.kind = TBoxKind::Image;
        if (const TAttrValue* src = node.Find(TAttr::Src))
            b.box.imagePath = QString::fromUtf8(src->text.c_str());
        b.box.smoothScaling = node.Whole(TAttr::Scaling).value_or(0) == 1;
        double width = Resolve(node, TAttr::Width, s, avail, 0.0);
        double height = Resolve(node, TAttr::Height, s, 0.0, 0.0);
        if ((width <= 0 || height <= 0) && !b.box.imagePath.isEmpty()) {
            const QSize natural =
                imaging::PictureFileSize(b.box.imagePath);  // invalid if unreadable
            if (natural.isValid() && !natural.isEmpty()) {
                if (width <= 0 && height <= 0) {
                    width = natural.width() * kUnitsPerPx;
                    height = natural.height() * kUnitsPerPx;
                } else if (width <= 0) {
                    width = height * natural.width() / natural.height();
                } else {
                    height = width * natural.height() / natural.width();
                }
            }
        }
        b.box.width = std::max(0.0, width);
        b.box.height = std::max(0.0, height);
        const auto align = static_cast<TAlign>(node.Whole(TAttr::Align).value_or(0));
        b.box.x = (avail - b.box.width) * AlignFactor(align);
    }

    void ApplyBackground(const TMarkupNode& node, TBox& box) {
        const auto color = node.Color(TAttr::BcgColor);
        if (color && !node.Switch(TAttr::Transparent).value_or(false))
            box.background = *color;
    }

    // A border attribute as an edge; "0" (or any zero width) is no line.
    std::optional<TBorderEdge> Edge(const TMarkupNode& node, TAttr attr, const TStyle& s,
                                    std::optional<QColor> color) {
        const auto v = node.Length(attr);
        if (!v)
            return std::nullopt;
        TBorderEdge e;
        e.width = ToUnits(*v, TLengthContext{LineHeight(s), 0.0});
        e.color = color ? *color : node.Color(TAttr::BorderColor).value_or(QColor(Qt::black));
        return e;
    }

    // ---- Tables ----
    //
    // Columns start from their shares of the table width. A word or number
    // is never broken while the table can help it: the cells are laid out
    // breaking lines only between words, and a column whose cell holds a
    // word wider than the cell is widened to it, the room taken from the
    // columns that have room to spare, in proportion to their shares. When
    // the words cannot all fit the width, the whole table is set a size
    // smaller, a step at a time; only when the smallest size does not fit
    // either are words broken where the line ends.

    // What laying out a cell tells about it, without its boxes.
    struct TCellMeasure {
        double need = 0.0;     // height of its content with padding
        double overrun = 0.0;  // how far its widest word stands out of it
        double padding = 0.0;  // left and right
    };

    // The font steps a table may take before it breaks a word, each this
    // much of the one before.
    static constexpr int kShrinkSteps = 3;
    static constexpr double kShrinkFactor = 0.9;

    // Widths of the columns with a share of `total` each as `target` gives,
    // none below its `least`; false when the least widths do not fit.
    static bool FitColumns(const std::vector<double>& target, const std::vector<double>& least,
                           double total, std::vector<double>& widths) {
        const std::size_t n = target.size();
        double leastSum = 0.0;
        for (double v : least)
            leastSum += v;
        if (leastSum > total)
            return false;
        std::vector<bool> held(n, false);  // kept at its least width
        widths = target;
        for (;;) {
            double room = total, shares = 0.0;
            std::size_t free = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (held[i]) {
                    room -= least[i];
                } else {
                    shares += target[i];
                    ++free;
                }
            }
            if (free == 0) {
                // Every column at its least: the room left goes by those.
                for (std::size_t i = 0; i < n; ++i)
                    widths[i] = leastSum > 0.0 ? least[i] * total / leastSum : total / n;
                return true;
            }
            bool changed = false;
            for (std::size_t i = 0; i < n; ++i) {
                if (held[i]) {
                    widths[i] = least[i];
                    continue;
                }
                widths[i] = shares > 0.0 ? target[i] * room / shares : room / free;
                if (widths[i] < least[i]) {
                    held[i] = true;
                    changed = true;
                }
            }
            if (!changed)
                return true;
        }
    }

    // Widths for a table whose widest words do not all fit `total`. The
    // columns that ask for most beyond their share give up their words
    // first: every other column gets its least width (its words stay
    // whole), and the giving-up columns share the rest in proportion to
    // their shares, as long as that leaves each of them its share at least;
    // else the next column gives up too. When all would have to, each
    // column keeps the same part of what it asks for.
    static std::vector<double> BreakingWidths(const std::vector<double>& target,
                                              const std::vector<double>& least, double total) {
        const std::size_t n = target.size();
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return least[a] - target[a] > least[b] - target[b];
        });
        std::vector<bool> breaking(n, false);
        for (std::size_t k = 0; k + 1 < n; ++k) {
            breaking[order[k]] = true;
            if (least[order[k]] <= target[order[k]])
                break;  // what is left asks for no more than its shares
            double whole = 0.0, shares = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                if (breaking[i])
                    shares += target[i];
                else
                    whole += least[i];
            }
            const double room = total - whole;
            if (room >= shares && shares > 0.0) {
                std::vector<double> widths(n);
                for (std::size_t i = 0; i < n; ++i)
                    widths[i] = breaking[i] ? target[i] * room / shares : least[i];
                return widths;
            }
        }
        double asked = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            asked += std::max(least[i], target[i]);
        std::vector<double> widths(n);
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = asked > 0.0 ? std::max(least[i], target[i]) * total / asked : target[i];
        return widths;
    }

    void BuildTable(const TMarkupNode& table, const TStyle& parentStyle, double avail, TBlock& b,
                    bool rowsLater) {
        // A table of the page's flow is measured once for every pass of the
        // layout: nothing in it changes with the page numbers.
        if (rowsLater) {
            const auto it = tables_.find(&table);
            if (it != tables_.end() && it->second->avail == avail &&
                it->second->style.scale == parentStyle.scale) {
                const TTableLayout& t = *it->second;
                TStyle style = b.style;
                b = t.block;
                b.style = style;
                b.rows = it->second;
                return;
            }
        }
        if (rowsLater && HasPageFields(table))
            rowsLater = false;
        auto t = std::make_shared<TTableLayout>();
        t->table = &table;
        t->avail = avail;
        const TStyle& s0 = parentStyle;
        b.marginTop = Resolve(table, TAttr::MarginTop, s0, avail, 0.0);
        b.marginBottom = Resolve(table, TAttr::MarginBottom, s0, avail, 0.0);
        b.keepTogether = !table.Switch(TAttr::Breakable).value_or(true);
        const double width = Resolve(table, TAttr::Width, s0, avail, avail);
        const auto align = static_cast<TAlign>(table.Whole(TAttr::Align).value_or(0));

        // Cells onto a grid, skipping slots that spans above already hold.
        std::vector<const TMarkupNode*>& rows = t->rows;
        std::vector<const TMarkupNode*>& cols = t->cols;
        for (const auto& c : table.children) {
            if (c->element == TElement::TRow)
                rows.push_back(c.get());
            else if (c->element == TElement::Columns)
                for (const auto& col : c->children)
                    cols.push_back(col.get());
        }
        std::vector<TCellSlot>& cells = t->cells;
        t->rowFirstCell.assign(rows.size() + 1, 0);
        int columnCount = static_cast<int>(cols.size());
        {
            // Per row, the columns that spans from above hold.
            std::vector<std::vector<bool>> taken(rows.size());
            for (std::size_t r = 0; r < rows.size(); ++r) {
                Poll();
                t->rowFirstCell[r] = cells.size();
                int c = 0;
                for (const auto& cellNode : rows[r]->children) {
                    while (c < static_cast<int>(taken[r].size()) && taken[r][c])
                        ++c;
                    TCellSlot slot;
                    slot.node = cellNode.get();
                    slot.row = static_cast<int>(r);
                    slot.col = c;
                    slot.colSpan = cellNode->Whole(TAttr::ColSpan).value_or(1);
                    slot.rowSpan = std::min<int>(cellNode->Whole(TAttr::RowSpan).value_or(1),
                                                 static_cast<int>(rows.size() - r));
                    for (int rr = 0; rr < slot.rowSpan; ++rr) {
                        auto& line = taken[r + rr];
                        if (static_cast<int>(line.size()) < c + slot.colSpan)
                            line.resize(c + slot.colSpan, false);
                        for (int cc = c; cc < c + slot.colSpan; ++cc)
                            line[cc] = true;
                    }
                    c += slot.colSpan;
                    columnCount = std::max(columnCount, c);
                    cells.push_back(slot);
                }
                // A row's slots are not looked at again.
                std::vector<bool>().swap(taken[r]);
            }
            t->rowFirstCell[rows.size()] = cells.size();
        }
        t->oneLines.assign(cells.size(), TOneLine());

        // Column widths: given shares, the rest split among columns without
        // one, all scaled to the table width.
        std::vector<double> share(columnCount, -1.0);
        double given = 0.0;
        int missing = 0;
        for (int i = 0; i < columnCount; ++i) {
            const auto w =
                i < static_cast<int>(cols.size()) ? cols[i]->Length(TAttr::Width) : std::nullopt;
            if (w) {
                share[i] = std::max(0.0, w->unit == TUnit::Percent
                                             ? w->value
                                             : ToUnits(*w, {}) * 100.0 / std::max(width, 1.0));
                given += share[i];
            } else {
                ++missing;
            }
        }
        for (double& v : share)
            if (v < 0)
                v = missing ? std::max(0.0, 100.0 - given) / missing : 0.0;
        double total = 0.0;
        for (double v : share)
            total += v;
        std::vector<double> target(columnCount);
        for (int i = 0; i < columnCount; ++i)
            target[i] = total > 0 ? share[i] / total * width : width / std::max(columnCount, 1);

        // The cells laid out at the shares; when a word stands out of its
        // cell, every cell's widest word measured and the columns widened to
        // them; when they do not fit, all again a size smaller. A table laid
        // out here whole keeps the boxes of its last try; one whose rows are
        // laid out later keeps only the measures.
        const bool outerWholeWords = wholeWords_;
        const double outerOverrun = overrun_;
        std::vector<TBox> boxes;
        std::vector<TBox>* keep = rowsLater ? nullptr : &boxes;
        const std::size_t all = cells.size();
        TStyle s = s0;
        std::vector<double> widths = target;
        std::vector<double> least(columnCount, 0.0);
        bool wholeWords = true;
        std::vector<TCellMeasure> laid = LayCells(*t, 0, all, s, width, widths, true, keep);
        // Cells whose words stand far out of a long column's others: they
        // set their own text smaller rather than widen the column for all.
        std::vector<bool> outliers(all, false);
        for (int step = 0; Overruns(laid, outliers); ++step) {
            if (step > 0) {
                s.scale *= kShrinkFactor;
                widths = target;
                laid = LayCells(*t, 0, all, s, width, widths, true, keep);
                if (!Overruns(laid, outliers))
                    break;
            }
            const std::vector<TCellMeasure> measured = LayCells(
                *t, 0, all, s, width, std::vector<double>(columnCount, 0.0), true, nullptr);
            outliers = Outliers(*t, measured, columnCount);
            least = LeastWidths(cells, target, measured, outliers);
            if (FitColumns(target, least, width, widths)) {
                laid = LayCells(*t, 0, all, s, width, widths, true, keep);
                if (!Overruns(laid, outliers))
                    break;
            }
            if (step == kShrinkSteps) {
                // The words do not fit even a size smaller: the columns whose
                // words can fit keep them whole, and the columns that must
                // break a word anyway share what is left.
                widths = BreakingWidths(target, least, width);
                wholeWords = false;
                laid = LayCells(*t, 0, all, s, width, widths, false, keep);
                std::fill(outliers.begin(), outliers.end(), false);
                break;
            }
        }
        // The outliers laid out for good: lines are final, and a word that
        // does not fit its line sets its cell smaller.
        if (std::find(outliers.begin(), outliers.end(), true) != outliers.end()) {
            wholeWords = false;
            laid = LayCells(*t, 0, all, s, width, widths, false, keep);
        }
        wholeWords_ = outerWholeWords;
        overrun_ = outerOverrun;
        std::vector<double>& colX = t->colX;
        colX.assign(columnCount + 1, 0.0);
        for (int i = 0; i < columnCount; ++i)
            colX[i + 1] = colX[i] + widths[i];
        t->style = s;
        t->width = width;
        t->widths = widths;
        t->wholeWords = wholeWords;

        b.box.kind = TBoxKind::Table;
        b.box.width = width;
        b.box.x = (avail - width) * AlignFactor(align);
        ApplyBackground(table, b.box);
        const QColor frameColor = table.Color(TAttr::BorderColor).value_or(QColor(Qt::black));
        if (auto e = Edge(table, TAttr::Border, s, frameColor))
            b.box.left = b.box.top = b.box.right = b.box.bottom = *e;
        if (auto e = Edge(table, TAttr::BorderTop, s, frameColor))
            b.box.top = *e;
        if (auto e = Edge(table, TAttr::BorderRight, s, frameColor))
            b.box.right = *e;
        if (auto e = Edge(table, TAttr::BorderLeft, s, frameColor))
            b.box.left = *e;
        if (auto e = Edge(table, TAttr::BorderBottom, s, frameColor))
            b.box.bottom = *e;

        // Row heights: single-row cells first, then spans stretch their last row.
        std::vector<double>& rowHeight = t->rowHeight;
        rowHeight.assign(rows.size(), 0.0);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].rowSpan == 1)
                rowHeight[cells[i].row] = std::max(rowHeight[cells[i].row], laid[i].need);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const TCellSlot& slot = cells[i];
            if (slot.rowSpan == 1)
                continue;
            double spanned = 0.0;
            for (int r = slot.row; r < slot.row + slot.rowSpan; ++r)
                spanned += rowHeight[r];
            if (laid[i].need > spanned)
                rowHeight[slot.row + slot.rowSpan - 1] += laid[i].need - spanned;
        }
        std::vector<TCellMeasure>().swap(laid);
        // Rows joined by a span end a group only where no span crosses, nor
        // where a row keeps with the row below it.
        std::vector<int> reach(rows.size(), 0);
        for (const TCellSlot& slot : cells)
            reach[slot.row] = std::max(reach[slot.row], slot.row + slot.rowSpan - 1);
        for (std::size_t r = 0; r + 1 < rows.size(); ++r)
            if (rows[r]->Switch(TAttr::KeepWithNext).value_or(false))
                reach[r] = std::max(reach[r], static_cast<int>(r) + 1);

        std::size_t headerRows = 0;
        while (headerRows < rows.size() && rows[headerRows]->Switch(TAttr::Header).value_or(false))
            ++headerRows;
        // A table of header rows only has nothing to repeat them over.
        if (headerRows == rows.size())
            headerRows = 0;
        if (headerRows > 0)
            b.repeatedHeader = b.box;  // the table's frame and background, no rows yet

        double y = 0.0;
        int groupEnd = 0;
        t->rowY.resize(rows.size());
        if (!rowsLater)
            b.box.children.reserve(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            t->rowY[r] = y;
            y += rowHeight[r];
            if (r < headerRows || !rowsLater) {
                TBox rowBox = rowsLater ? RowBox(*t, r) : RowBox(*t, r, boxes);
                if (r < headerRows) {
                    b.repeatedHeader.children.push_back(rowBox);
                    b.repeatedHeader.height = y;
                }
                if (!rowsLater)
                    b.box.children.push_back(std::move(rowBox));
            }
            groupEnd = std::max(groupEnd, reach[r]);
            // Header rows never stand alone at the foot of a page.
            if (groupEnd <= static_cast<int>(r) && r + 1 < rows.size() && r >= headerRows)
                b.breaks.push_back(y);
        }
        b.box.height = y;
        if (rowsLater) {
            t->block = b;
            t->block.style = TStyle();
            b.rows = t;
            tables_[&table] = t;
        }
    }

    // Row `r` of a measured table, its cells laid out now.
    TBox RowBox(const TTableLayout& t, std::size_t r) {
        const bool outerWholeWords = wholeWords_;
        const double outerOverrun = overrun_;
        std::vector<TBox> boxes;
        LayCells(t, t.rowFirstCell[r], t.rowFirstCell[r + 1], t.style, t.width, t.widths,
                 t.wholeWords, &boxes);
        wholeWords_ = outerWholeWords;
        overrun_ = outerOverrun;
        return RowBox(t, r, boxes, t.rowFirstCell[r]);
    }

    // Row `r` of the table from the boxes of its cells; `boxes` holds the
    // boxes of the cells from `first` on.
    static TBox RowBox(const TTableLayout& t, std::size_t r, std::vector<TBox>& boxes,
                       std::size_t first = 0) {
        TBox rowBox;
        rowBox.kind = TBoxKind::Row;
        rowBox.sourceLine = t.rows[r]->sourceLine;
        rowBox.y = t.rowY[r];
        rowBox.width = t.width;
        rowBox.height = t.rowHeight[r];
        rowBox.children.reserve(t.rowFirstCell[r + 1] - t.rowFirstCell[r]);
        for (std::size_t i = t.rowFirstCell[r]; i < t.rowFirstCell[r + 1]; ++i) {
            const TCellSlot& slot = t.cells[i];
            TBox& cellBox = boxes[i - first];
            cellBox.x = t.colX[slot.col];
            cellBox.width = t.colX[slot.col + slot.colSpan] - cellBox.x;
            cellBox.height = 0.0;
            for (int k = 0; k < slot.rowSpan; ++k)
                cellBox.height += t.rowHeight[r + k];
            rowBox.children.push_back(std::move(cellBox));
        }
        return rowBox;
    }

    static bool Overruns(const std::vector<TCellMeasure>& laid, const std::vector<bool>& outliers) {
        for (std::size_t i = 0; i < laid.size(); ++i)
            if (laid[i].overrun > 0.0 && !outliers[i])
                return true;
        return false;
    }

    // A column of at least this many body cells may leave its outliers out
    // of its width: those asking for more than this much over what the
    // column's others ask for, as long as they are no more than one in
    // fifty of them.
    static constexpr std::size_t kOutlierColumnCells = 20;
    static constexpr double kOutlierExcess = 1.05;

    // Which cells, laid out at no width (`measured`), stand out of their
    // long column (one amount of millions in a register of thousands): the
    // widest ones beyond the column's fiftieth widest by more than
    // kOutlierExcess. Header rows, the last row (where a list's sums stand)
    // and cells spanning columns never count.
    static std::vector<bool> Outliers(const TTableLayout& t,
                                      const std::vector<TCellMeasure>& measured, int columnCount) {
        std::vector<bool> outliers(t.cells.size(), false);
        std::vector<std::vector<std::size_t>> byColumn(static_cast<std::size_t>(columnCount));
        for (std::size_t i = 0; i < t.cells.size(); ++i) {
            const TCellSlot& slot = t.cells[i];
            if (slot.colSpan == 1 && slot.rowSpan == 1 &&
                static_cast<std::size_t>(slot.row) + 1 < t.rows.size() &&
                !t.rows[static_cast<std::size_t>(slot.row)]->Switch(TAttr::Header).value_or(false))
                byColumn[static_cast<std::size_t>(slot.col)].push_back(i);
        }
        const auto need = [&](std::size_t i) { return measured[i].padding + measured[i].overrun; };
        for (std::vector<std::size_t>& column : byColumn) {
            if (column.size() < kOutlierColumnCells)
                continue;
            const std::size_t allowed = column.size() / 50 + 1;
            // Only the widest `allowed` + 1 need to be in order.
            std::partial_sort(column.begin(),
                              column.begin() + static_cast<std::ptrdiff_t>(allowed + 1),
                              column.end(), [&](std::size_t a, std::size_t b) {
                                  return need(a) > need(b) || (need(a) == need(b) && a < b);
                              });
            const double typical = need(column[allowed]);
            if (typical <= 0.0)
                continue;
            for (std::size_t k = 0; k < allowed && need(column[k]) > typical * kOutlierExcess; ++k)
                outliers[column[k]] = true;
        }
        return outliers;
    }

    // The least width of each column: what its cells' widest words and
    // their padding ask for, from cells laid out at no width (where every
    // word stands out by its whole width), the outliers left out. A cell
    // spanning columns that ask for less widens them in proportion to their
    // shares.
    static std::vector<double> LeastWidths(const std::vector<TCellSlot>& cells,
                                           const std::vector<double>& target,
                                           const std::vector<TCellMeasure>& measured,
                                           const std::vector<bool>& outliers) {
        // A hair over the measured width, so that the same words fit again.
        constexpr double kSlack = 0.5;
        std::vector<double> least(target.size(), 0.0);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].colSpan == 1 && measured[i].overrun > 0.0 && !outliers[i])
                least[cells[i].col] = std::max(least[cells[i].col],
                                               measured[i].padding + measured[i].overrun + kSlack);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const TCellSlot& slot = cells[i];
            if (slot.colSpan == 1 || measured[i].overrun <= 0.0)
                continue;
            const double asked = measured[i].padding + measured[i].overrun + kSlack;
            double has = 0.0, shares = 0.0;
            for (int c = slot.col; c < slot.col + slot.colSpan; ++c) {
                has += least[c];
                shares += target[c];
            }
            for (int c = slot.col; c < slot.col + slot.colSpan && asked > has; ++c)
                least[c] +=
                    (asked - has) * (shares > 0.0 ? target[c] / shares : 1.0 / slot.colSpan);
        }
        return least;
    }

    // Lays out the cells [begin, end) of the table at the given column
    // widths, in the table's style `s`; with `wholeWords` lines break only
    // between words, and each cell notes how far its widest word stands out
    // of it. The cells' boxes go into `boxes` when it is given.
    std::vector<TCellMeasure> LayCells(const TTableLayout& t, std::size_t begin, std::size_t end,
                                       const TStyle& s, double width,
                                       const std::vector<double>& widths, bool wholeWords,
                                       std::vector<TBox>* boxes) {
        const TMarkupNode& table = *t.table;
        // What the cells hold lies inside the table, never in the page's
        // flow, also when a row is laid out as it is placed.
        const int outerDepth = depth_;
        depth_ = std::max(depth_, 1) + 1;
        struct TRestore {
            int& depth;
            int value;
            ~TRestore() { depth = value; }
        } restore{depth_, outerDepth};
        std::vector<double> colX(widths.size() + 1, 0.0);
        for (std::size_t i = 0; i < widths.size(); ++i)
            colX[i + 1] = colX[i] + widths[i];
        // Padding and inner lines, from the table, then the row, then the cell.
        const double cellPad = Resolve(table, TAttr::CellPadding, s, width, 0.0);
        const QColor cellLineColor =
            table.Color(TAttr::CellBorderColor).value_or(QColor(Qt::black));
        int styledRow = -1;
        TStyle rowStyle;
        std::vector<TCellMeasure> laid(end - begin);
        if (boxes != nullptr) {
            boxes->clear();
            boxes->resize(end - begin);
        }
        for (std::size_t i = begin; i < end; ++i) {
            const TCellSlot& slot = t.cells[i];
            const TMarkupNode& row = *t.rows[slot.row];
            const TMarkupNode& cell = *slot.node;
            if (slot.row != styledRow) {
                Poll();
                rowStyle = Derive(row, s);
                styledRow = slot.row;
            }
            TStyle cs = rowStyle;
            if (slot.col < static_cast<int>(t.cols.size()))
                if (auto a = t.cols[slot.col]->Whole(TAttr::TextAlign))
                    cs.textAlign = static_cast<TAlign>(*a);
            cs = Derive(cell, cs);
            const double cellWidth = colX[slot.col + slot.colSpan] - colX[slot.col];
            const double padTop =
                Resolve(cell, TAttr::PaddingTop, cs, cellWidth,
                        Resolve(row, TAttr::CellPaddingTop, cs, width,
                                Resolve(table, TAttr::CellPaddingTop, s, width, cellPad)));
            const double padBottom =
                Resolve(cell, TAttr::PaddingBottom, cs, cellWidth,
                        Resolve(row, TAttr::CellPaddingBottom, cs, width,
                                Resolve(table, TAttr::CellPaddingBottom, s, width, cellPad)));
            const double padLeft = Resolve(cell, TAttr::PaddingLeft, cs, cellWidth, cellPad);
            const double padRight = Resolve(cell, TAttr::PaddingRight, cs, cellWidth, cellPad);
            const double contentWidth = std::max(0.0, cellWidth - padLeft - padRight);

            TCellMeasure& measure = laid[i - begin];
            std::optional<double> minHeight;
            if (cell.Find(TAttr::Height))
                minHeight = Resolve(cell, TAttr::Height, cs, 0.0, 0.0);
            wholeWords_ = wholeWords;
            overrun_ = 0.0;
            const bool singleText =
                cell.children.size() == 1 && cell.children.front()->element == TElement::Text;
            oneLine_ = singleText && i < t.oneLines.size() ? &t.oneLines[i] : nullptr;
            measuring_ = boxes == nullptr;
            std::vector<TBlock> flow = BuildFlow(cell, cs, contentWidth);
            oneLine_ = nullptr;
            measuring_ = false;
            measure.overrun = wholeWords ? overrun_ : 0.0;
            measure.padding = padLeft + padRight;
            std::vector<TBox> content;
            const double contentHeight = Stack(flow, contentWidth, minHeight, content);
            measure.need = padTop + contentHeight + padBottom;
            if (boxes == nullptr)
                continue;

            TBox& box = (*boxes)[i - begin];
            box.kind = TBoxKind::Cell;
            box.sourceLine = cell.sourceLine;
            box.x = colX[slot.col];
            box.width = cellWidth;
            for (TBox& c : content) {
                c.x += padLeft;
                c.y += padTop;
                box.children.push_back(std::move(c));
            }

            // Background: the cell's own, else the row's, unless transparent.
            const bool cellTransparent = cell.Switch(TAttr::Transparent).value_or(false);
            if (!cellTransparent) {
                if (auto c = cell.Color(TAttr::BcgColor))
                    box.background = *c;
                else if (auto rc = row.Color(TAttr::BcgColor);
                         rc && !row.Switch(TAttr::Transparent).value_or(false))
                    box.background = *rc;
            }
            // Inner lines: row over table; a cell's `border` frames it alone
            // ("0": no lines at all, as in spacer cells).
            auto inner = [&](TAttr attr) -> TBorderEdge {
                if (auto e = Edge(row, attr, cs, cellLineColor))
                    return *e;
                if (auto e = Edge(table, attr, s, cellLineColor))
                    return *e;
                return {};
            };
            box.left = inner(TAttr::CellBorderLeft);
            box.right = inner(TAttr::CellBorderRight);
            box.bottom = inner(TAttr::CellBorderBottom);
            if (auto e = Edge(cell, TAttr::Border, cs, cellLineColor))
                box.left = box.top = box.right = box.bottom = *e;
            if (auto e = Edge(cell, TAttr::BorderRight, cs, cellLineColor))
                box.right = *e;
            if (auto st = cell.Whole(TAttr::BorderStyleBottom))
                box.bottom.style = static_cast<TLineStyle>(*st);
        }
        return laid;
    }

    // ---- Lines of text ----

    // Whether a run (start, length) has nothing on a line starting at `start`
    // or on any line after it: a run with text ends at or before it, an
    // empty run (a field) stands before it.
    static bool RunEndsBefore(const std::pair<int, int>& run, int start) {
        return run.second > 0 ? run.first + run.second <= start : run.first < start;
    }

    static std::vector<double> LineBreaks(const TBox& box) {
        std::vector<double> breaks;
        for (std::size_t i = 1; i < box.lines.size(); ++i)
            breaks.push_back(box.lines[i].y);
        return breaks;
    }

    // Breaks the runs into lines of the width less the padding. While a
    // table tries its columns (`wholeWords_`), lines break only between
    // words, and a word wider than the line notes in `overrun_` how far it
    // stands out, when the line widens with its container
    // (`followsContainer`); else a word too wide for a line breaks where the
    // line ends.
    TBox LayoutLines(const std::vector<TInline>& runs, const TStyle& para, double width,
                     double padLeft, double padRight, TBoxKind kind, bool followsContainer = true) {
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

    // Texts that come again in a table's cells (dates, rates, tax numbers,
    // names) are shaped once in each font: their lines noted are kept by
    // text, and the store is emptied when it holds this many, so that a
    // long table holds no more than a few pages' worth.
    static constexpr qsizetype kRememberedLines = 8192;

    void Recall(int font, const QString& text, TOneLine& known) const {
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

    void Remember(const QString& text, const TOneLine& known) {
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

    // A cell's text laid out on more than one line at a width, kept by
    // everything its lines follow from, so that a text that comes again at
    // the same width (a customer's name and address in a register) is
    // broken into lines once.
    struct TWrappedKey {
        QString text;
        int font = 0, align = 0, kind = 0;
        double interln = 0.0, width = 0.0, padLeft = 0.0, padRight = 0.0;
        bool wholeWords = false, followsContainer = false;
        bool operator==(const TWrappedKey&) const = default;
    };
    // cppcheck-suppress unusedFunction ; QHash finds it by argument-dependent lookup
    friend size_t qHash(const TWrappedKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.text, key.font, key.align, key.kind, key.interln, key.width,
                          key.padLeft, key.padRight, key.wholeWords, key.followsContainer);
    }
    struct TWrapped {
        TBox box;
        double overrun = 0.0;  // what it adds to overrun_
    };

    TBox Wrapped(const QString& text, int font, const std::vector<TInline>& runs,
                 const TStyle& para, double width, double padLeft, double padRight, TBoxKind kind,
                 bool followsContainer) {
        const TWrappedKey key{text,
                              font,
                              static_cast<int>(para.textAlign),
                              static_cast<int>(kind),
                              para.interln,
                              width,
                              padLeft,
                              padRight,
                              wholeWords_,
                              followsContainer};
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

    // How much room a line must have beyond its text's width for the text
    // to stay on it whatever the line breaker adds: the glyphs' overhang
    // past their advance, and a unit.
    double FitMargin(int font) {
        if (static_cast<std::size_t>(font) >= fitMargins_.size())
            fitMargins_.resize(static_cast<std::size_t>(font) + 1, -1.0);
        double& margin = fitMargins_[static_cast<std::size_t>(font)];
        if (margin < 0.0) {
            const QFontMetricsF fm(result_.fonts[font].font, &MeasuringDevice());
            margin = 1.0 + std::max({0.0, -fm.minRightBearing(), -fm.minLeftBearing()});
        }
        return margin;
    }

    // Words measured while lines are final (whether a word fits its line,
    // the widest word kept whole) come again in every row and every pass:
    // their advances are kept per font, the store emptied when it holds
    // this many.
    static constexpr qsizetype kRememberedWords = 16384;

    // A piece of text's advance in a font, as QFontMetricsF gives it.
    double WordAdvance(int font, const QString& word) {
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

    // The text a run shows on its line: the text without its line ends'
    // carriage returns and without joiners and soft hyphens.
    static QString ShownText(const QString& text) {
        QString shown = text;
        shown.remove(QLatin1Char('\r'));
        shown.remove(kWordJoiner);
        shown.remove(kSoftHyphen);
        return shown;
    }

    // Whether a text of one run may be laid out from its line noted: no line
    // break inside, no blank at either end, something to show.
    static bool OneLineText(const QString& text) {
        if (text.isEmpty() || IsBlank(text.front()) || IsBlank(text.back()))
            return false;
        for (const QChar ch : text)
            if (ch == QLatin1Char('\n') || ch == QChar::LineSeparator ||
                ch == QChar::ParagraphSeparator)
                return false;
        return true;
    }

    // Notes the line of a text laid out whole on one line: the line that
    // had room for it, or the line an unbreakable text overruns. A line
    // with its run placed is kept over one without.
    void Note(const TBox& box, const TInline& run, int font, double lineWidth, TOneLine& known) {
        const bool single = box.lines.size() == 1 && box.lines.front().runs.size() == 1 &&
                            OneLineText(run.text) && box.lines.front().runs.front().font == font &&
                            !box.lines.front().runs.front().field &&
                            box.lines.front().runs.front().text == ShownText(run.text);
        // The text whole on a line with room for it, as the line breaker
        // got it (no syllables marked): a wider line gives the same line.
        const bool whole = single && !lastMarked_ && box.lines.front().width <= lineWidth;
        const int mode = wholeWords_ ? 1 : 0;
        const bool fits = whole || (box.lines.size() == 1 &&
                                    box.lines.front().width + FitMargin(font) < lineWidth);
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

    // The box LayoutWrapped gives for a text that fits its line, from its
    // line noted.
    TBox OneLine(const TOneLine& known, const TInline& run, const TStyle& para, double width,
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

    // Lays the runs out into lines (see LayoutLines).
    TBox LayoutWrapped(const std::vector<TInline>& runs, const TStyle& para, double width,
                       double padLeft, double padRight, TBoxKind kind, bool followsContainer) {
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

    // A paragraph is set no smaller than this part of its size to keep a
    // word whole; a word wider still breaks where the line ends.
    static constexpr double kLeastKeptScale = 0.2;

    // The width of the widest word of the runs that prints whole.
    double WidestKeptWord(const std::vector<TInline>& runs) {
        double widest = 0.0;
        for (const TInline& r : runs) {
            const QString& text = r.text;
            const int font = FontIndex(r.style);
            qsizetype i = 0;
            while (i < text.size()) {
                if (IsBlank(text[i]) || text[i] == QLatin1Char('\n') ||
                    text[i] == QLatin1Char('\r')) {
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

    TBox LayoutBrokenLines(const std::vector<TInline>& runs, const TStyle& para, double width,
                           double padLeft, double padRight, TBoxKind kind, bool followsContainer) {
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
            if (!wholeWords_) {
                // Syllables are marked (or the text's own soft hyphens kept)
                // only in words too wide for the line.
                const qsizetype plain = piece.size() - piece.count(kSoftHyphen);
                piece = MarkSyllables(
                    piece, [&](const QString& part) { return WordAdvance(font, part); },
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
            // nothing else fits, where the line ends) shows a hyphen there.
            if (!wholeWords_ && end < text.size() &&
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

    // Keeps the glyphs of a text laid out alone on one line for the
    // painter. The text the layout shaped is the run's text with the
    // joiners and soft hyphens it got for the line breaker: they print
    // nothing, but the measuring font has no glyph for a joiner, so the
    // line holds an empty glyph of another font there. The glyphs are
    // taken from between them, in their places on the line.
    void KeepGlyphs(const QTextLayout& layout, const QString& text, TBox& box) {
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

    // The width of the hyphen that the next line repeats when the run that
    // holds the hyphen at `at` is Polish; 0 otherwise.
    double RepeatedHyphenWidth(const std::vector<TInline>& runs,
                               const std::vector<std::pair<int, int>>& spans, int at) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (at < spans[i].first || at >= spans[i].first + spans[i].second)
                continue;
            if (!runs[i].style.language.startsWith(QLatin1String("pl"), Qt::CaseInsensitive))
                return 0.0;
            const QFontMetricsF fm(result_.fonts[FontIndex(runs[i].style)].font,
                                   &MeasuringDevice());
            return fm.horizontalAdvance(QLatin1Char('-'));
        }
        return 0.0;
    }

    // Opens the line with the hyphen of the compound the line before broke,
    // `width` wide: the line's text moves right by it.
    static void RepeatHyphen(TTextLine& line, double width) {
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

    // Ends the line's last run of text with a hyphen.
    void AddHyphen(TTextLine& line) {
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

    void SetFieldText(QString text) { fieldText_ = std::move(text); }

    // Asks whether to go on when the last question is a while ago; throws
    // ELayoutCancelled when the answer is no.
    void Poll() {
        if (!keepGoing_ || (++polls_ & 15) != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastAsked_ < kPollInterval)
            return;
        lastAsked_ = now;
        if (!keepGoing_())
            throw ELayoutCancelled();
    }

  private:
    static constexpr std::chrono::milliseconds kPollInterval{50};

    TLayoutResult& result_;
    QString fieldText_;
    std::function<bool()> keepGoing_;
    unsigned polls_ = 0;
    std::chrono::steady_clock::time_point lastAsked_{};  // the first poll asks at once
    // How deep the block being built lies: 1 for a block of the page's flow.
    int depth_ = 0;
    // The tables of the page's flow, measured once for every pass.
    std::map<const TMarkupNode*, std::shared_ptr<TTableLayout>> tables_;
    // Set while a table lays its cells out to try its column widths.
    bool wholeWords_ = false;
    double overrun_ = 0.0;
    // The noted line of the cell whose one text is laid out next, if any.
    TOneLine* oneLine_ = nullptr;
    // Set while a table's cells are laid out only to be measured.
    bool measuring_ = false;
    // The advance of the glyphs of the text LayoutBrokenLines laid out last,
    // when it is one run on one line; else below 0.
    double lineAdvance_ = -1.0;
    // Whether LayoutBrokenLines marked syllables in the text it laid out last.
    bool lastMarked_ = false;
    // Per font, FitMargin's answer; below 0 while not asked for.
    std::vector<double> fitMargins_;
    // Per font, the lines of cells' texts noted lately (see Remember).
    std::vector<QHash<QString, TOneLine>> remembered_;
    qsizetype rememberedCount_ = 0;
    // Per font, the advances of words lately measured (see WordAdvance).
    std::vector<QHash<QString, double>> wordAdvances_;
    qsizetype wordAdvanceCount_ = 0;
    // Cells' texts on several lines lately laid out (see Wrapped).
    QHash<TWrappedKey, TWrapped> wrapped_;
    std::map<std::tuple<QString, double, bool, bool, bool>, int> fontIndex_;
    // The font FontIndex gave last, and what it was asked for.
    int lastFont_ = -1;
    double lastFontSize_ = 0.0;
    bool lastFontBold_ = false, lastFontItalic_ = false, lastFontUnderline_ = false;
    QString lastFontFace_;
};

// ---- Pagination ----

// A box cut into page-sized parts from its top down. Each cut gives the
// part above it, and what lies below moves up by the cut.
//
// The children and lines are moved out once, each into the one part that
// takes it: copying or moving the whole rest of a long table at every page
// break made pagination quadratic in the length of the table. Positions
// still shift by each cut in turn, as they always did, so every coordinate
// comes out bit for bit the same; they are kept in compact arrays of their
// own, so what a page costs over its own content is a pass over numbers.
class TBoxCutter {
  public:
    // `breaks`: the offsets where the box may be cut, in ascending order.
    // A table whose rows are laid out only when placed (`rows`) gives its
    // rows through `layouter`, or none at all when that is null (a pass that
    // only counts pages).
    TBoxCutter(TBox&& box, std::vector<double>&& breaks, const TTableLayout* rows = nullptr,
               TLayouter* layouter = nullptr, const bool* materialize = nullptr)
        : children_(std::move(box.children)),
          lines_(std::move(box.lines)),
          breaks_(std::move(breaks)),
          height_(box.height),
          rows_(rows),
          layouter_(layouter),
          materialize_(materialize) {
        box.children.clear();
        box.lines.clear();
        header_ = std::move(box);
        if (rows_ != nullptr) {
            childY_ = rows_->rowY;
            childLeft_.resize(childY_.size());
            for (std::size_t i = 0; i < childLeft_.size(); ++i)
                childLeft_[i] = static_cast<uint32_t>(i);
        } else {
            Track(children_, childY_, childLeft_);
        }
        Track(lines_, lineY_, lineLeft_);
    }

    double Height() const { return height_; }
    bool HasBreaks() const { return nextBreak_ < breaks_.size(); }
    double FirstBreak() const { return breaks_[nextBreak_]; }
    // The last break left; 0 when there is none.
    double LastBreak() const { return HasBreaks() ? breaks_.back() : 0.0; }

    // The deepest break at most `room` from the top; 0 when there is none.
    double DeepestBreakWithin(double room) const {
        double cut = 0.0;
        for (std::size_t i = nextBreak_; i < breaks_.size() && breaks_[i] <= room; ++i)
            cut = breaks_[i];
        return cut;
    }

    // The part above `cut` (what starts above it), `cut` high; the rest
    // moves up by `cut`, and breaks at or above the cut are dropped.
    TBox CutAt(double cut) {
        TBox part = header_;
        part.height = cut;
        if (rows_ != nullptr)
            TakeRows(cut, part.children);
        else
            Take(children_, childY_, childLeft_, cut, part.children);
        Take(lines_, lineY_, lineLeft_, cut, part.lines);
        height_ = height_ - cut;
        while (nextBreak_ < breaks_.size() && breaks_[nextBreak_] <= cut)
            ++nextBreak_;
        for (std::size_t i = nextBreak_; i < breaks_.size(); ++i)
            breaks_[i] -= cut;
        return part;
    }

    // What is left below the last cut, as one box.
    TBox TakeRest() {
        TBox rest = std::move(header_);
        rest.height = height_;
        if (rows_ != nullptr) {
            TakeRows(std::numeric_limits<double>::infinity(), rest.children);
            childLeft_.clear();
        }
        for (const uint32_t i : childLeft_) {
            children_[i].y = childY_[i];
            rest.children.push_back(std::move(children_[i]));
        }
        for (const uint32_t i : lineLeft_) {
            lines_[i].y = lineY_[i];
            rest.lines.push_back(std::move(lines_[i]));
        }
        return rest;
    }

  private:
    // Take for the rows of a table laid out row by row.
    void TakeRows(double cut, std::vector<TBox>& into) {
        std::size_t kept = 0;
        for (const uint32_t i : childLeft_) {
            if (childY_[i] < cut) {
                if (layouter_ != nullptr && (materialize_ == nullptr || *materialize_)) {
                    into.push_back(layouter_->RowBox(*rows_, i));
                    into.back().y = childY_[i];
                }
            } else {
                childY_[i] -= cut;
                childLeft_[kept++] = i;
            }
        }
        childLeft_.resize(kept);
    }

    template <class T>
    static void Track(const std::vector<T>& items, std::vector<double>& y,
                      std::vector<uint32_t>& left) {
        y.reserve(items.size());
        left.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            y.push_back(items[i].y);
            left.push_back(static_cast<uint32_t>(i));
        }
    }

    // Moves the items still left that start above `cut` into `into`, in their
    // order; the others stay, moved up by `cut`.
    template <class T>
    static void Take(std::vector<T>& items, std::vector<double>& y, std::vector<uint32_t>& left,
                     double cut, std::vector<T>& into) {
        std::size_t kept = 0;
        for (const uint32_t i : left) {
            if (y[i] < cut) {
                items[i].y = y[i];
                into.push_back(std::move(items[i]));
            } else {
                y[i] -= cut;
                left[kept++] = i;
            }
        }
        left.resize(kept);
    }

    TBox header_;  // the box without its children and lines
    std::vector<TBox> children_;
    std::vector<TTextLine> lines_;
    std::vector<double> childY_, lineY_;          // current positions, by index
    std::vector<uint32_t> childLeft_, lineLeft_;  // indexes not yet given out
    std::vector<double> breaks_;
    std::size_t nextBreak_ = 0;  // breaks before it lie above the last cut
    double height_ = 0.0;
    const TTableLayout* rows_ = nullptr;
    TLayouter* layouter_ = nullptr;
    const bool* materialize_ = nullptr;  // whether rows are laid out now
};

struct TPageGeometry {
    double width = 21000, height = 29700;
    double padLeft = 0, padTop = 0, padRight = 0, padBottom = 0;
};

// An absolute element drawn on every page of its section from the page
// where it was read.
struct TRunning {
    TBox box;
    int section = 1;
    std::size_t firstPage = 0;
    bool severalOnly = false;
};

class TPaginator {
  public:
    // Each page goes to `finished` once nothing more lands on it, numbered
    // in the document, its `sectionNumber` still the id of its section and
    // without the running elements (FinishPage adds them). With
    // `materialize` off, the rows of tables laid out row by row are left
    // out of the pages: a pass that only counts pages.
    TPaginator(TLayouter& layouter, const TPageGeometry& g, bool materialize,
               std::function<void(TLayoutPage&&)> finished)
        : layouter_(layouter), g_(g), materialize_(materialize), finished_(std::move(finished)) {
        NewPage();
    }

    // Stops laying the rows of such tables out from here on.
    void StopMaterializing() { materialize_ = false; }

    const std::vector<TRunning>& Running() const { return running_; }

    void Run(std::vector<TBlock>& blocks) {
        const double contentHeight = g_.height - g_.padTop - g_.padBottom;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            TBlock& b = blocks[i];
            if (b.pageBreak) {
                if (!(empty_ && openedByOverflow_))
                    NewPage();
                openedByOverflow_ = false;
                ++section_;
                page_.sectionNumber = section_;
                continue;
            }
            if (b.absolute) {
                layouter_.PlaceAbsolute(b, g_.width, g_.height);
                const auto onPages =
                    static_cast<TOnPages>(b.node->Whole(TAttr::OnPages).value_or(0));
                if (onPages == TOnPages::First)
                    Sheet().children.push_back(std::move(b.box));
                else
                    running_.push_back(TRunning{std::move(b.box), section_, PageIndex(),
                                                onPages == TOnPages::Several});
                continue;
            }
            // A block carried over to a fresh page drops its top margin there.
            if (!(empty_ && openedByOverflow_))
                y_ += b.marginTop;
            if (b.keepTogether && b.box.height > Remaining() && b.box.height <= contentHeight &&
                !Empty()) {
                Overflow();
            }
            // What the next block needs on this block's page when it keeps
            // with this one.
            const double follower = FollowerNeed(blocks, i, contentHeight);
            bool rowsPlaced = false;
            if (b.box.height > Remaining() || b.box.height + follower > Remaining()) {
                TBoxCutter cutter(std::move(b.box), std::move(b.breaks), b.rows.get(), &layouter_,
                                  &materialize_);
                bool continued = false;
                while (cutter.Height() > Remaining()) {
                    // The deepest break that still fits; none fits: next page,
                    // or when the page is empty, the first break (or none)
                    // overruns it.
                    double cut = cutter.DeepestBreakWithin(Remaining());
                    if (cut <= 0.0) {
                        if (!Empty()) {
                            Overflow();
                            if (continued)
                                RepeatHeader(b);
                            continue;
                        }
                        if (!cutter.HasBreaks())
                            break;
                        cut = cutter.FirstBreak();
                    }
                    Place(cutter.CutAt(cut));
                    continued = true;
                    Overflow();
                    RepeatHeader(b);
                }
                // The last part goes along with a follower that does not fit
                // after it: the next page never starts with the follower
                // alone.
                if (follower > 0.0 && cutter.Height() + follower > Remaining()) {
                    const double last = cutter.LastBreak();
                    if (last > 0.0) {
                        Place(cutter.CutAt(last));
                        Overflow();
                        RepeatHeader(b);
                    } else if (!Empty()) {
                        Overflow();
                        if (continued)
                            RepeatHeader(b);
                    }
                }
                b.box = cutter.TakeRest();
                rowsPlaced = true;
            }
            if (b.rows && !rowsPlaced && materialize_) {
                const TTableLayout& t = *b.rows;
                b.box.children.reserve(t.rows.size());
                for (std::size_t r = 0; r < t.rows.size(); ++r)
                    b.box.children.push_back(layouter_.RowBox(t, r));
            }
            Place(std::move(b.box));
            y_ += b.marginBottom;
        }
        // The last page.
        finished_(std::move(page_));
    }

  private:
    TBox& Sheet() { return page_.sheet; }
    std::size_t PageIndex() const { return static_cast<std::size_t>(page_.number - 1); }
    double Remaining() const { return g_.height - g_.padBottom - y_; }
    // A page that holds nothing but a repeated table header counts as empty.
    bool Empty() const { return empty_ || onlyHeader_; }

    // The room the blocks after `i` that keep with it need on its page:
    // each block of the chain that keeps with the one before it, whole, and
    // the top part of the last (the whole of it when it does not split),
    // with the margins between; 0 when none keeps with it, or when they
    // could not share a page with anything anyway.
    static double FollowerNeed(const std::vector<TBlock>& blocks, std::size_t i,
                               double contentHeight) {
        double need = 0.0;
        const TBlock* previous = &blocks[i];
        const TBlock* last = nullptr;
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
            const TBlock& f = blocks[j];
            if (f.absolute)
                continue;
            if (f.pageBreak || !f.keepWithPrevious)
                break;
            if (last != nullptr)
                need += last->box.height;
            need += previous->marginBottom + f.marginTop;
            previous = last = &f;
        }
        if (last == nullptr)
            return 0.0;
        need +=
            last->keepTogether || last->breaks.empty() ? last->box.height : last->breaks.front();
        return need < contentHeight ? std::max(need, 1.0) : 0.0;
    }

    void RepeatHeader(const TBlock& b) {
        if (b.repeatedHeader.height <= 0.0)
            return;
        Place(TBox(b.repeatedHeader));
        onlyHeader_ = true;
    }

    void NewPage() {
        const int number = started_ ? page_.number + 1 : 1;
        if (started_)
            finished_(std::move(page_));
        started_ = true;
        page_ = TLayoutPage();
        page_.number = number;
        page_.sectionNumber = section_;  // the section's id until the page is finished
        page_.sheet.kind = TBoxKind::Page;
        page_.sheet.width = g_.width;
        page_.sheet.height = g_.height;
        y_ = g_.padTop;
        empty_ = true;
        onlyHeader_ = false;
        openedByOverflow_ = false;
        layouter_.Poll();
    }

    void Overflow() {
        NewPage();
        openedByOverflow_ = true;
    }

    void Place(TBox&& box) {
        box.x += g_.padLeft;
        box.y += y_;
        y_ += box.height;
        Sheet().children.push_back(std::move(box));
        empty_ = false;
        onlyHeader_ = false;
    }

    TLayouter& layouter_;
    TPageGeometry g_;
    bool materialize_ = true;
    std::function<void(TLayoutPage&&)> finished_;
    TLayoutPage page_;
    bool started_ = false;
    double y_ = 0.0;
    bool empty_ = true;
    bool onlyHeader_ = false;
    bool openedByOverflow_ = false;
    int section_ = 1;
    std::vector<TRunning> running_;
};

// How many pages each section has, from a pass that saw every page.
struct TPageCounts {
    int pages = 0;
    std::map<int, int> sectionPages;  // by section id
};

// Finishes pages in their order: numbers each within its section and adds
// the running elements that stand on it.
class TPageFinisher {
  public:
    explicit TPageFinisher(const TPageCounts& counts) : counts_(counts) {}

    void Finish(TLayoutPage& page, const std::vector<TRunning>& running) {
        const int id = page.sectionNumber;
        const auto count = counts_.sectionPages.find(id);
        page.sectionNumber = ++seen_[id];
        page.sectionCount = count == counts_.sectionPages.end() ? 0 : count->second;
        const std::size_t index = static_cast<std::size_t>(page.number - 1);
        for (const TRunning& r : running)
            if (r.section == id && r.firstPage <= index &&
                (!r.severalOnly || page.sectionCount > 1))
                page.sheet.children.push_back(r.box);
    }

  private:
    const TPageCounts& counts_;
    std::map<int, int> seen_;
};

bool HasPageFields(const TMarkupNode& node) {
    if (node.element == TElement::TextField) {
        const int type = node.Whole(TAttr::FillType).value_or(0);
        if (type == static_cast<int>(TFillType::PageNum) ||
            type == static_cast<int>(TFillType::PageCount) ||
            type == static_cast<int>(TFillType::SectionPageNum) ||
            type == static_cast<int>(TFillType::SectionPageCount))
            return true;
    }
    for (const auto& c : node.children)
        if (HasPageFields(*c))
            return true;
    return false;
}

// Gives each page field the width of the number it shows on its page: the
// runs after it on its line move by the difference, and the line keeps its
// alignment, so "page 1 of 10" is spaced as evenly as "page 10 of 10".
void FitPageFields(TBox& box, const TLayoutResult& result, int pageNumber) {
    for (TTextLine& line : box.lines) {
        double shift = 0.0;
        for (TTextRun& run : line.runs) {
            run.x += shift;
            if (!run.field || *run.field == TFillType::Date || *run.field == TFillType::Time ||
                *run.field == TFillType::DateTime)
                continue;
            const QFontMetricsF fm(result.fonts[run.font].font, &MeasuringDevice());
            const double width = fm.horizontalAdvance(RunText(run, result, pageNumber));
            shift += width - run.width;
            run.width = width;
        }
        line.width += shift;
        line.x -= shift * line.align;
    }
    for (TBox& child : box.children)
        FitPageFields(child, result, pageNumber);
}

// The passes of one layout: the layouter (its fonts and measured tables)
// lives from the first pass to the last.
class TDocumentLayout {
  public:
    TDocumentLayout(const TMarkupDocument& document, const TLayoutOptions& options)
        : document_(document), layouter_(work_, options.keepGoing) {
        work_.glyphs = std::make_shared<TGlyphStore>();
        const QDateTime now = options.now.value_or(QDateTime::currentDateTime());
        work_.dateText = now.toString(QStringLiteral("yyyy-MM-dd"));
        work_.timeText = now.toString(QStringLiteral("HH:mm"));
        const TMarkupNode* page = document.Page();
        if (page) {
            pageStyle_ = layouter_.Derive(*page, pageStyle_);
            TPageGeometry& g = g_;
            const bool autoDim = page->Switch(TAttr::AutoDimensions).value_or(false);
            g.width = autoDim && options.devicePageWidthMm
                          ? *options.devicePageWidthMm * kUnitsPerMm
                          : layouter_.Resolve(*page, TAttr::Width, pageStyle_, 0.0, g.width);
            g.height = autoDim && options.devicePageHeightMm
                           ? *options.devicePageHeightMm * kUnitsPerMm
                           : layouter_.Resolve(*page, TAttr::Height, pageStyle_, 0.0, g.height);
            const double all = layouter_.Resolve(*page, TAttr::Padding, pageStyle_, g.width, 0.0);
            g.padLeft = layouter_.Resolve(*page, TAttr::PaddingLeft, pageStyle_, g.width, all);
            g.padTop = layouter_.Resolve(*page, TAttr::PaddingTop, pageStyle_, g.width, all);
            g.padRight = layouter_.Resolve(*page, TAttr::PaddingRight, pageStyle_, g.width, all);
            g.padBottom = layouter_.Resolve(*page, TAttr::PaddingBottom, pageStyle_, g.width, all);
            if (page->Switch(TAttr::AdjustPadding).value_or(false)) {
                g.padLeft = std::max(g.padLeft, options.deviceMarginMm[0] * kUnitsPerMm);
                g.padTop = std::max(g.padTop, options.deviceMarginMm[1] * kUnitsPerMm);
                g.padRight = std::max(g.padRight, options.deviceMarginMm[2] * kUnitsPerMm);
                g.padBottom = std::max(g.padBottom, options.deviceMarginMm[3] * kUnitsPerMm);
            }
        }
    }

    // Lays the pages out and hands each, finished, to `sink`.
    void Run(const TPageSink& sink) {
        const bool fields = HasPageFields(document_.Body());
        // Page numbers take the room of the page count's digits; when the
        // count changes the number of digits, lay out again with the new
        // count. A pass keeps its first pages: a short document is done
        // with them, a long one only counts its pages and is laid out once
        // more to hand them over one by one.
        QString fieldText = fields ? QStringLiteral("0") : QString();
        std::vector<TLayoutPage> kept;
        std::vector<TRunning> running;
        TPageCounts counts;
        bool complete = false;
        for (int pass = 0; pass < 4; ++pass) {
            counts = TPageCounts();
            kept.clear();
            complete = true;
            std::unique_ptr<TPaginator> paginator;
            auto finished = [&](TLayoutPage&& page) {
                ++counts.pages;
                ++counts.sectionPages[page.sectionNumber];
                if (!complete)
                    return;
                if (kept.size() < kKeptPages) {
                    kept.push_back(std::move(page));
                    return;
                }
                complete = false;
                kept.clear();
                paginator->StopMaterializing();
            };
            paginator = std::make_unique<TPaginator>(layouter_, g_, true, finished);
            RunPass(*paginator, fieldText);
            running = paginator->Running();
            if (!fields)
                break;
            const qsizetype digits = QString::number(counts.pages).size();
            if (digits == fieldText.size() || pass == 3)
                break;
            fieldText = QString(digits, QLatin1Char('0'));
        }
        work_.pageCount = counts.pages;
        TPageFinisher finisher(counts);
        auto give = [&](TLayoutPage&& page, const std::vector<TRunning>& runningNow) {
            finisher.Finish(page, runningNow);
            work_.pages.clear();
            work_.pages.push_back(std::move(page));
            if (fields)
                FitPageFields(work_.pages.back().sheet, work_, work_.pages.back().number);
            sink(work_);
            work_.pages.clear();
        };
        if (complete) {
            for (TLayoutPage& page : kept)
                give(std::move(page), running);
            return;
        }
        std::vector<TLayoutPage>().swap(kept);
        TPaginator* current = nullptr;
        TPaginator paginator(layouter_, g_, true, [&](TLayoutPage&& page) {
            give(std::move(page), current->Running());
        });
        current = &paginator;
        RunPass(paginator, fieldText);
    }

  private:
    // Pages that one pass keeps before it only counts the rest.
    static constexpr std::size_t kKeptPages = 8;

    void RunPass(TPaginator& paginator, const QString& fieldText) {
        layouter_.SetFieldText(fieldText);
        const double contentWidth = std::max(0.0, g_.width - g_.padLeft - g_.padRight);
        std::vector<TBlock> blocks =
            layouter_.BuildFlow(document_.Body(), pageStyle_, contentWidth);
        paginator.Run(blocks);
    }

    const TMarkupDocument& document_;
    TLayoutResult work_;
    TLayouter layouter_;
    TStyle pageStyle_;
    TPageGeometry g_;
};

}  // namespace

QString InstalledFace(const QString& face) {
    static const std::pair<const char*, const char*> kFaces[] = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"tahoma", "DejaVu Sans"},
        {"verdana", "DejaVu Sans"},
    };
    const QString key = face.trimmed().toLower();
    for (const auto& [from, to] : kFaces)
        if (key == QLatin1String(from))
            return QString::fromLatin1(to);
    return face;
}

QString RunText(const TTextRun& run, const TLayoutResult& result, int pageNumber) {
    if (!run.field)
        return run.text;
    switch (*run.field) {
        case TFillType::PageNum:
            return QString::number(pageNumber);
        case TFillType::PageCount:
            return QString::number(result.pageCount > 0 ? static_cast<std::size_t>(result.pageCount)
                                                        : result.pages.size());
        case TFillType::SectionPageNum:
        case TFillType::SectionPageCount: {
            if (result.pages.empty())
                return run.text;
            const long index = static_cast<long>(pageNumber) - result.pages.front().number;
            if (index < 0 || index >= static_cast<long>(result.pages.size()))
                return run.text;
            const TLayoutPage& page = result.pages[static_cast<std::size_t>(index)];
            return QString::number(*run.field == TFillType::SectionPageNum ? page.sectionNumber
                                                                           : page.sectionCount);
        }
        default:
            return run.text;
    }
}

void LayoutDocumentPages(const TMarkupDocument& document, const TLayoutOptions& options,
                         const TPageSink& sink) {
    TDocumentLayout(document, options).Run(sink);
}

TLayoutResult LayoutDocument(const TMarkupDocument& document, const TLayoutOptions& options) {
    TLayoutResult result;
    LayoutDocumentPages(document, options, [&](TLayoutResult& page) {
        if (result.pages.empty()) {
            result.dateText = page.dateText;
            result.timeText = page.timeText;
            result.pageCount = page.pageCount;
            result.pages.reserve(static_cast<std::size_t>(page.pageCount));
        }
        result.fonts = page.fonts;
        result.glyphs = page.glyphs;
        result.pages.push_back(std::move(page.pages.front()));
    });
    return result;
}

}  // namespace pagemarkup
