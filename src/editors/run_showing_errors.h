#pragma once

// Runs an editor's step so that what the data layer and the model throw
// (std::exception) is shown in an error box, the window left open.

#include <functional>

// Runs `action`; what it throws (std::exception) is shown in an error box
// naming the reason. True when it ran through.
bool RunShowingErrors(const std::function<void()>& action);
