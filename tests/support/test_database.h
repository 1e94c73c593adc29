#pragma once

// The database of the test's run: an empty storage of the catalogue, the
// request server over it and the client posting to that server. A test and
// the services it builds (TestWindowServices) hand this one to what they
// call; every test starts with a fresh one.

#include "database/run_database.h"

inline Dbstorage::TRunDatabase& TestDatabase() {
    return Dbstorage::RunDatabase();
}
