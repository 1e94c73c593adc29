// The page-markup parser (document scripts write the markup, and users can
// edit their scripts): malformed markup is refused with EPageMarkupError;
// a document it accepts has a body, and every node of its tree is reachable
// without fault.

#include "fuzz_support.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/markup_values.h"

namespace {

// Visits every node; the depth of a tree is bounded by the markup's length.
size_t CountNodes(const pagemarkup::TMarkupNode& node) {
    size_t count = 1;
    for (const auto& child : node.children) {
        FUZZ_CHECK(child != nullptr);
        count += CountNodes(*child);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string markup = InputBytes(data, size);
    try {
        const pagemarkup::TMarkupDocument document = pagemarkup::TMarkupDocument::Parse(markup);
        FUZZ_CHECK(CountNodes(document.Root()) >= 1);
        (void)CountNodes(document.Body());
        FUZZ_CHECK(document.Title().size() <= 256);
    } catch (const pagemarkup::EPageMarkupError&) {
    }
    return 0;
}
