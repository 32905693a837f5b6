"""The launcher screen of the real client and its hand-off to the game window."""

import os
import re
import shutil
import subprocess
import time
import urllib.parse

import pytest

import harness
from test_game import window_geometry

PICTURE = (860, 540)  # the demo's main1.png
ORIGIN = (202, 110)   # centred on 1280 x 800 by the framed size, as the system does
PAGE_COLOR = (38, 31, 25)  # the dialog's colour where its browsers are


def brand(tmp_path, server, login, first_url="", header="client://loadgame|", icon=None,
          bridge_origins="", settings=None, force=False, link=None):
    """Packs the demo brand with these changes; `settings` are further [global] keys."""
    text = harness.brand_text(settings)
    text = re.sub(r"(?m)^bridgeOrigins=.*$", "bridgeOrigins=" + bridge_origins, text)
    text = re.sub(r"(?m)^firstUrl=.*$", "firstUrl=" + first_url, text)
    text = re.sub(r"(?m)^gameheader=.*$", "gameheader=" + header, text)
    text = re.sub(r"(?m)^url=http://127.0.0.1:8765/launcher/login.html$", "url=" + login, text)
    if link is not None:  # the link button's
        text = text.replace("url=http://127.0.0.1:8765/site/index.html", "url=" + link)
    config = harness.copy_config(str(tmp_path / "config"), replace={"cg.txt": text})
    if icon:
        shutil.copy(icon, os.path.join(config, "icon.png"))
    path = str(tmp_path / "client")
    assert harness.pack(config, path, force=force).returncode == 0
    return path


@pytest.fixture
def server():
    pages = harness.PageServer()
    yield pages
    pages.close()


@pytest.fixture(params=["http", "https"])
def login_server(request):
    """The login page's server, over http and over https."""
    if request.param == "https" and not harness.can_trust_test_certificate():
        pytest.skip("no mount namespace here, in which the client could trust the test server")
    pages = harness.PageServer(tls=request.param == "https")
    yield pages
    pages.close()


def go(server, target):
    return server.url("login.html?go=" + urllib.parse.quote(target, safe=""))


def launcher_shown():
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "演示游戏"],
                         capture_output=True, text=True).stdout.split()
    for window in ids:
        out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                             text=True).stdout
        if "Geometry: %dx%d" % PICTURE in out:
            return out
    return None


