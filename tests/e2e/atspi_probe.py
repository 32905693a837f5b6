"""Reads and presses the accessible widgets of a process, for the harness. It runs as a child
process: an AT-SPI call that meets a client going away can abort the process making it, and
that must not be the test run.

  atspi_probe.py windows PID        prints JSON [[title, [label, ...]], ...]
  atspi_probe.py buttons PID        prints JSON [label, ...] of every push button
  atspi_probe.py press PID LABEL    presses the push button LABEL; exit 0 when it did
"""

import json
import sys

import pyatspi


def applications(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        try:
            if app.get_process_id() == pid:
                yield app
        except Exception:
            continue


def nodes(node, pid, depth=0):
    """The node and its descendants of process `pid`. A page's own tree lives in the engine's
    page process, which doesn't answer while it waits for the client (a question about leaving
    the page), so the walk never enters it."""
    if node is None or depth > 12:
        return
    yield node
    for child in node:
        try:
            if child is None or child.get_process_id() != pid:
                continue
        except Exception:
            continue
        yield from nodes(child, pid, depth + 1)


def windows(pid):
    found = []
    for app in applications(pid):
        for window in app:
            labels = [n.name for n in nodes(window, pid)
                      if n.getRole() == pyatspi.ROLE_LABEL and n.name]
            found.append([window.name, labels])
    return found


def push_buttons(pid):
    for app in applications(pid):
        for node in nodes(app, pid):
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                yield node


def buttons(pid):
    return [node.name for node in push_buttons(pid)]


def press(pid, label):
    for node in push_buttons(pid):
        if node.name == label:
            node.queryAction().doAction(0)
            return True
    return False


if __name__ == "__main__":
    command, pid = sys.argv[1], int(sys.argv[2])
    if command == "windows":
        print(json.dumps(windows(pid)))
    elif command == "buttons":
        print(json.dumps(buttons(pid)))
    elif command == "press":
        sys.exit(0 if press(pid, sys.argv[3]) else 1)
    else:
        sys.exit(2)
