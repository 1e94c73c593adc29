#pragma once

// The request server's one reply per request: a UTF-8 body, CR LF, and a
// check line, the MD5 of the body (upper-case hex) taken without the body's
// leading and trailing bytes 0 to 32. Nothing follows the check line.
//
// Body forms: a reply word ("OK", "YES", "NO", "NULL"); one or more lines of
// text; an XML declaration line and one document; or a failure of exactly
// three lines, "FAIL", the decimal error code and the message. A body may end
// with a meta block: a line "<meta>", any lines, a line "</meta>". Because the
// reader rebuilds the body from its lines joined with CR LF, a body holds no
// lone CR, no lone LF and no zero byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/wide_string.h"

namespace Network {

// What the database client reports for a reply that does not check out.
inline constexpr std::string_view kMalformedReplyText = "Nieprawidłowa odpowiedź serwera.";

inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The check line of a body.
std::string ReplyCheckLine(std::string_view body);

// Appends replies to a byte buffer that the caller owns and keeps alive. Each
// request is answered by one call of a Write... operation other than
// WriteRaw.
class TReplyWriter {
  public:
    explicit TReplyWriter(std::string& reply) : reply_(&reply) {}

    // The text encoded as UTF-8 is the body.
    void WriteText(const WideString& text);
    // The bytes, UTF-8 already, are the body.
    void WriteText(std::string_view utf8);
    // The XML declaration line, then the document.
    void WriteXml(const WideString& text);
    void WriteXml(std::string_view utf8);
    // The three-line failure. Line breaks in the message become spaces, since
    // a message over several lines would no longer read as a failure.
    void WriteFail(uint32_t code, const WideString& message);
    void WriteOK();
    void WriteYes();
    void WriteNo();
    void WriteNull();
    // Appends the bytes as they are.
    void WriteRaw(std::string_view bytes);

  private:
    std::string* reply_;
};

// A reply as read back by the client.
struct TReply {
    // The body's lines, meta block and check line removed.
    std::vector<std::string> Lines;
    // The meta block's lines joined with no separator; empty without one.
    bool HasMeta = false;
    std::string Meta;
    // A failure: its code and message (the lines are then the three of it).
    bool IsFail = false;
    int32_t FailCode = 0;
    WideString FailMessage;

    // The lines, each followed by CR LF, as the caller gets them.
    std::string Body() const;
};

// Reads a reply: a reply that starts with the ZIP signature is unpacked first;
// then the lines are split, the check line verified, a meta block cut off and a
// failure recognised. Empty when the reply is malformed (the client reports
// kMalformedReplyText). Never throws.
std::optional<TReply> ReadReply(std::string bytes);

// The unpacking step of ReadReply: leaves plain bytes alone; replaces an
// archive by its first entry. False when an archive does not unpack.
bool UnpackZippedReply(std::string& bytes);

}  // namespace Network
