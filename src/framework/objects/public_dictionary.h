#pragma once

// Cached public dictionaries and lists: a dictionary of one catalogue query,
// or a whole object list, loaded on first use and kept for the process until
// the server says the data behind them changed (the "updatedicts" and
// "updatelists" elements of a reply's meta block), which invalidates every
// one of them. Each registers itself in a process-wide registry when built
// and leaves it when destroyed; whatever is still registered at exit is
// destroyed with the registry. The program builds none of them today, so the
// registries stay empty and invalidation does nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/common_container.h"
#include "framework/objects/dictionary.h"
#include "framework/objects/object_list.h"
#include "framework/objects/select_query.h"

namespace Network {
class TRequestServer;
}  // namespace Network

class TPublicDictionary {
  public:
    // Not loaded yet, its query set to the kind and run on `server` (which
    // outlives it); joins the registry.
    TPublicDictionary(Network::TRequestServer& server, int32_t queryKind, uint32_t idField,
                      uint32_t textField, TObjectTypeCode elementType);
    // Frees the dictionary, leaves the registry, frees the query.
    virtual ~TPublicDictionary();
    TPublicDictionary(const TPublicDictionary&) = delete;
    TPublicDictionary& operator=(const TPublicDictionary&) = delete;

    // Runs the query (no conditions) and builds a new dictionary of the
    // element type with one item per record: the id (SafeStrToInt) from the
    // id column, the text from the text column. Throws Network::EDatabaseError
    // when the query fails or its result lacks either column; the dictionary
    // loaded before and the query's result behind it are then kept.
    virtual void Load();
    // The loaded dictionary, loading it first when there is none.
    virtual TDictionary* Get();
    // Drops the dictionary: the next Get loads it again.
    virtual void Invalidate();

    bool IsLoaded() const { return FDictionary != nullptr; }

    // Invalidate on every registered public dictionary.
    static void InvalidateAll();
    // The registry of public dictionaries.
    static CommonContainer<TPublicDictionary>& Registry();

  private:
    int32_t FQueryKind;
    uint32_t FIdField;
    uint32_t FTextField;
    TObjectTypeCode FElementType;
    std::unique_ptr<TDictionary> FDictionary;
    std::unique_ptr<TSelectQuery> FQuery;
};

class TPublicList {
  public:
    // Not loaded yet, read from `server` (which outlives it); joins the
    // registry.
    TPublicList(Network::TRequestServer& server, TObjectTypeCode elementType);
    // Frees the list and leaves the registry.
    virtual ~TPublicList();
    TPublicList(const TPublicList&) = delete;
    TPublicList& operator=(const TPublicList&) = delete;

    // The loaded list, loading it first when there is none; null when the
    // factory makes no list for the element type.
    virtual TBasicObjectList* Get();
    // The list CreateObjectList makes for the element type, loaded from the
    // server; none when the factory makes none.
    virtual void Load();
    // Drops the list: the next Get loads it again.
    virtual void Invalidate();

    bool IsLoaded() const { return FList != nullptr; }

    // Invalidate on every registered public list.
    static void InvalidateAll();
    static CommonContainer<TPublicList>& Registry();

  private:
    Network::TRequestServer& FServer;
    TObjectTypeCode FElementType;
    std::unique_ptr<TBasicObjectList> FList;
};
