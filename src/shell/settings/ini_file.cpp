#include "shell/settings/ini_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/core/file_system.h"
#include "framework/core/memory_block.h"
#include "platform/files/file_bounds.h"
#include "platform/textconv/codepages.h"
#include "platform/textconv/unicode.h"

// A line read keeps its length in 30 bits.
static_assert(kMaxIniLineLength < (size_t{1} << 30));

namespace {

constexpr unsigned char kEscapedSpace = 247;
constexpr unsigned char kEscapedQuote = 249;
constexpr unsigned char kEscapedLineFeed = 250;
constexpr unsigned char kEscapedReturn = 251;

bool IsEscapeByte(unsigned char c) {
    return c == kEscapedSpace || c == kEscapedQuote || c == kEscapedLineFeed || c == kEscapedReturn;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// UTF-8 as RFC 3629 has it, except that the four escape bytes may also stand
// on their own: our own files hold them in escaped values.
bool IsUtf8WithEscapes(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80 || IsEscapeByte(c)) {
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + extra >= bytes.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (next < lo || next > hi)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// A line in our UTF-8 form: the escape bytes stay as they are (they may
// stand for escaped characters), the runs between them are converted by
// `convert`.
template <class TConvert>
std::string ConvertAroundEscapes(std::string_view line, TConvert convert) {
    std::string out;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && !IsEscapeByte(static_cast<unsigned char>(line[i])))
            continue;
        if (i > start)
            convert(line.substr(start, i - start), out);
        if (i < line.size())
            out += line[i];
        start = i + 1;
    }
    return out;
}

// A line of a CP1250 file.
std::string LegacyLineToUtf8(std::string_view line) {
    return ConvertAroundEscapes(line, [](std::string_view run, std::string& out) {
        out += textconv::Utf16ToUtf8(textconv::DecodeCharset(run, "CP1250"));
    });
}

// A line of a file that claims UTF-8 with its signature but is not valid:
// each bad sequence becomes U+FFFD.
std::string WellFormedLine(std::string_view line) {
    return ConvertAroundEscapes(line, [](std::string_view run, std::string& out) {
        textconv::AppendWellFormedUtf8(out, run);
    });
}

// The letter a lone escape byte stands for in CP1250, as UTF-8.
std::string_view LegacyEscapeLetter(unsigned char c) {
    switch (c) {
        case kEscapedSpace:
            return "\xC3\xB7";  // U+00F7 division sign
        case kEscapedQuote:
            return "\xC5\xAF";  // U+016F u with ring
        case kEscapedLineFeed:
            return "\xC3\xBA";  // U+00FA u with acute
        default:
            return "\xC5\xB1";  // U+0171 u with double acute
    }
}

// The part of a key line after its "=", trimmed and without one pair of
// enclosing double quotes.
std::string_view StoredValue(std::string_view line) {
    const size_t equals = line.find('=');
    std::string_view value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

bool ParseInteger(std::string_view text, int& result) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint32_t value = 0;
        const auto digits = text.substr(2);
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (error != std::errc() || end != digits.data() + digits.size())
            return false;
        const auto bits = static_cast<int32_t>(value);
        result = negative ? static_cast<int>(0u - static_cast<uint32_t>(bits)) : bits;
        return true;
    }
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return false;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    result = static_cast<int>(value);
    return true;
}

bool ParseFloat(std::string_view text, double& result) {
    std::string number(Trim(text));
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    size_t separators = 0;
    for (char& c : number) {
        if (c == ',')
            c = '.';
        if (c == '.')
            ++separators;
    }
    if (number.empty() || separators > 1)
        return false;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return false;
    result = value;
    return true;
}

// The name of a key line: what stands before its first "=", trimmed.
std::string_view KeyOf(std::string_view line) {
    return Trim(line.substr(0, line.find('=')));
}

// A hash of the name with A-Z taken as a-z (FNV-1a, its bits then mixed, so
// that the low bits an index places by depend on every byte).
uint32_t NameHash(std::string_view name) {
    uint64_t hash = 0xCBF29CE484222325;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(AsciiLowerChar(c));
        hash *= 0x100000001B3;
    }
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93;
    hash ^= hash >> 32;
    return static_cast<uint32_t>(hash);
}

// Equal with A-Z taken as a-z (as equal AsciiLowerCase of both).
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLowerChar(a[i]) != AsciiLowerChar(b[i]))
            return false;
    }
    return true;
}

