#include "shell/settings/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/core/file_system.h"
#include "platform/textconv/codepages.h"
#include "platform/textconv/unicode.h"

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

bool TIniFile::LoadFromFile(const std::string& path) {
    std::string bytes;
    try {
        bytes = FileSystem().ReadFile(path);
    } catch (const EFileError& error) {
        if (error.Error() != ENOENT)
            throw;
        FSections.clear();
        FSectionIndex.clear();
        FLegacy = false;
        return false;
    }
    LoadFromBytes(bytes);
    return true;
}

void TIniFile::AddLine(TLine line) {
    TSection& section = FSections.back();
    if (Trim(line.text).empty()) {
        if (!section.blanks.empty() && section.blanks.back().text == line.text)
            ++section.blanks.back().repeat;
        else
            section.blanks.push_back(std::move(line));
        return;
    }
    for (TLine& blank : section.blanks)
        section.lines.push_back(std::move(blank));
    section.blanks.clear();
    if (line.isKey) {
        const std::string_view text = line.text;
        const std::string key = AsciiLowerCase(std::string(Trim(text.substr(0, text.find('=')))));
        section.keys.try_emplace(key, section.lines.size());
    } else {
        // A run of equal lines (never a section's header) is held once.
        const size_t firstBody = FSections.size() > 1 ? 1 : 0;
        if (section.lines.size() > firstBody && !section.lines.back().isKey &&
            section.lines.back().text == line.text) {
            ++section.lines.back().repeat;
            return;
        }
    }
    section.lines.push_back(std::move(line));
}

void TIniFile::AddTailLine(TLine line) {
    std::vector<TLine>& tail = FSections.back().tail;
    line.isKey = false;
    if (!tail.empty() && tail.back().text == line.text) {
        ++tail.back().repeat;
        return;
    }
    tail.push_back(std::move(line));
}

void TIniFile::AddSection(std::string name, TLine header) {
    FSectionIndex.try_emplace(AsciiLowerCase(name), FSections.size());
    TSection section;
    section.name = std::move(name);
    section.lines.push_back(std::move(header));
    FSections.push_back(std::move(section));
}

void TIniFile::LoadFromBytes(std::string_view bytes) {
    FSections.clear();
    FSectionIndex.clear();
    FSections.push_back(TSection{});
    FLegacy = false;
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
            if (text == previous.text) {
                ++previous.repeat;
                continue;
            }
        }

        TLine line;
        // Each line is UTF-8 or, failing that, CP1250 of its own: a line an
        // earlier version left, or one typed in another editor, does not
        // change how the others read.
        if (IsUtf8WithEscapes(raw)) {
            line.text = std::string(raw);
        } else if (signed_) {
            line.text = WellFormedLine(raw);
        } else {
            line.text = LegacyLineToUtf8(raw);
            FLegacy = true;
        }
        // Every carriage return at the end goes (with the line break's own):
        // a line ending in one would read back otherwise after a save.
        while (!line.text.empty() && line.text.back() == '\r')
            line.text.pop_back();
        // A converted line is longer than its bytes were: one that grew
        // beyond the limit would be left out when the file is read again.
        if (line.text.size() > kMaxIniLineLength)
            continue;
        const std::string_view trimmed = Trim(line.text);
        if (trimmed.starts_with('[') && trimmed.find(']') != std::string_view::npos) {
            std::string name(Trim(trimmed.substr(1, trimmed.find(']') - 1)));
            repeated = FSectionIndex.contains(AsciiLowerCase(name));
            if (repeated)
                AddTailLine(std::move(line));
            else
                AddSection(std::move(name), std::move(line));
            continue;
        }
        if (repeated) {
            AddTailLine(std::move(line));
            continue;
        }
        const size_t equals = line.text.find('=');
        if (!trimmed.starts_with(';') && equals != std::string::npos)
            line.isKey = !Trim(std::string_view(line.text).substr(0, equals)).empty();
        AddLine(std::move(line));
    }
}

std::string TIniFile::SaveToBytes() const {
    std::string out;
    const auto put = [&](const TLine& line) {
        if (line.repeat == 1) {
            out += line.text;
            out += FLineBreak;
            return;
        }
        // A long run goes out in pieces of many lines at once.
        const std::string one = line.text + FLineBreak;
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

void TIniFile::SaveToFile(const std::string& path) const {
    WriteFileAtomically(path, SaveToBytes());
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view section) const {
    const auto found = FSectionIndex.find(AsciiLowerCase(std::string(section)));
    return found != FSectionIndex.end() ? &FSections[found->second] : nullptr;
}

TIniFile::TSection* TIniFile::FindSection(std::string_view section) {
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

const TIniFile::TLine* TIniFile::FindKey(const TSection& section, std::string_view key) const {
    const auto found = section.keys.find(AsciiLowerCase(std::string(key)));
    return found != section.keys.end() ? &section.lines[found->second] : nullptr;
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
        if (!Trim(last.tail.back().text).empty())
            last.tail.push_back(TLine{});
    } else if (last.blanks.empty() && !last.lines.empty()) {
        last.blanks.push_back(TLine{});
    }
    std::string name(section);
    TLine header{"[" + name + "]", 1, false};
    AddSection(std::move(name), std::move(header));
}

std::string TIniFile::ReadRaw(std::string_view section, std::string_view key,
                              std::string_view fallback) const {
    const TSection* found = FindSection(section);
    const TLine* line = found != nullptr ? FindKey(*found, key) : nullptr;
    return std::string(line != nullptr ? StoredValue(line->text) : fallback);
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
    const auto found = target.keys.find(AsciiLowerCase(std::string(key)));
    if (found != target.keys.end()) {
        TLine& line = target.lines[found->second];
        // A line that already reads as this value stays as it is, so that an
        // unchanged file is written back byte for byte.
        if (StoredValue(line.text) != value) {
            const std::string_view text = line.text;
            line.text = std::string(Trim(text.substr(0, text.find('=')))) + "=" + value;
        }
        return;
    }
    // After the section's last line that is not blank (the header at least).
    target.keys.emplace(AsciiLowerCase(std::string(key)), target.lines.size());
    target.lines.push_back(TLine{std::string(key) + "=" + value, 1, true});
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
