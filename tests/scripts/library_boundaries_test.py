#!/usr/bin/env python3
"""The library boundary check (scripts/check_library_boundaries.py) over a
small tree of three libraries: every spelling of an include that reaches
another library's own header, or a header of a library not linked, is a
fault; a public header of a linked library, a library's own header and a
system header are not.

    python3 tests/scripts/library_boundaries_test.py
"""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_library_boundaries.py"

# low: linked by high; side: linked by none.
LIBRARIES = [
    ("zelmora_high", "src/high", "high/high.h", "zelmora_low"),
    ("zelmora_low", "src/low", "low/public.h", ""),
    ("zelmora_side", "src/side", "side/public.h", ""),
]


class BoundaryCheck(unittest.TestCase):
    def run_check(self, file, include):
        """Runs the check over the tree with `include` written into `file`
        (below the root); its exit code and what it printed."""
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for name, lib_folder, public, links in LIBRARIES:
                (root / lib_folder).mkdir(parents=True)
                (root / "src" / public).write_text("#pragma once\n")
                (root / lib_folder / "own.h").write_text("#pragma once\n")
            (root / "tests").mkdir()
            (root / "app").mkdir()
            target = root / file
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(f"// probe\n{include}\nint probe;\n")
            manifest = root / "library_boundaries.txt"
            manifest.write_text(f"{root}\n" + "".join(
                f"{name}|{lib_folder}||{public}|{links}\n"
                for name, lib_folder, public, links in LIBRARIES))
            result = subprocess.run([sys.executable, str(CHECK), str(manifest)],
                                    capture_output=True, text=True)
            return result.returncode, result.stdout

    def test_crossing_includes_fail_naming_the_file_and_line(self):
        cases = [
            # (file, include, what the fault says)
            ("src/high/a.cpp", '#include "low/own.h"', "keeps to itself"),
            ("src/high/a.cpp", "#include <low/own.h>", "keeps to itself"),
            ("src/high/a.cpp", "#  include   <low/own.h>", "keeps to itself"),
            ("src/high/a.cpp", '#include "../low/own.h"', "keeps to itself"),
            ("src/high/a.cpp", "#include <side/public.h>", "does not link"),
            ("src/high/a.cpp", '#include "side/public.h"', "does not link"),
            ("src/high/a.cpp", '#include "../side/public.h"', "does not link"),
            ("src/low/a.cpp", "#include <high/high.h>", "does not link"),
            ("src/high/a.h", "#include <low/own.h>", "keeps to itself"),
            ("tests/high/a_test.cpp", "#include <low/own.h>", "keeps to itself"),
            ("app/main.cpp", "#include <high/own.h>", "keeps to itself"),
        ]
        for file, include, fault in cases:
            with self.subTest(file=file, include=include):
                code, out = self.run_check(file, include)
                self.assertEqual(code, 1, out)
                self.assertIn(f"{file}:2: includes", out)
                self.assertIn(fault, out)

    def test_allowed_includes_pass(self):
        cases = [
            ("src/high/a.cpp", "#include <low/public.h>"),
            ("src/high/a.cpp", '#include "low/public.h"'),
            ("src/high/a.cpp", "#include <high/own.h>"),
            ("src/high/a.cpp", '#include "own.h"'),
            ("src/high/a.cpp", "#include <vector>"),
            ("src/high/a.cpp", "#include <QtCore/QString>"),
            ("tests/low/a_test.cpp", "#include <low/own.h>"),
            ("tests/high/a_test.cpp", '#include "high/own.h"'),
            ("app/main.cpp", "#include <high/high.h>"),
        ]
        for file, include in cases:
            with self.subTest(file=file, include=include):
                code, out = self.run_check(file, include)
                self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
