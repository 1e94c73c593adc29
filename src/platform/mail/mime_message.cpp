/*
 * Builds the text of a whole e-mail as one string with CRLF line ends: headers, an HTML body in
 * quoted-printable and attachments in base64. EncodeMessage joins the parts, and the header
 * helpers are told the column at which their text starts, so that they know when to encode or
 * fold. Free texts such as names and the subject pass through OneLine; mailbox addresses, ReplyTo,
 * MessageId, Date and ContentType are copied as they stand and have to arrive as finished one-line
 * values.
 */
#include "platform/mail/mime_message.h"

#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace mail {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kAlphanumerics[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

void AppendBase64(std::string& out, const unsigned char* data, size_t size) {
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Three bytes form a 24-bit number that is cut into four 6-bit indexes: "Man" is 0x4D616E,
        // which gives 19, 22, 5 and 46, so "TWFu".
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(kBase64[(v >> 6) & 63]);
        out.push_back(kBase64[v & 63]);
    }
    // One byte left over gives two characters and "==", two bytes give three and "=": "M" alone
    // becomes "TQ==".
    if (i < size) {
        unsigned v = data[i] << 16;
        if (i + 1 < size)
            v |= data[i + 1] << 8;
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(i + 1 < size ? kBase64[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
}

// Control characters (CR and LF among them) become spaces: header texts are
// one line.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return line;
}

bool IsPlainAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    // A text with "=?" in it could be taken for an encoded word by the reader, so it does not
    // count as plain and gets encoded itself.
    return text.find("=?") == std::string_view::npos;
}

// `count` characters of 0-9, A-Z, a-z from OpenSSL's generator; rejection
// sampling keeps every character equally likely.
std::string RandomAlphanumerics(int count) {
    std::string result;
    unsigned char buffer[64];
    while (static_cast<int>(result.size()) < count) {
        if (RAND_bytes(buffer, sizeof buffer) != 1)
            throw std::runtime_error("The random number generator failed.");
        for (const unsigned char b : buffer) {
            // 248 is 4 x 62, so the bytes 0 to 247 hit each character four times; 248 to 255 would
            // favour the first eight. Refused bytes are made up for by another round of the outer
            // loop.
            if (b < 248 && static_cast<int>(result.size()) < count)
                result.push_back(kAlphanumerics[b % 62]);
        }
    }
    return result;
}

std::string QuotedName(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        // Without the backslash a quote in the name would end the quoted string early.
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string FormatMailbox(const TMailbox& box, size_t used) {
    const std::string name = OneLine(box.Name);
    if (name.find_first_not_of(' ') == std::string::npos)
        return box.Address;
    // The 5 stands for two quotes, a blank and two angle brackets. After "From: " (6), a name of
    // 20 and an address of 30 make 61, which fits.
    if (IsPlainAscii(name) && used + name.size() + box.Address.size() + 5 <= 78)
        return QuotedName(name) + " <" + box.Address + ">";
    const std::string encoded = EncodeHeaderText(name, used);
    // The length of what follows the last line break. If the text was not folded, the header name
    // stands on the same line and `used` is added to get the column.
    const size_t lastLine =
        encoded.size() - (encoded.rfind('\n') == std::string::npos ? 0 : encoded.rfind('\n') + 1);
    const size_t column = encoded.find('\n') == std::string::npos ? used + lastLine : lastLine;
    // The 3 stands for the blank and the two angle brackets around the address.
    const bool fold = column + box.Address.size() + 3 > 78;
    return encoded + (fold ? "\r\n <" : " <") + box.Address + ">";
}

bool IsAttrChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The characters * ' and % are left out because the RFC 2231 form uses them as its own syntax.
    // As strchr also matches the closing null, zero is excluded first.
    return c != 0 && std::strchr("!#$&+-.^_`|~", c) != nullptr;
}

// A MIME parameter: quoted when the value is short printable ASCII, else in
// the RFC 2231 form (UTF-8, percent-encoded, split into continuations).
std::string FormatParameter(std::string_view attribute, std::string_view rawValue) {
    const std::string value = OneLine(rawValue);
    if (IsPlainAscii(value) && value.size() <= 60)
        return std::string(attribute) + "=" + QuotedName(value);
    std::vector<std::string> pieces(1);
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        std::string token;
        if (IsAttrChar(c)) {
            token.push_back(ch);
        } else {
            token = {'%', kHex[c >> 4], kHex[c & 15]};
        }
        // Tokens move over whole, so a "%C3" is never cut in two. A piece of 52 characters still
        // takes a letter, but a token of three starts a new piece.
        if (pieces.back().size() + token.size() > 54)
            pieces.emplace_back();
        pieces.back() += token;
    }
    // A value that fits one piece carries no number: "é.txt" as filename gives
    // filename*=utf-8''%C3%A9.txt.
    if (pieces.size() == 1)
        return std::string(attribute) + "*=utf-8''" + pieces[0];
    std::string result;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            result += ";\r\n\t";
        // Continuations are numbered from 0, as in filename*0*= and filename*1*=, and only the
        // first names the character set.
        result += std::string(attribute) + "*" + std::to_string(i) + "*=";
        if (i == 0)
            result += "utf-8''";
        result += pieces[i];
    }
    return result;
}

