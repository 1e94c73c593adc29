#pragma once

#include <string>

// Wide text of the program: UTF-16 code units. 8-bit text is std::string
// holding UTF-8 (or plain ASCII for canonical forms).
using WideString = std::u16string;
using WideChar = char16_t;
