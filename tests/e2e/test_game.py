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
    return text.replace("[global]", "[global]\nipLookupHost=%s" % lookup_host, 1)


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


def test_double_click_on_the_title_bar_restores_and_maximises(game):
    harness.pointer(("move", 400, 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    x = (SCREEN[0] - MIN_W) // 2
    y = (SCREEN[1] - MIN_H) // 2
    wait_geometry((x, y, MIN_W, MIN_H))
    harness.pointer(("move", x + 300, y + 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    wait_geometry((0, 0) + SCREEN)


def test_f8_twice_returns_to_the_same_state(game):
    subprocess.run(["xdotool", "key", "F8"])
    time.sleep(0.8)
    assert harness.pixel(400, 10) == (0, 0, 0) or window_geometry() == (0, 0) + SCREEN
    subprocess.run(["xdotool", "key", "F8"])
    wait_geometry((0, 0) + SCREEN)
    r, g, b = harness.pixel(400, 10)
    assert b > r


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
    r, g, b = harness.pixel(400, 10)
    assert b > r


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


def test_identity_with_a_dead_lookup_host(game):
    _, server = game
    server.lookup_page = "no brackets here\n"
    server.call("7")
    deadline = time.time() + 10
    while time.time() < deadline and not server.messages():
        time.sleep(0.1)
    assert server.messages()[-1][1].split(",")[1] == "127.0.0.1"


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


def test_enter_and_escape_never_close(game):
    client, _ = game
    harness.pointer(("move", 600, 400), ("click", "1"))
    subprocess.run(["xdotool", "key", "Return", "Escape"])
    assert client.wait(1.5) is None


def test_home_hides_and_shows_the_window(game):
    subprocess.run(["xdotool", "key", "Home"])
    time.sleep(0.8)
    assert window_geometry() is None
    subprocess.run(["xdotool", "key", "Home"])
    time.sleep(0.8)
    assert window_geometry() == (0, 0) + SCREEN


def test_close_button_asks_with_cancel_preselected(game):
    client, _ = game
    # The demo's close button (type 5) stands 32 pixels in from the right edge, 4 down.
    harness.pointer(("move", SCREEN[0] - 20, 14), ("click", "1"))
    windows = harness.wait_for_window(client.process.pid)
    assert any("确定要退出游戏吗?" in labels for _, labels in windows)
    subprocess.run(["xdotool", "key", "Return"])  # Cancel is the default
    time.sleep(0.8)
    assert client.wait(1.0) is None
    assert window_geometry() == (0, 0) + SCREEN
