#!/usr/bin/env python3
"""Checks docs/ARCHITECTURE.md against the code, so that it says what is
there:

  - it renders as written: a title heading, every heading a heading, every
    link to a section of it finds the section, no path in a code span broken
    by spaces (`src / shell`), no sentence run into the next (what a C++
    formatter run over a Markdown file leaves; the same is checked in every
    Markdown file of the tree);
  - every file and folder it names exists, and every class, function or
    constant it names in a code span is a word of the code;
  - the libraries: each folder of src/ that is a library has its row in the
    table of layers, and each row names a folder that is one; the platform's
    libraries it lists are those of src/platform/;
  - the counts it gives are the code's: window classes and Designer files
    (scripts/count_windows.py), stores, built-in currencies, code pages,
    document kinds, unity batch sizes.

Fails naming the line of the document and what differs.

    python3 scripts/check_architecture_doc.py [source root]
"""

import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1])
sys.path.insert(0, str(ROOT / "scripts"))
import count_windows  # noqa: E402

DOC = "docs/ARCHITECTURE.md"

# Code spans that name no file of the tree: what the program or the build
# makes when it runs, and the placeholders of an explanation.
NOT_IN_TREE = {"zm.ini", "zm.dat", "Hints/", "Help/", "build/", "x.cpp", "x.h"}
# Code spans that look like names and are parts of names: suffixes of the
# naming scheme, the framework libraries' suffixes, test binaries whose names
# CMake puts together.
NOT_WORDS = {"Wnd", "_network", "_objects", "_storage", "framework_core_tests",
             "framework_storage_tests"}

FILE_SPAN = re.compile(
    r"[\w.-]+(?:/[\w.-]+)*\.(?:h|cpp|py|sh|md|cmake|in|json|ui|txt|lng|dlng|csv|markup)"
    r"|[\w.-]+(?:/[\w.-]+)*/")
NAME_SPAN = re.compile(r"([A-Za-z_]\w*(?:::[A-Za-z_]\w*)*)(?:\(\))?")


def read(path):
    return (ROOT / path).read_text(encoding="utf-8")


def tracked_files():
    listed = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z"], capture_output=True,
                            text=True)
    if listed.returncode == 0 and listed.stdout:
        names = [name for name in listed.stdout.split("\0") if name]
        return [name for name in names if (ROOT / name).is_file()]
    return [path.relative_to(ROOT).as_posix() for path in ROOT.rglob("*")
            if path.is_file() and not path.relative_to(ROOT).as_posix().startswith(("build/", ".git/"))]


def outside_code_blocks(text):
    """The document's lines, numbered from 1, with those inside fenced code
    blocks left out."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line


def line_of(text, at):
    return text.count("\n", 0, at) + 1


def slug(heading):
    """The anchor a Markdown renderer gives a heading."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def rendering_faults(path, text):
    faults = []
    lines = list(outside_code_blocks(text))
    if path == DOC and (not lines or not lines[0][1].startswith("# ")):
        faults.append(f"{path}:1: the title is no heading (\"# Title\")")
    anchors = set()
    for number, line in lines:
        if re.match(r"#+[^#\s]", line):
            faults.append(f"{path}:{number}: a heading without a space after its #: {line[:40]!r}")
        heading = re.match(r"#+\s+(.*)", line)
        if heading:
            anchors.add(slug(heading.group(1)))
        # (The benchmark notes indent their tables on purpose.)
        if path == DOC and re.match(r" {8,}\S", line):
            faults.append(f"{path}:{number}: indented as code by a formatter: {line.strip()[:50]!r}")
        prose = re.sub(r"`[^`]*`", "``", line)
        joined = re.search(r"[a-z)][.;:][A-Z][a-z]", re.sub(r"\b(?:e\.g|i\.e)\.", "", prose))
        if joined:
            faults.append(f"{path}:{number}: two sentences run together: "
                          f"{prose[max(0, joined.start() - 20):joined.end() + 20]!r}")
    for match in re.finditer(r"`([^`\n]+)`", text):
        if re.search(r"\w /|/ \w", match.group(1)) and "/" in match.group(1).replace(" / ", "/"):
            if re.fullmatch(r"[\w.<>-]+(?: / [\w.<>-]+)+ ?/?", match.group(1)):
                faults.append(f"{path}:{line_of(text, match.start())}: a path broken by spaces: "
                              f"`{match.group(1)}`")
    for match in re.finditer(r"\]\(#([^)]*)\)", text):
        if match.group(1) not in anchors:
            faults.append(f"{path}:{line_of(text, match.start())}: the link to #{match.group(1)} "
                          f"finds no heading")
    return faults


