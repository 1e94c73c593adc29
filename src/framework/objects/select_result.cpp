#include "framework/objects/select_result.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "framework/core/memory_block.h"
#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "framework/core/xml_text.h"
#include "framework/network/database_error.h"
#include "framework/network/query_request.h"
#include "framework/network/reply.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/latin2.h"
#include "platform/textconv/unicode.h"

// The tables a reading of the lists keeps; named, as the reading keeps them
// in members.
namespace result_reading {

// Where a column's recent texts were kept, by their hash, so that a text
// repeated further down than the row below (a customer's name in a register,
// a town in the addresses) is kept once. A column whose first rows repeat
// little stops looking and gives its table back: hashing every number and
// every long text would cost time for nothing.
class TRepeatedTexts {
  public:
    // Small results are not worth the table.
    static constexpr size_t kFewestRows = 2048;

    bool Looking() const { return !FPlaces.empty(); }
    void Start() { FPlaces.assign(kPlaces, 0); }

    // Where the text was kept, when it is the one the table remembers under
    // its hash; 0 otherwise. `same` compares a kept text with it.
    template <class Same>
    uint32_t Find(std::string_view text, Same same) {
        if (FLooks == kTrialLooks && FFound * 16 < FLooks) {
            std::vector<uint32_t>().swap(FPlaces);
            return 0;
        }
        FHash = std::hash<std::string_view>{}(text);
        const uint32_t place = FPlaces[FHash & (kPlaces - 1)];
        ++FLooks;
        if (place != 0 && same(place)) {
            ++FFound;
            return place;
        }
        return 0;
    }
    // The text Find was last asked for was kept at `place`.
    void Remember(uint32_t place) {
        if (!FPlaces.empty())
            FPlaces[FHash & (kPlaces - 1)] = place;
    }

  private:
    static constexpr size_t kPlaces = size_t{1} << 16;
    static constexpr size_t kTrialLooks = 4096;
    std::vector<uint32_t> FPlaces;
    size_t FHash = 0;
    size_t FLooks = 0;
    size_t FFound = 0;
};

// The lines of a text column's cells already kept, by their text, so that a
// text of several lines (a document's products, one per line) is kept as the
// indexes of its lines when its lines repeat in other cells, though the texts
// as a whole do not. A column whose first lines repeat little stops looking,
// as does one of very many distinct lines.
class TRepeatedLines {
  public:
    bool Looking() const { return FLooking; }
    void Start() { FLooking = true; }

    // The index the line was kept under; false when it is new, or when the
    // column has just stopped looking.
    bool Find(std::string_view line, uint32_t& index) {
        if ((FLooks == kTrialLooks && FFound * 4 < FLooks) || FIndexes.size() >= kMostLines) {
            Stop();
            return false;
        }
        ++FLooks;
        const auto found = FIndexes.find(line);
        if (found == FIndexes.end())
            return false;
        ++FFound;
        index = found->second;
        return true;
    }
    void Remember(std::string_view line, uint32_t index) { FIndexes.emplace(line, index); }

  private:
    // A line kept as an index saves its text less two bytes or so, a new one
    // costs those bytes more: worth it when a quarter of the lines repeat.
    // The trial is long enough for a few thousand products drawn at random
    // to come round again.
    static constexpr size_t kTrialLooks = 16384;
    static constexpr size_t kMostLines = size_t{1} << 16;

    void Stop() {
        FLooking = false;
        decltype(FIndexes)().swap(FIndexes);
    }

    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, uint32_t, THash, std::equal_to<>> FIndexes;
    size_t FLooks = 0;
    size_t FFound = 0;
    bool FLooking = false;
};

}  // namespace result_reading

using result_reading::TRepeatedLines;
using result_reading::TRepeatedTexts;

namespace {

[[noreturn]] void ThrowMalformed() {
    throw Network::EDatabaseError(std::string(Network::kMalformedReplyText));
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether the text holds a CR not followed by LF or an LF not preceded by
// CR: what LoneLFToCRLF and LoneCRToCRLF would change.
bool HasLoneLineBreak(std::string_view text) {
    // One pass over the bytes: find_first_of with a set of two looks each
    // byte up in the set by a call of its own, which cost the reading of a
    // register a twentieth of its time.
    const size_t size = text.size();
    for (size_t at = 0; at < size; ++at) {
        if (static_cast<unsigned char>(text[at]) > '\r')
            continue;
        if (text[at] == '\n')
            return true;  // an LF after a CR is passed over below
        if (text[at] == '\r') {
            if (at + 1 == size || text[at + 1] != '\n')
                return true;
            ++at;  // the pair's LF
        }
    }
    return false;
}

template <class V>
bool InRange(int32_t position, const V& vector) {
    return position >= 0 && static_cast<size_t>(position) < vector.size();
}

}  // namespace

// --- TSelectResult::TCellTexts ---

// Texts written one after another into blocks that never move, so that a view
// of a text stays valid while more are written. Nearly every cell is ASCII or
// Polish, so a text whose every character Latin-2 holds is kept in a byte per
// character, any other in UTF-16 units. Each text is kept with its length in
// front of it, so that a cell names a text by its position alone: one byte
// for fewer than 64 characters, else four (big-endian, the first byte's low
// six bits the highest). The first byte's top bit tells a UTF-16 text, whose
// units start at the next even position; its next bit tells the four-byte
// length. Position 0 is the empty text, position 1 the marker of a display
// value the cell source gives (kGiven) and position 2 that of a cell left out
// of its column's display format (kUnformatted): none holds anything. A position
// names a byte in a run of slots of 4096 bytes: the blocks double from one
// slot to 1 MB (a small result stays small, a large one takes few blocks), a
// text longer than that gets a block its size, and each slot knows where its
// bytes start. Room left at the end of a block when a text does not fit is
// given up.
class TSelectResult::TCellTexts {
  public:
    // Texts this long (in characters or UTF-16 units) or longer cannot be
    // kept.
    static constexpr size_t kTooLong = size_t{1} << 30;

    // A kept text: Length bytes (Latin-2) or UTF-16 units at Data.
    struct TKept {
        const void* Data = nullptr;
        size_t Length = 0;
        bool Wide = false;

        std::string_view Bytes() const {
            return {static_cast<const char*>(Data), Wide ? 0 : Length};
        }
        std::u16string_view Units() const {
            return {static_cast<const char16_t*>(Data), Wide ? Length : 0};
        }
    };

