"""What a player expects of a browser, in the client's windows: cookies that outlive a
restart, a page that comes back after its process died, a page that guards itself with
beforeunload still lets the player leave it, a page's own full screen covers the screen, and
new windows go to the desktop's browser only when a trusted page asks in answer to a click."""

import os
import shutil
import subprocess
import time
import urllib.parse

import pytest

import harness
from test_launcher import ORIGIN, brand, go

QUESTION = "Are you sure you want to leave this page?"


@pytest.fixture
def server():
    pages = harness.PageServer()
    yield pages
    pages.close()


def landed(server):
    return [r for r in server.reports if r["what"] == "landed"]


def test_a_guarded_game_page_lets_its_links_go_with_no_question(display, tmp_path, server):
    client = harness.Client(brand(tmp_path, server, server.url("login.html"),
                                  first_url=server.url("guarded.html")))
    try:
        server.report("guarded", timeout=20)
        time.sleep(0.5)
        harness.pointer(("move", 640, 400), ("click", "1"))
        assert server.report("landed", timeout=10)
        assert not harness.wait_for_label(client.process.pid, QUESTION, 1)
    finally:
        client.kill()


@pytest.mark.parametrize("manager", [None, "openbox", "metacity", "xfwm4"])
def test_a_guarded_login_page_asks_before_it_is_left(display, tmp_path, server, manager):
    wm = harness.WindowManager(manager) if manager else None
    client = harness.Client(brand(tmp_path, server, server.url("guarded.html")))
    pid = client.process.pid
    try:
        server.report("guarded", timeout=20)
        time.sleep(1)
        page = (ORIGIN[0] + 600, ORIGIN[1] + 250)
        harness.pointer(("move", *page), ("click", "1"))
        assert harness.wait_for_label(pid, QUESTION, 10), "no question"
        assert harness.press_button(pid, "Cancel")
        time.sleep(1)
        assert landed(server) == [] and client.process.poll() is None
        harness.pointer(("move", *page), ("click", "1"))
        assert harness.wait_for_label(pid, QUESTION, 10), "no question the second time"
        assert harness.press_button(pid, "OK")
        assert server.report("landed", timeout=10)
    finally:
        client.kill()
        if wm:
            wm.close()


def cookie_names(header):
    return {part.split("=")[0].strip() for part in (header or "").split(";") if part.strip()}


def test_a_lasting_cookie_outlives_a_restart_and_a_session_cookie_does_not(display, tmp_path,
                                                                         server):
    month = 30 * 24 * 3600
    server.set_cookies["/login.html"] = ["kept=1; Max-Age=%d; Path=/" % month, "session=1; Path=/"]
    # The first run signs in; the login page and its server leave their cookies.
    login = go(server, "client://loadgame|" + server.url("landed.html")) + "&cookie=%d" % month
    client_path = brand(tmp_path, server, login)
    env = dict(os.environ, XDG_DATA_HOME=str(tmp_path / "data"))
    client = harness.Client(client_path, env=env)
    try:
        server.report("landed", timeout=30)
    finally:
        client.kill()
    # The next run opens the game at once: its very first request shows what was kept. An
    # address of its own, which the engine's cache can't answer without asking the server.
    shutil.copy(brand(tmp_path / "second", server, server.url("login.html"),
                      first_url=server.url("landed.html?second=1")), client_path)
    first_run = len(server.cookies)
    client = harness.Client(client_path, env=env)
    try:
        assert harness.eventually(lambda: len(landed(server)) == 2, 30)
        game = [c for p, c in server.cookies[first_run:] if p.startswith("/landed.html")]
        assert cookie_names(game[0]) == {"kept", "scripted"}
    finally:
        client.kill()


KEPT = "level 7|player=7"  # what saves.html finds after a run: its save, its sign-in cookie


def saves(server):
    return [r["value"] for r in server.reports if r["what"] == "saves"]


def saves_brand(tmp_path, server, **settings):
    return brand(tmp_path, server, server.url("login.html"), first_url=server.url("saves.html"),
                 settings=settings)


