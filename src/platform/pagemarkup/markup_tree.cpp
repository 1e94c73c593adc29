#include "platform/pagemarkup/markup_tree.h"

#include <pugixml.hpp>

#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace pagemarkup {

namespace markup_store {

// Runs of items kept in blocks of `block` items (a longer run in a block of
// its own), each run in one piece.
template <typename T>
class TBlocks {
  public:
    explicit TBlocks(std::size_t block) : block_(block) {}

    TNodeItems<T> Keep(std::vector<T>& items) { return Keep(items.data(), items.size()); }

    // Moves `count` items from `items` into the blocks.
    TNodeItems<T> Keep(T* items, std::size_t count) {
        if (count == 0)
            return {};
        if (blocks_.empty() || used_ + count > room_) {
            room_ = std::max(block_, count);
            blocks_.push_back(std::make_unique<T[]>(room_));
            if (blocks_.size() == 1)
                firstRoom_ = room_;
            used_ = 0;
        }
        T* at = blocks_.back().get() + used_;
        std::move(items, items + count, at);
        used_ += count;
        return TNodeItems<T>(at, static_cast<std::uint32_t>(count));
    }

    // Lets every run go, keeping the first block for the next ones.
    void Clear() {
        if (blocks_.size() > 1)
            blocks_.resize(1);
        used_ = 0;
        room_ = blocks_.empty() ? 0 : firstRoom_;
    }

  private:
    std::size_t block_;
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t room_ = 0, used_ = 0, firstRoom_ = 0;
};

struct TMarkupDocumentStore {
    std::deque<TMarkupNode> nodes;
    TBlocks<TAttrValue> attrs{64};
    TBlocks<const TMarkupNode*> children{4096};
};

// Where a packed row's cells lie in `TPackedRows::bytes`, and how many.
struct TPackedRow {
    std::size_t at = 0;
    std::uint32_t cells = 0;
};

// The cells of packed rows. Each node, its descendants after it: its
// element (a byte), its line less the row's (a number), then for a text its
// UTF-8 bytes after their count, for an element its attributes (a number:
// 0 for none, else one past their index in `attrs`) and its children after
// their count. Numbers are written seven bits to a byte, low bits first.
struct TPackedRows {
    std::string bytes;
    std::vector<TNodeItems<TAttrValue>> attrs;
    std::unordered_map<const TMarkupNode*, TPackedRow> rows;
};

void PutNumber(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

std::uint64_t TakeNumber(const char*& at) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
}

// A line less the row's as a number: lines before the row's (never written)
// would come out odd.
std::uint64_t LineNumber(int line, int rowLine) {
    const std::int64_t d = static_cast<std::int64_t>(line) - rowLine;
    return d >= 0 ? static_cast<std::uint64_t>(d) * 2 : static_cast<std::uint64_t>(-d) * 2 - 1;
}

int LineOfNumber(std::uint64_t number, int rowLine) {
    const auto half = static_cast<std::int64_t>(number / 2);
    return static_cast<int>(rowLine + ((number & 1) != 0 ? -half - 1 : half));
}

void Pack(const TMarkupNode& node, int rowLine, TBlocks<TAttrValue>& attrs, TPackedRows& packed) {
    std::string& out = packed.bytes;
    out += static_cast<char>(node.element);
    PutNumber(out, LineNumber(node.sourceLine, rowLine));
    if (node.element == TElement::Text) {
        const QByteArray utf8 = node.text.toUtf8();
        PutNumber(out, static_cast<std::uint64_t>(utf8.size()));
        out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        return;
    }
    if (node.attrs.empty()) {
        PutNumber(out, 0);
    } else {
        std::vector<TAttrValue> copy(node.attrs.begin(), node.attrs.end());
        packed.attrs.push_back(attrs.Keep(copy));
        PutNumber(out, packed.attrs.size());
    }
    PutNumber(out, node.children.size());
    for (const TMarkupNode* child : node.children)
        Pack(*child, rowLine, attrs, packed);
}

// Builds a packed node and its descendants into `store`; `stack` holds the
// children of the nodes being built.
const TMarkupNode* Unpack(const char*& at, int rowLine, const TPackedRows& packed,
                          TMarkupDocumentStore& store, std::vector<const TMarkupNode*>& stack) {
    TMarkupNode* node = &store.nodes.emplace_back();
    node->element = static_cast<TElement>(static_cast<unsigned char>(*at++));
    node->sourceLine = LineOfNumber(TakeNumber(at), rowLine);
    if (node->element == TElement::Text) {
        const auto size = static_cast<qsizetype>(TakeNumber(at));
        node->text = QString::fromUtf8(at, size);
        at += size;
        return node;
    }
    if (const std::uint64_t attrs = TakeNumber(at); attrs > 0)
        node->attrs = packed.attrs[attrs - 1];
    const std::uint64_t count = TakeNumber(at);
    const std::size_t first = stack.size();
    for (std::uint64_t i = 0; i < count; ++i)
        stack.push_back(Unpack(at, rowLine, packed, store, stack));
    node->children = store.children.Keep(stack.data() + first, stack.size() - first);
    stack.resize(first);
    return node;
}

}  // namespace markup_store

