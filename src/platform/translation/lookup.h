#pragma once

// The text lookups every layer uses: a text by section and key in the active
// shell (the GUI language, or the document language a document script has
// activated), with up to nine "%s" arguments. A key that the active language
// lacks gives an empty text; none of these throws. Section names and keys
// match in any letter case.
//
// Arguments for more than one "%s" are gathered into an array of the
// caller's own and handed to the lookup, as in
//     GLS_LngStrW("INIT", "SomeKey", GLS_StrArgsW(name, path), 2);
// Each call has its arrays to itself: no lookup reads or changes another's.

#include <string>
#include <string_view>

#include "platform/translation/shells.h"

// The nine arguments of a lookup (the missing ones empty).
[[nodiscard]] translation::TGlsArgsA GLS_StrArgsA(std::string a1 = {}, std::string a2 = {},
                                                  std::string a3 = {}, std::string a4 = {},
                                                  std::string a5 = {}, std::string a6 = {},
                                                  std::string a7 = {}, std::string a8 = {},
                                                  std::string a9 = {});
[[nodiscard]] translation::TGlsArgsW GLS_StrArgsW(std::u16string a1 = {}, std::u16string a2 = {},
                                                  std::u16string a3 = {}, std::u16string a4 = {},
                                                  std::u16string a5 = {}, std::u16string a6 = {},
                                                  std::u16string a7 = {}, std::u16string a8 = {},
                                                  std::u16string a9 = {});

// The text with no argument filled ("%%" still reads as "%").
std::string GLS_LngStr(std::string_view section, std::string_view key);
// The text with its first "%s" filled; the others read empty.
std::string GLS_LngStr(std::string_view section, std::string_view key, std::string_view arg);
// The text with the first `count` "%s" filled from `args`.
std::string GLS_LngStr(std::string_view section, std::string_view key,
                       const translation::TGlsArgsA& args, int count);

std::u16string GLS_LngStrW(std::string_view section, std::string_view key);
std::u16string GLS_LngStrW(std::string_view section, std::string_view key, std::u16string_view arg);
std::u16string GLS_LngStrW(std::string_view section, std::string_view key,
                           const translation::TGlsArgsW& args, int count);

// Texts that mark with "||" where a title, caption or label breaks into two
// lines. Each "||" of the language's text becomes `lineBreak` (kMarkupLineBreak
// for page markup, "\n" on screen) before the "%s" are filled, so a "||" typed
// into a document's own text prints as typed. The argument forms are those
// of GLS_LngStrW.
inline constexpr std::u16string_view kMarkupLineBreak = u"\r\n";
std::u16string GLS_LngLinesW(std::string_view section, std::string_view key,
                             std::u16string_view lineBreak);
std::u16string GLS_LngLinesW(std::string_view section, std::string_view key,
                             std::u16string_view lineBreak, std::u16string_view arg);
std::u16string GLS_LngLinesW(std::string_view section, std::string_view key,
                             std::u16string_view lineBreak, const translation::TGlsArgsW& args,
                             int count);

// Item `index` (from 0) of a ";" list value; empty when missing.
std::string GLS_GetListItem2(std::string_view section, std::string_view key, int index);
std::u16string GLS_GetListItemW2(std::string_view section, std::string_view key, int index);

// Names of the active shell's sections and values, trimmed; empty when out
// of range. Values come back untrimmed.
std::string GLS_GetSectionName2(int sectionIndex);
std::string GLS_GetValueName2(int sectionIndex, int valueIndex);
std::u16string GLS_GetValueW2(int sectionIndex, int valueIndex);
