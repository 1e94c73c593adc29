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

class TRunDatabase final : public Network::TDatabaseConnection {
  public:
    // An empty storage of the catalogue; the client posts to the server.
    TRunDatabase();
    TRunDatabase(const TRunDatabase&) = delete;
    TRunDatabase& operator=(const TRunDatabase&) = delete;

    TDBStorage& Storage() { return FStorage; }
    Network::TDBServer& Server() { return FServer; }
    Network::TDatabaseClient& Client() override { return FClient; }

  private:
    TDBStorage FStorage;
    Network::TDBServer FServer;
    Network::TDatabaseClient FClient;
};

// Makes `database` the run's for the scope's life: what still finds the
// database through the accessors (RunDatabase, DBServer) reaches this one.
// Puts the one before back at its end.
class TRunDatabaseScope {
  public:
    explicit TRunDatabaseScope(TRunDatabase& database);
    ~TRunDatabaseScope();
    TRunDatabaseScope(const TRunDatabaseScope&) = delete;
    TRunDatabaseScope& operator=(const TRunDatabaseScope&) = delete;

  private:
    Network::TDatabaseConnection* FPrevious;
};

// The run's database: the one in use (TRunDatabaseScope), else one made on
// first use and kept with the application context. A server a test had put
// in place before it was made (SetDBServer) stays the one its client posts
// to, until InstallDBServer; the meta handlers given before stay too.
TRunDatabase& RunDatabase();

}  // namespace Dbstorage
