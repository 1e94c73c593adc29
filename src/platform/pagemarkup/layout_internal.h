#pragma once

// What the layout's pieces share, for them alone: the styles and blocks a
// flow is built of, the text preparation for line breaking, the layouter
// (text_breaking.cpp, layouter.cpp, layouter_tables.cpp, layouter_lines.cpp)
// and the paginator (pagination.cpp). page_layout.cpp drives them; nothing
// outside this folder includes this header.

#include "platform/pagemarkup/hyphenation.h"
#include "platform/pagemarkup/layout_tree.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"

#include <QChar>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class QTextLayout;

namespace pagemarkup::layout_internal {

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
    // Whether a word broken between lines shows a hyphen there. Off, the
    // word breaks where its line ends and nothing is added to the text: a
    // value a reader copies (a transfer's title, a name) prints as typed.
    bool hyphenate = true;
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
    int at = 0;  // the cell's place among its row's cells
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
    // The cells of the row last laid out: a long table's rows are packed,
    // their cells built again for each row as it is laid out.
    mutable TRowCells rowCells;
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

// ---- Text preparation for line breaking (text_breaking.cpp) ----

// Marks, for line breaking only, where a line must not end: the runs given
// out carry no joiner.
constexpr QChar kWordJoiner(0x2060);
constexpr QChar kSoftHyphen(0x00AD);

// A number never breaks at its separators ("2,099.99" after the comma): a
// joiner follows each comma, point or apostrophe that stands between two
// digits.
void JoinNumbers(QString& text);

// Whether a line may break at this character without a hyphen.
bool IsBlank(QChar ch);

// Whether a word (a run without blanks; no-break spaces join) prints whole
// on one line, never hyphenated nor broken at its own hyphens, slashes or
// stops: an amount with its currency, a number, a date, a document number,
// a tax or account number (anything with a digit), an e-mail or web
// address, and a short word such as a currency code ("EUR"), which no
// syllable break could split.
bool KeptWhole(QStringView word);

// Joins the words of `text` that print whole: a joiner after each of their
// characters other than letters and digits that has more of the word after
// it, so that no line ends at their hyphens, slashes or stops
// ("FV/1/12/2026", "https://firma.pl/wersja-ostateczna"). A line may not
// end before such a character inside a word in any case.
void JoinKeptWords(QString& text);

// Whether a line that ends before `end` cuts a word: the characters on
// either side (joiners skipped) are both part of one.
bool CutsWord(const QString& text, qsizetype end);

// Marks with soft hyphens where the words of `text` that are wider than
// `lineWidth` may break: between syllables by the language's patterns in
// `hyphenation`; with
// no patterns for it, between any two letters, two from either end. Words
// that fit are left whole, without the soft hyphens the text itself may
// hold. `advance` gives a piece of text's advance in the text's font.
QString MarkSyllables(const QString& text, const std::function<double(const QString&)>& advance,
                      const THyphenation& hyphenation, const QString& language, double lineWidth);

// ---- The layouter ----

inline double AlignFactor(TAlign a) {
    return a == TAlign::Center ? 0.5 : a == TAlign::Right ? 1.0 : 0.0;
}

bool HasPageFields(const TMarkupNode& node);

// Builds blocks out of markup: the flow and its blocks (layouter.cpp), tables
// (layouter_tables.cpp), lines of text and the line-reuse cache
// (layouter_lines.cpp).
class TLayouter {
  public:
    TLayouter(const TMarkupDocument& document, TLayoutResult& result,
              std::function<bool()> keepGoing, const THyphenation& hyphenation)
        : document_(document),
          result_(result),
          keepGoing_(std::move(keepGoing)),
          hyphenation_(hyphenation) {}

    TStyle Derive(const TMarkupNode& node, const TStyle& parent) const;

    int FontIndex(const TStyle& s);

    int FindFontIndex(const TStyle& s, double size);

    double LineHeight(const TStyle& s);

    double Resolve(const TMarkupNode& node, TAttr attr, const TStyle& style, double percentBase,
                   double fallback);

    // Lays out the children of a flow container (body, cell, div) into blocks.
    std::vector<TBlock> BuildFlow(const TMarkupNode& container, const TStyle& style, double width);

    // Stacks blocks top to bottom inside a box of the given content width and
    // places its absolute blocks; returns the height of the flow.
    double Stack(std::vector<TBlock>& blocks, double width, std::optional<double> minHeight,
                 std::vector<TBox>& out);

