#pragma once

// A dynamic_cast for the casts that see one class over and over (the lines
// of a list, the list in a document): lists ask for them in every line of
// every document a query reads, and the full cast walks the class tree and
// compares type names each time.

#include <typeinfo>

// dynamic_cast<T*>(object), remembering (per thread and T) the last class
// the cast succeeded on: an object of exactly that class is cast
// statically, anything else takes the full cast.
template <class T, class From>
T* RepeatedClassCast(From* object) {
    thread_local const std::type_info* known = nullptr;
    if (object == nullptr)
        return nullptr;
    const std::type_info& actual = typeid(*object);
    // The same type_info object is the same class; a class seen through
    // another copy of its type_info only misses the shortcut.
    if (&actual == known)
        return static_cast<T*>(object);
    T* cast = dynamic_cast<T*>(object);
    if (cast != nullptr)
        known = &actual;
    return cast;
}
