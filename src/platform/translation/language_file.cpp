#include "platform/translation/language_file.h"

#include <functional>

#include "platform/textconv/unicode.h"

namespace translation {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kIncludeKey = "$include";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Valid UTF-8 without NUL survives the round trip through UTF-16 unchanged;
// anything else comes back altered (replacement characters, or cut at NUL).
bool IsCleanUtf8(std::string_view text) {
    return textconv::Utf16ToUtf8(textconv::Utf8ToUtf16(text)) == text;
}

std::string OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return out;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string FoldName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::vector<std::string_view> SplitListItems(std::string_view list) {
    std::vector<std::string_view> items;
    size_t start = 0;
    for (size_t pos = list.find(';'); pos != std::string_view::npos; pos = list.find(';', start)) {
        items.push_back(list.substr(start, pos - start));
        start = pos + 1;
    }
    if (start < list.size()) {
        items.push_back(list.substr(start));
    }
    return items;
}

std::string DecodeStoredText(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        out += stored[i];
        if (stored[i] == '#' && i + 1 < stored.size() && stored[i + 1] == '#') {
            ++i;
        }
    }
    return out;
}

std::string EncodeStoredText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '#') {
            out += '#';
        }
    }
    return out;
}

std::optional<TLanguageFile> TLanguageFile::Parse(std::string_view bytes, std::string& error) {
    TLanguageFile file;
    TData& data = file.W();
    data.bom = bytes.substr(0, kBom.size()) == kBom;
    if (data.bom) {
        bytes.remove_prefix(kBom.size());
    }
    if (!IsCleanUtf8(bytes)) {
        error = "The language file is not UTF-8 text.";
        return std::nullopt;
    }
    int lineNo = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        ++lineNo;
        size_t end = bytes.find('\n', pos);
        TLine line;
        if (end == std::string_view::npos) {
            line.text = std::string(bytes.substr(pos));
            pos = bytes.size();
        } else {
            const bool crlf = end > pos && bytes[end - 1] == '\r';
            line.text = std::string(bytes.substr(pos, end - pos - (crlf ? 1 : 0)));
            line.eol = crlf ? "\r\n" : "\n";
            pos = end + 1;
        }
        const std::string_view trimmed = TrimBlanks(line.text);
        if (trimmed.empty()) {
            (data.sections.empty() ? data.preamble : data.sections.back().lines)
                .push_back(std::move(line));
            continue;
        }
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            TSection section;
            section.name = std::string(TrimBlanks(trimmed.substr(1, trimmed.size() - 2)));
            if (section.name.empty()) {
                error = "Line " + std::to_string(lineNo) + ": a section heading without a name.";
                return std::nullopt;
            }
            section.heading = std::move(line);
            data.sectionIndex.emplace(FoldName(section.name), file.SectionCount());
            data.sections.push_back(std::move(section));
            continue;
        }
        line.eq = line.text.find('=');
        if (line.eq == std::string::npos || TrimBlanks(line.text.substr(0, line.eq)).empty()) {
            error = "Line " + std::to_string(lineNo) +
                    ": neither a section heading nor a key=value line.";
            return std::nullopt;
        }
        if (data.sections.empty()) {
            error = "Line " + std::to_string(lineNo) + ": a value before the first section.";
            return std::nullopt;
        }
        data.sections.back().lines.push_back(std::move(line));
    }
    for (TSection& section : data.sections) {
        file.Reindex(section);
    }
    if (!file.CheckIncludes(error)) {
        return std::nullopt;
    }
    return file;
}

TLanguageFile::TData& TLanguageFile::W() {
    if (data_.use_count() > 1)
        data_ = std::make_shared<TData>(*data_);
    return *data_;
}

void TLanguageFile::Reindex(TSection& section) {
    section.values.clear();
    section.keyIndex.clear();
    for (size_t i = 0; i < section.lines.size(); ++i) {
        const TLine& line = section.lines[i];
        if (line.eq == std::string::npos) {
            continue;
        }
        section.keyIndex.emplace(
            FoldName(TrimBlanks(std::string_view(line.text).substr(0, line.eq))),
            static_cast<int>(section.values.size()));
        section.values.push_back(i);
    }
}

