/*
 * Builds replies with their check line and reads them back. The writer's methods for words, XML
 * and failures all form a body and pass it to WriteText, which appends the body, a line break and
 * the check line. ReadReply undoes this in a fixed order: unpack, split, verify, cut the meta
 * block, recognise a failure. Each step works on what the one before left in Lines.
 */
#include "framework/network/reply.h"

#include "framework/core/ascii_text.h"
#include "framework/core/canonical_text.h"
#include "framework/core/digest.h"
#include "framework/core/storage_errors.h"
#include "framework/core/stream.h"
#include "framework/core/text_conversion.h"
#include "framework/core/zip_stream.h"
#include "framework/network/request_keys.h"
#include "framework/network/text_lines.h"

namespace Network {

namespace {

constexpr std::string_view kFailWord = "FAIL";
constexpr std::string_view kMetaOpen = "<meta>";
constexpr std::string_view kMetaClose = "</meta>";

std::string JoinLinesEachWithCrLf(const std::vector<std::string>& lines, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += lines[i];
        out += kCrLf;
    }
    return out;
}

bool IsBoundaryLine(const std::string& line, std::string_view boundary) {
    return AsciiLowerCase(TrimAsciiBlanks(line)) == boundary;
}

// Cuts a trailing meta block off the lines; false when a closing line has no
// opening line above it.
bool CutMetaBlock(TReply& reply) {
    std::vector<std::string>& lines = reply.Lines;
    if (lines.empty() || !IsBoundaryLine(lines.back(), kMetaClose))
        return true;
    if (lines.size() < 2)
        return false;
    // The search runs upwards from the line above the closing one, so the nearest opening line
    // wins. Lines "a", "<meta>", "x", "</meta>" leave "a" and give the Meta text "<meta>x</meta>",
    // both tags included.
    for (size_t i = lines.size() - 1; i-- > 0;) {
        if (!IsBoundaryLine(lines[i], kMetaOpen))
            continue;
        for (size_t j = i; j < lines.size(); ++j)
            reply.Meta += lines[j];
        reply.HasMeta = true;
        lines.resize(i);
        return true;
    }
    return false;
}

}  // namespace

std::string ReplyCheckLine(std::string_view body) {
    // The trim makes both ends agree: the writer hashes "OK", while the reader hashes the rebuilt
    // "OK" plus CR LF.
    return MD5Hex(TrimAsciiBlanks(std::string(body)));
}

void TReplyWriter::WriteText(const WideString& text) {
    WriteText(UnicodeToUTF8_2(text));
}

void TReplyWriter::WriteText(std::string_view utf8) {
    WriteRaw(utf8);
    WriteRaw(kCrLf);
    WriteRaw(ReplyCheckLine(utf8));
}

void TReplyWriter::WriteXml(const WideString& text) {
    WriteXml(UnicodeToUTF8_2(text));
}

void TReplyWriter::WriteXml(std::string_view utf8) {
    std::string body(kXmlDeclaration);
    body += kCrLf;
    body += utf8;
    WriteText(body);
}

void TReplyWriter::WriteFail(uint32_t code, const WideString& message) {
    std::string oneLine = UnicodeToUTF8_2(message);
    // Replaced one for one, so a CR LF in the message becomes two spaces.
    for (char& c : oneLine) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    std::string body(kFailWord);
    body += kCrLf;
    body += std::to_string(code);
    body += kCrLf;
    body += oneLine;
    WriteText(body);
}

void TReplyWriter::WriteOK() {
    WriteText(ReplyWords::kOK);
}
void TReplyWriter::WriteYes() {
    WriteText(ReplyWords::kYes);
}
void TReplyWriter::WriteNo() {
    WriteText(ReplyWords::kNo);
}
void TReplyWriter::WriteNull() {
    WriteText(ReplyWords::kNull);
}

void TReplyWriter::WriteRaw(std::string_view bytes) {
    reply_->append(bytes);
}

bool UnpackZippedReply(std::string& bytes) {
    // The bytes move into the stream and are put back only on success; after false the caller must
    // not rely on their content.
    TMemoryStream stream(std::move(bytes));
    if (IsZipStream(stream)) {
        try {
            UnzipStream(stream);
        } catch (const Dbstorage::ECorruptedStorage&) {
            return false;
        }
    }
    bytes = stream.Bytes();
    return true;
}

std::string TReply::Body() const {
    return JoinLinesEachWithCrLf(Lines, Lines.size());
}

std::optional<TReply> ReadReply(std::string bytes) {
    if (!UnpackZippedReply(bytes))
        return std::nullopt;

    TReply reply;
    reply.Lines = SplitTextLines(bytes);
    std::vector<std::string>& lines = reply.Lines;
    // A reply needs at least one body line and the check line.
    if (lines.size() < 2 || TrimAsciiBlanks(JoinLinesEachWithCrLf(lines, lines.size())).empty())
        return std::nullopt;

    // Both sides are lowered, so the case of the hex digits does not matter. The check line must
    // be popped before joining, as it is not part of the hashed body.
    const std::string check = AsciiLowerCase(lines.back());
    lines.pop_back();
    if (AsciiLowerCase(ReplyCheckLine(JoinLinesEachWithCrLf(lines, lines.size()))) != check)
        return std::nullopt;

    // Cut only after the check, because the hash covers the meta block too.
    if (!CutMetaBlock(reply))
        return std::nullopt;

    // With the meta block gone, a failure that carried one still counts exactly three lines. The
    // word must match exactly, in upper case and without blanks.
    if (lines.size() == 3 && lines[0] == kFailWord) {
        reply.IsFail = true;
        reply.FailCode = SafeStrToInt(lines[1]);
        reply.FailMessage = UTF8ToUnicode_2(lines[2]);
    }
    return reply;
}

}  // namespace Network
