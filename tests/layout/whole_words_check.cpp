#include "whole_words_check.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>

#include "golden_support.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/measuring_device.h"
#include "platform/pagemarkup/page_layout.h"

namespace layouttest {

namespace {

using pagemarkup::TBox;
using pagemarkup::TBoxKind;
using pagemarkup::TElement;
using pagemarkup::TLayoutResult;
using pagemarkup::TMarkupNode;

// The text as a line shows it: without the soft hyphens that only mark
// where a word may break.
QString Shown(QString text) {
    return text.remove(QChar(0x00AD));
}

// Every text of the markup: each text node's, and each element's text
// children joined, so that a word running over two `text` elements is
// found whole too.
void CollectTexts(const TMarkupNode& node, std::vector<QString>& texts) {
    QString joined;
    for (const auto& child : node.children) {
        if (child->element == TElement::Text) {
            texts.push_back(Shown(child->text));
            joined += Shown(child->text);
        } else if (child->element == TElement::TextRun) {
            for (const auto& inner : child->children)
                joined += Shown(inner->text);
        }
        CollectTexts(*child, texts);
    }
    if (!joined.isEmpty())
        texts.push_back(joined);
}

QString LineText(const pagemarkup::TTextLine& line, const TLayoutResult& layout, int page) {
    QString text;
    for (const pagemarkup::TTextRun& run : line.runs)
        text += pagemarkup::RunText(run, layout, page);
    return text;
}

// A currency as amounts print it: an ISO code or a sign.
bool IsCurrency(const QString& word) {
    static const QStringList kSigns = {QStringLiteral("zł"), QStringLiteral("€"),
                                       QStringLiteral("$"), QStringLiteral("£")};
    if (kSigns.contains(word))
        return true;
    if (word.size() != 3)
        return false;
    for (const QChar ch : word)
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z'))
            return false;
    return true;
}

// Whether a line may end after `previous`: at a blank that stands in no
// number (before a group of three or four digits: a thousands separator,
// the groups of an account) and not between an amount and its currency;
// after a hyphen or a
// slash, where the text allows a break; or at the text's own line break,
// which leaves the two ends apart in the markup.
bool BreakIsAllowed(const QString& previous, const QString& next,
                    const std::vector<QString>& texts) {
    if (previous.isEmpty() || next.isEmpty())
        return true;
    const QChar last = previous.back();
    if (last == QLatin1Char(' ') || next.front() == QLatin1Char(' ')) {
        const QString before = previous.trimmed();
        const QString after = next.trimmed();
        if (before.isEmpty() || after.isEmpty() || !before.back().isDigit())
            return true;
        qsizetype digits = 0;
        while (digits < after.size() && after[digits].isDigit())
            ++digits;
        const qsizetype blank = after.indexOf(QLatin1Char(' '));
        return (digits < 3 || digits > 4) && !IsCurrency(blank < 0 ? after : after.left(blank));
    }
    if (last == QLatin1Char('-') || last == QLatin1Char('/'))
        return true;
    const QString tail = previous.mid(previous.lastIndexOf(QLatin1Char(' ')) + 1);
    const qsizetype blank = next.indexOf(QLatin1Char(' '));
    const QString together = tail + (blank < 0 ? next : next.left(blank));
    for (const QString& text : texts)
        if (text.contains(together))
            return false;
    return true;
}

// Whether a word must print whole on one line: it holds a digit (an amount,
// a number, a date, a document number, a NIP, an account), an "@" (an
// e-mail address) or is a web address, or it is a currency code or sign.
bool KeptWhole(const QString& word) {
    if (IsCurrency(word))
        return true;
    if (word.contains(QLatin1Char('@')) || word.contains(QLatin1String("://")) ||
        word.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return true;
    for (const QChar ch : word)
        if (ch.isDigit())
            return true;
    return false;
}

// The word that a line break at a hyphen, a slash or inside a word cut in
// two, when the markup holds it whole and it must print whole: "FV/" |
// "1/12/2026", "https://firma.pl/wersja-" | "ostateczna", "E-" | "UR".
// Empty when the break stands between words.
QString CutKeptWord(const QString& previous, const QString& next,
                    const std::vector<QString>& texts) {
    if (previous.isEmpty() || next.isEmpty() || previous.back().isSpace() || next.front().isSpace())
        return {};
    const QString tail = previous.mid(previous.lastIndexOf(QLatin1Char(' ')) + 1);
    const qsizetype blank = next.indexOf(QLatin1Char(' '));
    const QString head = blank < 0 ? next : next.left(blank);
    QStringList candidates = {tail + head};
    if (tail.endsWith(QLatin1Char('-')))
        candidates.append(tail.chopped(1) + head);
    for (const QString& candidate : candidates) {
        // The word as the markup writes it, up to the blanks around it.
        for (const QString& text : texts) {
            const qsizetype at = text.indexOf(candidate);
            if (at < 0)
                continue;
            // A no-break space joins: the amount with its currency is one.
            const auto blank = [](QChar ch) { return ch != QChar(0x00A0) && ch.isSpace(); };
            qsizetype from = at, to = at + candidate.size();
            while (from > 0 && !blank(text[from - 1]))
                --from;
            while (to < text.size() && !blank(text[to]))
                ++to;
            const QString word = text.mid(from, to - from);
            if (KeptWhole(word) || KeptWhole(candidate))
                return word;
        }
    }
    return {};
}

// Where a word ends for a line break: a blank, a slash, a hyphen written in
// the text. Words joined by a no-break space are one word.
bool EndsWord(QChar ch) {
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('/') ||
           ch == QLatin1Char('-');
}

// The width of `text` in the font of `run`, in the layout's units.
double TextWidth(const QString& text, const pagemarkup::TTextRun& run,
                 const TLayoutResult& layout) {
    const QFontMetricsF metrics(layout.fonts[static_cast<std::size_t>(run.font)].font,
                                &pagemarkup::MeasuringDevice());
    return metrics.horizontalAdvance(text);
}

// The last run with text on a line, and the first.
const pagemarkup::TTextRun* LastRun(const pagemarkup::TTextLine& line) {
    for (auto it = line.runs.rbegin(); it != line.runs.rend(); ++it)
        if (!it->text.isEmpty())
            return &*it;
    return nullptr;
}
const pagemarkup::TTextRun* FirstRun(const pagemarkup::TTextLine& line) {
    for (const pagemarkup::TTextRun& run : line.runs)
        if (!run.text.isEmpty())
            return &run;
    return nullptr;
}

class TChecker {
  public:
    TChecker(const TLayoutResult& layout, std::vector<QString> texts, double clearance)
        : layout_(layout), texts_(std::move(texts)), clearance_(clearance) {}

    void Page(int number, const TBox& sheet) {
        page_ = number;
        Walk(sheet, 0.0, 0.0, nullptr);
    }

    std::vector<std::string> faults;

  private:
    struct TCellEdges {
        double left = 0.0, right = 0.0;
    };

    void Walk(const TBox& box, double ox, double oy, const TCellEdges* cell) {
        const double x = ox + box.x, y = oy + box.y;
        for (std::size_t i = 0; i + 1 < box.lines.size(); ++i) {
            const QString previous = LineText(box.lines[i], layout_, page_);
            const QString next = LineText(box.lines[i + 1], layout_, page_);
            if (!BreakIsAllowed(previous, next, texts_))
                Fault("split \"" + previous + "|" + next + "\"");
            else if (const QString word = CutKeptWord(previous, next, texts_); !word.isEmpty())
                Fault("\"" + word + "\" broken at \"" + previous + "|" + next + "\"");
            else
                CheckHyphenation(box, box.lines[i], box.lines[i + 1], previous, next);
        }
        if (cell != nullptr) {
            for (const pagemarkup::TTextLine& line : box.lines) {
                if (line.width <= 0.0)
                    continue;
                const double left = x + line.x, right = left + line.width;
                const QString text = LineText(line, layout_, page_);
                if (left < cell->left + clearance_)
                    Fault("\"" + text + "\" reaches its cell's left border");
                if (right > cell->right - clearance_)
                    Fault("\"" + text + "\" reaches its cell's right border");
            }
        }
        if (box.kind == TBoxKind::Table) {
            const bool ruled = IsRuled(box);
            for (const TBox& row : box.children)
                for (const TBox& c : row.children) {
                    const double cx = x + row.x + c.x;
                    const TCellEdges edges{cx, cx + c.width};
                    Walk(c, x + row.x, y + row.y, ruled ? &edges : nullptr);
                }
            return;
        }
        for (const TBox& child : box.children)
            Walk(child, x, y, cell);
    }

    // A word broken at a line's end with a hyphen that the text does not
    // hold, though the whole word would have fitted the box's width on a
    // line of its own (the printouts' paragraphs have no side padding): it
    // should have moved to the next line whole. A word wider than the line
    // breaks anyway, and a break at a hyphen the text holds
    // ("Handlowo-|Usługowe") is a break between words.
    void CheckHyphenation(const TBox& box, const pagemarkup::TTextLine& line,
                          const pagemarkup::TTextLine& following, const QString& previous,
                          const QString& next) {
        if (previous.size() < 2 || previous.back() != QLatin1Char('-') || next.isEmpty() ||
            EndsWord(next.front()) || EndsWord(previous[previous.size() - 2]))
            return;
        const QString before = previous.chopped(1);
        qsizetype start = before.size();
        while (start > 0 && !EndsWord(before[start - 1]))
            --start;
        qsizetype end = 0;
        while (end < next.size() && !EndsWord(next[end]))
            ++end;
        const QString head = before.mid(start), tail = next.left(end);
        // A hyphen the text holds stands in the markup between the two
        // ends; one the engine added does not.
        const QString written = head + QLatin1Char('-') + tail, joined = head + tail;
        bool hyphenWritten = false, hyphenAdded = false;
        for (const QString& text : texts_) {
            hyphenWritten = hyphenWritten || text.contains(written);
            hyphenAdded = hyphenAdded || text.contains(joined);
        }
        if (hyphenWritten || !hyphenAdded)
            return;
        const pagemarkup::TTextRun* last = LastRun(line);
        const pagemarkup::TTextRun* first = FirstRun(following);
        if (last == nullptr || first == nullptr)
            return;
        const double width = TextWidth(head, *last, layout_) + TextWidth(tail, *first, layout_);
        if (width <= box.width)
            Fault("\"" + head + "-|" + tail + "\" would fit its line whole");
    }

    static bool IsRuled(const TBox& table) {
        for (const TBox& row : table.children)
            for (const TBox& c : row.children)
                if (c.left.width > 0.0 || c.right.width > 0.0)
                    return true;
        return false;
    }

    void Fault(const QString& what) {
        faults.push_back("page " + std::to_string(page_) + ": " + what.toStdString());
    }

    const TLayoutResult& layout_;
    std::vector<QString> texts_;
    double clearance_;
    int page_ = 1;
};

}  // namespace

std::vector<std::string> LayoutFaults(const TMarkupLines& lines, double clearanceMm) {
    EnsureGuiApp();
    return LayoutFaults(
        lines, pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(Joined(lines))),
        clearanceMm);
}

std::vector<std::string> LayoutFaults(const TMarkupLines& lines, const TLayoutResult& layout,
                                      double clearanceMm) {
    EnsureGuiApp();
    const pagemarkup::TMarkupDocument document = pagemarkup::TMarkupDocument::Parse(Joined(lines));
    std::vector<QString> texts;
    CollectTexts(document.Root(), texts);
    TChecker checker(layout, std::move(texts), clearanceMm * pagemarkup::kUnitsPerMm);
    for (const pagemarkup::TLayoutPage& page : layout.pages)
        checker.Page(page.number, page.sheet);
    return checker.faults;
}

std::vector<std::string> LinesEndingApart(const std::string& markup, const std::u16string& text) {
    EnsureGuiApp();
    const TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup));
    const QString within = QString::fromStdU16String(text).replace(QChar(0x00A0), QLatin1Char(' '));
    static const QStringList kFirstWords = {QStringLiteral("Sp."), QStringLiteral("sp."),
                                            QStringLiteral("SP."), QStringLiteral("Co."),
                                            QStringLiteral("S."),  QStringLiteral("e.")};
    std::vector<std::string> faults;
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        const std::function<void(const TBox&)> walk = [&](const TBox& box) {
            for (std::size_t i = 0; i + 1 < box.lines.size(); ++i) {
                const QString shown = LineText(box.lines[i], layout, page.number)
                                          .replace(QChar(0x00A0), QLatin1Char(' '))
                                          .trimmed();
                if (shown.isEmpty() || !within.contains(shown))
                    continue;
                const QString last = shown.section(QLatin1Char(' '), -1);
                const bool oneLetter =
                    last.size() == 1 && (last[0].isLetter() || last[0] == QLatin1Char('&'));
                if (oneLetter || kFirstWords.contains(last))
                    faults.push_back("page " + std::to_string(page.number) + ": \"" +
                                     shown.toStdString() + "\"");
            }
            for (const TBox& child : box.children)
                walk(child);
        };
        walk(page.sheet);
    }
    return faults;
}