struct TMarkupDocument::TStore : markup_store::TMarkupDocumentStore {
    markup_store::TPackedRows packed;
};

struct TRowCells::TStore : markup_store::TMarkupDocumentStore {
    TStore() { children = markup_store::TBlocks<const TMarkupNode*>(256); }
    std::vector<const TMarkupNode*> stack;
};

namespace {

enum class TKind : std::uint8_t { Length, Color, Switch, Angle, Whole, Keyword, FreeText, Border };

struct TAttrInfo {
    const char* name;
    TAttr attr;
    TKind kind;
};

constexpr TAttrInfo kAttrs[] = {
    {"autodimensions", TAttr::AutoDimensions, TKind::Switch},
    {"adjustpadding", TAttr::AdjustPadding, TKind::Switch},
    {"width", TAttr::Width, TKind::Length},
    {"height", TAttr::Height, TKind::Length},
    {"padding", TAttr::Padding, TKind::Length},
    {"padding-left", TAttr::PaddingLeft, TKind::Length},
    {"padding-top", TAttr::PaddingTop, TKind::Length},
    {"padding-right", TAttr::PaddingRight, TKind::Length},
    {"padding-bottom", TAttr::PaddingBottom, TKind::Length},
    {"interln", TAttr::Interln, TKind::Length},
    {"fontface", TAttr::FontFace, TKind::FreeText},
    {"fontsize", TAttr::FontSize, TKind::Length},
    {"fontcolor", TAttr::FontColor, TKind::Color},
    {"fontbold", TAttr::FontBold, TKind::Switch},
    {"fontitalic", TAttr::FontItalic, TKind::Switch},
    {"fontunderline", TAttr::FontUnderline, TKind::Switch},
    {"bordercolor", TAttr::BorderColor, TKind::Color},
    {"align", TAttr::Align, TKind::Keyword},
    {"position", TAttr::Position, TKind::Keyword},
    {"left", TAttr::Left, TKind::Length},
    {"top", TAttr::Top, TKind::Length},
    {"transparent", TAttr::Transparent, TKind::Switch},
    {"breakable", TAttr::Breakable, TKind::Switch},
    {"border", TAttr::Border, TKind::Border},
    {"border-top", TAttr::BorderTop, TKind::Border},
    {"border-right", TAttr::BorderRight, TKind::Border},
    {"border-left", TAttr::BorderLeft, TKind::Border},
    {"border-bottom", TAttr::BorderBottom, TKind::Border},
    {"cellborder-left", TAttr::CellBorderLeft, TKind::Border},
    {"cellborder-right", TAttr::CellBorderRight, TKind::Border},
    {"cellborder-bottom", TAttr::CellBorderBottom, TKind::Border},
    {"cellbordercolor", TAttr::CellBorderColor, TKind::Color},
    {"cellpadding", TAttr::CellPadding, TKind::Length},
    {"cellpadding-top", TAttr::CellPaddingTop, TKind::Length},
    {"cellpadding-bottom", TAttr::CellPaddingBottom, TKind::Length},
    {"margin", TAttr::Margin, TKind::Length},
    {"margin-top", TAttr::MarginTop, TKind::Length},
    {"margin-bottom", TAttr::MarginBottom, TKind::Length},
    {"textalign", TAttr::TextAlign, TKind::Keyword},
    {"bcgcolor", TAttr::BcgColor, TKind::Color},
    {"colspan", TAttr::ColSpan, TKind::Whole},
    {"rowspan", TAttr::RowSpan, TKind::Whole},
    {"borderstyle-bottom", TAttr::BorderStyleBottom, TKind::Keyword},
    {"valign", TAttr::VAlign, TKind::Keyword},
    {"rotation", TAttr::Rotation, TKind::Angle},
    {"negativecoordinatesmode", TAttr::NegativeCoordinatesMode, TKind::Keyword},
    {"filltype", TAttr::FillType, TKind::Keyword},
    {"x1", TAttr::X1, TKind::Length},
    {"y1", TAttr::Y1, TKind::Length},
    {"x2", TAttr::X2, TKind::Length},
    {"y2", TAttr::Y2, TKind::Length},
    {"pensize", TAttr::PenSize, TKind::Length},
    {"penstyle", TAttr::PenStyle, TKind::Keyword},
    {"pencolor", TAttr::PenColor, TKind::Color},
    {"src", TAttr::Src, TKind::FreeText},
    {"scaling", TAttr::Scaling, TKind::Keyword},
    {"header", TAttr::Header, TKind::Switch},
    {"keepwithprevious", TAttr::KeepWithPrevious, TKind::Switch},
    {"keepwithnext", TAttr::KeepWithNext, TKind::Switch},
    {"onpages", TAttr::OnPages, TKind::Keyword},
    {"lang", TAttr::Lang, TKind::FreeText},
    {"hyphenate", TAttr::Hyphenate, TKind::Switch},
};

// Keyword values by attribute; the code stored is the index in the list,
// which for alignments matches TAlign and for pen styles TLineStyle.
struct TKeywords {
    TAttr attr;
    std::array<const char*, 7> words;
};

constexpr TKeywords kKeywords[] = {
    {TAttr::TextAlign, {"left", "center", "right", nullptr, nullptr}},
    {TAttr::Align, {"left", "center", "right", nullptr, nullptr}},
    {TAttr::VAlign, {"top", "middle", "bottom", nullptr, nullptr}},
    {TAttr::Position, {"static", "absolute", nullptr, nullptr, nullptr}},
    {TAttr::PenStyle, {"solid", "dot", "dash", nullptr, nullptr}},
    {TAttr::BorderStyleBottom, {"solid", "dot", "dash", nullptr, nullptr}},
    {TAttr::NegativeCoordinatesMode, {"fromfaredge", "crossing", nullptr, nullptr, nullptr}},
    {TAttr::Scaling, {"fast", "quality", nullptr, nullptr, nullptr}},
    {TAttr::FillType,
     {"pagenum", "pagecount", "date", "time", "datetime", "sectionpagenum", "sectionpagecount"}},
    {TAttr::OnPages, {"first", "all", "several", nullptr, nullptr}},
};

struct TElementInfo {
    const char* name;
    TElement element;
};

constexpr TElementInfo kElements[] = {
    {"document", TElement::Document}, {"head", TElement::Head},
    {"title", TElement::Title},       {"page", TElement::Page},
    {"body", TElement::Body},         {"pagebreak", TElement::PageBreak},
    {"table", TElement::Table},       {"columns", TElement::Columns},
    {"col", TElement::Col},           {"trow", TElement::TRow},
    {"tcell", TElement::TCell},       {"p", TElement::P},
    {"text", TElement::TextRun},      {"textfield", TElement::TextField},
    {"div", TElement::Div},           {"line", TElement::Line},
    {"ellipse", TElement::Ellipse},   {"img", TElement::Img},
};

const char* ElementName(TElement e) {
    for (const auto& info : kElements)
        if (info.element == e)
            return info.name;
    return "#text";
}

bool IsFlowChild(TElement e) {
    switch (e) {
        case TElement::Text:
        case TElement::P:
        case TElement::Table:
        case TElement::TextRun:
        case TElement::TextField:
        case TElement::Div:
        case TElement::Line:
        case TElement::Ellipse:
        case TElement::Img:
            return true;
        default:
            return false;
    }
}

// Whether `child` may stand directly inside `parent`.
bool MayContain(TElement parent, TElement child) {
    switch (parent) {
        case TElement::Document:
            return child == TElement::Head || child == TElement::Page || child == TElement::Body;
        case TElement::Head:
            return child == TElement::Title;
        case TElement::Title:
        case TElement::TextRun:
            return child == TElement::Text;
        case TElement::Body:
            return IsFlowChild(child) || child == TElement::PageBreak;
        case TElement::TCell:
        case TElement::Div:
            return IsFlowChild(child);
        case TElement::P:
            return child == TElement::Text || child == TElement::TextRun ||
                   child == TElement::TextField;
        case TElement::Table:
            return child == TElement::Columns || child == TElement::TRow;
        case TElement::Columns:
            return child == TElement::Col;
        case TElement::TRow:
            return child == TElement::TCell;
        default:
            return false;
    }
}

// Decodes the five named entities of XML and character references; the
// markup writers produce nothing else, so any other entity is an error
// rather than text printed with its ampersand.
std::string DecodeEntities(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out += raw[i];
            continue;
        }
        const std::size_t end = raw.find(';', i);
        if (end == std::string_view::npos || end - i > 12)
            throw EPageMarkupError("unknown entity " + std::string(raw.substr(i, 12)));
        const std::string_view name = raw.substr(i + 1, end - i - 1);
        const std::string_view whole = raw.substr(i, end - i + 1);
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool done = false;
        for (const auto& [n, c] : kNamed)
            if (name == n) {
                out += c;
                done = true;
            }
        if (!done && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            char32_t code = 0;
            bool ok = !digits.empty() && digits.size() <= 8;
            for (char d : digits) {
                int v = -1;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                if (v < 0) {
                    ok = false;
                    break;
                }
                code = code * (hex ? 16 : 10) + static_cast<char32_t>(v);
            }
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const QString ch = QString::fromUcs4(&code, 1);
                out += ch.toUtf8().toStdString();
                done = true;
            }
        }
        if (!done)
            throw EPageMarkupError("unknown entity " + std::string(whole));
        i = end;
    }
    return out;
}

