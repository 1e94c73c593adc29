#!/usr/bin/env python3
"""The README's "Your first invoice", steps 1 to 5, done in the real program
with the keyboard alone, exactly as the README writes them, on a fresh data
folder: once in Polish (under a Polish locale) and once in English (under
C.UTF-8). The program runs under an X server of its own (run through
xvfb-run) with a window manager, so windows are activated the way they are
on a desktop; keys go to whatever window has the focus, never pushed to a
window by the test. Screenshots of each step are saved; the saved invoice is
checked in the data file, then in the list of saved invoices, which opens it
again by the keyboard.

The keyboard is given the Polish layout first: xdotool types a character
the layout lacks by binding it to a spare key for a moment, and a program
that reads the key map after the moment has passed gets another character.

usage: first_invoice_test.py <executable> <openbox> <setxkbmap> <screenshot folder>
       [pl|en...]
"""
import contextlib
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The helpers of the smoke test; no compiled copy of it beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from smoke_test import TIMEOUT, leave_through_the_menu, screenshot, xdotool  # noqa: E402

TODAY = datetime.date.today()
NUMBER = "FV/1/%d/%d" % (TODAY.month, TODAY.year)

# What the user types and what each window is called, per interface
# language. The seller's and the purchaser's VAT IDs pass the checksum.
LANGUAGES = {
    "pl": {
        "locale": "pl_PL.UTF-8",
        "choose": [],  # Polish is preselected
        "welcome": "^Witamy w programie Zelmora$",
        "settings": "^Ustawienia programu$",
        "editor": "^Faktura VAT",
        "grid_hint": "^Poruszanie się po pozycjach dokumentu$",
        "list": "^Zapisane faktury VAT",
        "seller": ["Piekarnia Pod Lipą", "ul. Długa 5", "00-950 Warszawa", "5260250274"],
        "purchaser": ["Hurtownia Zbożex Sp. z o.o.", "ul. Polna 1", "30-001 Kraków",
                      "7740001454"],
        "line": ["Chleb żytni", "10", "4,50"],
        "guilanguage": 0,
    },
    "en": {
        "locale": "C.UTF-8",
        "choose": ["Tab", "Down"],  # the focus starts on OK
        "welcome": "^Welcome to Zelmora$",
        "settings": "^Program settings$",
        "editor": "^VAT invoice",
        "grid_hint": "^Moving around a document's lines$",
        "list": "^Saved VAT invoices",
        "seller": ["Green Bakery Ltd", "1 Long Street", "00-950 Warsaw", "5260250274"],
        "purchaser": ["Grain Wholesale Ltd", "2 Field Road", "30-001 Cracow", "7740001454"],
        "line": ["Rye bread", "10", "4.50"],
        "guilanguage": 1,
    },
}


def program_window(title, process, present=True):
    """The program's visible window whose title matches, once there is one
    (or, with present false, once there is none)."""
    deadline = time.time() + TIMEOUT
    while True:
        if process.poll() is not None:
            raise RuntimeError("the program ended early with code %d" % process.returncode)
        found = xdotool("search", "--all", "--onlyvisible", "--pid", str(process.pid), "--name", title,
                        check=False)
        if bool(found) == present:
            return found[0] if found else None
        if time.time() > deadline:
            raise RuntimeError("window %r %s" % (title, "never came" if present else "stayed"))
        time.sleep(0.1)


def active(title, process):
    """Waits until the window manager has made the window titled so the
    active one (which puts the keyboard focus into it) and returns it."""
    window = program_window(title, process)
    deadline = time.time() + TIMEOUT
    while True:
        now = xdotool("getactivewindow", check=False)
        if now and now[0] == window:
            # The toolkit sets the focus into the window after the
            # activation event; a moment for it.
            time.sleep(0.3)
            return window
        if time.time() > deadline:
            raise RuntimeError("window %r never became active" % title)
        time.sleep(0.1)


def keys(*names):
    if names:
        xdotool("key", "--delay", "40", *names)


def type_text(text):
    xdotool("type", "--delay", "30", text)


def lines(texts):
    """Types lines into a multi-line field: Enter between them."""
    for i, text in enumerate(texts):
        if i:
            keys("Return")
        type_text(text)


def data_holds(home, texts):
    data = open(os.path.join(home, "zm.dat"), "rb").read()
    missing = [t for t in texts if t.encode("utf-8") not in data]
    if missing:
        raise RuntimeError("the data file lacks %s" % missing)


