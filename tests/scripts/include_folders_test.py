#!/usr/bin/env python3
"""Each library compiles against its own headers and the public headers of
the libraries it links, nothing else of src/: a file compiled with a
library's own command (from the build's compile_commands.json) that
includes another library's own header, or a header of a library it does
not link, does not compile, whether the include is quoted or in angle
brackets; one that includes its own or a linked library's public header
does.

    python3 tests/scripts/include_folders_test.py build/test/compile_commands.json
"""

import json
import pathlib
import shlex
import subprocess
import sys
import tempfile
import unittest

COMMANDS = None

# (a file of the library whose command is borrowed, include, compiles?)
CASES = [
    # framework core: below everything but the platform's context, files and
    # text conversions.
    ("src/framework/core/money.cpp", "#include <database/store_catalogue.h>", False),
    ("src/framework/core/money.cpp", '#include "database/store_catalogue.h"', False),
    ("src/framework/core/money.cpp", "#include <framework/storage/storage_core.h>", False),
    ("src/framework/core/money.cpp", "#include <platform/files/atomic_file.h>", True),
    ("src/framework/core/money.cpp", "#include <platform/pdf/pdf_signer.h>", False),
    ("src/framework/core/money.cpp", "#include <framework/core/zip_stream.h>", True),
    ("src/framework/core/money.cpp", "#include <resources/embedded_resource.h>", False),
    ("src/framework/core/money.cpp", "#include <src/database/store_catalogue.h>", False),
    # the database links the framework, whose storage keeps its own headers.
    ("src/database/store_catalogue.cpp", "#include <framework/storage/storage_core.h>", True),
    ("src/database/store_catalogue.cpp", "#include <framework/storage/data_format_ids.h>", False),
    ("src/database/store_catalogue.cpp", '#include "framework/storage/data_format_ids.h"', False),
    ("src/database/store_catalogue.cpp", "#include <shell/services/application_services.h>", False),
    ("src/database/store_catalogue.cpp", "#include <resources/embedded_resource.h>", True),
    ("src/database/store_catalogue.cpp", "#include <resources/embedded_resource_table.h>", False),
    # the use cases include no window.
    ("src/shell/services/application_services.cpp", "#include <shell/toolkit/base_form.h>", False),
    ("src/shell/services/application_services.cpp", "#include <shell/settings/my_settings.h>", True),
]


def command_of(source):
    for entry in COMMANDS:
        if entry["file"].endswith("/" + source) and "header_check" not in entry["file"]:
            return entry
    raise AssertionError(f"{source} is in no compile command")


class IncludeFolders(unittest.TestCase):
    def test_each_library_compiles_against_its_include_folders_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            for number, (source, include, compiles) in enumerate(CASES):
                with self.subTest(source=source, include=include):
                    entry = command_of(source)
                    arguments = shlex.split(entry["command"])
                    probe = pathlib.Path(folder) / f"probe_{number}.cpp"
                    probe.write_text(f"{include}\n")
                    # The library's own command, for the probe and with no
                    # object written.
                    kept = []
                    skip = False
                    for argument in arguments:
                        if skip:
                            skip = False
                            continue
                        if argument in ("-o", "-c", "-MF", "-MT", "-MQ"):
                            skip = True
                            continue
                        if argument in ("-MD", "-MMD"):
                            continue
                        kept.append(argument)
                    result = subprocess.run(kept + ["-fsyntax-only", str(probe)],
                                            cwd=entry["directory"], capture_output=True, text=True)
                    header = include.split()[-1].strip('<>"')
                    if compiles:
                        self.assertEqual(result.returncode, 0, result.stderr)
                    else:
                        self.assertNotEqual(result.returncode, 0)
                        self.assertIn(f"{header}: No such file or directory", result.stderr)


if __name__ == "__main__":
    COMMANDS = json.loads(pathlib.Path(sys.argv.pop(1)).read_text(encoding="utf-8"))
    unittest.main()