std::vector<std::string> AmountsAtUnevenSizes(const std::string& markup, double tolerance) {
    EnsureGuiApp();
    const TLayoutResult layout =
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup));
    // An amount: a run with a digit that ends in a currency code.
    static const QRegularExpression kAmount(QStringLiteral("^[-0-9][0-9 .,\\x{00A0}]* [A-Z]{3}$"));
    std::map<QString, std::pair<double, double>> sizes;  // least and largest, in points
    for (const pagemarkup::TLayoutPage& page : layout.pages) {
        const std::function<void(const TBox&)> walk = [&](const TBox& box) {
            for (const pagemarkup::TTextLine& line : box.lines)
                for (const pagemarkup::TTextRun& run : line.runs) {
                    const QString text =
                        run.text.trimmed().replace(QChar(0x00A0), QLatin1Char(' '));
                    if (!kAmount.match(text).hasMatch())
                        continue;
                    const double size =
                        layout.fonts[static_cast<std::size_t>(run.font)].font.pointSizeF();
                    const auto [it, added] = sizes.try_emplace(text, size, size);
                    if (!added) {
                        it->second.first = std::min(it->second.first, size);
                        it->second.second = std::max(it->second.second, size);
                    }
                }
            for (const TBox& child : box.children)
                walk(child);
        };
        walk(page.sheet);
    }
    std::vector<std::string> faults;
    for (const auto& [text, range] : sizes)
        if (range.second > range.first * (1.0 + tolerance))
            faults.push_back("\"" + text.toStdString() + "\" at " +
                             QString::number(range.first, 'f', 1).toStdString() + " and " +
                             QString::number(range.second, 'f', 1).toStdString() + " pt");
    return faults;
}

}  // namespace layouttest
