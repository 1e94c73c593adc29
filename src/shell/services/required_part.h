#pragma once

// The parts a document must have when the services make, copy or print it.

#include <stdexcept>
#include <string>

// `*part`; a std::logic_error naming `what` when it is null (a document
// object built without one of its parts is a fault of the program).
template <typename T>
T& RequiredPart(T* part, const char* what) {
    if (part == nullptr)
        throw std::logic_error(std::string("a document lacks its ") + what);
    return *part;
}
