/*
 * Looks up files compiled into the program by a linear scan of the generated table, handing out
 * views into its static data rather than copies.
 */
#include "resources/embedded_resource.h"

#include "resources/embedded_resource_table.h"

namespace resources {

std::optional<std::string_view> EmbeddedResource(std::string_view name) {
    for (std::size_t i = 0; i < detail::kEmbeddedEntryCount; ++i) {
        const detail::TEmbeddedEntry& entry = detail::kEmbeddedEntries[i];
        // The comparison is by whole name and case-sensitive, and the first match wins.
        if (name == entry.name) {
            return std::string_view(reinterpret_cast<const char*>(entry.data), entry.size);
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> EmbeddedResourceNames() {
    std::vector<std::string_view> names;
    names.reserve(detail::kEmbeddedEntryCount);
    for (std::size_t i = 0; i < detail::kEmbeddedEntryCount; ++i) {
        names.emplace_back(detail::kEmbeddedEntries[i].name);
    }
    return names;
}

}  // namespace resources
