// Pagination: blocks of a flow placed page by page.
//
// Takes: the flow's blocks (TLayouter::BuildFlow) and the page geometry.
// Gives: pages, each handed over once nothing more lands on it, numbered in
// the document but not yet within its section, and the running elements
// to draw on later pages (the driver, page_layout.cpp, finishes them).
// Relies on: each block's break offsets and keep flags, and on the
// layouter for absolute positions and for a table's rows, laid out only as
// they are placed.

#include "platform/pagemarkup/layout_internal.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pagemarkup::layout_internal {

namespace {

// How far down a box draws: its own height, or further where its children
// or lines reach below it (a cell spanning the rows below its own).
double Extent(const TBox& box) {
    double bottom = box.height;
    for (const TTextLine& line : box.lines)
        bottom = std::max(bottom, line.y + line.height);
    for (const TBox& child : box.children)
        bottom = std::max(bottom, child.y + Extent(child));
    return bottom;
}

// Whether a box may be cut in two: a picture, a rule, an ellipse or a turned
// box may not.
bool Divisible(const TBox& box) {
    return box.kind != TBoxKind::Image && box.kind != TBoxKind::Rule &&
           box.kind != TBoxKind::Ellipse && box.rotation == 0.0;
}

// What of a box no cut may pass through, as spans from `top` down (the box
// lying at `top`): each line of text, and what cannot be cut in two whole.
// Backgrounds and borders may be cut anywhere.
void SolidSpans(const TBox& box, double top, std::vector<std::pair<double, double>>& spans) {
    if (!Divisible(box)) {
        spans.emplace_back(top, top + Extent(box));
        return;
    }
    for (const TTextLine& line : box.lines)
        spans.emplace_back(top + line.y, top + line.y + line.height);
    for (const TBox& child : box.children)
        SolidSpans(child, top + child.y, spans);
}

// The deepest place above `room` and below `least` that cuts through none of
// `spans`: the foot of a line, or of a picture; 0 when there is none.
double DeepestFreeCut(std::vector<std::pair<double, double>>& spans, double least, double room) {
    // Lines set one under the other touch: a hair's overlap does not count.
    constexpr double kTouch = 0.5;
    std::sort(spans.begin(), spans.end());
    // reach[i]: the lowest foot of the spans [0, i), by their tops.
    std::vector<double> reach(spans.size() + 1, -std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < spans.size(); ++i)
        reach[i + 1] = std::max(reach[i], spans[i].second);
    double cut = 0.0;
    for (const auto& [top, bottom] : spans) {
        if (bottom <= least || bottom > room || bottom <= cut)
            continue;
        // A foot is free when nothing that starts above it reaches below it.
        const auto above = std::lower_bound(
            spans.begin(), spans.end(), bottom - kTouch,
            [](const std::pair<double, double>& span, double at) { return span.first < at; });
        if (reach[static_cast<std::size_t>(above - spans.begin())] <= bottom + kTouch)
            cut = bottom;
    }
    return cut;
}

// Cuts `box` at `cut` from its top, through no line of text: gives the part
// above, `cut` high at most, and leaves the part below in `box`, moved up by
// `cut`. A child that reaches across the cut is cut in two alike, both parts
// keeping its background and borders; one that may not be cut goes whole
// with the part it starts in.
TBox SplitAt(TBox& box, double cut) {
    TBox top = box;
    top.children.clear();
    top.lines.clear();
    top.height = std::min(box.height, cut);
    std::vector<TTextLine> lines;
    for (TTextLine& line : box.lines) {
        if (line.y < cut) {
            top.lines.push_back(std::move(line));
        } else {
            line.y -= cut;
            lines.push_back(std::move(line));
        }
    }
    box.lines = std::move(lines);
    std::vector<TBox> children;
    for (TBox& child : box.children) {
        if (child.y >= cut) {
            child.y -= cut;
            children.push_back(std::move(child));
        } else if (child.y + Extent(child) <= cut || !Divisible(child)) {
            top.children.push_back(std::move(child));
        } else {
            const double at = child.y;
            TBox upper = SplitAt(child, cut - at);
            upper.y = at;
            top.children.push_back(std::move(upper));
            child.y = 0.0;
            children.push_back(std::move(child));
        }
    }
    box.children = std::move(children);
    box.height = std::max(0.0, box.height - cut);
    return top;
}

// The room a table row keeps above its text: the least offset of what its
// cells hold (their top padding). The part of a row that continues on the
// next page gets it again, so its letters never touch the header's rule.
double RowTopRoom(const TBox& row) {
    if (row.kind != TBoxKind::Row)
        return 0.0;
    double room = 0.0;
    for (const TBox& cell : row.children) {
        double top = std::numeric_limits<double>::infinity();
        for (const TBox& content : cell.children)
            top = std::min(top, content.y);
        for (const TTextLine& line : cell.lines)
            top = std::min(top, line.y);
        if (top != std::numeric_limits<double>::infinity())
            room = std::max(room, top);
    }
    return room;
}

// Moves what the cells of a continued row hold down by `room`, the row and
// its cells growing alike.
void OpenRowTop(TBox& row, double room) {
    row.height += room;
    for (TBox& cell : row.children) {
        cell.height += room;
        for (TBox& content : cell.children)
            content.y += room;
        for (TTextLine& line : cell.lines)
            line.y += room;
    }
}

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