class TBuilder {
  public:
    // The offsets of the line breaks are found once: counting them from the
    // start of the text for every node made building quadratic in the length
    // of the markup.
    TBuilder(std::string_view source, markup_store::TMarkupDocumentStore& store,
             markup_store::TPackedRows& packed, std::size_t packedRowsFrom)
        : store_(&store), main_(store), packed_(packed), packedRowsFrom_(packedRowsFrom) {
        for (std::size_t i = source.find('\n'); i != std::string_view::npos;
             i = source.find('\n', i + 1))
            breaks_.push_back(i);
    }

    // The 1-based line of a byte offset into the text (offsets past the end
    // count as the end); 0 for an unknown (negative) offset.
    int LineOf(std::ptrdiff_t offset) const {
        if (offset < 0)
            return 0;
        // Line breaks before the offset: the line is one past their count.
        const auto before =
            std::lower_bound(breaks_.begin(), breaks_.end(), static_cast<std::size_t>(offset));
        return 1 + static_cast<int>(before - breaks_.begin());
    }

    [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& message) const {
        throw EPageMarkupError("page markup, line " + std::to_string(LineOf(node.offset_debug())) +
                               ": " + message);
    }

    TMarkupNode* Build(const pugi::xml_node& xml, TElement parent) {
        TMarkupNode* node = &store_->nodes.emplace_back();
        node->sourceLine = LineOf(xml.offset_debug());
        if (xml.type() == pugi::node_pcdata || xml.type() == pugi::node_cdata) {
            node->element = TElement::Text;
            try {
                node->text = Shared(xml.type() == pugi::node_cdata
                                        ? QString::fromUtf8(xml.value())
                                        : QString::fromStdString(DecodeEntities(xml.value())));
            } catch (const EPageMarkupError& e) {
                Fail(xml, e.what());
            }
            return node;
        }
        const char* name = xml.name();
        const auto found =
            std::find_if(std::begin(kElements), std::end(kElements),
                         [&](const TElementInfo& i) { return std::strcmp(i.name, name) == 0; });
        if (found == std::end(kElements))
            Fail(xml, std::string("unknown element <") + name + ">");
        node->element = found->element;
        if (parent != TElement::Text && !MayContain(parent, node->element))
            Fail(xml,
                 std::string("<") + name + "> cannot stand inside <" + ElementName(parent) + ">");
        std::vector<TAttrValue> attrs;
        for (const pugi::xml_attribute& a : xml.attributes())
            attrs.push_back(ReadAttribute(xml, a));
        node->attrs = store_->attrs.Keep(attrs);
        // The rows of a long table are packed; of a table inside a packed
        // row, they are not.
        bool packRows = false;
        if (node->element == TElement::Table && store_ == &main_) {
            const auto rows = xml.children("trow");
            packRows = static_cast<std::size_t>(std::distance(rows.begin(), rows.end())) >=
                       packedRowsFrom_;
        }
        std::vector<const TMarkupNode*> children;
        for (const pugi::xml_node& child : xml.children()) {
            if (child.type() == pugi::node_comment || child.type() == pugi::node_pi)
                continue;
            const bool isText =
                child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata;
            if (isText && !KeepsBlankText(node->element) && IsBlank(child.value()))
                continue;  // line structure between elements, not content
            if (isText && !MayContain(node->element, TElement::Text))
                Fail(child, std::string("text cannot stand inside <") + name + ">");
            if (packRows && child.type() == pugi::node_element &&
                std::strcmp(child.name(), "trow") == 0)
                children.push_back(BuildPacked(child, node->element));
            else
                children.push_back(Build(child, node->element));
        }
        node->children = store_->children.Keep(children);
        return node;
    }

