/*
 * Keeps a table of creator functions indexed by type code: registering swaps the function in a
 * slot, and creating calls it. Both let a code reach the table only after ObjectType::IsConcrete
 * accepts it.
 */
#include "framework/objects/object_factory.h"

#include <array>
#include <stdexcept>
#include <string>

#include "framework/objects/object_list.h"

namespace {

// A function-local static is built on the first call, so a class that registers from a static
// initializer in another source finds the table ready.
std::array<TDataObjectCreator, ObjectType::kLast + 1>& Creators() {
    static std::array<TDataObjectCreator, ObjectType::kLast + 1> creators;
    return creators;
}

}  // namespace

std::unique_ptr<TBasicDataObject> CreateDataObject(uint32_t typeCode, bool noParts) {
    if (!ObjectType::IsConcrete(typeCode))
        return nullptr;
    const TDataObjectCreator& creator = Creators()[typeCode];
    // Calling an empty std::function would throw, so an unregistered code ends here.
    if (!creator)
        return nullptr;
    std::unique_ptr<TBasicDataObject> object = creator(noParts);
    if (object != nullptr)
        NotePropertyCount(*object);
    return object;
}

TDataObjectCreator RegisterDataObjectClass(uint32_t typeCode, TDataObjectCreator creator) {
    if (!ObjectType::IsConcrete(typeCode))
        throw std::invalid_argument("object type " + std::to_string(typeCode) +
                                    " names no concrete class");
    TDataObjectCreator previous = std::move(Creators()[typeCode]);
    Creators()[typeCode] = std::move(creator);
    return previous;
}

std::unique_ptr<TBasicObjectList> CreateObjectList(uint32_t) {
    return nullptr;
}
