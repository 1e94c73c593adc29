/*
 * Finds objects in a PDF held in memory. The constructor goes from the last startxref through each
 * section's /Prev, from newest to oldest, and fills one table of offsets in which the first entry
 * seen for a number stands. After that the reader does not change: Object parses a value afresh
 * from the bytes on each call and returns a copy, and Root, FirstPage and Resolve build on it.
 * Syntax errors met on the way come out as EPdfUnreadable, so callers need not handle EPdfSyntax.
 */
#include "platform/pdf/pdf_reader.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace pdf {

namespace {

// startxref and its offset stand in the last bytes; some writers leave a
// little garbage after %%EOF.
constexpr std::size_t kTailSearch = 2048;
// Documents are a handful of pages; a tree deeper than this is damaged.
constexpr int kMaxTreeDepth = 32;
// Object numbers far above what any file holds are a damaged table.
constexpr long kMaxObjectNumber = 8'388'607;

// Takes a whole token of at most ten characters, the width of an offset in a cross-reference
// entry: "0000000017" gives 17. A sign of minus with a nonzero number, trailing characters as in
// "12.5", and values too large for long are refused.
bool ParseNumber(std::string_view text, long& value) {
    if (text.empty() || text.size() > 10)
        return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && value >= 0;
}

long ExpectNumber(std::string_view data, std::size_t& pos) {
    long value = 0;
    if (!ParseNumber(ReadToken(data, pos), value))
        throw EPdfUnreadable("number expected in cross-reference table");
    return value;
}

}  // namespace

TPdfReader::TPdfReader(std::string_view data) : data_(data) {
    if (data_.substr(0, 1024).find("%PDF-") == std::string_view::npos)
        throw EPdfUnreadable("not a PDF file");
    const std::size_t tailStart = data_.size() > kTailSearch ? data_.size() - kTailSearch : 0;
    // The last startxref counts, as each incremental update appends its own. It must also start
    // within the tail, so one left far up in the file is not used.
    const std::size_t at = data_.rfind("startxref");
    if (at == std::string_view::npos || at < tailStart)
        throw EPdfUnreadable("no startxref");
    // 9 is the length of "startxref".
    std::size_t pos = at + 9;
    long offset = 0;
    if (!ParseNumber(ReadToken(data_, pos), offset))
        throw EPdfUnreadable("bad startxref");
    startXref_ = static_cast<std::size_t>(offset);

    std::set<std::size_t> seen;
    std::size_t section = startXref_;
    bool newest = true;
    for (;;) {
        // Each section offset may occur once; a /Prev that leads back to a section already read
        // would otherwise keep this loop going forever.
        if (!seen.insert(section).second)
            throw EPdfUnreadable("cross-reference chain loops");
        ReadSection(section, newest);
        newest = false;
        // ReadSection leaves the section's trailer in trailer_ only for the newest;
        // the chain continues through each section's own /Prev.
        if (prev_ < 0)
            break;
        section = static_cast<std::size_t>(prev_);
    }
    if (!trailer_.Find("/Root"))
        throw EPdfUnreadable("trailer without /Root");
    long size = 0;
    if (const TPdfValue* s = trailer_.Find("/Size"); s && s->Kind == TPdfKind::Number)
        ParseNumber(s->Raw, size);
    // Takes the larger of /Size and the highest listed number plus one, in case /Size is too low:
    // with /Size 10 and an entry for object 11, the next number is 12. Free entries count too, so
    // their numbers are not handed out again.
    nextObject_ = std::max(size, entries_.empty() ? 1L : entries_.rbegin()->first + 1);
}

// Reads one section and its trailer, adds to entries_ and sets prev_ for the constructor's loop.
// The newest section must be read first, since entries already present are kept.
void TPdfReader::ReadSection(std::size_t offset, bool newest) {
    if (offset >= data_.size())
        throw EPdfUnreadable("cross-reference offset beyond the file");
    std::size_t pos = offset;
    const std::string keyword = ReadToken(data_, pos);
    if (keyword != "xref") {
        // A cross-reference stream: "n g obj << /Type /XRef ... >> stream". Its
        // dictionary still says whether the file is encrypted, which decides the error.
        long ignored = 0;
        if (ParseNumber(keyword, ignored) && ParseNumber(ReadToken(data_, pos), ignored) &&
            ReadToken(data_, pos) == "obj") {
            // Only syntax errors are swallowed here; EPdfEncrypted is not an EPdfSyntax and passes
            // through to the caller.
            try {
                const TPdfValue dict = ParseValue(data_, pos);
                if (dict.Find("/Encrypt"))
                    throw EPdfEncrypted("encrypted PDF");
            } catch (const EPdfSyntax&) {
            }
            throw EPdfUnreadable("cross-reference streams are not supported");
        }
        throw EPdfUnreadable("no cross-reference table at startxref");
    }
    for (;;) {
        // Reads ahead on a copy, because a word other than "trailer" is the first number of a
        // subsection and has to be read again.
        std::size_t peek = pos;
        const std::string word = ReadToken(data_, peek);
        if (word == "trailer") {
            pos = peek;
            break;
        }
        const long first = ExpectNumber(data_, pos);
        const long count = ExpectNumber(data_, pos);
        // Each entry takes at least 18 bytes; a count the file cannot hold is damage.
        if (first > kMaxObjectNumber || count > kMaxObjectNumber - first ||
            static_cast<std::size_t>(count) > (data_.size() - pos) / 18)
            throw EPdfUnreadable("cross-reference subsection out of range");
        for (long i = 0; i < count; ++i) {
            const long entryOffset = ExpectNumber(data_, pos);
            const long gen = ExpectNumber(data_, pos);
            const std::string type = ReadToken(data_, pos);
            if (type != "n" && type != "f")
                throw EPdfUnreadable("bad cross-reference entry");
            // Newer sections come first; an older entry never replaces a newer one.
            const auto [it, inserted] = entries_.try_emplace(first + i);
            // The entry's three tokens are already consumed, so skipping leaves pos at the next
            // entry.
            if (!inserted)
                continue;
            if (type == "n" && first + i != 0) {
                if (static_cast<std::size_t>(entryOffset) >= data_.size())
                    throw EPdfUnreadable("object offset beyond the file");
                it->second = TEntry{static_cast<std::size_t>(entryOffset), gen};
            } else {
                // A free entry is recorded and not left out: it keeps an older section from
                // bringing a deleted object back. Gen -1 marks it for Generation, and object 0
                // ends up here whatever its type.
                it->second = TEntry{0, -1};  // free
            }
        }
    }
    TPdfValue trailer;
    try {
        trailer = ParseValue(data_, pos);
    } catch (const EPdfSyntax& e) {
        throw EPdfUnreadable(e.what());
    }
    if (trailer.Kind != TPdfKind::Dict)
        throw EPdfUnreadable("trailer is not a dictionary");
    if (trailer.Find("/Encrypt"))
        throw EPdfEncrypted("encrypted PDF");
    // Must be cleared for each section. The oldest has no /Prev, and with the value that led to it
    // still in place the constructor would report a loop.
    prev_ = -1;
    if (const TPdfValue* prev = trailer.Find("/Prev")) {
        long value = 0;
        if (prev->Kind != TPdfKind::Number || !ParseNumber(prev->Raw, value))
            throw EPdfUnreadable("bad /Prev");
        prev_ = value;
    }
    if (newest)
        trailer_ = std::move(trailer);
}

