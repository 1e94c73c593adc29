#include "printout_text_check.h"

#include <QRectF>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include "golden_support.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/markup_values.h"
#include "platform/pagemarkup/page_layout.h"
#include "resources/embedded_resource.h"

namespace layouttest {

namespace {

using pagemarkup::TAttr;
using pagemarkup::TBox;
using pagemarkup::TBoxKind;
using pagemarkup::TElement;
using pagemarkup::TMarkupNode;

// Where a text comes from: whether it is placed on the sheet (a page header
// or footer) or flows, the markup line of the element whose box holds its
// lines, and its cell's place in its row (-1 outside a table).
using TSource = std::tuple<bool, int, int>;

// Rounding at the edges: a hair's breadth.
constexpr double kHair = 5.0;

// The text as it is compared: without blanks, no-break spaces among them,
// and without the marks that only steer line breaking.
QString Compared(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (!ch.isSpace() && ch != QChar(0x2060) && ch != QChar(0x00AD) && ch != QChar(0x200B))
            out += ch;
    return out;
}

struct TInputText {
    TSource source;
    QString text;
};

// The texts of the markup in its order, each with its source.
// A page header drawn only on the pages of a section of several
// (`onpages="several"`) is left out where no section has several pages.
void CollectInput(const TMarkupNode& node, bool placed, int cell, bool severalPages,
                  std::vector<TInputText>& texts) {
    int ordinal = 0;
    for (const auto& child : node.children) {
        const int childCell = node.element == TElement::TRow ? ordinal++ : cell;
        if (!severalPages && child->Whole(TAttr::OnPages).value_or(0) ==
                                 static_cast<int>(pagemarkup::TOnPages::Several))
            continue;
        const bool childPlaced =
            placed || (node.element == TElement::Body && child->Whole(TAttr::Position) == 1);
        if (child->element == TElement::Text) {
            texts.push_back({{placed, node.sourceLine, cell}, Compared(child->text)});
        } else if (child->element == TElement::TextRun) {
            // A `text` inside a paragraph is a run of the paragraph's lines.
            const int line = node.element == TElement::P ? node.sourceLine : child->sourceLine;
            for (const auto& inner : child->children)
                if (inner->element == TElement::Text)
                    texts.push_back({{childPlaced, line, cell}, Compared(inner->text)});
        } else {
            CollectInput(*child, childPlaced, childCell, severalPages, texts);
        }
    }
}

double Padding(const TMarkupNode* page, TAttr side) {
    if (page == nullptr)
        return 0.0;
    std::optional<pagemarkup::TLength> length = page->Length(side);
    if (!length)
        length = page->Length(TAttr::Padding);
    return length ? pagemarkup::ToUnits(*length, {}) : 0.0;
}

std::string Mm(double units) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", units / pagemarkup::kUnitsPerMm);
    return text;
}

// How far `ink` stands out of `area`, in words; empty when it does not.
std::string Outside(const QRectF& ink, const QRectF& area) {
    if (ink.bottom() > area.bottom() + kHair)
        return Mm(ink.bottom() - area.bottom()) + " mm below it";
    if (ink.top() < area.top() - kHair)
        return Mm(area.top() - ink.top()) + " mm above it";
    if (ink.left() < area.left() - kHair)
        return Mm(area.left() - ink.left()) + " mm left of it";
    if (ink.right() > area.right() + kHair)
        return Mm(ink.right() - area.right()) + " mm right of it";
    return {};
}

class TPageReader {
  public:
    TPageReader(const pagemarkup::TLayoutResult& layout, const pagemarkup::TLayoutPage& page,
                const QRectF& textArea, std::map<TSource, QString>& shown,
                std::vector<std::string>& faults)
        : layout_(layout), page_(page), textArea_(textArea), shown_(shown), faults_(faults) {}

