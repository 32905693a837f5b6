"""The self-update of the real client against an update server on 127.0.0.1."""

import os
import re
import shutil
import subprocess
import time
import urllib.parse

import pytest

import harness
from test_launcher import ORIGIN


def keypair(folder, name):
    public, secret = str(folder / (name + ".pub")), str(folder / (name + ".sec"))
    subprocess.run(["minisign", "-G", "-W", "-f", "-p", public, "-s", secret], check=True,
                   capture_output=True)
    return open(public).read().splitlines()[1], secret


def packed(tmp_path, name, settings):
    settings = dict(settings)
    login = settings.pop("login", None)
    text = harness.brand_text(settings, every=True)
    if login is not None:
        text = text.replace("url=http://127.0.0.1:8765/launcher/login.html", "url=" + login)
    return harness.pack_brand(tmp_path, name, text)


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


def foreign_build(kind, new_build):
    """Files a careless or hostile release could sign in place of the new build."""
    if kind == "pe":  # a Windows executable
        image = bytearray(512)
        image[0:2], image[0x3C:0x40] = b"MZ", (0x80).to_bytes(4, "little")
        image[0x80:0x86] = b"PE\0\0\x4c\x01"
        return bytes(image)
    if kind == "truncated":
        return new_build[:len(new_build) // 2]
    if kind == "bare":  # the client without its brand
        return open(harness.CLIENT, "rb").read()
    raise ValueError(kind)


def prepare(tmp_path, site, version_text, signer=None, signed_version="2.0", publish=True,
            build=None, settings=None, hand_over=False, new_settings=None,
            game="landed.html?build=1"):
    root, server = site
    folder = tmp_path / "keys"
    folder.mkdir(exist_ok=True)
    public, secret = keypair(folder, "release")
    common = {"server": "127.0.0.1", "port": str(server.port),
              "versionUrl": "/update/version.txt", "exeUrl": "/update/launcher.bin",
              "updatePublicKey": public}
    common.update(settings or {})
    new_build = packed(tmp_path, "new", dict(common, version="2.0",
                                             firstUrl=server.url("landed.html?build=2"),
                                             ) | (new_settings or {}))
    login = server.url("login.html")
    if hand_over:  # the login page starts the game at once
        login += "?go=" + urllib.parse.quote("client://loadgame|" + server.url(game))
    old_build = packed(tmp_path, "old", dict(common, version="1.0", firstUrl="", login=login))
    if publish and signer is None and signed_version == "2.0" and not build and not new_settings:
        # The folder as an operator makes it.
        made = subprocess.run([harness.PACK, "release", new_build, "--key", secret, "-o",
                               str(root / "update")], capture_output=True, text=True)
        assert made.returncode == 0, made.stderr
    elif publish:
        published = root / "update" / "launcher.bin"
        shutil.copy(new_build, published)
        if build:
            published.write_bytes(foreign_build(build, open(new_build, "rb").read()))
        key = secret if signer is None else keypair(folder, signer)[1]
        subprocess.run(["minisign", "-S", "-s", key, "-m", str(published),
                        "-t", "version: " + signed_version], check=True, capture_output=True)
    version_file = root / "update" / "version.txt"
    if version_text is None:
        version_file.unlink(missing_ok=True)
    else:
        version_file.write_text(version_text)
    run = tmp_path / "run"
    run.mkdir()
    client = run / "launcher"
    shutil.copy(old_build, client)
    data = tmp_path / "data"
    env = dict(os.environ, XDG_DATA_HOME=str(data))
    return str(client), open(old_build, "rb").read(), open(new_build, "rb").read(), env, data


def landed_builds(server):
    return [r["value"][-1] for r in server.reports if r["what"] == "landed"]


@pytest.mark.parametrize("version_text", ["2.0\r\n", "2.0", "2.0" + "0" * 60000,
                                          "2.0\n" + "x" * 100000],
                         ids=["a line", "a line without end", "one 60 KB line without end",
                              "a line and 100 KB more"])
def test_a_newer_signed_build_replaces_the_client(display, tmp_path, site, version_text):
    _, server = site
    client, old, new, env, data = prepare(tmp_path, site, version_text)
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    try:
        assert harness.exit_code(process, 60, data / harness.BRAND_FOLDER / "client.log") == 0, \
            server.requested
        assert server.report("landed", timeout=30).endswith("landed.html?build=2")
        assert open(client, "rb").read() == new
        # The new build removed what the update left in its folder.
        assert sorted(os.listdir(os.path.dirname(client))) == ["launcher"]
        assert downloads(data) == []
    finally:
        process.kill()
        subprocess.run(["pkill", "-f", client])


# What client.log says for each, as an operator reads it.
REASONS = {
    "not newer": "update: up to date (1.0)",
    "no version file": "the version file could not be fetched",
    "a first line over 64 KiB": "first line doesn't end within 64 KiB",
    "no executable": "the signature could not be fetched",
    "signed with another key": "signature refused: signed with another key",
    "a signed older build": "it is for version 0.9, not higher than 1.0",
    "a signed Windows executable": "no executable for this platform",
    "a signed truncated build": "carries no brand",
    "a signed client without its brand": "carries no brand",
    "a build that says it is older than signed":
        "the build says it is version 1.0, signed as 2.0",
    "another brand's build": "the build is of the brand \"其他游戏\", not \"演示游戏\"",
}


@pytest.mark.parametrize("what,version_text,signer,signed_version,publish,build,inside", [
    ("not newer", "1.0\n", None, "2.0", True, None, None),
    ("no version file", None, None, "2.0", True, None, None),
    ("a first line over 64 KiB", "2.0" + "0" * 70000, None, "2.0", True, None, None),
    ("no executable", "2.0\n", None, "2.0", False, None, None),
    ("signed with another key", "2.0\n", "stranger", "2.0", True, None, None),
    ("a signed older build", "2.0\n", None, "0.9", True, None, None),
    ("a signed Windows executable", "2.0\n", None, "2.0", True, "pe", None),
    ("a signed truncated build", "2.0\n", None, "2.0", True, "truncated", None),
    ("a signed client without its brand", "2.0\n", None, "2.0", True, "bare", None),
    ("a build that says it is older than signed", "2.0\n", None, "2.0", True, None,
     {"version": "1.0"}),
    ("another brand's build", "2.0\n", None, "2.0", True, None, {"initname": "其他游戏"}),
])
def test_no_update_runs_without_a_trusted_newer_build(display, tmp_path, site, what, version_text,
                                                     signer, signed_version, publish, build,
                                                     inside):
    client, old, _, env, data = prepare(tmp_path, site, version_text, signer, signed_version,
                                        publish, build, new_settings=inside)
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    try:
        log = data / harness.BRAND_FOLDER / "client.log"
        assert harness.eventually(lambda: log.exists() and REASONS[what] in log.read_text(), 20), \
            log.read_text() if log.exists() else "no client.log"
        time.sleep(2)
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


def test_without_a_key_nothing_is_downloaded(display, tmp_path, site):
    _, server = site
    client, old, _, env, data = prepare(tmp_path, site, "2.0\n", settings={"updatePublicKey": ""})
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    try:
        assert harness.eventually(lambda: "/update/version.txt" in server.requested, 20)
        time.sleep(3)
        assert process.poll() is None
        assert [p for p in server.requested if "launcher.bin" in p] == []
        assert open(client, "rb").read() == old
    finally:
        process.kill()
        process.wait()


def test_redirects_to_another_path_and_port_are_followed(display, tmp_path, site):
    root, server = site
    mirror = harness.PageServer(str(root))
    try:
        server.redirects.update({
            "/moved/version.txt": mirror.url("update/version.txt"),
            "/moved/launcher.bin.minisig": "/update/launcher.bin.minisig",
            "/moved/launcher.bin": "/update/launcher.bin",
        })
        client, old, new, env, data = prepare(
            tmp_path, site, "2.0\n",
            settings={"versionUrl": "/moved/version.txt", "exeUrl": "/moved/launcher.bin"})
        process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
        try:
            assert harness.exit_code(process, 60, data / harness.BRAND_FOLDER / "client.log") == 0
            assert harness.eventually(lambda: "2" in landed_builds(server), 30)
            assert open(client, "rb").read() == new
            assert "/update/version.txt" in mirror.requested
        finally:
            process.kill()
            subprocess.run(["pkill", "-f", client])
    finally:
        mirror.close()


def build_requests(server):
    return [p for p in server.requested if p.endswith("launcher.bin")]


def start_and_let_update_wait(tmp_path, site, game="landed.html?build=1"):
    """The old build, in play, with a verified update waiting for the game to close."""
    _, server = site
    gate = server.gates["/update/launcher.bin"] = threading.Event()
    client, old, new, env, data = prepare(tmp_path, site, "2.0\n", hand_over=True, game=game)
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    log = data / harness.BRAND_FOLDER / "client.log"
    in_play = lambda: "1" in landed_builds(server) or any(
        r["what"] == "external" for r in server.reports)
    assert harness.eventually(in_play, 30), "no game window"
    gate.set()  # the download finishes while the game is played
    assert harness.eventually(lambda: log.exists() and "waits until the player closes" in
                              log.read_text(), 20), log.read_text() if log.exists() else "no log"
    return client, old, new, env, data, process


def close_with_ok(process):
    harness.pointer(("move", 640, 400), ("click", "1"))
    subprocess.run(["xdotool", "key", "alt+F4"], check=True)
    assert harness.wait_for_label(process.pid, "确定要退出游戏吗?", 10)
    assert harness.press_button(process.pid, "OK")
    assert process.wait(timeout=20) == 0


def installed(client):
    """The build at the client's path; None while the swap has it moved away."""
    try:
        return open(client, "rb").read()
    except FileNotFoundError:
        return None


def clients(client):
    found = subprocess.run(["pgrep", "-f", client], capture_output=True, text=True).stdout
    return found.split()


def test_an_update_found_during_play_is_installed_as_the_player_quits(display, tmp_path, site):
    _, server = site
    client, old, new, env, data, process = start_and_let_update_wait(tmp_path, site)
    try:
        time.sleep(3)  # what an impatient update would do next
        assert process.poll() is None, "the update ended the game"
        assert open(client, "rb").read() == old
        close_with_ok(process)
        assert harness.eventually(lambda: installed(client) == new, 15), "not installed"
        time.sleep(10)
        assert clients(client) == [], "a client came back after the player quit"
        assert "2" not in landed_builds(server)
        assert sorted(os.listdir(os.path.dirname(client))) == ["launcher"]
        # The next start runs the new build, with nothing downloaded.
        again = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
        try:
            assert harness.eventually(lambda: "2" in landed_builds(server), 30), "no new build"
            assert len(build_requests(server)) == 1
        finally:
            again.kill()
    finally:
        process.kill()
        subprocess.run(["pkill", "-f", client])


def test_a_second_instance_leaves_the_first_ones_update_alone(display, tmp_path, site):
    root, server = site
    client, old, new, env, data, first = start_and_let_update_wait(tmp_path, site)
    try:
        (root / "update" / "version.txt").write_text("1.0\n")  # the second finds nothing to do
        second = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
        log = data / harness.BRAND_FOLDER / "client.log"
        assert harness.eventually(lambda: log.read_text().count("up to date (1.0)") == 1, 30)
        second.kill()  # what it did at its start is what counts; its window would take the keys
        second.wait()
        close_with_ok(first)
        assert harness.eventually(lambda: installed(client) == new, 15), log.read_text()
        assert "replacement failed" not in log.read_text()
    finally:
        first.kill()
        subprocess.run(["pkill", "-f", client])


@pytest.mark.parametrize("call", ["JsCallClient('2')", "JsCallClient('10', 1)"])
def test_a_restart_while_an_update_waits_starts_the_new_build_once(display, tmp_path, site, call):
    _, server = site
    client, old, new, env, data, process = start_and_let_update_wait(
        tmp_path, site, game="game.html?build=1")
    try:
        server.calls.put({"eval": "for (var i = 0; i < 5; i++) window.external.%s; 1" % call})
        assert process.wait(timeout=20) == 0
        assert harness.eventually(lambda: "2" in landed_builds(server), 30), "no new build"
        time.sleep(3)  # what the burst started has had time to show
        assert len(clients(client)) == 1
        assert open(client, "rb").read() == new
        assert len(build_requests(server)) == 1
    finally:
        process.kill()
        subprocess.run(["pkill", "-f", client])


def test_a_refused_build_is_not_fetched_again_for_the_same_offer(display, tmp_path, site):
    root, server = site
    client, old, _, env, data = prepare(tmp_path, site, "2.0\n", new_settings={"version": "1.0"})
    log = data / harness.BRAND_FOLDER / "client.log"
    for start, said in enumerate(["signed as 2.0", "was refused before"]):
        process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
        try:
            assert harness.eventually(lambda: said in log.read_text() if log.exists() else False,
                                      30)
            time.sleep(2)
            assert process.poll() is None
        finally:
            process.kill()
            process.wait()
    assert len(build_requests(server)) == 1
    assert open(client, "rb").read() == old
    # Another offer is tried again.
    (root / "update" / "version.txt").write_text("2.1\n")
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    try:
        assert harness.eventually(lambda: len(build_requests(server)) == 2, 30)
    finally:
        process.kill()
        process.wait()


# ---- other local users ------------------------------------------------------------------------

import tempfile

OTHER_USER = 4242  # a second local account: the player, or someone sharing the machine


def as_user(uid):
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups"]


def shared_folder():
    """A folder every local user can reach, as the games folder of a shared machine."""
    folder = tempfile.mkdtemp(prefix="shared-games-", dir="/tmp")  # not under TMPDIR, which may be private
    os.chmod(folder, 0o755)
    return folder


def test_an_install_folder_the_player_cannot_write_is_tried_once(display, tmp_path, site):
    _, server = site
    client, old, _, _, _ = prepare(tmp_path, site, "2.0\n")
    games = shared_folder()  # the administrator's: the player can't write there
    try:
        installed = os.path.join(games, "launcher")
        shutil.copy(client, installed)
        home = os.path.join(games, "home")
        os.mkdir(home, 0o700)
        os.chown(home, OTHER_USER, OTHER_USER)
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_RUNTIME_DIR=home,
                   NO_AT_BRIDGE="1")
        process = subprocess.Popen(as_user(OTHER_USER) + [installed], cwd=home, env=env)
        try:
            assert harness.eventually(
                lambda: any("launcher.bin" in p for p in server.requested if "minisig" not in p), 30)
            # The swap fails; the old build runs on and doesn't fetch the update again.
            time.sleep(12)
            assert len([p for p in server.requested if p.endswith("launcher.bin")]) == 1
            assert process.poll() == 0, "the first run never handed over to the script"
            assert subprocess.run(["pgrep", "-f", installed], capture_output=True).stdout
            assert open(installed, "rb").read() == old
            assert sorted(os.listdir(games)) == ["home", "launcher"]
            update_folder = os.path.join(home, "data", harness.BRAND_FOLDER, "update")
            kept = [f for _, _, files in os.walk(update_folder) for f in files if f != "lock"]
            assert kept == []
        finally:
            process.kill()
            subprocess.run(["pkill", "-f", installed])
    finally:
        shutil.rmtree(games)


