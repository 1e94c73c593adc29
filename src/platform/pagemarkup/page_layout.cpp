// The layout's driver: the page geometry from the page element, the passes
// (a second one when the page count changes the width of its number, one
// more for a long document to hand its pages over one by one), the
// section page numbers, the running elements and the page fields' widths.
//
// Takes: a markup document and the output device's options.
// Gives: finished pages (LayoutDocumentPages) or all of them
// (LayoutDocument), as page_layout.h describes.
// Relies on: the layouter and the paginator (layout_internal.h), which
// keep nothing between documents.

#include "platform/pagemarkup/page_layout.h"

#include "platform/pagemarkup/layout_internal.h"
#include "platform/pagemarkup/measuring_device.h"

#include <QFontMetricsF>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace pagemarkup {
namespace layout_internal {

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

namespace {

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
        : document_(document),
          layouter_(document, work_, options.keepGoing,
                    options.hyphenation != nullptr ? *options.hyphenation : SystemHyphenation()) {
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
}  // namespace layout_internal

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
    layout_internal::TDocumentLayout(document, options).Run(sink);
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