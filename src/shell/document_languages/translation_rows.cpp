/*
 * Turns the active shell into a flat list of rows and puts such a list back, section by section.
 * ReadShellRows takes each text in its raw stored form, and WriteShellRows sends each text through
 * ToStoredText on its way back, so edited and untouched rows take the same path. A row does not
 * carry its section: it belongs to the nearest heading above it, so the order of the rows must
 * survive between reading and writing.
 */
#include "shell/document_languages/translation_rows.h"

#include <QString>
#include <optional>

#include "platform/translation/lookup.h"
#include "platform/translation/shells.h"

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The size test comes first because front() and back() may not be called on an empty name. A name
// without both brackets is taken as the section's name unchanged.
std::string SectionOfHeading(const std::string& name) {
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        return name.substr(1, name.size() - 2);
    return name;
}

bool SameKey(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

std::vector<TTranslationRow> ReadShellRows() {
    std::vector<TTranslationRow> rows;
    int number = 0;
    for (int s = 0, sections = GLS_GetSectionCount(); s < sections; ++s) {
        // The separator goes before each section but the first, so none trails the last. Two
        // sections with one and two values give: heading, value 1, separator, heading, value 2,
        // value 3.
        if (s > 0)
            rows.push_back({});
        rows.push_back({TTranslationRowKind::Heading, 0, "[" + GLS_GetSectionName2(s) + "]", {}});
        for (int v = 0, values = GLS_GetValueCount(s); v < values; ++v) {
            const std::string name = GLS_GetValueName2(s, v);
            const bool include = QString::fromStdString(name).toLower() == "$include";
            // An include row takes a running number as well, so the numbers stay without gaps. A
            // value without raw text becomes an empty text.
            rows.push_back({include ? TTranslationRowKind::Include : TTranslationRowKind::Value,
                            ++number, name, GLS_GetRawValueW(s, v).value_or(std::u16string())});
        }
    }
    return rows;
}

std::u16string ToStoredText(std::u16string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    std::u16string stored;
    stored.reserve(end - begin + 8);
    // Pairs are taken from the left: in "a###b" the first two signs stay a pair and the third is
    // doubled, giving "a####b". A text already in stored form comes out the same, so saving twice
    // does not double the signs again.
    for (size_t i = begin; i < end; ++i) {
        stored += text[i];
        if (text[i] != u'#')
            continue;
        if (i + 1 < end && text[i + 1] == u'#')
            stored += text[++i];  // an existing pair stays a pair
        else
            stored += u'#';
    }
    return stored;
}

void WriteShellRows(const std::vector<TTranslationRow>& rows) {
    int section = -1;
    int position = 0;
    for (const TTranslationRow& row : rows) {
        switch (row.Kind) {
            case TTranslationRowKind::Heading: {
                const std::string name = SectionOfHeading(row.Name);
                section = GLS_GetSectionIndex(name);
                if (section < 0)
                    section = GLS_AddSection(name);
                position = 0;
                break;
            }
            case TTranslationRowKind::Value:
            case TTranslationRowKind::Include: {
                // Rows above the first heading have no section to go to and are skipped.
                if (section < 0)
                    break;
                // The position advances for each value row, also when its key does not match, so
                // that later rows still line up. It is tried before the key because a key that
                // occurs twice in a section would otherwise have both texts written to its first
                // value.
                int value = position++;
                if (!SameKey(GLS_GetValueName2(section, value), row.Name))
                    value = GLS_GetValueIndex(section, row.Name);
                // A missing key is added empty, and its text is then written by the same call as
                // for an existing value.
                if (value < 0)
                    value = GLS_AddValue(section, row.Name, u"");
                if (value >= 0)
                    GLS_SetValueFromRawW(section, value, ToStoredText(row.Text));
                break;
            }
            case TTranslationRowKind::Separator:
                break;
        }
    }
}
