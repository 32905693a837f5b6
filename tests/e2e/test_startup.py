"""The real client's start-up on a private X server: what it shows for each broken brand."""

import os
import re
import subprocess
import time

import shutil
import tempfile

import pytest

import harness

CAPTION = "启动失败"


def zip_tail(path, extra):
    with open(path, "ab") as f:
        f.write(extra)


def build(tmp_path, name, remove=(), replace=None, tail=b"", bare=False):
    out = str(tmp_path / name)
    if bare:
        with open(harness.CLIENT, "rb") as source, open(out, "wb") as target:
            target.write(source.read() + tail)
        os.chmod(out, 0o755)
        return out
    config = harness.copy_config(str(tmp_path / (name + "-config")), remove, replace)
    result = harness.pack(config, out, force=True)
    assert result.returncode == 0, result.stderr
    zip_tail(out, tail)
    return out


DEMO_TEXT = open(os.path.join(harness.DEMO_CONFIG, "cg.txt"), encoding="utf-8").read()

FAILURES = [
    ("nothing appended", dict(bare=True), "没有附加配置文件,请打包配置文件"),
    ("random bytes appended", dict(bare=True, tail=os.urandom(3000)), "OpenZip失败"),
    ("end record too far from the end", dict(tail=b"\0" * 70000), "OpenZip失败"),
    ("no cg.txt", dict(remove=["cg.txt"]), "读取ini文件失败"),
    ("cg.txt only in capitals", dict(remove=["cg.txt"], replace={"CG.txt": DEMO_TEXT}),
     "读取ini文件失败"),
    ("no main1.png", dict(remove=["main1.png"]), "读取图片失败"),
]


@pytest.mark.parametrize("what,brand,message", FAILURES, ids=[f[0] for f in FAILURES])
def test_startup_failure_is_shown_and_ends_the_run(display, tmp_path, what, brand, message):
    client = harness.Client(build(tmp_path, "client", **brand))
    try:
        windows = harness.wait_for_window(client.process.pid)
        assert windows, "no message box appeared"
        title, labels = windows[0]
        assert title == CAPTION
        assert message in labels
        display.screenshot("startup-" + re.sub("[^a-z0-9]+", "-", what) + ".png")
        assert harness.press_button(client.process.pid, "OK")
        assert client.wait(10) == 0
    finally:
        client.kill()


def launcher_appears(client, timeout=20):
    """The launcher screen (the picture's size) shows, with no message box before it."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        assert client.process.poll() is None, "the client ended:\n" + client.output_text()
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "演示游戏"],
                               capture_output=True, text=True).stdout.split()
        for window in found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", window],
                                      capture_output=True, text=True).stdout
            if "Geometry: 860x540" in geometry:
                return True
        time.sleep(0.2)
    return False


def test_archive_followed_by_other_bytes_opens(display, tmp_path):
    client = harness.Client(build(tmp_path, "client", tail=b"\x5a" * 7720))
    try:
        assert launcher_appears(client)  # a failure box would have come first and blocked
    finally:
        client.kill()


def program_log(data):
    """The log of a client whose brand could not be read: under the program's name."""
    return (data / "client" / "client.log").read_text()


def test_link_count_0_ends_without_window_or_message(display, tmp_path):
    text = DEMO_TEXT.replace("linkCount=4", "linkCount=0")
    data = tmp_path / "data"
    client = harness.Client(build(tmp_path, "client", replace={"cg.txt": text}),
                            env=dict(os.environ, XDG_DATA_HOME=str(data)))
    try:
        # A message box would block the run until answered.
        assert client.wait(20) == 0
        assert "start-up failed: linkCount is 0, below 1" in program_log(data)
    finally:
        client.kill()


