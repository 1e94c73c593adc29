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

Documents of invoices.dat begin with their one-byte kind. Their heads come in
two layouts: the newer one from FV180QPX08 on, and the older one before it,
whose fields arrived version by version ("until" marks a field that only the
older layout holds). A field of kind record or list holds other records of the
tables (parties, payment terms, lines), written in the document's version.

For every record of records.txt and documents.txt this writes, under
tests/legacy/fixtures:
  <name>.rec     the record as a file of its version holds it
  <name>.newest  the record as the newest layout writes it (valid records only)
and a seed of the record fuzz target, fuzz/corpus/legacy_record/<name>: one
byte naming the class, one byte with the version's ordinal, then <name>.rec.
Records of the classes that only live inside a document (lines, line states,
payment terms, the embedded remittance form) get no files of their own.

files.txt adds records used only inside whole files, and two blocks:
  file <name> <version id>      a container file: the version id (text; "id"
    records = a, b, ...         overrides the written one), the record count
    id = <text>                 (16 bits; "count" overrides the announced
    count = N                   number), 8 reserved bytes (written
  end                           as 0xA5, since FV160QPX07), then the records
                                in the file's version (raw values applied)
  archive <name>                an earlier backup: the id FV150QPX06BCK
    id = ...                    (text), four flag bytes (documents, products,
    flags = d, p, c, r          customers, currencies), the backup time
    time = <day count>          (double), then the containers: currencies
    currencies = <file> ...     and documents when both flags are 1,
  end                           products and customers when their flag is 1
and writes fixtures/<name>.dat and fixtures/<name>.bak, with fuzz seeds of
the same names led by the class bytes 6 (currencies), 7 (products), 8
(customers), 9 (invoices) and 10 (archive) and a version byte of 0.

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

NEWER_HEAD = "FV180QPX08"

# The document head of the newer layout.
HEAD_NEW = [
    ("Number", "text", None),
    ("IssueDate", "double", None),
    ("PlaceOfIssue", "text", None),
    ("Agreement", "text", None),
    ("PrintedBy", "byte", None),
    ("Duplicate", "byte", None),
    ("DuplicateDate", "double", None),
    ("Remarks", "text", None),
    ("Currency", "text", None),
    ("RecalcBetweenCurrencies", "byte", None),
    ("ExchangeRate", "money", None),
    ("Denominator", "int32", None),
    ("UndefinedRecipient", "byte", None),
    ("Language", "int32", None),
]
INVOICE_NEW = [
    ("Territoriality", "byte", None),
    ("Discount", "double", None),
    ("DiscountType", "byte", None),
    ("CashInIndex", "int32", None),
    ("CashOutIndex", "int32", None),
    ("RemittanceIndex", "int32", None),
]
# The whole invoice head of the older layout.
INVOICE_OLD = [
    ("OldForm", "record", "FV140QPX06"),
    ("Number", "text", None),
    ("IssueDate", "double", None),
    ("PlaceOfIssue", "text", None),
    ("Agreement", "text", None),
    ("PrintedBy", "byte", None),
    ("Duplicate", "byte", None),
    ("DuplicateDate", "double", None),
    ("Remarks", "text", "FV110QPX06"),
    ("Territoriality", "byte", "FV120QPX06"),
    ("Currency", "text", "FV120QPX06"),
    ("RecalcBetweenCurrencies", "byte", "FV120QPX06"),
    ("ExchangeRate", "money", "FV120QPX06"),
    ("Denominator", "int32", "FV161QPX07"),
    ("UndefinedRecipient", "byte", "FV120QPX06"),
    ("Language", "int32", "FV120QPX06"),
    ("Discount", "double", "FV161QPX07"),
    ("DiscountType", "byte", "FV161QPX07"),
    ("CashInIndex", "int32", NEWER_HEAD),
    ("CashOutIndex", "int32", NEWER_HEAD),
    ("RemittanceIndex", "int32", NEWER_HEAD),
]
SALE = [
    ("Seller", "record", None),
    ("Purchaser", "record", None),
    ("DateOfSale", "double", None),
    ("ContinuousSale", "byte", "FV120QPX06"),
    ("PaymentTerms", "record", None),
    ("SaleFlag", "byte", None),
    ("DelayedOwnershipTransfer", "byte", None),
    ("SaleMode1", "byte", "FV1401QP06"),
    ("SaleMode2", "byte", "FV150QPX06"),
]
CORRECTION = [
    ("CorrectedSeller", "record", None),
    ("CorrectedPurchaser", "record", None),
    ("CorrectedNumber", "text", None),
    ("CorrectedIssueDate", "double", None),
    ("CorrectedSaleDate", "double", None),
    ("CorrectedContinuousSale", "byte", "FV120QPX06"),
]
PAYMENT = [
    ("PrintWithParent", "byte", None),
    ("Remitter", "text", None),
    ("RemitterFromParent", "byte", None),
    ("Recipient", "text", None),
    ("RecipientFromParent", "byte", None),
    ("Amount", "money", None),
    ("AmountFromParent", "byte", None),
]
# A quantity: from FV161QPX07 on the value and the decimal flag, before it
# the value alone (the line being decimal).
QUANTITY = [("Quantity", "double", None), ("IsDecimal", "byte", "FV161QPX07")]
SIMPLE_LINE = [("Name", "text", None), ("Unit", "text", None)] + QUANTITY + [
    ("Price", "money", None),
    ("Discount", "double", "FV161QPX07"),
]

