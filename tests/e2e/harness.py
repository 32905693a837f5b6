"""Shared pieces of the end-to-end tests: a private X server, the clients under test,
and reading what they show through the accessibility bus."""

import functools
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("LAUNCHER_BUILD", os.path.join(ROOT, "build", "linux"))
CLIENT = os.path.join(BUILD, "launcher")
PACK = os.path.join(BUILD, "launcher-pack")
DEMO_CONFIG = os.path.join(ROOT, "demo", "config")
SCREENSHOTS = os.path.join(BUILD, "e2e-screenshots")


def demo_setting(key):
    text = open(os.path.join(DEMO_CONFIG, "cg.txt"), encoding="utf-8").read()
    return re.search(r"(?m)^%s=(.*)$" % key, text).group(1).strip()


# The demo brand's data folder (client.log, the pages' data) is named after its initname.
BRAND_FOLDER = demo_setting("initname")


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
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            # A manager stuck in its own exit (xfwm4 once, in a clean run) would go on managing
            # the next test's windows.
            self.process.kill()
            self.process.wait()

    def screenshot(self, name):
        """Saves the screen as SCREENSHOTS/name for a person to look at."""
        os.makedirs(SCREENSHOTS, exist_ok=True)
        path = os.path.join(SCREENSHOTS, name)
        subprocess.run(["import", "-window", "root", path], check=True,
                       env=dict(os.environ, DISPLAY=self.name))
        return path


class TwoMonitorDisplay:
    """An X server whose screen is two 1280 x 800 monitors side by side, as GTK sees monitors:
    RandR outputs (neither Xvfb nor Xinerama gives GTK a second one). It is Xorg with the dummy
    video driver; while it runs it is the tests' display."""

    CONFIG = """
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x800"
    Virtual 2560 800
  EndSubSection
EndSection
"""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="launcher-xorg-")
        config = os.path.join(self.folder, "xorg.conf")
        with open(config, "w") as f:
            f.write(self.CONFIG)
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xorg", "-displayfd", str(write_end), "-config", config, "-noreset", "-nolisten",
             "tcp", "-novtswitch", "-sharevts", "-logfile", os.path.join(self.folder, "log")],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.name = ":" + pipe.readline().strip()
        assert self.name != ":", "Xorg did not start: " + os.path.join(self.folder, "log")
        self.previous = os.environ["DISPLAY"]
        os.environ["DISPLAY"] = self.name
        subprocess.run(["xrandr", "--addmode", "DUMMY1", "1280x800"], check=True)
        subprocess.run(["xrandr", "--fb", "2560x800", "--output", "DUMMY0", "--mode", "1280x800",
                        "--pos", "0x0", "--output", "DUMMY1", "--mode", "1280x800", "--pos",
                        "1280x0"], check=True)
        monitors = subprocess.run(["xrandr", "--listmonitors"], capture_output=True,
                                  text=True).stdout
        assert "+1280+0" in monitors, monitors

    def close(self):
        os.environ["DISPLAY"] = self.previous
        self.process.terminate()
        self.process.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


def pack(config_dir, out, force=False, client=CLIENT):
    command = [PACK, config_dir, client, "-o", out] + (["--force"] if force else [])
    return subprocess.run(command, capture_output=True, text=True)


def brand_text(settings=None, every=False):
    """The demo brand's configuration text with `settings` as the values of their keys: on each
    key's first line, which is the global setting (buttons have title lines of their own), or
    with `every` on all of its lines."""
    with open(os.path.join(DEMO_CONFIG, "cg.txt"), encoding="utf-8") as f:
        text = f.read()
    for key, value in (settings or {}).items():
        text = re.sub(r"(?m)^%s=.*$" % key, "%s=%s" % (key, value), text, count=0 if every else 1)
    return text