    void PlaceAbsolute(TBlock& b, double containerWidth, double containerHeight);

    TBlock BuildBlock(const TMarkupNode& node, const TStyle& parentStyle, double avail,
                      bool absolute);

    void BuildParagraph(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b);

    void CollectInline(const TMarkupNode& node, const TStyle& s, std::vector<TInline>& runs);

    TInline FieldRun(const TMarkupNode& node, const TStyle& s);

    void BuildTextBox(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b);

    void BuildDiv(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b);

    void BuildShape(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b);

    // A picture's `width` and `height` of 0 (or left out) mean its natural
    // size at 96 dpi; when only one is given, the other keeps the proportions,
    // so a logo given a width is never squeezed. A file that cannot be read
    // takes only the room it was given.
    void BuildImage(const TMarkupNode& node, const TStyle& s, double avail, TBlock& b);

    void ApplyBackground(const TMarkupNode& node, TBox& box);

    // A border attribute as an edge; "0" (or any zero width) is no line.
    std::optional<TBorderEdge> Edge(const TMarkupNode& node, TAttr attr, const TStyle& s,
                                    std::optional<QColor> color);

    // ---- Tables (layouter_tables.cpp) ----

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
                           double total, std::vector<double>& widths);

    // Widths for a table whose widest words do not all fit `total`. A
    // column whose words fit its share gets their width (they stay whole).
    // The columns asking beyond their shares give up alike: each gets one
    // width, chosen so the widths fill `total`, but never less than its share
    // nor more than it asks. Columns of amounts of one length thus end at
    // one size, and the width a column does not need goes to the columns
    // whose words need it.
    static std::vector<double> BreakingWidths(const std::vector<double>& target,
                                              const std::vector<double>& least, double total);

    void BuildTable(const TMarkupNode& table, const TStyle& parentStyle, double avail, TBlock& b,
                    bool rowsLater);

    // Row `r` of a measured table, its cells laid out now.
    TBox RowBox(const TTableLayout& t, std::size_t r);

    // Row `r` of the table from the boxes of its cells; `boxes` holds the
    // boxes of the cells from `first` on.
    static TBox RowBox(const TTableLayout& t, std::size_t r, std::vector<TBox>& boxes,
                       std::size_t first = 0);

    // What one try of a table's column widths tells, a few numbers a row
    // rather than a measure per cell: which cells' words stood out of them
    // and how tall each row is. A long table is laid out at several widths
    // before its rows are placed; it holds one of these, not a cell's
    // measures for every cell of every try.
    struct TTryMeasures {
        std::vector<bool> overran;    // per cell: a word stood out of it
        std::vector<double> rowNeed;  // per row: what its one-row cells need
        // Cells over several rows, in cell order: the cell and its need.
        std::vector<std::pair<std::size_t, double>> spanNeed;
        void Start(std::size_t cells, std::size_t rows);
        void Add(const TCellSlot& slot, std::size_t i, const TCellMeasure& m);
    };

    static bool Overruns(const TTryMeasures& laid, const std::vector<bool>& outliers);

    // A column of at least this many body cells may leave its outliers out
    // of its width: those asking for more than this much over what the
    // column's others ask for, as long as they are no more than one in
    // fifty of them.
    static constexpr std::size_t kOutlierColumnCells = 20;
    static constexpr double kOutlierExcess = 1.05;

    // What the cells laid out at no width (where every word stands out by
    // its whole width) ask of their columns, gathered as they are laid out:
    // per column only its widest cells, as many as may be outliers and one
    // more, and the widest of the cells that never are.
    class TWidthAsks {
      public:
        TWidthAsks(const TTableLayout& t, int columnCount);
        void Add(const TCellSlot& slot, std::size_t i, const TCellMeasure& m);

        // Which cells stand out of their long column (one amount of
        // millions in a register of thousands): the widest ones beyond the
        // column's fiftieth widest by more than kOutlierExcess. Header rows,
        // the last row (where a list's sums stand) and cells spanning
        // columns never count.
        std::vector<bool> Outliers(std::size_t cellCount) const;

        // The least width of each column: what its cells' widest words and
        // their padding ask for, the outliers left out. A cell spanning
        // columns that ask for less widens them in proportion to their
        // shares.
        std::vector<double> LeastWidths(const std::vector<double>& target,
                                        const std::vector<bool>& outliers) const;

