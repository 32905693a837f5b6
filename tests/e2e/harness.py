"""Shared pieces of the end-to-end tests: a private X server, the clients under test,
and reading what they show through the accessibility bus."""

import os
import shutil
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("LAUNCHER_BUILD", os.path.join(ROOT, "build", "linux"))
CLIENT = os.path.join(BUILD, "launcher")
PACK = os.path.join(BUILD, "launcher-pack")
DEMO_CONFIG = os.path.join(ROOT, "demo", "config")
SCREENSHOTS = os.path.join(BUILD, "e2e-screenshots")


class Display:
    """An Xvfb server on a free display number, ended when the tests end."""

    def __init__(self, size="1280x800x24"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.name = ":" + pipe.readline().strip()
        os.environ["DISPLAY"] = self.name

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)

    def screenshot(self, name):
        """Saves the screen as SCREENSHOTS/name for a person to look at."""
        os.makedirs(SCREENSHOTS, exist_ok=True)
        path = os.path.join(SCREENSHOTS, name)
        subprocess.run(["import", "-window", "root", path], check=True,
                       env=dict(os.environ, DISPLAY=self.name))
        return path


def pack(config_dir, out, force=False, client=CLIENT):
    command = [PACK, config_dir, client, "-o", out] + (["--force"] if force else [])
    return subprocess.run(command, capture_output=True, text=True)


def copy_config(target, remove=(), replace=None):
    """A copy of the demo brand with some members removed and some texts replaced."""
    shutil.copytree(DEMO_CONFIG, target)
    for name in remove:
        os.remove(os.path.join(target, name))
    for name, text in (replace or {}).items():
        with open(os.path.join(target, name), "w", encoding="utf-8") as f:
            f.write(text)
    return target


class Client:
    """A client process started in its own scratch folder."""

    def __init__(self, executable, args=(), cwd=None):
        self.cwd = cwd or tempfile.mkdtemp(prefix="launcher-run-")
        self.process = subprocess.Popen([executable, *args], cwd=self.cwd,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def wait(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def accessible_windows(pid):
    """(title, [label texts]) of every top-level window of the process with `pid`."""
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    windows = []
    for app in desktop:
        if app is None:
            continue
        try:
            if app.get_process_id() != pid:
                continue
        except Exception:
            continue
        for window in app:
            labels = []
            collect_labels(window, labels)
            windows.append((window.name, labels))
    return windows


def collect_labels(node, labels, depth=0):
    import pyatspi
    if node is None or depth > 12:
        return
    if node.getRole() == pyatspi.ROLE_LABEL and node.name:
        labels.append(node.name)
    for child in node:
        collect_labels(child, labels, depth + 1)


def wait_for_window(pid, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        windows = accessible_windows(pid)
        if windows:
            return windows
        time.sleep(0.2)
    return []


def press_key(key):
    subprocess.run(["xdotool", "key", key], check=False)


def press_button(pid, label):
    """Presses the push button named `label` in a window of the process; False if none."""
    import pyatspi
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        button = pyatspi.findDescendant(
            app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == label)
        if button is not None:
            button.queryAction().doAction(0)
            return True
    return False
