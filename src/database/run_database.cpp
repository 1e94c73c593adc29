#include "database/run_database.h"

#include <memory>

#include "framework/objects/dictionary.h"

namespace Dbstorage {

TRunDatabase::TRunDatabase() : FServer(FStorage), FClient(&FServer) {
    // A reply that says the stored phrases or lists changed has the windows'
    // copies of them loaded again from this database.
    ReloadPublicDictionariesOnRequest(FClient);
}

TRunDatabaseScope::TRunDatabaseScope(TRunDatabase& database)
    : FPrevious(Network::UseDatabaseConnection(&database)) {}

TRunDatabaseScope::~TRunDatabaseScope() {
    Network::UseDatabaseConnection(FPrevious);
}

TRunDatabase& RunDatabase() {
    Network::TDatabaseConnection& connection = Network::FittingDatabaseConnection(
        [](Network::TDatabaseConnection* current) {
            return dynamic_cast<TRunDatabase*>(current) != nullptr;
        },
        [](Network::TDatabaseConnection* current) {
            auto made = std::make_unique<TRunDatabase>();
            // What a test gave the client before the database was made
            // stays given.
            if (current != nullptr)
                made->Client().TakeOverFrom(current->Client());
            return std::unique_ptr<Network::TDatabaseConnection>(std::move(made));
        });
    return static_cast<TRunDatabase&>(connection);
}

}  // namespace Dbstorage

Network::TDBServer* InstallDBServer() {
    Dbstorage::TRunDatabase& database = Dbstorage::RunDatabase();
    database.Client().SetServer(&database.Server());
    return &database.Server();
}
