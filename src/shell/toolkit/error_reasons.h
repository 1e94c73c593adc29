#pragma once

// The reasons of failures went below the windows, with the use cases that
// tell them (shell/services/error_reasons.h); the windows that include them
// from here get the same functions.

#include "shell/services/error_reasons.h"
