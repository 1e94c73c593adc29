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
// length. Position 0 is the empty text and position 1 the marker of a display
// text made from the value (kOneLine): neither holds anything. A position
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
        if (FBlockEnd - FNext < most) {
            // The first block keeps its first two bytes free: positions 0
            // and 1 name no text.
            const uint64_t start = static_cast<uint64_t>(FSlots.size()) * kSlot;
            const uint64_t first = start == 0 ? 2 : 0;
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
        const TKept kept = Text(begin);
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
        const TKept kept = Text(begin);
        return !kept.Wide && kept.Bytes() == ascii;
    }

    bool HasCrLf(uint32_t begin) const {
        const TKept kept = Text(begin);
        return kept.Wide ? kept.Units().find(u"\r\n") != std::u16string_view::npos
                         : kept.Bytes().find("\r\n") != std::string_view::npos;
    }

    size_t Bytes() const { return FSlots.size() * kSlot; }

  private:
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
};

// --- TSelectField ---

std::u16string_view TSelectField::Value(WideString& buffer) const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result;
    return result.ValueOf(result.CellOf(*FRecord, FPosition), buffer);
}

WideString TSelectField::ValueString() const {
    WideString buffer;
    const std::u16string_view text = Value(buffer);
    return text.data() == buffer.data() ? buffer : WideString(text);
}

std::u16string_view TSelectField::DisplayText(WideString& buffer) const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result;
    return result.DisplayOf(result.CellOf(*FRecord, FPosition), buffer);
}

std::u16string_view TSelectField::ShownText(WideString& buffer) const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result;
    const TSelectResult::TCell cell = result.CellOf(*FRecord, FPosition);
    const std::u16string_view display = result.DisplayOf(cell, buffer);
    return !display.empty() ? display : result.ValueOf(cell, buffer);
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
    TSelectResult& result = *FRecord->Result;
    const uint32_t begin = result.FTexts->Append(value);
    const TSelectResult::TCell current = result.CellOf(*FRecord, FPosition);
    if (current.Display == TSelectResult::kOneLine) {
        // The display text was the old value's: keep it as a text of its own
        // (the old value itself when it had no line break to make a space).
        uint32_t display = current.Value;
        if (result.FTexts->HasCrLf(current.Value)) {
            WideString buffer;
            display = result.FTexts->Append(result.DisplayOf(current, buffer));
        }
        result.SetCellDisplay(*FRecord, FPosition, display);
    }
    result.SetCellValue(*FRecord, FPosition, begin);
}

void TSelectField::SetDisplayText(std::u16string_view text) const {
    if (FRecord == nullptr)
        return;
    TSelectResult& result = *FRecord->Result;
    // A text equal to the value (a long text without line breaks, a number
    // shown as stored) shares the value's text instead of a copy.
    const TSelectResult::TCell current = result.CellOf(*FRecord, FPosition);
    const uint32_t begin =
        result.FTexts->Equals(current.Value, text) ? current.Value : result.FTexts->Append(text);
    result.SetCellDisplay(*FRecord, FPosition, begin);
}

void TSelectField::ShowValue() const {
    if (FRecord == nullptr)
        return;
    TSelectResult& result = *FRecord->Result;
    result.SetCellDisplay(*FRecord, FPosition, result.CellOf(*FRecord, FPosition).Value);
}

void TSelectField::ShowValueOnOneLine() const {
    if (FRecord == nullptr)
        return;
    TSelectResult& result = *FRecord->Result;
    const TSelectResult::TCell current = result.CellOf(*FRecord, FPosition);
    // An empty value shows nothing, as an empty display text; a value without
    // CR LF is its own display text.
    const bool made = result.FTexts->HasCrLf(current.Value);
    result.SetCellDisplay(*FRecord, FPosition, made ? TSelectResult::kOneLine : current.Value);
}

