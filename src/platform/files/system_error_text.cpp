#include "platform/files/system_error_text.h"

#include <locale.h>
#include <string.h>

namespace files {

std::string SystemErrorText(int error) {
    // The C locale is made once and kept for the process.
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (english == static_cast<locale_t>(0))
        return "error " + std::to_string(error);
    return ::strerror_l(error, english);
}

}  // namespace files