def member_pixel(member, point):
    data = subprocess.run(["convert", os.path.join(harness.DEMO_CONFIG, member), "-crop",
                           "1x1+%d+%d" % point, "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    return tuple(data)


def test_launcher_window_buttons_keys_and_close(display, tmp_path, server):
    client = harness.Client(brand(tmp_path, server, server.url("slow/login.html")))
    try:
        deadline = time.time() + 15
        while time.time() < deadline and not launcher_shown():
            time.sleep(0.2)
        assert "Position: %d,%d" % ORIGIN in launcher_shown()
        time.sleep(1.0)
        # The picture around the page, and the close button's picture (3_n.png) at (806, 22).
        for (x, y), member in [((100, 300), "main1.png"), ((30, 30), "main1.png"),
                               ((806 + 15, 22 + 13), None)]:
            expected = member_pixel(member or "3_n.png", (x, y) if member else (15, 13))
            shown = harness.pixel(ORIGIN[0] + x, ORIGIN[1] + y)
            assert all(abs(a - b) <= 2 for a, b in zip(shown, expected)), (x, y, shown, expected)
        # Before the slow login page arrives, its area already shows the browser (on a blank
        # page), not the dialog's colour behind it: a browser shown only with the login page
        # would make every start show the page later.
        assert not any(r["what"] == "login-loaded" for r in server.reports)
        assert harness.pixel(ORIGIN[0] + 600, ORIGIN[1] + 250) != PAGE_COLOR
        server.report("login-loaded", timeout=15)
        time.sleep(1.0)
        display.screenshot("launcher.png")
        assert harness.pixel(ORIGIN[0] + 600, ORIGIN[1] + 250) == (255, 255, 255)
        # Enter and Escape don't close it.
        harness.pointer(("move", ORIGIN[0] + 600, ORIGIN[1] + 250), ("click", "1"))
        subprocess.run(["xdotool", "key", "Return", "Escape", "F5", "shift+a"])
        assert client.wait(1.0) is None
        # The close button asks; Cancel keeps the launcher, OK ends the run.
        for answer, ends in (("Cancel", False), ("OK", True)):
            harness.pointer(("move", ORIGIN[0] + 806 + 15, ORIGIN[1] + 22 + 13), ("click", "1"))
            assert harness.wait_for_label(client.process.pid, "确定要退出游戏吗?")
            assert harness.press_button(client.process.pid, answer)
            if ends:
                assert client.wait(10) == 0
            else:
                assert client.wait(1.0) is None
        assert not any(r["what"] == "landed" for r in server.reports)
    finally:
        client.kill()


@pytest.mark.parametrize("how", ["header first", "header in a query"])
def test_hand_off_opens_the_game_window(display, tmp_path, server, how):
    landed = server.url("landed.html")
    target = ("client://loadgame|" + landed if how == "header first"
              else landed + "?next=client://loadgame|x")
    client = harness.Client(brand(tmp_path, server, go(server, target)))
    try:
        assert server.report("landed", timeout=20) == (landed if how == "header first" else target)
        assert window_geometry() == (0, 0, 1280, 800)
        assert launcher_shown() is None
    finally:
        client.kill()


# A header that is the start of a valid URL, which a script's navigation needs.
SCRIPT_HEADER = "client://loadgame/"


# Every way the login page's own document navigates hands over, with or without a Referer.
@pytest.mark.parametrize("how,header,referrer", [
    ("link", "client://loadgame|", "no"),
    ("svg", "client://loadgame|", ""),
    ("form", "client://loadgame|", "no"),
    ("get", "client://loadgame|", ""),
    ("get", "client://loadgame/", "no"),
    ("submit", "client://loadgame|", "no"),
    ("formaction", "client://loadgame|", ""),
    ("self", SCRIPT_HEADER, ""),
    ("self", SCRIPT_HEADER, "no"),
    ("open-self", SCRIPT_HEADER, "no"),
])
def test_the_login_page_hands_over_every_way_it_navigates(display, tmp_path, login_server, how,
                                                          header, referrer):
    server = login_server
    landed = server.url("landed.html")
    login = server.url("handing-frame.html?" + urllib.parse.urlencode(
        {"how": how, "target": header + landed, "referrer": referrer}))
    client = harness.Client(brand(tmp_path, server, login, header=header),
                            trust_tls=server.scheme == "https")
    try:
        assert server.report("landed", timeout=20).startswith(landed)
    finally:
        client.kill()


def test_a_frame_can_hand_over_too(display, tmp_path, server):
    framed = tmp_path / "framed.html"
    page = open(os.path.join(harness.PAGES, "framed-login.html")).read()
    framed.write_text(page.replace("PORT", str(server.port)))
    shutil.copy(framed, os.path.join(server.directory, "framed-%d.html" % server.port))
    client = harness.Client(brand(tmp_path, server, server.url("framed-%d.html" % server.port)))
    try:
        assert server.report("landed", timeout=20) == server.url("landed.html")
    finally:
        client.kill()
        os.remove(os.path.join(server.directory, "framed-%d.html" % server.port))


def framed_login(server, frame_server, how, target, referrer="", sandbox=False, kind=None):
    frame = frame_server.url("handing-frame.html?" + urllib.parse.urlencode(
        {"how": how, "target": target, "referrer": referrer}))
    login = "frame-login.html?frame=" + urllib.parse.quote(frame, safe="")
    if sandbox:
        login += "&sandbox=1"
    if kind:
        login += "&as=" + kind
    return server.url(login)


def assert_refused(client, server, data, line="hand-off: refused from "):
    time.sleep(3.0)
    assert not any(r["what"] == "landed" for r in server.reports)
    assert launcher_shown()
    log = (data / harness.BRAND_FOLDER / "client.log").read_text()
    assert line in log
    assert "starts the game" not in log


# A frame of another origin (an advertisement, a widget) tries to choose the game.
@pytest.mark.parametrize("how,target,referrer", [
    ("link", "header", ""),
    ("form", "header", ""),
    ("self", "script header", ""),
    ("open-self", "script header", "no"),
    ("link", "query", "no"),
    ("self", "query", ""),
    ("self", "query", "no"),
    ("top", "query", ""),
])
def test_a_frame_of_another_origin_hands_nothing_over(display, tmp_path, server, how, target,
                                                       referrer):
    other = harness.PageServer()
    landed = server.url("landed.html")
    header = SCRIPT_HEADER if target == "script header" else "client://loadgame|"
    address = landed + "?next=client://loadgame|x" if target == "query" else header + landed
    data = tmp_path / "data"
    client = harness.Client(brand(tmp_path, server, framed_login(server, other, how, address,
                                                                 referrer), header=header),
                            env=dict(os.environ, XDG_DATA_HOME=str(data)))
    try:
        assert other.report("frame-loaded", timeout=20) == how
        assert_refused(client, server, data)
    finally:
        client.kill()
        other.close()


# Content that the login page's own server sandboxes has no origin: whatever address it opens,
# the header in its query or fragment included, names no game. (A data: frame may navigate the
# top document only in answer to the player's click in it.)
@pytest.mark.parametrize("sandboxing,how,target", [
    (sandboxing, how, "home-with-header")
    for sandboxing in ("frame", "page", "srcdoc") for how in ("link", "form", "self", "top")
] + [("data", how, "home-with-header") for how in ("link", "form", "self")] + [
    (sandboxing, "self", "home-with-header-fragment")
    for sandboxing in ("frame", "page", "srcdoc", "data")
])
def test_sandboxed_content_of_the_login_server_hands_nothing_over(display, tmp_path, server,
                                                                  sandboxing, how, target):
    if sandboxing == "page":
        server.headers["/handing-frame.html"] = {"Content-Security-Policy": "sandbox allow-scripts"
                                                 " allow-forms allow-top-navigation allow-popups"}
    login = framed_login(server, server, how, target, sandbox=sandboxing == "frame",
                         kind=sandboxing if sandboxing in ("srcdoc", "data") else None)
    data = tmp_path / "data"
    client = harness.Client(brand(tmp_path, server, login),
                            env=dict(os.environ, XDG_DATA_HOME=str(data)))
    try:
        assert server.report("frame-loaded", timeout=20) == how
        assert_refused(client, server, data)
    finally:
        client.kill()


def test_a_server_redirect_to_the_header_hands_nothing_over(display, tmp_path, server):
    server.redirects["/start"] = "client://loadgame|" + server.url("landed.html")
    data = tmp_path / "data"
    client = harness.Client(brand(tmp_path, server, go(server, server.url("start"))),
                            env=dict(os.environ, XDG_DATA_HOME=str(data)))
    try:
        assert harness.eventually(lambda: "/start" in server.requested, 20)
        # No document asked for the header: the engine doesn't even offer it.
        assert_refused(client, server, data, "did not load")
    finally:
        client.kill()


# A frame of another origin that announces the login page's hand-off address first, without
# going there, doesn't take the page's own hand-off over.
def test_a_frames_announcement_leaves_the_pages_own_hand_off_alone(display, tmp_path, server):
    other = harness.PageServer()
    landed = server.url("landed.html")
    target = "client://loadgame|" + landed
    login = framed_login(server, other, "announce", target) + "&then=1"
    data = tmp_path / "data"
    client = harness.Client(brand(tmp_path, server, login),
                            env=dict(os.environ, XDG_DATA_HOME=str(data)))
    try:
        assert other.report("frame-loaded", timeout=20) == "announce"
        assert server.report("landed", timeout=25) == landed
        log = (data / harness.BRAND_FOLDER / "client.log").read_text()
        assert "hand-off: the login page starts the game at" in log
        assert "hand-off: refused" not in log
    finally:
        client.kill()
        other.close()


# A script's hand-off is announced by nothing, and the engine doesn't say which document ran it:
# while a frame of another origin is on the page, it might have, so the page's own script
# doesn't hand over either. Its links and forms still do (above).
def test_a_foreign_frame_on_the_page_stops_a_scripts_hand_off(display, tmp_path, server):
    other = harness.PageServer()
    landed = server.url("landed.html")
    login = framed_login(server, other, "announce", SCRIPT_HEADER + landed) + "&then=script"
    data = tmp_path / "data"
    client = harness.Client(brand(tmp_path, server, login, header=SCRIPT_HEADER),
                            env=dict(os.environ, XDG_DATA_HOME=str(data)))
    try:
        assert other.report("frame-loaded", timeout=20) == "announce"
        assert_refused(client, server, data, "hand-off: refused from http://127.0.0.1:%d, on the "
                       "page when a script handed over" % other.port)
    finally:
        client.kill()
        other.close()


# Frames of the login page's own origin and of bridgeOrigins still hand over, by a link or by a
# script of theirs. (The engine lets a frame of another origin navigate the top document only
# in answer to the player's click in it.)
@pytest.mark.parametrize("frame_origin,how", [
    ("login page's", "link"),
    ("login page's", "top"),
    ("login page's", "open-top"),
] + [("bridgeOrigins", how)
     for how in ("link", "svg", "form", "get", "submit", "formaction", "self", "open-self")])
def test_a_trusted_frame_hands_over(display, tmp_path, login_server, frame_origin, how):
    server = login_server
    other = harness.PageServer(tls=server.scheme == "https")
    frame_server = server if frame_origin == "login page's" else other
    landed = server.url("landed.html")
    header = "client://loadgame|" if how == "link" else SCRIPT_HEADER
    login = framed_login(server, frame_server, how, header + landed)
    client = harness.Client(brand(tmp_path, server, login, header=header,
                                  bridge_origins=other.origin()),
                            trust_tls=server.scheme == "https")
    try:
        # A GET form puts its fields into the game's address.
        assert server.report("landed", timeout=25).startswith(landed)
    finally:
        client.kill()
        other.close()


def test_header_in_other_letter_case_hands_nothing_over(display, tmp_path, server):
    client = harness.Client(brand(tmp_path, server, go(server, "CLIENT://LOADGAME|" + server.url("landed.html"))))
    try:
        server.report("login-loaded", timeout=15)
        time.sleep(3.0)
        assert not any(r["what"] == "landed" for r in server.reports)
        assert launcher_shown()
    finally:
        client.kill()


@pytest.mark.parametrize("link,opens", [
    ("https://pay.example/?a=1", True),
    ("mailto:help@game.example", True),
    ("tencent://message/?uin=1", False),
    ("www.example.com", False),
])
def test_the_link_button_opens_web_and_mail_addresses_only(display, tmp_path, server, link,
                                                           opens):
    opened = tmp_path / "opened.txt"
    opened.write_text("")
    client = harness.Client(brand(tmp_path, server, server.url("login.html"), link=link,
                                  force=True),
                            env=dict(os.environ, BROWSER=harness.RECORD_OPEN,
                                     RECORD_OPEN_FILE=str(opened)))
    try:
        server.report("login-loaded", timeout=15)
        time.sleep(0.5)
        harness.pointer(("move", ORIGIN[0] + 488 + 165, ORIGIN[1] + 470 + 21), ("click", "1"))
        if opens:
            assert harness.eventually(lambda: opened.read_text().splitlines() == [link], 10)
        else:
            time.sleep(2.0)
            assert opened.read_text() == ""
    finally:
        client.kill()


def test_without_a_header_the_login_page_browses_and_hands_nothing_over(display, tmp_path,
                                                                       server):
    """launcher-pack refuses an empty gameheader; a forced brand still shows its page."""
    login = go(server, server.url("landed.html"))
    data = tmp_path / "data"
    client = harness.Client(brand(tmp_path, server, login, header="", force=True),
                            env=dict(os.environ, XDG_DATA_HOME=str(data)))
    try:
        server.report("login-loaded", timeout=15)
        server.report("landed", timeout=15)  # followed inside the launcher
        time.sleep(2.0)
        assert launcher_shown()
        assert client.process.poll() is None
        assert "hand-off" not in (data / harness.BRAND_FOLDER / "client.log").read_text()
    finally:
        client.kill()


@pytest.mark.parametrize("first_url,argument,expect", [
    ("x", "landed.html", "game"),
    ("x", None, "launcher"),
    ("", "landed.html", "launcher"),
    ("ab", "landed.html", "launcher"),
])
def test_first_window_choice(display, tmp_path, server, first_url, argument, expect):
    args = [server.url(argument)] if argument else []
    client = harness.Client(brand(tmp_path, server, server.url("login.html"), first_url), args=args)
    try:
        if expect == "game":
            assert server.report("landed", timeout=20) == server.url("landed.html")
        else:
            server.report("login-loaded", timeout=20)
            time.sleep(0.5)
            assert launcher_shown()
            assert not any(r["what"] == "landed" for r in server.reports)
    finally:
        client.kill()


def start_until_landed(path, server, env, cwd, timeout=20):
    """One start of a client whose first window is the game page: until the page reports."""
    client = subprocess.Popen([path], cwd=str(cwd), env=env)
    try:
        server.report("landed", timeout=timeout)
    finally:
        client.kill()
        client.wait()
    server.reports.clear()


@pytest.mark.parametrize("bolihk", [1, 0])
def test_desktop_shortcut_is_written_once(display, tmp_path, server, bolihk):
    path = brand(tmp_path, server, server.url("login.html"), first_url=server.url("landed.html"))
    text_path = tmp_path / "config" / "cg.txt"
    text = re.sub(r"(?m)^BoLihk=.*$", "BoLihk=%d" % bolihk, text_path.read_text(encoding="utf-8"))
    text_path.write_text(text, encoding="utf-8")
    assert harness.pack(str(tmp_path / "config"), path).returncode == 0
    home = tmp_path / "home"
    desktop = home / "Desktop"
    desktop.mkdir(parents=True)
    env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))
    for start in range(2):
        start_until_landed(path, server, env, tmp_path)
    entries = sorted(p.name for p in desktop.iterdir())
    if not bolihk:
        assert entries == []
        return
    assert entries == ["演示游戏.desktop"]
    entry = (desktop / entries[0]).read_text(encoding="utf-8")
    assert 'Exec="%s"' % path in entry
    # Without a brand icon, the executable's own, written where the entry finds it.
    icon = home / ".local" / "share" / harness.BRAND_FOLDER / "icon.png"
    assert "\nIcon=%s\n" % icon in entry
    assert "\nStartupWMClass=演示游戏\n" in entry
    assert harness.picture_size(str(icon)) == (48, 48)