def play_once(path, env, server):
    """Runs the client on saves.html; answers what the page found of earlier runs."""
    before = len(saves(server))
    client = harness.Client(path, env=env)
    try:
        assert harness.eventually(lambda: len(saves(server)) > before, 30)
        time.sleep(2)  # the engine stores local storage a moment after the page asked
    finally:
        client.kill()
    return saves(server)[-1]


def data_env(tmp_path):
    return dict(os.environ, XDG_DATA_HOME=str(tmp_path / "data"),
                XDG_CACHE_HOME=str(tmp_path / "cache"))


def test_saves_and_sign_in_belong_to_the_brand_not_the_file_name(display, tmp_path, server):
    env = data_env(tmp_path)
    path = saves_brand(tmp_path / "first", server)
    assert play_once(path, env, server) == "|"
    renamed = str(tmp_path / "first" / "client (1)")
    os.rename(path, renamed)
    assert play_once(renamed, env, server) == KEPT
    # Another brand on the same machine, on the same game server, starts with its own.
    other = saves_brand(tmp_path / "other", server, initname="另一个游戏", title="另一个游戏")
    assert play_once(other, env, server) == "|"


@pytest.mark.parametrize("earlier", ["an earlier build", "another program"])
def test_the_first_start_takes_over_what_an_earlier_build_kept(display, tmp_path, server,
                                                                earlier):
    env = data_env(tmp_path)
    data, caches = tmp_path / "data", tmp_path / "cache"
    path = str(tmp_path / "client")
    old = data / "client"  # an earlier build named its folders after the program
    if earlier == "an earlier build":
        # A brand with no name keeps its data where an earlier build kept them.
        shutil.copy(saves_brand(tmp_path / "old", server, initname="", title=""), path)
        assert play_once(path, env, server) == "|"
        shutil.rmtree(old / "cache")  # an earlier build kept its caches apart
        (caches / "client" / "WebKitCache").mkdir(parents=True)
        (caches / "client" / "WebKitCache" / "record").write_text("cached")
    else:
        old.mkdir(parents=True)
        (old / "notes.txt").write_text("another program's")
    shutil.copy(saves_brand(tmp_path / "new", server), path)
    found = play_once(path, env, server)
    folder = data / harness.BRAND_FOLDER
    log = (folder / "client.log").read_text()
    if earlier == "an earlier build":
        assert found == KEPT
        assert not old.exists() and not (caches / "client").exists()
        assert "start: the data kept in %s moved to %s" % (old, folder) in log
        assert log.count("start: brand") == 2, "the earlier runs' log was not kept"
        assert (folder / "cache" / "WebKitCache" / "record").read_text() == "cached"
    else:
        assert found == "|"
        assert (old / "notes.txt").read_text() == "another program's"
        assert "moved" not in log


def page_processes(pid):
    out = subprocess.run(["ps", "--ppid", str(pid), "-o", "pid=,comm="], capture_output=True,
                         text=True).stdout
    return [int(line.split()[0]) for line in out.splitlines() if "WebKitWebProces" in line]


def kill_pages(pid):
    victims = page_processes(pid)
    assert victims
    for victim in victims:
        os.kill(victim, 9)


@pytest.mark.parametrize("window", ["game", "launcher"])
def test_a_page_whose_process_dies_comes_back(display, tmp_path, server, window):
    data = tmp_path / "data"
    if window == "game":
        path, report = brand(tmp_path, server, server.url("login.html"),
                             first_url=server.url("landed.html")), "landed"
    else:
        path, report = brand(tmp_path, server, server.url("login.html")), "login-loaded"
    client = harness.Client(path, env=dict(os.environ, XDG_DATA_HOME=str(data)))
    log = data / harness.BRAND_FOLDER / "client.log"
    loads = lambda: len([r for r in server.reports if r["what"] == report])
    try:
        assert harness.eventually(lambda: loads() == 1, 20)
        kill_pages(client.process.pid)
        assert harness.eventually(lambda: loads() == 2, 20), "the page never came back"
        assert "its page process ended unexpectedly; it is loaded again" in log.read_text()
        # Again within the minute: the failure page, and the player's F5 tries again.
        kill_pages(client.process.pid)
        assert harness.eventually(
            lambda: log.read_text().rstrip().endswith("its page process ended unexpectedly"), 10)
        time.sleep(2)
        assert loads() == 2 and client.process.poll() is None
        harness.press_key("F5")
        assert harness.eventually(lambda: loads() == 3, 20), "F5 did not bring the page back"
    finally:
        client.kill()


