#pragma once

// Where a word may break between syllables, from the hyphenation patterns
// installed on the system (/usr/share/hyphen/hyph_<language>.dic, read by
// libhyphen). Patterns are loaded once per language and kept.

#include <QString>

#include <vector>

namespace pagemarkup {

// The positions inside `word` before which a line may break with a hyphen,
// ascending, each at least two letters from either end. `language` is a
// two-letter code ("pl", "de", "en"); a word holding anything but letters, a
// language without an installed pattern file, or an empty language give no
// positions. Never throws.
std::vector<int> HyphenationPoints(const QString& word, const QString& language);

// Whether a pattern file for `language` can be loaded.
bool HasHyphenationPatterns(const QString& language);

// The folder the pattern files are read from; tests point it elsewhere to
// show what happens when a file is missing. Forgets the loaded patterns.
void SetHyphenationFolder(const QString& folder);

}  // namespace pagemarkup