void TSelectField::ShowKeptText(const TSelectText& text) const {
    if (FRecord == nullptr || text.Reading != FRecord->Result->FReading)
        return;
    FRecord->Result->SetCellDisplay(*FRecord, FPosition, text.Begin);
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

TDateTime TSelectField::GetAsTime() const {
    return TextToTime(ValueUtf8());
}

TDateTime TSelectField::GetAsDateTime() const {
    return ISOTextToDateTime(ValueUtf8());
}

uint32_t TSelectField::GetColumn() const {
    return FRecord != nullptr ? FRecord->Result->GetColumn(FPosition) : 0;
}

uint32_t TSelectField::GetColumnType() const {
    return FRecord != nullptr ? FRecord->Result->GetColumnType(FPosition) : 0;
}

WideString TSelectField::GetAlias() const {
    return FRecord != nullptr ? FRecord->Result->GetColumnAlias(FPosition) : WideString();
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
    return Result->ValueOf(Result->CellOf(*this, position), buffer);
}

void TSelectRecord::PrefetchCell(int32_t position) const {
    if (position < 0 || static_cast<uint32_t>(position) >= CellCount())
        return;
    if (!InColumns()) {
        __builtin_prefetch(&Result->FCells[FFirst + static_cast<uint32_t>(position)]);
        return;
    }
    const std::vector<uint32_t>& values =
        Result->FColumnCells[static_cast<size_t>(position)].Values;
    if (!values.empty())
        __builtin_prefetch(&values[FFirst]);
}

void TSelectRecord::PrefetchValue(int32_t position) const {
    if (position >= 0 && static_cast<uint32_t>(position) < CellCount()) {
        if (const void* text = Result->TextAddress(Result->CellOf(*this, position).Value))
            __builtin_prefetch(text);
    }
}

int32_t TSelectRecord::GetIndex() const {
    return Result->IndexOfRecord(this);
}

TSelectField TSelectRecord::FieldByAlias(const WideString& alias) const {
    const std::u16string wanted = textconv::LowerCaseUtf16(alias);
    for (int32_t i = 0; i < Result->GetColumnCount(); ++i) {
        if (textconv::LowerCaseUtf16(Result->GetColumnAlias(i)) == wanted)
            return GetField(i);
    }
    return {};
}

TSelectField TSelectRecord::FieldByColumn(uint32_t fieldId) const {
    for (int32_t i = 0; i < Result->GetColumnCount(); ++i) {
        if (Result->GetColumn(i) == fieldId)
            return GetField(i);
    }
    return {};
}

TSelectField TSelectRecord::AddField(std::u16string_view value) {
    Result->AppendCell(*this, value);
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
    FRecordBlocks.clear();
    FRecordsInBlock = kRecordsPerBlock;
    FReading = NextReading();
}

TSelectText TSelectResult::KeepText(std::u16string_view text) {
    return TSelectText{FTexts->Append(text), static_cast<uint32_t>(text.size()), FReading};
}

TSelectResult::TCell TSelectResult::CellOf(const TSelectRecord& record, int32_t position) const {
    if (!record.InColumns())
        return FCells[record.FFirst + static_cast<uint32_t>(position)];
    const TColumnCells& column = FColumnCells[static_cast<size_t>(position)];
    return TCell{column.Values.empty() ? 0 : column.Values[record.FFirst],
                 column.Displays.empty() ? 0 : column.Displays[record.FFirst]};
}

uint32_t& TSelectResult::ValueSlot(const TSelectRecord& record, int32_t position) {
    if (!record.InColumns())
        return FCells[record.FFirst + static_cast<uint32_t>(position)].Value;
    std::vector<uint32_t>& values = FColumnCells[static_cast<size_t>(position)].Values;
    if (values.empty())
        values.resize(FColumnRows);
    return values[record.FFirst];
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

std::u16string_view TSelectResult::ValueOf(const TCell& cell, WideString& buffer) const {
    return FTexts->View(cell.Value, buffer);
}

const void* TSelectResult::TextAddress(uint32_t begin) const {
    return FTexts->Address(begin);
}

namespace {

// The text with every CR LF as one space, into the buffer; `read` gives the
// UTF-16 unit of an element.
template <class Text, class Read>
void WriteOnOneLine(Text value, Read read, WideString& buffer) {
    buffer.clear();
    buffer.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') {
            buffer += u' ';
            ++i;
        } else {
            buffer += read(value[i]);
        }
    }
}

}  // namespace

