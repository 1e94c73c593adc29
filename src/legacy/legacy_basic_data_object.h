#pragma once

// The root of the record model of the earlier data files: a record with a
// deep copy of itself and its stream layout by file version.

#include <memory>
#include <string>

#include "framework/core/stream.h"

class TLegacy_BasicDataObject {
  public:
    TLegacy_BasicDataObject() = default;
    virtual ~TLegacy_BasicDataObject();
    // Records are copied through Prolifer and Copy, never by value.
    TLegacy_BasicDataObject(const TLegacy_BasicDataObject&) = delete;
    TLegacy_BasicDataObject& operator=(const TLegacy_BasicDataObject&) = delete;

    // A new default record of the receiver's own class; with `copy` the
    // receiver's data copied into it.
    virtual std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const = 0;
    // Copies `source`'s data into the receiver when `source` is of the
    // receiver's class or derived from it; otherwise does nothing.
    virtual void Clone(const TLegacy_BasicDataObject& source) = 0;
    // Writes the record in the newest layout.
    virtual void SaveToStream(TStream& stream) const = 0;
    // Reads the record as a file of version id `version` wrote it; fields that
    // version did not have keep their values. Throws ELegacy_InvalidStreamFormat
    // for a field cut short by the end of the stream or a value out of range;
    // the fields read before keep what was read.
    virtual void LoadFromStream(TStream& stream, const std::string& version) = 0;
    // A 16-bit byte count and the text's bytes in code page 1250. Throws
    // std::length_error, writing nothing, for a text longer than 65535 bytes.
    static void WriteString(const std::string& text, TStream& stream);
    // Reads such a text into `text`; ELegacy_InvalidStreamFormat when it is cut short.
    static void ReadString(std::string& text, TStream& stream);
};

// Prolifer and Clone of a record class `Derived` (below `Base`) that has a
// default constructor and Copy(const Derived&).
template <class Derived, class Base = TLegacy_BasicDataObject>
class TLegacy_Copyable : public Base {
  public:
    using Base::Base;

    std::unique_ptr<TLegacy_BasicDataObject> Prolifer(bool copy) const override {
        auto made = std::make_unique<Derived>();
        if (copy)
            made->Copy(static_cast<const Derived&>(*this));
        return made;
    }

    void Clone(const TLegacy_BasicDataObject& source) override {
        if (const auto* typed = dynamic_cast<const Derived*>(&source))
            static_cast<Derived*>(this)->Copy(*typed);
    }
};

// Prolifer and Clone for classes whose copy needs constructor arguments:
// `made` receives a copy of `self` when `copy` is set.
template <class T>
std::unique_ptr<TLegacy_BasicDataObject> Legacy_Prolifer(const T& self, std::unique_ptr<T> made,
                                                         bool copy) {
    if (copy)
        made->Copy(self);
    return made;
}

// Copies `source` into `self` when it is a T (or derived from it).
template <class T>
void Legacy_Clone(T& self, const TLegacy_BasicDataObject& source) {
    if (const auto* typed = dynamic_cast<const T*>(&source))
        self.Copy(*typed);
}
