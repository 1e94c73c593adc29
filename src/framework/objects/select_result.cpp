#include "framework/objects/select_result.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>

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

template <class V>
bool InRange(int32_t position, const V& vector) {
    return position >= 0 && static_cast<size_t>(position) < vector.size();
}

}  // namespace

// --- TSelectResult::TCellTexts ---

// Texts written one after another into blocks that never move, so that a view
// of a text stays valid while more are written. A position names a unit in a
// run of fixed-size slots: a block takes one slot or, for a text longer than
// a slot, as many whole slots as it needs, and each slot knows where its units
// start. Room left at the end of a block when a text does not fit is given up.
class TSelectResult::TCellTexts {
  public:
    // Room for `length` units in one piece, starting at the position it
    // writes to `begin`; Commit tells how many were written. Throws
    // std::length_error when the positions would pass 32 bits.
    char16_t* Room(size_t length, uint32_t& begin) {
        if (FBlockEnd - FNext < length) {
            const uint64_t slots = std::max<uint64_t>(1, (length + kSlot - 1) / kSlot);
            const uint64_t start = static_cast<uint64_t>(FSlots.size()) * kSlot;
            if (start + slots * kSlot > (uint64_t{1} << 32))
                throw std::length_error("the cells' texts are too long");
            FBlocks.push_back(std::make_unique_for_overwrite<char16_t[]>(slots * kSlot));
            FSlots.reserve(FSlots.size() + slots);
            for (uint64_t i = 0; i < slots; ++i)
                FSlots.push_back(FBlocks.back().get() + i * kSlot);
            FNext = start;
            FBlockEnd = start + slots * kSlot;
        }
        begin = static_cast<uint32_t>(FNext);
        return length == 0 ? nullptr : FSlots[FNext >> kShift] + (FNext & kMask);
    }
    void Commit(size_t used) { FNext += used; }

    uint32_t Append(std::u16string_view text) {
        uint32_t begin = 0;
        char16_t* room = Room(text.size(), begin);
        if (!text.empty())
            std::copy(text.begin(), text.end(), room);
        Commit(text.size());
        return begin;
    }

    std::u16string_view View(uint32_t begin, uint32_t length) const {
        if (length == 0)
            return {};
        return std::u16string_view(FSlots[begin >> kShift] + (begin & kMask), length);
    }

    size_t Bytes() const { return FSlots.size() * kSlot * sizeof(char16_t); }

  private:
    static constexpr unsigned kShift = 17;
    static constexpr uint64_t kSlot = uint64_t{1} << kShift;
    static constexpr uint64_t kMask = kSlot - 1;

    std::vector<std::unique_ptr<char16_t[]>> FBlocks;
    std::vector<char16_t*> FSlots;  // where each slot's units start
    uint64_t FNext = 0;             // the position of the next free unit
    uint64_t FBlockEnd = 0;         // one past the current block's last unit
};

// --- TSelectField ---

std::u16string_view TSelectField::Value() const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result;
    return result.ValueOf(result.CellOf(*FRecord, FPosition));
}

std::u16string_view TSelectField::DisplayText() const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result;
    return result.DisplayOf(result.CellOf(*FRecord, FPosition));
}

std::u16string_view TSelectField::ShownText() const {
    if (FRecord == nullptr)
        return {};
    const TSelectResult& result = *FRecord->Result;
    const TSelectResult::TCell& cell = result.CellOf(*FRecord, FPosition);
    return cell.DisplayLength != 0 ? result.DisplayOf(cell) : result.ValueOf(cell);
}

void TSelectField::SetValue(std::u16string_view value) const {
    if (FRecord == nullptr)
        return;
    TSelectResult& result = *FRecord->Result;
    if (value.size() > UINT32_MAX)
        throw std::length_error("a cell's text is too long");
    const uint32_t begin = result.FTexts->Append(value);
    TSelectResult::TCell& cell = result.CellOf(*FRecord, FPosition);
    cell.ValueBegin = begin;
    cell.ValueLength = static_cast<uint32_t>(value.size());
}

void TSelectField::SetDisplayText(std::u16string_view text) const {
    if (FRecord == nullptr)
        return;
    TSelectResult& result = *FRecord->Result;
    if (text.size() > UINT32_MAX)
        throw std::length_error("a cell's text is too long");
    // A text equal to the value (a long text without line breaks, a number
    // shown as stored) shares the value's text instead of a copy.
    const TSelectResult::TCell& current = result.CellOf(*FRecord, FPosition);
    const uint32_t begin =
        text == result.ValueOf(current) ? current.ValueBegin : result.FTexts->Append(text);
    TSelectResult::TCell& cell = result.CellOf(*FRecord, FPosition);
    cell.DisplayBegin = begin;
    cell.DisplayLength = static_cast<uint32_t>(text.size());
}

void TSelectField::ShowKeptText(const TSelectText& text) const {
    if (FRecord == nullptr || text.Reading != FRecord->Result->FReading)
        return;
    TSelectResult::TCell& cell = FRecord->Result->CellOf(*FRecord, FPosition);
    cell.DisplayBegin = text.Begin;
    cell.DisplayLength = text.Length;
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
    if (position < 0 || static_cast<uint32_t>(position) >= FCount)
        return {};
    return TSelectField(const_cast<TSelectRecord*>(this), position);
}

