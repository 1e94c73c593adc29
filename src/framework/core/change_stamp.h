#pragma once

// Stamps that tell states of stored data apart. Each call gives a value no
// earlier call in the process gave (never 0), so a copy of stored data kept
// with the stamp of the data it copied is stale exactly when the data's
// stamp differs, whichever storage or server the data now comes from.

#include <cstdint>

uint64_t NewChangeStamp();