    // The first break below `cut`, or the foot of the box.
    double BreakAfter(double cut) const {
        for (std::size_t i = nextBreak_; i < breaks_.size(); ++i)
            if (breaks_[i] > cut)
                return breaks_[i];
        return height_;
    }

    // The deepest place at most `room` from the top, below `least`, that
    // cuts through no line of what lies above `limit`; 0 when there is none.
    // The rows of a table laid out row by row are laid out for it now, and
    // kept for the part they go to.
    double DeepestLineCutWithin(double least, double room, double limit) {
        if (rows_ != nullptr && layouter_ != nullptr) {
            std::size_t kept = 0;
            for (const uint32_t i : childLeft_) {
                if (childY_[i] < limit) {
                    carried_.push_back(layouter_->RowBox(*rows_, i));
                    carried_.back().y = childY_[i];
                } else {
                    childLeft_[kept++] = i;
                }
            }
            childLeft_.resize(kept);
        }
        std::vector<std::pair<double, double>> spans;
        for (const TBox& box : carried_)
            if (box.y < limit)
                SolidSpans(box, box.y, spans);
        if (rows_ == nullptr)
            for (const uint32_t i : childLeft_)
                if (childY_[i] < limit)
                    SolidSpans(children_[i], childY_[i], spans);
        for (const uint32_t i : lineLeft_)
            if (lineY_[i] < limit)
                spans.emplace_back(lineY_[i], lineY_[i] + lines_[i].height);
        return DeepestFreeCut(spans, least, room);
    }

    // The part above `cut` (what starts above it), `cut` high; the rest
    // moves up by `cut`, and breaks at or above the cut are dropped.
    TBox CutAt(double cut) {
        TBox part = header_;
        part.height = cut;
        TakeCarried(cut, part.children);
        if (rows_ != nullptr)
            TakeRows(cut, part.children);
        else
            TakeBoxes(cut, part.children);
        Take(lines_, lineY_, lineLeft_, cut, part.lines);
        height_ = height_ - cut;
        while (nextBreak_ < breaks_.size() && breaks_[nextBreak_] <= cut)
            ++nextBreak_;
        for (std::size_t i = nextBreak_; i < breaks_.size(); ++i)
            breaks_[i] -= cut;
        OpenContinuedRows();
        return part;
    }

