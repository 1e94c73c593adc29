#include "framework/network/reply.h"

#include "framework/core/canonical_text.h"
#include "framework/core/digest.h"
#include "framework/core/text_conversion.h"
#include "framework/network/protocol_text.h"
#include "framework/network/request_keys.h"

namespace Network {

namespace {

constexpr std::string_view kCrLf = "\r\n";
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
    return AsciiLowerCase(TrimControlBytes(line)) == boundary;
}

// Cuts a trailing meta block off the lines; false when a closing line has no
// opening line above it.
bool CutMetaBlock(TReply& reply) {
    std::vector<std::string>& lines = reply.Lines;
    if (lines.empty() || !IsBoundaryLine(lines.back(), kMetaClose))
        return true;
    if (lines.size() < 2)
        return false;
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
    return MD5Hex(std::string(TrimControlBytes(body)));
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

std::string TReply::Body() const {
    return JoinLinesEachWithCrLf(Lines, Lines.size());
}

std::optional<TReply> ReadReply(std::string bytes) {
    if (!UnpackZippedReply(bytes))
        return std::nullopt;

    TReply reply;
    reply.Lines = SplitTextLines(bytes);
    std::vector<std::string>& lines = reply.Lines;
    if (lines.size() < 2 || TrimControlBytes(JoinLinesEachWithCrLf(lines, lines.size())).empty())
        return std::nullopt;

    const std::string check = AsciiLowerCase(lines.back());
    lines.pop_back();
    if (AsciiLowerCase(ReplyCheckLine(JoinLinesEachWithCrLf(lines, lines.size()))) != check)
        return std::nullopt;

    if (!CutMetaBlock(reply))
        return std::nullopt;

    if (lines.size() == 3 && lines[0] == kFailWord) {
        reply.IsFail = true;
        reply.FailCode = SafeStrToInt(lines[1]);
        reply.FailMessage = UTF8ToUnicode_2(lines[2]);
    }
    return reply;
}

}  // namespace Network

namespace Network {

bool UnpackZippedReply(std::string& bytes) {
    // Archives are not unpacked yet: a zipped reply reads as malformed.
    return !(bytes.size() > 3 && bytes.starts_with("PK\x03\x04"));
}

}  // namespace Network
