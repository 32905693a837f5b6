"""The self-update on Windows, under wine64: an old build runs one update against a server on
127.0.0.1; the script it leaves swaps the executables through cmd.exe and the new build starts."""

import functools
import http.server
import os
import shutil
import subprocess
import sys
import threading
import time

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RUN_WINE = os.path.join(HERE, "run-wine")
WINDOWS_BUILD = os.environ.get("WINDOWS_BUILD", os.path.join(HERE, "..", "..", "build", "win64"))
UPDATE_CLIENT = os.environ.get("UPDATE_CLIENT",
                               os.path.join(WINDOWS_BUILD, "tests", "wine", "update_client.exe"))
MARKER_APP = os.environ.get("MARKER_APP",
                            os.path.join(WINDOWS_BUILD, "tests", "wine", "marker_app.exe"))


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def keypair(folder, name):
    public, secret = str(folder / (name + ".pub")), str(folder / (name + ".sec"))
    subprocess.run(["minisign", "-G", "-W", "-f", "-p", public, "-s", secret], check=True,
                   capture_output=True)
    return open(public).read().splitlines()[1], secret


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.fixture
def site(tmp_path):
    root = tmp_path / "site"
    (root / "update").mkdir(parents=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(QuietHandler, directory=str(root)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    yield root, server.server_address[1]
    server.shutdown()


BRAND = "marker"


def packed_marker(tmp_path, **settings):
    """The marker program carrying a brand as version 2.0: a build the old one accepts."""
    text = harness.brand_text(dict({"initname": BRAND, "version": "2.0"}, **settings))
    return harness.pack_brand(tmp_path, "marker-packed.exe", text, client=MARKER_APP)


def prepare(tmp_path, root, version_text, signer="release", folder="run", build=None,
            inside=None):
    keys = tmp_path / "keys"
    keys.mkdir()
    public = keypair(keys, "release")[0]
    secret = keypair(keys, signer)[1] if signer != "release" else str(keys / "release.sec")
    (root / "update" / "version.txt").write_text(version_text)
    shutil.copy(build or packed_marker(tmp_path, **(inside or {})),
                root / "update" / "launcher.bin")
    subprocess.run(["minisign", "-S", "-s", secret, "-m", str(root / "update" / "launcher.bin"),
                    "-t", "version: 2.0"], check=True, capture_output=True)
    run = tmp_path / folder
    run.mkdir()
    client = run / "client.exe"
    shutil.copy(UPDATE_CLIENT, client)
    data = tmp_path / "data"
    data.mkdir()
    return client, public, data


def run_update(client, port, public, data, cwd=None):
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    return subprocess.run([RUN_WINE, str(client), str(port), public, "1.0", windows_path(data),
                           BRAND],
                          cwd=str(cwd or client.parent), env=env, capture_output=True, text=True,
                          timeout=300)


def left_in(data):
    """What the update left in its folders of the data folder, but the instances' locks."""
    folder = data / "update"
    return sorted(f for _, _, files in os.walk(folder) for f in files if f != "lock")


def script_of(data):
    return next((data / "update").glob("*/Launcher_update.bat")).read_bytes().decode()


def wait_for(path, timeout=120):
    deadline = time.time() + timeout
    while time.time() < deadline and not path.exists():
        time.sleep(0.5)
    return path.exists()


NORMAL_PRIORITY_CLASS = 0x20


@pytest.mark.parametrize("folder,current", [
    ("run", None),
    ("run", "work dir"),
    # A name that the console's code page can't spell.
    ("游戏 Ελληνικά", None),
])
def test_a_newer_signed_build_replaces_the_client(tmp_path, site, folder, current):
    """From the executable's folder, and from another current directory with a space."""
    root, port = site
    client, public, data = prepare(tmp_path, root, "2.0\r\n", folder=folder)
    old, new = client.read_bytes(), (root / "update" / "launcher.bin").read_bytes()
    cwd = client.parent
    if current:
        cwd = tmp_path / current
        cwd.mkdir()

    result = run_update(client, port, public, data, cwd)
    assert result.returncode == 0, result.stdout + result.stderr
    # The paths reach cmd.exe in its environment; the script's text, read in the console's code
    # page, names none.
    script = script_of(data)
    assert script.isascii() and "\\" not in script, script

    # The new build leaves its marker once cmd.exe has run every line of the script.
    assert wait_for(client.parent / "client.exe.ran"), sorted(os.listdir(client.parent))
    assert client.read_bytes() == new
    assert (client.parent / "Launcher_back_up.exe").read_bytes() == old
    marker = (client.parent / "client.exe.ran").read_text()
    assert "priority=%d" % NORMAL_PRIORITY_CLASS in marker, marker
    if current:
        assert os.listdir(cwd) == []
    assert set(left_in(data)) <= {"Launcher_update.bat"}


def test_a_swap_that_fails_puts_the_old_build_back_and_starts_it(tmp_path, site):
    root, port = site
    client, public, data = prepare(tmp_path, root, "2.0\n")
    old = client.read_bytes()
    (client.parent / "Launcher_back_up.exe").mkdir()  # the first rename can't take this name

    result = run_update(client, port, public, data)
    assert result.returncode == 0, result.stdout + result.stderr
    # The old build, started again without arguments, notes how it was started.
    assert wait_for(client.parent / "client.exe.ran"), sorted(os.listdir(client.parent))
    marker = (client.parent / "client.exe.ran").read_text()
    assert "failed=1" in marker and "priority=%d" % NORMAL_PRIORITY_CLASS in marker, marker
    assert client.read_bytes() == old
    assert harness.eventually(lambda: set(left_in(data)) <= {"Launcher_update.bat"}), left_in(data)


@pytest.mark.parametrize("what,version_text,signer,build,inside,outcome", [
    ("not newer", "1.0\n", "release", None, None, 0),
    ("signed with another key", "2.0\n", "stranger", None, None, 10011),
    ("a build without its brand", "2.0\n", "release", MARKER_APP, None, 10011),
    ("a build for Linux", "2.0\n", "release", "linux", None, 10011),
    ("a build that says it is older", "2.0\n", "release", None, {"version": "1.0"}, 10011),
    ("another brand's build", "2.0\n", "release", None, {"initname": "other"}, 10011),
])
def test_refused_updates_leave_everything_untouched(tmp_path, site, what, version_text, signer,
                                                    build, inside, outcome):
    root, port = site
    client, public, data = prepare(tmp_path, root, version_text, signer,
                                   build=harness.CLIENT if build == "linux" else build,
                                   inside=inside)
    old = client.read_bytes()

    result = run_update(client, port, public, data)
    assert result.returncode == 3, result.stdout + result.stderr
    assert "result %d" % outcome in result.stdout
    assert client.read_bytes() == old
    assert sorted(os.listdir(client.parent)) == ["client.exe"]
    assert left_in(data) == []


def test_a_path_the_script_cannot_carry_keeps_the_client(tmp_path, site):
    """cmd.exe may expand a "%" that the executable's folder holds."""
    root, port = site
    client, public, data = prepare(tmp_path, root, "2.0\n", folder="100%")
    old = client.read_bytes()

    result = run_update(client, port, public, data)
    assert result.returncode == 3, result.stdout + result.stderr
    assert "result 10013" in result.stdout
    assert client.read_bytes() == old
    assert sorted(os.listdir(client.parent)) == ["client.exe"]
    assert left_in(data) == []


def packed_client(tmp_path, name, settings):
    out = harness.pack_brand(tmp_path, name, harness.brand_text(settings),
                             client=os.path.join(WINDOWS_BUILD, "launcher.exe"))
    return open(out, "rb").read()


def visible(title):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                          capture_output=True, text=True).stdout.split()


@pytest.mark.parametrize("start", ["in its folder", "elsewhere, a backup beside it"])
def test_the_real_client_replaces_itself_and_the_new_build_starts(tmp_path, site, start):
    """The launcher screen of the old build starts the update; the new build opens its game
    window under another title and clears what the update left. A backup an earlier update
    left beside the executable doesn't block it, wherever the client is started from."""
    root, port = site
    keys = tmp_path / "keys"
    keys.mkdir()
    public, secret = keypair(keys, "release")
    common = {"server": "127.0.0.1", "port": str(port), "versionUrl": "/update/version.txt",
              "exeUrl": "/update/launcher.bin", "updatePublicKey": public}
    old = packed_client(tmp_path, "old.exe", dict(common, version="1.0", firstUrl=""))
    new = packed_client(tmp_path, "new.exe", dict(common, version="2.0", title="新版本",
                                                  firstUrl="http://127.0.0.1:9/game.html"))
    (root / "update" / "version.txt").write_text("2.0\r\n")
    (root / "update" / "launcher.bin").write_bytes(new)
    subprocess.run(["minisign", "-S", "-s", secret, "-m", str(root / "update" / "launcher.bin"),
                    "-t", "version: 2.0"], check=True, capture_output=True)
    run = tmp_path / "run"
    run.mkdir()
    client = run / "launcher.exe"
    client.write_bytes(old)
    cwd = run
    if start != "in its folder":
        (run / "Launcher_back_up.exe").write_bytes(b"an earlier build")
        cwd = tmp_path / "elsewhere"
        cwd.mkdir()

    screen = harness.Display()
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    process = subprocess.Popen([RUN_WINE, str(client)], cwd=str(cwd), env=env)
    try:
        deadline = time.time() + 180
        while time.time() < deadline and not visible("新版本"):
            time.sleep(0.5)
        assert visible("新版本"), "the new build's game window never showed"
        assert client.read_bytes() == new
        # The new build removed the backup at its start; the script lives in the data folder.
        assert harness.eventually(lambda: os.listdir(run) == ["launcher.exe"]), os.listdir(run)
        screen.screenshot("wine-updated-client.png")
    finally:
        process.kill()
        subprocess.run(["pkill", "-f", str(client)])
        process.wait()
        screen.close()
