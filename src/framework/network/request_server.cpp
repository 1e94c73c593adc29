#include "framework/network/request_server.h"

#include "framework/network/server_core.h"

namespace {

Network::TRequestServer* gServer = nullptr;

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
    return gServer;
}

Network::TRequestServer* SetDBServer(Network::TRequestServer* server) {
    Network::TRequestServer* previous = gServer;
    gServer = server;
    return previous;
}

uint64_t StoredDataStamp() {
    return gServer != nullptr ? gServer->ChangeStamp() : 0;
}
