#!/usr/bin/env python3
"""The real program on a data file that does not load, under an X server of
its own (run through xvfb-run): a first run leaves a real data file and an
automatic backup; the data file is then cut in half. The next start asks
what to do (a screenshot of the question is saved): Escape quits and leaves
the file byte for byte as it was; Enter restores the backup, after the
damaged bytes were copied to a file of their own; leaving then writes no
new backup of the same data. Damaged again, "Start with an empty database"
and Exit: the good backup stays byte for byte, also under the names of the
minutes the Exit falls in (a backup of the empty database, when written,
gets a name of its own).

usage: damaged_data_test.py <executable> <screenshot folder>
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The helpers of the smoke test; no compiled copy of it beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smoke_test import (TIMEOUT, leave_through_the_menu, press, screenshot,  # noqa: E402
                        wait_for_window, xdotool)

TITLE = "^Zelmora [0-9.]+$"
# Message boxes carry the program's name alone.
QUESTION = "^Zelmora$"
# English, and none of the tips that come up by themselves.
TIPS = ("ShowWelcomeScreen", "DLHint", "FocusTransmissionHint", "NIPChangesHint",
        "ContextMenusHint", "GridNavigationHint", "SerialNoTemplatesHint", "AutonumberingHint",
        "SpecimenHint", "LayoutHint", "InternationalHint", "BackupHint", "AutosaveHint",
        "DocTranslHint", "GUIHint", "PDFHint", "PaymentsHint")
SETTINGS = ("[LANGUAGES]\r\nGUILanguage=1\r\n[HINTS]\r\n" +
            "".join("%s=0\r\n" % key for key in TIPS))


def start(executable, home):
    env = dict(os.environ, ZELMORA_HOME=home, QT_QPA_PLATFORM="xcb")
    return subprocess.Popen([executable], env=env)


def finished(process):
    code = process.wait(timeout=TIMEOUT)
    if code != 0:
        raise RuntimeError("the program ended with code %d" % code)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def main():
    executable, pictures = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp(prefix="zelmora-damaged-")
    process = None
    try:
        with open(os.path.join(home, "zm.ini"), "w", newline="") as settings:
            settings.write(SETTINGS)
        # A real data file and its automatic backup.
        process = start(executable, home)
        leave_through_the_menu(wait_for_window(TITLE, process)[0], process)
        data_file = os.path.join(home, "zm.dat")
        backups = glob.glob(os.path.join(home, "Autobackup", "*.bck"))
        if len(backups) != 1:
            raise RuntimeError("expected one automatic backup: %s" % backups)
        whole = read(data_file)
        damaged = whole[:len(whole) // 2]
        with open(data_file, "wb") as file:
            file.write(damaged)

        # Escape quits; nothing is written.
        process = start(executable, home)
        question = wait_for_window(QUESTION, process)[0]
        # Read first: the session's first window takes no key pressed as it
        # came (such a key was typed ahead).
        time.sleep(1.0)
        screenshot(os.path.join(pictures, "damaged_data_question.png"))
        press(question, "Escape")
        finished(process)
        if read(data_file) != damaged:
            raise RuntimeError("quitting changed the data file")
        if glob.glob(data_file + ".damaged-*"):
            raise RuntimeError("quitting left a copy")

        # Enter restores the backup; the damaged bytes are kept apart.
        process = start(executable, home)
        question = wait_for_window(QUESTION, process)[0]
        time.sleep(1.0)
        press(question, "Return")
        deadline = time.time() + TIMEOUT
        while question in xdotool("search", "--onlyvisible", "--name", QUESTION, check=False):
            if time.time() > deadline:
                raise RuntimeError("the question did not close")
            time.sleep(0.2)
        main_window = wait_for_window(TITLE, process)[0]
        copies = glob.glob(data_file + ".damaged-*")
        if len(copies) != 1 or read(copies[0]) != damaged:
            raise RuntimeError("the damaged file was not kept: %s" % copies)
        restored = read(data_file)
        if restored == damaged or restored[:14] != whole[:14] or len(restored) != len(whole):
            raise RuntimeError("the data file does not hold the restored backup")
        leave_through_the_menu(main_window, process)
        if glob.glob(os.path.join(home, "Autobackup", "*.bck")) != backups:
            raise RuntimeError("the restored, unchanged data were backed up again")

        # Damaged again; the good backup also lies under the names of this
        # minute and the next ones, as backups to the minute were named.
        good = read(backups[0])
        with open(data_file, "wb") as file:
            file.write(damaged)
        now = time.time()
        kept = [backups[0]]
        for minutes in range(4):
            name = time.strftime("autobackup %Y-%m-%d %H.%M.bck",
                                 time.localtime(now + 60 * minutes))
            path = os.path.join(home, "Autobackup", name)
            if path not in kept:
                shutil.copyfile(backups[0], path)
                kept.append(path)
        process = start(executable, home)
        question = wait_for_window(QUESTION, process)[0]
        time.sleep(1.0)
        # The default is Restore; the next button starts with an empty database.
        press(question, "Tab")
        time.sleep(0.3)
        screenshot(os.path.join(pictures, "damaged_data_start_empty.png"))
        press(question, "space")
        main_window = wait_for_window(TITLE, process)[0]
        leave_through_the_menu(main_window, process)
        for path in kept:
            if not os.path.exists(path) or read(path) != good:
                raise RuntimeError("a good backup was replaced: %s" % path)
        # The first run's database held no more than an empty one does, so
        # a new backup is written only if the two differ at all.
        added = sorted(set(glob.glob(os.path.join(home, "Autobackup", "*.bck"))) - set(kept))
        if len(added) > 1:
            raise RuntimeError("more than one new backup: %s" % added)
        print("damaged data test passed; screenshot in", pictures)
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
