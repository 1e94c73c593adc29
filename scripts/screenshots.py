#!/usr/bin/env python3
"""Takes the README's screenshots from the real program. Run it under an X
server of its own (scripts/screenshots.sh does, through xvfb-run).

On a fresh data folder it answers the first run with the English interface,
takes the main window, types the seller's data on the Seller page of the
settings, opens a new VAT invoice (Ctrl+F), types its number, a purchaser
and one line, takes the editor, saves the invoice as a PDF file and renders
its first page with pdftoppm, saves the invoice and leaves through
Documents > Exit. The program's windows are driven by keys and by clicks at
places inside them, which holds for the X server's 1280x1024 screen that
scripts/screenshots.sh starts.

usage: screenshots.py <executable> <output folder>
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The helpers of the program's smoke test; no compiled copy beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
from smoke_test import (TIMEOUT, leave_through_the_menu, program_windows, press, screenshot,  # noqa: E402
                        wait_for_window, xdotool)

TITLE = "^Zelmora [0-9.]+$"
# Sample parties (their VAT ids pass the checksum) and one line.
SELLER = ("Example Trading Sp. z o.o.", ("ul. Przykładowa 1", "00-001 Warszawa"), "5260250274")
PURCHASER = ("Sample Buyer S.A.", ("ul. Próbna 12", "31-000 Kraków"), "6750000177")
NUMBER = "FV 1/%d/%d" % (datetime.date.today().month, datetime.date.today().year)
LINE = ("Consulting service", "2", "1500")


def window_screenshot(window, path):
    screenshot(path, window)
    print("wrote", path)


def wait_until(condition, what):
    deadline = time.time() + TIMEOUT
    while not condition():
        if time.time() > deadline:
            raise RuntimeError(what)
        time.sleep(0.2)


def visible(name):
    return xdotool("search", "--onlyvisible", "--name", name, check=False)


def new_window(name, known, process):
    """A visible window of that name that is not among `known`."""
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        if process.poll() is not None:
            raise RuntimeError("the program ended early with code %d" % process.returncode)
        fresh = [w for w in visible(name) if w not in known]
        if fresh:
            return fresh[0]
        time.sleep(0.2)
    raise RuntimeError("no new window named %r appeared" % name)


def click(window, x, y, count=1):
    """Clicks at a point of a window, counted from its top left corner."""
    geometry = dict(line.split("=") for line in
                    xdotool("getwindowgeometry", "--shell", window))
    xdotool("mousemove", str(int(geometry["X"]) + x), str(int(geometry["Y"]) + y))
    xdotool("click", "--repeat", str(count), "1")
    time.sleep(0.4)


def type_text(*lines):
    """Types the lines with Return between them, slowly enough for a grid
    cell's editor to take the first keys."""
    for index, line in enumerate(lines):
        if index:
            xdotool("key", "Return")
        xdotool("type", "--delay", "60", line)
    time.sleep(0.3)


def replace_text(window, x, y, text, count=1):
    click(window, x, y, count)
    xdotool("key", "ctrl+a")
    type_text(text)


def close_hints(main_window, process):
    """Closes the hint pages that came up within a second (the program's
    windows beside the main one); whether there were any."""
    time.sleep(1)
    hints = [w for w in program_windows() if w != main_window]
    for hint in hints:
        # Its OK button, at the bottom right corner.
        geometry = dict(line.split("=") for line in
                        xdotool("getwindowgeometry", "--shell", hint))
        click(hint, int(geometry["WIDTH"]) - 52, int(geometry["HEIGHT"]) - 22)
        wait_until(lambda: closed(hint), "a hint page did not close")
        if process.poll() is not None:
            raise RuntimeError("the program ended early with code %d" % process.returncode)
    return bool(hints)


def closed(window):
    return window not in visible(".")


