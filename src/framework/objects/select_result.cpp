#include "framework/objects/select_result.h"

#include <pugixml.hpp>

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

// --- TSelectField ---

int32_t TSelectField::GetAsInteger() const {
    return SafeStrToInt(Value);
}

uint32_t TSelectField::GetAsUnsigned() const {
    return static_cast<uint32_t>(SafeStrToInt(Value));
}

double TSelectField::GetAsFloat() const {
    return CanonicalTextToFloat(UnicodeToUTF8_2(Value));
}

bool TSelectField::GetAsBoolean() const {
    return SafeStrToInt(Value) != 0;
}

TDateTime TSelectField::GetAsDate() const {
    return ISOTextToDate(UnicodeToUTF8_2(Value));
}

TDateTime TSelectField::GetAsTime() const {
    return TextToTime(UnicodeToUTF8_2(Value));
}

TDateTime TSelectField::GetAsDateTime() const {
    return ISOTextToDateTime(UnicodeToUTF8_2(Value));
}

uint32_t TSelectField::GetColumn() const {
    return Record->Result->GetColumn(Record->IndexOfField(this));
}

uint32_t TSelectField::GetColumnType() const {
    return Record->Result->GetColumnType(Record->IndexOfField(this));
}

WideString TSelectField::GetAlias() const {
    return Record->Result->GetColumnAlias(Record->IndexOfField(this));
}

// --- TSelectRecord ---

TSelectField* TSelectRecord::GetField(int32_t position) const {
    return InRange(position, Items) ? Items[static_cast<size_t>(position)] : nullptr;
}

int32_t TSelectRecord::GetIndex() const {
    return Result->IndexOfRecord(this);
}

TSelectField* TSelectRecord::FieldByAlias(const WideString& alias) const {
    const std::u16string wanted = textconv::LowerCaseUtf16(alias);
    for (int32_t i = 0; i < Result->GetColumnCount(); ++i) {
        if (textconv::LowerCaseUtf16(Result->GetColumnAlias(i)) == wanted)
            return GetField(i);
    }
    return nullptr;
}

TSelectField* TSelectRecord::FieldByColumn(uint32_t fieldId) const {
    for (int32_t i = 0; i < Result->GetColumnCount(); ++i) {
        if (Result->GetColumn(i) == fieldId)
            return GetField(i);
    }
    return nullptr;
}

int32_t TSelectRecord::IndexOfField(const TSelectField* field) const {
    return IndexOf(field);
}

TSelectField* TSelectRecord::AddField(const WideString& value) {
    auto* field = new TSelectField(this, value);
    Add(field);
    return field;
}

// --- TSelectResult ---

void TSelectResult::Clear() {
    CommonContainer<TSelectRecord>::Clear();
    ColumnIds.clear();
    ColumnAliases.clear();
    ColumnTypes.clear();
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
        const TSelectField* field = record->GetField(column);
        if (field != nullptr && field->Value == value)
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
    // Every row and cell is sized once, and a cell's text is converted
    // straight from the answer; only a text cell holding a line break is
    // copied first to have its breaks made CR LF.
    Items.reserve(request.ValueList.size() / columns);
    std::string text;
    for (size_t row = 0; row < request.ValueList.size(); row += columns) {
        TSelectRecord* record = AddRecord();
        record->Items.reserve(columns);
        for (size_t i = 0; i < columns; ++i) {
            const std::string_view cell = request.ValueList[row + i];
            WideString value;
            if ((ColumnTypes[i] == SelectColumnType::kLongText ||
                 ColumnTypes[i] == SelectColumnType::kShortText) &&
                cell.find_first_of("\r\n") != std::string_view::npos) {
                text.assign(cell);
                LoneLFToCRLF(text);
                LoneCRToCRLF(text);
                value = textconv::Utf8ToUtf16(text);
            } else {
                value = textconv::Utf8ToUtf16(cell);
            }
            record->Add(new TSelectField(record, std::move(value)));
        }
    }
}
