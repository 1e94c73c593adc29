/*
 * Routes both text helpers through the shared stream functions, so record classes that call them
 * use one string format.
 */
#include "legacy/legacy_basic_data_object.h"

#include "legacy/legacy_stream.h"

TLegacy_BasicDataObject::~TLegacy_BasicDataObject() = default;

void TLegacy_BasicDataObject::WriteString(const std::string& text, TStream& stream) {
    Legacy_WriteText(stream, text);
}

void TLegacy_BasicDataObject::ReadString(std::string& text, TStream& stream) {
    text = Legacy_ReadText(stream);
}
