/*
 * Turns the bytes of a published XML rate table into a TRateTable and keeps a set of such tables
 * that several threads can read. Parsing runs in a fixed order: byte order mark, declared
 * encoding, conversion to UTF-8, XML, then a check of each position. A refresh builds the complete
 * new set without the lock and swaps it in at the end, so readers see either the old tables or the
 * new ones. The same mutex guards the tables and the last error text.
 */
#include "platform/rates/rate_table.h"

#include <iconv.h>

#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <memory>

#include "platform/http/http_client.h"

namespace rates {

namespace {

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through untouched,
// whatever the locale.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Cuts blanks and control characters at both ends. The cast to unsigned char matters: where char
// is signed, UTF-8 bytes from 0x80 up would be negative, compare below a space and be cut off a
// name's end.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

// The encoding named in the XML declaration, lower case; empty when none.
std::string DeclaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, 5) != "<?xml")
        return {};
    const size_t end = bytes.find("?>");
    if (end == std::string_view::npos)
        return {};
    // The search stays inside the declaration, so the word "encoding" further down the document
    // cannot match.
    const std::string_view decl = bytes.substr(0, end);
    const size_t at = decl.find("encoding");
    if (at == std::string_view::npos)
        return {};
    size_t q = decl.find_first_of("\"'", at);
    if (q == std::string_view::npos)
        return {};
    // XML allows either quote character, and the value ends at the same one that opened it:
    // encoding='ISO-8859-2' gives "iso-8859-2".
    const char quote = decl[q];
    const size_t close = decl.find(quote, q + 1);
    if (close == std::string_view::npos)
        return {};
    return Lower(std::string(decl.substr(q + 1, close - q - 1)));
}

std::string ToUtf8(std::string_view bytes, const std::string& encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw ERateTableError("The table file uses an unknown encoding: " + encoding);
    }
    // Closes the descriptor on return and on throw alike. It is set up after the check above
    // because the failure value -1 is not null and would be passed to iconv_close.
    std::unique_ptr<void, int (*)(iconv_t)> guard(cd, iconv_close);
    // The single iconv call below has no loop for a full buffer, so the room is reserved up front:
    // 100 input bytes get 416.
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        throw ERateTableError("The table file is not valid " + encoding + " text.");
    }
    // iconv has lowered outLeft by what it wrote: with 416 bytes reserved and 300 left, the text
    // is 116 bytes long.
    out.resize(out.size() - outLeft);
    return out;
}

// "4,0989" or "4.0989" -> 4.0989; false for anything else.
bool ReadDecimal(const std::string& text, double& value) {
    std::string t = Trim(text);
    for (char& c : t) {
        if (c == ',')
            c = '.';
    }
    if (t.empty())
        return false;
    // from_chars would also take a minus sign, an exponent, "inf" or "nan"; only digits and points
    // get past this loop.
    for (char c : t) {
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    }
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must be consumed: "1.234,56" has become "1.234.56", where reading stops at
    // the second point, so it is refused.
    return ec == std::errc() && ptr == t.data() + t.size();
}

bool ReadPositiveInt(const std::string& text, int32_t& value) {
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && ptr == t.data() + t.size() && value > 0;
}

}  // namespace

TRateTable ParseRateTable(std::string_view bytes) {
    // The mark has to go first, since DeclaredEncoding expects "<?xml" at the very first byte.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    const std::string encoding = DeclaredEncoding(bytes);
    std::string utf8;
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8") {
        utf8.assign(bytes);
    } else {
        utf8 = ToUtf8(bytes, encoding);
    }

    pugi::xml_document doc;
    // The text is UTF-8 now whatever the declaration says; external DTDs are
    // never fetched.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        throw ERateTableError(std::string("The table file is not well-formed XML: ") +
                              parsed.description());
    }
    const pugi::xml_node root = doc.child("tabela_kursow");
    if (!root)
        throw ERateTableError("The file is not an exchange-rate table.");

    TRateTable table;
    table.kind = Upper(Trim(root.attribute("typ").value()));
    table.number = Trim(root.child_value("numer_tabeli"));
    table.publishedOn = Trim(root.child_value("data_publikacji"));
    for (pugi::xml_node pos : root.children("pozycja")) {
        TRatePosition p;
        p.code = Upper(Trim(pos.child_value("kod_waluty")));
        // Falls back to the country name only when the currency name element is absent; one that
        // is present but empty gives an empty name.
        p.name = Trim(pos.child("nazwa_waluty") ? pos.child_value("nazwa_waluty")
                                                : pos.child_value("nazwa_kraju"));
        if (p.code.empty() || !pos.child("kurs_sredni"))
            continue;
        if (!ReadDecimal(pos.child_value("kurs_sredni"), p.rate) || !(p.rate > 0))
            continue;
        // A missing element reads as empty text and fails here, so the default denominator of 1
        // never stands in for an absent one.
        if (!ReadPositiveInt(pos.child_value("przelicznik"), p.denominator))
            continue;
        // Positions left out above take no index, so an index counts accepted positions, not
        // elements of the file.
        table.positions.push_back(std::move(p));
    }
    if (table.positions.empty()) {
        throw ERateTableError("The table " + table.number + " holds no average exchange rate.");
    }
    return table;
}