  private:
    // A row of a long table: built aside (so that it is checked as any
    // other), then kept packed, or built again into the tree when it holds
    // a picture or a text field.
    TMarkupNode* BuildPacked(const pugi::xml_node& xml, TElement parent) {
        scratch_.nodes.clear();
        scratch_.attrs.Clear();
        scratch_.children.Clear();
        store_ = &scratch_;
        const TMarkupNode* built = nullptr;
        try {
            built = Build(xml, parent);
        } catch (...) {
            store_ = &main_;
            throw;
        }
        store_ = &main_;
        for (const TMarkupNode& n : scratch_.nodes)
            if (n.element == TElement::Img || n.element == TElement::TextField)
                return Build(xml, parent);
        TMarkupNode* row = &main_.nodes.emplace_back();
        row->element = built->element;
        row->sourceLine = built->sourceLine;
        std::vector<TAttrValue> attrs(built->attrs.begin(), built->attrs.end());
        row->attrs = main_.attrs.Keep(attrs);
        markup_store::TPackedRow& place = packed_.rows[row];
        place.at = packed_.bytes.size();
        place.cells = static_cast<std::uint32_t>(built->children.size());
        for (const TMarkupNode* cell : built->children)
            markup_store::Pack(*cell, row->sourceLine, main_.attrs, packed_);
        return row;
    }

