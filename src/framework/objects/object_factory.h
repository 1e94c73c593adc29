#pragma once

// The object factory: a new, empty object of the class of a type code. The
// framework knows no business class; each class registers how it is built at
// start-up, and the storage, the object base (Clone), the object lists and the
// editors build objects through CreateDataObject.

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/objects/basic_data_object.h"

class TBasicObjectList;

// Builds one object with no parent and link column 0. With noParts set, the
// document, data and record classes leave their part objects out (the storage
// fills the parts of its copies itself); the other classes ignore the flag.
using TDataObjectCreator = std::function<std::unique_ptr<TBasicDataObject>(bool noParts)>;

// A new object of the code's class, owned by the caller; null for codes 0 and
// 1, the abstract codes (7, 9, 13, 28), codes above 46 and codes no class has
// registered. Never throws but what the class's constructor throws.
std::unique_ptr<TBasicDataObject> CreateDataObject(uint32_t typeCode, bool noParts);

// Makes CreateDataObject build the code's objects with `creator` (an empty
// function takes the registration back) and returns the creator registered
// before. Throws std::invalid_argument for a code that names no concrete class
// (ObjectType::IsConcrete).
TDataObjectCreator RegisterDataObjectClass(uint32_t typeCode, TDataObjectCreator creator);

// The hook the cached public lists get their list from: a new, empty object
// list of the element type. No list class is built through it, so it answers
// null for every code.
std::unique_ptr<TBasicObjectList> CreateObjectList(uint32_t elementType);
