// The layouter's flow: styles, fonts and lengths, and the blocks a flow
// container is built of (paragraphs, text boxes, divs, shapes, images,
// absolute blocks).
//
// Takes: a markup node with the style it inherits and the width it has.
// Gives: blocks with their boxes, margins and break offsets, stacked as a
// container holds them; tables and lines of text are built by
// layouter_tables.cpp and layouter_lines.cpp.
// Relies on: the measuring device (all lengths in hundredths of a
// millimetre at 2540 dpi) and the fonts the result collects.

#include "platform/pagemarkup/layout_internal.h"

#include "platform/imaging/picture.h"
#include "platform/pagemarkup/measuring_device.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace pagemarkup::layout_internal {

// Starts from a full copy of the parent's style and overwrites only what the node sets itself, so
// inheritance works by handing each result down to the children. The scale is not read from the
// node; it rides along unchanged.
TStyle TLayouter::Derive(const TMarkupNode& node, const TStyle& parent) const {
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
    // A percentage or bare number is kept as a percentage of the font's line spacing, so 150 makes
    // LineHeight multiply by 1.5. A value in any other unit resets the spacing to 100 and does not
    // keep the inherited one.
    if (auto v = node.Length(TAttr::Interln))
        s.interln = v->unit == TUnit::Percent || v->unit == TUnit::Bare ? v->value : 100.0;
    if (auto v = node.Whole(TAttr::TextAlign))
        s.textAlign = static_cast<TAlign>(*v);
    if (const TAttrValue* a = node.Find(TAttr::Lang))
        s.language = QString::fromUtf8(a->text.c_str());
    if (auto v = node.Switch(TAttr::Hyphenate))
        s.hyphenate = *v;
    return s;
}

