#pragma once

// Files compiled into the program (see resources/CMakeLists.txt for the list).

#include <optional>
#include <string_view>
#include <vector>

namespace resources {

// The bytes of the file embedded under `name`, its path below resources/
// ("lang/pl.lng"), exactly as stored; std::nullopt when no file of that name
// was embedded. The view stays valid for the whole process.
std::optional<std::string_view> EmbeddedResource(std::string_view name);

// Every embedded name, in the order of the list.
std::vector<std::string_view> EmbeddedResourceNames();

}  // namespace resources
