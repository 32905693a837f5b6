"""The game window of the real client, started on a game page served on 127.0.0.1."""

import os
import re
import subprocess
import time

import pytest

import harness

TITLE_BAR = 32  # the demo skin's title bar height
MIN_W, MIN_H = 1024, 700  # the demo brand's minGameWidth and minGameHeight
SCREEN = (1280, 800)


def brand_text(url, lookup_host):
    text = open(os.path.join(harness.DEMO_CONFIG, "cg.txt"), encoding="utf-8").read()
    text = re.sub(r"(?m)^firstUrl=.*$", "firstUrl=" + url, text)
    return re.sub(r"(?m)^ipLookupHost=.*$", "ipLookupHost=" + lookup_host, text)


@pytest.fixture
def game(display, tmp_path):
    server = harness.PageServer()
    config = harness.copy_config(str(tmp_path / "config"), replace={
        "cg.txt": brand_text(server.url("game.html"), "127.0.0.1:%d" % server.port)})
    client_path = str(tmp_path / "client")
    assert harness.pack(config, client_path).returncode == 0
    client = harness.Client(client_path)
    server.report("external", timeout=20)
    time.sleep(0.5)
    yield client, server
    client.kill()
    server.close()


def window_geometry():
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "演示游戏"],
                         capture_output=True, text=True).stdout.split()
    if not ids:
        return None
    out = subprocess.run(["xdotool", "getwindowgeometry", ids[0]], capture_output=True,
                         text=True).stdout
    x, y = map(int, re.search(r"Position: (-?\d+),(-?\d+)", out).groups())
    w, h = map(int, re.search(r"Geometry: (\d+)x(\d+)", out).groups())
    return x, y, w, h


def wait_geometry(expected, timeout=5):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if window_geometry() == expected:
            return
        time.sleep(0.1)
    assert window_geometry() == expected


def test_starts_maximised_with_the_page_below_the_title_bar(game):
    _, server = game
    assert window_geometry() == (0, 0) + SCREEN
    assert server.report("size") == [SCREEN[0], SCREEN[1] - TITLE_BAR]
    r, g, b = harness.pixel(400, 10)
    assert b > r and b > 60  # the skin's blue title bar, not the page


def test_the_game_page_is_the_first_page_of_the_window(game):
    """No blank page loads before it: the start waits for no extra load, and the page's
    history holds nothing to go back to."""
    _, server = game
    assert server.report("history") == 1