def first_invoice(executable, language, pictures):
    words = LANGUAGES[language]
    home = tempfile.mkdtemp(prefix="zelmora-first-invoice-")
    env = dict(os.environ, ZELMORA_HOME=home, QT_QPA_PLATFORM="xcb", LANG=words["locale"],
               LC_ALL=words["locale"])
    process = subprocess.Popen([executable], env=env)

    def shot(name, window=None):
        time.sleep(0.8)  # painted
        screenshot(os.path.join(pictures, "first_invoice_%s_%s.png" % (language, name)), window)

    try:
        # 1. The first start asks for the interface language, then shows a
        # welcome page beside the main window, which keeps the keys: once
        # it was read, the next key goes to the main window and closes it.
        active("User interface language", process)
        # Read first (a second): the keys that reach the first window of a
        # session as it comes were typed ahead, and answer nothing.
        time.sleep(1.2)
        keys(*words["choose"])
        shot("1_language")
        keys("Return")
        active("^Zelmora [0-9.]+$", process)
        program_window(words["welcome"], process)
        shot("1_welcome")
        keys("Escape")
        program_window(words["welcome"], process, present=False)
        active("^Zelmora [0-9.]+$", process)

        # 2. Ctrl+U: the settings, with the cursor in the seller's name; Tab
        # to the next field; Enter is OK.
        keys("ctrl+u")
        active(words["settings"], process)
        seller = words["seller"]
        type_text(seller[0])
        keys("Tab")
        lines(seller[1:3])
        keys("Tab")
        type_text(seller[3])
        shot("2_settings")
        keys("Return")
        program_window(words["settings"], process, present=False)
        active("^Zelmora [0-9.]+$", process)

        # 3. Ctrl+F: a new VAT invoice with the next number proposed.
        keys("ctrl+f")
        active(words["editor"], process)
        shot("3_new_invoice")

        # 4. Eleven Tabs from the number to the purchaser's name; Tab twice
        # past the name's "..." to the address, once to the VAT ID, twice past
        # its "..." into the product table, where the hint page on moving in
        # the table comes up once, beside the editor, when the typing
        # pauses; it takes no key, and the first typed once it was read
        # closes it. In the table: the product, three Tabs past the
        # classification and the unit to the quantity, one Tab to the net
        # price.
        keys(*["Tab"] * 11)
        purchaser = words["purchaser"]
        type_text(purchaser[0])
        keys("Tab", "Tab")
        lines(purchaser[1:3])
        keys("Tab")
        type_text(purchaser[3])
        keys("Tab", "Tab")
        # The page's text is a window of its own that a dump of the whole
        # screen leaves black: the page alone.
        shot("4_grid_hint", program_window(words["grid_hint"], process))
        active(words["editor"], process)
        product, quantity, price = words["line"]
        type_text(product)
        program_window(words["grid_hint"], process, present=False)
        keys("Tab", "Tab", "Tab")
        type_text(quantity)
        keys("Tab")
        type_text(price)
        keys("Tab")
        shot("4_invoice_typed")

        # 5. Ctrl+S saves and closes the editor; the data file holds the
        # invoice at once. Ctrl+L lists it.
        keys("ctrl+s")
        program_window(words["editor"], process, present=False)
        data_holds(home, [NUMBER, seller[0], seller[3], *purchaser, product])
        active("^Zelmora [0-9.]+$", process)
        keys("ctrl+l")
        active(words["list"], process)
        shot("5_list")
        # Eight Tabs to the list and Enter open it again.
        keys(*["Tab"] * 8)
        keys("Return")
        active("%s %s$" % (words["editor"], re.escape(NUMBER)), process)
        shot("5_opened_again")
        keys("Escape")
        program_window(words["editor"], process, present=False)
        active(words["list"], process)
        keys("Escape")
        program_window(words["list"], process, present=False)

        leave_through_the_menu(active("^Zelmora [0-9.]+$", process), process)
        settings = open(os.path.join(home, "zm.ini"), encoding="latin-1").read()
        if not re.search(r"GUILanguage=%d\b" % words["guilanguage"], settings):
            raise RuntimeError("the chosen language was not saved")
        data_holds(home, [NUMBER, purchaser[0], product])
        print("first invoice in %s: passed" % language)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        shutil.rmtree(home, ignore_errors=True)


@contextlib.contextmanager
def window_manager(openbox):
    """The window manager, up before the program starts (it runs the
    start-up command once it manages the screen), ended on leaving."""
    ready = tempfile.mkdtemp(prefix="zelmora-wm-")
    marker = os.path.join(ready, "ready")
    manager = subprocess.Popen([openbox, "--sm-disable", "--startup", "touch " + marker],
                               env=dict(os.environ, HOME=ready))
    try:
        deadline = time.time() + TIMEOUT
        while not os.path.exists(marker):
            if manager.poll() is not None or time.time() > deadline:
                raise RuntimeError("the window manager did not start")
            time.sleep(0.1)
        yield
    finally:
        manager.terminate()
        manager.wait(timeout=TIMEOUT)
        shutil.rmtree(ready, ignore_errors=True)


def main():
    executable, openbox, setxkbmap, pictures = sys.argv[1:5]
    subprocess.run([setxkbmap, "pl"], check=True, timeout=TIMEOUT)
    with window_manager(openbox):
        languages = sys.argv[5:] or ["pl", "en"]
        for language in languages:
            first_invoice(executable, language, pictures)


if __name__ == "__main__":
    main()