std::u16string_view TSelectRecord::ValueAt(int32_t position) const {
    if (position < 0 || static_cast<uint32_t>(position) >= FCount)
        return {};
    return Result->ValueOf(Result->CellOf(*this, position));
}

void TSelectRecord::PrefetchCell(int32_t position) const {
    if (position >= 0 && static_cast<uint32_t>(position) < FCount)
        __builtin_prefetch(&Result->CellOf(*this, position));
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
    return TSelectField(this, static_cast<int32_t>(FCount - 1));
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

TSelectResult::TSelectResult() : FTexts(std::make_unique<TCellTexts>()), FReading(NextReading()) {}

TSelectResult::~TSelectResult() {
    CommonContainer<TSelectRecord>::Clear();
}

void TSelectResult::Clear() {
    CommonContainer<TSelectRecord>::Clear();
    ColumnIds.clear();
    ColumnAliases.clear();
    ColumnTypes.clear();
    std::vector<TCell>().swap(FCells);
    FTexts = std::make_unique<TCellTexts>();
    FReading = NextReading();
}

TSelectText TSelectResult::KeepText(std::u16string_view text) {
    if (text.size() > UINT32_MAX)
        throw std::length_error("a cell's text is too long");
    return TSelectText{FTexts->Append(text), static_cast<uint32_t>(text.size()), FReading};
}

TSelectResult::TCell& TSelectResult::CellOf(const TSelectRecord& record, int32_t position) const {
    return FCells[record.FFirst + static_cast<uint32_t>(position)];
}

std::u16string_view TSelectResult::ValueOf(const TCell& cell) const {
    return FTexts->View(cell.ValueBegin, cell.ValueLength);
}

std::u16string_view TSelectResult::DisplayOf(const TCell& cell) const {
    return FTexts->View(cell.DisplayBegin, cell.DisplayLength);
}

void TSelectResult::AppendCell(TSelectRecord& record, std::u16string_view value) {
    if (value.size() > UINT32_MAX)
        throw std::length_error("a cell's text is too long");
    const uint32_t begin = FTexts->Append(value);
    AddCellOf(record, TCell{begin, static_cast<uint32_t>(value.size()), 0, 0});
}

void TSelectResult::AppendUtf8Cell(TSelectRecord& record, std::string_view value) {
    // Plain ASCII (nearly every cell) is widened straight into the blocks; a
    // UTF-16 text is never longer than its UTF-8 bytes.
    if (std::all_of(value.begin(), value.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        if (value.size() > UINT32_MAX)
            throw std::length_error("a cell's text is too long");
        uint32_t begin = 0;
        char16_t* room = FTexts->Room(value.size(), begin);
        for (size_t i = 0; i < value.size(); ++i)
            room[i] = static_cast<char16_t>(static_cast<unsigned char>(value[i]));
        FTexts->Commit(value.size());
        AddCellOf(record, TCell{begin, static_cast<uint32_t>(value.size()), 0, 0});
        return;
    }
    AppendCell(record, textconv::Utf8ToUtf16(value));
}

void TSelectResult::AddCellOf(TSelectRecord& record, const TCell& cell) {
    if (FCells.size() >= UINT32_MAX)
        throw std::length_error("too many cells");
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
    return FCells.capacity() * sizeof(TCell) + FTexts->Bytes();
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
    auto* record = new TSelectRecord(this);
    Add(record);
    return record;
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
    const size_t columns = request.IdList.size();
    if (columns == 0 || request.CaptionList.size() != columns ||
        request.TypeList.size() != columns || request.ValueList.size() % columns != 0)
        ThrowMalformed();

    Clear();
    for (size_t i = 0; i < columns; ++i) {
        ColumnIds.push_back(static_cast<uint32_t>(SafeStrToInt(request.IdList[i])));
        ColumnAliases.push_back(UTF8ToUnicode_2(request.CaptionList[i]));
        ColumnTypes.push_back(static_cast<uint32_t>(SafeStrToInt(request.TypeList[i])));
    }
    // The cells and rows are sized once, and a cell's text is widened
    // straight from the answer into the result's blocks; only a text cell
    // holding a line break is copied first to have its breaks made CR LF.
    const size_t rows = request.ValueList.size() / columns;
    Items.reserve(rows);
    FCells.reserve(request.ValueList.size());
    std::string text;
    for (size_t row = 0; row < request.ValueList.size(); row += columns) {
        TSelectRecord* record = AddRecord();
        for (size_t i = 0; i < columns; ++i) {
            const std::string_view cell = request.ValueList[row + i];
            if ((ColumnTypes[i] == SelectColumnType::kLongText ||
                 ColumnTypes[i] == SelectColumnType::kShortText) &&
                cell.find_first_of("\r\n") != std::string_view::npos) {
                text.assign(cell);
                LoneLFToCRLF(text);
                LoneCRToCRLF(text);
                AppendUtf8Cell(*record, text);
            } else {
                AppendUtf8Cell(*record, cell);
            }
        }
    }
}