    static bool KeepsBlankText(TElement e) {
        return e == TElement::P || e == TElement::TextRun || e == TElement::Title;
    }

    static bool IsBlank(const char* s) {
        for (; *s; ++s)
            if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n')
                return false;
        return true;
    }

    // A text that came lately (a date, a rate, a name in a register's
    // rows) is shared with the node that had it before rather than held
    // again; the texts remembered are let go when they are this many.
    static constexpr qsizetype kSharedTexts = 8192;

    QString Shared(QString text) {
        if (text.size() > 64)
            return text;
        if (const auto found = shared_.constFind(text); found != shared_.constEnd())
            return *found;
        if (shared_.size() >= kSharedTexts)
            shared_.clear();
        shared_.insert(text);
        return text;
    }

    TAttrValue ReadAttribute(const pugi::xml_node& xml, const pugi::xml_attribute& a) {
        const char* name = a.name();
        const auto info =
            std::find_if(std::begin(kAttrs), std::end(kAttrs),
                         [&](const TAttrInfo& i) { return std::strcmp(i.name, name) == 0; });
        if (info == std::end(kAttrs))
            Fail(xml, std::string("unknown attribute ") + name + " on <" + xml.name() + ">");
        TAttrValue value;
        value.attr = info->attr;
        std::string decoded;
        try {
            decoded = DecodeEntities(a.value());
        } catch (const EPageMarkupError& e) {
            Fail(xml, std::string(e.what()) + " in " + name + " of <" + xml.name() + ">");
        }
        const std::string_view text = decoded;
        try {
            switch (info->kind) {
                case TKind::Length:
                    value.length = ParseLength(text);
                    break;
                case TKind::Border:
                    // "0" is no line; any other value is the line's width.
                    value.length = ParseLength(text);
                    break;
                case TKind::Color:
                    value.color = ParseColor(text);
                    break;
                case TKind::Switch:
                    value.whole = ParseSwitch(text) ? 1 : 0;
                    break;
                case TKind::Angle:
                    value.number = ParseAngle(text);
                    break;
                case TKind::Whole:
                    value.whole = ParseWhole(text);
                    if (value.whole < 1 || value.whole > 1000)
                        throw EPageMarkupError("invalid span \"" + std::string(text) + "\"");
                    break;
                case TKind::Keyword:
                    value.whole = KeywordCode(info->attr, text);
                    break;
                case TKind::FreeText:
                    value.text = std::string(text);
                    break;
            }
        } catch (const EPageMarkupError& e) {
            Fail(xml, std::string(e.what()) + " in " + name + " of <" + xml.name() + ">");
        }
        return value;
    }

