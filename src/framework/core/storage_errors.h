#pragma once

#include <stdexcept>

namespace Dbstorage {

// Stored data (the data file, a backup, a packed reply) is damaged or
// cannot be read back.
class ECorruptedStorage : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Dbstorage