// One more of a run of equal lines; false when the count is full, so that
// the line starts a run of its own (which is written the same).
template <class TLine>
bool CountRepeat(TLine& line) {
    if (line.repeat == UINT32_MAX)
        return false;
    ++line.repeat;
    return true;
}

}  // namespace

std::string EscapeIniValue(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        switch (c) {
            case '\n':
                c = static_cast<char>(kEscapedLineFeed);
                break;
            case '\r':
                c = static_cast<char>(kEscapedReturn);
                break;
            case ' ':
                c = static_cast<char>(kEscapedSpace);
                break;
            case '"':
                c = static_cast<char>(kEscapedQuote);
                break;
            default:
                break;
        }
    }
    return out;
}

std::string UnescapeIniValue(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        switch (static_cast<unsigned char>(c)) {
            case kEscapedLineFeed:
                c = '\n';
                break;
            case kEscapedReturn:
                c = '\r';
                break;
            case kEscapedSpace:
                c = ' ';
                break;
            case kEscapedQuote:
                c = '"';
                break;
            default:
                break;
        }
    }
    return out;
}

template <class TNameOf>
uint32_t TIniFile::TNameIndex::Find(std::string_view name, const TNameOf& nameOf) const {
    if (FSlots.empty())
        return kNone;
    const uint32_t hash = NameHash(name);
    const size_t mask = FSlots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot& slot = FSlots[at];
        if (slot.item == kNone)
            return kNone;
        if (slot.hash == hash && SameName(nameOf(slot.item), name))
            return slot.item;
    }
}

template <class TNameOf>
void TIniFile::TNameIndex::Add(uint32_t item, std::string_view name, const TNameOf& nameOf) {
    Add(item, name, NameHash(name), nameOf);
}

template <class TNameOf>
void TIniFile::TNameIndex::Add(uint32_t item, std::string_view name, uint32_t hash,
                               const TNameOf& nameOf) {
    Reserve(FCount + 1);
    const size_t mask = FSlots.size() - 1;
    size_t at = hash & mask;
    for (; FSlots[at].item != kNone; at = (at + 1) & mask) {
        if (FSlots[at].hash == hash && SameName(nameOf(FSlots[at].item), name))
            return;
    }
    FSlots[at] = TSlot{item, hash};
    ++FCount;
}

void TIniFile::TNameIndex::Prefetch(uint32_t hash) const {
    if (!FSlots.empty())
        __builtin_prefetch(&FSlots[hash & (FSlots.size() - 1)]);
}

void TIniFile::TNameIndex::Reserve(size_t count) {
    // At most three slots in four taken, so that a probe ends soon. (No
    // variable is named after them: Qt defines the word.)
    size_t size = FSlots.empty() ? 16 : FSlots.size();
    while (count * 4 > size * 3)
        size *= 2;
    if (size != FSlots.size())
        Rehash(size);
}

void TIniFile::TNameIndex::Rehash(size_t size) {
    std::vector<TSlot> old;
    old.reserve(size);
    PrefaultForWriting(old.data(), size * sizeof(TSlot));
    old.resize(size);
    old.swap(FSlots);
    const size_t mask = size - 1;
    for (const TSlot& slot : old) {
        if (slot.item == kNone)
            continue;
        size_t at = slot.hash & mask;
        while (FSlots[at].item != kNone)
            at = (at + 1) & mask;
        FSlots[at] = slot;
    }
}

void TIniFile::TNameIndex::Clear() {
    FSlots = {};
    FCount = 0;
}

std::string_view TIniFile::KeyName(const TLine& line) const {
    return line.owned ? std::string_view(FOwned[line.start].key) : KeyOf(Text(line));
}

TIniFile::TLine TIniFile::OwnedLine(std::string text, std::string key) {
    TLine line;
    line.start = FOwned.size();
    line.owned = 1;
    FOwned.push_back(TOwnedText{std::move(text), std::move(key)});
    return line;
}

void TIniFile::Clear() {
    FSections.clear();
    FSectionIndex.Clear();
    FText = std::string();
    FOwned.clear();
    FLegacy = false;
}

bool TIniFile::LoadFromFile(TFileSystem& fileSystem, const std::string& path) {
    std::string bytes;
    try {
        bytes = fileSystem.ReadFile(path, files::kSettingsFileMaxBytes);
    } catch (const EFileError& error) {
        if (error.Error() != ENOENT)
            throw;
        Clear();
        return false;
    }
    LoadFromBytes(bytes);
    return true;
}

