#!/usr/bin/env python3
"""Counts the instructions of the named spans of a benchmark that dumps each
span apart through callgrind's client requests (bench_editor_typing): runs
each executable under valgrind's callgrind with instrumentation off until a
span starts, reads every dump's trigger (the span's name) and its total
instructions, and prints per span the median of its dumps for each
executable side by side, with the ratio of each to the first.

Several executables (the same benchmark of two builds) are run one after
the other with the same arguments; instruction counts do not move with the
machine's load, so one run of each is enough. With --apart FUNCTION the
instructions spent inside that function (inclusive, e.g. "MsgBox(" for the
message boxes a span shows) are printed as well, and the span without them.

usage: callgrind_spans.py [--args "ARGS"] [--apart FUNCTION] EXECUTABLE...
"""
import argparse
import glob
import os
import re
import statistics
import subprocess
import tempfile


def inside(path, function):
    """The inclusive instructions of the function in the dump; 0 when it
    was not called."""
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", path],
                               capture_output=True, text=True).stdout
    for line in annotated.splitlines():
        if function in line:
            match = re.match(r"\s*([\d,]+)", line)
            if match:
                return int(match.group(1).replace(",", ""))
    return 0


def spans_of(executable, args, apart=None):
    """The instruction counts of each span's dumps, by span name (with
    `apart`, pairs of the count and the function's part of it)."""
    folder = tempfile.mkdtemp(prefix="callgrind-spans-")
    out = os.path.join(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--instr-atstart=no",
                    "--callgrind-out-file=" + out, executable] + args,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    spans = {}
    for path in glob.glob(out + "*"):
        name, total = None, None
        with open(path, encoding="utf-8", errors="replace") as dump:
            for line in dump:
                match = re.match(r"desc: Trigger: Client Request: (.*)", line)
                if match:
                    name = match.group(1).strip()
                match = re.match(r"(?:summary|totals): (\d+)", line)
                if match:
                    total = int(match.group(1))
        if name is not None and total is not None:
            spans.setdefault(name, []).append(
                (total, inside(path, apart)) if apart else (total, 0))
        os.remove(path)
    os.rmdir(folder)
    return spans


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--args", default="", help="the benchmark's arguments")
    parser.add_argument("--apart", default=None, help="a function whose part is shown apart")
    parser.add_argument("executables", nargs="+")
    options = parser.parse_args()
    results = [spans_of(executable, options.args.split(), options.apart)
               for executable in options.executables]
    names = []
    for result in results:
        for name in result:
            if name not in names:
                names.append(name)
    print("instructions (median of each span's dumps; ratio to the first executable)")
    rows = []
    for name in names:
        rows.append((name, [[total for total, _ in result.get(name, [])] for result in results]))
        if options.apart and any(part for result in results
                                 for _, part in result.get(name, [])):
            rows.append(("  of which " + options.apart,
                         [[part for _, part in result.get(name, [])] for result in results]))
            rows.append(("  without it",
                         [[total - part for total, part in result.get(name, [])]
                          for result in results]))
    for name, columns in rows:
        cells = []
        first = None
        for counts in columns:
            if not counts:
                cells.append("%24s" % "-")
                continue
            median = statistics.median(counts)
            if first is None:
                first = median
                cells.append("%14d (n=%3d)  " % (median, len(counts)))
            else:
                cells.append("%14d (%.2f)  " % (median, median / first if first else 0))
        print("  %-30s %s" % (name, "".join(cells)))

if __name__ == "__main__":
    main()
