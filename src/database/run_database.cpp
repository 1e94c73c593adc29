#include "database/run_database.h"

#include "framework/objects/dictionary.h"

namespace Dbstorage {

TRunDatabase::TRunDatabase() : FServer(FStorage), FClient(&FServer) {
    // A reply that says the stored phrases or lists changed has the windows'
    // copies of them loaded again from this database.
    ReloadPublicDictionariesOnRequest(FClient);
}

}  // namespace Dbstorage