std::string MessageIdDomain(std::string_view fromAddress) {
    std::string domain;
    const size_t at = fromAddress.find('@');
    if (at != std::string_view::npos) {
        domain = std::string(fromAddress.substr(at + 1));
    } else {
        char host[256] = {};
        // The call gets one byte less than the buffer holds, so the name ends in a null even when
        // it was cut short.
        if (gethostname(host, sizeof host - 1) == 0)
            domain = host;
    }
    // Only characters that fit a host name are kept, and with none left "localhost" stands in, so
    // the part after the "@" is never empty.
    std::string clean;
    for (const char c : domain)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')
            clean.push_back(c);
    return clean.empty() ? std::string("localhost") : clean;
}

}  // namespace

std::string EncodeHeaderText(std::string_view rawText, size_t used) {
    const std::string text = OneLine(rawText);
    if (IsPlainAscii(text) && used + text.size() <= 78)
        return text;
    // 45 bytes give 60 base64 characters: with "=?utf-8?B?" and "?=" one word
    // is 72 characters, under the limit of 75; the first word is shorter when
    // the header name leaves less of the 78 characters of a line. Words end
    // on whole UTF-8 characters, as RFC 2047 asks.
    std::string result;
    size_t pos = 0;
    size_t column = used;
    while (pos < text.size()) {
        // The 12 are the marks around a word, the 8 the least base64 worth fitting in; with less
        // room a word takes 6 bytes regardless. For "Subject: " the column is 9, so 57 / 4 * 3 =
        // 42 bytes become 56 characters and the line ends at 77.
        const size_t room = column + 12 + 8 <= 78 ? (78 - column - 12) / 4 * 3 : 6;
        size_t end = std::min(text.size(), pos + std::min<size_t>(45, room));
        // Steps back while the next word would begin with a UTF-8 continuation byte. At least one
        // byte always stays in the word, so the outer loop advances even on text that is not valid
        // UTF-8.
        while (end < text.size() && end > pos + 1 &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        // The blank makes this a folded header line, and the column restarts at 1 to count it.
        // Readers drop the white space between two encoded words, so the text joins up again.
        if (!result.empty())
            result += "\r\n ";
        result += "=?utf-8?B?";
        AppendBase64(result, reinterpret_cast<const unsigned char*>(text.data()) + pos, end - pos);
        result += "?=";
        pos = end;
        column = 1;
    }
    return result;
}

std::string QuotedPrintable(std::string_view data) {
    std::string out;
    out.reserve(data.size() * 3 / 2 + 16);
    size_t column = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        // Only a full CRLF pair stays a line break; a lone CR or LF is written as =0D or =0A.
        if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
            out += "\r\n";
            column = 0;
            ++i;
            continue;
        }
        // Blanks at the end of a line may be lost on the way, so there a space is written as =20
        // and a tab as =09.
        const bool lineEnd = i + 1 == data.size() ||
                             (data[i + 1] == '\r' && i + 2 < data.size() && data[i + 2] == '\n');
        // Depends on the column because a dot that starts a line is written as =2E: in SMTP a line
        // with a single dot ends the message.
        auto token = [&](size_t col) {
            const bool literal = (c >= 33 && c <= 126 && c != '=' && !(c == '.' && col == 0)) ||
                                 ((c == ' ' || c == '\t') && !lineEnd);
            return literal ? std::string(1, static_cast<char>(c))
                           : std::string{'=', kHex[c >> 4], kHex[c & 15]};
        };
        std::string piece = token(column);
        // Stopping at 75 leaves room for the "=" of a soft break within the 76 characters allowed.
        // The token is then made again, since a dot that now starts the line needs encoding.
        if (column + piece.size() > 75) {
            out += "=\r\n";
            column = 0;
            piece = token(column);
        }
        out += piece;
        column += piece.size();
    }
    return out;
}

