/*
 * Lets the property tests compare written values as hex text and build input streams from such
 * text. Its recording owner keeps properties in the order they register.
 */
#pragma once

// Small helpers shared by the property tests.

#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/stream.h"
#include "framework/objects/object_property.h"

// An owner that records what it is given, as an object's property list does.
class TRecordingOwner : public TPropertyOwner {
  public:
    // Registering the same property again returns its first position and adds nothing.
    int32_t AddProperty(TObjectProperty* property) override {
        for (size_t i = 0; i < Properties.size(); ++i) {
            if (Properties[i] == property)
                return static_cast<int32_t>(i);
        }
        Properties.push_back(property);
        return static_cast<int32_t>(Properties.size() - 1);
    }
    // Not owned; the properties must outlive their use here.
    std::vector<TObjectProperty*> Properties;
};

inline std::string Hex(const std::string& bytes) {
    std::string out;
    char buf[3];
    // Unsigned, so bytes from 0x80 up print as two digits.
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
    }
    return out;
}

inline std::string BytesOf(const TObjectProperty& property) {
    TMemoryStream stream;
    property.WriteValue(stream);
    return stream.Bytes();
}

inline std::string FromHex(const std::string& hex) {
    std::string out;
    // An odd last digit is dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}
