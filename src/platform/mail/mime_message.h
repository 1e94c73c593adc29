#pragma once

// Writes one e-mail message as RFC 5322 / MIME text: every header written
// here, non-ASCII header texts as RFC 2047 encoded words in UTF-8, a
// multipart/mixed body with one HTML part (quoted-printable) and one
// base64 part per attachment. Lines end in CR LF and never exceed 998
// octets, so the result can be uploaded to an SMTP server as it is.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/mail_address.h"

namespace mail {

enum class TPriority { High, Normal, Low };

struct TAttachment {
    std::string Name;         // file name shown to the recipient, UTF-8
    std::string ContentType;  // e.g. "application/pdf"
    std::string Data;         // the file's bytes
};

struct TMimeMessage {
    TMailbox From;  // address checked by the caller
    TMailbox To;
    std::string ReplyTo;       // empty = no Reply-To header
    bool ReadReceipt = false;  // Disposition-Notification-To the sender
    TPriority Priority = TPriority::Normal;
    std::string Subject;    // UTF-8
    std::string Mailer;     // X-Mailer; empty = none
    std::string MessageId;  // with its angle brackets
    std::string Date;       // RFC 5322 date text
    std::string HtmlBody;   // UTF-8
    std::vector<TAttachment> Attachments;
};

// The whole encoded message. CR and LF in the subject and display names
// become spaces. Never throws on any text content.
std::string EncodeMessage(const TMimeMessage& message);

// The current local time as an RFC 5322 date ("Sat, 12 Dec 2026 23:51:49 +0100").
std::string CurrentDateText();

// A header text as it may stand in an unstructured header: unchanged when it
// is short printable ASCII, otherwise RFC 2047 "B" encoded words of at most
// 75 characters, folded with CR LF and a space. `used` is the length of the
// header name and colon before it on the first line.
std::string EncodeHeaderText(std::string_view text, size_t used);

// Quoted-printable text with lines of at most 76 characters; CR LF pairs stay
// line breaks, a dot at a line start is encoded.
std::string QuotedPrintable(std::string_view data);

// A fresh message id `<characters@domain>`: `count` characters drawn from
// 0-9, A-Z, a-z by a cryptographic generator; the domain is the part of
// `fromAddress` after its "@", else the machine's host name, else
// "localhost".
std::string MakeMessageId(std::string_view fromAddress, int count = 16);

}  // namespace mail