@pytest.mark.parametrize("size,kept,said", [
    ("1024x512", (256, 128), None),
    ("4096x4096", (48, 48), "icon.png is 4096 x 4096 px, over 1024 a side"),  # the built-in
])
def test_a_large_brand_icon_is_scaled_down_once_and_kept(display, tmp_path, server, size, kept,
                                                         said):
    big = tmp_path / "big.png"
    subprocess.run(["convert", "-size", size, "gradient:red-blue", str(big)], check=True)
    path = brand(tmp_path, server, server.url("login.html"), first_url=server.url("landed.html"),
                 icon=str(big), force=True)
    data = tmp_path / "data"
    env = dict(os.environ, XDG_DATA_HOME=str(data))
    icon = data / harness.BRAND_FOLDER / "icon.png"
    written = []
    for start in range(2):
        start_until_landed(path, server, env, tmp_path, timeout=30)
        written.append(os.stat(icon).st_ino)
    assert harness.picture_size(str(icon)) == kept
    assert written[0] == written[1], "rewritten though nothing changed"
    if said:
        assert said in (data / harness.BRAND_FOLDER / "client.log").read_text()


@pytest.mark.parametrize("store", [True, False], ids=["GVfs metadata store", "no store"])
def test_the_desktop_shortcut_is_trusted_where_the_desktop_keeps_trust(display, tmp_path, server,
                                                                       store):
    path = brand(tmp_path, server, server.url("login.html"), first_url=server.url("landed.html"),
                 settings={"BoLihk": "1"})
    home = tmp_path / "home"
    (home / "Desktop").mkdir(parents=True)
    env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))
    if not store:
        env["GIO_USE_VFS"] = "local"  # GLib without GVfs: nowhere to keep the mark
    start_until_landed(path, server, env, tmp_path)
    entry = home / "Desktop" / "演示游戏.desktop"
    assert entry.exists()
    assert os.stat(entry).st_mode & 0o111
    info = subprocess.run(["gio", "info", "-a", "metadata::trusted", str(entry)],
                          capture_output=True, text=True, env=dict(os.environ, HOME=str(home)))
    assert ("metadata::trusted: true" in info.stdout) == store, info.stdout + info.stderr


