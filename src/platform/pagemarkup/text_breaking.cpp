// Text preparation for line breaking.
//
// Takes: a run's text as the markup gives it, and for MarkSyllables the
// width of its line and a way to measure a piece of it in its font.
// Gives: the same text with word joiners where no line may end (inside
// numbers and words kept whole) and soft hyphens where a word too wide for
// its line may break; the layouter removes both before a run is given out.
// Relies on: the hyphenation patterns of the language (hyphenation.h), and
// on nothing of the layout itself.

#include "platform/pagemarkup/layout_internal.h"

#include "platform/pagemarkup/hyphenation.h"

namespace pagemarkup::layout_internal {

void JoinNumbers(QString& text) {
    for (qsizetype i = text.size() - 2; i >= 1; --i) {
        const QChar ch = text[i];
        if ((ch == QLatin1Char(',') || ch == QLatin1Char('.') || ch == QLatin1Char('\'')) &&
            text[i - 1].isDigit() && text[i + 1].isDigit())
            text.insert(i + 1, kWordJoiner);
    }
}

bool IsBlank(QChar ch) {
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QChar::LineSeparator;
}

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

QString MarkSyllables(const QString& text, const std::function<double(const QString&)>& advance,
                      const THyphenation& hyphenation, const QString& language, double lineWidth) {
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
                    patterns = hyphenation.HasPatterns(language);
                if (*patterns) {
                    points = hyphenation.Points(letters, language);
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
}  // namespace pagemarkup::layout_internal
