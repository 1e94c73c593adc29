#!/usr/bin/env python3
"""Starts the real program (under an X server of its own, through xvfb-run)
with the automatic exchange-rate update switched on, twice:

1. against a loopback server holding the bank's fixture tables: the start-up
   asks, the answer Yes fetches yesterday's tables, no error box comes and
   the main window appears; the rates reach the data file saved at the exit;
2. against a port nobody listens on: after Yes an error box says why the
   rates did not come, and the main window appears all the same;
3. against a port that takes the connection and never answers: after Yes
   the wait shows a window with a Cancel; Cancel ends the wait at once, with
   no message, and the main window appears;
4. against the fixture server without the B table: a warning names it, the
   rates of the A table reach the data file all the same.

usage: rates_startup_test.py <executable> <screenshot folder>
"""
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smoke_test import (TIMEOUT, leave_through_the_menu, press, screenshot,  # noqa: E402
                        xdotool)

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(SOURCE, "tests", "platform", "rates", "fixtures")
TITLE = "^Zelmora( [0-9.]+)?$"
HINTS = ("ShowWelcomeScreen DLHint FocusTransmissionHint NIPChangesHint ContextMenusHint "
         "GridNavigationHint SerialNoTemplatesHint AutonumberingHint SpecimenHint LayoutHint "
         "InternationalHint BackupHint AutosaveHint DocTranslHint GUIHint PDFHint "
         "PaymentsHint").split()


def titled_windows():
    return xdotool("search", "--onlyvisible", "--name", TITLE, check=False)


def wait_for(condition, what, process):
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        if process.poll() is not None:
            raise RuntimeError("the program ended early with code %d" % process.returncode)
        found = condition()
        if found:
            return found
        time.sleep(0.2)
    raise RuntimeError(what + " did not appear")


def is_main_window(window):
    """The main window is far taller than any message box."""
    for word in xdotool("getwindowgeometry", window, check=False):
        if "x" in word and word.replace("x", "").isdigit():
            return int(word.split("x")[1]) > 400
    return False


def start_rate_server(folder, files=("a073z070413.xml", "b015z070411.xml")):
    tables = os.path.join(folder, "Kursy", "xml")
    os.makedirs(tables)
    for name in files:
        shutil.copy(os.path.join(FIXTURES, name), tables)
    with open(os.path.join(tables, "dir.txt"), "wb") as out:
        out.write(b"a073z070413\r\nb015z070411\r\n")
    server = subprocess.Popen(
        [sys.executable, os.path.join(SOURCE, "tests", "support", "http_server.py"), folder],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    port = int(server.stdout.readline())
    return server, "http://127.0.0.1:%d" % port


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# The caption of the wait window (the rate update's, in Polish).
WAIT_TITLE = "^Aktualizacja przelicznik"


def run(executable, server_address, picture, expect_error, cancel_wait=False):
    home = tempfile.mkdtemp(prefix="zelmora-rates-")
    with open(os.path.join(home, "zm.ini"), "w") as ini:
        # The advanced view (a large main window) and no hint pages.
        ini.write("[LANGUAGES]\nGUILanguage=0\n[GENERAL]\nView=1\nExchangeRatesAutoUpdate=1\n"
                  "ExchangeRatesServer=%s\n[HINTS]\n" % server_address)
        ini.write("".join("%s=0\n" % key for key in HINTS))
    env = dict(os.environ, ZELMORA_HOME=home, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([executable], env=env)
    try:
        # The question; Yes is its default button.
        prompt = wait_for(titled_windows, "the update question", process)[0]
        # Read first: the session's first window takes no key pressed as it
        # came (such a key was typed ahead).
        time.sleep(1.0)
        press(prompt, "Return")
        if cancel_wait:
            wait = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", WAIT_TITLE,
                                            check=False), "the wait window", process)[0]
            time.sleep(0.3)
            screenshot(picture.replace(".png", "_wait.png"))
            cancelled = time.time()
            # Enter presses its one button, Cancel.
            press(wait, "Return")
            wait_for(lambda: [w for w in titled_windows() if is_main_window(w)],
                     "the main window", process)
            if time.time() - cancelled > 10:
                raise RuntimeError("Cancel did not end the wait at once")
        if expect_error:
            box = wait_for(lambda: [w for w in titled_windows() if not is_main_window(w)],
                           "the error box", process)[0]
            time.sleep(0.5)
            screenshot(picture.replace(".png", "_error.png"))
            press(box, "Return")
        main_window = wait_for(lambda: [w for w in titled_windows() if is_main_window(w)],
                               "the main window", process)[0]
        time.sleep(1.0)
        if titled_windows() != [main_window]:
            screenshot(picture.replace(".png", "_unexpected.png"))
            raise RuntimeError("another window besides the main window is open")
        screenshot(picture)
        leave_through_the_menu(main_window, process)
        with open(os.path.join(home, "zm.dat"), "rb") as data:
            return data.read()
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    executable, pictures = sys.argv[1], sys.argv[2]
    os.makedirs(pictures, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="zelmora-rate-server-")
    server, address = start_rate_server(folder)
    try:
        data = run(executable, address, os.path.join(pictures, "rates_startup.png"), False)
    finally:
        server.stdin.close()
        server.wait(timeout=TIMEOUT)
        shutil.rmtree(folder, ignore_errors=True)
    # The rates are stored as doubles: EUR and USD of the A table (the B
    # table's trial USD entry loses), AFN of the B table.
    for rate in (3.841, 2.8405, 5.8431):
        if struct.pack("<d", rate) not in data:
            raise RuntimeError("the rate %s did not reach the data file" % rate)
    if struct.pack("<d", 9.9999) in data:
        raise RuntimeError("the B table's USD rate won over the A table's")
    run(executable, "http://127.0.0.1:%d" % free_port(),
        os.path.join(pictures, "rates_startup_failed.png"), True)

    # Takes connections into its backlog and never answers.
    with socket.socket() as silent:
        silent.bind(("127.0.0.1", 0))
        silent.listen(8)
        started = time.time()
        run(executable, "http://127.0.0.1:%d" % silent.getsockname()[1],
            os.path.join(pictures, "rates_startup_cancelled.png"), False, cancel_wait=True)
        # Far below the download's own limit of 30 seconds.
        if time.time() - started > 25:
            raise RuntimeError("the start-up waited for the rate server's time limit")

    folder = tempfile.mkdtemp(prefix="zelmora-rate-server-")
    server, address = start_rate_server(folder, ("a073z070413.xml",))
    try:
        data = run(executable, address, os.path.join(pictures, "rates_startup_no_b.png"), True)
    finally:
        server.stdin.close()
        server.wait(timeout=TIMEOUT)
        shutil.rmtree(folder, ignore_errors=True)
    if struct.pack("<d", 3.841) not in data:
        raise RuntimeError("the A table's rates were thrown away with the missing B table")
    print("rate start-up test passed; screenshots in", pictures)


if __name__ == "__main__":
    main()
