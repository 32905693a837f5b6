"""The self-update of the real client against an update server on 127.0.0.1."""

import os
import re
import shutil
import subprocess
import time

import pytest

import harness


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
    return [p.name for p in data.rglob("*")
            if p.is_file() and ("version.txt" in p.name or "launcher.bin" in p.name)]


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


def test_a_newer_signed_build_replaces_the_client(display, tmp_path, site):
    _, server = site
    client, old, new, env, data = prepare(tmp_path, site, "2.0\r\n")
    process = subprocess.Popen([client], cwd=os.path.dirname(client), env=env)
    try:
        assert process.wait(timeout=30) == 0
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