def main():
    executable, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    home = tempfile.mkdtemp(prefix="zelmora-screenshots-")
    env = dict(os.environ, ZELMORA_HOME=home, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([executable], env=env)
    try:
        # First run: the language chooser; English from its list, then OK.
        chooser = wait_for_window("User interface language", process)[0]
        # Read first (a second): keys that reach the first windows of a
        # session as they come were typed ahead, and answer nothing.
        time.sleep(1.2)
        click(chooser, 200, 98)
        xdotool("key", "Down")
        xdotool("key", "Return")
        time.sleep(0.3)
        press(chooser, "Return")
        # The main window, then the welcome page offered once.
        main_window = wait_for_window(TITLE, process)[0]
        # The page beside the main window takes no key: read, the next key
        # in the main window closes it.
        new_window(TITLE, [main_window], process)
        time.sleep(0.8)
        press(main_window, "Escape")
        wait_until(lambda: len(visible(TITLE)) == 1, "the welcome page did not close")
        time.sleep(0.5)
        window_screenshot(main_window, os.path.join(folder, "main_window.png"))

        # The seller's data: Settings (Ctrl+U), Seller page, OK.
        press(main_window, "ctrl+u")
        settings = wait_for_window("^Program settings$", process)[0]
        time.sleep(0.5)
        click(settings, 530, 97)
        type_text(SELLER[0])
        click(settings, 530, 140)
        type_text(*SELLER[1])
        click(settings, 530, 183)
        type_text(SELLER[2])
        click(settings, 622, 592)
        wait_until(lambda: closed(settings), "the settings window did not close")

        # A new VAT invoice (Ctrl+F): its number, the purchaser, one line.
        press(main_window, "ctrl+f")
        editor = wait_for_window("^VAT invoice$", process)[0]
        time.sleep(0.5)
        # Hint pages come up by themselves the first time a field is typed
        # into (numbering, tax ids, the grid); each is closed before the
        # next field, and the field typed again.
        def typed(x, y, text, count=1):
            replace_text(editor, x, y, text, count)
            if close_hints(main_window, process):
                replace_text(editor, x, y, text, count)

        # The number field shows its hint at the first key, before the rest
        # of the number arrives: one key, the hint closed, then the number.
        click(editor, 232, 77)
        xdotool("key", "1")
        deadline = time.time() + 5
        while time.time() < deadline and len(visible(TITLE)) == 1:
            time.sleep(0.2)
        close_hints(main_window, process)
        typed(232, 77, NUMBER)
        typed(814, 69, PURCHASER[0])
        click(editor, 757, 150)
        type_text(*PURCHASER[1])
        typed(890, 109, PURCHASER[2])
        typed(170, 382, LINE[0], count=2)
        xdotool("key", "Tab")
        typed(533, 382, LINE[1], count=2)
        xdotool("key", "Tab")
        typed(625, 382, LINE[2], count=2)
        xdotool("key", "Tab")
        close_hints(main_window, process)
        time.sleep(0.5)
        window_screenshot(editor, os.path.join(folder, "invoice_editor.png"))

        # PDF / Email > Save as PDF..., into the scratch folder.
        pdf = os.path.join(home, "invoice.pdf")
        click(editor, 780, 677)
        xdotool("key", "Down")
        xdotool("key", "Return")
        dialog = wait_for_window("^Save As$", process)[0]
        time.sleep(1)
        press(dialog, "ctrl+a")
        type_text(pdf)
        xdotool("key", "Return")
        wait_until(lambda: closed(dialog) and os.path.exists(pdf), "no PDF file was written")
        picture = os.path.join(folder, "invoice_pdf")
        subprocess.run(["pdftoppm", "-r", "80", "-f", "1", "-l", "1", "-singlefile", "-png",
                        pdf, picture], check=True, timeout=60)
        print("wrote", picture + ".png")

        # Save stores the invoice and closes the editor; then Exit, the first
        # menu's last command.
        click(editor, 865, 677)
        wait_until(lambda: closed(editor), "the invoice was not saved")
        leave_through_the_menu(main_window, process)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
