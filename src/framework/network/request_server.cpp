#include "framework/network/request_server.h"

#include "framework/network/request_keys.h"
#include "platform/context/application_context.h"

namespace {

// The run's value: a part of the application context.
Network::TRequestServer*& Server() {
    struct TPart {
        Network::TRequestServer* value = nullptr;
    };
    return ApplicationContext().Part<TPart>().value;
}

}  // namespace

namespace Network {

bool ActionMayChangeData(int32_t action) {
    switch (action) {
        case Action::kSelect:
        case Action::kGetObject:
        case Action::kObjectExists:
        case Action::kCount:
        case Action::kCsvColumns:
            return false;
        default:
            return true;
    }
}

}  // namespace Network

Network::TRequestServer* DBServer() {
    return Server();
}

Network::TRequestServer* SetDBServer(Network::TRequestServer* server) {
    Network::TRequestServer* previous = Server();
    Server() = server;
    return previous;
}

uint64_t StoredDataStamp() {
    return Server() != nullptr ? Server()->ChangeStamp() : 0;
}
