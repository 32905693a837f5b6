"""The game window against a bare WebKitGTK window, alternately: frames per second and the UI
process's CPU per frame on a WebGL and a 2D canvas page, key press to the page's keydown (idle
and while the page animates), the process tree's PSS and the start to the page's first report,
during the RUNS frame runs and MEMORY_RUNS more runs of the same pages (an animating page's
memory swings with its collections, by tens of MB from run to run), and again in START_RUNS
starts of their own, on an idle page. The bare window shows its 1280 x 768 view in a window of
the game window's size: the engine's web process uses more memory in a larger window.
Prints min / median / max of each and the ratio of the medians.

A machine that draws a page's scene at the display's rate (60 frames per second) shows no
difference in frames per second, whatever the window costs; so each page's load is first
doubled, in the bare window, until that window draws under FRAME_CEILING, and both windows are
measured at that load."""

import ctypes
import http.server
import os
import re
import shutil
import socketserver
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

import proc_tree
import x_window

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("LAUNCHER_BUILD", os.path.join(ROOT, "build", "linux"))
RUNS = int(os.environ.get("RUNS", "5"))
# Memory and start vary more from run to run than frames do: they get runs of their own too.
MEMORY_RUNS = int(os.environ.get("MEMORY_RUNS", "10"))
START_RUNS = int(os.environ.get("START_RUNS", "30"))
SECONDS = float(os.environ.get("FRAME_SECONDS", "10"))
KEYS = 20
FRAME_CEILING = float(os.environ.get("FRAME_CEILING", "40"))
MAX_LOAD = 64
FRAME_PAGES = (("webgl", "frames-webgl.html"), ("canvas", "frames-canvas.html"))
TICKS = os.sysconf("SC_CLK_TCK")

reports = {}
reports_changed = threading.Condition()


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=os.path.join(ROOT, "bench", "pages"), **kwargs)

    def do_GET(self):
        if not self.path.startswith("/report?"):
            return super().do_GET()
        for what, values in urllib.parse.parse_qs(self.path.split("?", 1)[1]).items():
            with reports_changed:
                reports.setdefault(what, []).append((time.time(), float(values[0])))
                reports_changed.notify_all()
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


def wait_report(what, after, timeout=30):
    deadline = time.time() + timeout
    with reports_changed:
        while True:
            fresh = [r for r in reports.get(what, []) if r[0] > after]
            if fresh:
                return fresh[-1]
            if time.time() > deadline:
                raise RuntimeError("the page sent no %s" % what)
            reports_changed.wait(0.2)


def pack_client(work, url):
    config = os.path.join(work, "config")
    shutil.copytree(os.path.join(ROOT, "demo", "config"), config)
    path = os.path.join(config, "cg.txt")
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"(?m)^firstUrl=.*$", "firstUrl=" + url, text)
    text = re.sub(r"(?m)^ipLookupHost=.*$", "ipLookupHost=", text)
    open(path, "w", encoding="utf-8").write(text)
    client = os.path.join(work, "client")
    subprocess.run([os.path.join(BUILD, "launcher-pack"), config, os.path.join(BUILD, "launcher"),
                    "-o", client], check=True, capture_output=True)
    return client


packed = {}  # address: the client packed for it


client_window = []  # the game window's size, which the bare window gets around its view


def command_for(mode, url, work):
    if mode == "bare":
        return [os.path.join(BUILD, "bench", "browser_bench"), "view", url, "1280",
                "768"] + client_window
    # Packed once: a fresh 10 MB file before each start would have the client start while the
    # system writes it out, and the bare program is no new file either.
    if url not in packed:
        packed[url] = pack_client(tempfile.mkdtemp(dir=work), url)
    return [packed[url]]


def start(mode, command, work):
    """Starts the window with a data folder of its own, empty, as at a player's first start."""
    data = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(data, "data"),
               XDG_CACHE_HOME=os.path.join(data, "cache"))
    return subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def stop(process):
    pids = proc_tree.tree(process.pid)
    for p in pids:
        try:
            os.kill(p, 9)
        except OSError:
            pass
    process.wait()


def memory_readings(process, seconds):
    """An animating page's memory rises and falls with its collections: one reading a second."""
    readings = max(1, round(seconds))
    memory = []
    for _ in range(readings):
        time.sleep(seconds / readings)
        memory.append(proc_tree.pss_kb(process.pid) / 1024)
    return statistics.median(memory)


def frames(mode, page, port, work, seconds=SECONDS, count_frames=True):
    """The page's frames, the UI process's CPU per frame, memory and start; with count_frames
    off, memory and start only."""
    command = command_for(mode, "http://127.0.0.1:%d/%s" % (port, page), work)
    began = time.time()
    process = start(mode, command, work)
    try:
        ready = wait_report("ready", began)[0]
        time.sleep(2)  # past the first frames' shader compiles and caches
        started = (ready - began) * 1000
        if not count_frames:
            return {"PSS MB": memory_readings(process, seconds), "start to page script ms": started}
        t0, f0 = wait_report("frames", time.time())
        c0 = proc_tree.cpu_ticks(process.pid)
        memory = memory_readings(process, seconds)
        t1, f1 = wait_report("frames", time.time())
        c1 = proc_tree.cpu_ticks(process.pid)
        return {"frames per s": (f1 - f0) / (t1 - t0),
                "UI CPU ms per frame": (c1 - c0) * 1000 / TICKS / (f1 - f0),
                "PSS MB": memory,
                "start to page script ms": started}
    finally:
        stop(process)