def naming_faults(text, files):
    folders = set()
    for name in files:
        parts = name.split("/")
        for end in range(1, len(parts)):
            folders.add("/".join(parts[:end]) + "/")
    words = set()
    for name in files:
        if name.startswith(("src/", "tests/", "app/", "bench/", "fuzz/", "scripts/", "cmake/",
                            "resources/")) or name.endswith(("CMakeLists.txt", ".json")):
            words.update(re.findall(r"[A-Za-z_]\w*",
                                    (ROOT / name).read_text(encoding="utf-8", errors="replace")))
    faults = []
    for match in re.finditer(r"`([^`\n]+)`", text):
        span = match.group(1)
        where = f"{DOC}:{line_of(text, match.start())}"
        if span in NOT_IN_TREE or span in NOT_WORDS:
            continue
        if FILE_SPAN.fullmatch(span):
            if span.endswith("/"):
                found = span in folders or any(folder.endswith("/" + span) for folder in folders)
            else:
                found = any(name == span or name.endswith("/" + span) for name in files)
            if not found:
                faults.append(f"{where}: names `{span}`, which is no file or folder of the tree")
            continue
        name = NAME_SPAN.fullmatch(span)
        if name:
            for part in name.group(1).split("::"):
                if part not in words:
                    faults.append(f"{where}: names `{span}`, but `{part}` is in no file of the code")
    return faults


def library_faults(text):
    faults = []
    rows = {}
    for number, line in outside_code_blocks(text):
        row = re.match(r"\| `(src/[\w/]+/|app/main\.cpp|resources/)` \|", line)
        if row:
            rows[row.group(1)] = (number, line)
    folders = re.search(r"foreach\(dir ([\w ]+)\)", read("src/CMakeLists.txt")).group(1).split()
    for folder in folders:
        if (ROOT / "src" / folder / "CMakeLists.txt").exists() and f"src/{folder}/" not in rows:
            faults.append(f"{DOC}: the table of layers has no row for src/{folder}/, a library")
    for row, (number, _) in rows.items():
        if row.startswith("src/") and not (ROOT / row / "CMakeLists.txt").exists():
            faults.append(f"{DOC}:{number}: the table of layers has a row for {row}, which is no "
                          f"library folder")
    platform = re.search(r"foreach\(dir ([\w ]+)\)", read("src/platform/CMakeLists.txt")).group(1)
    platform = {name for name in platform.split()
                if (ROOT / "src/platform" / name / "CMakeLists.txt").exists()}
    if "src/platform/" in rows:
        number, line = rows["src/platform/"]
        described = set(re.findall(r"`([a-z]+)`", line.split("|")[2]))
        if described != platform:
            faults.append(f"{DOC}:{number}: the platform row lists the libraries "
                          f"{sorted(described)}; src/platform/ has {sorted(platform)}")
    return faults


def count_in(pattern, text, what):
    match = re.search(pattern, text)
    if not match:
        raise SystemExit(f"check_architecture_doc.py: no {what} found in the code ({pattern})")
    return int(match.group(1))


def counts():
    """(what, pattern in the document whose group 1 is the count, the code's count)"""
    catalogue = read("src/database/store_catalogue.cpp")
    currencies = [line for line in read("resources/currencies.csv").splitlines() if line.strip()]
    return [
        ("window classes", r"The program has (\d+) window classes",
         len(count_windows.window_classes())),
        ("Designer files", r"(\d+) of its windows, frames\s+and pages are laid out in a Designer",
         len(count_windows.designer_files())),
        ("stores", r"the catalogue of the (\d+) stores",
         count_in(r"std::array<TStoreCatalogueRow, (\d+)> kCatalogue", catalogue, "store catalogue")),
        ("built-in currencies", r"the built-in list of (\d+) currencies", len(currencies)),
        ("code pages", r"CSV export and import in (\d+) code pages",
         count_in(r"static_assert\(std::size\(kCodePages\) == (\d+)\)",
                  read("src/platform/textconv/codepages.cpp"), "code page table")),
        ("document kinds", r"over the stored number 1 to (\d+)",
         count_in(r"kDocRemittance = (\d+)", read("src/model/document_kind.h"), "last kind")),
        ("library batch size", r"unity batches hold (\d+) files",
         count_in(r"ZELMORA_LIBRARY_BATCH_SIZE (\d+) CACHE", read("CMakeLists.txt"), "batch size")),
        ("window test batch size", r"`UNITY_BUILD_BATCH_SIZE (\d+)`",
         count_in(r"set\(ARG_BATCH_SIZE (\d+)\)", read("cmake/ZelmoraTargets.cmake"),
                  "window test batch size")),
    ]


def count_faults(text):
    faults = []
    for what, pattern, actual in counts():
        found = list(re.finditer(pattern, text))
        if not found:
            faults.append(f"{DOC}: no longer gives the count of {what} (/{pattern}/): update "
                          f"scripts/check_architecture_doc.py with it")
        for match in found:
            if int(match.group(1)) != actual:
                faults.append(f"{DOC}:{line_of(text, match.start())}: says {match.group(1)} "
                              f"{what}; the code has {actual}")
    return faults


def main():
    files = tracked_files()
    text = read(DOC)
    faults = []
    for name in files:
        if name.endswith(".md"):
            faults += rendering_faults(name, read(name))
    faults += naming_faults(text, files)
    faults += library_faults(text)
    faults += count_faults(text)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} place(s) where the documents and the code differ.", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