long TPdfReader::Generation(long num) const {
    const auto it = entries_.find(num);
    if (it == entries_.end() || it->second.Gen < 0)
        throw EPdfUnreadable("object " + std::to_string(num) + " is not in use");
    return it->second.Gen;
}

TPdfValue TPdfReader::Object(long num) const {
    // Throws for numbers that are missing or free, so the lookup on the next line finds its entry.
    const long gen = Generation(num);
    std::size_t pos = entries_.at(num).Offset;
    long n = -1;
    long g = -1;
    // The conditions run left to right, each reading the next token. Object 7 of generation 0 must
    // start with "7 0 obj"; anything else means that the table and the file disagree.
    if (!ParseNumber(ReadToken(data_, pos), n) || !ParseNumber(ReadToken(data_, pos), g) ||
        n != num || g != gen || ReadToken(data_, pos) != "obj")
        throw EPdfUnreadable("object " + std::to_string(num) + " is not at its offset");
    TPdfValue value;
    try {
        value = ParseValue(data_, pos);
    } catch (const EPdfSyntax& e) {
        throw EPdfUnreadable(e.what());
    }
    // After a stream's dictionary comes "stream", not "endobj", so streams are refused here.
    const std::string after = ReadToken(data_, pos);
    if (after != "endobj")
        throw EPdfUnreadable("object " + std::to_string(num) + " is a stream or unterminated");
    return value;
}

// Follows one step: if the object is itself a reference, that reference is returned.
TPdfValue TPdfReader::Resolve(const TPdfValue& value) const {
    return value.Kind == TPdfKind::Ref ? Object(value.RefNum) : value;
}

TPdfObjectRef TPdfReader::Root() const {
    const TPdfValue* root = trailer_.Find("/Root");
    if (!root || root->Kind != TPdfKind::Ref)
        throw EPdfUnreadable("/Root is not a reference");
    return {root->RefNum, root->RefGen};
}

// Walks the tree depth-first and sets page only when it returns true. num is passed along because
// a parsed value does not know its own object number. The depth limit also ends a tree whose /Kids
// lead back to an ancestor.
bool TPdfReader::FindFirstPage(const TPdfValue& node, long num, int depth,
                               TPdfObjectRef& page) const {
    if (depth > kMaxTreeDepth)
        throw EPdfUnreadable("page tree too deep");
    if (node.Kind != TPdfKind::Dict)
        throw EPdfUnreadable("page tree node is not a dictionary");
    const TPdfValue* type = node.Find("/Type");
    const TPdfValue* kids = node.Find("/Kids");
    if (!kids && type && type->IsName("/Page")) {
        page = {num, Generation(num)};
        return true;
    }
    // A node with neither /Kids nor the type /Page is passed over, and the search goes on with its
    // next sibling.
    if (!kids)
        return false;
    const TPdfValue list = Resolve(*kids);
    if (list.Kind != TPdfKind::Array)
        throw EPdfUnreadable("/Kids is not an array");
    for (const TPdfValue& kid : list.Items) {
        if (kid.Kind != TPdfKind::Ref)
            throw EPdfUnreadable("page tree kid is not a reference");
        if (FindFirstPage(Object(kid.RefNum), kid.RefNum, depth + 1, page))
            return true;
    }
    return false;
}

TPdfObjectRef TPdfReader::FirstPage() const {
    // The catalog is kept in a variable because pages points into it.
    const TPdfValue catalog = Object(Root().Num);
    const TPdfValue* pages = catalog.Find("/Pages");
    if (!pages || pages->Kind != TPdfKind::Ref)
        throw EPdfUnreadable("catalog without a page tree");
    TPdfObjectRef page;
    if (!FindFirstPage(Object(pages->RefNum), pages->RefNum, 0, page))
        throw EPdfUnreadable("document without pages");
    return page;
}

}  // namespace pdf
