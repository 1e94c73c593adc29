#pragma once

// Values read straight from a store's records by their fields' positions in
// the store's record layout, without building the object: the readers of
// documents from their records share it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "database/store_catalogue.h"
#include "framework/core/canonical_text.h"

namespace Dbstorage {

// One store and the positions of the values read from its records.
// Open(record) comes before the values of each record are read: it finds
// where the values up to the last one read start (those before the first
// text start at the same place in every record, the rest are found by the
// texts' lengths), and throws std::out_of_range, as the layout's own reads
// do, when the record ends before them.
struct TRecordPart {
    struct TFieldForm {
        int32_t Field;
        TRecordLayout::TForm Form;
    };

    const TGlobalContainer* Store = nullptr;
    const TRecordLayout* Layout = nullptr;
    std::vector<size_t> Fields;
    std::vector<size_t> LengthBytes;  // of each field: 0, or a text's length prefix
    // The record's start of each value by position, up to and with the end
    // of the last value read; fixed up to the first text.
    std::vector<uint32_t> Starts;
    std::vector<TRecordLayout::TForm> Forms;  // of the positions walked
    size_t FirstText = 0;                     // Forms.size() when no text comes first

    // Finds the store of the type and the positions of the fields, the k-th
    // value read being `fields[k]`. False when the store is not registered,
    // keeps no layout, or its layout is not of `objectClass` or lacks a field
    // in the form given.
    bool Prepare(const TDBStorage& storage, int32_t type, const std::type_info& objectClass,
                 const std::vector<TFieldForm>& fields);

    // The record of the id; empty when the store holds none or keeps that
    // object whole.
    std::string_view Record(uint32_t id) const { return Store->RecordOfId(id); }
    void Open(std::string_view record);
    // As Open, for the k-th value read alone: finds where it starts and
    // ends, walking no further.
    void OpenTo(std::string_view record, size_t k);
    // Finds the starts of the values walked up to position `end` (at most
    // Forms.size()) and that position's start.
    void WalkTo(std::string_view record, size_t end);
    // Whether the values read lie at the same place in every record and
    // within this one: readable without Open.
    bool InPlace(std::string_view record) const {
        return FirstText == Forms.size() && record.size() >= Starts.back();
    }
    template <typename T>
    T Fixed(std::string_view record, size_t k) const {
        T value;
        std::memcpy(&value, record.data() + Starts[Fields[k]], sizeof value);
        return value;
    }
    // A text's bytes as stored.
    std::string_view Bytes(std::string_view record, size_t k) const {
        const size_t at = Starts[Fields[k]] + LengthBytes[k];
        return record.substr(at, Starts[Fields[k] + 1] - at);
    }
};

}  // namespace Dbstorage
