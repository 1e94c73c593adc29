#pragma once

// The tree of a page-markup document: the eighteen elements, their
// attributes with values already checked and parsed, and the text between
// them. Built once from UTF-8 markup; layout reads it, never changes it.
// The rows of a long table keep their cells packed, not as nodes: a row's
// cells are read through TRowCells.

#include "platform/pagemarkup/markup_values.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pagemarkup {

enum class TElement : std::uint8_t {
    Text,  // a run of character data between tags, not an element
    Document,
    Head,
    Title,
    Page,
    Body,
    PageBreak,
    Table,
    Columns,
    Col,
    TRow,
    TCell,
    P,
    TextRun,  // the `text` element
    TextField,
    Div,
    Line,
    Ellipse,
    Img,
};

enum class TAttr : std::uint8_t {
    AutoDimensions,
    AdjustPadding,
    Width,
    Height,
    Padding,
    PaddingLeft,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    Interln,
    FontFace,
    FontSize,
    FontColor,
    FontBold,
    FontItalic,
    FontUnderline,
    BorderColor,
    Align,
    Position,
    Left,
    Top,
    Transparent,
    Breakable,
    Border,
    BorderTop,
    BorderRight,
    BorderLeft,
    BorderBottom,
    CellBorderLeft,
    CellBorderRight,
    CellBorderBottom,
    CellBorderColor,
    CellPadding,
    CellPaddingTop,
    CellPaddingBottom,
    Margin,
    MarginTop,
    MarginBottom,
    TextAlign,
    BcgColor,
    ColSpan,
    RowSpan,
    BorderStyleBottom,
    VAlign,
    Rotation,
    NegativeCoordinatesMode,
    FillType,
    X1,
    Y1,
    X2,
    Y2,
    PenSize,
    PenStyle,
    PenColor,
    Src,
    Scaling,
    Header,
    KeepWithPrevious,
    KeepWithNext,
    OnPages,
    Lang,
    Hyphenate,
};

enum class TAlign : std::uint8_t { Left, Center, Right };
enum class TLineStyle : std::uint8_t { Solid, Dot, Dash };
// Section page fields count the pages of one section only: a section runs
// from the start of the body or a `pagebreak` to the next `pagebreak`.
enum class TFillType : std::uint8_t {
    PageNum,
    PageCount,
    Date,
    Time,
    DateTime,
    SectionPageNum,
    SectionPageCount,
};
// Where an absolute element of `body` is drawn: on the page where the flow
// stands when it is read; on that page and every later page of its section;
// or so, but only when the section runs over several pages.
enum class TOnPages : std::uint8_t { First, All, Several };

// One parsed attribute value; which member holds it follows the attribute.
struct TAttrValue {
    TAttr attr{};
    TLength length;       // lengths, interln
    QColor color;         // colours
    double number = 0.0;  // angles
    int whole = 0;        // colspan, rowspan; also switches (0/1) and keyword codes
    std::string text;     // font face, image path
};

// A run of items the document keeps: a node's attributes or its children.
// It reads like a vector that cannot change; the items live as long as the
// document.
template <typename T>
class TNodeItems {
  public:
    TNodeItems() = default;
    TNodeItems(const T* items, std::uint32_t count) : items_(items), count_(count) {}
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const T& front() const { return items_[0]; }
    const T& back() const { return items_[count_ - 1]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    const T& at(std::size_t i) const {
        if (i >= count_)
            throw std::out_of_range("TNodeItems::at");
        return items_[i];
    }

  private:
    const T* items_ = nullptr;
    std::uint32_t count_ = 0;
};

struct TMarkupNode {
    TElement element = TElement::Text;
    int sourceLine = 0;  // 1-based line of the element in the markup
    QString text;        // character data of a Text node
    TNodeItems<TAttrValue> attrs;
    TNodeItems<const TMarkupNode*> children;

    const TAttrValue* Find(TAttr attr) const;
    std::optional<TLength> Length(TAttr attr) const;
    std::optional<bool> Switch(TAttr attr) const;
    std::optional<QColor> Color(TAttr attr) const;
    std::optional<int> Whole(TAttr attr) const;
};

class TMarkupDocument;

// The cells of a table's rows, one row at a time. The rows of a long table
// are kept packed (see TMarkupDocument::Parse): a few bytes a cell rather
// than a node for the cell and one for its text. Their cells are built into
// nodes here when the row is measured or laid out, and live until the next
// row is asked for. A row that is not packed gives its own children.
class TRowCells {
  public:
    TRowCells();
    TRowCells(TRowCells&&) noexcept;
    TRowCells& operator=(TRowCells&&) noexcept;
    ~TRowCells();

    TNodeItems<const TMarkupNode*> Of(const TMarkupDocument& document, const TMarkupNode& row);

  private:
    struct TStore;
    std::unique_ptr<TStore> store_;
    const TMarkupNode* row_ = nullptr;
    TNodeItems<const TMarkupNode*> cells_;
};

class TMarkupDocument {
  public:
    // A table of at least this many rows keeps its rows packed: the row
    // nodes stay in the tree with their attributes, but without children;
    // TRowCells gives their cells. A row holding a picture or a text field
    // is never packed, so a walk over the tree for pictures or page fields
    // misses nothing.
    static constexpr std::size_t kPackedRowsFrom = 64;

    // Parses UTF-8 markup (an XML declaration and a byte-order mark are
    // optional) and builds the tree. Throws EPageMarkupError with the line
    // number for malformed markup, an unknown element or attribute value, an
    // element where it cannot stand, or a document without `body`.
    static TMarkupDocument Parse(std::string_view utf8);
    // The same, parsing in the caller's bytes instead of a copy of them: a
    // report's markup is not held twice while its tree is built. The bytes
    // are left changed, to be dropped.
    static TMarkupDocument ParseInPlace(std::string& utf8);
    // Parse, packing the rows of tables of at least `packedRowsFrom` rows.
    static TMarkupDocument Parse(std::string_view utf8, std::size_t packedRowsFrom);

    TMarkupDocument();
    TMarkupDocument(TMarkupDocument&&) noexcept;
    TMarkupDocument& operator=(TMarkupDocument&&) noexcept;
    ~TMarkupDocument();

    // The `title` text, cut to at most 256 UTF-16 units (never inside a
    // surrogate pair); empty without a title.
    const QString& Title() const { return title_; }
    // The `page` element, or null when the document has none (defaults apply).
    const TMarkupNode* Page() const { return page_; }
    const TMarkupNode& Body() const { return *body_; }
    const TMarkupNode& Root() const { return *root_; }

    // How many cells a row has, packed or not.
    std::size_t CellCount(const TMarkupNode& row) const;

  private:
    friend class TRowCells;
    // The nodes, their attributes and their lists of children, in blocks
    // rather than one allocation each: a report of many pages has millions.
    struct TStore;
    static TMarkupDocument Build(char* utf8, std::size_t size, bool inPlace,
                                 std::size_t packedRowsFrom);

    std::unique_ptr<TStore> store_;
    const TMarkupNode* root_ = nullptr;
    const TMarkupNode* page_ = nullptr;
    const TMarkupNode* body_ = nullptr;
    QString title_;
};

}  // namespace pagemarkup