@pytest.mark.parametrize("planted", ["fifo", "symlink"])
def test_what_another_user_plants_in_the_current_folder_is_never_followed(display, tmp_path, site,
                                                                         planted):
    _, server = site
    client, old, new, env, data = prepare(tmp_path, site, "2.0\n")
    private = tmp_path / "private.txt"
    private.write_text("the player's own")
    games = shared_folder()
    try:
        os.chmod(games, 0o1777)  # a shared folder anyone may write to
        script = os.path.join(games, "Launcher_update.bat")
        make = (["mkfifo", script] if planted == "fifo" else ["ln", "-s", str(private), script])
        subprocess.run(as_user(OTHER_USER) + make, check=True)
        process = subprocess.Popen([client], cwd=games, env=env)
        try:
            assert harness.exit_code(process, 60, data / harness.BRAND_FOLDER / "client.log") == 0
            assert harness.eventually(lambda: "2" in landed_builds(server), 30)
            assert open(client, "rb").read() == new
            assert private.read_text() == "the player's own"
        finally:
            process.kill()
            subprocess.run(["pkill", "-f", client])
    finally:
        shutil.rmtree(games)


def test_an_update_folder_that_is_a_link_is_not_used(display, tmp_path, site):
    _, server = site
    client, old, _, env, data = prepare(tmp_path, site, "2.0\n")
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    (data / harness.BRAND_FOLDER).mkdir(parents=True)
    os.symlink(elsewhere, data / harness.BRAND_FOLDER / "update")
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    try:
        time.sleep(6)
        assert process.poll() is None
        assert open(client, "rb").read() == old
        assert os.listdir(elsewhere) == []
        assert [p for p in server.requested if "/update/" in p] == []
    finally:
        process.kill()
        process.wait()


