#!/usr/bin/env python3
"""Checks what each library lets others include, from the list CMake writes
of the program's libraries (build/<preset>/library_boundaries.txt): for each
library its folder, the headers it declares public (zelmora_public_headers
in its CMakeLists.txt) and the libraries it links.

Fails, naming the file and the line, when
  - a file outside a library includes one of its headers that it does not
    declare public. A library's own files and its own tests (tests/<folder>/,
    the folder below src/ mirrored) may include every header of it; the
    benchmarks and the fuzz targets, which measure and shake a library's
    insides, too;
  - a file of a library includes a header of a library it does not link,
    directly or through the libraries it links (so no folder includes one
    above it, nor a part of the framework a part it stands beside);
  - a library declares public a header that is not there.

    python3 scripts/check_library_boundaries.py build/test/library_boundaries.txt
    python3 scripts/check_library_boundaries.py --suggest build/test/library_boundaries.txt

--suggest prints, per library, the headers that other files include and that
it would have to declare public for the first check to pass: what to add to
zelmora_public_headers when a header is meant to be part of a library's
contract.
"""

import argparse
import collections
import pathlib
import re
import sys

# Both spellings: the compiler looks for <x.h> in the same include folders as
# "x.h" (only not beside the file first), so either reaches a library's header.
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.M)
SOURCE_SUFFIXES = {".h", ".hpp", ".c", ".cc", ".cpp", ".cxx"}
# Folders whose files may include any library's insides.
FREE_FOLDERS = ("bench/", "fuzz/")


class Library:
    def __init__(self, name, folder, excluded, public, links):
        self.name = name
        self.folder = folder  # below the root: "src/platform/files", "resources"
        self.excluded = excluded
        self.public = public  # include spellings: "platform/files/regular_file.h"
        self.links = links

    def include_root(self):
        """The folder the library's headers are included from."""
        return "src" if self.folder.startswith("src/") else ""

    def tests_folder(self):
        below = self.folder[len("src/"):] if self.folder.startswith("src/") else self.folder
        return "tests/" + below


def read_manifest(path):
    lines = pathlib.Path(path).read_text(encoding="utf-8").splitlines()
    root = pathlib.Path(lines[0])
    libraries = []
    for line in lines[1:]:
        if not line.strip():
            continue
        name, folder, excluded, public, links = (line.split("|") + [""] * 5)[:5]
        split = lambda text: [item for item in text.split(",") if item]
        libraries.append(Library(name, folder, split(excluded), set(split(public)),
                                 split(links)))
    return root, libraries


def owner_of(relative, libraries):
    """The library a file below src/ or resources/ belongs to: the one whose
    folder holds it most closely."""
    best = None
    for library in libraries:
        if not library.folder:
            continue
        prefix = library.folder + "/"
        if relative.startswith(prefix) and not any(
                relative.startswith(excluded + "/") for excluded in library.excluded):
            if best is None or len(library.folder) > len(best.folder):
                best = library
    return best


def tested_library(relative, libraries):
    """The library whose own tests a file below tests/ is."""
    best = None
    for library in libraries:
        if not library.folder:
            continue
        prefix = library.tests_folder() + "/"
        if relative.startswith(prefix):
            if best is None or len(library.tests_folder()) > len(best.tests_folder()):
                best = library
    return best


def closure(library, by_name):
    seen = set()
    stack = [library.name]
    while stack:
        name = stack.pop()
        if name in seen or name not in by_name:
            continue
        seen.add(name)
        stack.extend(by_name[name].links)
    return seen


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("manifest")
    parser.add_argument("--suggest", action="store_true")
    options = parser.parse_args()
    root, libraries = read_manifest(options.manifest)
    by_name = {library.name: library for library in libraries}
    reach = {library.name: closure(library, by_name) for library in libraries}

    faults = []
    for library in libraries:
        for header in sorted(library.public):
            if not (root / library.include_root() / header).is_file():
                faults.append(f"{library.folder}: declares public {header}, which is not there")

    needed = collections.defaultdict(set)
    for top in ("src", "app", "tests"):
        for path in sorted((root / top).rglob("*")):
            if not path.is_file() or path.suffix not in SOURCE_SUFFIXES:
                continue
            relative = path.relative_to(root).as_posix()
            if relative.startswith(FREE_FOLDERS):
                continue
            if top == "src":
                own = owner_of(relative, libraries)
            elif top == "tests":
                own = tested_library(relative, libraries)
            else:
                own = None
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                quoted = match.group(1) is not None
                spelled = match.group(1) if quoted else match.group(2)
                header = None
                # A quoted include is looked for beside the file first: a
                # header of the same folder, or one reached by a relative
                # path ("../x.h"), which counts as that header's include.
                beside = (path.parent / spelled).resolve()
                if quoted and beside.is_file():
                    if not beside.is_relative_to(root.resolve()):
                        continue
                    header = beside.relative_to(root.resolve()).as_posix()
                else:
                    for include_root in ("src", ""):
                        candidate = (root / include_root / spelled) if include_root else root / spelled
                        if candidate.is_file():
                            header = candidate.relative_to(root).as_posix()
                            break
                if header is None:
                    continue
                target = owner_of(header, libraries)
                if target is None or target is own:
                    continue
                # The header as the library's public list spells it.
                if target.include_root():
                    spelled = header[len(target.include_root()) + 1:]
                else:
                    spelled = header
                line = text.count("\n", 0, match.start()) + 1
                where = f"{relative}:{line}"
                if spelled not in target.public:
                    needed[target.name].add(spelled)
                    faults.append(f"{where}: includes {spelled}, which {target.name} keeps to "
                                  f"itself (name it in zelmora_public_headers({target.name} ...) "
                                  f"if other libraries may use it)")
                if top == "src" and own is not None and target.name not in reach[own.name]:
                    faults.append(f"{where}: includes {spelled} of {target.name}, which "
                                  f"{own.name} does not link")

    if options.suggest:
        for name in sorted(needed):
            print(f"{by_name[name].folder}: " + " ".join(sorted(needed[name])))
        return 0
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) cross a library's boundary.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
