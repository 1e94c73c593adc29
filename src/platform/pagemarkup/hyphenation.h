#pragma once

// Where a word may break between syllables, from the hyphenation patterns
// installed on the system (/usr/share/hyphen/hyph_<language>.dic, read by
// libhyphen), or in a folder of the caller's.

#include <QString>

#include <memory>
#include <vector>

namespace pagemarkup {

// The patterns of one folder, each language's loaded on first use and kept
// for the object's life. Safe to use from several threads at once.
class THyphenation {
  public:
    // Reads the pattern files from `folder` (hyph_<language>.dic).
    explicit THyphenation(QString folder);
    ~THyphenation();
    THyphenation(const THyphenation&) = delete;
    THyphenation& operator=(const THyphenation&) = delete;

    // The positions inside `word` before which a line may break with a
    // hyphen, ascending, each at least two letters from either end.
    // `language` is a two-letter code ("pl", "de", "en"); a word holding
    // anything but letters, a language without a pattern file in the
    // folder, or an empty language give no positions. Never throws.
    std::vector<int> Points(const QString& word, const QString& language) const;

    // Whether a pattern file for `language` can be loaded.
    bool HasPatterns(const QString& language) const;

  private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// The patterns installed on the system (/usr/share/hyphen). One for the
// process: the files are the system's, read only, the same for every run.
const THyphenation& SystemHyphenation();

// SystemHyphenation().Points(word, language).
std::vector<int> HyphenationPoints(const QString& word, const QString& language);

}  // namespace pagemarkup
