#!/usr/bin/env python3
"""Starts the real program on a fresh data folder under an X server of its
own (run through xvfb-run), answers the first run with the keyboard through
xdotool, takes a screenshot of the main window, opens the user's guide with
F1, leaves through the menu's Exit and checks the files the program left
behind.

usage: smoke_test.py <executable> <screenshot.png>
"""
import datetime
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

TIMEOUT = 60  # seconds for each wait; the whole run is bounded by ctest too


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20)
    if check and result.returncode != 0:
        raise RuntimeError("xdotool %s failed: %s" % (" ".join(args), result.stderr))
    return result.stdout.split()


def wait_for_window(name, process):
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        if process.poll() is not None:
            raise RuntimeError("the program ended early with code %d" % process.returncode)
        found = xdotool("search", "--onlyvisible", "--name", name, check=False)
        if found:
            return found
        time.sleep(0.2)
    raise RuntimeError("no window named %r appeared" % name)


def press(window, *keys):
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--clearmodifiers", *keys)


def open_first_menu(window, process):
    """Opens the main window's first menu with Alt+D and returns once its
    popup is on the screen, so that the keys after it go to the menu and not
    to the window, however long the program takes to show it."""
    def shown():
        return set(xdotool("search", "--onlyvisible", "--pid", str(process.pid), check=False))

    before = shown()
    press(window, "alt+d")
    deadline = time.time() + TIMEOUT
    while not shown() - before:
        if process.poll() is not None:
            raise RuntimeError("the program ended early with code %d" % process.returncode)
        if time.time() > deadline:
            raise RuntimeError("the first menu did not open")
        time.sleep(0.2)


def leave_through_the_menu(window, process):
    """Exit: the first menu's last command; waits for the program's end."""
    open_first_menu(window, process)
    xdotool("key", "Up")
    xdotool("key", "Return")
    code = process.wait(timeout=TIMEOUT)
    if code != 0:
        raise RuntimeError("the program ended with code %d" % code)


def screenshot(path, window=None):
    """The whole screen, or one window, as a PNG, from xwd's dump (24 or
    32 bits per pixel)."""
    source = ["-id", window] if window else ["-root"]
    dump = subprocess.run(["xwd", *source, "-silent"], capture_output=True, timeout=20,
                          check=True).stdout
    header = struct.unpack(">25I", dump[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
    if bits_per_pixel not in (24, 32) or header[7] != 0:
        raise RuntimeError("unexpected xwd format: %d bits, byte order %d"
                           % (bits_per_pixel, header[7]))
    step = bits_per_pixel // 8
    pixels = dump[header_size + 12 * ncolors:]
    rows = bytearray()
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + step * width]
        rows.append(0)
        # Least significant byte first: blue, green, red.
        for x in range(width):
            b, g, r = line[step * x], line[step * x + 1], line[step * x + 2]
            rows += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        out.write(chunk(b"IEND", b""))


def program_windows():
    """The program's visible windows, whatever their titles (a hint page is
    titled by its page)."""
    return xdotool("search", "--onlyvisible", "--classname", "^zelmora$", check=False)


def dismiss_welcome_page(main_window, process):
    """Waits for the welcome page the first start offers beside the main
    window, presses Escape in the main window, which keeps the keys, once
    the page was read, and waits until the page has closed."""
    deadline = time.time() + TIMEOUT
    while True:
        others = [w for w in program_windows() if w != main_window]
        if others:
            break
        if process.poll() is not None:
            raise RuntimeError("the program ended early with code %d" % process.returncode)
        if time.time() > deadline:
            raise RuntimeError("the welcome page did not appear")
        time.sleep(0.2)
    # Read first: a key typed as the page comes leaves it for the reader.
    time.sleep(0.8)
    press(main_window, "Escape")
    while [w for w in program_windows() if w != main_window]:
        if time.time() > deadline:
            raise RuntimeError("the welcome page did not close")
        time.sleep(0.2)


def main():
    executable, picture = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp(prefix="zelmora-smoke-")
    env = dict(os.environ, ZELMORA_HOME=home, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([executable], env=env)
    try:
        # First run: the language chooser; Enter takes the preselected Polish.
        chooser = wait_for_window("User interface language", process)[0]
        # Read first (a second): the keys that reach the first window of a
        # session as it comes were typed ahead, and answer nothing.
        time.sleep(1.2)
        press(chooser, "Return")
        # The main window, then the welcome page offered once.
        main_window = wait_for_window("^Zelmora [0-9.]+$", process)[0]
        dismiss_welcome_page(main_window, process)
        time.sleep(0.5)
        screenshot(picture)
        # F1: the user's guide in the chosen (Polish) language, from the
        # pages installed beside the program; Escape closes it.
        press(main_window, "F1")
        help_window = wait_for_window("^Pomoc programu Zelmora$", process)[0]
        time.sleep(0.5)
        screenshot(re.sub(r"\.png$", "", picture) + "_help.png")
        press(help_window, "Escape")
        deadline = time.time() + TIMEOUT
        while xdotool("search", "--onlyvisible", "--name", "^Pomoc programu Zelmora$",
                      check=False):
            if time.time() > deadline:
                raise RuntimeError("the help window did not close")
            time.sleep(0.2)
        leave_through_the_menu(main_window, process)

        names = sorted(os.listdir(home))
        for name in ("zm.ini", "zm.dat", "Autobackup"):
            if name not in names:
                raise RuntimeError("%s missing from the data folder: %s" % (name, names))
        backups = os.listdir(os.path.join(home, "Autobackup"))
        today = datetime.date.today().isoformat()
        if len(backups) != 1 or not re.fullmatch(r"autobackup %s \d\d\.\d\d\.\d\d\.bck" % today,
                                                 backups[0]):
            raise RuntimeError("unexpected autobackups: %s" % backups)
        settings = open(os.path.join(home, "zm.ini"), encoding="latin-1").read()
        if not re.search(r"GUILanguage=0\b", settings):
            raise RuntimeError("the chosen language was not saved")
        if re.search(r"ShowWelcomeScreen=(1|true)", settings, re.I):
            raise RuntimeError("the welcome page is still due")
        print("smoke test passed; screenshot in", picture)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
