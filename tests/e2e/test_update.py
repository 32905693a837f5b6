"""The self-update of the real client against an update server on 127.0.0.1."""

import os
import re
import shutil
import subprocess
import time

import pytest

import harness
from test_launcher import ORIGIN


def keypair(folder, name):
    public, secret = str(folder / (name + ".pub")), str(folder / (name + ".sec"))
    subprocess.run(["minisign", "-G", "-W", "-f", "-p", public, "-s", secret], check=True,
                   capture_output=True)
    return open(public).read().splitlines()[1], secret


def packed(tmp_path, name, settings):
    text = open(os.path.join(harness.DEMO_CONFIG, "cg.txt"), encoding="utf-8").read()
    for key, value in settings.items():
        if key == "login":
            text = text.replace("url=http://127.0.0.1:8765/launcher/login.html", "url=" + value)
        else:
            text = re.sub(r"(?m)^%s=.*$" % key, "%s=%s" % (key, value), text)
    config = harness.copy_config(str(tmp_path / (name + "-config")), replace={"cg.txt": text})
    out = str(tmp_path / name)
    assert harness.pack(config, out).returncode == 0
    return out


def downloads(data):
    """What the update left in the data folder (the web engine keeps its own files there)."""
    return [p.name for p in data.rglob("*") if p.is_file() and any(
        part in p.name for part in ("version.txt", "launcher.bin", "signature", "Launcher_update"))]


@pytest.fixture
def site(tmp_path):
    root = tmp_path / "site"
    shutil.copytree(harness.PAGES, root)
    (root / "update").mkdir()
    server = harness.PageServer(str(root))
    yield root, server
    server.close()


def prepare(tmp_path, site, version_text, signer=None, signed_version="2.0", publish=True):
    root, server = site
    folder = tmp_path / "keys"
    folder.mkdir(exist_ok=True)
    public, secret = keypair(folder, "release")
    common = {"server": "127.0.0.1", "port": str(server.port),
              "versionUrl": "/update/version.txt", "exeUrl": "/update/launcher.bin",
              "updatePublicKey": public}
    new_build = packed(tmp_path, "new", dict(common, version="2.0",
                                             firstUrl=server.url("landed.html?build=2")))
    old_build = packed(tmp_path, "old", dict(common, version="1.0",
                                             firstUrl="", login=server.url("login.html")))
    if version_text is not None:
        (root / "update" / "version.txt").write_text(version_text)
    if publish:
        shutil.copy(new_build, root / "update" / "launcher.bin")
        key = secret if signer is None else keypair(folder, signer)[1]
        subprocess.run(["minisign", "-S", "-s", key, "-m", str(root / "update" / "launcher.bin"),
                        "-t", "version: " + signed_version], check=True, capture_output=True)
    run = tmp_path / "run"
    run.mkdir()
    client = run / "launcher"
    shutil.copy(old_build, client)
    data = tmp_path / "data"
    env = dict(os.environ, XDG_DATA_HOME=str(data))
    return str(client), open(old_build, "rb").read(), open(new_build, "rb").read(), env, data


@pytest.mark.parametrize("version_text", ["2.0\r\n", "2.0", "2.0" + "0" * 60000],
                         ids=["a line", "a line without end", "one 60 KB line without end"])
def test_a_newer_signed_build_replaces_the_client(display, tmp_path, site, version_text):
    _, server = site
    client, old, new, env, data = prepare(tmp_path, site, version_text)
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    try:
        try:
            assert process.wait(timeout=60) == 0
        except subprocess.TimeoutExpired:
            pytest.fail("the client still runs; the server was asked for %s" % server.requested)
        assert server.report("landed", timeout=30).endswith("landed.html?build=2")
        assert open(client, "rb").read() == new
        # The new build removed what the update left in its folder.
        assert sorted(os.listdir(os.path.dirname(client))) == ["launcher"]
        assert downloads(data) == []
    finally:
        process.kill()
        subprocess.run(["pkill", "-f", client])


@pytest.mark.parametrize("what,version_text,signer,signed_version,publish", [
    ("not newer", "1.0\n", None, "2.0", True),
    ("no version file", None, None, "2.0", True),
    ("no executable", "2.0\n", None, "2.0", False),
    ("signed with another key", "2.0\n", "stranger", "2.0", True),
    ("a signed older build", "2.0\n", None, "0.9", True),
])
def test_no_update_runs_without_a_trusted_newer_build(display, tmp_path, site, what, version_text,
                                                     signer, signed_version, publish):
    client, old, _, env, data = prepare(tmp_path, site, version_text, signer, signed_version, publish)
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    try:
        time.sleep(6)
        assert process.poll() is None, "the client ended"
        assert open(client, "rb").read() == old
        assert sorted(os.listdir(os.path.dirname(client))) == ["launcher"]
        assert downloads(data) == []
    finally:
        process.kill()
        process.wait()


