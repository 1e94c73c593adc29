#!/usr/bin/env python3
"""Writes the byte fixtures of the earlier-data record tests from records.txt.

The earlier data files are little-endian streams of fixed-width fields:
  text    a 16-bit unsigned byte count, then that many bytes in code page 1250
  money   a signed 64-bit count of ten-thousandths
  double  an 8-byte IEEE 754 number (dates are day counts from 1899-12-30)
  int32   a signed 32-bit integer
  byte    one unsigned byte
A field added by a later version is present only in files of that version or
newer (the "since" column below); the newest layout holds every field.

For every record of records.txt this writes, under tests/legacy/fixtures:
  <name>.rec     the record as a file of its version holds it
  <name>.newest  the record as the newest layout writes it (valid records only)
and a seed of the record fuzz target, fuzz/corpus/legacy_record/<name>: one
byte naming the class, one byte with the version's ordinal, then <name>.rec.

Usage: make_legacy_fixtures.py [--check]
With --check nothing is written; the exit status is 1 when a committed file
differs from what would be written, or one is missing or left over.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURES = os.path.join(HERE, "fixtures")
SEEDS = os.path.join(ROOT, "fuzz", "corpus", "legacy_record")

# Version ids, oldest first; the position is the ordinal.
VERSIONS = [
    "FV100QPX05", "FV110QPX06", "FV120QPX06", "FV1201QP06", "FV140QPX06",
    "FV1401QP06", "FV150QPX06", "FV151QPX07", "FV160QPX07", "FV161QPX07",
    "FV180QPX08", "FV181VRK09", "FV182VRK09",
]
NEWEST = VERSIONS[-1]

# Layouts: (field, kind, since version or None for every version), in order.
LAYOUTS = {
    "currency": [
        ("Name", "text", None),
        ("Sign", "text", None),
        ("ISOCode", "text", None),
        ("NameForm1", "text", None),
        ("NameForm2to4", "text", None),
        ("NameForm5up", "text", None),
        ("EnglishName", "text", None),
        ("Rate", "money", None),
        ("Denominator", "int32", "FV161QPX07"),
    ],
    "product": [
        ("Name", "text", None),
        ("Symbol", "text", None),
        ("Unit", "text", None),
        ("NetPrice", "money", None),
        ("GrossPrice", "money", None),
        ("TaxRate", "double", None),
        ("CalculationBase", "base", None),
        ("Discount", "double", "FV161QPX07"),
    ],
    "quantity": [
        ("Value", "double", None),
        ("IsDecimal", "byte", None),
    ],
    "entity": [
        ("Name", "text", None),
        ("NIP", "text", None),
        ("Address", "text", None),
        ("Phone", "text", None),
        ("Account", "text", None),
        ("REGON", "text", None),
        ("KRS", "text", None),
        ("PESEL", "text", None),
        ("IdNumber", "text", None),
        ("IdIssuer", "text", None),
        ("IdDate", "double", None),
        ("Category", "byte", None),
        ("ExtraText", "text", "FV1201QP06"),
        ("Remarks", "text", "FV1201QP06"),
        ("Discount", "double", "FV161QPX07"),
    ],
}

# What a field holds when its version does not store it.
DEFAULTS = {
    ("currency", "Denominator"): "1",
    ("product", "Discount"): "0",
    ("entity", "ExtraText"): "",
    ("entity", "Remarks"): "",
    ("entity", "Discount"): "0",
}

# The class byte of a fuzz seed.
CLASS_CODES = {"currency": 0, "product": 1, "quantity": 2, "entity": 3, "product-list": 4}

# The calculation base in memory (0 none, 1 by net, 2 by gross) and its byte:
# 0 by net, 1 by gross; none is written as 255 (any byte but 0 and 1 reads
# as none).
BASE_BYTES = {0: 255, 1: 0, 2: 1}


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"r": "\r", "n": "\n", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def parse(path):
    records = []
    current = None
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            words = stripped.split()
            if current is None and words[0] != "record":
                raise SystemExit(f"{path}:{number}: a line outside a record")
            if words[0] == "record":
                current = {"name": words[1], "class": words[2], "version": words[3],
                           "fields": {}, "raw": {}, "invalid": False}
            elif words[0] == "end":
                records.append(current)
                current = None
            elif stripped == "expect invalid":
                current["invalid"] = True
            else:
                name, _, value = stripped.partition("=")
                name = name.strip()
                value = unescape(value[1:] if value.startswith(" ") else value)
                if name.startswith("raw "):
                    current["raw"][name[4:].strip()] = int(value)
                else:
                    current["fields"][name] = value
    return records


def present(since, version):
    return since is None or VERSIONS.index(version) >= VERSIONS.index(since)


def field_bytes(kind, value):
    if kind == "text":
        data = value.encode("cp1250")
        return struct.pack("<H", len(data)) + data
    if kind == "money":
        return struct.pack("<q", int(value))
    if kind == "double":
        return struct.pack("<d", float(value))
    if kind == "int32":
        return struct.pack("<i", int(value))
    if kind == "byte":
        return struct.pack("<B", int(value))
    if kind == "base":
        return struct.pack("<B", BASE_BYTES[int(value)])
    raise ValueError(kind)


def record_bytes(record, version, by_name, use_raw):
    cls = record["class"]
    if cls == "product-list":
        items = [item.strip() for item in record["fields"]["Items"].split(",") if item.strip()]
        out = struct.pack("<H", len(items))
        for item in items:
            if by_name[item]["version"] != record["version"]:
                raise SystemExit(f"{record['name']}: item {item} is of another version")
            out += record_bytes(by_name[item], version, by_name, use_raw)
        return out
    out = b""
    for field, kind, since in LAYOUTS[cls]:
        value = record["fields"][field]
        if not present(since, version):
            if value != DEFAULTS[(cls, field)]:
                raise SystemExit(f"{record['name']}: {field} is not stored by {version} "
                                 "and must hold its default")
            continue
        if use_raw and field in record["raw"]:
            out += struct.pack("<B", record["raw"][field])
        else:
            out += field_bytes(kind, value)
    return out


def wanted_files(records):
    by_name = {record["name"]: record for record in records}
    files = {}
    for record in records:
        name = record["name"]
        data = record_bytes(record, record["version"], by_name, True)
        files[os.path.join(FIXTURES, name + ".rec")] = data
        if not record["invalid"]:
            files[os.path.join(FIXTURES, name + ".newest")] = record_bytes(record, NEWEST, by_name, False)
        seed = bytes([CLASS_CODES[record["class"]], VERSIONS.index(record["version"])]) + data
        files[os.path.join(SEEDS, name)] = seed
    return files


def main():
    check = "--check" in sys.argv[1:]
    files = wanted_files(parse(os.path.join(HERE, "records.txt")))
    stale = []
    for path, data in sorted(files.items()):
        current = None
        if os.path.exists(path):
            with open(path, "rb") as existing:
                current = existing.read()
        if current == data:
            continue
        stale.append(path)
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(data)
    for folder, ending in ((FIXTURES, (".rec", ".newest")), (SEEDS, None)):
        if not os.path.isdir(folder):
            continue
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if (ending is None or entry.endswith(ending)) and path not in files:
                stale.append(path)
                if not check:
                    os.remove(path)
    if check and stale:
        for path in stale:
            print("stale fixture:", os.path.relpath(path, ROOT))
        print("Run tests/legacy/make_legacy_fixtures.py to write them again.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
