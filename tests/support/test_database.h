#pragma once

// The database of the test's run: an empty storage of the catalogue, the
// request server over it and the client posting to that server. It is a
// part of the test's own application context, so every test starts with a
// fresh one and none is left for the next. A test hands it (or a server of
// its own) to what it calls, as the start-up hands the program's; the
// services the test builds (TestWindowServices) hold it.

#include "database/run_database.h"
#include "platform/context/application_context.h"

inline Dbstorage::TRunDatabase& TestDatabase() {
    struct TTestDatabase {
        Dbstorage::TRunDatabase database;
    };
    return ApplicationContext().Part<TTestDatabase>().database;
}