    // What is left below the last cut, as one box.
    TBox TakeRest() {
        TBox rest = std::move(header_);
        rest.height = height_;
        TakeCarried(std::numeric_limits<double>::infinity(), rest.children);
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
    // Moves what lies above `cut` of the boxes laid out ahead into `into`
    // (dropped in a pass that only counts pages), a box across the cut cut
    // in two; the rest moves up by `cut`.
    void TakeCarried(double cut, std::vector<TBox>& into) {
        std::vector<TBox> left;
        for (TBox& box : carried_) {
            const bool give = rows_ == nullptr || materialize_ == nullptr || *materialize_;
            if (box.y >= cut) {
                box.y -= cut;
                left.push_back(std::move(box));
            } else if (box.y + Extent(box) <= cut || !Divisible(box)) {
                if (give)
                    into.push_back(std::move(box));
            } else {
                const double at = box.y;
                const double room = RowTopRoom(box);
                TBox upper = SplitAt(box, cut - at);
                upper.y = at;
                if (give)
                    into.push_back(std::move(upper));
                box.y = 0.0;
                Continued(left.size(), room);
                left.push_back(std::move(box));
            }
        }
        carried_ = std::move(left);
    }

    // Take for boxes: one that reaches across the cut is cut in two, its
    // lower part kept ahead of the others.
    void TakeBoxes(double cut, std::vector<TBox>& into) {
        std::size_t kept = 0;
        for (const uint32_t i : childLeft_) {
            TBox& child = children_[i];
            if (childY_[i] >= cut) {
                childY_[i] -= cut;
                childLeft_[kept++] = i;
            } else if (childY_[i] + Extent(child) <= cut || !Divisible(child)) {
                child.y = childY_[i];
                into.push_back(std::move(child));
            } else {
                const double room = RowTopRoom(child);
                TBox upper = SplitAt(child, cut - childY_[i]);
                upper.y = childY_[i];
                into.push_back(std::move(upper));
                child.y = 0.0;
                Continued(carried_.size(), room);
                carried_.push_back(std::move(child));
            }
        }
        childLeft_.resize(kept);
    }

    // Notes that carried_[at] is the lower part of a row cut in two, whose
    // cells keep `room` above their text.
    void Continued(std::size_t at, double room) {
        if (room <= 0.0)
            return;
        continued_.push_back(at);
        room_ = std::max(room_, room);
    }

    // The rows cut by the last cut open with their cells' top room on the
    // next page; all that lies below them moves down by it, breaks included.
    void OpenContinuedRows() {
        if (room_ <= 0.0) {
            continued_.clear();
            return;
        }
        std::vector<bool> cutHere(carried_.size(), false);
        for (const std::size_t at : continued_)
            cutHere[at] = true;
        for (std::size_t k = 0; k < carried_.size(); ++k) {
            if (cutHere[k])
                OpenRowTop(carried_[k], room_);
            else
                carried_[k].y += room_;
        }
        for (const uint32_t i : childLeft_)
            childY_[i] += room_;
        for (const uint32_t i : lineLeft_)
            lineY_[i] += room_;
        for (std::size_t i = nextBreak_; i < breaks_.size(); ++i)
            breaks_[i] += room_;
        height_ += room_;
        continued_.clear();
        room_ = 0.0;
    }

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
    // Boxes laid out ahead, or the lower parts of boxes cut in two, in their
    // order above the children not yet given out; `y` from the top left.
    std::vector<TBox> carried_;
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
    // The rows the cut being made leaves continued (indexes in carried_),
    // and the most top room among their cells.
    std::vector<std::size_t> continued_;
    double room_ = 0.0;
};

}  // namespace

TPaginator::TPaginator(TLayouter& layouter, const TPageGeometry& g, bool materialize,
                       std::function<void(TLayoutPage&&)> finished)
    : layouter_(layouter), g_(g), materialize_(materialize), finished_(std::move(finished)) {
    NewPage();
}

void TPaginator::Run(std::vector<TBlock>& blocks) {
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
            const auto onPages = static_cast<TOnPages>(b.node->Whole(TAttr::OnPages).value_or(0));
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
            // The room a page the block continues on has below the repeated
            // header.
            const double pageRoom = contentHeight - b.repeatedHeader.height;
            while (cutter.Height() > Remaining()) {
                // The deepest break that still fits; none fits: next page,
                // or when the page is empty, the first break (or none)
                // overruns it.
                double cut = cutter.DeepestBreakWithin(Remaining());
                // What would open the next page: when it is taller than a
                // page, it is cut between its lines, and this page keeps what
                // of it fits. The header rows go with a line of the rows
                // below them.
                const double next = cutter.BreakAfter(cut);
                const bool ownHeader = cut <= 0.0 && !continued;
                if (next - cut > (ownHeader ? contentHeight : pageRoom)) {
                    const double least = continued ? 0.0 : b.repeatedHeader.height;
                    const double between =
                        cutter.DeepestLineCutWithin(std::max(cut, least), Remaining(), next);
                    if (between > cut)
                        cut = between;
                }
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

double TPaginator::FollowerNeed(const std::vector<TBlock>& blocks, std::size_t i,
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
    need += last->keepTogether || last->breaks.empty() ? last->box.height : last->breaks.front();
    return need < contentHeight ? std::max(need, 1.0) : 0.0;
}

void TPaginator::RepeatHeader(const TBlock& b) {
    if (b.repeatedHeader.height <= 0.0)
        return;
    Place(TBox(b.repeatedHeader));
    onlyHeader_ = true;
}

void TPaginator::NewPage() {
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

void TPaginator::Overflow() {
    NewPage();
    openedByOverflow_ = true;
}

void TPaginator::Place(TBox&& box) {
    box.x += g_.padLeft;
    box.y += y_;
    y_ += box.height;
    Sheet().children.push_back(std::move(box));
    empty_ = false;
    onlyHeader_ = false;
}

}  // namespace pagemarkup::layout_internal
