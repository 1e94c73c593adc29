#!/usr/bin/env python3
"""Times the document register in the real program on a data file: the
program starts on a copy of the file (advanced view, hints off) on a running
X server without a window manager (DISPLAY, a 1400x1000 xvfb screen), the
register is opened from the toolbar, its document kind set to all, and then
the period "all" is clicked. The time runs from that click until the
process's CPU time stops moving (the rows shown and painted); printed are the
wall time, the CPU time the program used meanwhile, its peak resident size
(VmHWM) afterwards and its resident size (VmRSS) before the click and after. The clicks go to fixed places of the 1400x1000 screen;
--shot saves a picture of the screen after each run to check them.

Several executables alternate run by run, so that a busy machine weighs on
each alike.

usage: register_time.py [--runs N] [--shot PREFIX] <data file> <executable>...
"""
import argparse
import contextlib
import os
import shutil
import subprocess
import tempfile
import time

TITLE = "^Zelmora( [0-9.]+)?$"
HINTS = ("ShowWelcomeScreen DLHint FocusTransmissionHint NIPChangesHint ContextMenusHint "
         "GridNavigationHint SerialNoTemplatesHint AutonumberingHint SpecimenHint LayoutHint "
         "InternationalHint BackupHint AutosaveHint DocTranslHint GUIHint PDFHint "
         "PaymentsHint").split()

# Screen places (1400x1000, the main window at the top left, Polish
# interface): the register's toolbar button, its document-kind box, the box's
# first item (all kinds) and the period tree's first item (all dates).
REGISTER_BUTTON = (188, 45)
KIND_BOX = (438, 251)
KIND_ALL = (378, 229)
PERIOD_ALL = (161, 234)


def click(place):
    subprocess.run(["xdotool", "mousemove", str(place[0]), str(place[1]), "click", "1"],
                   check=True)


def main_window_shown():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                           capture_output=True, text=True).stdout.split()
    return bool(found)


def status_kb(pid, key):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return -1


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def settle(pid, quiet=0.5, limit=60.0):
    """Waits until the CPU time has not moved for `quiet` seconds; answers
    the moment it last moved and the CPU time then."""
    start = time.monotonic()
    last_cpu = cpu_seconds(pid)
    last_change = start
    while True:
        time.sleep(0.01)
        now = time.monotonic()
        cpu = cpu_seconds(pid)
        if cpu != last_cpu:
            last_cpu, last_change = cpu, now
        elif now - last_change >= quiet:
            return last_change, last_cpu
        if now - start > limit:
            raise RuntimeError("the program kept busy for %d s" % limit)


@contextlib.contextmanager
def data_folder_template(data_file):
    """A data folder holding a copy of the data file and settings that ask
    nothing (Polish interface, advanced view, hints off); removed afterwards."""
    template = tempfile.mkdtemp(prefix="zelmora-template-")
    try:
        shutil.copy(data_file, os.path.join(template, "zm.dat"))
        with open(os.path.join(template, "zm.ini"), "w") as ini:
            ini.write("[LANGUAGES]\nGUILanguage=0\n[GENERAL]\nView=1\n[HINTS]\n")
            ini.write("".join("%s=0\n" % key for key in HINTS))
        yield template
    finally:
        shutil.rmtree(template, ignore_errors=True)


@contextlib.contextmanager
def program_with_register(executable, template, prefix):
    """The program started on a copy of the template folder, its main window
    shown and the register opened on every kind, the period left as it
    opens; the program is ended and the copy removed afterwards."""
    home = tempfile.mkdtemp(prefix=prefix)
    try:
        for name in os.listdir(template):
            if os.path.isfile(os.path.join(template, name)) and not name.endswith(".lock"):
                shutil.copy(os.path.join(template, name), os.path.join(home, name))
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
            click(REGISTER_BUTTON)
            settle(process.pid)
            click(KIND_BOX)
            time.sleep(0.5)
            click(KIND_ALL)
            settle(process.pid)
            yield process
        finally:
            process.terminate()
            process.wait(timeout=30)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def run_once(executable, template, shot):
    with program_with_register(executable, template, "zelmora-register-") as process:
        before_cpu = cpu_seconds(process.pid)
        before_rss = status_kb(process.pid, "VmRSS") // 1024
        clicked = time.monotonic()
        click(PERIOD_ALL)
        ended, after_cpu = settle(process.pid)
        peak = status_kb(process.pid, "VmHWM") // 1024
        held = status_kb(process.pid, "VmRSS") // 1024
        if shot:
            subprocess.run(["import", "-window", "root", shot], check=True)
        return ended - clicked, after_cpu - before_cpu, peak, before_rss, held


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--shot", default="")
    parser.add_argument("data_file")
    parser.add_argument("executables", nargs="+")
    args = parser.parse_args()
    with data_folder_template(args.data_file) as template:
        for run in range(args.runs):
            for number, executable in enumerate(args.executables):
                shot = "%s-%d-%d.png" % (args.shot, number, run) if args.shot else ""
                wall, cpu, peak, before, held = run_once(executable, template, shot)
                print("%s: %.3f s wall, %.3f s CPU, peak %d MB (resident %d MB before the "
                      "click, %d MB after)" % (executable, wall, cpu, peak, before, held),
                      flush=True)


if __name__ == "__main__":
    main()