    static int KeywordCode(TAttr attr, std::string_view text) {
        for (const auto& k : kKeywords) {
            if (k.attr != attr)
                continue;
            for (std::size_t i = 0; i < k.words.size() && k.words[i]; ++i)
                if (text == k.words[i])
                    return static_cast<int>(i);
        }
        throw EPageMarkupError("invalid keyword \"" + std::string(text) + "\"");
    }

    std::vector<std::size_t> breaks_;
    // Where nodes are built: the document's store, or aside for a row to
    // be packed.
    markup_store::TMarkupDocumentStore* store_;
    markup_store::TMarkupDocumentStore& main_;
    markup_store::TMarkupDocumentStore scratch_;
    markup_store::TPackedRows& packed_;
    std::size_t packedRowsFrom_;
    QSet<QString> shared_;
};

const TMarkupNode* FindChild(const TMarkupNode& node, TElement e) {
    for (const auto& c : node.children)
        if (c->element == e)
            return c;
    return nullptr;
}

}  // namespace

const TAttrValue* TMarkupNode::Find(TAttr attr) const {
    for (const TAttrValue& a : attrs)
        if (a.attr == attr)
            return &a;
    return nullptr;
}

std::optional<TLength> TMarkupNode::Length(TAttr attr) const {
    if (const TAttrValue* a = Find(attr))
        return a->length;
    return std::nullopt;
}

std::optional<bool> TMarkupNode::Switch(TAttr attr) const {
    if (const TAttrValue* a = Find(attr))
        return a->whole != 0;
    return std::nullopt;
}

std::optional<QColor> TMarkupNode::Color(TAttr attr) const {
    if (const TAttrValue* a = Find(attr))
        return a->color;
    return std::nullopt;
}

std::optional<int> TMarkupNode::Whole(TAttr attr) const {
    if (const TAttrValue* a = Find(attr))
        return a->whole;
    return std::nullopt;
}

TMarkupDocument::TMarkupDocument() = default;
TMarkupDocument::TMarkupDocument(TMarkupDocument&&) noexcept = default;
TMarkupDocument& TMarkupDocument::operator=(TMarkupDocument&&) noexcept = default;
TMarkupDocument::~TMarkupDocument() = default;

TMarkupDocument TMarkupDocument::Parse(std::string_view utf8) {
    return Build(const_cast<char*>(utf8.data()), utf8.size(), false, kPackedRowsFrom);
}

