#!/usr/bin/env python3
"""Fails when a file of the program reads a piece of the run that it should
be handed: the system's date and time (the program reads the TClock it is
handed, so that a test can hand it another) or the run's settings (a window
reads those of the services it holds); or writes the data file or the
settings file itself, which only the services do (the end of every command
writes them, shell/toolkit/command_end.h, so that no window has to remember
it). Each
such call names the files allowed to make it: where it is defined, and the
start-up that builds the run. Comments are not code and are skipped.

    python3 scripts/check_run_readers.py [source root]
"""

import pathlib
import re
import sys

# (what the call does, the call, the files allowed to make it)
READERS = [
    ("reads the system's date unasked", re.compile(r"(?<![\w.>:])Today\(\)"),
     {"src/framework/core/clock.h", "src/framework/core/clock.cpp"}),
    ("reads the system's moment unasked", re.compile(r"(?<![\w.>:])Now\(\)"),
     {"src/framework/core/clock.h", "src/framework/core/clock.cpp"}),
    ("reads the run's settings unasked", re.compile(r"(?<![\w.>:])Settings\(\)"),
     {"src/shell/settings/my_settings.h", "src/shell/settings/my_settings.cpp",
      "src/shell/startup/entry.cpp"}),
    ("writes the data file itself",
     re.compile(r"(?<![\w.>:])(SaveData\((?!TDocumentSpacing)|WriteDataFileNow\()"),
     {"src/shell/services/application_services.h",
      "src/shell/services/application_services.cpp",
      "src/shell/services/data_replacement.cpp"}),
    ("writes the settings file itself",
     re.compile(r"(?<![\w.>:])SaveSettingsNow\(|Settings\.SaveToFile\("),
     {"src/shell/services/application_services.h",
      "src/shell/services/application_services.cpp"}),
]
SUFFIXES = {".h", ".cpp"}
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def code_lines(text):
    """The text with comments blanked, line breaks kept."""
    return COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text).splitlines()


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in SUFFIXES:
            continue
        name = path.relative_to(root).as_posix()
        lines = code_lines(path.read_text(encoding="utf-8", errors="replace"))
        for what, call, allowed in READERS:
            if name in allowed:
                continue
            for number, line in enumerate(lines, 1):
                if call.search(line):
                    found.append("%s:%d: %s: %s" % (name, number, what, line.strip()))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
