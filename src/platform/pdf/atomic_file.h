#pragma once

// The PDF writers replace their output files through the shared atomic
// writer: wholly old or wholly new, private unless the replaced file was not.

#include "platform/files/atomic_file.h"

namespace pdf {

using files::WriteFileAtomically;

}  // namespace pdf