      private:
        // A cell and what it asks: its padding and how far its widest word
        // stands out.
        struct TAsk {
            double need = 0.0;
            std::size_t cell = 0;
        };
        // Wider first; of two alike, the earlier.
        static bool Wider(const TAsk& a, const TAsk& b) {
            return a.need > b.need || (a.need == b.need && a.cell < b.cell);
        }
        // Keeps `ask` among the `room` widest of `kept` (a heap whose top is
        // the narrowest kept).
        static void KeepWidest(std::vector<TAsk>& kept, std::size_t room, const TAsk& ask);

        const TTableLayout& t_;
        std::vector<std::size_t> candidates_;     // per column, its cells that may be outliers
        std::vector<std::vector<TAsk>> widest_;   // of those, the widest
        std::vector<std::vector<TAsk>> overran_;  // of those, the widest whose words stood out
        // Per column, the widest of its other one-column cells whose words
        // stood out; kNone when none did.
        static constexpr double kNone = std::numeric_limits<double>::lowest();
        std::vector<double> others_;
        struct TSpanAsk {
            int col = 0, colSpan = 1;
            double asked = 0.0;
        };
        std::vector<TSpanAsk> spans_;  // cells over several columns whose words stood out
    };

    // Lays out the cells [begin, end) of the table at the given column
    // widths, in the table's style `s`; with `wholeWords` lines break only
    // between words, and each cell notes how far its widest word stands out
    // of it, given to `measured` with the cell's index. The cells' boxes go
    // into `boxes` when it is given.
    void LayCells(const TTableLayout& t, std::size_t begin, std::size_t end, const TStyle& s,
                  double width, const std::vector<double>& widths, bool wholeWords,
                  std::vector<TBox>* boxes,
                  const std::function<void(std::size_t, const TCellMeasure&)>& measured);

    // ---- Lines of text (layouter_lines.cpp) ----

    // Whether a run (start, length) has nothing on a line starting at `start`
    // or on any line after it: a run with text ends at or before it, an
    // empty run (a field) stands before it.
    static bool RunEndsBefore(const std::pair<int, int>& run, int start);

    static std::vector<double> LineBreaks(const TBox& box);

    // Breaks the runs into lines of the width less the padding. While a
    // table tries its columns (`wholeWords_`), lines break only between
    // words, and a word wider than the line notes in `overrun_` how far it
    // stands out, when the line widens with its container
    // (`followsContainer`); else a word too wide for a line breaks where the
    // line ends.
    TBox LayoutLines(const std::vector<TInline>& runs, const TStyle& para, double width,
                     double padLeft, double padRight, TBoxKind kind, bool followsContainer = true);

    // Texts that come again in a table's cells (dates, rates, tax numbers,
    // names) are shaped once in each font: their lines noted are kept by
    // text, and the store is emptied when it holds this many, so that a
    // long table holds no more than a few pages' worth.
    static constexpr qsizetype kRememberedLines = 8192;

    void Recall(int font, const QString& text, TOneLine& known) const;

    void Remember(const QString& text, const TOneLine& known);

    // A cell's text laid out on more than one line at a width, kept by
    // everything its lines follow from, so that a text that comes again at
    // the same width (a customer's name and address in a register) is
    // broken into lines once.
    struct TWrappedKey {
        QString text;
        int font = 0, align = 0, kind = 0;
        double interln = 0.0, width = 0.0, padLeft = 0.0, padRight = 0.0;
        bool wholeWords = false, followsContainer = false;
        // Where a too wide word breaks, and whether with a hyphen.
        QString language;
        bool hyphenate = true;
        bool operator==(const TWrappedKey&) const = default;
    };
    // cppcheck-suppress unusedFunction ; QHash finds it by argument-dependent lookup
    friend size_t qHash(const TWrappedKey& key, size_t seed = 0) {
        return qHashMulti(seed, key.text, key.font, key.align, key.kind, key.interln, key.width,
                          key.padLeft, key.padRight, key.wholeWords, key.followsContainer,
                          key.language, key.hyphenate);
    }
    struct TWrapped {
        TBox box;
        double overrun = 0.0;  // what it adds to overrun_
    };

    TBox Wrapped(const QString& text, int font, const std::vector<TInline>& runs,
                 const TStyle& para, double width, double padLeft, double padRight, TBoxKind kind,
                 bool followsContainer);

