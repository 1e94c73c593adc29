#!/usr/bin/env python3
"""Times the real program's start on a data file: from starting the process
to its main window shown, on an X server already running (DISPLAY), with a
data folder holding a copy of the file and a settings file naming the
language (so nothing asks). A first run, not counted, makes what a first
start writes into a data folder (the document language files, each synced);
every counted run starts on a copy of that folder, as a user's later starts
do. Prints each run's seconds and the process's peak resident size when its
main window showed and the CPU time the process used until then, then ends
the program.

usage: startup_time.py <executable> <data file> [runs]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from register_time import cpu_seconds, data_folder_template

TITLE = "^Zelmora( [0-9.]+)?$"


def main_window_shown():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                           capture_output=True, text=True).stdout.split()
    for window in found:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window],
                                  capture_output=True, text=True).stdout.split()
        for word in geometry:
            if "x" in word and word.replace("x", "").isdigit() and int(word.split("x")[1]) > 400:
                return True
    return False


def peak_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    return -1


def run_once(executable, template, in_place=False):
    home = template if in_place else tempfile.mkdtemp(prefix="zelmora-start-")
    try:
        for name in [] if in_place else os.listdir(template):
            if os.path.isfile(os.path.join(template, name)) and not name.endswith(".lock"):
                shutil.copy(os.path.join(template, name), os.path.join(home, name))
        env = dict(os.environ, ZELMORA_HOME=home, QT_QPA_PLATFORM="xcb")
        start = time.monotonic()
        process = subprocess.Popen([executable], env=env)
        try:
            while not main_window_shown():
                if process.poll() is not None:
                    raise RuntimeError("the program ended with code %d" % process.returncode)
                if time.monotonic() - start > 60:
                    raise RuntimeError("no main window within 60 s")
                time.sleep(0.01)
            took = time.monotonic() - start
            return took, peak_mb(process.pid), cpu_seconds(process.pid)
        finally:
            process.terminate()
            process.wait(timeout=30)
    finally:
        if not in_place:
            shutil.rmtree(home, ignore_errors=True)


def main():
    executable, data_file = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with data_folder_template(data_file) as template:
        first = run_once(executable, template, in_place=True)[0]
        print("first start (not counted) %.3f s" % first, flush=True)
        for _ in range(runs):
            took, peak, cpu = run_once(executable, template)
            print("%.3f s, %.2f s CPU, peak %d MB" % (took, cpu, peak), flush=True)


if __name__ == "__main__":
    main()
