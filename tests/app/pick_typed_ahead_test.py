#!/usr/bin/env python3
"""A saved customer picked into a new VAT invoice by keys typed in one
burst, 12 ms a key, at once after the Space on the purchaser's "..." that
opens the pick window: the first letters of the name, letters beyond ASCII
among them ("ä", "ą"), then Down and Enter. The window manager gives the
pick window the focus only some tens of milliseconds after it shows, so
these keys come while it opens; every one of them must reach it, whole and
in order, the pick window must close, and the saved invoice's purchaser
must be the customer those keys pick.

The program runs under an X server of its own (run through xvfb-run) with a
window manager, on a fresh data folder, in Polish; the customers are added
by keys in the program's customer list. The purchaser is read back from
the data file: each saved document keeps its own copy of its parties, so a
saved invoice adds one more copy of its purchaser's name to the names of
the customer list.

Each letter is typed under a keyboard layout that has it (setxkbmap de for
"ä", pl for "ą"), as a user's keyboard types it. xdotool types a letter the
layout lacks by binding it to a spare key for that one press and binding
the key back at once; the program reads the keys that come while a window
opens with the layout of the moment they reach that window, by when the
spare key means nothing again, so such a letter would be lost there. That
is the typing tool's makeshift, which no keyboard does, so no case here
types that way.

usage: pick_typed_ahead_test.py <executable> <openbox> <setxkbmap> <xprop> <screenshot folder>
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

# The helpers of the other tests; no compiled copy of them beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from first_invoice_test import active, keys, program_window, type_text, window_manager  # noqa: E402
from smoke_test import TIMEOUT, leave_through_the_menu, screenshot, xdotool  # noqa: E402

# The customer list, each name typed under a layout that has its letters.
CUSTOMERS = [("Bäcker GmbH", "de"), ("Bäckerei Nord", "de"), ("Bąk Sp. z o.o.", "pl")]

# Layout, the letters typed at once after Space, the keys after them, and
# the customer they pick. The pick list narrows to the names that begin with
# the letters, in the order of the names, its first row selected.
CASES = [
    # "Bäc" leaves both bakeries; Down moves to the second.
    ("de", "Bäc", ["Down", "Return"], "Bäckerei Nord"),
    ("pl", "Bąk", ["Return"], "Bąk Sp. z o.o."),
]

# The letters beyond ASCII by their key names.
KEYSYMS = {"ä": "adiaeresis", "ą": "aogonek"}

MAIN = "^Zelmora [0-9.]+$"
CUSTOMER_LIST = "^Zapisani kontrahenci"
CUSTOMER = "^Kontrahent$"
EDITOR = "^Faktura VAT"
QUESTION = "^Zelmora$"


class ActiveWindowWatch:
    """Every change of the window manager's active window, as it happens
    (xprop -spy on the root window's _NET_ACTIVE_WINDOW): a window that is
    active for a moment only is seen too."""

    def __init__(self, xprop):
        self.process = subprocess.Popen([xprop, "-root", "-spy", "_NET_ACTIVE_WINDOW"],
                                        stdout=subprocess.PIPE)
        self.pending = b""

    def next(self, deadline):
        """The next active window as a decimal id, "0" for none; None once
        the deadline has passed."""
        while b"\n" not in self.pending:
            left = deadline - time.time()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                raise RuntimeError("xprop ended")
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        # "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x400106", or, before
        # the window manager has set it, "_NET_ACTIVE_WINDOW:  not found."
        if b"#" not in line:
            return "0"
        return str(int(line.split(b"#")[-1].split(b",")[0].strip(), 16))

    def close(self):
        self.process.kill()
        self.process.wait()


def purchaser_counts(home):
    data = open(os.path.join(home, "zm.dat"), "rb").read()
    return {name: data.count(name.encode("utf-8")) for name, _ in CUSTOMERS}


def add_customers(process, layout):
    keys("ctrl+k")
    active(CUSTOMER_LIST, process)
    # Four Tabs from the list, where the window puts the cursor, past the
    # search field, the phrase and Find to Add; after a customer is saved
    # the cursor is back on Add.
    keys(*["Tab"] * 4)
    for name, letters in CUSTOMERS:
        keys("space")
        active(CUSTOMER, process)
        layout(letters)
        type_text(name)
        keys("Return")
        program_window(CUSTOMER, process, present=False)
        active(CUSTOMER_LIST, process)
    keys("Escape")
    program_window(CUSTOMER_LIST, process, present=False)


def save_answering_yes(process):
    """Ctrl+S; each question on the way (the purchaser's missing address
    and the like: the invoice is a bare one) answered Tak, so the invoice
    is saved as it is; returns once the editor has closed."""
    def shown(title):
        return xdotool("search", "--all", "--onlyvisible", "--pid", str(process.pid), "--name",
                       title, check=False)

    keys("ctrl+s")
    answered = set()
    deadline = time.time() + TIMEOUT
    while shown(EDITOR):
        if time.time() > deadline:
            raise RuntimeError("the invoice was not saved")
        # A question is answered once it is the active window (the keys go
        # there); the next may follow at once, under the same title.
        now = xdotool("getactivewindow", check=False)
        if now and now[0] in shown(QUESTION) and now[0] not in answered:
            if len(answered) == 5:
                raise RuntimeError("the save asks question after question")
            answered.add(now[0])
            time.sleep(0.3)  # the toolkit sets the focus after the activation
            keys("alt+t")
        time.sleep(0.1)


def pick_typed_ahead(process, home, watch, layout, case, shot):
    letters, typed, after, picked = case
    active(MAIN, process)
    keys("ctrl+f")
    editor = active(EDITOR, process)
    # Eleven Tabs from the number to the purchaser's name, one more to its
    # "...".
    keys(*["Tab"] * 12)
    layout(letters)
    deadline = time.time() + TIMEOUT
    while watch.next(time.time() + 0.2) is not None:
        pass  # the changes so far: the editor is the active window now
    # One burst, one xdotool command: Space, the letters, the keys after
    # them.
    xdotool("key", "--delay", "12", "space", *[KEYSYMS.get(letter, letter) for letter in typed],
            *after)
    # The pick window comes, becomes the active window and, once the keys
    # have reached it, closes, the editor active again.
    pick = None
    while True:
        now = watch.next(deadline)
        if now is None:
            shot("%s_stuck" % letters, pick)
            raise RuntimeError("%r: the pick window %s" %
                               (typed, "stayed open" if pick else "never came"))
        if now not in (editor, "0"):
            pick = now
        elif now == editor and pick is not None:
            break
    shot("%s_picked" % letters, editor)
    before = purchaser_counts(home)
    save_answering_yes(process)
    after_save = purchaser_counts(home)
    grown = {name: after_save[name] - before[name] for name in before}
    wanted = {name: int(name == picked) for name in before}
    if grown != wanted:
        raise RuntimeError("%r then %s: the saved purchaser added %s, not %s" %
                           (typed, after, grown, wanted))
    print("%s after Space under the %s layout picked %s" % (typed, letters, picked))


def main():
    executable, openbox, setxkbmap, xprop, pictures = sys.argv[1:6]

    def layout(name):
        subprocess.run([setxkbmap, name], check=True, timeout=TIMEOUT)

    layout("pl")
    home = tempfile.mkdtemp(prefix="zelmora-pick-typed-ahead-")
    env = dict(os.environ, ZELMORA_HOME=home, QT_QPA_PLATFORM="xcb", LANG="pl_PL.UTF-8",
               LC_ALL="pl_PL.UTF-8")
    with window_manager(openbox):
        process = subprocess.Popen([executable], env=env)
        watch = ActiveWindowWatch(xprop)

        def shot(name, window=None):
            time.sleep(0.8)  # painted
            screenshot(os.path.join(pictures, "pick_typed_ahead_%s.png" % name), window)

        try:
            # The language chooser (Polish proposed), read before Enter, and
            # the welcome page.
            active("User interface language", process)
            time.sleep(1.2)
            keys("Return")
            active(MAIN, process)
            # The page beside the main window takes no key; read, the next
            # key closes it.
            program_window("^Witamy w programie Zelmora$", process)
            time.sleep(0.8)
            keys("Escape")
            program_window("^Witamy w programie Zelmora$", process, present=False)
            add_customers(process, layout)
            if purchaser_counts(home) != {name: 1 for name, _ in CUSTOMERS}:
                raise RuntimeError("the customers were not saved: %s" % purchaser_counts(home))
            for case in CASES:
                pick_typed_ahead(process, home, watch, layout, case, shot)
            layout("pl")
            leave_through_the_menu(active(MAIN, process), process)
        finally:
            watch.close()
            if process.poll() is None:
                process.kill()
                process.wait()
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