    // Room for a text of `length` characters (bytes, or UTF-16 units when
    // `wide`) with its length in front, in one piece; answers where the
    // text's own characters go and writes its position to `begin`. Commit
    // tells that it was written. Throws std::length_error when the text is
    // too long or the positions would pass 32 bits.
    void* Room(size_t length, bool wide, uint32_t& begin) {
        if (length >= kTooLong)
            throw std::length_error("a cell's text is too long");
        const size_t prefix = length < kLongLength ? 1 : 4;
        // A UTF-16 text may need a byte to start at an even position.
        const size_t most = prefix + (wide ? 1 + 2 * length : length);
        Reserve(most);
        begin = static_cast<uint32_t>(FNext);
        unsigned char* at = FSlots[FNext >> kShift] + (FNext & kMask);
        const unsigned char form = wide ? kWideForm : 0;
        if (prefix == 1) {
            at[0] = static_cast<unsigned char>(form | length);
        } else {
            at[0] = static_cast<unsigned char>(form | kLongForm | (length >> 24));
            at[1] = static_cast<unsigned char>(length >> 16);
            at[2] = static_cast<unsigned char>(length >> 8);
            at[3] = static_cast<unsigned char>(length);
        }
        size_t offset = prefix;
        if (wide)
            offset += (FNext + prefix) & 1;
        FPending = offset + (wide ? 2 * length : length);
        return at + offset;
    }
    void Commit() { FNext += FPending; }

    // A block with room for `bytes` more in one piece, from the next free
    // position on.
    void Reserve(size_t bytes) {
        const size_t most = bytes;
        if (FBlockEnd - FNext < most) {
            // The first block keeps its first three bytes free: positions 0
            // to 2 name no text.
            const uint64_t start = static_cast<uint64_t>(FSlots.size()) * kSlot;
            const uint64_t first = start == 0 ? 3 : 0;
            const uint64_t grown =
                FBlocks.empty() ? 1 : std::min<uint64_t>(kLargestSlots, FLastSlots * 2);
            const uint64_t slots = std::max<uint64_t>(grown, (most + first + kSlot - 1) / kSlot);
            if (start + slots * kSlot > (uint64_t{1} << 32))
                throw std::length_error("the cells' texts are too long");
            if (FSlots.capacity() - FSlots.size() < slots)
                FSlots.reserve(std::max<size_t>(FSlots.capacity() * 2, FSlots.size() + slots));
            if (FBlocks.capacity() == FBlocks.size())
                FBlocks.reserve(std::max<size_t>(8, FBlocks.capacity() * 2));
            TMemoryBlock block(slots * kSlot);
            auto* bytes = reinterpret_cast<unsigned char*>(block.Data());
            // A position's parity is its address's: UTF-16 units stay aligned.
            if ((reinterpret_cast<uintptr_t>(bytes) & 1) != 0)
                throw std::bad_alloc();
            FBlocks.push_back(std::move(block));
            for (uint64_t i = 0; i < slots; ++i)
                FSlots.push_back(bytes + i * kSlot);
            FLastSlots = slots;
            FNext = start + first;
            FBlockEnd = start + slots * kSlot;
        }
    }

    // A text of lines kept elsewhere (AddLine), joined by CR LF: written as
    // the joined form's mark, the count of lines and each line's index,
    // the numbers in seven-bit groups (a line among the first 16,384 takes
    // two bytes). Answers its position.
    uint32_t AppendJoined(const std::vector<uint32_t>& lines) {
        unsigned char encoded[8];
        size_t bytes = 1 + VarintBytes(static_cast<uint32_t>(lines.size()), encoded);
        for (const uint32_t line : lines)
            bytes += VarintBytes(line, encoded);
        Reserve(bytes);
        const uint32_t begin = static_cast<uint32_t>(FNext);
        unsigned char* at = FSlots[FNext >> kShift] + (FNext & kMask);
        *at++ = kJoinedForm;
        at += VarintBytes(static_cast<uint32_t>(lines.size()), at);
        for (const uint32_t line : lines)
            at += VarintBytes(line, at);
        FNext += bytes;
        return begin;
    }

    // Keeps the position of a line of joined texts; answers its index.
    uint32_t AddLine(uint32_t position) {
        if (FLines.size() >= kMostLines)
            throw std::length_error("too many lines of joined texts");
        FLines.push_back(position);
        return static_cast<uint32_t>(FLines.size() - 1);
    }
    static constexpr size_t kMostLines = size_t{1} << 28;

    // Whether the text at the position is of the joined form.
    bool IsJoined(uint32_t begin) const {
        return begin > kLastMarker && *(FSlots[begin >> kShift] + (begin & kMask)) == kJoinedForm;
    }

    // Calls visit(line, index) for each line of the joined text at the
    // position, in order.
    template <class Visit>
    void ForEachLine(uint32_t begin, Visit visit) const {
        const unsigned char* at = FSlots[begin >> kShift] + (begin & kMask) + 1;
        const uint32_t count = ReadVarint(at);
        for (uint32_t i = 0; i < count; ++i)
            visit(Text(FLines[ReadVarint(at)]), i);
    }

    // The joined text at the position with its lines parted by `separator`
    // (CR LF as it stands, a space on one line), into the buffer.
    void Join(uint32_t begin, std::u16string_view separator, WideString& buffer) const {
        buffer.clear();
        ForEachLine(begin, [&](const TKept& line, uint32_t index) {
            if (index != 0)
                buffer.append(separator);
            if (line.Wide) {
                buffer.append(line.Units());
            } else {
                const size_t at = buffer.size();
                buffer.resize(at + line.Length);
                const std::string_view bytes = line.Bytes();
                for (size_t i = 0; i < bytes.size(); ++i)
                    buffer[at + i] = textconv::Latin2ToUnicode(static_cast<uint8_t>(bytes[i]));
            }
        });
    }

    // The text's position; 0 for an empty text, which is not written. Kept
    // in a byte per character when Latin-2 holds every unit.
    uint32_t Append(std::u16string_view text) {
        if (text.empty())
            return 0;
        uint32_t begin = 0;
        if (Narrowable(text)) {
            auto* room = static_cast<unsigned char*>(Room(text.size(), false, begin));
            for (size_t i = 0; i < text.size(); ++i)
                textconv::UnicodeToLatin2(text[i], room[i]);
        } else {
            auto* room = static_cast<char16_t*>(Room(text.size(), true, begin));
            std::copy(text.begin(), text.end(), room);
        }
        Commit();
        return begin;
    }

    // The same for Latin-2 bytes.
    uint32_t AppendBytes(std::string_view bytes) {
        if (bytes.empty())
            return 0;
        uint32_t begin = 0;
        void* room = Room(bytes.size(), false, begin);
        std::memcpy(room, bytes.data(), bytes.size());
        Commit();
        return begin;
    }

    static bool Narrowable(std::u16string_view text) {
        uint8_t byte = 0;
        for (const char16_t unit : text) {
            if (!textconv::UnicodeToLatin2(unit, byte))
                return false;
        }
        return true;
    }

    // Where the text at the position starts; null for the empty text.
    const void* Address(uint32_t begin) const {
        return begin == 0 ? nullptr : FSlots[begin >> kShift] + (begin & kMask);
    }

    TKept Text(uint32_t begin) const {
        if (begin == 0)
            return {};
        const unsigned char* at = FSlots[begin >> kShift] + (begin & kMask);
        size_t length = at[0] & kShortMask;
        size_t offset = 1;
        if ((at[0] & kLongForm) != 0) {
            length = (length << 24) | (static_cast<size_t>(at[1]) << 16) |
                     (static_cast<size_t>(at[2]) << 8) | at[3];
            offset = 4;
        }
        if ((at[0] & kWideForm) == 0)
            return TKept{at + offset, length, false};
        offset += (begin + offset) & 1;
        return TKept{at + offset, length, true};
    }