std::u16string_view TSelectResult::DisplayOf(const TCell& cell, WideString& buffer) const {
    if (cell.Display != kOneLine)
        return FTexts->View(cell.Display, buffer);
    if (!FTexts->HasCrLf(cell.Value))
        return FTexts->View(cell.Value, buffer);
    const TCellTexts::TKept value = FTexts->Text(cell.Value);
    if (value.Wide)
        WriteOnOneLine(
            value.Units(), [](char16_t unit) { return unit; }, buffer);
    else
        WriteOnOneLine(
            value.Bytes(),
            [](char byte) { return textconv::Latin2ToUnicode(static_cast<uint8_t>(byte)); },
            buffer);
    return buffer;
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
        for (uint32_t i = 0; i < count; ++i)
            FCells.push_back(CellOf(record, static_cast<int32_t>(i)));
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
        columns += (column.Values.capacity() + column.Displays.capacity()) * sizeof(uint32_t);
    return FCells.capacity() * sizeof(TCell) + columns + FTexts->Bytes();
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

void TSelectResult::SetColumn(int32_t position, uint32_t fieldId) {
    if (InRange(position, ColumnIds))
        ColumnIds[static_cast<size_t>(position)] = fieldId;
}

void TSelectResult::SetColumnType(int32_t position, uint32_t typeCode) {
    if (InRange(position, ColumnTypes))
        ColumnTypes[static_cast<size_t>(position)] = typeCode;
}

void TSelectResult::SetColumnAlias(int32_t position, const WideString& alias) {
    if (InRange(position, ColumnAliases))
        ColumnAliases[static_cast<size_t>(position)] = alias;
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

TSelectRecord* TSelectResult::FindRecord(uint32_t fieldId, const WideString& value) const {
    const int32_t column = IndexOfColumn(fieldId);
    if (column < 0)
        return nullptr;
    for (TSelectRecord* record : Items) {
        const TSelectField field = record->GetField(column);
        if (field && FTexts->Equals(CellOf(*record, column).Value, value))
            return record;
    }
    return nullptr;
}

TSelectRecord* TSelectResult::AddRecord() {
    static_assert(std::is_trivially_destructible_v<TSelectRecord>,
                  "rows are freed with their blocks, never destroyed one by one");
    if (FRecordsInBlock == kRecordsPerBlock) {
        FRecordBlocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(
            kRecordsPerBlock * sizeof(TSelectRecord)));
        FRecordsInBlock = 0;
    }
    // Should appending the row fail, its room is merely left unused.
    auto* record = new (FRecordBlocks.back().get() + FRecordsInBlock * sizeof(TSelectRecord))
        TSelectRecord(this);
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

bool TSelectResult::MoveRecord(int32_t from, int32_t to) {
    if (from < 0 || to < 0)
        return false;
    return MoveIndex(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
}

void TSelectResult::ReadXmlAnswer(TStream& answer) {
    // The text ends at its first zero byte, as a terminated buffer would.
    const std::string bytes = ReadWholeStream(answer);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(bytes.c_str());
    const pugi::xml_node root = document.document_element();
    if (!parsed || !root)
        ThrowMalformed();

    Clear();
    bool columnsSeen = false;
    size_t columnCount = 0;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = XMLElementName(child);
        if (name == "columns") {
            columnsSeen = true;
            ColumnIds.clear();
            ColumnAliases.clear();
            ColumnTypes.clear();
            for (const pugi::xml_node& column : child.children("column")) {
                const pugi::xml_attribute symbol = column.attribute("symbol");
                const pugi::xml_attribute alias = column.attribute("alias");
                if (!symbol || !alias)
                    ThrowMalformed();
                const pugi::xml_attribute type = column.attribute("type");
                ColumnIds.push_back(static_cast<uint32_t>(SafeStrToInt(XMLAttributeValue(symbol))));
                ColumnAliases.push_back(UTF8ToUnicode_2(XMLAttributeValue(alias)));
                ColumnTypes.push_back(
                    type ? static_cast<uint32_t>(SafeStrToInt(XMLAttributeValue(type))) : 0);
                ++columnCount;
            }
        } else if (name == "record") {
            TSelectRecord* record = AddRecord();
            size_t cells = 0;
            for (const pugi::xml_node& fld : child.children("fld")) {
                const pugi::xml_attribute value = fld.attribute("value");
                if (!value)
                    ThrowMalformed();
                record->AddField(UTF8ToUnicode_2(XMLAttributeValue(value)));
                ++cells;
            }
            if (cells != columnCount)
                ThrowMalformed();
        }
    }
    if (!columnsSeen || columnCount == 0)
        ThrowMalformed();
}

void TSelectResult::ReadQueryLists(const TQueryRequest& request) {
    ReadLists(request, nullptr);
}

void TSelectResult::TakeQueryLists(TQueryRequest& request) {
    ReadLists(request, &request.ValueList);
    request.ValueList.clear();
}

void TSelectResult::ReadLists(const TQueryRequest& request, TQueryCells* release) {
    const size_t columns = request.IdList.size();
    if (columns == 0 || request.CaptionList.size() != columns ||
        request.TypeList.size() != columns || request.ValueList.size() % columns != 0)
        ThrowMalformed();
    if (request.ValueList.size() > UINT32_MAX)
        throw std::length_error("too many cells");

    Clear();
    for (size_t i = 0; i < columns; ++i) {
        ColumnIds.push_back(static_cast<uint32_t>(SafeStrToInt(request.IdList[i])));
        ColumnAliases.push_back(UTF8ToUnicode_2(request.CaptionList[i]));
        ColumnTypes.push_back(static_cast<uint32_t>(SafeStrToInt(request.TypeList[i])));
    }
    // The rows and column cells are sized once, and a cell's text is widened
    // straight from the answer into the result's blocks; only a text cell
    // holding a line break is copied first to have its breaks made CR LF.
    // The rows are kept in the column cells, where a column gets its
    // positions with its first text: a column empty in every row takes no
    // memory. When the answer is taken, its memory is given back a few rows
    // at a time as it is read, so the two are never whole at once.
    const TQueryCells& values = request.ValueList;
    const size_t rows = values.size() / columns;
    if (rows >= TSelectRecord::kInColumns)
        throw std::length_error("too many rows");
    constexpr size_t kReleaseRows = 256;
    // Room for a few rows more: the rows of documents saved later are put in
    // (TSelectQuery::RefreshRows), and the first of them would otherwise
    // move every row pointer to a new block twice its size. Their cells go
    // row by row.
    constexpr size_t kSpareRows = 64;
    Items.reserve(rows + kSpareRows);
    FCells.reserve(kSpareRows * columns);
    PrefaultForWriting(Items.data(), rows * sizeof(TSelectRecord*));
    FColumnCells.resize(columns);
    FColumnRows = static_cast<uint32_t>(rows);
    std::vector<bool> textColumns(columns);
    for (size_t i = 0; i < columns; ++i)
        textColumns[i] = ColumnTypes[i] == SelectColumnType::kLongText ||
                         ColumnTypes[i] == SelectColumnType::kShortText;
    // A cell equal to the one above it (rows come in filing order, so
    // neighbours mostly share their type, kind, day and currency) shares
    // its text.
    std::vector<uint32_t> above(columns, 0);
    // Texts repeated further apart are found by their hash.
    std::vector<TRepeatedTexts> repeated(columns);
    if (rows >= TRepeatedTexts::kFewestRows) {
        for (TRepeatedTexts& column : repeated)
            column.Start();
    }
    std::u16string wide;  // a text that is not plain ASCII, widened to compare
    std::string text;
    for (size_t row = 0; row < rows; ++row) {
        TSelectRecord* record = AddRecord();
        record->FFirst = static_cast<uint32_t>(row);
        record->FCount = static_cast<uint32_t>(columns) | TSelectRecord::kInColumns;
        const size_t first = row * columns;
        for (size_t i = 0; i < columns; ++i) {
            std::string_view cell = values[first + i];
            if (cell.empty()) {
                // The empty text is position 0, as AppendUtf8Text gives it,
                // and a column's positions start as 0.
                above[i] = 0;
                continue;
            }
            if (textColumns[i] && !KeepLineBreaks && HasLoneLineBreak(cell)) {
                text.assign(cell);
                LoneLFToCRLF(text);
                LoneCRToCRLF(text);
                cell = text;
            }
            const bool ascii = IsAscii(cell);
            uint32_t begin = 0;
            if (ascii && FTexts->EqualsAscii(above[i], cell)) {
                begin = above[i];
            } else if (repeated[i].Looking()) {
                if (!ascii)
                    wide = textconv::Utf8ToUtf16(cell);
                begin = repeated[i].Find(cell, [&](uint32_t place) {
                    return ascii ? FTexts->EqualsAscii(place, cell) : FTexts->Equals(place, wide);
                });
                if (begin == 0) {
                    begin = ascii ? FTexts->AppendBytes(cell) : FTexts->Append(wide);
                    repeated[i].Remember(begin);
                }
            } else {
                begin = ascii ? FTexts->AppendBytes(cell) : AppendUtf8Text(cell);
            }
            above[i] = begin;
            std::vector<uint32_t>& column = FColumnCells[i].Values;
            if (column.empty())
                column.resize(rows);
            column[row] = begin;
        }
        if (release != nullptr && (row + 1) % kReleaseRows == 0)
            release->ReleaseBefore(first + columns);
    }
}