def pack_brand(folder, name, text, client=CLIENT):
    """The demo brand with `text` as its configuration, packed as `folder`/`name`."""
    config = copy_config(os.path.join(str(folder), name + "-config"), replace={"cg.txt": text})
    out = os.path.join(str(folder), name)
    result = pack(config, out, client=client)
    assert result.returncode == 0, result.stdout + result.stderr
    return out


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

    def __init__(self, executable, args=(), cwd=None, env=None, trust_tls=False):
        """With `trust_tls` the client trusts the certificate of the https PageServers."""
        self.cwd = cwd or tempfile.mkdtemp(prefix="launcher-run-")
        # A file, not a pipe: nobody reads the output while the client runs, and a full pipe
        # would stop the client in its next write.
        self.output = tempfile.TemporaryFile()
        command = [executable, *args]
        if trust_tls:
            command = trusting_test_certificate(command)
        self.process = subprocess.Popen(command, cwd=self.cwd, env=env,
                                        stdout=self.output, stderr=subprocess.STDOUT)

    def output_text(self):
        """What the client has written so far."""
        self.output.seek(0)
        return self.output.read().decode("utf-8", "replace")

    def wait(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def exit_code(process, timeout, log=None):
    """The process's exit code; a process still running after timeout fails the test with
    what it was doing: every thread's stack and, if given, the client's log."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        # The program is read through /proc: a self-update may have replaced its file.
        stacks = subprocess.run(
            ["gdb", "-batch", "-nx", "-ex", "thread apply all bt 30",
             "/proc/%d/exe" % process.pid, str(process.pid)],
            capture_output=True, text=True, timeout=120).stdout
        text = open(log, encoding="utf-8", errors="replace").read() if log and \
            os.path.exists(log) else "(no log)"
        raise AssertionError("still running after %d s\n%s\n%s" % (timeout, text, stacks))


ATSPI_PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_probe.py")


def _atspi(*args):
    """Runs the AT-SPI probe; None when it failed or hung."""
    try:
        return subprocess.run([sys.executable, ATSPI_PROBE, *map(str, args)],
                              capture_output=True, text=True, timeout=20)
    except subprocess.TimeoutExpired:
        return None


def accessible_windows(pid):
    """(title, [label texts]) of every top-level window of the process with `pid`."""
    result = _atspi("windows", pid)
    if result is None or result.returncode != 0:
        return []
    return [(title, labels) for title, labels in json.loads(result.stdout)]


def push_buttons(pid):
    """The labels of every push button of the process."""
    result = _atspi("buttons", pid)
    if result is None or result.returncode != 0:
        return []
    return json.loads(result.stdout)


def eventually(condition, timeout=15):
    """Whether `condition()` holds within `timeout` seconds."""
    deadline = time.time() + timeout
    while not condition():
        if time.time() > deadline:
            return False
        time.sleep(0.1)
    return True


def wait_for_popup(pid, timeout=10):
    """Whether a small window of the process (a popup menu) shows within `timeout` seconds;
    keys pressed before it is there would go elsewhere."""
    def shown():
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
        for window in ids:
            out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                                 text=True).stdout
            size = re.search(r"Geometry: (\d+)x(\d+)", out)
            if size and 20 < int(size.group(1)) < 400 and 20 < int(size.group(2)) < 400:
                return True
        return False
    ok = eventually(shown, timeout)
    time.sleep(0.2)  # mapped is not yet grabbing the keyboard
    return ok


def wait_for_window(pid, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        windows = accessible_windows(pid)
        if windows:
            return windows
        time.sleep(0.2)
    return []


def wait_for_label(pid, text, timeout=20):
    """Whether a window of the process shows a label reading `text` within `timeout` seconds."""
    return eventually(lambda: any(text in labels for _, labels in accessible_windows(pid)),
                      timeout)


def press_key(key):
    subprocess.run(["xdotool", "key", key], check=False)


def press_button(pid, label, timeout=10):
    """Presses the push button named `label` in a window of the process, waiting up to
    `timeout` seconds for it to show; False if none did."""
    def press():
        result = _atspi("press", pid, label)
        return result is not None and result.returncode == 0
    return eventually(press, timeout)


# ---- toolkit probe, pages and the screen ---------------------------------------------------

import http.server
import json
import queue
import socket
import ssl
import threading

PROBE = os.path.join(BUILD, "toolkit-probe")
PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
RECORD_OPEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "record-open")


_TLS_FILES = []


def tls_files():
    """A certificate for 127.0.0.1 and its key, made once a run."""
    if not _TLS_FILES:
        folder = tempfile.mkdtemp(prefix="tls-")
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-keyout", key, "-out", cert, "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1",
                        "-addext", "basicConstraints=critical,CA:TRUE"], check=True,
                       capture_output=True)
        bundle = os.path.join(folder, "trusted.pem")
        with open(bundle, "w") as out:
            out.write(open(SYSTEM_TRUST).read() + open(cert).read())
        _TLS_FILES.extend([cert, key, bundle])
    return _TLS_FILES


SYSTEM_TRUST = "/etc/ssl/certs/ca-certificates.crt"


@functools.lru_cache(maxsize=None)
def can_trust_test_certificate():
    """Whether this machine lets a process have mounts of its own (root, or user namespaces)."""
    return subprocess.run(trusting_test_certificate(["true"]), capture_output=True).returncode == 0


def trusting_test_certificate(command):
    """`command` run where the system's trusted certificates include the test servers' own: in a
    mount namespace of its own, so that nothing else on the machine trusts it."""
    return ["unshare", "--mount", "sh", "-c", 'mount --bind "$0" %s && exec "$@"' % SYSTEM_TRUST,
            tls_files()[2], *command]


class PageServer:
    """Serves tests/e2e/pages on 127.0.0.1 and records what pages POST to /report."""

    def __init__(self, directory=PAGES, inject=None, tls=False):
        """`inject` is HTML put before </head> of every page served; then the demo's address
        (127.0.0.1:8765) in those pages becomes this server's. With `tls` it speaks https."""
        self.directory = directory
        self.scheme = "https" if tls else "http"
        self.reports = []
        self.requested = []  # the paths asked for, in order
        self.calls = queue.Queue()
        self.redirects = {}  # path: the address a 302 answer sends it to
        self.gates = {}  # path: an Event that its answer waits for
        self.set_cookies = {}  # path without query: the Set-Cookie values its answer carries
        self.headers = {}  # path without query: further headers of its answer
        self.cookies = []  # (path, the Cookie header or None) of every GET, in order
        self.lookup_page = "<html>\n<body>your address is [203.0.113.7]</body>\n</html>\n"
        reports, calls, server = self.reports, self.calls, self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=directory, **kwargs)

            def do_GET(self):
                server.requested.append(self.path)
                server.cookies.append((self.path, self.headers.get("Cookie")))
                if self.path in server.redirects:
                    self.send_response(302)
                    self.send_header("Location", server.redirects[self.path])
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                if self.path in server.gates:
                    server.gates[self.path].wait(120)
                if self.path.startswith("/next-call"):
                    try:
                        body = json.dumps(calls.get(timeout=5))
                    except queue.Empty:
                        body = "null"
                    return self._send(body, "application/json")
                if self.path.startswith("/ic.asp"):
                    return self._send(server.lookup_page, "text/html")
                if self.path.startswith("/attachment"):
                    return self._send("#!/bin/sh\necho dropped\n", "text/plain",
                                      {"Content-Disposition": 'attachment; filename="dropped.sh"'})
                if self.path.startswith("/slow/"):
                    time.sleep(3)
                    self.path = self.path[len("/slow"):]
                page = os.path.join(directory, self.path.split("?")[0].lstrip("/"))
                if inject is not None and page.endswith(".html") and os.path.isfile(page):
                    html = open(page, encoding="utf-8").read().replace("</head>", inject + "</head>")
                    html = html.replace("127.0.0.1:8765", "127.0.0.1:%d" % server.port)
                    return self._send(html, "text/html")
                return super().do_GET()

            def end_headers(self):
                for value in server.set_cookies.get(self.path.split("?")[0], []):
                    self.send_header("Set-Cookie", value)
                for name, value in server.headers.get(self.path.split("?")[0], {}).items():
                    self.send_header(name, value)
                super().end_headers()

            def _send(self, body, kind, headers=None):
                data = body.encode("utf-8")
                self.send_response(200)
                for name, value in (headers or {}).items():
                    self.send_header(name, value)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(data)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(data)

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                reports.append(json.loads(body.decode("utf-8")))
                self.send_response(204)
                self.end_headers()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        if tls:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(*tls_files()[:2])
            # The handshake happens in each request's thread, so that a connection the engine
            # opens ahead and leaves idle doesn't hold up the others.
            self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True,
                                                    do_handshake_on_connect=False)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def origin(self):
        return "%s://127.0.0.1:%d" % (self.scheme, self.port)

    def url(self, path):
        return "%s/%s" % (self.origin(), path)

    def call(self, *args):
        """Makes the page call window.external.JsCallClient(*args)."""
        self.calls.put({"args": list(args)})

    def messages(self):
        """What ClientCallJs was called with, in the page's order."""
        calls = [r for r in list(self.reports) if r["what"] == "ClientCallJs"]
        return [r["value"] for r in sorted(calls, key=lambda r: (r.get("at", 0), r.get("seq", 0)))]

    def wait_message(self, expected, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if expected in self.messages():
                return
            time.sleep(0.1)
        raise AssertionError("no ClientCallJs%r in %r" % (expected, self.messages()))

    def report(self, what, timeout=15):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for entry in self.reports:
                if entry["what"] == what:
                    return entry["value"]
            time.sleep(0.1)
        raise AssertionError("the page reported no %r" % what)

    def close(self):
        self.httpd.shutdown()


class Probe:
    """The toolkit probe; its output lines arrive in a queue."""

    def __init__(self, *args, env=None):
        self.process = subprocess.Popen([PROBE, *args], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, env=env)
        self.lines = []
        self._queue = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self._queue.put(line.rstrip("\n"))

    def _drain(self, timeout):
        try:
            self.lines.append(self._queue.get(timeout=timeout))
            return True
        except queue.Empty:
            return False

    def wait_for(self, prefix, timeout=15):
        """The first line starting with `prefix`, seen before or arriving in time."""
        deadline = time.time() + timeout
        while True:
            for line in self.lines:
                if line.startswith(prefix):
                    return line
            left = deadline - time.time()
            if left <= 0:
                raise AssertionError("no %r in %r" % (prefix, self.lines))
            self._drain(left)

    def settle(self, seconds=0.5):
        """Collects whatever arrives in the next moment."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            self._drain(max(0.0, deadline - time.time()))

    def last(self, prefix):
        matches = [line for line in self.lines if line.startswith(prefix)]
        return matches[-1] if matches else None

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def _ppm_rows(data):
    """Rows of (r, g, b) of a binary PPM."""
    # P6 header: magic, width, height, maxval, each followed by white space.
    fields, offset = [], 0
    while len(fields) < 4:
        while data[offset:offset + 1].isspace():
            offset += 1
        start = offset
        while not data[offset:offset + 1].isspace():
            offset += 1
        fields.append(data[start:offset])
    offset += 1
    width, height = int(fields[1]), int(fields[2])
    body = data[offset:]
    return [[tuple(body[(row * width + col) * 3:(row * width + col) * 3 + 3]) for col in range(width)]
            for row in range(height)]


def screen_pixels(x, y, w, h):
    """Rows of (r, g, b) of a rectangle of the screen."""
    return _ppm_rows(subprocess.run(["import", "-window", "root", "-crop",
                                     "%dx%d+%d+%d" % (w, h, x, y), "-depth", "8", "ppm:-"],
                                    capture_output=True, check=True).stdout)


def picture_pixels(path):
    """Rows of (r, g, b) of a picture file."""
    return _ppm_rows(subprocess.run(["convert", path, "-depth", "8", "ppm:-"],
                                    capture_output=True, check=True).stdout)


def picture_size(path):
    """(width, height) of a picture file."""
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                         text=True, check=True).stdout
    return tuple(map(int, out.split()))


def pixels_unlike_picture(x, y, path, tolerance=8):
    """How many pixels of the screen at (x, y) differ from the picture by more than
    `tolerance` in a channel."""
    picture = picture_pixels(path)
    shown = screen_pixels(x, y, len(picture[0]), len(picture))
    if len(shown) != len(picture) or len(shown[0]) != len(picture[0]):
        return len(picture) * len(picture[0])  # partly off the screen
    return sum(1 for want_row, got_row in zip(picture, shown) for want, got in zip(want_row, got_row)
               if any(abs(a - b) > tolerance for a, b in zip(want, got)))


def pixel(x, y):
    return screen_pixels(x, y, 1, 1)[0][0]


def pointer(*actions):
    """xdotool mouse actions; every move is made twice, one pixel apart, so that the last
    motion is delivered at once."""
    for action in actions:
        if action[0] == "move":
            x, y = action[1], action[2]
            subprocess.run(["xdotool", "mousemove", str(x + 1), str(y)], check=True)
            subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        else:
            subprocess.run(["xdotool", *action], check=True)
        time.sleep(0.15)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    # GNOME's window manager before mutter; without compositing, as on an older desktop.
    "metacity": ["metacity", "--replace", "--no-composite"],
    # Xfce's; it reads its settings over the session bus, which run-session provides.
    "xfwm4": ["xfwm4", "--replace", "--compositor=off"],
    # The same two as today's desktops run them, compositing.
    "metacity+compositor": ["metacity", "--replace", "--composite"],
    "xfwm4+compositor": ["xfwm4", "--replace", "--compositor=on"],
}


def window_manager_running():
    """Whether a window manager has announced itself and its check window still exists (a
    manager that ended leaves the root's property behind)."""
    out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                         text=True).stdout
    found = re.search(r"window id # (0x[0-9a-f]+)", out)
    return bool(found) and subprocess.run(["xprop", "-id", found.group(1), "_NET_WM_NAME"],
                                          capture_output=True).returncode == 0


class WindowManager:
    """A window manager on the test display (openbox unless named), for what needs one:
    moving windows, stacking, focus."""

    def __init__(self, name="openbox"):
        self.name = name
        self.process = subprocess.Popen(WINDOW_MANAGERS[name], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        eventually(window_manager_running, 10)
        time.sleep(1.0)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            # A manager stuck in its own exit (xfwm4 once, in a clean run) would go on managing
            # the next test's windows.
            self.process.kill()
            self.process.wait()
        # The next manager must not see this one's check window.
        eventually(lambda: not window_manager_running(), 5)