LAYOUTS.update({
    "old-form": [
        ("Amount", "money", None),
        ("Title", "text", None),
        ("PaymentMode", "byte", None),
        ("FormPurpose", "byte", None),
        ("PrintWithParent", "byte", None),
    ],
    # The payment type code: 6 stands for Skip (7) and 7 for Compensation (6).
    "payment-terms": [
        ("PaymentType", "paycode", None),
        ("PaymentDate", "double", None),
        ("TermKind", "byte", "FV151QPX07"),
        ("TermCount", "byte", "FV151QPX07"),
    ],
    "vat-line": LAYOUTS["product"] + QUANTITY,
    "receipt-line": SIMPLE_LINE,
    "margin-line": SIMPLE_LINE + [("Symbol", "text", None), ("TaxRate", "double", None)],
    "crt-state": [("Unit", "text", None)] + QUANTITY + [
        ("CalculationBase", "base", None),
        ("NetPrice", "money", None),
        ("GrossPrice", "money", None),
        ("TaxRate", "double", None),
        ("NetValue", "money", None),
        ("TaxAmount", "money", None),
        ("GrossValue", "money", None),
        ("Discount", "double", "FV161QPX07"),
    ],
    "crt-line": [
        ("Name", "text", None),
        ("Title", "text", None),
        ("Before", "record", None),
        ("After", "record", None),
    ],
})

# The fields of a document class after the invoice head.
DOCUMENT_TAILS = {
    "regular-invoice": SALE + [("Items", "list", None)],
    # The two fund rates are stored as the low 32 bits of their 8-byte values.
    "rr-invoice": SALE + [
        ("Items", "list", None),
        ("CompensateFund", "byte", "FV181VRK09"),
        ("Fund", "byte", "FV181VRK09"),
        ("FundCompensationMethod", "byte", "FV181VRK09"),
        ("FundNetPercent", "low32double", "FV181VRK09"),
        ("FundPerUnitRate", "low32money", "FV181VRK09"),
        ("ApproximateFundAmount", "byte", "FV182VRK09"),
    ],
    "daily-report": [
        ("ReportDate", "double", None),
        ("ReportMode", "byte", None),
        ("Seller", "record", None),
        ("Items", "list", None),
    ],
    "margin-invoice": SALE + [("Items", "list", None), ("MarginFlag", "byte", None)],
    "receipt": SALE + [("Items", "list", None)],
    "crt-invoice": CORRECTION + [("CorrectionText", "text", None), ("Items", "list", None)],
    "crt-note": CORRECTION + [
        ("Drawer", "record", None),
        ("Customer", "record", None),
        ("IncorrectData", "text", None),
        ("CorrectedData", "text", None),
    ],
}
PAYMENT_TAILS = {
    "cash-voucher": PAYMENT,
    "remittance-form": PAYMENT + [
        ("PaymentMode", "byte", None),
        ("RemittersAccount", "text", None),
        ("RecipientsAccount", "text", None),
        ("TransactionType", "byte", None),
        ("FormPurpose", "byte", None),
    ],
}
SUBRECORD_CLASSES = {"old-form", "payment-terms", "vat-line", "receipt-line", "margin-line",
                     "crt-state", "crt-line"}


# The embedded remittance form a document holds when its table says "-".
DEFAULT_OLD_FORM = {"name": "-", "class": "old-form", "raw": {}, "fields": {
    "Amount": "-10000", "Title": "", "PaymentMode": "1", "FormPurpose": "0",
    "PrintWithParent": "1"}}


