/*
 * Keeps an object's text values as UTF-8 and converts them to UTF-16 where callers ask for wide
 * text. A shared base compares, copies, reads and writes the bytes; the two concrete kinds differ
 * in their byte limit, in the width of the stored length and in whether line breaks survive.
 * Setters cut a text to its limit before keeping it, while Assign copies the bytes unchanged, so
 * the writing path checks the limit again. A record holds the length, low byte first, and then the
 * bytes, and reading must expect the same length width as writing used.
 */
#include <string_view>
#include <typeinfo>

#include "framework/core/text_conversion.h"
#include "framework/core/text_utils.h"
#include "framework/objects/record_encoding.h"
#include "framework/objects/typed_properties.h"
#include "platform/textconv/case_mapping.h"
#include "platform/textconv/unicode.h"

// ---- common base

TStringProperty::TStringProperty(const WideString& initial, TFieldId fieldId, int32_t typeCode,
                                 const std::string& sinceId)
    : TObjectProperty(fieldId, typeCode, sinceId), FValue(UnicodeToUTF8_2(initial)) {}

bool TStringProperty::operator==(const WideString& text) const {
    return FValue == UnicodeToUTF8_2(text);
}

WideString TStringProperty::GetText() const {
    return textconv::Utf8ToUtf16(FValue.View());
}

std::string TStringProperty::GetUTF8Text() const {
    return FValue.Str();
}

void TStringProperty::Assign(const TObjectProperty& other) {
    // The same class first: a load copies millions of texts between equal
    // properties, and that test costs far less than the cast.
    if (typeid(other) == typeid(*this))
        FValue = static_cast<const TStringProperty&>(other).FValue;
    else if (const auto* text = dynamic_cast<const TStringProperty*>(&other))
        FValue = text->FValue;
    else
        TObjectProperty::Assign(other);
}

WideString TStringProperty::LowerText() const {
    return textconv::LowerCaseUtf16(GetText());
}

WideString TStringProperty::TrimmedText() const {
    return TrimBlanksW(GetText());
}

bool TStringProperty::IsBlank() const {
    for (char c : FValue.View()) {
        // The cast matters where char is signed: the first byte of "é", 0xC3, would be -61 and
        // pass for a blank, but as unsigned it is 195. An empty text, tabs and line breaks count
        // as blank.
        if (static_cast<unsigned char>(c) > 32)
            return false;
    }
    return true;
}

void TStringProperty::AppendCounted(TRecordWriter& writer, unsigned limit) const {
    // Only a text over the limit (taken in through Assign) needs a cut copy;
    // copying every text of every record would cost a save an allocation per
    // long text.
    std::string_view bytes = FValue.View();
    // Declared outside the branch because the view may point into it until the bytes are written.
    std::string cut;
    if (bytes.size() > limit) {
        cut = bytes;
        TruncateText(cut, limit);
        bytes = cut;
    }
    // The limit picks the width, not the text's own size: under a limit above 255, a text of 3
    // bytes still gets the length bytes 03 00.
    if (limit <= 0xFF)
        writer.PutLittleEndian(static_cast<uint8_t>(bytes.size()));
    else
        writer.PutLittleEndian(static_cast<uint16_t>(bytes.size()));
    writer.PutBytes(bytes.data(), bytes.size());
}

void TStringProperty::ReadCounted(TStream& stream, unsigned lengthBytes) {
    const size_t length =
        lengthBytes == 1 ? ReadLittleEndian<uint8_t>(stream) : ReadLittleEndian<uint16_t>(stream);
    // Filled apart from the value, so a read that throws leaves the old text in place.
    TCompactText bytes;
    ReadRecordBytes(stream, bytes.AssignZeros(length), length);
    FValue = std::move(bytes);
}

// ---- varchar

namespace {

std::string ShortText(const std::string& utf8) {
    // Breaks are replaced before the cut, so the limit applies to the bytes actually kept.
    std::string text = ReplaceLineBreaks(utf8, " ");
    TruncateText(text, TVarcharProperty::kMaxBytes);
    return text;
}

}  // namespace

TVarcharProperty::TVarcharProperty(TPropertyOwner* owner, const WideString& initial,
                                   TFieldId fieldId, const std::string& sinceId)
    : TStringProperty(ReplaceLineBreaksW(initial, u" "), fieldId, kTypeVarchar, sinceId) {
    AttachTo(owner);
}

void TVarcharProperty::SetText(const WideString& text) {
    // The text stays UTF-8 end to end: no 8-bit code page in between, so no
    // character is lost to "?".
    FValue.Assign(ShortText(UnicodeToUTF8_2(text)));
}

void TVarcharProperty::SetUTF8Text(const std::string& text) {
    FValue.Assign(ShortText(text));
}

void TVarcharProperty::AppendValue(TRecordWriter& writer) const {
    AppendCounted(writer, kMaxBytes);
}

// When the record format lacks this property, nothing is taken from the stream and the value stays
// as it was.
void TVarcharProperty::ReadValue(TStream& stream, const std::string& recordFormatId) {
    if (IsStoredIn(recordFormatId))
        ReadCounted(stream, 1);
}

// ---- text

TTextProperty::TTextProperty(TPropertyOwner* owner, const WideString& initial, TFieldId fieldId,
                             const std::string& sinceId)
    : TStringProperty(initial, fieldId, kTypeText, sinceId) {
    AttachTo(owner);
}

void TTextProperty::SetText(const WideString& text) {
    SetUTF8Text(UnicodeToUTF8_2(text));
}

void TTextProperty::SetUTF8Text(const std::string& text) {
    // The limit counts UTF-8 bytes, not characters; a text within it is assigned without an extra
    // copy.
    if (text.size() <= kMaxBytes) {
        FValue.Assign(text);
        return;
    }
    std::string cut = text;
    TruncateText(cut, kMaxBytes);
    FValue.Assign(cut);
}

void TTextProperty::AppendValue(TRecordWriter& writer) const {
    AppendCounted(writer, kMaxBytes);
}

void TTextProperty::ReadValue(TStream& stream, const std::string& recordFormatId) {
    if (IsStoredIn(recordFormatId))
        ReadCounted(stream, 2);
}
