#pragma once

#include <stdexcept>

namespace Network {

// A request that the database engine refused (a FAIL reply, a storage error on
// a direct path) or a reply that does not check out. The message is UTF-8
// text, ready to be shown to the user.
class EDatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace Network
