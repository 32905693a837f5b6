"""The Windows client under wine64 in folders that the English code page (1252) can't spell: an
install folder in Chinese or Greek, a user profile in Greek, and a start address in Chinese
given on the command line."""

import http.server
import os
import shutil
import subprocess
import threading

import pytest

from test_client_wine import RUN_WINE, TITLE, WINDOWS_BUILD, pack_windows, windows
import harness

PROFILE = "Ελληνικά"


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    """A prefix of its own, whose user (and so profile folder) is named in Greek; run under an
    English locale."""
    folder = str(tmp_path_factory.mktemp("paths") / "wineprefix")
    screen = harness.Display()
    env = dict(os.environ, WINEPREFIX=folder, USER=PROFILE, LANG="en_US.UTF-8")
    env.pop("LC_ALL", None)
    # Made before anything is put in it, so that run-wine sets it up as its own.
    subprocess.run([RUN_WINE, "cmd", "/c", "exit"], env=env, check=True, capture_output=True)
    yield folder, env
    subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=env)
    screen.close()


def profile(prefix_folder, *parts):
    return os.path.join(prefix_folder, "drive_c", "users", PROFILE, *parts)


def install(prefix_folder, tmp_path, folder, **settings):
    """The demo brand with `settings`, copied to C:\\<folder>\\launcher.exe."""
    text = harness.brand_text(settings)
    packed = pack_windows(tmp_path, "launcher.exe", os.path.join(WINDOWS_BUILD, "launcher.exe"),
                          replace={"cg.txt": text})
    target = os.path.join(prefix_folder, "drive_c", folder)
    os.makedirs(target, exist_ok=True)
    shutil.copy(packed, os.path.join(target, "launcher.exe"))
    return target, "C:\\%s\\launcher.exe" % folder


def run(env, target, command):
    return subprocess.Popen([RUN_WINE] + command, cwd=target, env=env)


def stop(client, env):
    subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=env)
    client.wait(timeout=30)


def log_text(prefix_folder):
    path = profile(prefix_folder, "AppData", "Roaming", "launcher", "client.log")
    return open(path, encoding="utf-8").read() if os.path.exists(path) else ""


def start_and_stop(env, target, exe, prefix_folder, starts):
    client = run(env, target, [exe])
    try:
        # The launcher: the backdrop and the page over it.
        assert harness.eventually(lambda: len(windows(TITLE)) == 2, timeout=90), "no launcher"
        assert harness.eventually(
            lambda: log_text(prefix_folder).count("start: %s\n" % exe) == starts, timeout=30), \
            log_text(prefix_folder)
    finally:
        stop(client, env)


@pytest.mark.parametrize("folder", ["游戏", "Ελληνικά αρχεία"])
def test_the_client_starts_with_its_shortcut_and_log(prefix, tmp_path, folder):
    prefix_folder, env = prefix
    target, exe = install(prefix_folder, tmp_path, folder, BoLihk="1", initname="演示游戏")
    link = profile(prefix_folder, "Desktop", "演示游戏.lnk")
    if os.path.exists(link):
        os.remove(link)
    start_and_stop(env, target, exe, prefix_folder, starts=1)
    assert os.path.exists(link), os.listdir(profile(prefix_folder, "Desktop"))
    # It starts in the executable's folder.
    written = open(link, "rb").read()
    assert ("C:\\" + folder).encode("utf-16-le") + b"\0\0" in written
    # The next start reads the link's target back as its own path and leaves it be.
    before = os.stat(link).st_mtime_ns
    start_and_stop(env, target, exe, prefix_folder, starts=2)
    assert os.stat(link).st_mtime_ns == before
    assert os.listdir(profile(prefix_folder, "Desktop")) == ["演示游戏.lnk"]


class Recorder(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.server.paths.append(self.path)
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.end_headers()
        self.wfile.write(b"<html><body>game</body></html>")

    def log_message(self, *args):
        pass


def test_a_start_address_from_the_command_line_reaches_the_server_in_utf8(prefix, tmp_path):
    prefix_folder, env = prefix
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
    server.paths = []
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # A firstUrl of one character: the command line names the game page.
    target, exe = install(prefix_folder, tmp_path, "游戏", firstUrl="1")
    url = "http://127.0.0.1:%d/game.html?n=测试" % server.server_address[1]
    client = run(env, target, [exe, url])
    try:
        assert harness.eventually(lambda: server.paths, timeout=90), "no request"
        assert server.paths[0] == "/game.html?n=%E6%B5%8B%E8%AF%95", server.paths
    finally:
        stop(client, env)
        server.shutdown()
