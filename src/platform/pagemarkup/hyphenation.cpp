#include "platform/pagemarkup/hyphenation.h"

#include <hyphen.h>
#include <iconv.h>

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"

namespace pagemarkup {

namespace {

// Letters kept from either end of a word: a line never ends after one
// letter, nor starts with one.
constexpr int kEdgeLetters = 2;

}  // namespace

// Named, not anonymous: the state a THyphenation owns is made of these, and a
// type with external linkage must not hold one that has none.
namespace hyphenation_parts {

// One language's patterns and how its words are encoded for them: the
// pattern files are UTF-8 or an 8-bit code page, named on their first line.
struct TPatterns {
    HyphenDict* dict = nullptr;
    bool utf8 = false;
    std::map<char16_t, unsigned char> bytes;  // 8-bit files: letter -> byte
    ~TPatterns() {
        if (dict != nullptr)
            hnj_hyphen_free(dict);
    }
};

struct TRegistry {
    std::mutex mutex;
    QString folder;
    std::map<QString, std::unique_ptr<TPatterns>> loaded;  // null: no file
};

}  // namespace hyphenation_parts

namespace {

using hyphenation_parts::TPatterns;
using hyphenation_parts::TRegistry;

// The 8-bit code page's letters, through iconv; false when iconv does not
// know the code page.
bool MapCodePage(const char* codePage, std::map<char16_t, unsigned char>& bytes) {
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    for (int b = 0x20; b <= 0xFF; ++b) {
        char in = static_cast<char>(b);
        std::array<char, 8> out{};
        char* inPtr = &in;
        char* outPtr = out.data();
        size_t inLeft = 1, outLeft = out.size();
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
            out.size() - outLeft != 2)
            continue;
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                                (static_cast<unsigned char>(out[1]) << 8));
        bytes.emplace(unit, static_cast<unsigned char>(b));
    }
    iconv_close(cd);
    return true;
}

QString FileFor(const QString& folder, const QString& language) {
    static const std::pair<const char*, const char*> kFiles[] = {
        {"pl", "hyph_pl_PL.dic"},
        {"de", "hyph_de_DE.dic"},
        {"en", "hyph_en_US.dic"},
    };
    const QString key = language.left(2).toLower();
    for (const auto& [code, file] : kFiles)
        if (key == QLatin1String(code))
            return folder + QLatin1Char('/') + QLatin1String(file);
    return folder + QStringLiteral("/hyph_") + key + QStringLiteral(".dic");
}

// The patterns of `language`, loaded on first use; null when there are none.
// The caller holds the registry's mutex.
TPatterns* Patterns(TRegistry& registry, const QString& language) {
    const QString key = language.left(2).toLower();
    if (key.size() != 2)
        return nullptr;
    const auto it = registry.loaded.find(key);
    if (it != registry.loaded.end())
        return it->second.get();
    std::unique_ptr<TPatterns> patterns;
    const QString path = FileFor(registry.folder, key);
    // Patterns past their bound are passed over (the words then break as
    // they do without patterns). The library would read the file to its end
    // however it grew: it is given the bytes the file held when it was
    // opened instead.
    files::TPathKind kind = files::TPathKind::Regular;
    std::string bytes;
    if (QFileInfo(path).isReadable() &&
        files::ReadRegularFile(QFile::encodeName(path).toStdString(),
                               files::kHyphenationFileMaxBytes, bytes, kind) &&
        !bytes.empty()) {
        auto p = std::make_unique<TPatterns>();
        if (FILE* stream = ::fmemopen(bytes.data(), bytes.size(), "r")) {
            p->dict = hnj_hyphen_load_file(stream);
            std::fclose(stream);
        }
        if (p->dict != nullptr) {
            const std::string codePage(p->dict->cset);
            p->utf8 = codePage.empty() || codePage == "UTF-8";
            if (p->utf8 || MapCodePage(codePage.c_str(), p->bytes))
                patterns = std::move(p);
        }
    }
    TPatterns* result = patterns.get();
    registry.loaded.emplace(key, std::move(patterns));
    return result;
}

}  // namespace

struct THyphenation::TState : hyphenation_parts::TRegistry {};

THyphenation::THyphenation(QString folder) : FState(std::make_unique<TState>()) {
    FState->folder = std::move(folder);
}

THyphenation::~THyphenation() = default;

std::vector<int> THyphenation::Points(const QString& word, const QString& language) const {
    std::vector<int> points;
    if (word.size() < 2 * kEdgeLetters)
        return points;
    for (const QChar ch : word)
        if (!ch.isLetter() || ch.isSurrogate())
            return points;
    TRegistry& registry = *FState;
    const std::lock_guard lock(registry.mutex);
    TPatterns* patterns = Patterns(registry, language);
    if (patterns == nullptr)
        return points;
    // The word in the file's encoding, and the letter each byte belongs to.
    const QString lower = word.toLower();
    if (lower.size() != word.size())
        return points;
    std::string encoded;
    std::vector<int> letterOf;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        if (patterns->utf8) {
            const QByteArray piece = QString(lower[i]).toUtf8();
            encoded.append(piece.constData(), static_cast<size_t>(piece.size()));
            letterOf.insert(letterOf.end(), static_cast<size_t>(piece.size()), static_cast<int>(i));
        } else {
            const auto b = patterns->bytes.find(lower[i].unicode());
            if (b == patterns->bytes.end())
                return points;
            encoded.push_back(static_cast<char>(b->second));
            letterOf.push_back(static_cast<int>(i));
        }
    }
    std::vector<char> hyphens(encoded.size() + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    const int failed =
        hnj_hyphen_hyphenate2(patterns->dict, encoded.c_str(), static_cast<int>(encoded.size()),
                              hyphens.data(), nullptr, &rep, &pos, &cut);
    // A break that changes letters (a non-standard one) is not used: the
    // word stays as written.
    std::vector<bool> changed(encoded.size(), false);
    if (rep != nullptr) {
        for (size_t i = 0; i < encoded.size(); ++i) {
            changed[i] = rep[i] != nullptr;
            std::free(rep[i]);
        }
        std::free(rep);
        std::free(pos);
        std::free(cut);
    }
    if (failed != 0)
        return points;
    const int letters = static_cast<int>(word.size());
    for (size_t b = 0; b + 1 < encoded.size(); ++b) {
        if ((hyphens[b] & 1) == 0 || changed[b] || letterOf[b] == letterOf[b + 1])
            continue;
        const int before = letterOf[b + 1];  // the break comes before this letter
        if (before >= kEdgeLetters && letters - before >= kEdgeLetters)
            points.push_back(before);
    }
    return points;
}

bool THyphenation::HasPatterns(const QString& language) const {
    TRegistry& registry = *FState;
    const std::lock_guard lock(registry.mutex);
    return Patterns(registry, language) != nullptr;
}

const THyphenation& SystemHyphenation() {
    static const THyphenation system(QStringLiteral("/usr/share/hyphen"));
    return system;
}

std::vector<int> HyphenationPoints(const QString& word, const QString& language) {
    return SystemHyphenation().Points(word, language);
}

}  // namespace pagemarkup