def layout_of(cls, version):
    """The fields of a record of `cls` in a file of `version`, in order."""
    if cls in PAYMENT_TAILS:
        return [("Kind", "byte", None)] + HEAD_NEW + PAYMENT_TAILS[cls]
    if cls in DOCUMENT_TAILS:
        if present(NEWER_HEAD, version):
            head = HEAD_NEW + INVOICE_NEW
        else:
            head = INVOICE_OLD
        return [("Kind", "byte", None)] + head + DOCUMENT_TAILS[cls]
    return LAYOUTS[cls]


# What a field holds when its version does not store it.
DEFAULTS = {
    ("currency", "Denominator"): "1",
    ("product", "Discount"): "0",
    ("entity", "ExtraText"): "",
    ("entity", "Remarks"): "",
    ("entity", "Discount"): "0",
}
for _cls in list(DOCUMENT_TAILS) + ["vat-line", "receipt-line", "margin-line", "crt-state"]:
    DEFAULTS.update({
        (_cls, "OldForm"): "-",
        (_cls, "Remarks"): "",
        (_cls, "Territoriality"): "0",
        (_cls, "Currency"): "PLN",
        (_cls, "RecalcBetweenCurrencies"): "0",
        (_cls, "ExchangeRate"): "10000",
        (_cls, "Denominator"): "1",
        (_cls, "UndefinedRecipient"): "0",
        (_cls, "Language"): "0",
        (_cls, "Discount"): "0",
        (_cls, "DiscountType"): "0",
        (_cls, "CashInIndex"): "-1",
        (_cls, "CashOutIndex"): "-1",
        (_cls, "RemittanceIndex"): "-1",
        (_cls, "ContinuousSale"): "0",
        (_cls, "SaleMode1"): "0",
        (_cls, "SaleMode2"): "0",
        (_cls, "CorrectedContinuousSale"): "0",
        (_cls, "IsDecimal"): "1",
        (_cls, "CompensateFund"): "0",
        (_cls, "Fund"): "0",
        (_cls, "FundCompensationMethod"): "1",
        (_cls, "FundNetPercent"): "0.001",
        (_cls, "FundPerUnitRate"): "10",
        (_cls, "ApproximateFundAmount"): "1",
    })
DEFAULTS.update({("payment-terms", "TermKind"): "0", ("payment-terms", "TermCount"): "1"})

# The class byte of a fuzz seed.
CLASS_CODES = {"currency": 0, "product": 1, "quantity": 2, "entity": 3, "product-list": 4}
for _cls in list(DOCUMENT_TAILS) + list(PAYMENT_TAILS):
    CLASS_CODES[_cls] = 5  # a document: its kind byte picks the class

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


def parse(path, earlier=(), blocks=None):
    records = []
    current = None
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            words = stripped.split()
            if current is None and words[0] not in ("record", "file", "archive"):
                raise SystemExit(f"{path}:{number}: a line outside a record")
            if current is None and words[0] in ("file", "archive"):
                current = {"block": words[0], "name": words[1],
                           "version": words[2] if len(words) > 2 else None, "values": {}}
            elif current is not None and "block" in current:
                if words[0] == "end":
                    blocks.append(current)
                    current = None
                else:
                    name, _, value = stripped.partition("=")
                    current["values"][name.strip()] = value.strip()
            elif words[0] == "record":
                current = {"name": words[1], "class": words[2], "version": words[3],
                           "fields": {}, "raw": {}, "invalid": False}
                if len(words) == 6 and words[4] == "like":
                    base = next(r for r in list(earlier) + records if r["name"] == words[5])
                    current["fields"] = dict(base["fields"])
                    current["raw"] = dict(base["raw"])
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
                    current["raw"][name[4:].strip()] = value
                else:
                    current["fields"][name] = value
    return records


def present(since, version):
    return since is None or VERSIONS.index(version) >= VERSIONS.index(since)


def double_bits(value):
    if value.startswith("bits:"):
        return int(value[5:], 16)
    return struct.unpack("<Q", struct.pack("<d", float(value)))[0]


PAYMENT_CODES = {6: 7, 7: 6}


