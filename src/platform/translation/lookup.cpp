/*
 * Gives callers ready-to-use texts from the active shell, turning the std::nullopt of the GLS_
 * lookups into an empty text. Each call goes straight to its counterpart in shells.h, where the
 * text is found and its arguments are filled, and what comes back is then tidied here: looked-up
 * texts and list items are cut at a NUL, names are trimmed. Nothing is kept between calls, so the
 * result depends only on the arguments and on which shell is active.
 */
#include "platform/translation/lookup.h"

#include <utility>

#include "platform/translation/language_file.h"

namespace {

// A text handed on to 8-bit callers ends at its first NUL, as C strings do.
template <typename Text>
Text CutAtNul(Text text) {
    // The typed zero lets one template serve both std::string and std::u16string. The cut runs
    // after the arguments are filled in, so a NUL inside an argument ends the text too: "ab", NUL,
    // "cd" comes back as "ab".
    const size_t nul = text.find(typename Text::value_type{0});
    if (nul != Text::npos) {
        text.resize(nul);
    }
    return text;
}

}  // namespace

// The texts are taken by value and moved into the array, so a caller's temporaries are not copied
// again.
translation::TGlsArgsA GLS_StrArgsA(std::string a1, std::string a2, std::string a3, std::string a4,
                                    std::string a5, std::string a6, std::string a7, std::string a8,
                                    std::string a9) {
    return {std::move(a1), std::move(a2), std::move(a3), std::move(a4), std::move(a5),
            std::move(a6), std::move(a7), std::move(a8), std::move(a9)};
}

translation::TGlsArgsW GLS_StrArgsW(std::u16string a1, std::u16string a2, std::u16string a3,
                                    std::u16string a4, std::u16string a5, std::u16string a6,
                                    std::u16string a7, std::u16string a8, std::u16string a9) {
    return {std::move(a1), std::move(a2), std::move(a3), std::move(a4), std::move(a5),
            std::move(a6), std::move(a7), std::move(a8), std::move(a9)};
}

// The empty braces stand for nine empty arguments; with a count of 0 none of them is used.
std::string GLS_LngStr(std::string_view section, std::string_view key) {
    return CutAtNul(GLS_GetString(section, key, {}, 0).value_or(""));
}

std::string GLS_LngStr(std::string_view section, std::string_view key, std::string_view arg) {
    return CutAtNul(GLS_GetString(section, key, GLS_StrArgsA(std::string(arg)), 1).value_or(""));
}

std::string GLS_LngStr(std::string_view section, std::string_view key,
                       const translation::TGlsArgsA& args, int count) {
    return CutAtNul(GLS_GetString(section, key, args, count).value_or(""));
}

std::u16string GLS_LngStrW(std::string_view section, std::string_view key) {
    return CutAtNul(GLS_GetStringW(section, key, {}, 0).value_or(u""));
}

std::u16string GLS_LngStrW(std::string_view section, std::string_view key,
                           std::u16string_view arg) {
    return CutAtNul(
        GLS_GetStringW(section, key, GLS_StrArgsW(std::u16string(arg)), 1).value_or(u""));
}

std::u16string GLS_LngStrW(std::string_view section, std::string_view key,
                           const translation::TGlsArgsW& args, int count) {
    return CutAtNul(GLS_GetStringW(section, key, args, count).value_or(u""));
}

std::u16string GLS_LngLinesW(std::string_view section, std::string_view key,
                             std::u16string_view lineBreak) {
    return CutAtNul(GLS_GetLinesW(section, key, lineBreak, {}, 0).value_or(u""));
}

std::u16string GLS_LngLinesW(std::string_view section, std::string_view key,
                             std::u16string_view lineBreak, std::u16string_view arg) {
    return CutAtNul(
        GLS_GetLinesW(section, key, lineBreak, GLS_StrArgsW(std::u16string(arg)), 1).value_or(u""));
}

std::u16string GLS_LngLinesW(std::string_view section, std::string_view key,
                             std::u16string_view lineBreak, const translation::TGlsArgsW& args,
                             int count) {
    return CutAtNul(GLS_GetLinesW(section, key, lineBreak, args, count).value_or(u""));
}

std::string GLS_GetListItem2(std::string_view section, std::string_view key, int index) {
    return CutAtNul(GLS_GetListItem(section, key, index).value_or(""));
}

std::u16string GLS_GetListItemW2(std::string_view section, std::string_view key, int index) {
    return CutAtNul(GLS_GetListItemW(section, key, index).value_or(u""));
}

// The trimmed text is copied into a new string within the same statement, while the temporary it
// was cut from still exists.
std::string GLS_GetSectionName2(int sectionIndex) {
    return std::string(translation::TrimBlanks(GLS_GetSectionName(sectionIndex).value_or("")));
}

std::string GLS_GetValueName2(int sectionIndex, int valueIndex) {
    return std::string(
        translation::TrimBlanks(GLS_GetValueName(sectionIndex, valueIndex).value_or("")));
}

// Neither trimmed nor cut at a NUL, unlike the lookups above: the value arrives as GLS_GetValueW
// gives it.
std::u16string GLS_GetValueW2(int sectionIndex, int valueIndex) {
    return GLS_GetValueW(sectionIndex, valueIndex).value_or(u"");
}
