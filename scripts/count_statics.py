#!/usr/bin/env python3
"""Counts the mutable process-wide statics of the program's libraries.

Reads the object files the test build compiles file by file (build/test by
default; `cmake --preset test && ninja -C build/test zelmora` first) and
lists every variable the compiler placed in writable static storage (the
.bss and .data sections and their thread-local and relocated kinds, not
.rodata or .data.rel.ro): namespace-scope variables, static data members
and function-local statics. Each is named once, with the object that
defines it first; what the compiler or the sanitizers add (guard variables,
ASan's and UBSan's own data) and the statics of the standard library and Qt
instantiated in our objects are left out, and so are the variables
declared const or constexpr that are built when the program starts (a
const std::vector lies in .bss too): the declaration is looked up in the
object's source file, else in the sources under src/.

    python3 scripts/count_statics.py [build folder] [--list]
"""

import pathlib
import re
import subprocess
import sys

MUTABLE = re.compile(r"^\.(bss|data|tbss|tdata)(\.|$)")
READ_ONLY = re.compile(r"^\.data\.rel\.ro(\.|$)")
SKIPPED_SYMBOLS = re.compile(r"^(_ZGV|__odr_asan|__asan|__ubsan|__tls_guard|DW\.ref\.|qt_version_tag|\.L)")
FOREIGN = re.compile(r"^(std::|__gnu_cxx::|__cxxabiv1::|__pstl::|Q[A-Za-z]*(<|::)|QtPrivate::|"
                     r"qt_|guard variable|vtable|typeinfo)")


def sections(obj):
    text = subprocess.run(["readelf", "-SW", str(obj)], capture_output=True, text=True).stdout
    found = {}
    for line in text.splitlines():
        m = re.match(r"\s*\[\s*(\d+)\]\s+(\S+)", line)
        if m:
            found[m.group(1)] = m.group(2)
    return found


def statics(obj):
    names = sections(obj)
    text = subprocess.run(["readelf", "-sW", str(obj)], capture_output=True, text=True).stdout
    for line in text.splitlines():
        parts = line.split()
        if len(parts) < 8 or parts[3] not in ("OBJECT", "TLS"):
            continue
        section = names.get(parts[6], "")
        if not MUTABLE.match(section) or READ_ONLY.match(section):
            continue
        if SKIPPED_SYMBOLS.match(parts[7]):
            continue
        yield parts[7]


CONST_PREFIX = re.compile(r"^\s*(?:(?:static|inline|thread_local|extern)\s+)*(?:const|constexpr)\b")
CONST_BEFORE = re.compile(r"\bconst\s*[*&]?\s*$")


def declaration_is_const(name, local, source, tree):
    """Whether the variable `name` is declared const where it is declared:
    in `source` (the object's own file) or, failing that, in a source under
    `tree` that declares a static of that name."""
    word = re.compile(r"(?P<name>\b" + re.escape(name) + r")\b\s*(\[[^\]]*\]\s*)?(=|;|\{|\()")
    if local:
        word = re.compile(r"\bstatic\b.*" + word.pattern)
    candidates = [source] if source.exists() else []
    candidates += [p for p in sorted(tree.rglob("*")) if p.suffix in (".h", ".cpp") and p != source]
    for path in candidates:
        for line in path.read_text(errors="replace").splitlines():
            m = word.search(line)
            if not m or line.lstrip().startswith(("//", "return", "if", "for", "while")):
                continue
            prefix = line[:m.start("name")]
            if "(" in prefix and not re.search(r"\bstatic\b", prefix):
                continue  # a call or a parameter, not a declaration
            # Through a pointer what counts is what it points to: `T* const p =
            # new T` keeps a T that changes, `const T* p` one that does not
            # (though p itself may be pointed elsewhere).
            if "*" in prefix:
                pointee_const = bool(CONST_PREFIX.match(prefix.split("*")[0]))
                pointer_const = bool(CONST_BEFORE.search(prefix))
                return pointee_const and pointer_const
            return bool(CONST_PREFIX.match(prefix) or CONST_BEFORE.search(prefix))
    return False


def source_of(obj, build, root):
    parts = list(obj.relative_to(build).parts)
    parts = [p for p in parts if p != "CMakeFiles" and not p.endswith(".dir")]
    return root.joinpath(*parts).with_suffix("")  # x.cpp.o -> x.cpp


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = pathlib.Path(args[0] if args else "build/test")
    objects = sorted(p for p in (build / "src").rglob("*.o")
                     if "header_check" not in p.parts and not any(
                         part.endswith("_autogen") for part in p.parts))
    if not objects:
        sys.exit(f"no object files under {build / 'src'}: build the program there first")
    first = {}
    for obj in objects:
        for symbol in statics(obj):
            first.setdefault(symbol, obj)
    mangled = sorted(first)
    demangled = subprocess.run(["c++filt"], input="\n".join(mangled), capture_output=True,
                               text=True).stdout.splitlines()
    root = pathlib.Path(__file__).resolve().parent.parent
    rows = []
    for symbol, name in zip(mangled, demangled):
        plain = name.replace("(anonymous namespace)::", "")
        if FOREIGN.match(plain):
            continue
        source = source_of(first[symbol], build, root)
        variable = re.sub(r"\[abi:[^\]]*\]", "", plain).rsplit("::", 1)[-1]
        local = re.search(r"\)( const)?::[^:]+$", plain) is not None
        if declaration_is_const(variable, local, source, root / "src"):
            continue
        rows.append((str(source.relative_to(root)), name))
    rows.sort()
    if "--list" in sys.argv:
        for source, name in rows:
            print(f"{source}: {name}")
    print(f"{len(rows)} mutable process-wide statics")


if __name__ == "__main__":
    main()
