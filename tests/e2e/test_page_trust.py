"""Who may use the game window's bridge and hear its answers, tried as hostile pages would:
frames of other or opaque origins, a page that takes the game's place on top, downloads and
oversized calls. The game page is served on 127.0.0.1; "another origin" is a second server."""

import os
import re
import time

import pytest

import harness
from test_game import brand_text

IDENTITY = "5"  # the code of the identity answer in ClientCallJs


def start_game(tmp_path, server, env=None):
    config = harness.copy_config(str(tmp_path / "config"), replace={
        "cg.txt": brand_text(server.url("game.html"), "127.0.0.1:%d" % server.port)})
    client_path = str(tmp_path / "client")
    assert harness.pack(config, client_path).returncode == 0
    client = harness.Client(client_path, env=env)
    server.report("external", timeout=20)
    return client


@pytest.fixture
def pages(display, tmp_path):
    server, other = harness.PageServer(), harness.PageServer()
    client = start_game(tmp_path, server)
    yield client, server, other
    client.kill()
    server.close()
    other.close()


def identity_answers(server):
    return [m for m in server.messages() if m and m[0] == IDENTITY]


def run_in_game(server, script):
    server.calls.put({"eval": script + "; 1"})


ASK = "<script>window.external.JsCallClient('7')<\\/script>"


@pytest.mark.parametrize("how,answered", [
    # Documents that carry the game page's origin.
    ("f.srcdoc = \"%s\"" % ASK, True),
    ("f.src = URL.createObjectURL(new Blob([\"%s\"], {type: 'text/html'}))" % ASK, True),
    ("document.body.appendChild(f); f.contentWindow.external.JsCallClient('7')", True),
    # Opaque origins: a data: document and a sandboxed frame of the game's own server.
    ("f.src = 'data:text/html,' + encodeURIComponent(\"%s\")" % ASK, False),
    ("f.sandbox = 'allow-scripts'; f.src = 'ask.html'", False),
], ids=["srcdoc", "blob", "about:blank", "data", "sandboxed"])
def test_a_frame_is_judged_by_its_documents_origin(pages, how, answered):
    _, server, _ = pages
    run_in_game(server, "var f = document.createElement('iframe'); %s; "
                        "if (!f.parentNode) document.body.appendChild(f)" % how)
    server.report("eval")
    if answered:
        assert harness.eventually(lambda: identity_answers(server), 10)
    else:
        time.sleep(4)
        assert identity_answers(server) == []


def test_answers_stop_when_another_origin_takes_the_top(pages):
    client, server, other = pages
    server.call("3")  # key forwarding, which the next page must not inherit
    time.sleep(0.5)
    # The game page gives way to a foreign page, which frames a page of the game's origin
    # that asks for the identity.
    run_in_game(server, "location.href = %r" % other.url("host.html?frame=" + server.url("ask.html")))
    other.report("host-loaded", timeout=15)
    assert server.report("asked", timeout=15) is True
    time.sleep(4)
    assert other.messages() == [] and identity_answers(server) == []
    assert client.process.poll() is None


def overheard(server):
    return [r["value"] for r in server.reports if r["what"] == "overheard"]


def test_a_sandboxed_page_of_the_game_s_server_hears_nothing(pages):
    _, server, _ = pages
    # The game's own server sends a page that the engine gives an opaque origin.
    server.headers["/overheard.html"] = {"Content-Security-Policy": "sandbox allow-scripts"}
    server.call("3")  # the game asks for its function keys
    time.sleep(0.5)
    # It asks for the identity and leaves at once: the answer comes when the other page is on top.
    run_in_game(server, "window.external.JsCallClient('7'); location.href = 'overheard.html'")
    assert server.report("overhearing", timeout=15) == "null"
    time.sleep(0.5)
    harness.press_key("F2")
    time.sleep(4)
    assert overheard(server) == []


def test_answers_asked_just_before_leaving_never_reach_the_next_page(pages):
    _, server, other = pages
    # Ten times over: ask for the identity without pause, and another origin takes the top.
    run_in_game(server, "location.href = 'asker.html?run=0&away=' + encodeURIComponent(%r)"
                % other.url("overheard.html"))
    assert harness.eventually(lambda: 10 in [r["value"] for r in server.reports
                                             if r["what"] == "asker"], 90)
    assert len([r for r in other.reports if r["what"] == "overhearing"]) == 10
    time.sleep(2)
    assert overheard(other) == []


def test_a_foreign_frame_cannot_swell_the_client_with_calls(pages):
    client, server, other = pages
    before = peak_rss_kb(client.process.pid)
    run_in_game(server, "var f = document.createElement('iframe'); f.src = %r; "
                        "document.body.appendChild(f)" % other.url("flood.html"))
    other.report("flooded", timeout=120)
    time.sleep(5)
    assert client.process.poll() is None
    assert peak_rss_kb(client.process.pid) - before < 100 * 1024


def peak_rss_kb(pid):
    """The most memory the interface process has held at any time."""
    status = open("/proc/%d/status" % pid).read()
    return int(re.search(r"VmHWM:\s+(\d+)", status).group(1))


@pytest.mark.parametrize("how", [
    "f.src = %r",  # a frame navigated to an attachment
    "var a = document.createElement('a'); a.href = %r; a.download = 'dropped.sh'; "
    "document.body.appendChild(a); a.click()",
], ids=["attachment frame", "download link"])
def test_no_page_writes_a_file(display, tmp_path, how):
    server, other = harness.PageServer(), harness.PageServer()
    home = tmp_path / "home"
    (home / "Downloads").mkdir(parents=True)
    env = dict(os.environ, HOME=str(home), XDG_DOWNLOAD_DIR=str(home / "Downloads"))
    client = start_game(tmp_path, server, env)
    try:
        script = how % other.url("attachment")
        if script.startswith("f.src"):
            script = "var f = document.createElement('iframe'); %s; document.body.appendChild(f)" % script
        run_in_game(server, script)
        assert harness.eventually(lambda: any("attachment" in p for p in other.requested), 15)
        time.sleep(3)
        written = [str(p) for p in home.rglob("*") if "dropped" in p.name]
        assert written == []
        assert client.process.poll() is None
    finally:
        client.kill()
        server.close()
        other.close()