bool TIniFile::AddLine(TLine line) {
    TSection& section = FSections.back();
    const std::string_view text = Text(line);
    if (Trim(text).empty()) {
        if (!section.blanks.empty() && Text(section.blanks.back()) == text &&
            CountRepeat(section.blanks.back()))
            return false;
        section.blanks.push_back(line);
        return true;
    }
    section.lines.insert(section.lines.end(), section.blanks.begin(), section.blanks.end());
    section.blanks.clear();
    if (!line.isKey) {
        // A run of equal lines (never a section's header) is held once.
        const size_t firstBody = FSections.size() > 1 ? 1 : 0;
        if (section.lines.size() > firstBody && !section.lines.back().isKey &&
            Text(section.lines.back()) == text && CountRepeat(section.lines.back()))
            return false;
    }
    // Keys are filed once the whole file is read (IndexKeys).
    section.lines.push_back(line);
    return true;
}

bool TIniFile::AddTailLine(TLine line) {
    std::vector<TLine>& tail = FSections.back().tail;
    line.isKey = 0;
    if (!tail.empty() && Text(tail.back()) == Text(line) && CountRepeat(tail.back()))
        return false;
    tail.push_back(line);
    return true;
}

void TIniFile::AddSection(std::string name, TLine header) {
    FSectionIndex.Add(static_cast<uint32_t>(FSections.size()), name,
                      [this](uint32_t item) { return std::string_view(FSections[item].name); });
    TSection section;
    section.name = std::move(name);
    section.lines.push_back(header);
    FSections.push_back(std::move(section));
}

void TIniFile::IndexKeys() {
    // The item numbers are 32-bit: a section of 2^32 lines would hold 64 GB
    // of them before its text.
    struct TKey {
        uint32_t line;
        uint32_t hash;
        std::string_view name;
    };
    // A large index is mostly out of the caches: the slots of a batch of keys
    // are fetched together before the keys are filed, in their order.
    constexpr size_t kBatch = 16;
    std::array<TKey, kBatch> batch;
    for (TSection& section : FSections) {
        size_t count = 0;
        for (const TLine& line : section.lines)
            count += line.isKey;
        if (count == 0)
            continue;
        section.keys.Reserve(count);
        const auto nameOf = [&](uint32_t item) { return KeyName(section.lines[item]); };
        size_t batched = 0;
        const auto file = [&] {
            for (size_t k = 0; k < batched; ++k)
                section.keys.Add(batch[k].line, batch[k].name, batch[k].hash, nameOf);
            batched = 0;
        };
        for (size_t i = 0; i < section.lines.size(); ++i) {
            if (!section.lines[i].isKey)
                continue;
            const std::string_view name = KeyName(section.lines[i]);
            const uint32_t hash = NameHash(name);
            section.keys.Prefetch(hash);
            batch[batched++] = TKey{static_cast<uint32_t>(i), hash, name};
            if (batched == kBatch)
                file();
        }
        file();
    }
}

