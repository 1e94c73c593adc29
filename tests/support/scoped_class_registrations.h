#pragma once

// Registers classes with the object factory for a test's lifetime and puts
// the earlier registrations back afterwards (last registered, first put back).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/objects/object_factory.h"

class TScopedClassRegistrations {
  public:
    TScopedClassRegistrations() = default;
    ~TScopedClassRegistrations() {
        for (auto it = FPrevious.rbegin(); it != FPrevious.rend(); ++it)
            RegisterDataObjectClass(it->first, std::move(it->second));
    }
    TScopedClassRegistrations(const TScopedClassRegistrations&) = delete;
    TScopedClassRegistrations& operator=(const TScopedClassRegistrations&) = delete;

    // `make(noParts)` returns a unique_ptr to the class's new object.
    template <class F>
    void Register(uint32_t code, F make) {
        FPrevious.emplace_back(code, RegisterDataObjectClass(code, [make](bool noParts) {
                                   return std::unique_ptr<TBasicDataObject>(make(noParts));
                               }));
    }

  private:
    std::vector<std::pair<uint32_t, TDataObjectCreator>> FPrevious;
};