def game_window_size(port, work):
    """The size of the game window around its 1280 x 768 view, as "W", "H"."""
    command = command_for("client", "http://127.0.0.1:%d/frames-canvas.html#idle" % port, work)
    began = time.time()
    process = start("client", command, work)
    try:
        wait_report("ready", began)
        size = None
        for _ in range(50):  # the window may be mapped just after the page starts
            size = x_window.largest_window(process.pid)
            if size:
                break
            time.sleep(0.1)
        return [str(n) for n in size] if size else []
    finally:
        stop(process)


class Keyboard:
    """Presses keys through XTest on a connection of its own: no program starts per key, so
    the time measured is the windows' own."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        self.code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(b"a"))

    def press(self):
        """Presses and releases the key; returns when the press was sent."""
        self.xtst.XTestFakeKeyEvent(self.display, self.code, 1, 0)
        self.x11.XFlush(self.display)
        sent = time.time()
        self.xtst.XTestFakeKeyEvent(self.display, self.code, 0, 0)
        self.x11.XFlush(self.display)
        return sent


def key_latency(mode, page, port, work, keyboard):
    command = command_for(mode, "http://127.0.0.1:%d/%s" % (port, page), work)
    began = time.time()
    process = start(mode, command, work)
    try:
        wait_report("ready", began)
        time.sleep(2)
        subprocess.run(["xdotool", "mousemove", "640", "400"], check=True)
        latencies = []
        for _ in range(KEYS):
            pressed = keyboard.press()
            # To the report's arrival: the page's clock is coarsened below a millisecond.
            latencies.append((wait_report("keydown", pressed - 0.001, 10)[0] - pressed) * 1000)
            time.sleep(0.2)
        return statistics.median(latencies)
    finally:
        stop(process)


def calibrated_load(page, port, work):
    """The smallest doubling of the page's scene that the bare window draws under
    FRAME_CEILING frames per second."""
    load = 1
    while load < MAX_LOAD:
        rate = frames("bare", "%s?load=%d" % (page, load), port, work, seconds=3)["frames per s"]
        print("calibration: %s at load %d: %.1f frames per s" % (page, load, rate), file=sys.stderr)
        if rate < FRAME_CEILING:
            break
        load *= 2
    return load


def start_time(mode, port, work):
    """Only the start, on the idle canvas page: process start to the page's first report."""
    command = command_for(mode, "http://127.0.0.1:%d/frames-canvas.html#idle" % port, work)
    began = time.time()
    process = start(mode, command, work)
    try:
        return (wait_report("ready", began)[0] - began) * 1000
    finally:
        stop(process)


def main():
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    work = tempfile.mkdtemp(prefix="frame-bench-")
    keyboard = Keyboard()
    results = {}
    try:
        client_window[:] = game_window_size(port, work)
        loads = {name: calibrated_load(page, port, work) for name, page in FRAME_PAGES}
        for _ in range(RUNS):
            for mode in ("bare", "client"):
                for name, page in FRAME_PAGES:
                    page += "?load=%d" % loads[name]
                    for key, value in frames(mode, page, port, work).items():
                        results.setdefault((name + " " + key, mode), []).append(value)
                for name, page in (("idle", "frames-canvas.html#idle"),
                                   ("animating", "frames-canvas.html")):
                    results.setdefault(("key to keydown ms, " + name, mode), []).append(
                        key_latency(mode, page, port, work, keyboard))
        for _ in range(MEMORY_RUNS):
            for mode in ("bare", "client"):
                for name, page in FRAME_PAGES:
                    page += "?load=%d" % loads[name]
                    for key, value in frames(mode, page, port, work, count_frames=False).items():
                        results.setdefault((name + " " + key, mode), []).append(value)
        for _ in range(START_RUNS):
            for mode in ("bare", "client"):
                results.setdefault(("start to page script ms, alone", mode), []).append(
                    start_time(mode, port, work))
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    with open(sys.argv[1], "w") as out:
        out.write("scene loads (bare window under %.0f frames per s): %s\n" % (
            FRAME_CEILING, ", ".join("%s %d x" % item for item in loads.items())))
        out.write("runs: %d of frames and keys, %d more of memory and start, %d of start alone; "
                  "bare window %s px around its view\n\n" % (
                      RUNS, MEMORY_RUNS, START_RUNS, " x ".join(client_window) or "1280 x 768"))
        out.write("%-32s %22s %22s %7s\n" % ("measure", "bare min/med/max", "client min/med/max",
                                             "ratio"))
        for measure in dict.fromkeys(m for m, _ in results):
            row = []
            for mode in ("bare", "client"):
                values = results[(measure, mode)]
                row.append((min(values), statistics.median(values), max(values)))
            cells = ["%6.1f/%6.1f/%6.1f" % r for r in row]
            out.write("%-32s %22s %22s %7.2f\n" % (measure, cells[0], cells[1],
                                                   row[1][1] / row[0][1]))


if __name__ == "__main__":
    main()
