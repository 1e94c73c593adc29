#!/usr/bin/env python3
"""The real program converting an earlier version's data files of which the
products file is cut short in its last record and the documents file is a
folder, under an X server of its own (run through xvfb-run). The folder is
asked about as a file that cannot be read; Enter stops the conversion: the
program ends, no data file is written, the earlier files stay byte for byte,
and the next start offers the conversion again. Answered "Skip this file"
there, the conversion takes every record it can (the first two products, the
customers) and ends with a box that says what it converted and names the
product it could not read and the folder; the earlier files still stay as
they were.

usage: conversion_test.py <executable> <fixture folder> <screenshot folder>
"""
import os
import shutil
import sys
import tempfile
import time

# The helpers of the smoke test; no compiled copy of it beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from damaged_data_test import SETTINGS, TITLE, finished, read, start  # noqa: E402
from smoke_test import (TIMEOUT, leave_through_the_menu, press, screenshot,  # noqa: E402
                        wait_for_window, xdotool)

PROMPT = "^Updating database to newer format$"
# Message boxes carry the program's name alone.
BOX = "^Zelmora$"
EARLIER = {"customers.dat": "customers_fv161.dat", "products.dat": "products_fv161.dat",
           "currencies.dat": "currencies_fv160.dat"}


def wait_until_closed(window):
    deadline = time.time() + TIMEOUT
    while window in xdotool("search", "--onlyvisible", "--name", BOX, check=False):
        if time.time() > deadline:
            raise RuntimeError("the box did not close")
        time.sleep(0.2)


def convert_up_to_the_unreadable_file(executable, home):
    """Starts the program, chooses the conversion and confirms it; returns
    the process and the question about the documents "file"."""
    process = start(executable, home)
    prompt = wait_for_window(PROMPT, process)[0]
    # Read first: the session's first window takes no key pressed as it came.
    time.sleep(1.0)
    press(prompt, "Return")  # Proceed
    confirm = wait_for_window(BOX, process)[0]
    # Read first: a question takes no key pressed on without a pause after
    # the key that opened it (such a key was typed ahead).
    time.sleep(0.6)
    press(confirm, "Return")  # "Proceed with conversion?" Yes
    wait_until_closed(confirm)
    question = wait_for_window(BOX, process)[0]
    time.sleep(0.5)
    return process, question


def main():
    executable, fixtures, pictures = sys.argv[1], sys.argv[2], sys.argv[3]
    home = tempfile.mkdtemp(prefix="zelmora-conversion-")
    process = None
    try:
        with open(os.path.join(home, "zm.ini"), "w", newline="") as settings:
            settings.write(SETTINGS)
        for name, fixture in EARLIER.items():
            shutil.copyfile(os.path.join(fixtures, fixture), os.path.join(home, name))
        products = os.path.join(home, "products.dat")
        with open(products, "r+b") as file:
            file.truncate(os.path.getsize(products) - 3)
        os.mkdir(os.path.join(home, "invoices.dat"))
        earlier = {name: read(os.path.join(home, name)) for name in EARLIER}
        data_file = os.path.join(home, "zm.dat")

        # Enter stops: nothing written, the earlier files as they were.
        process, question = convert_up_to_the_unreadable_file(executable, home)
        screenshot(os.path.join(pictures, "conversion_folder_question.png"))
        press(question, "Return")
        finished(process)
        if os.path.exists(data_file):
            raise RuntimeError("Stop wrote a data file")
        for name, bytes_ in earlier.items():
            if read(os.path.join(home, name)) != bytes_:
                raise RuntimeError("Stop changed %s" % name)

        # Offered again; "Skip this file" (the other button) converts the rest
        # and says what it converted and what it left out.
        process, question = convert_up_to_the_unreadable_file(executable, home)
        press(question, "Tab")
        time.sleep(0.3)
        screenshot(os.path.join(pictures, "conversion_skip_this_file.png"))
        press(question, "space")
        wait_until_closed(question)
        told = wait_for_window(BOX, process)[0]
        time.sleep(0.5)
        screenshot(os.path.join(pictures, "conversion_left_out.png"))
        press(told, "Return")
        leave_through_the_menu(wait_for_window(TITLE, process)[0], process)
        if not os.path.exists(data_file):
            raise RuntimeError("the conversion wrote no data file")
        for name, bytes_ in earlier.items():
            if read(os.path.join(home, name)) != bytes_:
                raise RuntimeError("the conversion changed %s" % name)
        if not os.path.isdir(os.path.join(home, "invoices.dat")):
            raise RuntimeError("the conversion changed the folder invoices.dat")
        print("conversion test passed; screenshots in", pictures)
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