std::string TLanguageFile::Serialize() const {
    std::string out;
    if (D().bom) {
        out += kBom;
    }
    auto put = [&out](const TLine& line) {
        out += line.text;
        out += line.eol;
    };
    for (const TLine& line : D().preamble) {
        put(line);
    }
    for (const TSection& section : D().sections) {
        put(section.heading);
        for (const TLine& line : section.lines) {
            put(line);
        }
    }
    return out;
}

std::string TLanguageFile::DefaultEol() const {
    for (const TLine& line : D().preamble) {
        if (!line.eol.empty()) {
            return line.eol;
        }
    }
    for (const TSection& section : D().sections) {
        if (!section.heading.eol.empty()) {
            return section.heading.eol;
        }
    }
    return "\r\n";
}

std::string TLanguageFile::SectionName(int section) const {
    if (section < 0 || section >= SectionCount()) {
        return {};
    }
    return D().sections[section].name;
}

int TLanguageFile::SectionIndex(std::string_view name) const {
    auto it = D().sectionIndex.find(FoldName(TrimBlanks(name)));
    return it == D().sectionIndex.end() ? -1 : it->second;
}

int TLanguageFile::AddSection(std::string_view name) {
    name = TrimBlanks(name);
    if (name.empty() || name.find_first_of("[]\r\n") != std::string_view::npos) {
        return -1;
    }
    const std::string eol = DefaultEol();
    // The last line of the file gets its line end, and a blank line keeps
    // sections apart as in the shipped files.
    TLine* last = nullptr;
    if (!W().sections.empty()) {
        TSection& tail = W().sections.back();
        last = tail.lines.empty() ? &tail.heading : &tail.lines.back();
    } else if (!W().preamble.empty()) {
        last = &W().preamble.back();
    }
    if (last != nullptr && last->eol.empty()) {
        last->eol = eol;
    }
    if (!W().sections.empty()) {
        TSection& tail = W().sections.back();
        if (tail.lines.empty() || !TrimBlanks(tail.lines.back().text).empty()) {
            tail.lines.push_back(TLine{"", eol});
        }
    }
    TSection section;
    section.name = FoldName(name);
    section.heading = TLine{"[" + section.name + "]", eol};
    W().sectionIndex.emplace(FoldName(name), SectionCount());
    W().sections.push_back(std::move(section));
    return SectionCount() - 1;
}

int TLanguageFile::ValueCount(int section) const {
    if (section < 0 || section >= SectionCount()) {
        return 0;
    }
    return static_cast<int>(D().sections[section].values.size());
}

std::string TLanguageFile::ValueName(int section, int value) const {
    if (value < 0 || value >= ValueCount(section)) {
        return {};
    }
    const TLine& line = D().sections[section].lines[D().sections[section].values[value]];
    return std::string(TrimBlanks(std::string_view(line.text).substr(0, line.eq)));
}

std::optional<std::string> TLanguageFile::RawValue(int section, int value) const {
    if (value < 0 || value >= ValueCount(section)) {
        return std::nullopt;
    }
    const TLine& line = D().sections[section].lines[D().sections[section].values[value]];
    return line.text.substr(line.eq + 1);
}

std::optional<std::string> TLanguageFile::Value(int section, int value) const {
    std::optional<std::string> raw = RawValue(section, value);
    if (!raw) {
        return std::nullopt;
    }
    return DecodeStoredText(*raw);
}

int TLanguageFile::ValueIndex(int section, std::string_view key) const {
    if (section < 0 || section >= SectionCount()) {
        return -1;
    }
    const auto& index = D().sections[section].keyIndex;
    auto it = index.find(FoldName(TrimBlanks(key)));
    return it == index.end() ? -1 : it->second;
}