    // The text as UTF-16: in the blocks, or widened into the buffer.
    std::u16string_view View(uint32_t begin, WideString& buffer) const {
        if (IsJoined(begin)) {
            Join(begin, u"\r\n", buffer);
            return buffer;
        }
        const TKept text = Text(begin);
        if (text.Wide || text.Length == 0)
            return text.Units();
        Widen(text.Bytes(), buffer);
        return buffer;
    }

    static void Widen(std::string_view bytes, WideString& buffer) {
        buffer.resize(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i)
            buffer[i] = textconv::Latin2ToUnicode(static_cast<uint8_t>(bytes[i]));
    }

    // Whether the text at the position reads as `text`, without widening.
    bool Equals(uint32_t begin, std::u16string_view text) const {
        if (IsJoined(begin))
            return JoinedEquals(begin, text, KeptEquals);
        return KeptEquals(Text(begin), text);
    }

    // Whether the kept text reads as `text`.
    static bool KeptEquals(const TKept& kept, std::u16string_view text) {
        if (kept.Length != text.size())
            return false;
        if (kept.Wide)
            return kept.Units() == text;
        const std::string_view bytes = kept.Bytes();
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (textconv::Latin2ToUnicode(static_cast<uint8_t>(bytes[i])) != text[i])
                return false;
        }
        return true;
    }

    // Whether the text at the position is the ASCII text; the caller knows
    // the text is ASCII (its bytes read the same in Latin-2).
    bool EqualsAscii(uint32_t begin, std::string_view ascii) const {
        if (IsJoined(begin))
            return JoinedEquals(begin, ascii, [](const TKept& line, std::string_view part) {
                return !line.Wide && line.Bytes() == part;
            });
        const TKept kept = Text(begin);
        return !kept.Wide && kept.Bytes() == ascii;
    }

    size_t Bytes() const { return FSlots.size() * kSlot + FLines.capacity() * sizeof(uint32_t); }

  private:
    // Whether the joined text at the position reads as `text`, line by line:
    // `same` compares a line with the part of the text of its length.
    template <class TextView, class Same>
    bool JoinedEquals(uint32_t begin, TextView text, Same same) const {
        size_t at = 0;
        bool equal = true;
        ForEachLine(begin, [&](const TKept& line, uint32_t index) {
            if (!equal)
                return;
            if (index != 0) {
                equal = text.size() - at >= 2 && text[at] == '\r' && text[at + 1] == '\n';
                at += 2;
            }
            equal = equal && text.size() - at >= line.Length &&
                    same(line, text.substr(at, line.Length));
            at += line.Length;
        });
        return equal && at == text.size();
    }

    // Writes the number in seven-bit groups, lowest first, the top bit of
    // each byte but the last set; answers the bytes (at most five).
    static size_t VarintBytes(uint32_t value, unsigned char* out) {
        size_t bytes = 0;
        while (value >= 0x80) {
            out[bytes++] = static_cast<unsigned char>(value | 0x80);
            value >>= 7;
        }
        out[bytes++] = static_cast<unsigned char>(value);
        return bytes;
    }
    static uint32_t ReadVarint(const unsigned char*& at) {
        uint32_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const unsigned char byte = *at++;
            value |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                return value;
        }
    }

    // No kept text starts with a zero byte (an empty text is never written),
    // so the joined form is told by one.
    static constexpr unsigned char kJoinedForm = 0x00;
    // Positions up to this one are markers, not texts.
    static constexpr uint32_t kLastMarker = 2;
    static constexpr unsigned char kWideForm = 0x80;
    static constexpr unsigned char kLongForm = 0x40;
    static constexpr unsigned char kShortMask = 0x3F;
    static constexpr size_t kLongLength = 64;  // the shortest text with a four-byte length
    static constexpr unsigned kShift = 12;
    static constexpr uint64_t kSlot = uint64_t{1} << kShift;
    static constexpr uint64_t kMask = kSlot - 1;
    static constexpr uint64_t kLargestSlots = 256;  // 1 MB

    std::vector<TMemoryBlock> FBlocks;
    uint64_t FLastSlots = 0;             // the slots of the last block
    std::vector<unsigned char*> FSlots;  // where each slot's bytes start
    uint64_t FNext = 0;                  // the position of the next free byte
    uint64_t FBlockEnd = 0;              // one past the current block's last byte
    size_t FPending = 0;                 // the bytes of the text Room gave room for
    std::vector<uint32_t> FLines;        // the positions of the lines of joined texts
};

// The reading's cell source, the key of every row read from the lists, and
// the buffers a given cell is read into.
struct TSelectResult::TGivenCells {
    std::shared_ptr<const TQueryCellSource> Source;
    std::vector<uint32_t> Keys;  // by row of the column cells
    mutable std::string Bytes;   // a cell as the source wrote it
    mutable WideString Value;    // a value a display text is made from
};

bool TSelectResult::CellsCurrent() const {
    return FGiven == nullptr || FGiven->Source == nullptr || FGiven->Source->Current();
}

// --- TSelectField ---

std::u16string_view TSelectField::Value(WideString& buffer) const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result();
    return result.ValueOf(*FRecord, FPosition, result.CellOf(*FRecord, FPosition), buffer);
}

WideString TSelectField::ValueString() const {
    WideString buffer;
    const std::u16string_view text = Value(buffer);
    return text.data() == buffer.data() ? buffer : WideString(text);
}

std::u16string_view TSelectField::DisplayText(WideString& buffer) const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result();
    return result.DisplayOf(*FRecord, FPosition, result.CellOf(*FRecord, FPosition), buffer);
}

std::u16string_view TSelectField::ShownText(WideString& buffer) const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result();
    const TSelectResult::TCell cell = result.CellOf(*FRecord, FPosition);
    const std::u16string_view display = result.DisplayOf(*FRecord, FPosition, cell, buffer);
    return !display.empty() ? display : result.ValueOf(*FRecord, FPosition, cell, buffer);
}

WideString TSelectField::DisplayString() const {
    WideString buffer;
    const std::u16string_view text = DisplayText(buffer);
    return text.data() == buffer.data() ? buffer : WideString(text);
}

WideString TSelectField::ShownString() const {
    WideString buffer;
    const std::u16string_view text = ShownText(buffer);
    return text.data() == buffer.data() ? buffer : WideString(text);
}

void TSelectField::SetValue(std::u16string_view value) const {
    if (FRecord == nullptr)
        return;
    TSelectResult& result = *FRecord->Result();
    const uint32_t begin = result.FTexts->Append(value);
    const TSelectResult::TCell current = result.CellOf(*FRecord, FPosition);
    if (current.Display == 0 && result.HasColumnDisplayFormat(FPosition)) {
        // So was the one the column's format made of it.
        WideString buffer;
        result.SetCellDisplay(
            *FRecord, FPosition,
            result.FTexts->Append(result.DisplayOf(*FRecord, FPosition, current, buffer)));
    }
    result.SetCellValue(*FRecord, FPosition, begin);
}