def peak_rss_kb(pid):
    status = open("/proc/%d/status" % pid).read()
    return int(re.search(r"VmHWM:\s+(\d+)", status).group(1))


def test_a_large_build_is_verified_without_holding_it_in_memory(display, tmp_path, site):
    root, server = site
    gate = server.gates["/update/launcher.bin"] = threading.Event()
    client, old, _, env, data = prepare(tmp_path, site, "2.0\n", publish=False)
    published = root / "update" / "launcher.bin"
    with open(published, "wb") as f:
        f.truncate(500 * 1024 * 1024)  # well signed, and no executable at all
    subprocess.run(["minisign", "-S", "-s", str(tmp_path / "keys" / "release.sec"), "-m",
                    str(published), "-t", "version: 2.0"], check=True, capture_output=True)
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    try:
        assert harness.eventually(lambda: "/update/launcher.bin" in server.requested, 30)
        time.sleep(2)
        before = peak_rss_kb(process.pid)
        gate.set()
        assert harness.eventually(lambda: downloads(data), 30), "the download never started"
        assert harness.eventually(lambda: downloads(data) == [], 120), "never given up"
        assert process.poll() is None
        assert peak_rss_kb(process.pid) - before < 50 * 1024
        assert open(client, "rb").read() == old
    finally:
        gate.set()
        process.kill()
        process.wait()