int TLanguageFile::AddValue(int section, std::string_view key, std::string_view text) {
    key = TrimBlanks(key);
    if (section < 0 || section >= SectionCount() || key.empty() ||
        key.find_first_of("=\r\n") != std::string_view::npos) {
        return -1;
    }
    TSection& target = W().sections[section];
    const std::string eol = DefaultEol();
    // After the last value (or the heading), before the blank lines that part
    // this section from the next.
    size_t at = target.values.empty() ? 0 : target.values.back() + 1;
    TLine& before = at == 0 ? target.heading : target.lines[at - 1];
    if (before.eol.empty()) {
        before.eol = eol;
    }
    TLine line{std::string(key) + "=" + EncodeStoredText(OneLine(text)), eol, key.size()};
    target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    Reindex(target);
    return static_cast<int>(target.values.size()) - 1;
}

bool TLanguageFile::SetRawValue(int section, int value, std::string_view stored) {
    if (value < 0 || value >= ValueCount(section)) {
        return false;
    }
    TLine& line = W().sections[section].lines[W().sections[section].values[value]];
    line.text = line.text.substr(0, line.eq + 1) + OneLine(stored);
    return true;
}

bool TLanguageFile::SetValue(int section, int value, std::string_view text) {
    return SetRawValue(section, value, EncodeStoredText(text));
}

std::vector<int> TLanguageFile::IncludedSections(int section,
                                                 std::vector<std::string>* missing) const {
    std::vector<int> out;
    const int include = ValueIndex(section, kIncludeKey);
    if (include < 0) {
        return out;
    }
    const std::string list = *Value(section, include);
    for (std::string_view item : SplitListItems(list)) {
        item = TrimBlanks(item);
        if (item.empty()) {
            continue;
        }
        const int target = SectionIndex(item);
        if (target >= 0) {
            out.push_back(target);
        } else if (missing != nullptr) {
            missing->emplace_back(item);
        }
    }
    return out;
}

bool TLanguageFile::CheckIncludes(std::string& error) const {
    // Depth-first walk; a section met again while still on the path closes
    // a cycle.
    enum class Mark { kNew, kOnPath, kDone };
    std::vector<Mark> marks(D().sections.size(), Mark::kNew);
    std::vector<int> path;
    std::function<bool(int)> visit = [&](int s) {
        marks[s] = Mark::kOnPath;
        path.push_back(s);
        std::vector<std::string> missing;
        for (int next : IncludedSections(s, &missing)) {
            if (marks[next] == Mark::kOnPath) {
                error = "Sections include each other in a cycle: ";
                bool on = false;
                for (int p : path) {
                    on = on || p == next;
                    if (on) {
                        error += "[" + D().sections[p].name + "] -> ";
                    }
                }
                error += "[" + D().sections[next].name + "].";
                return false;
            }
            if (marks[next] == Mark::kNew && !visit(next)) {
                return false;
            }
        }
        if (!missing.empty()) {
            error = "Section [" + D().sections[s].name + "] includes [" + missing.front() +
                    "], which the file does not have.";
            return false;
        }
        path.pop_back();
        marks[s] = Mark::kDone;
        return true;
    };
    for (int s = 0; s < SectionCount(); ++s) {
        if (marks[s] == Mark::kNew && !visit(s)) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> TLanguageFile::FindIn(int section, std::string_view key,
                                                 std::vector<bool>& visited) const {
    if (visited[section]) {
        return std::nullopt;
    }
    visited[section] = true;
    const int value = ValueIndex(section, key);
    if (value >= 0) {
        return Value(section, value);
    }
    for (int next : IncludedSections(section, nullptr)) {
        if (std::optional<std::string> found = FindIn(next, key, visited)) {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<std::string> TLanguageFile::Find(std::string_view section,
                                               std::string_view key) const {
    const int start = SectionIndex(section);
    if (start < 0) {
        return std::nullopt;
    }
    std::vector<bool> visited(D().sections.size(), false);
    return FindIn(start, key, visited);
}

}  // namespace translation
