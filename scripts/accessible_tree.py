#!/usr/bin/python3
"""Reads the running program's windows as a screen reader does, through the
desktop's accessibility bus (AT-SPI): the role and name of each control, the
label that names it, and where Tab puts the focus. For checking by hand that
every control says what it is; no test needs it.

Needs python3-pyatspi, at-spi2-core and dbus-x11 (not part of setup.sh), the
system python (/usr/bin/python3, which has the gi bindings), and the program
started on its own session bus with accessibility on, for example:

    ZELMORA_HOME=$(mktemp -d) QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \\
        xvfb-run -a dbus-run-session -- sh -c 'openbox & exec build/release/app/zelmora'

and this script run with the same DISPLAY, XAUTHORITY and
DBUS_SESSION_BUS_ADDRESS as the program.

    accessible_tree.py tree          the active window's controls: role, name, label
    accessible_tree.py menu A B C    presses the menu item reached by the texts A > B > C
    accessible_tree.py click NAME [ROLE]
                                     a mouse click in the middle of the named control
    accessible_tree.py focus         the focused control
    accessible_tree.py tab N [back]  presses Tab (Shift+Tab) N times and prints each stop

A menu item pressed here is pressed even under a modal window: drive what
depends on modality with real keys and clicks (xdotool) instead.
"""
import subprocess
import sys
import time

import pyatspi

CONTROLS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
            pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT,
            pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_TABLE,
            pyatspi.ROLE_LIST, pyatspi.ROLE_PAGE_TAB)
# Their cells or items would flood the listing: the control itself is listed.
NOT_INTO = (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE_TABLE,
            pyatspi.ROLE_COMBO_BOX)


def program():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and "zelmora" in (application.name or "").lower():
            return application
    raise SystemExit("the program is not on the accessibility bus")


def has(node, state):
    return node.getState().contains(state)


def active_window():
    for window in program():
        if window is not None and has(window, pyatspi.STATE_ACTIVE):
            return window
    raise SystemExit("no active window")


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def describe(node):
    line = f"{node.getRoleName():<14} name={node.name!r}"
    if node.description and node.description != node.name:
        line += f" description={node.description!r}"
    labels = labels_of(node)
    if labels:
        line += f" labelled-by={labels!r}"
    try:
        text = node.queryText().getText(0, -1)
    except NotImplementedError:
        text = ""
    if text and text != node.name:
        line += f" text={text[:40]!r}"
    return line


def listing(node, out, depth=0):
    if not has(node, pyatspi.STATE_SHOWING):
        return
    if depth == 0 or has(node, pyatspi.STATE_FOCUSABLE) or node.getRole() in CONTROLS:
        flags = ("" if has(node, pyatspi.STATE_ENABLED) else "[disabled] ") + \
                ("" if has(node, pyatspi.STATE_FOCUSABLE) else "[no focus] ")
        out.append(flags + describe(node))
    if node.getRole() in NOT_INTO:
        return
    for child in node:
        if child is not None:
            listing(child, out, depth + 1)


def focused(node):
    for child in node:
        if child is None or not has(child, pyatspi.STATE_SHOWING):
            continue
        found = focused(child)
        if found is not None:
            # A scroll area's viewport reports the focus of the area that
            # hands the focus to it: the area is what has it.
            if found is not child and found.getRole() == pyatspi.ROLE_FILLER and \
                    not found.name and has(child, pyatspi.STATE_FOCUSED):
                return child
            return found
    return node if has(node, pyatspi.STATE_FOCUSED) else None


def find(node, name, roles, shown=True, depth=0):
    """The first control of that name (and one of those roles) below `node`;
    one on the screen unless `shown` is false (a menu's items exist while
    the menu is closed)."""
    if node.name == name and (not roles or node.getRoleName() in roles) and \
            (not shown or has(node, pyatspi.STATE_SHOWING)):
        return node
    if depth > 20:
        return None
    for child in node:
        if child is not None:
            found = find(child, name, roles, shown, depth + 1)
            if found is not None:
                return found
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "press", "click", "Toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    action.doAction(0)


def main(args):
    command = args[0] if args else "tree"
    if command == "tree":
        out = []
        listing(active_window(), out)
        print("\n".join(out))
    elif command == "menu":
        node = program()
        for text in args[1:]:
            node = find(node, text, ("menu", "menu item"), shown=False)
            if node is None:
                raise SystemExit("no menu item " + text)
        press(node)
    elif command == "click":
        node = find(active_window(), args[1], args[2:])
        if node is None:
            raise SystemExit("no control " + args[1])
        x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2),
                        "click", "1"], check=True)
    elif command == "focus":
        node = focused(active_window())
        print(describe(node) if node is not None else "(none)")
    elif command == "tab":
        key = "shift+Tab" if args[2:] == ["back"] else "Tab"
        for _ in range(int(args[1])):
            subprocess.run(["xdotool", "key", key], check=True)
            time.sleep(0.15)
            node = focused(active_window())
            print(describe(node) if node is not None else "(none)")
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
