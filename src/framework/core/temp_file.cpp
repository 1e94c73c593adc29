/*
 * Makes a uniquely named empty file in the temporary folder and hands back only its name.
 */
#include "framework/core/temp_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "framework/core/text_utils.h"

std::string TempFileName(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    std::string name = (folder / (SafeFileName(prefix) + "XXXXXX")).string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return {};
    // mkstemp has already written the unique name into `name`; closing leaves the file there.
    close(fd);
    return name;
}
