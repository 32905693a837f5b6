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


def collect_labels(node, labels, depth=0):
    if node is None or depth > 12:
        return
    if node.getRole() == pyatspi.ROLE_LABEL and node.name:
        labels.append(node.name)
    for child in node:
        collect_labels(child, labels, depth + 1)


def windows(pid):
    found = []
    for app in applications(pid):
        for window in app:
            labels = []
            collect_labels(window, labels)
            found.append([window.name, labels])
    return found


def buttons(pid):
    found = []
    for app in applications(pid):
        pyatspi.findAllDescendants(
            app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and found.append(n.name))
    return found


def press(pid, label):
    for app in applications(pid):
        button = pyatspi.findDescendant(
            app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == label)
        if button is not None:
            button.queryAction().doAction(0)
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