def field_bytes(kind, value):
    if kind == "low32double":
        return struct.pack("<I", double_bits(value) & 0xFFFFFFFF)
    if kind == "low32money":
        return struct.pack("<I", int(value) & 0xFFFFFFFF)
    if kind == "paycode":
        return struct.pack("<B", PAYMENT_CODES.get(int(value), int(value)))
    if kind == "double":
        return struct.pack("<Q", double_bits(value))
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
    for field, kind, since in layout_of(cls, version):
        value = record["fields"][field]
        if not present(since, version):
            if value != DEFAULTS[(cls, field)]:
                raise SystemExit(f"{record['name']}: {field} is not stored by {version} "
                                 "and must hold its default")
            continue
        if kind == "record" and value == "-":
            out += record_bytes(DEFAULT_OLD_FORM, version, by_name, use_raw)
        elif kind == "record":
            out += record_bytes(by_name[value], version, by_name, use_raw)
        elif kind == "list":
            items = [item.strip() for item in value.split(",") if item.strip()]
            out += struct.pack("<H", len(items))
            for item in items:
                out += record_bytes(by_name[item], version, by_name, use_raw)
        elif use_raw and field in record["raw"]:
            raw = record["raw"][field]
            out += struct.pack("<B", int(raw)) if kind == "base" else field_bytes(kind, raw)
        else:
            out += field_bytes(kind, value)
    return out


def wanted_files(records):
    by_name = {record["name"]: record for record in records}
    files = {}
    for record in records:
        if record["class"] in SUBRECORD_CLASSES:
            continue
        name = record["name"]
        data = record_bytes(record, record["version"], by_name, True)
        files[os.path.join(FIXTURES, name + ".rec")] = data
        if not record["invalid"]:
            files[os.path.join(FIXTURES, name + ".newest")] = record_bytes(record, NEWEST, by_name, False)
        seed = bytes([CLASS_CODES[record["class"]], VERSIONS.index(record["version"])]) + data
        files[os.path.join(SEEDS, name)] = seed
    return files


ARCHIVE_ID = "FV150QPX06BCK"
CONTAINER_CODES = {"currency": 6, "product": 7, "entity": 8}


def names(value):
    return [item.strip() for item in value.split(",") if item.strip()]


def container_bytes(block, by_name):
    version = block["version"]
    items = names(block["values"].get("records", ""))
    count = int(block["values"].get("count", len(items)))
    out = field_bytes("text", block["values"].get("id", version)) + struct.pack("<H", count)
    if present("FV160QPX07", version):
        out += b"\xa5" * 8
    for item in items:
        out += record_bytes(by_name[item], version, by_name, True)
    return out


def container_code(block, by_name):
    items = names(block["values"].get("records", ""))
    if not items:
        return 9
    return CONTAINER_CODES.get(by_name[items[0]]["class"], 9)


def archive_bytes(block, blocks_by_name, by_name):
    values = block["values"]
    flags = [int(flag) for flag in names(values["flags"])]
    out = field_bytes("text", values.get("id", ARCHIVE_ID)) + bytes(flags)
    out += field_bytes("double", values["time"])
    documents, products, customers, currencies = flags
    if documents == 1 and currencies == 1:
        out += container_bytes(blocks_by_name[values["currencies"]], by_name)
        out += container_bytes(blocks_by_name[values["documents"]], by_name)
    if products == 1:
        out += container_bytes(blocks_by_name[values["products"]], by_name)
    if customers == 1:
        out += container_bytes(blocks_by_name[values["customers"]], by_name)
    return out


def whole_files(records, blocks):
    by_name = {record["name"]: record for record in records}
    blocks_by_name = {block["name"]: block for block in blocks}
    files = {}
    for block in blocks:
        if block["block"] == "file":
            data = container_bytes(block, by_name)
            name = block["name"] + ".dat"
            code = container_code(block, by_name)
        else:
            data = archive_bytes(block, blocks_by_name, by_name)
            name = block["name"] + ".bak"
            code = 10
        files[os.path.join(FIXTURES, name)] = data
        files[os.path.join(SEEDS, name)] = bytes([code, 0]) + data
    return files


def main():
    check = "--check" in sys.argv[1:]
    records = []
    for table in ("records.txt", "documents.txt"):
        records += parse(os.path.join(HERE, table))
    files = wanted_files(records)
    blocks = []
    file_records = parse(os.path.join(HERE, "files.txt"), records, blocks)
    files.update(whole_files(records + file_records, blocks))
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
    for folder, ending in ((FIXTURES, (".rec", ".newest", ".dat", ".bak")), (SEEDS, None)):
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
