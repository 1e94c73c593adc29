#pragma once

// The run's database as one object: the storage, the request server over
// it and the client posting to that server, built in that order and
// destroyed in reverse. The program's start-up builds one for the run and
// hands it down; a test builds its own. Two live side by side in a process
// without touching each other: each server keeps its own copies of the
// stored data (the currency caches) and each client posts to its own server.

#include "database/db_server.h"
#include "database/store_catalogue.h"
#include "framework/network/database_client.h"

namespace Dbstorage {

class TRunDatabase final {
  public:
    // An empty storage of the catalogue; the client posts to the server.
    TRunDatabase();
    TRunDatabase(const TRunDatabase&) = delete;
    TRunDatabase& operator=(const TRunDatabase&) = delete;

    TDBStorage& Storage() { return FStorage; }
    Network::TDBServer& Server() { return FServer; }
    Network::TDatabaseClient& Client() { return FClient; }

  private:
    TDBStorage FStorage;
    Network::TDBServer FServer;
    Network::TDatabaseClient FClient;
};

}  // namespace Dbstorage
