#!/usr/bin/env python3
"""What leaving the program writes, in the real program on a data file: the
program starts on a copy of the file (Polish interface, advanced view, hints
off, automatic backup on) on a running X server (DISPLAY, e.g. xvfb-run) and
is left through the first menu's Exit as soon as its main window shows,
nothing changed. Printed per run: whether the data file was replaced (its
inode or modification time changed), the bytes of the files written into the
data folder and its Autobackup folder (new or replaced ones), the wall time
from the Exit key to the process's end and the CPU time the program used
meanwhile (from its resource usage at the end less its CPU time before the
key).

Several executables alternate run by run, so that a busy machine weighs on
each alike.

usage: exit_writes.py [--runs N] [--backup-first] <data file> <executable>...

--backup-first starts each run with an automatic backup of the data file
already in place (as after an earlier exit), so that the backup's own check
(it skips data its newest backup holds) is measured too.
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
from smoke_test import leave_through_the_menu  # noqa: E402
from register_time import (TITLE, cpu_seconds, data_folder_template,  # noqa: E402,F401
                           main_window_shown, settle)


def files_of(home):
    """(path -> (inode, mtime_ns, size)) of the data folder and its backups."""
    found = {}
    for folder in (home, os.path.join(home, "Autobackup")):
        if not os.path.isdir(folder):
            continue
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                st = os.stat(path)
                found[path] = (st.st_ino, st.st_mtime_ns, st.st_size)
    return found


def run_once(executable, template):
    home = tempfile.mkdtemp(prefix="zelmora-exit-")
    try:
        shutil.copytree(template, home, dirs_exist_ok=True)
        before = files_of(home)
        env = dict(os.environ, ZELMORA_HOME=home, QT_QPA_PLATFORM="xcb")
        process = subprocess.Popen([executable], env=env)
        try:
            start = time.monotonic()
            while not main_window_shown():
                if process.poll() is not None:
                    raise RuntimeError("the program ended with code %d" % process.returncode)
                if time.monotonic() - start > 60:
                    raise RuntimeError("no main window within 60 s")
                time.sleep(0.05)
            settle(process.pid)
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                                    capture_output=True, text=True).stdout.split()[0]
            # Exit is the first menu's last command; the menu is opened first.
            cpu_before = cpu_seconds(process.pid)
            usage_before = resource.getrusage(resource.RUSAGE_CHILDREN)
            pressed = time.monotonic()
            leave_through_the_menu(window, process)
            ended = time.monotonic()
            usage_after = resource.getrusage(resource.RUSAGE_CHILDREN)
        except BaseException:
            process.kill()
            process.wait()
            raise
        cpu_total = ((usage_after.ru_utime - usage_before.ru_utime) +
                     (usage_after.ru_stime - usage_before.ru_stime))
        after = files_of(home)
        data = os.path.join(home, "zm.dat")
        replaced = before.get(data, (None, None))[:2] != after.get(data, (None, None))[:2]
        written = sum(info[2] for path, info in after.items()
                      if before.get(path, (None, None))[:2] != info[:2])
        return replaced, written, ended - pressed, cpu_total - cpu_before
    finally:
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--backup-first", action="store_true")
    parser.add_argument("data_file")
    parser.add_argument("executables", nargs="+")
    args = parser.parse_args()
    with data_folder_template(args.data_file) as template:
        if args.backup_first:
            os.mkdir(os.path.join(template, "Autobackup"), 0o700)
            shutil.copy(args.data_file,
                        os.path.join(template, "Autobackup", "autobackup 2020-01-01 10.00.bck"))
        for run in range(args.runs):
            for executable in args.executables:
                replaced, written, wall, cpu = run_once(executable, template)
                print("%s: data file %s, %.1f MB written, exit %.3f s wall, %.3f s CPU"
                      % (executable, "replaced" if replaced else "kept", written / 1e6, wall,
                         cpu), flush=True)


if __name__ == "__main__":
    main()
