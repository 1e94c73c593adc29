#pragma once

// What the table printout tests share: the parameters of a table of one
// kind with the writer's defaults.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layout/table_script_writer.h"
#include "shell/services/printer_sheet.h"
#include "shell/services/table_script.h"

namespace layouttest {

// A table of `kind` with the writer's defaults, `columns` columns and the
// cells row by row.
inline TTableScriptParams Table(TTableScriptType kind, int32_t columns,
                                std::vector<std::string> cells) {
    TTableScriptParams params;
    params.Kind = kind;
    InitTableScriptParams(A4Sheet(), params);
    params.ColCount = columns;
    params.Cells = std::move(cells);
    return params;
}

}  // namespace layouttest
