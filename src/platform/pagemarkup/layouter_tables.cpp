// The layouter's tables: the grid of cells, the column widths, the font
// steps a table takes before it breaks a word, the rows' heights and
// breaks, and each row's boxes when it is placed on a page.
//
// Columns start from their shares of the table width. A word or number
// is never broken while the table can help it: the cells are laid out
// breaking lines only between words, and a column whose cell holds a
// word wider than the cell is widened to it, the room taken from the
// columns that have room to spare, in proportion to their shares. When
// the words cannot all fit the width, the whole table is set a size
// smaller, a step at a time; only when the smallest size does not fit
// either are words broken where the line ends.
//
// Takes: a table node, its style and the width it has.
// Gives: a block whose box is the table's frame; a table of the page's flow
// keeps its measured layout (TTableLayout) and gives its rows through
// RowBox when they are placed, any other table its rows at once.
// Relies on: the cells' contents laid out by the rest of the layouter, and
// on the line-reuse cache (layouter_lines.cpp) to lay a cell out again at
// another width cheaply.

#include "platform/pagemarkup/layout_internal.h"

#include <algorithm>
#include <cmath>

namespace pagemarkup::layout_internal {

bool TLayouter::FitColumns(const std::vector<double>& target, const std::vector<double>& least,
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

std::vector<double> TLayouter::BreakingWidths(const std::vector<double>& target,
                                              const std::vector<double>& least, double total) {
    const std::size_t n = target.size();
    // The columns whose words fit their shares keep them whole at their
    // least widths; the others share what is left.
    std::size_t most = n;  // the column asking most beyond its share
    for (std::size_t i = 0; i < n; ++i)
        if (least[i] > target[i] &&
            (most == n || least[i] - target[i] > least[most] - target[most]))
            most = i;
    if (most == n) {
        // None asks beyond its share: the width goes by what each asks.
        double asked = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            asked += std::max(least[i], target[i]);
        std::vector<double> widths(n);
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = asked > 0.0 ? std::max(least[i], target[i]) * total / asked : target[i];
        return widths;
    }
    // Each column asking beyond its share gets the same width `level`, but
    // never less than its share nor more than it asks: columns whose
    // widest words are alike end alike (amounts of one length at one
    // size), and the width the narrower ones do not need goes to those
    // whose words need it.
    const auto widthsAt = [&](double level) {
        std::vector<double> widths(least);
        for (std::size_t i = 0; i < n; ++i)
            if (least[i] > target[i])
                widths[i] = std::max(target[i], std::min(level, least[i]));
        return widths;
    };
    const auto sum = [](const std::vector<double>& widths) {
        double all = 0.0;
        for (double w : widths)
            all += w;
        return all;
    };
    if (sum(widthsAt(total)) <= total) {
        // Every word fits whole after all: the room left goes to the
        // column asking most.
        std::vector<double> widths = least;
        widths[most] += total - sum(widths);
        return widths;
    }
    // The widths grow with the level: the highest level that still fits.
    double low = 0.0, high = total;
    for (int i = 0; i < 60; ++i) {
        const double middle = (low + high) / 2.0;
        (sum(widthsAt(middle)) <= total ? low : high) = middle;
    }
    // What the halving leaves over goes to the columns at the level, alike,
    // so that the widths fill `total` exactly.
    std::vector<double> widths = widthsAt(low);
    std::size_t atLevel = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (least[i] > target[i] && widths[i] > target[i] && widths[i] < least[i])
            ++atLevel;
    const double left = total - sum(widths);
    if (atLevel > 0 && left > 0.0)
        for (std::size_t i = 0; i < n; ++i)
            if (least[i] > target[i] && widths[i] > target[i] && widths[i] < least[i])
                widths[i] += left / static_cast<double>(atLevel);
    return widths;
}

void TLayouter::BuildTable(const TMarkupNode& table, const TStyle& parentStyle, double avail,
                           TBlock& b, bool rowsLater) {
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
            rows.push_back(c);
        else if (c->element == TElement::Columns)
            for (const auto& col : c->children)
                cols.push_back(col);
    }
    std::vector<TCellSlot>& cells = t->cells;
    // One slot per cell: reserved at once, a long table's slots are not
    // held twice while they grow.
    std::size_t cellCount = 0;
    for (const TMarkupNode* row : rows)
        cellCount += document_.CellCount(*row);
    cells.reserve(cellCount);
    t->rowFirstCell.assign(rows.size() + 1, 0);
    int columnCount = static_cast<int>(cols.size());
    {
        // Per row, the columns that spans from above hold.
        std::vector<std::vector<bool>> taken(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            Poll();
            t->rowFirstCell[r] = cells.size();
            int c = 0;
            int at = 0;
            for (const TMarkupNode* cellNode : t->rowCells.Of(document_, *rows[r])) {
                while (c < static_cast<int>(taken[r].size()) && taken[r][c])
                    ++c;
                TCellSlot slot;
                slot.at = at++;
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
    // A try keeps a bit per cell and a number per row; its cells' measures
    // are taken as they are laid out.
    TTryMeasures laid;
    const auto layAgain = [&](const std::vector<double>& at, bool whole) {
        laid.Start(all, rows.size());
        LayCells(*t, 0, all, s, width, at, whole, keep,
                 [&](std::size_t i, const TCellMeasure& m) { laid.Add(cells[i], i, m); });
    };
    layAgain(widths, true);
    // Cells whose words stand far out of a long column's others: they
    // set their own text smaller rather than widen the column for all.
    std::vector<bool> outliers(all, false);
    for (int step = 0; Overruns(laid, outliers); ++step) {
        if (step > 0) {
            s.scale *= kShrinkFactor;
            widths = target;
            layAgain(widths, true);
            if (!Overruns(laid, outliers))
                break;
        }
        {
            TWidthAsks asks(*t, columnCount);
            LayCells(*t, 0, all, s, width, std::vector<double>(columnCount, 0.0), true, nullptr,
                     [&](std::size_t i, const TCellMeasure& m) { asks.Add(cells[i], i, m); });
            outliers = asks.Outliers(all);
            least = asks.LeastWidths(target, outliers);
        }
        if (FitColumns(target, least, width, widths)) {
            layAgain(widths, true);
            if (!Overruns(laid, outliers))
                break;
        }
        if (step == kShrinkSteps) {
            // The words do not fit even a size smaller: the columns whose
            // words can fit keep them whole, and the columns that must
            // break a word anyway share what is left.
            widths = BreakingWidths(target, least, width);
            wholeWords = false;
            layAgain(widths, false);
            std::fill(outliers.begin(), outliers.end(), false);
            break;
        }
    }
    // The outliers laid out for good: lines are final, and a word that
    // does not fit its line sets its cell smaller.
    if (std::find(outliers.begin(), outliers.end(), true) != outliers.end()) {
        wholeWords = false;
        layAgain(widths, false);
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
    rowHeight = std::move(laid.rowNeed);
    for (const auto& [i, need] : laid.spanNeed) {
        const TCellSlot& slot = cells[i];
        double spanned = 0.0;
        for (int r = slot.row; r < slot.row + slot.rowSpan; ++r)
            spanned += rowHeight[r];
        if (need > spanned)
            rowHeight[slot.row + slot.rowSpan - 1] += need - spanned;
    }
    laid = TTryMeasures();
    // Rows joined by a span end a group only where no span crosses, nor
    // where a row keeps with the row below it or the row below keeps with
    // it.
    std::vector<int> reach(rows.size(), 0);
    for (const TCellSlot& slot : cells)
        reach[slot.row] = std::max(reach[slot.row], slot.row + slot.rowSpan - 1);
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
        if (rows[r]->Switch(TAttr::KeepWithNext).value_or(false) ||
            rows[r + 1]->Switch(TAttr::KeepWithPrevious).value_or(false))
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

TBox TLayouter::RowBox(const TTableLayout& t, std::size_t r) {
    const bool outerWholeWords = wholeWords_;
    const double outerOverrun = overrun_;
    std::vector<TBox> boxes;
    LayCells(t, t.rowFirstCell[r], t.rowFirstCell[r + 1], t.style, t.width, t.widths, t.wholeWords,
             &boxes, {});
    wholeWords_ = outerWholeWords;
    overrun_ = outerOverrun;
    return RowBox(t, r, boxes, t.rowFirstCell[r]);
}

TBox TLayouter::RowBox(const TTableLayout& t, std::size_t r, std::vector<TBox>& boxes,
                       std::size_t first) {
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

void TLayouter::TTryMeasures::Start(std::size_t cells, std::size_t rows) {
    overran.assign(cells, false);
    rowNeed.assign(rows, 0.0);
    spanNeed.clear();
}

void TLayouter::TTryMeasures::Add(const TCellSlot& slot, std::size_t i, const TCellMeasure& m) {
    overran[i] = m.overrun > 0.0;
    if (slot.rowSpan == 1)
        rowNeed[static_cast<std::size_t>(slot.row)] =
            std::max(rowNeed[static_cast<std::size_t>(slot.row)], m.need);
    else
        spanNeed.emplace_back(i, m.need);
}

bool TLayouter::Overruns(const TTryMeasures& laid, const std::vector<bool>& outliers) {
    for (std::size_t i = 0; i < laid.overran.size(); ++i)
        if (laid.overran[i] && !outliers[i])
            return true;
    return false;
}

TLayouter::TWidthAsks::TWidthAsks(const TTableLayout& t, int columnCount)
    : t_(t),
      candidates_(static_cast<std::size_t>(columnCount), 0),
      widest_(static_cast<std::size_t>(columnCount)),
      overran_(static_cast<std::size_t>(columnCount)),
      others_(static_cast<std::size_t>(columnCount), kNone) {
    // Which cells may be outliers follows from the grid alone: counted
    // first, so that each column knows how many of its widest to keep.
    std::size_t row = t.rows.size();
    bool header = false;
    for (const TCellSlot& slot : t.cells) {
        if (static_cast<std::size_t>(slot.row) != row) {
            row = static_cast<std::size_t>(slot.row);
            header = t.rows[row]->Switch(TAttr::Header).value_or(false);
        }
        if (slot.colSpan == 1 && slot.rowSpan == 1 && row + 1 < t.rows.size() && !header)
            ++candidates_[static_cast<std::size_t>(slot.col)];
    }
}

void TLayouter::TWidthAsks::KeepWidest(std::vector<TAsk>& kept, std::size_t room, const TAsk& ask) {
    // The heap's top is the narrowest kept (`Wider` as the heap's "less").
    if (kept.size() < room) {
        kept.push_back(ask);
        std::push_heap(kept.begin(), kept.end(), Wider);
    } else if (Wider(ask, kept.front())) {
        std::pop_heap(kept.begin(), kept.end(), Wider);
        kept.back() = ask;
        std::push_heap(kept.begin(), kept.end(), Wider);
    }
}

void TLayouter::TWidthAsks::Add(const TCellSlot& slot, std::size_t i, const TCellMeasure& m) {
    const auto col = static_cast<std::size_t>(slot.col);
    const double need = m.padding + m.overrun;
    const bool candidate =
        slot.colSpan == 1 && slot.rowSpan == 1 &&
        static_cast<std::size_t>(slot.row) + 1 < t_.rows.size() &&
        !t_.rows[static_cast<std::size_t>(slot.row)]->Switch(TAttr::Header).value_or(false);
    if (candidate) {
        // At most this many of a column's cells are outliers: of its widest
        // that many and one more, at least one is not.
        const std::size_t room = candidates_[col] / 50 + 2;
        KeepWidest(widest_[col], room, {need, i});
        if (m.overrun > 0.0)
            KeepWidest(overran_[col], room, {need, i});
    } else if (m.overrun > 0.0) {
        if (slot.colSpan == 1)
            others_[col] = std::max(others_[col], need);
        else
            spans_.push_back({slot.col, slot.colSpan, need});
    }
}

std::vector<bool> TLayouter::TWidthAsks::Outliers(std::size_t cellCount) const {
    std::vector<bool> outliers(cellCount, false);
    for (std::size_t col = 0; col < widest_.size(); ++col) {
        if (candidates_[col] < kOutlierColumnCells)
            continue;
        const std::size_t allowed = candidates_[col] / 50 + 1;
        std::vector<TAsk> column = widest_[col];
        std::sort(column.begin(), column.end(), Wider);
        const double typical = column[allowed].need;
        if (typical <= 0.0)
            continue;
        for (std::size_t k = 0; k < allowed && column[k].need > typical * kOutlierExcess; ++k)
            outliers[column[k].cell] = true;
    }
    return outliers;
}

std::vector<double> TLayouter::TWidthAsks::LeastWidths(const std::vector<double>& target,
                                                       const std::vector<bool>& outliers) const {
    // A hair over the measured width, so that the same words fit again.
    constexpr double kSlack = 0.5;
    std::vector<double> least(target.size(), 0.0);
    for (std::size_t col = 0; col < overran_.size(); ++col) {
        double widest = others_[col];
        for (const TAsk& ask : overran_[col])
            if (!outliers[ask.cell])
                widest = std::max(widest, ask.need);
        if (widest != kNone)
            least[col] = widest + kSlack;
    }
    for (const TSpanAsk& span : spans_) {
        const double asked = span.asked + kSlack;
        double has = 0.0, shares = 0.0;
        for (int c = span.col; c < span.col + span.colSpan; ++c) {
            has += least[c];
            shares += target[c];
        }
        for (int c = span.col; c < span.col + span.colSpan && asked > has; ++c)
            least[c] += (asked - has) * (shares > 0.0 ? target[c] / shares : 1.0 / span.colSpan);
    }
    return least;
}

void TLayouter::LayCells(const TTableLayout& t, std::size_t begin, std::size_t end, const TStyle& s,
                         double width, const std::vector<double>& widths, bool wholeWords,
                         std::vector<TBox>* boxes,
                         const std::function<void(std::size_t, const TCellMeasure&)>& measured) {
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
    const QColor cellLineColor = table.Color(TAttr::CellBorderColor).value_or(QColor(Qt::black));
    int styledRow = -1;
    TStyle rowStyle;
    TNodeItems<const TMarkupNode*> rowCells;
    if (boxes != nullptr) {
        boxes->clear();
        boxes->resize(end - begin);
    }
    for (std::size_t i = begin; i < end; ++i) {
        const TCellSlot& slot = t.cells[i];
        const TMarkupNode& row = *t.rows[slot.row];
        if (slot.row != styledRow) {
            Poll();
            rowStyle = Derive(row, s);
            styledRow = slot.row;
            rowCells = t.rowCells.Of(document_, row);
        }
        const TMarkupNode& cell = *rowCells[static_cast<std::size_t>(slot.at)];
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

        TCellMeasure measure;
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
        if (measured)
            measured(i, measure);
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
}

}  // namespace pagemarkup::layout_internal