// Appends the base64 lines of `data` to `out`, writing in place: the
// encoding of a large attachment is the bulk of a message's encoding time.
static void AppendBase64Lines(std::string& out, std::string_view data) {
    // A line holds 57 bytes as 76 characters. As 57 is a multiple of 3, padding occurs only in the
    // last line and the size can be computed at once: 100 bytes give 2 lines, 136 characters and 4
    // for the line ends, 140 in all. The loop below writes through a bare pointer and fills
    // exactly this space, so the two must change together.
    const size_t lines = (data.size() + 56) / 57;
    const size_t start = out.size();
    out.resize(start + (data.size() + 2) / 3 * 4 + lines * 2);
    char* p = out.data() + start;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    for (size_t pos = 0; pos < data.size(); pos += 57) {
        const size_t end = std::min(data.size(), pos + 57);
        size_t i = pos;
        for (; i + 3 <= end; i += 3) {
            const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
            p[0] = kBase64[(v >> 18) & 63];
            p[1] = kBase64[(v >> 12) & 63];
            p[2] = kBase64[(v >> 6) & 63];
            p[3] = kBase64[v & 63];
            p += 4;
        }
        if (i < end) {
            unsigned v = bytes[i] << 16;
            if (i + 1 < end)
                v |= bytes[i + 1] << 8;
            p[0] = kBase64[(v >> 18) & 63];
            p[1] = kBase64[(v >> 12) & 63];
            p[2] = i + 1 < end ? kBase64[(v >> 6) & 63] : '=';
            p[3] = '=';
            p += 4;
        }
        *p++ = '\r';
        *p++ = '\n';
    }
}

std::string MakeMessageId(std::string_view fromAddress, int count) {
    // The angle brackets belong to the value, as EncodeMessage writes the identifier unchanged.
    return "<" + RandomAlphanumerics(count) + "@" + MessageIdDomain(fromAddress) + ">";
}

std::string CurrentDateText() {
    // The names are spelled out because mail dates need English ones, while those of strftime
    // follow the locale.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long offset = local.tm_gmtoff / 60;
    // The sign is split off before dividing, so hours and minutes are both positive: -12600
    // seconds are -210 minutes, printed as -0330.
    const long absOffset = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kDays[local.tm_wday], local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', absOffset / 60,
                  absOffset % 60);
    return text;
}

std::string EncodeMessage(const TMimeMessage& message) {
    // "=_" occurs in neither encoding used below: quoted-printable follows "=" with hex digits or
    // a line break, and base64 has no "_". So no encoded part can contain the boundary.
    const std::string boundary = "=_Part_" + RandomAlphanumerics(24);
    std::string out;
    // Only an estimate that spares the string repeated growing; a body that encodes to more still
    // fits, as the string grows on demand.
    size_t total = message.HtmlBody.size() * 11 / 10 + 2048;
    for (const TAttachment& a : message.Attachments)
        total += (a.Data.size() + 2) / 3 * 4 + (a.Data.size() + 56) / 57 * 2 + 1024;
    out.reserve(total);

    // The number is the length of the header name with its colon and blank, 6 for "From: ". It
    // must change along with the name.
    out += "From: " + FormatMailbox(message.From, 6) + "\r\n";
    out += "To: " + FormatMailbox(message.To, 4) + "\r\n";
    out += "Subject: " + EncodeHeaderText(message.Subject, 9) + "\r\n";
    if (!message.ReplyTo.empty())
        out += "Reply-To: " + message.ReplyTo + "\r\n";
    if (message.ReadReceipt)
        out += "Disposition-Notification-To: " + FormatMailbox(message.From, 29) + "\r\n";
    if (message.Priority == TPriority::High)
        out += "X-Priority: 1\r\nImportance: high\r\n";
    else if (message.Priority == TPriority::Low)
        out += "X-Priority: 5\r\nImportance: low\r\n";
    if (!message.Mailer.empty())
        out += "X-Mailer: " + EncodeHeaderText(message.Mailer, 10) + "\r\n";
    out += "Message-ID: " + message.MessageId + "\r\n";
    out += "Date: " + message.Date + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed;\r\n\tboundary=\"" + boundary + "\"\r\n";
    out += "\r\nThis is a multi-part message in MIME format.\r\n";

    out += "\r\n--" + boundary + "\r\n";
    out += "Content-Type: text/html; charset=utf-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    out += QuotedPrintable(message.HtmlBody);
    // The line break before a boundary belongs to the boundary, not to the
    // part before it.
    for (const TAttachment& a : message.Attachments) {
        out += "\r\n--" + boundary + "\r\n";
        out +=
            "Content-Type: " + a.ContentType + ";\r\n\t" + FormatParameter("name", a.Name) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment;\r\n\t" + FormatParameter("filename", a.Name) +
               "\r\n\r\n";
        AppendBase64Lines(out, a.Data);
        // The last base64 line ends in CRLF and the next boundary brings its own, so one is taken
        // off. Empty data adds no line, and cutting then would eat the blank line that ends the
        // part's headers.
        if (!a.Data.empty())
            out.resize(out.size() - 2);
    }
    // The two hyphens after the boundary mark the end of the last part.
    out += "\r\n--" + boundary + "--\r\n";
    return out;
}

}  // namespace mail