TRateTables::TRateTables(TFetcher fetcher) : fetcher_(std::move(fetcher)) {
    if (!fetcher_) {
        fetcher_ = [](const std::string& url) { return http::Get(url); };
    }
}

// Downloading and parsing run without the mutex; it is taken only to store the message. Anything
// thrown that does not derive from std::exception passes through to the caller.
std::optional<TRateTable> TRateTables::Fetch(const std::string& url, const TFetcher& fetcher) {
    try {
        return ParseRateTable(fetcher(url));
    } catch (const std::exception& e) {
        const std::lock_guard lock(mutex_);
        lastError_ = e.what();
        return std::nullopt;
    }
}

bool TRateTables::ReplaceAllFromURLs(const std::vector<std::string>& urls) {
    return ReplaceAllFromURLs(urls, fetcher_);
}

// Stops at the first URL that fails and drops the tables already fetched, leaving tables_
// untouched. An empty list goes straight to ReplaceAll and empties the set.
bool TRateTables::ReplaceAllFromURLs(const std::vector<std::string>& urls,
                                     const TFetcher& fetcher) {
    std::vector<TRateTable> fetched;
    for (const std::string& url : urls) {
        std::optional<TRateTable> parsed = Fetch(url, fetcher);
        if (!parsed)
            return false;
        fetched.push_back(std::move(*parsed));
    }
    ReplaceAll(std::move(fetched));
    return true;
}

// Clears the error under the same lock, so no reader finds new tables beside the message of an
// earlier failure.
void TRateTables::ReplaceAll(std::vector<TRateTable> tables) {
    const std::lock_guard lock(mutex_);
    tables_ = std::move(tables);
    lastError_.clear();
}

std::string TRateTables::GetLastError() const {
    const std::lock_guard lock(mutex_);
    return lastError_;
}

// The pointer leads into tables_ and is good only while the caller holds the mutex, since
// ReplaceAll may free what it points to.
const TRateTable* TRateTables::TableLocked(int index) const {
    if (index < 0 || index >= static_cast<int>(tables_.size()))
        return nullptr;
    return &tables_[static_cast<size_t>(index)];
}

std::optional<TRateTable> TRateTables::Table(int index) const {
    const std::lock_guard lock(mutex_);
    const TRateTable* table = TableLocked(index);
    if (table == nullptr)
        return std::nullopt;
    // The copy is made before the lock is released, so the caller's table survives a later
    // replacement.
    return *table;
}

std::vector<TRateTable> TRateTables::Snapshot() const {
    const std::lock_guard lock(mutex_);
    return tables_;
}

// Only the wanted code is normalised: " eur " becomes "EUR" and is compared with the stored codes
// as they are, which ParseRateTable has upper-cased. With duplicates the first one wins.
int FindCurrencyByCode(const TRateTable& table, std::string_view code) {
    const std::string wanted = Upper(Trim(code));
    for (size_t i = 0; i < table.positions.size(); ++i) {
        if (table.positions[i].code == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

int TRateTables::FindCurrencyByCode(int table, std::string_view code) const {
    const std::lock_guard lock(mutex_);
    const TRateTable* t = TableLocked(table);
    // The rates:: prefix is needed because the member of the same name hides the free function.
    return t == nullptr ? -1 : rates::FindCurrencyByCode(*t, code);
}

const TRatePosition* TRateTables::PositionLocked(int table, int position) const {
    const TRateTable* t = TableLocked(table);
    if (t == nullptr || position < 0 || position >= static_cast<int>(t->positions.size())) {
        return nullptr;
    }
    return &t->positions[static_cast<size_t>(position)];
}

// The rate applies to the position's denominator, not always to one unit. Parsed rates are above
// zero, so for them 0 can only mean a bad index.
double TRateTables::GetCurrencyRate(int table, int position) const {
    const std::lock_guard lock(mutex_);
    const TRatePosition* p = PositionLocked(table, position);
    return p ? p->rate : 0.0;
}

}  // namespace rates
