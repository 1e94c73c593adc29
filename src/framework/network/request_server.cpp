#include "framework/network/request_server.h"

namespace {

Network::TRequestServer* gServer = nullptr;

}  // namespace

Network::TRequestServer* DBServer() {
    return gServer;
}

Network::TRequestServer* SetDBServer(Network::TRequestServer* server) {
    Network::TRequestServer* previous = gServer;
    gServer = server;
    return previous;
}
