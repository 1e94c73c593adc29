// The server's reading of a request: the lines of the bytes parsed into
// names and values, every getter asked about every name; nothing throws. The
// line escapes of a value read back exactly.

#include "framework/network/post_array.h"
#include "framework/network/request.h"
#include "framework/network/text_lines.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = InputBytes(data, size);
    Network::TPostArray post;
    post.Parse(Network::SplitTextLines(bytes));
    FUZZ_CHECK(post.Names().size() == post.Values().size());
    for (const std::string& name : post.Names()) {
        FUZZ_CHECK(post.Has(name));
        (void)post.GetWideString(name);
        (void)post.GetInteger(name);
        (void)post.GetDate(name);
    }
    FUZZ_CHECK(Network::DecodeRequestValue(Network::EncodeRequestValue(bytes)) == bytes);
    (void)Network::DecodeRequestValue(bytes);
    return 0;
}