def test_double_click_on_the_title_bar_restores_and_maximises(game):
    harness.pointer(("move", 400, 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    x = (SCREEN[0] - MIN_W) // 2
    y = (SCREEN[1] - MIN_H) // 2
    wait_geometry((x, y, MIN_W, MIN_H))
    harness.pointer(("move", x + 300, y + 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    wait_geometry((0, 0) + SCREEN)


def title_bar_shown(rgb):
    r, g, b = rgb
    return b > r


def test_f8_twice_returns_to_the_same_state(game):
    subprocess.run(["xdotool", "key", "F8"])
    time.sleep(0.8)
    assert harness.pixel(400, 10) == (0, 0, 0) or window_geometry() == (0, 0) + SCREEN
    subprocess.run(["xdotool", "key", "F8"])
    wait_geometry((0, 0) + SCREEN)
    assert harness.eventually(lambda: title_bar_shown(harness.pixel(400, 10)), 5)


def test_a_new_title_in_full_screen_leaves_the_page_covering_the_screen(game):
    _, server = game
    subprocess.run(["xdotool", "key", "F8"])
    assert harness.eventually(lambda: harness.pixel(1000, 10) == (0, 0, 0), 5)
    server.call("6", "第二关")
    time.sleep(1.0)
    server.calls.put({"eval": "[innerWidth, innerHeight]"})
    assert harness.eventually(
        lambda: [r["value"] for r in server.reports if r["what"] == "eval"][-1:] == [[1280, 800]])
    assert harness.pixel(1000, 10) == (0, 0, 0), "a band above the page"
    # The title changed all the same, and shows once full screen ends.
    subprocess.run(["xdotool", "key", "F8"])
    assert harness.eventually(lambda: title_bar_shown(harness.pixel(400, 10)), 5)


def test_full_screen_keeps_the_hidden_link_button_as_the_page_left_it(game):
    _, server = game
    # The demo's type 13 button stands at x -318: 962 .. 1022, y 4 .. 28.
    hidden = harness.pixel(990, 16)

    def f8_twice():
        for _ in range(2):
            subprocess.run(["xdotool", "key", "F8"])
            time.sleep(0.8)
        wait_geometry((0, 0) + SCREEN)
        assert harness.eventually(lambda: title_bar_shown(harness.pixel(400, 10)), 5)
        time.sleep(0.5)

    f8_twice()
    assert harness.pixel(990, 16) == hidden
    server.call("8", "http://127.0.0.1:9/event")
    assert harness.eventually(lambda: harness.pixel(990, 16) != hidden, 5)
    shown = harness.pixel(990, 16)
    f8_twice()
    assert harness.pixel(990, 16) == shown


@pytest.mark.parametrize("args,closes", [
    (["1"], True),
    ([1], False),
    (["10", 2], False),
    (["10", 3], True),
])
def test_commands_that_close_or_do_nothing(game, args, closes):
    client, server = game
    server.call(*args)
    if closes:
        assert client.wait(10) == 0
    else:
        assert client.wait(1.5) is None


def test_full_screen_from_the_page(game):
    _, server = game
    server.call(" 10", 5)
    time.sleep(1.0)
    server.calls.put({"eval": "[window.innerWidth, window.innerHeight]"})
    deadline = time.time() + 10
    while time.time() < deadline and not any(r["what"] == "eval" for r in server.reports):
        time.sleep(0.1)
    assert [r["value"] for r in server.reports if r["what"] == "eval"][-1] == list(SCREEN)
    server.call("10", 4)
    wait_geometry((0, 0) + SCREEN)
    assert harness.eventually(lambda: title_bar_shown(harness.pixel(400, 10)), 5)


def test_identity_from_the_lookup_page(game):
    _, server = game
    server.call("7")
    deadline = time.time() + 10
    while time.time() < deadline and not server.messages():
        time.sleep(0.1)
    code, record = server.messages()[-1]
    assert code == "5"
    adapter, address, source = record.split(",")
    assert re.fullmatch(r"([0-9a-f]{2}-){5}[0-9a-f]{2}", adapter)
    assert address == "203.0.113.7"
    assert source == "demo"


@pytest.mark.parametrize("page", [
    "no brackets here\n",
    # A page past the size limit counts as no answer, however it ends.
    "x" * (2 * 1024 * 1024) + "\n[203.0.113.9]\n",
], ids=["no brackets", "longer than the limit"])
def test_identity_without_an_address_on_the_lookup_page(game, page):
    _, server = game
    server.lookup_page = page
    server.call("7")
    deadline = time.time() + 10
    while time.time() < deadline and not server.messages():
        time.sleep(0.1)
    assert server.messages()[-1][1].split(",")[1] == "127.0.0.1"


def test_identity_with_a_dead_lookup_host(display, tmp_path):
    server = harness.PageServer()
    config = harness.copy_config(str(tmp_path / "config"), replace={
        "cg.txt": brand_text(server.url("game.html"), "127.0.0.1:%d" % harness.free_port())})
    client_path = str(tmp_path / "client")
    assert harness.pack(config, client_path).returncode == 0
    client = harness.Client(client_path)
    try:
        server.report("external", timeout=20)
        server.call("7")
        deadline = time.time() + 15
        while time.time() < deadline and not server.messages():
            time.sleep(0.1)
        assert server.messages()[-1][1].split(",")[1] == "127.0.0.1"
    finally:
        client.kill()
        server.close()


def test_function_keys_reach_the_page_after_command_3(game):
    _, server = game
    subprocess.run(["xdotool", "key", "F5"])
    time.sleep(0.5)
    assert ["6", "4"] not in server.messages()
    server.call("3")
    time.sleep(0.5)
    subprocess.run(["xdotool", "key", "F5"])
    server.wait_message(["6", "4"])


def test_right_click_is_reported_to_the_page(game):
    _, server = game
    harness.pointer(("move", 100, 200), ("click", "3"))
    server.wait_message(["2", "100,200"])
    server.wait_message(["3", "100,200"])
    assert server.messages().index(["2", "100,200"]) < server.messages().index(["3", "100,200"])


def test_the_close_question_blocks_the_page_until_answered(game):
    client, server = game
    server.call("3")  # function keys to the page too
    time.sleep(0.5)
    harness.pointer(("move", SCREEN[0] - 20, 14), ("click", "1"))
    assert harness.wait_for_label(client.process.pid, "确定要退出游戏吗?")
    harness.pointer(("move", 300, 300), ("click", "3"))
    subprocess.run(["xdotool", "key", "F2"])
    time.sleep(1.5)
    assert [m for m in server.messages() if m and m[0] in ("2", "3", "6")] == []
    assert harness.press_button(client.process.pid, "Cancel")
    time.sleep(0.5)
    harness.pointer(("move", 300, 300), ("click", "3"))
    server.wait_message(["2", "300,300"])
    assert client.process.poll() is None


@pytest.mark.parametrize("initname,caption", [("演示游戏", "演示游戏"), ("", "my-game")])
def test_the_close_question_is_titled_by_the_brand_or_the_file(display, tmp_path, initname,
                                                               caption):
    server = harness.PageServer()
    text = re.sub(r"(?m)^initname=.*$", "initname=" + initname,
                  brand_text(server.url("game.html"), ""))
    config = harness.copy_config(str(tmp_path / "config"), replace={"cg.txt": text})
    client_path = str(tmp_path / "my-game")
    assert harness.pack(config, client_path).returncode == 0
    client = harness.Client(client_path)
    try:
        server.report("external", timeout=20)
        time.sleep(0.5)
        harness.pointer(("move", SCREEN[0] - 20, 14), ("click", "1"))
        assert harness.wait_for_label(client.process.pid, "确定要退出游戏吗?")
        titles = [t for t, labels in harness.accessible_windows(client.process.pid)
                  if "确定要退出游戏吗?" in labels]
        assert titles == [caption]
    finally:
        client.kill()
        server.close()


def test_enter_and_escape_never_close(game):
    client, _ = game
    harness.pointer(("move", 600, 400), ("click", "1"))
    subprocess.run(["xdotool", "key", "Return", "Escape"])
    assert client.wait(1.5) is None


@pytest.mark.parametrize("key", ["Home", "KP_Home"])
def test_home_hides_and_shows_the_window(game, key):
    subprocess.run(["xdotool", "key", key])
    wait_geometry(None)
    subprocess.run(["xdotool", "key", key])
    wait_geometry((0, 0) + SCREEN)


def test_the_keypad_s_7_with_num_lock_on_is_no_home(game):
    subprocess.run(["xdotool", "key", "Num_Lock"])
    try:
        subprocess.run(["xdotool", "key", "KP_Home"])
        time.sleep(1.5)
        assert window_geometry() == (0, 0) + SCREEN
    finally:
        subprocess.run(["xdotool", "key", "Num_Lock"])


def test_close_button_asks_with_cancel_preselected(game):
    client, _ = game
    # The demo's close button (type 5) stands 32 pixels in from the right edge, 4 down.
    harness.pointer(("move", SCREEN[0] - 20, 14), ("click", "1"))
    assert harness.wait_for_label(client.process.pid, "确定要退出游戏吗?")
    subprocess.run(["xdotool", "key", "Return"])  # Cancel is the default
    time.sleep(0.8)
    assert client.wait(1.0) is None
    assert window_geometry() == (0, 0) + SCREEN


def restore_by_double_click():
    harness.pointer(("move", 400, 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    x, y = (SCREEN[0] - MIN_W) // 2, (SCREEN[1] - MIN_H) // 2
    wait_geometry((x, y, MIN_W, MIN_H))
    return x, y


def test_maximise_after_a_move_then_restore_returns_to_the_moved_place(game):
    x, y = restore_by_double_click()
    # Drag by the title bar, away from the buttons and the logo.
    harness.pointer(("move", x + 400, y + 10), ("mousedown", "1"), ("move", x + 420, y + 25),
                    ("move", x + 450, y + 40), ("mouseup", "1"))
    time.sleep(0.5)
    moved = window_geometry()
    assert moved[:2] != (x, y) and moved[2:] == (MIN_W, MIN_H)
    harness.pointer(("move", moved[0] + 400, moved[1] + 10),
                    ("click", "--repeat", "2", "--delay", "80", "1"))
    wait_geometry((0, 0) + SCREEN)
    harness.pointer(("move", 400, 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    wait_geometry(moved)


def sheet_pixel(x, y):
    data = subprocess.run(["convert", os.path.join(harness.DEMO_CONFIG, "style.png"), "-crop",
                           "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    return tuple(data)


def test_normal_frame_shows_the_eight_pieces(game):
    x, y = restore_by_double_click()
    time.sleep(0.5)
    w, h = MIN_W, MIN_H
    # (screen point, sheet point) pairs: corners at their own size, edges stretched.
    checks = [
        ((x + 2, y + 2), (2, 2)),                 # 1 top-left: sheet (0, 0)
        ((x + w - 3, y + 2), (76 + 5, 2)),        # 3 top-right: sheet (76, 0), 8 wide
        ((x + 1, y + h // 2), (86 + 1, 8)),       # 4 left edge
        ((x + w - 2, y + h // 2), (92 + 2, 8)),   # 5 right edge
        ((x + 1, y + h - 2), (98 + 1, 2)),        # 6 bottom-left
        ((x + w - 2, y + h - 2), (174 + 6, 2)),   # 8 bottom-right
        ((x + w // 2, y + h - 2), (108 + 32, 2)), # 7 bottom edge
    ]
    for screen, sheet in checks:
        shown, expected = harness.pixel(*screen), sheet_pixel(*sheet)
        assert all(abs(a - b) <= 3 for a, b in zip(shown, expected)), (screen, shown, expected)


def test_top_edge_moves_instead_of_sizing(game):
    x, y = restore_by_double_click()
    harness.pointer(("move", x + 500, y + 1), ("mousedown", "1"), ("move", x + 500, y + 21),
                    ("move", x + 500, y + 41), ("mouseup", "1"))
    time.sleep(0.5)
    gx, gy, gw, gh = window_geometry()
    assert (gw, gh) == (MIN_W, MIN_H) and gy > y


def test_f8_twice_from_the_normal_state(game):
    x, y = restore_by_double_click()
    harness.pointer(("move", x + 500, y + 300))  # keys go to the window under the pointer
    subprocess.run(["xdotool", "key", "F8"])
    wait_geometry((0, 0) + SCREEN)
    subprocess.run(["xdotool", "key", "F8"])
    wait_geometry((x, y, MIN_W, MIN_H))


def title_strip():
    return harness.screen_pixels(30, 0, 500, TITLE_BAR)


def test_title_command_keeps_only_the_last_suffix(game):
    _, server = game
    server.call("6", "AAAA")
    time.sleep(0.8)
    first = title_strip()
    server.call("6", "BB")
    time.sleep(0.8)
    second = title_strip()
    server.call("6", "AAAA")
    time.sleep(0.8)
    assert first != second
    assert title_strip() == first


def test_command_8_shows_the_hidden_button_with_its_link(display, tmp_path):
    server = harness.PageServer()
    opened = str(tmp_path / "opened.txt")
    open(opened, "w").close()
    config = harness.copy_config(str(tmp_path / "config"), replace={
        "cg.txt": brand_text(server.url("game.html"), "")})
    client_path = str(tmp_path / "client")
    assert harness.pack(config, client_path).returncode == 0
    env = dict(os.environ, BROWSER=harness.RECORD_OPEN, RECORD_OPEN_FILE=opened)
    client = subprocess.Popen([client_path], cwd=str(tmp_path), env=env)
    try:
        server.report("external", timeout=20)
        time.sleep(0.5)
        # The demo's type 13 button stands at x -318: 962 .. 1022, y 4 .. 28.
        before = harness.pixel(990, 16)
        server.call("8", "http://127.0.0.1:9/event")
        time.sleep(0.8)
        assert harness.pixel(990, 16) != before
        harness.pointer(("move", 990, 16), ("click", "1"))
        deadline = time.time() + 10
        while time.time() < deadline and not open(opened).read():
            time.sleep(0.2)
        assert open(opened).read().splitlines() == ["http://127.0.0.1:9/event"]
        server.call("8", "file:///etc/passwd")  # only web links are taken
        time.sleep(0.5)
        harness.pointer(("click", "1"))
        time.sleep(1.5)
        assert open(opened).read().splitlines() == ["http://127.0.0.1:9/event"] * 2
    finally:
        client.kill()
        client.wait()
        server.close()


def test_held_function_key_repeats_at_most_every_200_ms(game):
    _, server = game
    server.call("3")
    time.sleep(0.5)
    subprocess.run(["xdotool", "keydown", "F5"])
    time.sleep(1.5)
    subprocess.run(["xdotool", "keyup", "F5"])
    time.sleep(1.0)
    count = server.messages().count(["6", "4"])
    assert 1 <= count <= 9


def test_pages_and_frames_of_other_origins_get_nothing(game):
    client, server = game
    other = harness.PageServer()
    try:
        frame = "var f = document.createElement('iframe'); f.src = '%s'; document.body.appendChild(f); 1"
        server.calls.put({"eval": frame % other.url("foreign.html")})
        assert other.report("foreign-called") is True
        assert client.wait(1.5) is None
        server.calls.put({"eval": "location.href = '%s'; 1" % other.url("foreign.html")})
        deadline = time.time() + 15
        while time.time() < deadline and len([r for r in other.reports if r["what"] == "foreign-called"]) < 2:
            time.sleep(0.1)
        assert client.wait(1.5) is None
    finally:
        other.close()


def test_a_hostile_page_cannot_break_the_bridge(game):
    client, server = game
    storm = """
      var x = window.external;
      x.JsCallClient({a: 1}, [1, 2]);
      x.JsCallClient([], {}, function () {});
      var refused = false;
      try { x.JsCallClient('6', 'y'.repeat(10 * 1024 * 1024)); }
      catch (e) { refused = e instanceof RangeError; }
      // Straight to the page's side of the bridge, past the checks of window.external.
      document.dispatchEvent(new CustomEvent('clientexternalcall',
                                             {detail: JSON.stringify(['JsCallClient', 's', '6', 's', 'y'.repeat(2 * 1024 * 1024)])}));
      x.JsCallClient.apply(x, ['6'].concat(new Array(500).fill('z')));
      for (var i = 0; i < 5000; i++) x.JsCallClient('5', i);
      x.JsCallClient('6', 'still here');
      refused
    """
    server.calls.put({"eval": storm})
    assert server.report("eval", timeout=30) is True  # a call over 1 MiB throws RangeError
    time.sleep(2)
    assert client.process.poll() is None
    server.call("7")  # the window still answers
    deadline = time.time() + 15
    while time.time() < deadline and not server.messages():
        time.sleep(0.2)
    assert server.messages() and server.messages()[-1][0] == "5"
    server.call("1")
    assert client.wait(15) == 0


def test_identity_with_a_lookup_host_that_never_answers(display, tmp_path):
    import socket
    silent = socket.socket()
    silent.bind(("127.0.0.1", 0))
    silent.listen(8)  # accepts connections, never answers
    server = harness.PageServer()
    config = harness.copy_config(str(tmp_path / "config"), replace={
        "cg.txt": brand_text(server.url("game.html"), "127.0.0.1:%d" % silent.getsockname()[1])})
    client_path = str(tmp_path / "client")
    assert harness.pack(config, client_path).returncode == 0
    client = harness.Client(client_path)
    try:
        server.report("external", timeout=20)
        started = time.time()
        server.call("7")
        deadline = time.time() + 20
        while time.time() < deadline and not server.messages():
            time.sleep(0.1)
        assert server.messages()[-1][1].split(",")[1] == "127.0.0.1"
        assert time.time() - started < 12  # the lookup gives up after a few seconds
        server.call("1")
        assert client.wait(10) == 0
    finally:
        client.kill()
        server.close()
        silent.close()


@pytest.mark.parametrize("page", ["answers 404", "no server"])
def test_a_game_page_that_does_not_load_is_logged(display, tmp_path, page):
    server = harness.PageServer()
    port = server.port if page == "answers 404" else harness.free_port()
    url = "http://127.0.0.1:%d/missing.html?session=s3cret" % port
    config = harness.copy_config(str(tmp_path / "config"),
                                 replace={"cg.txt": brand_text(url, "")})
    client_path = str(tmp_path / "client")
    assert harness.pack(config, client_path).returncode == 0
    data = tmp_path / "data"
    client = harness.Client(client_path, env=dict(os.environ, XDG_DATA_HOME=str(data)))
    log = data / harness.BRAND_FOLDER / "client.log"
    expected = "page: http://127.0.0.1:%d did not load: " % port

    def logged():
        return log.exists() and expected in log.read_text()
    try:
        assert harness.eventually(logged, 20), log.read_text() if log.exists() else "no log"
        text = log.read_text()
        if page == "answers 404":
            assert expected + "HTTP 404" in text
        else:
            # The player sees that the page could not be opened, not an empty window.
            def words_shown():
                rows = harness.screen_pixels(400, 240, 480, 80)
                return sum(1 for row in rows for p in row if min(p) > 150) > 50
            assert harness.eventually(words_shown, 10)
        # The rest of the address may carry the player's session.
        assert "s3cret" not in text
    finally:
        client.kill()
        server.close()
