#!/usr/bin/env python3
"""Runs the README's run command (scripts/run.sh) on a fresh data folder under
the X server that xvfb-run gives it, and passes only when the program it
builds and starts shows its first window within a minute of starting. Then it
closes the program as a user would (the language, the welcome page, Exit) and
expects it to end cleanly.

usage: first_window.py <screenshot.png>   (run through xvfb-run, from the root)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The smoke test's helpers; no compiled copy of them beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
from smoke_test import (dismiss_welcome_page, leave_through_the_menu, press, screenshot,  # noqa: E402
                        wait_for_window, xdotool)

PROGRAM = os.path.realpath("build/release/app/zelmora")
FIRST_WINDOW_SECONDS = 60
MAIN_WINDOW = "^Zelmora [0-9.]+$"


def started_program(process):
    """True once the run command has built the program and turned into it."""
    try:
        return os.path.realpath("/proc/%d/exe" % process.pid) == PROGRAM
    except OSError:
        return False


def main():
    picture = sys.argv[1]
    home = tempfile.mkdtemp(prefix="zelmora-first-window-")
    env = dict(os.environ, ZELMORA_HOME=home, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen(["bash", "scripts/run.sh"], env=env)
    try:
        # The build has no deadline here beyond CI's own; the window has one.
        while not started_program(process):
            if process.poll() is not None:
                raise RuntimeError("the run command ended with code %d before it started "
                                   "the program" % process.returncode)
            time.sleep(0.5)
        started = time.time()
        print("first_window: the program started; waiting for its first window", flush=True)
        chooser = None
        while chooser is None:
            if process.poll() is not None:
                raise RuntimeError("the program ended with code %d before it showed a window"
                                   % process.returncode)
            if time.time() - started > FIRST_WINDOW_SECONDS:
                raise RuntimeError("no window within %d s of the program's start"
                                   % FIRST_WINDOW_SECONDS)
            found = xdotool("search", "--onlyvisible", "--name", "User interface language",
                            check=False)
            chooser = found[0] if found else None
            time.sleep(0.2)
        print("first_window: the first window showed %.1f s after the start"
              % (time.time() - started), flush=True)
        time.sleep(0.5)
        screenshot(picture)
        # Close it as a user would: take the offered language, dismiss the
        # welcome page, and leave through Documents > Exit.
        press(chooser, "Return")
        main_window = wait_for_window(MAIN_WINDOW, process)[0]
        dismiss_welcome_page(main_window, process)
        leave_through_the_menu(main_window, process)
        if not os.path.exists(os.path.join(home, "zm.dat")):
            raise RuntimeError("the program left no data file in %s" % home)
        print("first_window: passed; the first window is in", picture, flush=True)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # one line for CI's log, and a failing exit
        print("first_window: FAILED:", error, file=sys.stderr, flush=True)
        sys.exit(1)