void TSelectField::SetDisplayText(std::u16string_view text) const {
    if (FRecord == nullptr)
        return;
    TSelectResult& result = *FRecord->Result();
    // A text equal to the value (a long text without line breaks, a number
    // shown as stored) shares the value's text instead of a copy.
    const TSelectResult::TCell current = result.CellOf(*FRecord, FPosition);
    const uint32_t begin =
        current.Value != TSelectResult::kGiven && result.FTexts->Equals(current.Value, text)
            ? current.Value
            : result.FTexts->Append(text);
    result.SetCellDisplay(*FRecord, FPosition, begin);
}

void TSelectField::LeaveUnformatted() const {
    if (FRecord == nullptr)
        return;
    TSelectResult& result = *FRecord->Result();
    if (result.CellOf(*FRecord, FPosition).Display == 0)
        result.SetCellDisplay(*FRecord, FPosition, TSelectResult::kUnformatted);
}

bool TSelectField::ShownThroughColumnFormat() const {
    if (FRecord == nullptr)
        return false;
    const TSelectResult& result = *FRecord->Result();
    return result.HasColumnDisplayFormat(FPosition) &&
           result.CellOf(*FRecord, FPosition).Display == 0;
}

void TSelectField::ShowKeptText(const TSelectText& text) const {
    if (FRecord == nullptr || text.Reading != FRecord->Result()->FReading)
        return;
    FRecord->Result()->SetCellDisplay(*FRecord, FPosition, text.Begin);
}

std::string TSelectField::ValueUtf8() const {
    WideString buffer;
    return textconv::Utf16ToUtf8(Value(buffer));
}

int32_t TSelectField::GetAsInteger() const {
    return SafeStrToInt(ValueString());
}

uint32_t TSelectField::GetAsUnsigned() const {
    return static_cast<uint32_t>(GetAsInteger());
}

double TSelectField::GetAsFloat() const {
    return CanonicalTextToFloat(ValueUtf8());
}

bool TSelectField::GetAsBoolean() const {
    return GetAsInteger() != 0;
}

TDateTime TSelectField::GetAsDate() const {
    return ISOTextToDate(ValueUtf8());
}

uint32_t TSelectField::GetColumn() const {
    return FRecord != nullptr ? FRecord->Result()->GetColumn(FPosition) : 0;
}

uint32_t TSelectField::GetColumnType() const {
    return FRecord != nullptr ? FRecord->Result()->GetColumnType(FPosition) : 0;
}

// --- TSelectRecord ---

TSelectField TSelectRecord::GetField(int32_t position) const {
    if (position < 0 || static_cast<uint32_t>(position) >= CellCount())
        return {};
    return TSelectField(const_cast<TSelectRecord*>(this), position);
}

std::u16string_view TSelectRecord::ValueAt(int32_t position, WideString& buffer) const {
    if (position < 0 || static_cast<uint32_t>(position) >= CellCount())
        return {};
    return Result()->ValueOf(*this, position, Result()->CellOf(*this, position), buffer);
}

void TSelectRecord::PrefetchCell(int32_t position) const {
    if (position < 0 || static_cast<uint32_t>(position) >= CellCount())
        return;
    if (!InColumns()) {
        __builtin_prefetch(&Result()->FCells[FFirst + static_cast<uint32_t>(position)]);
        return;
    }
    const TSelectResult::TColumnCells& column =
        Result()->FColumnCells[static_cast<size_t>(position)];
    if (!column.Values.empty())
        __builtin_prefetch(&column.Values[FFirst]);
    else if (!column.Codes.empty())
        __builtin_prefetch(&column.Codes[FFirst]);
}

void TSelectRecord::PrefetchValue(int32_t position) const {
    if (position >= 0 && static_cast<uint32_t>(position) < CellCount()) {
        const uint32_t value = Result()->CellOf(*this, position).Value;
        if (value == TSelectResult::kGiven)
            return;
        if (const void* text = Result()->TextAddress(value))
            __builtin_prefetch(text);
    }
}

int32_t TSelectRecord::GetIndex() const {
    return Result()->IndexOfRecord(this);
}

TSelectField TSelectRecord::FieldByColumn(uint32_t fieldId) const {
    for (int32_t i = 0; i < Result()->GetColumnCount(); ++i) {
        if (Result()->GetColumn(i) == fieldId)
            return GetField(i);
    }
    return {};
}

TSelectField TSelectRecord::AddField(std::u16string_view value) {
    Result()->AppendCell(*this, value);
    return TSelectField(this, static_cast<int32_t>(CellCount() - 1));
}

// --- TSelectResult ---

namespace {

// Every reading of every result gets a number of its own, so that a kept text
// can tell the reading it belongs to.
uint64_t NextReading() {
    static std::atomic<uint64_t> readings{0};
    return ++readings;
}

}  // namespace

TSelectResult::TSelectResult() : FTexts(std::make_unique<TCellTexts>()), FReading(NextReading()) {
    CommonContainer<TSelectRecord>::SetOwnsItems(false);
}

TSelectResult::~TSelectResult() {
    CommonContainer<TSelectRecord>::Clear();
}

void TSelectResult::Clear() {
    CommonContainer<TSelectRecord>::Clear();
    ColumnIds.clear();
    ColumnAliases.clear();
    ColumnTypes.clear();
    std::vector<TCell>().swap(FCells);
    std::vector<TColumnCells>().swap(FColumnCells);
    FColumnRows = 0;
    FTexts = std::make_unique<TCellTexts>();
    FColumnFormats.clear();
    FGiven.reset();
    FRecordBlocks.clear();
    FRecordsInBlock = kRecordsPerBlock;
    FReading = NextReading();
}

void TSelectResult::SetColumnDisplayFormat(int32_t position, TDisplayFormat format) {
    if (position < 0)
        return;
    if (static_cast<size_t>(position) >= FColumnFormats.size()) {
        if (format == nullptr)
            return;
        FColumnFormats.resize(static_cast<size_t>(position) + 1);
    }
    FColumnFormats[static_cast<size_t>(position)] = std::move(format);
}

TSelectText TSelectResult::KeepText(std::u16string_view text) {
    return TSelectText{FTexts->Append(text), static_cast<uint32_t>(text.size()), FReading};
}

TSelectResult::TCell TSelectResult::CellOf(const TSelectRecord& record, int32_t position) const {
    if (!record.InColumns())
        return FCells[record.FFirst + static_cast<uint32_t>(position)];
    const TColumnCells& column = FColumnCells[static_cast<size_t>(position)];
    return TCell{column.ValueAt(record.FFirst),
                 column.Displays.empty() ? 0 : column.Displays[record.FFirst]};
}

