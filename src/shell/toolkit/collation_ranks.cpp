#include "shell/toolkit/collation_ranks.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/context/application_context.h"
#include "shell/toolkit/interface_locale.h"

namespace {

// The characters ranked: printable ASCII, the Polish letters, the German
// umlauts and é. Letters the collator could expand into two (ß, æ, œ) are
// left out: a text holding one is ordered by the collator.
std::u16string RankedCharacters() {
    std::u16string chars;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        chars += c;
    chars += u"ĄĆĘŁŃÓŚŹŻąćęłńóśźżÄÖÜäöüÉé";
    return chars;
}

QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

}  // namespace

TCollationRanks::TCollationRanks(const QCollator& collator) {
    std::u16string chars = RankedCharacters();
    std::stable_sort(chars.begin(), chars.end(), [&](char16_t a, char16_t b) {
        return collator.compare(Q(std::u16string_view(&a, 1)), Q(std::u16string_view(&b, 1))) < 0;
    });
    // Neighbours in the collator's order share a primary weight when the
    // character after them decides: "xb" after "ya" means x and y weigh the
    // same at the first level.
    int rank = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const bool same = i > 0 && collator.compare(Q(std::u16string{chars[i - 1], u'b'}),
                                                    Q(std::u16string{chars[i], u'a'})) > 0;
        if (!same)
            ++rank;
        if (rank >= kUnranked)
            return;
        FRank[chars[i]] = static_cast<unsigned char>(rank);
    }
    // The check: every text of one or two ranked characters, in the order of
    // their rank strings; the collator must put each group of equal rank
    // strings wholly before the next group.
    std::vector<std::u16string> texts;
    texts.reserve(chars.size() * (chars.size() + 1));
    for (const char16_t a : chars) {
        texts.push_back(std::u16string(1, a));
        for (const char16_t b : chars)
            texts.push_back(std::u16string{a, b});
    }
    FUsable = true;
    std::vector<std::pair<std::string, size_t>> ranked;
    ranked.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string ranks;
        AppendRanks(texts[i], ranks);
        ranked.emplace_back(std::move(ranks), i);
    }
    std::sort(ranked.begin(), ranked.end());
    // Compared by their sort keys: where the ranks cannot decide, the sort
    // keys do (for the C locale they and the collator's own comparison may
    // differ beyond ASCII).
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const std::u16string& text : texts)
        keys.push_back(collator.sortKey(Q(text)));
    const auto less = [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; };
    size_t previousMax = texts.size();
    for (size_t from = 0; from < ranked.size() && FUsable;) {
        size_t to = from + 1;
        while (to < ranked.size() && ranked[to].first == ranked[from].first)
            ++to;
        size_t first = ranked[from].second;
        size_t last = first;
        for (size_t k = from + 1; k < to; ++k) {
            if (less(ranked[k].second, first))
                first = ranked[k].second;
            if (less(last, ranked[k].second))
                last = ranked[k].second;
        }
        if (previousMax != texts.size() && !less(previousMax, first))
            FUsable = false;
        previousMax = last;
        from = to;
    }
    if (!FUsable)
        FRank.fill(0);
}

const TCollationRanks& TCollationRanks::Current() {
    struct TPart {
        uint64_t generation = 0;
        std::optional<TCollationRanks> ranks{};
    };
    TPart& part = ApplicationContext().Part<TPart>();
    uint64_t& generation = part.generation;
    std::optional<TCollationRanks>& ranks = part.ranks;
    if (!ranks || generation != InterfaceCollatorGeneration()) {
        ranks.emplace(InterfaceCollator());
        generation = InterfaceCollatorGeneration();
    }
    return *ranks;
}

void TCollationRanks::AppendRanks(std::u16string_view text, std::string& out) const {
    if (!FUsable)
        return;
    // Beyond kMaxRanks characters the text ends as an unranked one would.
    const bool cut = text.size() > kMaxRanks;
    if (cut)
        text = text.substr(0, kMaxRanks);
    // Written in place and cut to size: a million names are ranked at once,
    // and appending a byte at a time costs more than the look-ups.
    const size_t from = out.size();
    out.resize(from + text.size() + 1);
    char* const start = out.data() + from;
    char* at = start;
    bool ended = false;
    for (const char16_t c : text) {
        const unsigned char rank = c < kTableSize ? FRank[c] : 0;
        if (rank == 0) {
            *at++ = static_cast<char>(kUnranked);
            ended = true;
            break;
        }
        *at++ = static_cast<char>(rank);
    }
    if (cut && !ended)
        *at++ = static_cast<char>(kUnranked);
    out.resize(from + static_cast<size_t>(at - start));
}

int TCollationRanks::Compare(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    // Eight bytes at a time up to the first difference: names sorted
    // together often share a long beginning.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y)
            break;
    }
    while (i < n && a[i] == b[i])
        ++i;
    if (i < n) {
        const auto p = static_cast<unsigned char>(a[i]);
        const auto q = static_cast<unsigned char>(b[i]);
        if (p == kUnranked || q == kUnranked)
            return 0;
        return p < q ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // One text is the other's beginning: the shorter goes first, unless
    // what the longer goes on with is unranked (it may weigh nothing).
    if (a.size() < b.size())
        return static_cast<unsigned char>(b[n]) == kUnranked ? 0 : -1;
    return static_cast<unsigned char>(a[n]) == kUnranked ? 0 : 1;
}
