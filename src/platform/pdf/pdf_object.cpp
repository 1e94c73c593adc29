/*
 * Turns PDF object syntax into TPdfValue trees and back. ParseValue starts the recursive Parse at
 * depth 0; each call takes a shared position by reference and leaves it just past what it read, so
 * a caller carries on from there. Scalars keep their token text in Raw, delimiters included, and
 * Serialize copies that text out unchanged. String contents are decoded apart from parsing, when
 * DecodeTextString is called on a raw token. Bad syntax ends in EPdfSyntax, after which the
 * position may have moved.
 */
#include "platform/pdf/pdf_object.h"

#include <cstdint>

#include "platform/textconv/unicode.h"

namespace pdf {

namespace {

// Nesting deeper than this is no file we wrote; stop before the stack does.
constexpr int kMaxDepth = 64;

// NUL counts as white space in PDF, so a zero byte separates tokens just as a blank does.
bool IsWhite(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
    switch (c) {
        case '(':
        case ')':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '%':
            return true;
        default:
            return false;
    }
}

// A token runs while this holds, so a delimiter ends it without any space: "/Type/Page" reads as
// two names.
bool IsRegular(char c) {
    return !IsWhite(c) && !IsDelimiter(c);
}

// Unsigned digits only: "12" passes, "+12" and the empty token do not. Object and generation
// numbers carry no sign, so Parse uses this to spot a possible reference.
bool IsInteger(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Accepts an optional sign, digits and at most one dot. At least one digit is required: "-.5" and
// "4." pass, while "+", "." and the empty token fail. There is no exponent form, so "1e5" fails
// too.
bool IsNumber(std::string_view s) {
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    bool digit = false;
    bool dot = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digit = true;
        } else if (s[i] == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::size_t LiteralStringEnd(std::string_view data, std::size_t pos) {
    // pos is at "("; parentheses nest unless escaped.
    int depth = 0;
    for (std::size_t i = pos; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\\') {
            // The character after a backslash is skipped whatever it is, so "\)" does not close
            // the string and "\\" does not escape what follows it. For "(a\)b)" the result is 6,
            // just past the last parenthesis.
            ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                return i + 1;
        }
    }
    throw EPdfSyntax("unterminated string");
}

TPdfValue Parse(std::string_view data, std::size_t& pos, int depth) {
    if (depth > kMaxDepth)
        throw EPdfSyntax("nesting too deep");
    pos = SkipSpace(data, pos);
    if (pos >= data.size())
        throw EPdfSyntax("unexpected end of data");
    const char c = data[pos];
    // "<<" has to be tested before the single "<", or a dictionary would be taken for a hex
    // string.
    if (c == '<' && pos + 1 < data.size() && data[pos + 1] == '<') {
        TPdfValue dict = TPdfValue::MakeDict();
        pos += 2;
        for (;;) {
            pos = SkipSpace(data, pos);
            // At the end of the data substr gives an empty view, not ">>", so an unclosed
            // dictionary falls through to Parse, which throws.
            if (data.substr(pos, 2) == ">>") {
                pos += 2;
                return dict;
            }
            TPdfValue key = Parse(data, pos, depth + 1);
            if (key.Kind != TPdfKind::Name)
                throw EPdfSyntax("dictionary key is not a name");
            // A key without a value, as in "<< /A >>", fails here: the ">" yields an empty token,
            // which is no number.
            TPdfValue value = Parse(data, pos, depth + 1);
            // Set replaces an earlier entry, so of duplicate keys the last value wins, in the
            // place of the first.
            dict.Set(key.Raw, std::move(value));
        }
    }
    if (c == '<') {
        const std::size_t end = data.find('>', pos);
        if (end == std::string_view::npos)
            throw EPdfSyntax("unterminated hex string");
        const std::size_t start = pos;
        pos = end + 1;
        return TPdfValue::MakeToken(TPdfKind::String, std::string(data.substr(start, pos - start)));
    }
    if (c == '(') {
        const std::size_t start = pos;
        pos = LiteralStringEnd(data, pos);
        return TPdfValue::MakeToken(TPdfKind::String, std::string(data.substr(start, pos - start)));
    }
    if (c == '[') {
        TPdfValue array = TPdfValue::MakeArray();
        ++pos;
        for (;;) {
            pos = SkipSpace(data, pos);
            if (pos < data.size() && data[pos] == ']') {
                ++pos;
                return array;
            }
            // An unclosed array ends here as well, since Parse throws once the data runs out.
            array.Items.push_back(Parse(data, pos, depth + 1));
        }
    }
    // The slash stays in Raw, which is why keys are looked up as "/Type" and not "Type".
    if (c == '/') {
        const std::size_t start = pos++;
        while (pos < data.size() && IsRegular(data[pos]))
            ++pos;
        return TPdfValue::MakeToken(TPdfKind::Name, std::string(data.substr(start, pos - start)));
    }
    // A stray delimiter such as ")" gives an empty token. It matches no keyword and is no number,
    // so it throws instead of leaving a caller's loop stuck at one position.
    const std::string token = ReadToken(data, pos);
    if (token == "true" || token == "false")
        return TPdfValue::MakeToken(TPdfKind::Bool, token);
    if (token == "null")
        return TPdfValue{};
    if (!IsNumber(token))
        throw EPdfSyntax("unexpected token");
    if (IsInteger(token)) {
        // "12 0 R" is a reference; look ahead without consuming otherwise.
        std::size_t ahead = pos;
        const std::string gen = ReadToken(data, ahead);
        if (IsInteger(gen)) {
            const std::string r = ReadToken(data, ahead);
            if (r == "R" && token.size() <= 10 && gen.size() <= 5) {
                // Only a complete reference moves pos. In "[12 0 7]" the third token is not "R",
                // so 12 is returned as a number and parsing resumes at the 0.
                pos = ahead;
                return TPdfValue::MakeRef(std::stol(token), std::stol(gen));
            }
        }
    }
    return TPdfValue::MakeToken(TPdfKind::Number, token);
}

// Recurses through arrays and dictionaries, appending to one shared string. Strings are written
// with their brackets and names with their slash because Raw holds them, so a Raw made by a caller
// must already be valid PDF syntax.
void Write(const TPdfValue& v, std::string& out) {
    switch (v.Kind) {
        case TPdfKind::Null:
            out += "null";
            return;
        case TPdfKind::Ref:
            out += std::to_string(v.RefNum) + ' ' + std::to_string(v.RefGen) + " R";
            return;
        case TPdfKind::Array: {
            out += '[';
            // Empty before the first item and a blank after it, so that neighbouring numbers do
            // not run together: "[1 2]".
            const char* sep = "";
            for (const TPdfValue& item : v.Items) {
                out += sep;
                Write(item, out);
                sep = " ";
            }
            out += ']';
            return;
        }
        case TPdfKind::Dict:
            out += "<<";
            for (const auto& [key, value] : v.Entries) {
                out += ' ';
                out += key;
                out += ' ';
                Write(value, out);
            }
            out += " >>";
            return;
        default:
            out += v.Raw;
            return;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the token text, brackets included, into the bytes it stands for. Anything that is
// neither a hex nor a literal string gives an empty result.
std::string StringBytes(std::string_view raw) {
    std::string bytes;
    if (raw.size() >= 2 && raw.front() == '<') {
        int high = -1;
        for (char c : raw.substr(1, raw.size() - 2)) {
            const int d = HexDigit(c);
            // Characters that are not hex digits, such as line breaks within the string, are
            // skipped without upsetting the pairing of digits.
            if (d < 0)
                continue;
            if (high < 0) {
                high = d;
            } else {
                bytes += static_cast<char>(high * 16 + d);
                high = -1;
            }
        }
        // A missing last digit counts as 0: "<4E6>" gives the bytes 4E and 60.
        if (high >= 0)
            bytes += static_cast<char>(high * 16);
        return bytes;
    }
    if (raw.size() < 2 || raw.front() != '(')
        return bytes;
    const std::string_view body = raw.substr(1, raw.size() - 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\r') {  // an end of line in a literal string reads as LF
            if (i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
            bytes += '\n';
            continue;
        }
        if (c != '\\' || i + 1 >= body.size()) {
            bytes += c;
            continue;
        }
        c = body[++i];
        switch (c) {
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'b':
                bytes += '\b';
                break;
            case 'f':
                bytes += '\f';
                break;
            // A backslash before an end of line joins the two lines, so neither is put out; CR LF
            // counts as one end of line.
            case '\r':
                if (i + 1 < body.size() && body[i + 1] == '\n')
                    ++i;
                break;
            case '\n':
                break;
            default:
                if (c >= '0' && c <= '7') {
                    // One to three octal digits: "\053" gives 5 * 8 + 3 = 43, a "+". Three digits
                    // can exceed a byte, so the high bits are dropped: "\777" is 511 and becomes
                    // 255.
                    int code = c - '0';
                    for (int k = 0;
                         k < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7';
                         ++k)
                        code = code * 8 + (body[++i] - '0');
                    bytes += static_cast<char>(code & 0xFF);
                } else {
                    // Before any other character the backslash just disappears, which also covers
                    // "\(", "\)" and "\\".
                    bytes += c;
                }
        }
    }
    return bytes;
}

}  // namespace

TPdfValue TPdfValue::MakeRef(long num, long gen) {
    TPdfValue v;
    v.Kind = TPdfKind::Ref;
    v.RefNum = num;
    v.RefGen = gen;
    return v;
}

TPdfValue TPdfValue::MakeToken(TPdfKind kind, std::string raw) {
    TPdfValue v;
    v.Kind = kind;
    v.Raw = std::move(raw);
    return v;
}

TPdfValue TPdfValue::MakeArray() {
    TPdfValue v;
    v.Kind = TPdfKind::Array;
    return v;
}

TPdfValue TPdfValue::MakeDict() {
    TPdfValue v;
    v.Kind = TPdfKind::Dict;
    return v;
}

// The pointer leads into Entries, so a later Set or Erase on the same dictionary can invalidate
// it. The search is linear and the key must match exactly, slash included.
const TPdfValue* TPdfValue::Find(std::string_view key) const {
    if (Kind != TPdfKind::Dict)
        return nullptr;
    for (const auto& entry : Entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

// Kind is not checked or changed: entries set on a value that is not a dictionary are neither
// found by Find nor written by Serialize.
void TPdfValue::Set(std::string_view key, TPdfValue value) {
    for (auto& entry : Entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    Entries.emplace_back(std::string(key), std::move(value));
}

void TPdfValue::Erase(std::string_view key) {
    std::erase_if(Entries, [key](const auto& entry) { return entry.first == key; });
}

std::string Serialize(const TPdfValue& value) {
    std::string out;
    Write(value, out);
    return out;
}

TPdfValue ParseValue(std::string_view data, std::size_t& pos) {
    return Parse(data, pos, 0);
}

std::size_t SkipSpace(std::string_view data, std::size_t pos) {
    while (pos < data.size()) {
        if (IsWhite(data[pos])) {
            ++pos;
        } else if (data[pos] == '%') {
            // Stops at the end of line, which the next turn skips as white space. From 0 in "%
            // a\n7" the result is 4, the position of the 7.
            while (pos < data.size() && data[pos] != '\n' && data[pos] != '\r')
                ++pos;
        } else {
            break;
        }
    }
    return pos;
}

std::string ReadToken(std::string_view data, std::size_t& pos) {
    pos = SkipSpace(data, pos);
    const std::size_t start = pos;
    // At a delimiter nothing is consumed beyond the leading space, so pos then stands on the
    // delimiter itself.
    while (pos < data.size() && IsRegular(data[pos]))
        ++pos;
    return std::string(data.substr(start, pos - start));
}

std::string DecodeTextString(std::string_view raw) {
    const std::string bytes = StringBytes(raw);
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        std::u16string wide;
        // Two bytes make one UTF-16 unit, high byte first: "<FEFF00E9>" gives U+00E9. An odd last
        // byte is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            wide += static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                          static_cast<unsigned char>(bytes[i + 1]));
        }
        return textconv::Utf16ToUtf8(wide);
    }
    std::u16string latin1;
    for (char c : bytes)
        latin1 += static_cast<char16_t>(static_cast<unsigned char>(c));
    return textconv::Utf16ToUtf8(latin1);
}

}  // namespace pdf