void TSelectResult::TColumnCells::Decode() {
    if (Codes.empty())
        return;
    std::vector<uint32_t> values(Codes.size());
    for (size_t row = 0; row < Codes.size(); ++row)
        values[row] = Coded[Codes[row]];
    Values.swap(values);
    std::vector<uint8_t>().swap(Codes);
    std::vector<uint32_t>().swap(Coded);
}

uint32_t& TSelectResult::ValueSlot(const TSelectRecord& record, int32_t position) {
    if (!record.InColumns())
        return FCells[record.FFirst + static_cast<uint32_t>(position)].Value;
    TColumnCells& column = FColumnCells[static_cast<size_t>(position)];
    column.Decode();
    if (column.Values.empty())
        column.Values.resize(FColumnRows, column.Given ? kGiven : 0);
    return column.Values[record.FFirst];
}

uint32_t& TSelectResult::DisplaySlot(const TSelectRecord& record, int32_t position) {
    if (!record.InColumns())
        return FCells[record.FFirst + static_cast<uint32_t>(position)].Display;
    std::vector<uint32_t>& displays = FColumnCells[static_cast<size_t>(position)].Displays;
    if (displays.empty())
        displays.resize(FColumnRows);
    return displays[record.FFirst];
}

void TSelectResult::SetCellValue(const TSelectRecord& record, int32_t position, uint32_t begin) {
    // An empty text in a column without positions is already there.
    if (begin != 0 || CellOf(record, position).Value != 0)
        ValueSlot(record, position) = begin;
}

void TSelectResult::SetCellDisplay(const TSelectRecord& record, int32_t position, uint32_t begin) {
    if (begin != 0 || CellOf(record, position).Display != 0)
        DisplaySlot(record, position) = begin;
}

std::u16string_view TSelectResult::ValueOf(const TSelectRecord& record, int32_t position,
                                           const TCell& cell, WideString& buffer) const {
    if (cell.Value == kGiven)
        return GivenValue(record, position, buffer);
    return FTexts->View(cell.Value, buffer);
}

std::u16string_view TSelectResult::GivenValue(const TSelectRecord& record, int32_t position,
                                              WideString& buffer) const {
    std::string& bytes = FGiven->Bytes;
    FGiven->Source->ReadCell(FGiven->Keys[record.FFirst], static_cast<size_t>(position), bytes);
    const uint32_t type = ColumnTypes[static_cast<size_t>(position)];
    if ((type == SelectColumnType::kLongText || type == SelectColumnType::kShortText) &&
        !KeepLineBreaks && HasLoneLineBreak(bytes)) {
        LoneLFToCRLF(bytes);
        LoneCRToCRLF(bytes);
    }
    textconv::Utf8ToUtf16(bytes, buffer);
    return buffer;
}

const void* TSelectResult::TextAddress(uint32_t begin) const {
    return FTexts->Address(begin);
}

std::u16string_view TSelectResult::DisplayOf(const TSelectRecord& record, int32_t position,
                                             const TCell& cell, WideString& buffer) const {
    if (cell.Display == 0) {
        if (!HasColumnDisplayFormat(position))
            return {};
        // The value is widened apart from the buffer the display text is
        // written to; an amount or a date fits the array.
        const TDisplayFormat& format = FColumnFormats[static_cast<size_t>(position)];
        if (cell.Value == kGiven) {
            format(GivenValue(record, position, FGiven->Value), buffer);
            return buffer;
        }
        if (FTexts->IsJoined(cell.Value)) {
            WideString joined;
            FTexts->Join(cell.Value, u"\r\n", joined);
            format(joined, buffer);
            return buffer;
        }
        const TCellTexts::TKept value = FTexts->Text(cell.Value);
        if (value.Wide) {
            format(value.Units(), buffer);
        } else if (value.Length <= kShortValue) {
            char16_t units[kShortValue];
            const std::string_view bytes = value.Bytes();
            for (size_t i = 0; i < bytes.size(); ++i)
                units[i] = textconv::Latin2ToUnicode(static_cast<uint8_t>(bytes[i]));
            format(std::u16string_view(units, bytes.size()), buffer);
        } else {
            WideString widened;
            TCellTexts::Widen(value.Bytes(), widened);
            format(widened, buffer);
        }
        return buffer;
    }
    if (cell.Display == kUnformatted)
        return {};
    return FTexts->View(cell.Display, buffer);
}

void TSelectResult::AppendCell(TSelectRecord& record, std::u16string_view value) {
    AddCellOf(record, TCell{FTexts->Append(value), 0});
}

namespace {

// The Latin-2 characters of a UTF-8 text made only of ASCII and two-byte
// sequences of characters Latin-2 holds (every Polish letter is one), in
// `write` order; false, with some written, for any other text.
template <class Write>
bool Utf8ToLatin2(std::string_view text, Write write) {
    const size_t size = text.size();
    for (size_t at = 0; at < size; ++at) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            write(lead);
            continue;
        }
        if ((lead & 0xE0) != 0xC0 || lead < 0xC2 || at + 1 == size)
            return false;
        const auto next = static_cast<unsigned char>(text[at + 1]);
        if ((next & 0xC0) != 0x80)
            return false;
        uint8_t byte = 0;
        if (!textconv::UnicodeToLatin2(static_cast<char16_t>(((lead & 0x1F) << 6) | (next & 0x3F)),
                                       byte))
            return false;
        write(byte);
        ++at;
    }
    return true;
}

}  // namespace

uint32_t TSelectResult::AppendUtf8Text(std::string_view value) {
    if (value.empty())
        return 0;
    // Plain ASCII (nearly every cell) is copied straight into the blocks.
    if (IsAscii(value))
        return FTexts->AppendBytes(value);
    // A Polish text is narrowed straight into the blocks: counted first, as
    // its length goes in front.
    size_t length = 0;
    if (Utf8ToLatin2(value, [&](uint8_t) { ++length; })) {
        uint32_t begin = 0;
        auto* room = static_cast<unsigned char*>(FTexts->Room(length, false, begin));
        Utf8ToLatin2(value, [&](uint8_t byte) { *room++ = byte; });
        FTexts->Commit();
        return begin;
    }
    return FTexts->Append(textconv::Utf8ToUtf16(value));
}

void TSelectResult::AddCellOf(TSelectRecord& record, const TCell& cell) {
    if (FCells.size() >= UINT32_MAX)
        throw std::length_error("too many cells");
    if (record.InColumns()) {
        // A row read from the lists grows: its cells move to the row cells'
        // end (what it leaves in the columns is not read again).
        const uint32_t count = record.CellCount();
        const uint32_t first = static_cast<uint32_t>(FCells.size());
        FCells.reserve(FCells.size() + count + 1);
        WideString buffer;
        for (uint32_t i = 0; i < count; ++i) {
            TCell moved = CellOf(record, static_cast<int32_t>(i));
            // A given value is read from the row of the column cells: kept
            // now, as the row leaves them.
            if (moved.Value == kGiven)
                moved.Value = FTexts->Append(GivenValue(record, static_cast<int32_t>(i), buffer));
            FCells.push_back(moved);
        }
        record.FFirst = first;
        record.FCount = count;
    }
    if (record.FCount == 0) {
        record.FFirst = static_cast<uint32_t>(FCells.size());
    } else if (static_cast<size_t>(record.FFirst) + record.FCount != FCells.size()) {
        // Another row was given cells after this one: move this row's cells
        // to the end, where it can grow (their texts stay where they are).
        const uint32_t first = static_cast<uint32_t>(FCells.size());
        FCells.reserve(FCells.size() + record.FCount + 1);
        for (uint32_t i = 0; i < record.FCount; ++i)
            FCells.push_back(FCells[record.FFirst + i]);
        record.FFirst = first;
    }
    FCells.push_back(cell);
    ++record.FCount;
}