    // How much room a line must have beyond its text's width for the text
    // to stay on it whatever the line breaker adds: the glyphs' overhang
    // past their advance, and a unit.
    double FitMargin(int font);

    // Words measured while lines are final (whether a word fits its line,
    // the widest word kept whole) come again in every row and every pass:
    // their advances are kept per font, the store emptied when it holds
    // this many.
    static constexpr qsizetype kRememberedWords = 16384;

    // A piece of text's advance in a font, as QFontMetricsF gives it.
    double WordAdvance(int font, const QString& word);

    // The text a run shows on its line: the text without its line ends'
    // carriage returns and without joiners and soft hyphens.
    static QString ShownText(const QString& text);

    // Whether a text of one run may be laid out from its line noted: no line
    // break inside, no blank at either end, something to show.
    static bool OneLineText(const QString& text);

    // Notes the line of a text laid out whole on one line: the line that
    // had room for it, or the line an unbreakable text overruns. A line
    // with its run placed is kept over one without.
    void Note(const TBox& box, const TInline& run, int font, double lineWidth, TOneLine& known);

    // The box LayoutWrapped gives for a text that fits its line, from its
    // line noted.
    TBox OneLine(const TOneLine& known, const TInline& run, const TStyle& para, double width,
                 double padLeft, double lineWidth, TBoxKind kind, bool followsContainer);

    // Lays the runs out into lines (see LayoutLines).
    TBox LayoutWrapped(const std::vector<TInline>& runs, const TStyle& para, double width,
                       double padLeft, double padRight, TBoxKind kind, bool followsContainer);

    // A paragraph is set no smaller than this part of its size to keep a
    // word whole; a word wider still breaks where the line ends.
    static constexpr double kLeastKeptScale = 0.2;

    // The width of the widest word of the runs that prints whole.
    double WidestKeptWord(const std::vector<TInline>& runs);

    TBox LayoutBrokenLines(const std::vector<TInline>& runs, const TStyle& para, double width,
                           double padLeft, double padRight, TBoxKind kind, bool followsContainer);

    // Keeps the glyphs of a text laid out alone on one line for the
    // painter. The text the layout shaped is the run's text with the
    // joiners and soft hyphens it got for the line breaker: they print
    // nothing, but the measuring font has no glyph for a joiner, so the
    // line holds an empty glyph of another font there. The glyphs are
    // taken from between them, in their places on the line.
    void KeepGlyphs(const QTextLayout& layout, const QString& text, TBox& box);

    // The width of the hyphen that the next line repeats when the run that
    // holds the hyphen at `at` is Polish and hyphenates; 0 otherwise.
    double RepeatedHyphenWidth(const std::vector<TInline>& runs,
                               const std::vector<std::pair<int, int>>& spans, int at);

    // Whether the run that holds the character at `at` shows a hyphen where
    // a line breaks a word of it.
    static bool HyphenatesAt(const std::vector<TInline>& runs,
                             const std::vector<std::pair<int, int>>& spans, int at);
    // Opens the line with the hyphen of the compound the line before broke,
    // `width` wide: the line's text moves right by it.
    static void RepeatHyphen(TTextLine& line, double width);

    // Ends the line's last run of text with a hyphen.
    void AddHyphen(TTextLine& line);

    void SetFieldText(QString text) { fieldText_ = std::move(text); }

    // Asks whether to go on when the last question is a while ago; throws
    // ELayoutCancelled when the answer is no.
    void Poll();

  private:
    static constexpr std::chrono::milliseconds kPollInterval{50};

    const TMarkupDocument& document_;
    TLayoutResult& result_;
    QString fieldText_;
    std::function<bool()> keepGoing_;
    const THyphenation& hyphenation_;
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

// ---- Pagination (pagination.cpp) ----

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
               std::function<void(TLayoutPage&&)> finished);

    // Stops laying the rows of such tables out from here on.
    void StopMaterializing() { materialize_ = false; }

    const std::vector<TRunning>& Running() const { return running_; }

    void Run(std::vector<TBlock>& blocks);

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
    static double FollowerNeed(const std::vector<TBlock>& blocks, std::size_t i,
                               double contentHeight);
    void RepeatHeader(const TBlock& b);
    void NewPage();
    void Overflow();
    void Place(TBox&& box);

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

}  // namespace pagemarkup::layout_internal
