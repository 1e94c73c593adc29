#!/usr/bin/env python3
"""Times saving documents in the real program with the document register of
all documents open: the program starts on a copy of the data file (advanced
view, hints off) on a running X server without a window manager (DISPLAY, a
1400x1000 xvfb screen), the register is opened from the toolbar on all kinds
and all dates (as register_time.py does), and then

- edit: the first row's invoice is opened (double click), its agreement
  field changed and the editor's Save clicked;
- new: a new invoice is made from the main window's toolbar (number,
  customer, address, one line typed) and saved; the save asks once about the
  blank seller, and the time starts at the Yes.

Each time runs from the last click or key until the process's CPU time stops
moving (the editor closed, the data file written and the register's rows
brought up to date); printed are the wall time, the CPU time the program
used meanwhile, whether the editor closed, and the register's caption (its
document counts) afterwards. The clicks go to fixed places of the 1400x1000
screen, Polish interface; --shot saves a picture after each save to check
them.

Several executables alternate run by run, so that a busy machine weighs on
each alike.

usage: save_time.py [--runs N] [--shot PREFIX] <data file> <executable>...
"""
import argparse
import subprocess
import time

from register_time import (PERIOD_ALL, click, cpu_seconds, data_folder_template,
                           program_with_register, settle)

# Screen places (1400x1000, the register as register_time.py leaves it, the
# editor centred over it): the register's first row, the editor's agreement
# field, its Save button, the main window's "new" toolbar button and, in a
# new invoice's editor, the customer's name, the address and the first line's
# product name.
FIRST_ROW = (390, 302)
AGREEMENT = (386, 395)
SAVE = (1055, 787)
NEW_BUTTON = (28, 49)
CUSTOMER_NAME = (1003, 179)
CUSTOMER_ADDRESS = (947, 303)
FIRST_LINE = (362, 491)


def window_names():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                           capture_output=True, text=True).stdout.split()
    names = []
    for window in found:
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                              text=True).stdout.strip()
        if name:
            names.append(name)
    return names


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def timed(pid, action):
    before_cpu = cpu_seconds(pid)
    start = time.monotonic()
    action()
    ended, after_cpu = settle(pid)
    return ended - start, after_cpu - before_cpu


def edit_save(pid):
    click_double(FIRST_ROW)
    settle(pid)
    click(AGREEMENT)
    type_text("Umowa %d" % time.monotonic_ns())
    settle(pid, quiet=0.3)
    return timed(pid, lambda: click(SAVE))


def new_save(pid):
    click(NEW_BUTTON)
    settle(pid)
    type_text("FV N/%d" % (time.monotonic_ns() % 100000))
    click(CUSTOMER_NAME)
    type_text("Nowy Odbiorca")
    click(CUSTOMER_ADDRESS)
    type_text("ul. Krotka 1")
    click_double(FIRST_LINE)
    time.sleep(0.3)
    type_text("Towar X")
    key("Tab")
    settle(pid, quiet=0.3)
    click(SAVE)
    settle(pid, quiet=0.3)  # the question about the blank seller
    return timed(pid, lambda: key("Return"))


def click_double(place):
    subprocess.run(["xdotool", "mousemove", str(place[0]), str(place[1]), "click", "--repeat",
                    "2", "--delay", "80", "1"], check=True)


def run_once(executable, template, what, shot):
    with program_with_register(executable, template, "zelmora-save-") as process:
        click(PERIOD_ALL)
        settle(process.pid)
        wall, cpu = (edit_save if what == "edit" else new_save)(process.pid)
        names = window_names()
        editor_open = any(name.startswith("Faktura") for name in names)
        register = next((name for name in names if name.startswith("Zapisane")), "?")
        if shot:
            subprocess.run(["import", "-window", "root", shot], check=True)
        return wall, cpu, not editor_open, register


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--what", choices=["edit", "new"], default="edit")
    parser.add_argument("--shot", default="")
    parser.add_argument("data_file")
    parser.add_argument("executables", nargs="+")
    args = parser.parse_args()
    with data_folder_template(args.data_file) as template:
        for run in range(args.runs):
            for number, executable in enumerate(args.executables):
                shot = "%s-%d-%d.png" % (args.shot, number, run) if args.shot else ""
                wall, cpu, closed, register = run_once(executable, template, args.what, shot)
                print("%s %s: %.3f s wall, %.3f s CPU, editor %s, %s" %
                      (args.what, executable, wall, cpu, "closed" if closed else "OPEN", register),
                      flush=True)


if __name__ == "__main__":
    main()