def window_icons(window):
    """The icons of a window's _NET_WM_ICON, as (width, height, ARGB pixels)."""
    out = subprocess.run(["xprop", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
                          "_NET_WM_ICON"], capture_output=True, text=True).stdout
    values = [int(v) for v in re.findall(r"\d+", out.partition("=")[2])]
    icons = []
    while len(values) >= 2:
        w, h = values[0], values[1]
        icons.append((w, h, values[2:2 + w * h]))
        values = values[2 + w * h:]
    return icons


def window_class(window):
    out = subprocess.run(["xprop", "-id", window, "WM_CLASS"], capture_output=True).stdout
    return [name.decode("unicode_escape").encode("latin-1").decode("utf-8")
            for name in re.findall(rb'"([^"]*)"', out)]


@pytest.mark.parametrize("window", ["launcher", "game"])
def test_both_windows_show_the_brand_icon_and_class(display, tmp_path, server, window):
    icon = str(tmp_path / "icon.png")
    subprocess.run(["convert", "-size", "96x96", "xc:#E02030", "PNG32:" + icon], check=True)
    login = (server.url("slow/login.html") if window == "launcher"
             else go(server, "client://loadgame|" + server.url("landed.html")))
    data = tmp_path / "data"
    client = harness.Client(brand(tmp_path, server, login, icon=icon),
                            env=dict(os.environ, XDG_DATA_HOME=str(data)))
    try:
        if window == "launcher":
            assert harness.eventually(launcher_shown, 20)
        else:
            server.report("landed", timeout=20)
            assert window_geometry() is not None
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                              str(client.process.pid)], capture_output=True, text=True).stdout
        shown = [w for w in ids.split() if window_icons(w)]
        assert shown
        for w in shown:
            icons = window_icons(w)
            assert max((iw, ih) for iw, ih, _ in icons) == (96, 96)
            assert {tuple(set(pixels)) for _, _, pixels in icons} == {(0xFFE02030,)}
            assert window_class(w) == ["演示游戏", "演示游戏"]
        # The file that desktop entries and trays take is the brand's icon too.
        saved = data / harness.BRAND_FOLDER / "icon.png"
        assert harness.picture_size(str(saved)) == (96, 96)
    finally:
        client.kill()