TMarkupDocument TMarkupDocument::Parse(std::string_view utf8, std::size_t packedRowsFrom) {
    return Build(const_cast<char*>(utf8.data()), utf8.size(), false, packedRowsFrom);
}

TMarkupDocument TMarkupDocument::ParseInPlace(std::string& utf8) {
    return Build(utf8.data(), utf8.size(), true, kPackedRowsFrom);
}

std::size_t TMarkupDocument::CellCount(const TMarkupNode& row) const {
    if (row.children.empty()) {
        const auto found = store_->packed.rows.find(&row);
        if (found != store_->packed.rows.end())
            return found->second.cells;
    }
    return row.children.size();
}

TRowCells::TRowCells() = default;
TRowCells::TRowCells(TRowCells&&) noexcept = default;
TRowCells& TRowCells::operator=(TRowCells&&) noexcept = default;
TRowCells::~TRowCells() = default;

TNodeItems<const TMarkupNode*> TRowCells::Of(const TMarkupDocument& document,
                                             const TMarkupNode& row) {
    if (!row.children.empty())
        return row.children;
    if (row_ == &row)
        return cells_;
    const markup_store::TPackedRows& packed = document.store_->packed;
    const auto found = packed.rows.find(&row);
    if (found == packed.rows.end())
        return row.children;
    if (!store_)
        store_ = std::make_unique<TStore>();
    row_ = nullptr;
    store_->nodes.clear();
    store_->children.Clear();
    const char* at = packed.bytes.data() + found->second.at;
    std::vector<const TMarkupNode*>& stack = store_->stack;
    stack.clear();
    for (std::uint32_t i = 0; i < found->second.cells; ++i)
        stack.push_back(markup_store::Unpack(at, row.sourceLine, packed, *store_, stack));
    cells_ = store_->children.Keep(stack.data(), stack.size());
    stack.clear();
    row_ = &row;
    return cells_;
}

TMarkupDocument TMarkupDocument::Build(char* bytes, std::size_t size, bool inPlace,
                                       std::size_t packedRowsFrom) {
    std::string_view utf8(bytes, size);
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    TMarkupDocument doc;
    doc.store_ = std::make_unique<TStore>();
    // The lines are counted before pugixml, parsing in place, writes into
    // the bytes.
    TBuilder builder(utf8, *doc.store_, doc.store_->packed, packedRowsFrom);
    pugi::xml_document xml;
    const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_escapes;
    const pugi::xml_parse_result parsed =
        inPlace ? xml.load_buffer_inplace(const_cast<char*>(utf8.data()), utf8.size(), options,
                                          pugi::encoding_utf8)
                : xml.load_buffer(utf8.data(), utf8.size(), options, pugi::encoding_utf8);
    if (!parsed)
        throw EPageMarkupError("page markup, line " +
                               std::to_string(builder.LineOf(parsed.offset)) +
                               ": malformed markup: " + parsed.description());
    pugi::xml_node rootXml;
    for (const pugi::xml_node& n : xml.children()) {
        if (n.type() == pugi::node_element) {
            rootXml = n;
            break;
        }
    }
    if (!rootXml || std::strcmp(rootXml.name(), "document") != 0)
        throw EPageMarkupError("page markup: the root element must be <document>");

    doc.root_ = builder.Build(rootXml, TElement::Text);
    doc.body_ = FindChild(*doc.root_, TElement::Body);
    if (!doc.body_)
        throw EPageMarkupError("page markup: <document> has no <body>");
    doc.page_ = FindChild(*doc.root_, TElement::Page);
    if (const TMarkupNode* head = FindChild(*doc.root_, TElement::Head)) {
        if (const TMarkupNode* title = FindChild(*head, TElement::Title)) {
            for (const auto& c : title->children)
                doc.title_ += c->text;
            if (doc.title_.size() > 256) {
                qsizetype cut = 256;
                if (doc.title_.at(cut - 1).isHighSurrogate())
                    --cut;
                doc.title_.truncate(cut);
            }
        }
    }
    return doc;
}

}  // namespace pagemarkup
