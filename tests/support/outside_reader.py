#!/usr/bin/env python3
"""Reads an exported report as a program other than ours would, and prints
what it found as JSON, so that a test can compare it with what it meant to
write.

    outside_reader.py csv FILE [DELIMITER [ENCODING]]
        {"rows": [[cell, ...], ...]}           (python's csv module)
    outside_reader.py workbook FILE
        {"sheets": [{"name", "columns": [{"index", "width"}],
                     "rows": [[{"type", "text"} | null, ...]]}]}
                                                (xml.etree, SpreadsheetML)
    outside_reader.py html FILE
        {"lang", "title", "tables": [[{"header": bool, "cells": [...]}]]}
                                                (html5lib, as a browser parses)

A file the reader cannot read ends the script with its error on stderr and
exit status 1.
"""

import csv
import json
import sys
import xml.etree.ElementTree as ET

SS = "urn:schemas-microsoft-com:office:spreadsheet"


def read_csv(path, delimiter=",", encoding="utf-8-sig"):
    with open(path, newline="", encoding=encoding) as f:
        return {"rows": [row for row in csv.reader(f, delimiter=delimiter, strict=True)]}


def read_workbook(path):
    root = ET.parse(path).getroot()
    if root.tag != "{%s}Workbook" % SS:
        raise ValueError("not a workbook: " + root.tag)
    sheets = []
    for sheet in root.findall("{%s}Worksheet" % SS):
        table = sheet.find("{%s}Table" % SS)
        columns = []
        rows = []
        if table is not None:
            for column in table.findall("{%s}Column" % SS):
                columns.append({"index": int(column.get("{%s}Index" % SS, "0")),
                                "width": column.get("{%s}Width" % SS)})
            for row in table.findall("{%s}Row" % SS):
                cells = []
                for cell in row.findall("{%s}Cell" % SS):
                    index = cell.get("{%s}Index" % SS)
                    if index is not None:
                        while len(cells) + 1 < int(index):
                            cells.append(None)
                    data = cell.find("{%s}Data" % SS)
                    if data is None:
                        cells.append(None)
                    else:
                        cells.append({"type": data.get("{%s}Type" % SS),
                                      "text": data.text or ""})
                rows.append(cells)
        sheets.append({"name": sheet.get("{%s}Name" % SS), "columns": columns, "rows": rows})
    return {"sheets": sheets}


def read_html(path):
    import html5lib

    with open(path, "rb") as f:
        document = html5lib.parse(f, namespaceHTMLElements=False)
    html = document if document.tag == "html" else document.find("html")
    title = document.find(".//title")
    tables = []
    for table in document.iter("table"):
        rows = []
        for tr in table.iter("tr"):
            cells = [c for c in tr if c.tag in ("td", "th")]
            rows.append({"header": bool(cells) and all(c.tag == "th" for c in cells),
                         "cells": ["".join(c.itertext()) for c in cells]})
        tables.append(rows)
    return {"lang": html.get("lang"),
            "title": "".join(title.itertext()) if title is not None else None,
            "tables": tables}


def main(argv):
    kind, path = argv[1], argv[2]
    if kind == "csv":
        result = read_csv(path, *argv[3:5])
    elif kind == "workbook":
        result = read_workbook(path)
    elif kind == "html":
        result = read_html(path)
    else:
        raise ValueError("unknown kind " + kind)
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    try:
        main(sys.argv)
    except Exception as error:  # the test shows what the reader said
        print("%s: %s" % (type(error).__name__, error), file=sys.stderr)
        sys.exit(1)