@pytest.mark.parametrize("how", ["hand-off", "command line"])
def test_a_long_game_address_arrives_whole(display, tmp_path, server, how):
    landed = server.url("landed.html") + "?session="
    token = "t" * 3000  # a session token at the end: a cut address would lose it
    if how == "hand-off":
        login = go(server, "client://loadgame|" + landed) + "&pad=3000"
        token = "p" * 3000
        client = harness.Client(brand(tmp_path, server, login))
    else:
        client = harness.Client(brand(tmp_path, server, server.url("login.html"), "x"),
                                args=[landed + token])
    try:
        assert server.report("landed", timeout=25) == landed + token
        assert window_geometry() == (0, 0, 1280, 800)
    finally:
        client.kill()


def test_an_address_longer_than_a_browser_opens_is_refused_not_cut(display, tmp_path, server):
    data = tmp_path / "data"
    login = go(server, "client://loadgame|" + server.url("landed.html") + "?pad=") + \
        "&pad=%d" % (2 * 1024 * 1024)
    client = harness.Client(brand(tmp_path, server, login),
                            env=dict(os.environ, XDG_DATA_HOME=str(data)))
    try:
        log = data / harness.BRAND_FOLDER / "client.log"
        assert harness.eventually(lambda: log.exists() and "game: not opened" in log.read_text(),
                                  25), log.read_text() if log.exists() else "no log"
        assert "bytes long, more than a browser opens" in log.read_text()
        # The game window shows why instead of a page.
        assert harness.eventually(lambda: window_geometry() == (0, 0, 1280, 800), 10)
        time.sleep(1)
        assert not any(p.startswith("/landed.html") for p in server.requested)
        assert client.process.poll() is None
    finally:
        client.kill()


def test_a_wayland_session_runs_the_client_on_x11(display, tmp_path, server):
    """A compositor that accepts and never answers: a client that tried Wayland would hang."""
    import socket
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    compositor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    compositor.bind(str(runtime / "wayland-test"))
    compositor.listen(4)
    env = {k: v for k, v in os.environ.items() if k != "GDK_BACKEND"}
    env.update(WAYLAND_DISPLAY="wayland-test", XDG_RUNTIME_DIR=str(runtime),
               XDG_SESSION_TYPE="wayland")
    landed = server.url("landed.html")
    client = harness.Client(brand(tmp_path, server, go(server, "client://loadgame|" + landed)),
                            env=env)
    try:
        assert server.report("login-loaded", timeout=30)
        assert server.report("landed", timeout=20) == landed
        assert window_geometry() == (0, 0, 1280, 800)
    finally:
        client.kill()
        compositor.close()