    void Read(const TBox& box, const QTransform& toParent, bool flow, int cell) {
        QTransform turn;
        if (box.rotation != 0.0) {
            const QPointF centre(box.x + box.width / 2, box.y + box.height / 2);
            turn.translate(centre.x(), centre.y());
            turn.rotate(box.rotation);
            turn.translate(-centre.x(), -centre.y());
        }
        const QTransform toSheet = QTransform::fromTranslate(box.x, box.y) * turn * toParent;
        const QRectF sheet(0.0, 0.0, page_.sheet.width, page_.sheet.height);
        const QRectF area = flow ? textArea_ : sheet;
        if (flow) {
            // What the box itself draws: its background, its borders, its
            // rule or picture.
            const double border =
                std::max({box.left.width, box.top.width, box.right.width, box.bottom.width}) / 2.0;
            const bool drawn = box.background.has_value() || border > 0.0 ||
                               box.kind == TBoxKind::Image || box.kind == TBoxKind::Ellipse;
            QRectF ink;
            if (box.kind == TBoxKind::Rule)
                ink = QRectF(toSheet.map(QPointF(box.x1, box.y1)),
                             toSheet.map(QPointF(box.x2, box.y2)))
                          .normalized();
            else if (drawn && box.width > 0.0 && box.height > 0.0)
                ink = toSheet.mapRect(QRectF(0.0, 0.0, box.width, box.height))
                          .adjusted(border, border, -border, -border);
            if (box.kind == TBoxKind::Rule || !ink.isNull()) {
                const std::string where = Outside(ink, area);
                if (!where.empty())
                    faults_.push_back(On() + Name(box) + " outside the text area (" + where + ")");
            }
        }
        for (const pagemarkup::TTextLine& line : box.lines) {
            QString text;
            for (const pagemarkup::TTextRun& run : line.runs) {
                const QString runText = pagemarkup::RunText(run, layout_, page_.number);
                text += runText;
                if (run.field && (*run.field == pagemarkup::TFillType::PageNum ||
                                  *run.field == pagemarkup::TFillType::SectionPageNum))
                    numbers_.push_back(runText);
            }
            if (Compared(text).isEmpty())
                continue;
            const QRectF ink = toSheet.mapRect(QRectF(line.x, line.y, line.width, line.height));
            const std::string where = Outside(ink, area);
            if (!where.empty()) {
                faults_.push_back(On() + "\"" + text.trimmed().toStdString() + "\" outside the " +
                                  (flow ? "text area (" : "paper (") + where + ")");
                continue;
            }
            shown_[{!flow, box.sourceLine, cell}] += Compared(text);
            pageText_ += Compared(text);
        }
        int ordinal = 0;
        for (const TBox& child : box.children)
            Read(child, toSheet, flow, box.kind == TBoxKind::Row ? ordinal++ : cell);
    }

    // The page numbers the page shows.
    const std::vector<QString>& Numbers() const { return numbers_; }
    // Every text the page shows, as compared, in reading order.
    const QString& Text() const { return pageText_; }

  private:
    std::string On() const { return "page " + std::to_string(page_.number) + ": "; }
    static std::string Name(const TBox& box) {
        switch (box.kind) {
            case TBoxKind::Rule:
                return "a rule";
            case TBoxKind::Image:
                return "a picture";
            case TBoxKind::Cell:
                return "a cell (markup line " + std::to_string(box.sourceLine) + ")";
            default:
                return "a box (markup line " + std::to_string(box.sourceLine) + ")";
        }
    }

    const pagemarkup::TLayoutResult& layout_;
    const pagemarkup::TLayoutPage& page_;
    QRectF textArea_;
    std::map<TSource, QString>& shown_;
    std::vector<std::string>& faults_;
    std::vector<QString> numbers_;
    QString pageText_;
};

// The copy captions `page` shows, by their place in `captions`: each found
// in it that is not part of a longer one found there.
std::vector<std::size_t> CaptionsOn(const QString& page, const std::vector<QString>& captions) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < captions.size(); ++i)
        if (!captions[i].isEmpty() && page.contains(captions[i]))
            found.push_back(i);
    std::vector<std::size_t> shown;
    for (const std::size_t i : found)
        if (std::none_of(found.begin(), found.end(), [&](std::size_t other) {
                return captions[other] != captions[i] && captions[other].contains(captions[i]);
            }))
            shown.push_back(i);
    return shown;
}

// The values of `keys` in `section` of a language file's text: "key=value"
// lines between "[section]" and the next section.
std::vector<std::string> SectionValues(std::string_view text, std::string_view section,
                                       std::initializer_list<std::string_view> keys) {
    std::vector<std::string> values;
    bool inside = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + std::string(section) + "]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inside || equals == std::string_view::npos)
            continue;
        for (const std::string_view key : keys)
            if (line.substr(0, equals) == key)
                values.emplace_back(line.substr(equals + 1));
    }
    return values;
}

}  // namespace