size_t TSelectResult::CellBytes() const {
    size_t columns = FColumnCells.capacity() * sizeof(TColumnCells);
    for (const TColumnCells& column : FColumnCells)
        columns +=
            (column.Values.capacity() + column.Coded.capacity() + column.Displays.capacity()) *
                sizeof(uint32_t) +
            column.Codes.capacity();
    const size_t keys = FGiven != nullptr ? FGiven->Keys.capacity() * sizeof(uint32_t) : 0;
    return FCells.capacity() * sizeof(TCell) + columns + keys + FTexts->Bytes();
}

int32_t TSelectResult::GetRecordCount() const {
    return Count();
}

int32_t TSelectResult::GetColumnCount() const {
    return static_cast<int32_t>(ColumnIds.size());
}

TSelectRecord* TSelectResult::GetRecord(int32_t position) const {
    return InRange(position, Items) ? Items[static_cast<size_t>(position)] : nullptr;
}

uint32_t TSelectResult::GetColumn(int32_t position) const {
    return InRange(position, ColumnIds) ? ColumnIds[static_cast<size_t>(position)] : 0;
}

uint32_t TSelectResult::GetColumnType(int32_t position) const {
    return InRange(position, ColumnTypes) ? ColumnTypes[static_cast<size_t>(position)] : 0;
}

WideString TSelectResult::GetColumnAlias(int32_t position) const {
    return InRange(position, ColumnAliases) ? ColumnAliases[static_cast<size_t>(position)]
                                            : WideString();
}