# ---- hostile update servers ---------------------------------------------------------------

import socket
import socketserver
import threading


def hostile_server(behaviour):
    """A server whose every answer to /update/version.txt is `behaviour`; "stall" answers it
    well and stops part way through what comes next (the signature), holding the connection
    open."""

    sent = []
    hung_up = threading.Event()

    class Handler(socketserver.BaseRequestHandler):
        def handle(self):
            request = self.request.recv(65536)
            send = self.request.sendall
            try:
                if behaviour == "endless":
                    send(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n3.0")
                    chunk = b"9" * 65536
                    sent.append(0)
                    for _ in range(4096):  # 256 MiB at most, far past the client's limit
                        send(chunk)
                        sent[-1] += len(chunk)
                elif behaviour == "reset":
                    send(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n2.0\n" + b"x" * 1000)
                    self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                            b"\x01\x00\x00\x00\x00\x00\x00\x00")
                elif behaviour == "redirect":
                    send(b"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.2:9/update/version.txt\r\n"
                         b"Content-Length: 0\r\n\r\n")
                elif behaviour == "stall":
                    if b"/version.txt " in request.split(b"\r\n")[0]:
                        send(b"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n2.0\n")
                        return
                    try:
                        send(b"HTTP/1.1 200 OK\r\nContent-Length: 40000\r\n\r\n" + b"x" * 1000)
                        self.request.recv(1)  # returns when the client hangs up
                    finally:
                        hung_up.set()
                else:  # a status code
                    send(b"HTTP/1.1 %s Status\r\nContent-Length: 4\r\n\r\n2.0\n" % behaviour.encode())
            except OSError:
                pass

    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
    server.sent = sent
    server.hung_up = hung_up
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_against(tmp_path, site, hostile):
    """The old build with the demo's update settings pointed at `hostile`, started:
    (client path, its bytes, data folder, process)."""
    _, server = site
    text = open(os.path.join(harness.DEMO_CONFIG, "cg.txt"), encoding="utf-8").read()
    client = prepare(tmp_path, site, "2.0\n")[0]
    public = open(tmp_path / "keys" / "release.pub").read().splitlines()[1]
    text = re.sub(r"(?m)^updatePublicKey=.*$", "updatePublicKey=" + public, text)
    config = harness.copy_config(str(tmp_path / "hostile-config"), replace={"cg.txt": re.sub(
        r"(?m)^port=.*$", "port=%d" % hostile.server_address[1],
        re.sub(r"(?m)^server=.*$", "server=127.0.0.1", text.replace(
            "url=http://127.0.0.1:8765/launcher/login.html", "url=" + server.url("login.html"))))})
    assert harness.pack(config, client).returncode == 0
    old = open(client, "rb").read()
    data = tmp_path / "data"
    process = subprocess.Popen([client], cwd=os.path.dirname(client),
                               env=dict(os.environ, XDG_DATA_HOME=str(data)))
    return client, old, data, process


@pytest.mark.parametrize("behaviour", ["endless", "reset", "redirect", "304", "500"])
def test_hostile_update_servers_change_nothing(display, tmp_path, site, behaviour):
    hostile = hostile_server(behaviour)
    try:
        client, old, data, process = start_against(tmp_path, site, hostile)
        try:
            time.sleep(8)
            assert process.poll() is None, "the client ended"
            assert open(client, "rb").read() == old
            assert downloads(data) == []
            if behaviour == "endless":  # the client hung up long before the server was done
                assert hostile.sent and max(hostile.sent) < 16 * 1024 * 1024, hostile.sent
        finally:
            process.kill()
            process.wait()
    finally:
        hostile.shutdown()


def closes_when_asked(process):
    """The launcher's close button still asks its question, and OK ends the run."""
    harness.pointer(("move", ORIGIN[0] + 806 + 15, ORIGIN[1] + 22 + 13), ("click", "1"))
    assert harness.wait_for_label(process.pid, "确定要退出游戏吗?"), "no question"
    assert harness.press_button(process.pid, "OK")
    return process.wait(timeout=20) == 0


def test_a_stalling_update_server_is_given_up(display, tmp_path, site):
    hostile = hostile_server("stall")
    try:
        client, old, data, process = start_against(tmp_path, site, hostile)
        try:
            assert harness.eventually(lambda: downloads(data), 30), "the download never started"
            # The stall limit is 20 s; the bound here only keeps a hanging client from
            # hanging the run.
            assert hostile.hung_up.wait(timeout=120), "the client never gave up"
            assert harness.eventually(lambda: downloads(data) == [], 10), downloads(data)
            assert process.poll() is None, "the client ended"
            assert open(client, "rb").read() == old
            assert closes_when_asked(process)
        finally:
            process.kill()
            process.wait()
    finally:
        hostile.shutdown()