void TIniFile::LoadFromBytes(std::string_view bytes) {
    Clear();
    FSections.push_back(TSection{});
    bool signed_ = false;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        // A repeated signature means nothing either; it is written none.
        while (bytes.starts_with("\xEF\xBB\xBF"))
            bytes.remove_prefix(3);
        signed_ = true;
    }

    const size_t firstBreak = bytes.find('\n');
    FLineBreak =
        firstBreak != std::string_view::npos && firstBreak > 0 && bytes[firstBreak - 1] == '\r'
            ? "\r\n"
            : "\n";

    // The text read is at most the file's bytes unless lines are converted;
    // the room it does not take is given back at the end. Its pages are made
    // a piece at a time ahead of the text, so that a file of lines mostly
    // held once (blank lines, a repeated section) never makes the rest.
    FText.reserve(bytes.size());
    constexpr size_t kTextPiece = size_t{1} << 20;
    size_t textMade = 0;
    // A section that grows large (the keys of a whole file in one, say) is
    // given room for every line left at once instead of being copied as it
    // doubles; the room it does not take is given back when it ends.
    constexpr size_t kLargeSection = 4096;
    size_t linesLeft = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    const auto endSection = [&] {
        std::vector<TLine>& lines = FSections.back().lines;
        if (lines.capacity() > kLargeSection && lines.capacity() - lines.size() > lines.size() / 4)
            lines.shrink_to_fit();
    };
    // Inside a section whose name came before.
    bool repeated = false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view raw = bytes.substr(start, end - start);
        start = next;
        --linesLeft;
        if (raw.size() > kMaxIniLineLength)
            continue;
        // The commonest runs, of blank lines or of a repeated section,
        // cost no work per line.
        if (TSection& last = FSections.back();
            repeated ? !last.tail.empty() : !last.blanks.empty()) {
            TLine& previous = repeated ? last.tail.back() : last.blanks.back();
            std::string_view text = raw;
            while (text.ends_with('\r'))
                text.remove_suffix(1);
            if (text == Text(previous) && CountRepeat(previous))
                continue;
        }

        // Each line is UTF-8 or, failing that, CP1250 of its own: a line an
        // earlier version left, or one typed in another editor, does not
        // change how the others read.
        const size_t offset = FText.size();
        if (offset + raw.size() > textMade && textMade < FText.capacity()) {
            const size_t piece =
                std::min(FText.capacity() - textMade, std::max(kTextPiece, raw.size()));
            PrefaultForWriting(FText.data() + textMade, piece);
            textMade += piece;
        }
        if (IsUtf8WithEscapes(raw)) {
            FText += raw;
        } else if (signed_) {
            FText += WellFormedLine(raw);
        } else {
            FText += LegacyLineToUtf8(raw);
            FLegacy = true;
        }
        // Every carriage return at the end goes (with the line break's own):
        // a line ending in one would read back otherwise after a save.
        while (FText.size() > offset && FText.back() == '\r')
            FText.pop_back();
        // A converted line is longer than its bytes were: one that grew
        // beyond the limit would be left out when the file is read again.
        if (FText.size() - offset > kMaxIniLineLength) {
            FText.resize(offset);
            continue;
        }
        TLine line;
        line.start = offset;
        line.length = static_cast<uint32_t>(FText.size() - offset);
        const std::string_view text = Text(line);
        const std::string_view trimmed = Trim(text);
        bool held = true;
        if (trimmed.starts_with('[') && trimmed.find(']') != std::string_view::npos) {
            std::string name(Trim(trimmed.substr(1, trimmed.find(']') - 1)));
            repeated = FindSection(name) != nullptr;
            if (repeated) {
                held = AddTailLine(line);
            } else {
                endSection();
                AddSection(std::move(name), line);
            }
        } else if (repeated) {
            held = AddTailLine(line);
        } else {
            const size_t equals = text.find('=');
            if (!trimmed.starts_with(';') && equals != std::string_view::npos)
                line.isKey = !Trim(text.substr(0, equals)).empty();
            // This line, the blank ones held before it and one for each line
            // left is the most the section can take.
            TSection& section = FSections.back();
            const size_t most = section.lines.size() + section.blanks.size() + 1;
            if (section.lines.size() >= kLargeSection && most > section.lines.capacity()) {
                section.lines.reserve(most + linesLeft);
                PrefaultForWriting(section.lines.data(), (most + linesLeft) * sizeof(TLine));
            }
            held = AddLine(line);
        }
        if (!held)
            FText.resize(offset);
    }
    endSection();
    if (FText.capacity() - FText.size() > FText.size() / 4)
        FText.shrink_to_fit();
    IndexKeys();
}

std::string TIniFile::SaveToBytes() const {
    // The exact size first: the text is made in one block.
    size_t size = 0;
    for (const TSection& section : FSections) {
        for (const std::vector<TLine>* lines : {&section.lines, &section.blanks, &section.tail}) {
            for (const TLine& line : *lines)
                size += (Text(line).size() + FLineBreak.size()) * line.repeat;
        }
    }
    std::string out;
    out.reserve(size);
    const auto put = [&](const TLine& line) {
        const std::string_view text = Text(line);
        if (line.repeat == 1) {
            out += text;
            out += FLineBreak;
            return;
        }
        // A long run goes out in pieces of many lines at once.
        const std::string one = std::string(text) + FLineBreak;
        const size_t perPiece = std::clamp<size_t>((size_t{64} << 10) / one.size(), 1, line.repeat);
        std::string piece;
        piece.reserve(one.size() * perPiece);
        for (size_t i = 0; i < perPiece; ++i)
            piece += one;
        size_t left = line.repeat;
        for (; left >= perPiece; left -= perPiece)
            out += piece;
        out.append(piece, 0, one.size() * left);
    };
    for (const TSection& section : FSections) {
        for (const TLine& line : section.lines)
            put(line);
        for (const TLine& line : section.blanks)
            put(line);
        for (const TLine& line : section.tail)
            put(line);
    }
    return out;
}

void TIniFile::SaveToFile(TFileSystem& fileSystem, const std::string& path) const {
    WriteFileAtomically(fileSystem, path, SaveToBytes());
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view section) const {
    const uint32_t found = FSectionIndex.Find(
        section, [this](uint32_t item) { return std::string_view(FSections[item].name); });
    return found != TNameIndex::kNone ? &FSections[found] : nullptr;
}

