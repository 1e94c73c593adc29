#include "framework/objects/select_result.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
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
#include "platform/textconv/unicode.h"

namespace {

[[noreturn]] void ThrowMalformed() {
    throw Network::EDatabaseError(std::string(Network::kMalformedReplyText));
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether the UTF-8 text is plain ASCII and reads as the UTF-16 text.
bool SameAsciiText(std::u16string_view wide, std::string_view ascii) {
    if (wide.size() != ascii.size())
        return false;
    for (size_t i = 0; i < ascii.size(); ++i) {
        const auto byte = static_cast<unsigned char>(ascii[i]);
        if (byte >= 0x80 || wide[i] != byte)
            return false;
    }
    return true;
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
// of a text stays valid while more are written. Each text is kept with its
// length in front of it (one unit below 0x8000 units, else two), so that a
// cell names a text by its position alone. Position 0 is the empty text and
// position 1 the marker of a display text made from the value (kOneLine):
// neither holds anything. A position names a unit in a run of slots of 4096 units:
// the blocks double from one slot to 1 MB (a small result stays small, a
// large one takes few blocks), a text longer than that gets a block its
// size, and each slot knows where its units start. Room left at the end of
// a block when a text does not fit is given up.
class TSelectResult::TCellTexts {
  public:
    // Texts this long or longer cannot be kept.
    static constexpr size_t kTooLong = size_t{1} << 31;

    // Units the length takes in front of a text of `length` units.
    static size_t PrefixUnits(size_t length) { return length < 0x8000 ? 1 : 2; }

    // Room for a text of `length` units with its length in front, in one
    // piece; answers where the text's own units go and writes its position
    // to `begin`. Commit tells that it was written. Throws std::length_error
    // when the text is too long or the positions would pass 32 bits.
    char16_t* Room(size_t length, uint32_t& begin) {
        if (length >= kTooLong)
            throw std::length_error("a cell's text is too long");
        const size_t prefix = PrefixUnits(length);
        const size_t units = prefix + length;
        if (FBlockEnd - FNext < units) {
            // The first block keeps its first two units free: positions 0
            // and 1 name no text.
            const uint64_t start = static_cast<uint64_t>(FSlots.size()) * kSlot;
            const uint64_t first = start == 0 ? 2 : 0;
            const uint64_t grown =
                FBlocks.empty() ? 1 : std::min<uint64_t>(kLargestSlots, FLastSlots * 2);
            const uint64_t slots = std::max<uint64_t>(grown, (units + first + kSlot - 1) / kSlot);
            if (start + slots * kSlot > (uint64_t{1} << 32))
                throw std::length_error("the cells' texts are too long");
            if (FSlots.capacity() - FSlots.size() < slots)
                FSlots.reserve(std::max<size_t>(FSlots.capacity() * 2, FSlots.size() + slots));
            if (FBlocks.capacity() == FBlocks.size())
                FBlocks.reserve(std::max<size_t>(8, FBlocks.capacity() * 2));
            TMemoryBlock block(slots * kSlot * sizeof(char16_t));
            auto* units16 = reinterpret_cast<char16_t*>(block.Data());
            FBlocks.push_back(std::move(block));
            for (uint64_t i = 0; i < slots; ++i)
                FSlots.push_back(units16 + i * kSlot);
            FLastSlots = slots;
            FNext = start + first;
            FBlockEnd = start + slots * kSlot;
        }
        begin = static_cast<uint32_t>(FNext);
        char16_t* at = FSlots[FNext >> kShift] + (FNext & kMask);
        if (prefix == 1) {
            at[0] = static_cast<char16_t>(length);
        } else {
            at[0] = static_cast<char16_t>(0x8000 | (length >> 16));
            at[1] = static_cast<char16_t>(length & 0xFFFF);
        }
        FPending = units;
        return at + prefix;
    }
    void Commit() { FNext += FPending; }

    // The text's position; 0 for an empty text, which is not written.
    uint32_t Append(std::u16string_view text) {
        if (text.empty())
            return 0;
        uint32_t begin = 0;
        char16_t* room = Room(text.size(), begin);
        std::copy(text.begin(), text.end(), room);
        Commit();
        return begin;
    }

    // Where the text at the position starts; null for the empty text.
    const char16_t* Address(uint32_t begin) const {
        return begin == 0 ? nullptr : FSlots[begin >> kShift] + (begin & kMask);
    }

    std::u16string_view View(uint32_t begin) const {
        if (begin == 0)
            return {};
        const char16_t* at = FSlots[begin >> kShift] + (begin & kMask);
        if ((at[0] & 0x8000) == 0)
            return std::u16string_view(at + 1, at[0]);
        return std::u16string_view(at + 2, (static_cast<size_t>(at[0] & 0x7FFF) << 16) | at[1]);
    }

    size_t Bytes() const { return FSlots.size() * kSlot * sizeof(char16_t); }

  private:
    static constexpr unsigned kShift = 12;
    static constexpr uint64_t kSlot = uint64_t{1} << kShift;
    static constexpr uint64_t kMask = kSlot - 1;
    static constexpr uint64_t kLargestSlots = 128;  // 1 MB

    std::vector<TMemoryBlock> FBlocks;
    uint64_t FLastSlots = 0;        // the slots of the last block
    std::vector<char16_t*> FSlots;  // where each slot's units start
    uint64_t FNext = 0;             // the position of the next free unit
    uint64_t FBlockEnd = 0;         // one past the current block's last unit
    size_t FPending = 0;            // the units of the text Room gave room for
};

// --- TSelectField ---

std::u16string_view TSelectField::Value() const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result;
    return result.ValueOf(result.CellOf(*FRecord, FPosition));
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
    return !display.empty() ? display : result.ValueOf(cell);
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
        // The display text was the old value's: keep it as a text of its own.
        WideString buffer;
        const std::u16string_view display = result.DisplayOf(current, buffer);
        result.SetCellDisplay(
            *FRecord, FPosition,
            display.data() == buffer.data() ? result.FTexts->Append(display) : current.Value);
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
        text == result.ValueOf(current) ? current.Value : result.FTexts->Append(text);
    result.SetCellDisplay(*FRecord, FPosition, begin);
}

void TSelectField::ShowValueOnOneLine() const {
    if (FRecord == nullptr)
        return;
    TSelectResult& result = *FRecord->Result;
    const TSelectResult::TCell current = result.CellOf(*FRecord, FPosition);
    // An empty value shows nothing, as an empty display text; a value without
    // CR LF is its own display text.
    const std::u16string_view value = result.ValueOf(current);
    const bool made = value.find(u"\r\n") != std::u16string_view::npos;
    result.SetCellDisplay(*FRecord, FPosition, made ? TSelectResult::kOneLine : current.Value);
}

void TSelectField::ShowKeptText(const TSelectText& text) const {
    if (FRecord == nullptr || text.Reading != FRecord->Result->FReading)
        return;
    FRecord->Result->SetCellDisplay(*FRecord, FPosition, text.Begin);
}

int32_t TSelectField::GetAsInteger() const {
    return SafeStrToInt(WideString(Value()));
}

uint32_t TSelectField::GetAsUnsigned() const {
    return static_cast<uint32_t>(GetAsInteger());
}

double TSelectField::GetAsFloat() const {
    return CanonicalTextToFloat(textconv::Utf16ToUtf8(Value()));
}

bool TSelectField::GetAsBoolean() const {
    return GetAsInteger() != 0;
}

TDateTime TSelectField::GetAsDate() const {
    return ISOTextToDate(textconv::Utf16ToUtf8(Value()));
}

TDateTime TSelectField::GetAsTime() const {
    return TextToTime(textconv::Utf16ToUtf8(Value()));
}

TDateTime TSelectField::GetAsDateTime() const {
    return ISOTextToDateTime(textconv::Utf16ToUtf8(Value()));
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

std::u16string_view TSelectRecord::ValueAt(int32_t position) const {
    if (position < 0 || static_cast<uint32_t>(position) >= CellCount())
        return {};
    return Result->ValueOf(Result->CellOf(*this, position));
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

std::u16string_view TSelectResult::ValueOf(const TCell& cell) const {
    return FTexts->View(cell.Value);
}

const void* TSelectResult::TextAddress(uint32_t begin) const {
    return FTexts->Address(begin);
}

std::u16string_view TSelectResult::DisplayOf(const TCell& cell, WideString& buffer) const {
    if (cell.Display != kOneLine)
        return FTexts->View(cell.Display);
    const std::u16string_view value = FTexts->View(cell.Value);
    if (value.find(u"\r\n") == std::u16string_view::npos)
        return value;
    buffer.clear();
    buffer.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') {
            buffer += u' ';
            ++i;
        } else {
            buffer += value[i];
        }
    }
    return buffer;
}

void TSelectResult::AppendCell(TSelectRecord& record, std::u16string_view value) {
    AddCellOf(record, TCell{FTexts->Append(value), 0});
}

uint32_t TSelectResult::AppendUtf8Text(std::string_view value) {
    if (value.empty())
        return 0;
    // Plain ASCII (nearly every cell) is widened straight into the blocks.
    if (IsAscii(value)) {
        uint32_t begin = 0;
        char16_t* room = FTexts->Room(value.size(), begin);
        for (size_t i = 0; i < value.size(); ++i)
            room[i] = static_cast<char16_t>(static_cast<unsigned char>(value[i]));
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
        if (field && field.Value() == value)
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
    for (int32_t c = 0; c < row.Count(); ++c)
        AppendCell(*copy, row.ValueAt(c));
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
            uint32_t begin = 0;
            if (SameAsciiText(FTexts->View(above[i]), cell)) {
                begin = above[i];
            } else if (repeated[i].Looking()) {
                const bool ascii = IsAscii(cell);
                if (!ascii)
                    wide = textconv::Utf8ToUtf16(cell);
                begin = repeated[i].Find(cell, [&](uint32_t place) {
                    return ascii ? SameAsciiText(FTexts->View(place), cell)
                                 : FTexts->View(place) == wide;
                });
                if (begin == 0) {
                    begin = ascii ? AppendUtf8Text(cell) : FTexts->Append(wide);
                    repeated[i].Remember(begin);
                }
            } else {
                begin = AppendUtf8Text(cell);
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
