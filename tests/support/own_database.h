#pragma once

// A database of a test's own: an empty storage of the catalogue, the
// request server over it and the client posting to that server, and the
// run's for the piece's life, so that what still reaches the database
// through the accessors (the persistent objects, the lists, DBStorage)
// reaches this one. At its end the database the run had before is back, and
// nothing this test stored or cached is left for the next.

#include "database/run_database.h"

struct TOwnDatabase {
    Dbstorage::TRunDatabase Database;
    const Dbstorage::TRunDatabaseScope InUse{Database};
};