TIniFile::TSection* TIniFile::FindSection(std::string_view section) {
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

uint32_t TIniFile::FindKeyLine(const TSection& section, std::string_view key) const {
    return section.keys.Find(key, [&](uint32_t item) { return KeyName(section.lines[item]); });
}

const TIniFile::TLine* TIniFile::FindKey(const TSection& section, std::string_view key) const {
    const uint32_t found = FindKeyLine(section, key);
    return found != TNameIndex::kNone ? &section.lines[found] : nullptr;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    const TSection* found = FindSection(section);
    return found != nullptr && FindKey(*found, key) != nullptr;
}

void TIniFile::EnsureSection(std::string_view section) {
    if (FindSection(section) != nullptr)
        return;
    if (FSections.empty())
        FSections.push_back(TSection{});
    // A blank line between the last section and the new one.
    TSection& last = FSections.back();
    if (!last.tail.empty()) {
        if (!Trim(Text(last.tail.back())).empty())
            last.tail.push_back(TLine{});
    } else if (last.blanks.empty() && !last.lines.empty()) {
        last.blanks.push_back(TLine{});
    }
    std::string name(section);
    const TLine header = OwnedLine("[" + name + "]", {});
    AddSection(std::move(name), header);
}

std::string TIniFile::ReadRaw(std::string_view section, std::string_view key,
                              std::string_view fallback) const {
    const TSection* found = FindSection(section);
    const TLine* line = found != nullptr ? FindKey(*found, key) : nullptr;
    return std::string(line != nullptr ? StoredValue(Text(*line)) : fallback);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
    if (!ValueExists(section, key))
        return std::string(fallback);
    // The program writes no escape byte into a plain value: a lone one comes
    // from a CP1250 file of earlier versions, whatever the rest of the file
    // looks like, and stands for its letter there.
    std::string mapped;
    for (char c : ReadRaw(section, key, fallback)) {
        if (IsEscapeByte(static_cast<unsigned char>(c)))
            mapped += LegacyEscapeLetter(static_cast<unsigned char>(c));
        else
            mapped += c;
    }
    std::string text;
    textconv::AppendWellFormedUtf8(text, mapped);
    return text;
}

std::string TIniFile::ReadEscapedString(std::string_view section, std::string_view key,
                                        std::string_view fallback) const {
    if (!ValueExists(section, key))
        return std::string(fallback);
    std::string text;
    textconv::AppendWellFormedUtf8(text, UnescapeIniValue(ReadRaw(section, key, fallback)));
    return text;
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    int value = 0;
    if (!ValueExists(section, key) || !ParseInteger(ReadRaw(section, key, {}), value))
        return fallback;
    return value;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const {
    double value = 0;
    if (!ValueExists(section, key) || !ParseFloat(ReadRaw(section, key, {}), value))
        return fallback;
    return value;
}

void TIniFile::WriteRaw(std::string_view section, std::string_view key, std::string value) {
    EnsureSection(section);
    TSection& target = *FindSection(section);
    if (const uint32_t found = FindKeyLine(target, key); found != TNameIndex::kNone) {
        TLine& line = target.lines[found];
        // A line that already reads as this value stays as it is, so that an
        // unchanged file is written back byte for byte.
        if (StoredValue(Text(line)) == value)
            return;
        std::string text = std::string(KeyOf(Text(line))) + "=" + value;
        if (line.owned) {
            FOwned[line.start].text = std::move(text);
        } else {
            // Found by the name it was read with, which the new text keeps.
            std::string name(KeyName(line));
            const TLine changed = OwnedLine(std::move(text), std::move(name));
            line.start = changed.start;
            line.length = 0;
            line.owned = 1;
        }
        return;
    }
    // After the section's last line that is not blank (the header at least).
    const auto nameOf = [&](uint32_t item) { return KeyName(target.lines[item]); };
    target.keys.Add(static_cast<uint32_t>(target.lines.size()), key, nameOf);
    TLine line = OwnedLine(std::string(key) + "=" + value, std::string(key));
    line.isKey = 1;
    target.lines.push_back(line);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string text(value);
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    WriteRaw(section, key, std::move(text));
}

void TIniFile::WriteEscapedString(std::string_view section, std::string_view key,
                                  std::string_view value) {
    WriteRaw(section, key, EscapeIniValue(value));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteRaw(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteRaw(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteRaw(section, key, FloatToCanonicalText(value));
}