def test_the_login_page_s_full_screen_request_is_refused(display, tmp_path, server):
    from test_keyboard import geometry, window_ids
    client = harness.Client(brand(tmp_path, server, server.url("fullscreen.html")))
    pid = client.process.pid
    try:
        windowed = server.report("loaded", timeout=20)
        before = sorted(geometry(w) for w in window_ids(pid))
        harness.pointer(("move", ORIGIN[0] + 600, ORIGIN[1] + 250), ("click", "1"))
        assert server.report("refused", 10)
        time.sleep(1)
        assert [r for r in server.reports if r["what"] == "full"] == []
        assert sorted(geometry(w) for w in window_ids(pid)) == before
        assert windowed[0] < 1280
    finally:
        client.kill()


@pytest.mark.parametrize("manager", [None, "openbox", "metacity", "xfwm4"])
def test_the_page_s_own_full_screen_covers_the_screen_and_esc_returns(display, tmp_path, server,
                                                                     manager):
    wm = harness.WindowManager(manager) if manager else None
    client = harness.Client(brand(tmp_path, server, server.url("login.html"),
                                  first_url=server.url("fullscreen.html")))
    try:
        windowed = server.report("loaded", timeout=20)
        assert windowed[1] < 800  # below the title bar
        time.sleep(0.5)
        harness.pointer(("move", 640, 400), ("click", "1"))
        assert server.report("full", timeout=10) == [1280, 800]
        harness.press_key("Escape")
        assert server.report("windowed", timeout=10) == windowed
        assert client.process.poll() is None
    finally:
        client.kill()
        if wm:
            wm.close()


NEWS = "https://news.example/item?id=7"  # never loaded: the desktop is asked to open it


@pytest.mark.parametrize("window,mode,url,opens", [
    ("game", "click", NEWS, True),
    ("game", "link", NEWS, True),
    ("launcher", "click", NEWS, True),
    ("launcher", "link", NEWS, True),
    ("game", "load", NEWS, False),  # no click
    ("game", "click", "file:///etc/passwd", False),  # no web address
    ("game", "frame", NEWS, False),  # a frame of another origin
], ids=lambda v: v if isinstance(v, str) and "/" not in v else None)
def test_a_new_window_opens_in_the_desktop_s_browser_only_for_a_trusted_click(
        display, tmp_path, server, window, mode, url, opens):
    foreign = harness.PageServer()
    page = server.url("newwin.html?mode=%s&url=%s" % (mode, urllib.parse.quote(url, safe="")))
    if mode == "frame":  # by way of a redirect, which keeps the brand's address short
        server.redirects["/f"] = foreign.url(
            "newwin.html?mode=click&url=" + urllib.parse.quote(url, safe=""))
        page += "&frame=/f"
    opened = tmp_path / "opened.txt"
    opened.write_text("")
    path = brand(tmp_path, server, page, first_url=page if window == "game" else "")
    client = harness.Client(path, env=dict(os.environ, BROWSER=harness.RECORD_OPEN,
                                           RECORD_OPEN_FILE=str(opened)))
    try:
        server.report("newwin", timeout=20)
        time.sleep(1)
        if mode != "load":
            spot = (640, 400) if window == "game" else (ORIGIN[0] + 600, ORIGIN[1] + 250)
            harness.pointer(("move", *spot), ("click", "1"))
        (foreign if mode == "frame" else server).report("asked", timeout=10)
        if opens:
            assert harness.eventually(lambda: opened.read_text().splitlines() == [url], 10)
        else:
            time.sleep(2)
            assert opened.read_text() == ""
        assert client.process.poll() is None
    finally:
        client.kill()
        foreign.close()
