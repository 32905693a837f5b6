"""The self-update on Windows, under wine64: an old build runs one update against a server on
127.0.0.1; the script it leaves swaps the executables through cmd.exe and the new build starts."""

import functools
import http.server
import os
import re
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


def prepare(tmp_path, root, version_text, signer="release", folder="run"):
    keys = tmp_path / "keys"
    keys.mkdir()
    public = keypair(keys, "release")[0]
    secret = keypair(keys, signer)[1] if signer != "release" else str(keys / "release.sec")
    (root / "update" / "version.txt").write_text(version_text)
    shutil.copy(MARKER_APP, root / "update" / "launcher.bin")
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
    return subprocess.run([RUN_WINE, str(client), str(port), public, "1.0", windows_path(data)],
                          cwd=str(cwd or client.parent), env=env, capture_output=True, text=True,
                          timeout=300)


def expected_script(client, data):
    """The script's text, with the download's tick number left open."""
    exe, appdata = windows_path(client), windows_path(data)
    lines = ['rename "%s" "Launcher_back_up.exe"' % exe,
             'rename  "%s\\TICKlauncher.bin" "%s"' % (appdata, client.name),
             'move  "%s\\%s" "%s"' % (appdata, client.name, exe),
             '"%s"' % exe]
    text = "".join(line.replace("\\", "\\\\") + "\r\n" for line in lines)
    text = "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n" + text
    return re.compile(re.escape(text).replace("TICK", r"-?[0-9]+"))


def wait_for(path, timeout=120):
    deadline = time.time() + timeout
    while time.time() < deadline and not path.exists():
        time.sleep(0.5)
    return path.exists()


@pytest.mark.parametrize("current", [None, "work dir"])
def test_a_newer_signed_build_replaces_the_client(tmp_path, site, current):
    """From the executable's folder, and from another current directory with a space."""
    root, port = site
    client, public, data = prepare(tmp_path, root, "2.0\r\n")
    old, new = client.read_bytes(), open(MARKER_APP, "rb").read()
    cwd = client.parent
    if current:
        cwd = tmp_path / current
        cwd.mkdir()

    result = run_update(client, port, public, data, cwd)
    assert result.returncode == 0, result.stdout + result.stderr
    script = cwd / "Launcher_update.bat"
    text = script.read_bytes().decode()
    assert expected_script(client, data).fullmatch(text), text

    # The new build leaves its marker once cmd.exe has run every line of the script.
    assert wait_for(client.parent / "client.exe.ran"), sorted(os.listdir(client.parent))
    assert client.read_bytes() == new
    assert (client.parent / "Launcher_back_up.exe").read_bytes() == old
    assert sorted(os.listdir(data)) == []


@pytest.mark.parametrize("what,version_text,signer,outcome", [
    ("not newer", "1.0\n", "release", 0),
    ("signed with another key", "2.0\n", "stranger", 10011),
])
def test_refused_updates_leave_everything_untouched(tmp_path, site, what, version_text, signer,
                                                    outcome):
    root, port = site
    client, public, data = prepare(tmp_path, root, version_text, signer)
    old = client.read_bytes()

    result = run_update(client, port, public, data)
    assert result.returncode == 3, result.stdout + result.stderr
    assert "result %d" % outcome in result.stdout
    assert client.read_bytes() == old
    assert sorted(os.listdir(client.parent)) == ["client.exe"]
    assert sorted(os.listdir(data)) == []


def test_a_path_the_script_cannot_carry_keeps_the_client(tmp_path, site):
    """cmd.exe would expand the "%" in the executable's folder inside the script."""
    root, port = site
    client, public, data = prepare(tmp_path, root, "2.0\n", folder="100%")
    old = client.read_bytes()

    result = run_update(client, port, public, data)
    assert result.returncode == 3, result.stdout + result.stderr
    assert "result 10013" in result.stdout
    assert client.read_bytes() == old
    assert sorted(os.listdir(client.parent)) == ["client.exe"]
    # The download stays under its temporary name.
    assert [re.sub("^-?[0-9]+", "TICK", name) for name in os.listdir(data)] == ["TICKlauncher.bin"]


def packed_client(tmp_path, name, settings):
    text = open(os.path.join(harness.DEMO_CONFIG, "cg.txt"), encoding="utf-8").read()
    for key, value in settings.items():
        # The first of each key is the global setting; buttons have their own title lines.
        text = re.sub(r"(?m)^%s=.*$" % key, "%s=%s" % (key, value), text, count=1)
    config = harness.copy_config(str(tmp_path / (name + "-config")), replace={"cg.txt": text})
    out = str(tmp_path / name)
    assert harness.pack(config, out, client=os.path.join(WINDOWS_BUILD, "launcher.exe")).returncode == 0
    return open(out, "rb").read()


def visible(title):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                          capture_output=True, text=True).stdout.split()


def test_the_real_client_replaces_itself_and_the_new_build_starts(tmp_path, site):
    """The launcher screen of the old build starts the update; the new build opens its game
    window under another title and clears what the update left."""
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

    screen = harness.Display()
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    process = subprocess.Popen([RUN_WINE, str(client)], cwd=str(run), env=env)
    try:
        deadline = time.time() + 180
        while time.time() < deadline and not visible("新版本"):
            time.sleep(0.5)
        assert visible("新版本"), "the new build's game window never showed"
        assert client.read_bytes() == new
        # The new build removed the backup at its start. Wine's cmd.exe keeps the script open
        # while the program it started runs, so the script may stay; it is the one written.
        assert harness.eventually(lambda: "Launcher_back_up.exe" not in os.listdir(run)), os.listdir(run)
        assert set(os.listdir(run)) <= {"launcher.exe", "Launcher_update.bat"}
        if (run / "Launcher_update.bat").exists():
            script = (run / "Launcher_update.bat").read_bytes().decode()
            assert script.startswith("@ping 127.0.0.1 -n 2 -w 1000 > nul \r\nrename \"%s\"" %
                                     windows_path(client).replace("\\", "\\\\")), script
        screen.screenshot("wine-updated-client.png")
    finally:
        process.kill()
        subprocess.run(["pkill", "-f", str(client)])
        process.wait()
        screen.close()