def test_a_client_it_may_run_but_not_read_ends_with_a_log_line(display, tmp_path):
    """An install that lets players run the executable but not read it."""
    shared = tempfile.mkdtemp(prefix="shared-install-", dir="/tmp")
    try:
        os.chmod(shared, 0o755)
        client = os.path.join(shared, "client")
        shutil.copy(build(tmp_path, "client"), client)
        os.chmod(client, 0o711)
        home = os.path.join(shared, "home")
        os.mkdir(home, 0o700)
        os.chown(home, 4242, 4242)
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_RUNTIME_DIR=home,
                   NO_AT_BRIDGE="1")
        run = subprocess.run(["setpriv", "--reuid=4242", "--regid=4242", "--clear-groups", client],
                             cwd=home, env=env, timeout=30, capture_output=True)
        assert run.returncode == 0
        log = open(os.path.join(home, "data", "client", "client.log")).read()
        assert "start-up failed: the client's own file %s can't be opened" % client in log
    finally:
        shutil.rmtree(shared)


def test_leftovers_of_an_update_are_deleted_from_the_current_and_the_install_folder(display,
                                                                                   tmp_path):
    run_dir, install, other = tmp_path / "run", tmp_path / "install", tmp_path / "elsewhere"
    for folder in (run_dir, install, other):
        folder.mkdir()
        for name in ("Launcher_back_up.exe", "Launcher_update.bat"):
            (folder / name).write_bytes(b"old")
    client_path = install / "client"
    shutil.copy(build(tmp_path, "client"), client_path)
    client = harness.Client(str(client_path), cwd=str(run_dir))
    try:
        assert launcher_appears(client)
    finally:
        client.kill()
    assert sorted(os.listdir(run_dir)) == []
    assert sorted(os.listdir(install)) == ["client"]
    assert sorted(os.listdir(other)) == ["Launcher_back_up.exe", "Launcher_update.bat"]


# ---- archives that claim more than they hold --------------------------------------------------

import io
import zipfile


def peak_rss_kb(pid):
    return int(re.search(r"VmHWM:\s+(\d+)", open("/proc/%d/status" % pid).read()).group(1))


def huge_png():
    """The demo's main1.png with a header that claims 20000 x 20000 pixels."""
    png = bytearray(open(os.path.join(harness.DEMO_CONFIG, "main1.png"), "rb").read())
    png[16:24] = (20000).to_bytes(4, "big") * 2
    return bytes(png)


def archive(members):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as z:
        for name, content in members.items():
            z.writestr(name, content)
    return data.getvalue()


def test_a_configuration_text_bomb_is_refused_in_little_memory(display, tmp_path):
    """Its message box costs what the box for a missing configuration text costs."""
    bomb = archive({"config/cg.txt": b"[global]\n" + b" " * (256 * 1024 * 1024)})
    assert len(bomb) < 1024 * 1024
    peaks = []
    for name, tail in (("missing", archive({"config/other.txt": b"x"})), ("bomb", bomb)):
        client = harness.Client(build(tmp_path, name, bare=True, tail=tail))
        try:
            windows = harness.wait_for_window(client.process.pid)
            assert windows and "读取ini文件失败" in windows[0][1], name
            peaks.append(peak_rss_kb(client.process.pid))
            assert harness.press_button(client.process.pid, "OK")
            assert client.wait(10) == 0
        finally:
            client.kill()
    assert peaks[1] - peaks[0] < 100 * 1024, peaks


def test_a_picture_that_claims_gigapixels_is_no_picture(display, tmp_path):
    """The launcher opens without its backdrop, in the memory that the demo brand takes."""
    members = {"config/" + name: open(os.path.join(harness.DEMO_CONFIG, name), "rb").read()
               for name in os.listdir(harness.DEMO_CONFIG)}
    members["config/main1.png"] = huge_png()
    peaks = []
    for name, content in (("normal", None), ("huge", archive(members))):
        if content is None:
            path = build(tmp_path, name)
        else:
            path = build(tmp_path, name, bare=True, tail=content)
        client = harness.Client(path)
        try:
            assert harness.wait_for_window(client.process.pid), name
            time.sleep(2)
            assert client.process.poll() is None, name
            peaks.append(peak_rss_kb(client.process.pid))
        finally:
            client.kill()
    assert peaks[1] - peaks[0] < 100 * 1024, peaks
