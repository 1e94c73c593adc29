#include "platform/textconv/codepages.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>

#include "platform/textconv/unicode.h"

namespace textconv {

namespace {

constexpr const char* kCodePages[] = {
    "ISO-8859-1",  "ISO-8859-2",  "CP1258",      "CP1257",      "CP1256",      "CP1255",
    "CP1254",      "CP1253",      "CP1252",      "CP1251",      "CP1250",      "UTF-8",
    "KOI8-R",      "KOI8-U",      "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5",  "ISO-8859-6",
    "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11", "ISO-8859-13",
    "ISO-8859-14", "ISO-8859-15", "ISO-8859-16",
};
static_assert(std::size(kCodePages) == 27);

}  // namespace

// One iconv descriptor for the length of one conversion (or of one encoder).
class IconvConverter {
  public:
    IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::invalid_argument(std::string("unknown text encoding: ") +
                                        (from && std::string_view(from) != "UTF-8" ? from : to));
        }
    }
    ~IconvConverter() { iconv_close(cd_); }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    // Converts the whole input. `onInvalid` is called at each input sequence
    // that cannot be converted; it returns how many input bytes to skip.
    template <typename OnInvalid>
    std::string Run(std::string_view input, OnInvalid onInvalid) {
        std::string out;
        out.reserve(input.size() + 16);
        char buffer[4096];
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        while (inLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t r = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (r != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut at the end): skip it and go on.
            const size_t skip = std::min(inLeft, onInvalid(out, std::string_view(in, inLeft)));
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        return out;
    }

  private:
    iconv_t cd_;
};

namespace {

size_t Utf8SequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

const char* CheckedName(uint8_t code) {
    const char* name = CodePageName(code);
    if (!name)
        throw std::invalid_argument("unknown code page code " + std::to_string(code));
    return name;
}

}  // namespace

const char* CodePageName(uint8_t code) {
    return code >= 1 && code <= 27 ? kCodePages[code - 1] : nullptr;
}

std::u16string DecodeCharset(std::string_view bytes, const char* charset) {
    IconvConverter converter("UTF-8", charset);
    const std::string utf8 = converter.Run(bytes, [](std::string& out, std::string_view) {
        out += "\xEF\xBF\xBD";
        return size_t{1};
    });
    // iconv passes NUL bytes through; the UTF-16 side ends at the first one.
    return Utf8ToUtf16(utf8);
}

namespace {

std::string EncodeWith(IconvConverter& converter, std::u16string_view text, size_t* unmappable) {
    // Our own UTF-8 writer has already replaced unpaired surrogates, so every
    // sequence iconv rejects is a whole character that the target lacks.
    const std::string utf8 = Utf16ToUtf8(text);
    size_t count = 0;
    std::string out = converter.Run(utf8, [&count](std::string& o, std::string_view rest) {
        o += kUnmappableByte;
        ++count;
        return Utf8SequenceLength(static_cast<unsigned char>(rest.front()));
    });
    if (unmappable)
        *unmappable = count;
    return out;
}

}  // namespace

std::string EncodeCharset(std::u16string_view text, const char* charset, size_t* unmappable) {
    IconvConverter converter(charset, "UTF-8");
    return EncodeWith(converter, text, unmappable);
}

std::u16string ConvertToUnicode(std::string_view bytes, uint8_t code) {
    const char* name = CheckedName(code);
    // Our own reader handles malformed UTF-8 the same way everywhere.
    return code == 12 ? Utf8ToUtf16(bytes) : DecodeCharset(bytes, name);
}

std::string ConvertFromUnicode(std::u16string_view text, uint8_t code, size_t* unmappable) {
    const char* name = CheckedName(code);
    if (code == 12) {
        if (unmappable)
            *unmappable = 0;
        return Utf16ToUtf8(text);
    }
    return EncodeCharset(text, name, unmappable);
}

TCodePageEncoder::TCodePageEncoder(uint8_t code) : FUtf8(code == 12) {
    const char* name = CheckedName(code);
    if (!FUtf8)
        FConverter = std::make_unique<IconvConverter>(name, "UTF-8");
}

TCodePageEncoder::~TCodePageEncoder() = default;

std::string TCodePageEncoder::Encode(std::u16string_view text, size_t* unmappable) {
    const size_t end = std::min(text.size(), text.find(u'\0'));
    text = text.substr(0, end);
    // Every code page here writes ASCII as it is.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
        if (unmappable)
            *unmappable = 0;
        return std::string(text.begin(), text.end());
    }
    if (FUtf8) {
        if (unmappable)
            *unmappable = 0;
        return Utf16ToUtf8(text);
    }
    return EncodeWith(*FConverter, text, unmappable);
}

}  // namespace textconv
