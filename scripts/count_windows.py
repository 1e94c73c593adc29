#!/usr/bin/env python3
"""Counts the windows of src/ for docs/ARCHITECTURE.md: the window classes
(every class that derives, directly or through another window class, from
TBaseForm), the Designer .ui files, and the files that build ten or more controls in code (made
with `new Q...` or a Make...() helper) without a .ui file, most first.

    python3 scripts/count_windows.py
"""
import collections
import pathlib
import re

SRC = pathlib.Path(__file__).resolve().parent.parent / "src"
UI_INCLUDE = re.compile(r'#include "ui_\w+\.h"')
MADE = re.compile(r"new\s+Q[A-Z]\w*\s*[({;]|\bMake(?:Label|Button|Combo|Edit|Group|Check|Radio"
                  r"|Spin|Date|Field|Line|Memo)\w*\s*\(")


def read(path):
    return path.read_text(encoding="utf-8") if path.exists() else ""


def window_classes():
    """The window classes: name -> its header."""
    classes = {}  # name -> (header, base names)
    for header in SRC.rglob("*.h"):
        for m in re.finditer(r"^class\s+(T\w+)\s*(?:final\s*)?:\s*([^{;]+)\{", read(header), re.M):
            bases = re.findall(r"(?:public|protected|private)\s+(?:virtual\s+)?([\w:]+)", m.group(2))
            classes[m.group(1)] = (header, bases)

    def is_form(name, seen=()):
        if name == "TBaseForm":
            return True
        if name not in classes or name in seen:
            return False
        return any(is_form(base, seen + (name,)) for base in classes[name][1])

    return {name: classes[name][0] for name in classes if is_form(name)}


def designer_files():
    return sorted(SRC.rglob("*.ui"))


def main():
    windows = window_classes()
    forms = sorted(windows)
    classes = {name: (header, ()) for name, header in windows.items()}
    by_file = collections.defaultdict(list)
    for name in forms:
        by_file[classes[name][0].with_suffix(".cpp")].append(name)
    print(f"window classes (TBaseForm): {len(forms)}")
    print(f"Designer .ui files: {len(designer_files())}")
    print("files building 10 or more controls in code, with no .ui:")
    rows = []
    for source, names in by_file.items():
        text = read(source)
        if UI_INCLUDE.search(text + read(source.with_suffix(".h"))):
            continue
        made = len(MADE.findall(text))
        if made >= 10:
            rows.append((made, source.relative_to(SRC.parent), names))
    for made, source, names in sorted(rows, key=lambda row: (-row[0], str(row[1]))):
        print(f"  {made:3} {source}: {', '.join(names)}")


if __name__ == "__main__":
    main()
