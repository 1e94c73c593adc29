/*
 * Sorts action codes into reading and possibly writing ones; a code not listed counts as writing,
 * the cautious answer for unknown actions.
 */
#include "framework/network/request_server.h"

#include "framework/network/request_keys.h"

namespace Network {

bool ActionMayChangeData(int32_t action) {
    switch (action) {
        case Action::kSelect:
        case Action::kGetObject:
        case Action::kDiscard:
        case Action::kObjectExists:
        case Action::kCount:
        case Action::kCsvColumns:
            return false;
        default:
            return true;
    }
}

}  // namespace Network