TPageIdentity DocumentIdentity(const TMarkupLines& lines) {
    TPageIdentity identity;
    identity.name = pagemarkup::TMarkupDocument::Parse(Joined(lines)).Title().toStdString();
    for (const char* file : {"lang/pl.dlng", "lang/en.dlng", "lang/de.dlng"}) {
        const std::optional<std::string_view> text = resources::EmbeddedResource(file);
        if (!text)
            continue;
        for (std::string& caption : SectionValues(
                 *text, "COMMONS",
                 {"Original", "Copy", "OriginalCopy", "OriginalDup", "CopyDup", "OriginalCopyDup"}))
            identity.copyCaptions.push_back(std::move(caption));
        for (std::string& caption : SectionValues(*text, "CASHVOUCHER", {"Original", "Copy"}))
            identity.copyCaptions.push_back(std::move(caption));
    }
    // The slip's, which are Polish whatever the document's language.
    identity.copyCaptions.push_back("Odcinek dla banku zleceniobiorcy");
    identity.copyCaptions.push_back("Odcinek dla banku zleceniodawcy");
    std::vector<std::string>& captions = identity.copyCaptions;
    std::sort(captions.begin(), captions.end());
    captions.erase(std::unique(captions.begin(), captions.end()), captions.end());
    return identity;
}

std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines,
                                            const pagemarkup::TLayoutResult& layout) {
    return PrintoutTextFaults(lines, layout, DocumentIdentity(lines));
}

std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines,
                                            const pagemarkup::TLayoutResult& layout,
                                            const TPageIdentity& identity) {
    const QString name = Compared(QString::fromStdString(identity.name));
    std::vector<QString> captions;
    for (const std::string& caption : identity.copyCaptions)
        captions.push_back(Compared(QString::fromStdString(caption)));
    // The captions the first page of the section being read shows.
    std::vector<std::size_t> sectionCaptions;
    const pagemarkup::TMarkupDocument document = pagemarkup::TMarkupDocument::Parse(Joined(lines));
    const TMarkupNode* pageNode = document.Page();
    // The elements placed on the sheet itself: the page header and footer.
    std::set<int> placed;
    for (const auto& child : document.Body().children)
        if (child->Whole(TAttr::Position).value_or(0) == 1)
            placed.insert(child->sourceLine);

    std::vector<std::string> faults;
    std::map<TSource, QString> shown;
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        const double left = Padding(pageNode, TAttr::PaddingLeft);
        const double top = Padding(pageNode, TAttr::PaddingTop);
        const QRectF textArea(left, top,
                              page.sheet.width - left - Padding(pageNode, TAttr::PaddingRight),
                              page.sheet.height - top - Padding(pageNode, TAttr::PaddingBottom));
        TPageReader reader(layout, page, textArea, shown, faults);
        for (const TBox& box : page.sheet.children)
            reader.Read(box, QTransform(), placed.count(box.sourceLine) == 0, -1);
        if (page.sectionCount > 1) {
            const QString section = QString::number(page.sectionNumber);
            const QString number = QString::number(page.number);
            const std::vector<QString>& numbers = reader.Numbers();
            if (std::find(numbers.begin(), numbers.end(), section) == numbers.end() &&
                std::find(numbers.begin(), numbers.end(), number) == numbers.end())
                faults.push_back("page " + std::to_string(page.number) + ": no page number");
        }
        const std::string on = "page " + std::to_string(page.number) + ": no \"";
        if (!name.isEmpty() && !reader.Text().contains(name))
            faults.push_back(on + identity.name + "\"");
        for (const std::string& text : identity.onEveryPage)
            if (!reader.Text().contains(Compared(QString::fromStdString(text))))
                faults.push_back(on + text + "\"");
        if (page.sectionNumber == 1)
            sectionCaptions = CaptionsOn(reader.Text(), captions);
        for (const std::size_t caption : sectionCaptions)
            if (!reader.Text().contains(captions[caption]))
                faults.push_back(on + identity.copyCaptions[caption] + "\"");
    }

    const bool severalPages =
        std::any_of(layout.pages.begin(), layout.pages.end(),
                    [](const pagemarkup::TLayoutPage& page) { return page.sectionCount > 1; });
    std::vector<TInputText> input;
    CollectInput(document.Body(), false, -1, severalPages, input);
    std::map<TSource, qsizetype> read;
    for (const TInputText& text : input) {
        const QString& on = shown[text.source];
        qsizetype at = read[text.source];
        qsizetype found = 0;
        for (; found < text.text.size(); ++found, ++at) {
            at = on.indexOf(text.text[found], at);
            if (at < 0)
                break;
        }
        if (found < text.text.size()) {
            faults.push_back("lost: \"" + text.text.mid(found, 40).toStdString() +
                             "\" (markup line " + std::to_string(std::get<1>(text.source)) + ")");
            continue;
        }
        read[text.source] = at;
    }
    return faults;
}

std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines) {
    return PrintoutTextFaults(lines, DocumentIdentity(lines));
}

std::vector<std::string> PrintoutTextFaults(const TMarkupLines& lines,
                                            const TPageIdentity& identity) {
    EnsureGuiApp();
    return PrintoutTextFaults(
        lines, pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(Joined(lines))),
        identity);
}

}  // namespace layouttest