// Remembers the last answer in front of the map lookup in FindFontIndex. The remembered fields
// must match that method's key exactly: a property added to one and not the other would hand out
// the wrong font. Size is compared after scaling, so 12 pt at scale 0.5 shares an entry with plain
// 6 pt.
int TLayouter::FontIndex(const TStyle& s) {
    const double size = s.sizePt * s.scale;
    // A table's cells ask for the same font again and again.
    if (lastFont_ >= 0 && size == lastFontSize_ && s.bold == lastFontBold_ &&
        s.italic == lastFontItalic_ && s.underline == lastFontUnderline_ && s.face == lastFontFace_)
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

// Returns the entry for this key or appends a new one. Runs store the index, so entries in the
// result's font list must never be reordered or removed while the map or the runs still refer to
// them. The key holds the face as asked for, before InstalledFace replaces it.
int TLayouter::FindFontIndex(const TStyle& s, double size) {
    const auto key = std::make_tuple(s.face, size, s.bold, s.italic, s.underline);
    const auto it = fontIndex_.find(key);
    if (it != fontIndex_.end())
        return it->second;
    TFontEntry entry;
    entry.font = QFont(InstalledFace(s.face));
    // Qt rejects point sizes of zero or less, so a tiny scaled size is raised to 1 pt. The key
    // keeps the unraised size.
    entry.font.setPointSizeF(std::max(1.0, size));
    entry.font.setBold(s.bold);
    entry.font.setItalic(s.italic);
    entry.font.setUnderline(s.underline);
    entry.font.setHintingPreference(QFont::PreferNoHinting);
    entry.font.setKerning(true);
    // Measuring against the 2540-dpi device makes the metrics come out directly in layout units,
    // 100 to the millimetre. Without the device they would follow the screen's resolution.
    const QFontMetricsF fm(entry.font, &MeasuringDevice());
    entry.ascent = fm.ascent();
    entry.descent = fm.descent();
    entry.lineSpacing = fm.lineSpacing();
    result_.fonts.push_back(entry);
    const int index = static_cast<int>(result_.fonts.size()) - 1;
    fontIndex_.emplace(key, index);
    return index;
}

// A font with a spacing of 420 units and an interln of 150 gives 630. Asking for the height also
// registers the font in the result if it is new.
double TLayouter::LineHeight(const TStyle& s) {
    return result_.fonts[FontIndex(s)].lineSpacing * s.interln / 100.0;
}

// The fallback is returned as it is, so it must already be in layout units. That lets a caller
// pass one resolved length as the default of another, as BuildParagraph does with its margins.
double TLayouter::Resolve(const TMarkupNode& node, TAttr attr, const TStyle& style,
                          double percentBase, double fallback) {
    const auto v = node.Length(attr);
    if (!v)
        return fallback;
    return ToUnits(*v, TLengthContext{LineHeight(style), percentBase});
}

// Turns the children into blocks in source order. Neighbouring loose texts are gathered and become
// one paragraph once another element or the end is reached: text, `p`, text gives three blocks.
std::vector<TBlock> TLayouter::BuildFlow(const TMarkupNode& container, const TStyle& style,
                                         double width) {
    std::vector<TBlock> blocks;
    std::vector<TInline> pending;
    // Does nothing when no text is waiting, so two elements in a row get no empty paragraph
    // between them.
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
        // The waiting text has to become a block before this child does, or it would end up after
        // it.
        flush();
        if (child.element == TElement::PageBreak) {
            TBlock b;
            // This block carries only the flag. Stack skips it, so it takes no room and leaves no
            // box.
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
        // PlaceAbsolute reads the position from the node later, once the container's height is
        // known, so the markup tree must outlive the blocks.
        b.node = &child;
        blocks.push_back(std::move(b));
    }
    flush();
    return blocks;
}

// Works in two passes, because an absolute block may be placed from the container's bottom edge
// and the height is known only after the flow is stacked. Margins add up and do not collapse: 200
// below one block and 300 above the next leave 500. The boxes are moved out in source order, so
// the blocks' boxes must not be used afterwards.
double TLayouter::Stack(std::vector<TBlock>& blocks, double width, std::optional<double> minHeight,
                        std::vector<TBox>& out) {
    double y = 0.0;
    for (TBlock& b : blocks) {
        if (b.absolute || b.pageBreak)
            continue;
        y += b.marginTop;
        b.box.y += y;
        y += b.box.height + b.marginBottom;
    }
    // The minimum is a floor, not a limit: content of 1400 with a minimum of 1000 gives 1400.
    // Absolute blocks do not count towards it.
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

// Percentages of `left` refer to the container's width and those of `top` to its height.
void TLayouter::PlaceAbsolute(TBlock& b, double containerWidth, double containerHeight) {
    const TMarkupNode& node = *b.node;
    const bool crossing = node.Whole(TAttr::NegativeCoordinatesMode).value_or(0) == 1;
    double left = Resolve(node, TAttr::Left, b.style, containerWidth, 0.0);
    double top = Resolve(node, TAttr::Top, b.style, containerHeight, 0.0);
    // Unless the mode is 1, a negative offset counts from the far edge: left -500 in a container
    // 19000 wide becomes 18500. It is the block's left edge that lands there. In mode 1 the offset
    // stays negative and the block reaches outside the container.
    if (!crossing) {
        if (left < 0)
            left += containerWidth;
        if (top < 0)
            top += containerHeight;
    }
    // The block was built at x by its own alignment; `left` counts from
    // the container's edge.
    b.box.x = left + (node.Find(TAttr::Left) ? 0.0 : b.box.x);
    // Without a `top` this is 0, the container's upper edge, not the place where the element stood
    // in the flow.
    b.box.y = top;
}

// Derives the node's style once, lets the builder for its element fill the block, then sets what
// all kinds share. The style is stored in the block because PlaceAbsolute needs it again to
// resolve lengths.
TBlock TLayouter::BuildBlock(const TMarkupNode& node, const TStyle& parentStyle, double avail,
                             bool absolute) {
    TBlock b;
    b.style = Derive(node, parentStyle);
    const TStyle& s = b.style;
    // Counts nesting for as long as this call runs and counts back on every way out, including an
    // exception such as ELayoutCancelled. A block of the page's flow is at depth 1, a table inside
    // a div at depth 2, so only the first can be cut into pages.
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
        // An element without a builder still yields a block, with a box of zero size.
        default:
            break;
    }
    b.box.sourceLine = node.sourceLine;
    b.repeatedHeader.sourceLine = node.sourceLine;
    b.keepWithPrevious = node.Switch(TAttr::KeepWithPrevious).value_or(false);
    // Has to follow the switch, since the builders may have set margins and breaks. A block
    // outside the flow must not push its neighbours or offer places to cut the page.
    if (absolute) {
        b.marginTop = b.marginBottom = 0.0;
        b.breaks.clear();
    }
    return b;
}

// The general margin is the default for top and bottom and also insets the sides. Vertical margins
// stay on the block, outside the box, for Stack to add; percentages of them refer to the available
// width too.
void TLayouter::BuildParagraph(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
    const double margin = Resolve(node, TAttr::Margin, s, avail, 0.0);
    b.marginTop = Resolve(node, TAttr::MarginTop, s, avail, margin);
    b.marginBottom = Resolve(node, TAttr::MarginBottom, s, avail, margin);
    // With 19000 available and a margin of 500, the box is 18000 wide and starts at 500. An
    // explicit width is used as given, and the box then starts at 0 whatever the margin.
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

// Flattens a paragraph's children into one list of styled pieces. Text inside a run is taken one
// level deep with the run's style; elements other than text, runs and fields add nothing.
void TLayouter::CollectInline(const TMarkupNode& node, const TStyle& s,
                              std::vector<TInline>& runs) {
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

// The type travels with the text, so RunText can put in the page's own value later. The result's
// date and time texts must be set before layout starts, because they are measured here.
TInline TLayouter::FieldRun(const TMarkupNode& node, const TStyle& s) {
    const auto type = static_cast<TFillType>(node.Whole(TAttr::FillType).value_or(0));
    QString text;
    switch (type) {
        case TFillType::PageNum:
        case TFillType::PageCount:
        case TFillType::SectionPageNum:
        case TFillType::SectionPageCount:
            // Page numbers and counts are not known while lines are being built, so this text
            // takes their place when the line is measured.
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

void TLayouter::BuildTextBox(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
    const double width = Resolve(node, TAttr::Width, s, avail, avail);
    std::vector<TInline> runs;
    if (node.element == TElement::TextField)
        runs.push_back(FieldRun(node, s));
    else
        for (const auto& c : node.children)
            runs.push_back(TInline{c->text, s, std::nullopt});
    b.box = LayoutLines(runs, s, width, 0.0, 0.0, TBoxKind::TextBox, !node.Find(TAttr::Width));
    const auto align = static_cast<TAlign>(node.Whole(TAttr::Align).value_or(0));
    // Shares out the room left beside the box: 10000 available, a width of 6000 and a factor of
    // 0.5 give x 2000. A box wider than the room gets a negative x for any factor above 0.
    b.box.x = (avail - width) * AlignFactor(align);
    if (const TAttrValue* r = node.Find(TAttr::Rotation))
        b.box.rotation = r->number;
}

void TLayouter::BuildDiv(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
    const double width = Resolve(node, TAttr::Width, s, avail, avail);
    std::optional<double> minHeight;
    // The height only sets a minimum, which Stack raises when the content needs more.
    if (node.Find(TAttr::Height))
        minHeight = Resolve(node, TAttr::Height, s, 0.0, 0.0);
    // A box of its own width does not grow with the cell around it.
    const double overrun = overrun_;
    std::vector<TBlock> inner = BuildFlow(node, s, width);
    // Without a width of its own the div passes on the overrun its content reported, so the cell
    // around it can still react.
    if (node.Find(TAttr::Width))
        overrun_ = overrun;
    b.box.kind = TBoxKind::Div;
    b.box.width = width;
    b.box.height = Stack(inner, width, minHeight, b.box.children);
    ApplyBackground(node, b.box);
    // One edge serves all four sides. Its width is not taken off the room for the content, which
    // was laid out at the full width above.
    if (auto border = Edge(node, TAttr::Border, s, std::nullopt))
        b.box.left = b.box.top = b.box.right = b.box.bottom = *border;
}

void TLayouter::BuildShape(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
    b.box.kind = node.element == TElement::Line ? TBoxKind::Rule : TBoxKind::Ellipse;
    b.box.x1 = Resolve(node, TAttr::X1, s, avail, 0.0);
    b.box.y1 = Resolve(node, TAttr::Y1, s, 0.0, 0.0);
    b.box.x2 = Resolve(node, TAttr::X2, s, avail, 0.0);
    b.box.y2 = Resolve(node, TAttr::Y2, s, 0.0, 0.0);
    const double right = std::max(b.box.x1, b.box.x2), bottom = std::max(b.box.y1, b.box.y2);
    // A line without a width takes all the available room, so alignment does not move it. An
    // ellipse reaches only to its right corner: x1 100 and x2 900 give 900, and centring in 1900
    // shifts it by 500.
    b.box.width =
        Resolve(node, TAttr::Width, s, avail, node.element == TElement::Line ? avail : right);
    // By default the box ends at the lower end point, so a line with both y values at 0 takes no
    // height and the next block follows directly.
    b.box.height = Resolve(node, TAttr::Height, s, 0.0, bottom);
    b.box.pen.width = Resolve(node, TAttr::PenSize, s, 0.0, 0.1 * kUnitsPerMm);
    b.box.pen.color = node.Color(TAttr::PenColor).value_or(QColor(Qt::black));
    b.box.pen.style = static_cast<TLineStyle>(node.Whole(TAttr::PenStyle).value_or(0));
    const auto align = static_cast<TAlign>(node.Whole(TAttr::Align).value_or(0));
    b.box.x = (avail - b.box.width) * AlignFactor(align);
}

void TLayouter::BuildImage(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b) {
    b.box.kind = TBoxKind::Image;
    if (const TAttrValue* src = node.Find(TAttr::Src))
        b.box.imagePath = QString::fromUtf8(src->text.c_str());
    b.box.smoothScaling = node.Whole(TAttr::Scaling).value_or(0) == 1;
    double width = Resolve(node, TAttr::Width, s, avail, 0.0);
    double height = Resolve(node, TAttr::Height, s, 0.0, 0.0);
    // A size of zero or less counts as not given. The file is looked at only when at least one
    // side is missing.
    if ((width <= 0 || height <= 0) && !b.box.imagePath.isEmpty()) {
        const QSize natural = imaging::PictureFileSize(b.box.imagePath);  // invalid if unreadable
        // The check for an empty size also keeps the divisions below from dividing by zero.
        if (natural.isValid() && !natural.isEmpty()) {
            if (width <= 0 && height <= 0) {
                width = natural.width() * kUnitsPerPx;
                height = natural.height() * kUnitsPerPx;
            } else if (width <= 0) {
                // Keeps the picture's proportions: 800 by 600 pixels at a height of 3000 gives a
                // width of 4000.
                width = height * natural.width() / natural.height();
            } else {
                height = width * natural.height() / natural.width();
            }
        }
    }
    // If the file gave no size, a missing side ends up as 0 and a given one keeps its value.
    b.box.width = std::max(0.0, width);
    b.box.height = std::max(0.0, height);
    const auto align = static_cast<TAlign>(node.Whole(TAttr::Align).value_or(0));
    b.box.x = (avail - b.box.width) * AlignFactor(align);
}

// Transparent wins over a colour. With no background set, the box keeps an empty optional and not
// a white fill.
void TLayouter::ApplyBackground(const TMarkupNode& node, TBox& box) {
    const auto color = node.Color(TAttr::BcgColor);
    if (color && !node.Switch(TAttr::Transparent).value_or(false))
        box.background = *color;
}

// Returns nothing when the attribute is absent, so the caller can leave its edge as it was. The
// colour passed in comes first, then the node's border colour, then black; the style stays solid.
std::optional<TBorderEdge> TLayouter::Edge(const TMarkupNode& node, TAttr attr, const TStyle& s,
                                           std::optional<QColor> color) {
    const auto v = node.Length(attr);
    if (!v)
        return std::nullopt;
    TBorderEdge e;
    e.width = ToUnits(*v, TLengthContext{LineHeight(s), 0.0});
    e.color = color ? *color : node.Color(TAttr::BorderColor).value_or(QColor(Qt::black));
    return e;
}

// Cheap enough to call often: only every 16th call reads the clock, and the callback is asked only
// once the interval has passed. Without a callback the layout cannot be cancelled here. Cancelling
// throws, so it leaves all nested builders at once.
void TLayouter::Poll() {
    if (!keepGoing_ || (++polls_ & 15) != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastAsked_ < kPollInterval)
        return;
    lastAsked_ = now;
    if (!keepGoing_())
        throw ELayoutCancelled();
}

}  // namespace pagemarkup::layout_internal