int32_t TSelectResult::IndexOfColumn(uint32_t fieldId) const {
    for (size_t i = 0; i < ColumnIds.size(); ++i) {
        if (ColumnIds[i] == fieldId)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t TSelectResult::IndexOfRecord(const TSelectRecord* record) const {
    return IndexOf(record);
}

void TSelectResult::TRecordBlockFree::operator()(unsigned char* block) const {
    ::operator delete (block, std::align_val_t{kRecordBlockBytes});
}

TSelectRecord* TSelectResult::AddRecord() {
    static_assert(std::is_trivially_destructible_v<TSelectRecord>,
                  "rows are freed with their blocks, never destroyed one by one");
    static_assert(sizeof(TSelectRecord) == 8 && sizeof(TSelectResult*) <= sizeof(TSelectRecord),
                  "a block's first row's room holds the table's address");
    if (FRecordsInBlock == kRecordsPerBlock) {
        if (FRecordBlocks.capacity() == FRecordBlocks.size())
            FRecordBlocks.reserve(std::max<size_t>(8, FRecordBlocks.size() * 2));
        TRecordBlock block(static_cast<unsigned char*>(
            ::operator new (kRecordBlockBytes, std::align_val_t{kRecordBlockBytes})));
        TSelectResult* const self = this;
        std::memcpy(block.get(), &self, sizeof self);
        FRecordBlocks.push_back(std::move(block));
        FRecordsInBlock = 0;
    }
    // Should appending the row fail, its room is merely left unused.
    auto* record = new (FRecordBlocks.back().get() + (FRecordsInBlock + 1) * sizeof(TSelectRecord))
        TSelectRecord();
    ++FRecordsInBlock;
    Add(record);
    return record;
}

TSelectRecord* TSelectResult::PutCopyOf(const TSelectRecord& row, int32_t position, bool replace) {
    TSelectRecord* copy = AddRecord();
    Items.pop_back();
    // Should a cell fail, the row was never listed: its room and cells are
    // merely left unused.
    WideString buffer;
    for (int32_t c = 0; c < row.Count(); ++c)
        AppendCell(*copy, row.ValueAt(c, buffer));
    const auto at = static_cast<size_t>(position);
    if (replace)
        Items.at(at) = copy;
    else if (at < Items.size())
        Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(at), copy);
    else
        Items.push_back(copy);
    return copy;
}

void TSelectResult::ReadQueryLists(const TQueryRequest& request) {
    ReadLists(request, nullptr);
}

void TSelectResult::TakeQueryLists(TQueryRequest& request) {
    ReadLists(request, &request.ValueList);
    request.ValueList.clear();
}

// --- Reading the query's lists ---

// Everything a reading of the lists gives the table, kept aside while a new
// reading is under way.
struct TSelectResult::TContent {
    std::vector<TSelectRecord*> Items;
    std::vector<uint32_t> ColumnIds;
    std::vector<WideString> ColumnAliases;
    std::vector<uint32_t> ColumnTypes;
    std::vector<TCell> Cells;
    std::vector<TColumnCells> ColumnCells;
    uint32_t ColumnRows = 0;
    std::unique_ptr<TCellTexts> Texts = std::make_unique<TCellTexts>();
    std::vector<TDisplayFormat> ColumnFormats;
    std::unique_ptr<TGivenCells> Given;
    std::vector<TRecordBlock> RecordBlocks;
    size_t RecordsInBlock = kRecordsPerBlock;
    uint64_t Reading = NextReading();
};

void TSelectResult::SwapContent(TContent& content) {
    Items.swap(content.Items);
    ColumnIds.swap(content.ColumnIds);
    ColumnAliases.swap(content.ColumnAliases);
    ColumnTypes.swap(content.ColumnTypes);
    FCells.swap(content.Cells);
    FColumnCells.swap(content.ColumnCells);
    std::swap(FColumnRows, content.ColumnRows);
    FTexts.swap(content.Texts);
    FColumnFormats.swap(content.ColumnFormats);
    FGiven.swap(content.Given);
    FRecordBlocks.swap(content.RecordBlocks);
    std::swap(FRecordsInBlock, content.RecordsInBlock);
    std::swap(FReading, content.Reading);
}

// One reading of the lists into the table, row by row as they come. The
// cells of a row are kept in the column cells, where a column gets its
// positions with its first text: a column empty in every row takes no
// memory. A cell's text is widened straight from the answer into the
// result's blocks; only a text cell holding a line break is copied first to
// have its breaks made CR LF.
class TSelectResult::TListReading {
  public:
    // Empties the table and takes the columns of the lists, which must be
    // whole; `rows` is how many rows are expected (exact, or a hint).
    TListReading(TSelectResult& result, const TQueryRequest& request, size_t rows, bool exact)
        : FResult(result), FColumns(request.IdList.size()), FExpected(rows) {
        if (rows >= TSelectRecord::kInColumns)
            throw std::length_error("too many rows");
        FResult.Clear();
        for (size_t i = 0; i < FColumns; ++i) {
            FResult.ColumnIds.push_back(static_cast<uint32_t>(SafeStrToInt(request.IdList[i])));
            FResult.ColumnAliases.push_back(UTF8ToUnicode_2(request.CaptionList[i]));
            FResult.ColumnTypes.push_back(static_cast<uint32_t>(SafeStrToInt(request.TypeList[i])));
        }
        // Room for a few rows more: the rows of documents saved later are put
        // in (TSelectQuery::RefreshRows), and the first of them would
        // otherwise move every row pointer to a new block twice its size.
        // Their cells go row by row.
        FResult.Items.reserve(rows + kSpareRows);
        FResult.FCells.reserve(kSpareRows * FColumns);
        if (exact)
            PrefaultForWriting(FResult.Items.data(), rows * sizeof(TSelectRecord*));
        FResult.FColumnCells.resize(FColumns);
        FTextColumns.resize(FColumns);
        for (size_t i = 0; i < FColumns; ++i)
            FTextColumns[i] = FResult.ColumnTypes[i] == SelectColumnType::kLongText ||
                              FResult.ColumnTypes[i] == SelectColumnType::kShortText;
        FAbove.assign(FColumns, 0);
        FAboveCode.assign(FColumns, 0);
        FCodes.resize(FColumns);
        // Only a large result codes its columns: a small one is not worth
        // the tables.
        FCoding.assign(FColumns, rows >= TRepeatedTexts::kFewestRows);
        if (request.CellSource != nullptr) {
            // Its key column was checked with the column lists.
            const TQueryCellSource& source = *request.CellSource;
            FKeyColumn = source.KeyColumn();
            FResult.FGiven = std::make_unique<TGivenCells>();
            FResult.FGiven->Source = request.CellSource;
            for (size_t i = 0; i < FColumns; ++i)
                FResult.FColumnCells[i].Given = source.Gives(i);
        }
        FRepeated.resize(FColumns);
        FLines.resize(FColumns);
        if (rows >= TRepeatedTexts::kFewestRows) {
            for (TRepeatedTexts& column : FRepeated)
                column.Start();
            for (size_t i = 0; i < FColumns; ++i) {
                if (FTextColumns[i])
                    FLines[i].Start();
            }
        }
    }

    size_t Columns() const { return FColumns; }
    size_t Rows() const { return FRows; }
    // The cell source the reading started with; null for none.
    const TQueryCellSource* Source() const {
        return FResult.FGiven != nullptr ? FResult.FGiven->Source.get() : nullptr;
    }

    // Reads the whole rows of the values not read yet; with `release`, gives
    // back the memory of the values read a few rows at a time.
    void ReadRows(const TQueryCells& values, TQueryCells* release) {
        const size_t rows = values.size() / FColumns;
        if (rows >= TSelectRecord::kInColumns)
            throw std::length_error("too many rows");
        constexpr size_t kReleaseRows = 256;
        for (; FRows < rows; ++FRows) {
            ReadRow(values, FRows);
            if (release != nullptr && (FRows + 1) % kReleaseRows == 0)
                release->ReleaseBefore((FRows + 1) * FColumns);
        }
        if (release != nullptr)
            release->ReleaseBefore(FRows * FColumns);
    }

    // Every column that has positions gets one for every row read. Room
    // made for many more rows than came (a hint that counted rows a filter
    // then left out) is given back.
    void Finish() {
        const auto roomy = [this](size_t capacity) { return capacity - FRows > FRows / 8 + 64; };
        for (TColumnCells& column : FResult.FColumnCells) {
            if (!column.Codes.empty()) {
                column.Codes.resize(FRows);
                if (roomy(column.Codes.capacity()))
                    column.Codes.shrink_to_fit();
            }
            if (column.Values.empty())
                continue;
            column.Values.resize(FRows);
            if (roomy(column.Values.capacity()))
                column.Values.shrink_to_fit();
        }
        if (FResult.FGiven != nullptr) {
            std::vector<uint32_t>& keys = FResult.FGiven->Keys;
            keys.resize(FRows);
            if (roomy(keys.capacity()))
                keys.shrink_to_fit();
        }
        if (roomy(FResult.Items.capacity())) {
            std::vector<TSelectRecord*> fitted;
            fitted.reserve(FResult.Items.size() + kSpareRows);
            fitted.assign(FResult.Items.begin(), FResult.Items.end());
            FResult.Items.swap(fitted);
        }
        FResult.FColumnRows = static_cast<uint32_t>(FRows);
    }

  private:
    static constexpr size_t kSpareRows = 64;

    void ReadRow(const TQueryCells& values, size_t row) {
        TSelectRecord* record = FResult.AddRecord();
        record->FFirst = static_cast<uint32_t>(row);
        record->FCount = static_cast<uint32_t>(FColumns) | TSelectRecord::kInColumns;
        const size_t first = row * FColumns;
        if (FResult.FGiven != nullptr)
            SlotOfRow(FResult.FGiven->Keys, row) = KeyOf(values[first + FKeyColumn]);
        for (size_t i = 0; i < FColumns; ++i) {
            if (FResult.FColumnCells[i].Given)
                continue;
            std::string_view cell = values[first + i];
            if (cell.empty()) {
                // The empty text is position 0, as AppendUtf8Text gives it,
                // and a column's positions start as 0.
                FAbove[i] = 0;
                continue;
            }
            if (FTextColumns[i] && !FResult.KeepLineBreaks && HasLoneLineBreak(cell)) {
                FText.assign(cell);
                LoneLFToCRLF(FText);
                LoneCRToCRLF(FText);
                cell = FText;
            }
            const bool ascii = IsAscii(cell);
            uint32_t begin = 0;
            FWide.clear();
            TCellTexts& texts = *FResult.FTexts;
            // A cell equal to the one above it (rows come in filing order, so
            // neighbours mostly share their type, kind, day and currency)
            // shares its text; texts repeated further apart are found by
            // their hash.
            if (ascii && texts.EqualsAscii(FAbove[i], cell)) {
                begin = FAbove[i];
            } else if (FRepeated[i].Looking()) {
                if (!ascii)
                    FWide = textconv::Utf8ToUtf16(cell);
                begin = FRepeated[i].Find(cell, [&](uint32_t place) {
                    return ascii ? texts.EqualsAscii(place, cell) : texts.Equals(place, FWide);
                });
                if (begin == 0) {
                    begin = Keep(i, cell, ascii);
                    FRepeated[i].Remember(begin);
                }
            } else {
                begin = Keep(i, cell, ascii);
            }
            const bool same = begin == FAbove[i];
            FAbove[i] = begin;
            TColumnCells& cells = FResult.FColumnCells[i];
            if (FCoding[i] && Code(i, cells, row, begin, same))
                continue;
            SlotOfRow(cells.Values, row) = begin;
        }
    }

    // A row's key: a decimal number below 2^32.
    static uint32_t KeyOf(std::string_view cell) {
        uint64_t key = 0;
        if (cell.empty() || cell.size() > 10)
            ThrowMalformed();
        for (const char digit : cell) {
            if (digit < '0' || digit > '9')
                ThrowMalformed();
            key = key * 10 + static_cast<uint64_t>(digit - '0');
        }
        if (key > UINT32_MAX)
            ThrowMalformed();
        return static_cast<uint32_t>(key);
    }

    // The column's entry of the row, the entries up to it made (room for the
    // rows expected made with the first).
    template <class T>
    T& SlotOfRow(std::vector<T>& column, size_t row) const {
        if (column.size() <= row) {
            if (column.empty())
                column.reserve(std::max(FExpected, row + 1));
            column.resize(row + 1);
        }
        return column[row];
    }

    // Writes the row's position into a column still coded; false when the
    // column has just been given positions instead (a 256th distinct text).
    bool Code(size_t i, TColumnCells& cells, size_t row, uint32_t begin, bool same) {
        uint8_t code = FAboveCode[i];
        if (!same) {
            const auto found = FCodes[i].find(begin);
            if (found != FCodes[i].end()) {
                code = found->second;
            } else if (cells.Coded.size() < 256) {
                if (cells.Coded.empty())
                    cells.Coded.push_back(0);  // the empty text, code 0
                code = static_cast<uint8_t>(cells.Coded.size());
                if (begin == 0) {
                    code = 0;
                } else {
                    cells.Coded.push_back(begin);
                    FCodes[i].emplace(begin, code);
                }
            } else {
                cells.Decode();
                FCoding[i] = false;
                std::unordered_map<uint32_t, uint8_t>().swap(FCodes[i]);
                return false;
            }
        }
        FAboveCode[i] = code;
        SlotOfRow(cells.Codes, row) = code;
        return true;
    }

    // A new text: joined from its lines when its column looks for repeated
    // lines and it has more than one, else as it stands.
    uint32_t Keep(size_t column, std::string_view cell, bool ascii) {
        TCellTexts& texts = *FResult.FTexts;
        TRepeatedLines& lines = FLines[column];
        if (lines.Looking() && cell.find("\r\n") != std::string_view::npos) {
            FIndexes.clear();
            for (size_t start = 0;;) {
                const size_t end = cell.find("\r\n", start);
                const std::string_view line = cell.substr(start, end - start);
                uint32_t index = 0;
                if (!lines.Find(line, index)) {
                    if (!lines.Looking())
                        break;
                    index = texts.AddLine(FResult.AppendUtf8Text(line));
                    lines.Remember(line, index);
                }
                FIndexes.push_back(index);
                if (end == std::string_view::npos)
                    return texts.AppendJoined(FIndexes);
                start = end + 2;
            }
        }
        if (ascii)
            return texts.AppendBytes(cell);
        if (!FWide.empty())
            return texts.Append(FWide);
        return FResult.AppendUtf8Text(cell);
    }

    TSelectResult& FResult;
    const size_t FColumns;
    const size_t FExpected;
    size_t FRows = 0;       // read so far
    size_t FKeyColumn = 0;  // of the cell source
    std::vector<bool> FTextColumns;
    std::vector<uint32_t> FAbove;
    std::vector<uint8_t> FAboveCode;  // the code of the position above, in a coded column
    std::vector<bool> FCoding;        // whether the column is still coded
    std::vector<std::unordered_map<uint32_t, uint8_t>> FCodes;  // by position
    std::vector<TRepeatedTexts> FRepeated;
    std::vector<TRepeatedLines> FLines;
    std::u16string FWide;  // a text that is not plain ASCII, widened to compare
    std::string FText;
    std::vector<uint32_t> FIndexes;  // of the lines of a text being joined
};

namespace {

// Whether the column lists are whole: at least one column, and a caption and
// a type for each; and a cell source, when there is one, gives its key
// column among them.
bool ColumnListsWhole(const TQueryRequest& request) {
    const size_t columns = request.IdList.size();
    const TQueryCellSource* source = request.CellSource.get();
    return columns != 0 && request.CaptionList.size() == columns &&
           request.TypeList.size() == columns &&
           (source == nullptr ||
            (source->KeyColumn() < columns && source->Gives(source->KeyColumn())));
}

}  // namespace

void TSelectResult::ReadLists(const TQueryRequest& request, TQueryCells* release) {
    if (!ColumnListsWhole(request) || request.ValueList.size() % request.IdList.size() != 0)
        ThrowMalformed();
    if (request.ValueList.size() > UINT32_MAX)
        throw std::length_error("too many cells");
    // When the answer is taken, its memory is given back a few rows at a
    // time as it is read, so the two are never whole at once.
    TListReading reading(*this, request, request.ValueList.size() / request.IdList.size(), true);
    reading.ReadRows(request.ValueList, release);
    reading.Finish();
}

// --- TSelectResult::TAnswerReader ---

TSelectResult::TAnswerReader::TAnswerReader(TSelectResult& result) : FResult(result) {}

TSelectResult::TAnswerReader::~TAnswerReader() {
    GiveBack();
}

void TSelectResult::TAnswerReader::GiveBack() {
    FReading.reset();
    if (FKept != nullptr) {
        FResult.SwapContent(*FKept);
        FKept.reset();
    }
}

void TSelectResult::TAnswerReader::Read(TQueryRequest& request) {
    if (FReading == nullptr) {
        if (!ColumnListsWhole(request))
            return;
        const size_t columns = request.IdList.size();
        const size_t expected =
            std::max(request.ValueList.ReservedCells(), request.ValueList.size()) / columns;
        // The previous rows go aside, and the table reads the new ones in
        // their place.
        auto kept = std::make_unique<TContent>();
        FResult.SwapContent(*kept);
        FKept = std::move(kept);
        try {
            FReading = std::make_unique<TListReading>(FResult, request, expected, false);
        } catch (...) {
            GiveBack();
            throw;
        }
    }
    if (request.IdList.size() != FReading->Columns() ||
        request.CaptionList.size() != FReading->Columns() ||
        request.TypeList.size() != FReading->Columns() ||
        request.CellSource.get() != FReading->Source())
        return;  // refused by Finish
    if (request.ValueList.size() > UINT32_MAX)
        throw std::length_error("too many cells");
    FReading->ReadRows(request.ValueList, &request.ValueList);
}

void TSelectResult::TAnswerReader::Finish(TQueryRequest& request) {
    if (FReading == nullptr) {
        FResult.TakeQueryLists(request);
        return;
    }
    const size_t columns = FReading->Columns();
    if (request.IdList.size() != columns || !ColumnListsWhole(request) ||
        request.ValueList.size() % columns != 0 || request.CellSource.get() != FReading->Source()) {
        GiveBack();
        ThrowMalformed();
    }
    Read(request);
    FReading->Finish();
    FReading.reset();
    FKept.reset();
    request.ValueList.clear();
}
