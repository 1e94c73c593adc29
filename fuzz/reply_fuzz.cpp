// The client's reading of a reply: never throws, and a reply it accepts
// reads back the same when its body is written again with its check line.

#include "framework/network/reply.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<Network::TReply> reply = Network::ReadReply(InputBytes(data, size));
    if (!reply)
        return 0;
    if (reply->IsFail)
        FUZZ_CHECK(reply->Lines.size() == 3);
    // The lines without the meta block make a reply of their own.
    std::string body;
    for (size_t i = 0; i < reply->Lines.size(); ++i)
        body += (i > 0 ? "\r\n" : "") + reply->Lines[i];
    const std::string again = body + "\r\n" + Network::ReplyCheckLine(body);
    const std::optional<Network::TReply> reread = Network::ReadReply(again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->Lines == reply->Lines);
    FUZZ_CHECK(reread->IsFail == reply->IsFail);
    FUZZ_CHECK(reread->FailCode == reply->FailCode);
    return 0;
}
