#include "layout/unbroken_text.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/textconv/ascii.h"
#include "platform/textconv/unicode.h"

namespace {

constexpr char16_t kNoBreakSpace = u'\u00A0';

bool IsCapital(char16_t ch) {
    return ch >= u'A' && ch <= u'Z';
}

// Legal forms of companies written in more than one word; each word as
// written, compared without regard to case. Longer forms come first: the
// first match at a word is taken.
constexpr std::array<std::initializer_list<std::u16string_view>, 15> kLegalForms = {{
    {u"GmbH", u"&", u"Co.", u"KG"},
    {u"Sp.", u"z", u"o.", u"o."},
    {u"Sp.", u"z", u"o.o."},
    {u"spółka", u"z", u"o.o."},
    {u"z", u"o.", u"o."},
    {u"&", u"Co.", u"KG"},
    {u"Co.", u"KG"},
    {u"Sp.", u"j."},
    {u"Sp.", u"k."},
    {u"Sp.", u"p."},
    {u"S.", u"A."},
    {u"s.", u"c."},
    {u"e.", u"K."},
    {u"e.", u"V."},
    {u"Co.", u"Ltd."},
}};

char16_t Lower(char16_t ch) {
    return static_cast<char16_t>(QChar(ch).toLower().unicode());
}

// Whether `word` is `form`, without regard to case; the last word of a form
// may be followed by closing punctuation ("o.o.,", "KG)").
bool SameWord(std::u16string_view word, std::u16string_view form, bool last) {
    if (word.size() < form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i)
        if (Lower(word[i]) != Lower(form[i]))
            return false;
    if (!last)
        return word.size() == form.size();
    for (std::size_t i = form.size(); i < word.size(); ++i)
        if (!QChar(word[i]).isPunct())
            return false;
    return true;
}

bool IsOneLetterWord(std::u16string_view word) {
    return word.size() == 1 && (QChar(word[0]).isLetter() || word[0] == u'&');
}

bool IsBreakingBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

}  // namespace

WideString WithShortWordsKeptTogether(const WideString& text) {
    // The words, as runs of characters other than blanks and line breaks.
    struct TWord {
        std::size_t begin, end;
    };
    std::vector<TWord> words;
    for (std::size_t i = 0; i < text.size();) {
        if (IsBreakingBlank(text[i])) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < text.size() && !IsBreakingBlank(text[i]))
            ++i;
        words.push_back({begin, i});
    }
    const auto word = [&](std::size_t k) {
        return std::u16string_view(text).substr(words[k].begin, words[k].end - words[k].begin);
    };
    // Joined[k]: word k goes with word k + 1 when one plain blank parts them.
    std::vector<bool> joined(words.size(), false);
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (IsOneLetterWord(word(k)))
            joined[k] = true;
        for (const auto& form : kLegalForms) {
            if (k + form.size() > words.size())
                continue;
            std::size_t n = 0;
            for (const std::u16string_view part : form) {
                if (!SameWord(word(k + n), part, n + 1 == form.size()))
                    break;
                ++n;
            }
            if (n != form.size())
                continue;
            for (std::size_t j = k; j + 1 < k + n; ++j)
                joined[j] = true;
            break;
        }
    }
    WideString kept = text;
    for (std::size_t k = 0; k + 1 < words.size(); ++k)
        if (joined[k] && words[k + 1].begin == words[k].end + 1 && text[words[k].end] == u' ')
            kept[words[k].end] = kNoBreakSpace;
    return kept;
}

std::string WithShortWordsKeptTogether(const std::string& text) {
    return textconv::Utf16ToUtf8(WithShortWordsKeptTogether(textconv::Utf8ToUtf16(text)));
}

std::string KeptTogether(const std::string& text) {
    std::string kept;
    kept.reserve(text.size() + 8);
    for (const char ch : text) {
        if (ch == ' ')
            kept += "\xC2\xA0";
        else
            kept += ch;
    }
    return kept;
}

WideString WithAccountKeptTogether(const WideString& text, const WideString& account) {
    std::size_t first = account.size(), last = 0;
    for (std::size_t i = 0; i < account.size(); ++i) {
        if (textconv::IsAsciiDigit(account[i])) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first == account.size())
        return text;
    // The country code of an IBAN written apart, "PL 12 1020 ...": two
    // capitals that open the account (after them, "PKO BP 12 ...", a bank's
    // initials may stand).
    if (first == 3 && account[2] == u' ' && IsCapital(account[0]) && IsCapital(account[1]))
        first = 0;
    WideString kept = account;
    for (std::size_t i = first; i < last; ++i)
        if (kept[i] == u' ')
            kept[i] = kNoBreakSpace;
    if (kept == account)
        return text;
    WideString result = text;
    for (std::size_t at = result.find(account); at != WideString::npos;
         at = result.find(account, at + kept.size()))
        result.replace(at, account.size(), kept);
    return result;
}
