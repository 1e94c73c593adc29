#pragma once

// The PDF writers replace their output files through the shared atomic
// writer: wholly old or wholly new. A PDF is made for others: a new one is
// created as the user's umask allows (TNewFileAccess::Shared), a replaced
// one keeps the permissions it had.

#include "platform/files/atomic_file.h"

namespace pdf {

using files::WriteFileAtomically;

}  // namespace pdf
