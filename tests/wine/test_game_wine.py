"""The real Windows client under wine64: the game window's frame, sizing, full screen, tray,
close question, cache cleaning and desktop shortcut. Wine here has no HTML engine, so the
page area stays empty and everything is driven through the window's own frame and keys."""

import os
import re
import subprocess
import time

import pytest

from test_client_wine import (RUN_WINE, TITLE, WINDOW_PROBE, WINDOWS_BUILD, geometries, geometry,
                              message_box, pack_windows, windows)
import harness

SCREEN = (1280, 800)
MIN_W, MIN_H = 1024, 700  # the demo brand's minimum game size
RESTORED = ((SCREEN[0] - MIN_W) // 2, (SCREEN[1] - MIN_H) // 2, MIN_W, MIN_H)
CACHE_TOOL = os.environ.get("CACHE_TOOL",
                            os.path.join(WINDOWS_BUILD, "tests", "wine", "cache_tool.exe"))
WS_MINIMIZEBOX, WS_POPUP = 0x00020000, 0x80000000
VK_F8 = 0x77


@pytest.fixture(scope="module", autouse=True)
def display():
    screen = harness.Display()
    yield screen
    screen.close()


def brand(url, **settings):
    return harness.brand_text(dict({"firstUrl": url}, **settings), every=True)


def game_geometry():
    """The biggest visible window of the title: the game window, not its message boxes."""
    found = geometries(windows())
    return max(found, key=lambda g: g[2] * g[3]) if found else None


def focus_game():
    """Without a window manager nothing gives the window the keyboard; a click would also
    reach the controls, so the focus is set directly."""
    for window in windows():
        found = geometry(window)
        if found and found[2] >= MIN_W:
            subprocess.run(["xdotool", "windowfocus", window])
    time.sleep(0.3)


def key(*names):
    focus_game()
    subprocess.run(["xdotool", "key", *names])


def packed_game(tmp_path, name="launcher.exe", **settings):
    text = brand("http://127.0.0.1:9/game.html", **settings)
    return pack_windows(tmp_path, name, os.path.join(WINDOWS_BUILD, "launcher.exe"),
                        replace={"cg.txt": text})


def launch(packed):
    client = subprocess.Popen([RUN_WINE, packed], cwd=os.path.dirname(packed))
    assert harness.eventually(lambda: game_geometry() == (0, 0) + SCREEN, timeout=90), game_geometry()
    time.sleep(0.5)
    return client


def stop(client, packed):
    if client.poll() is None:
        client.kill()
    # Under Wine the process shows its Windows path.
    subprocess.run(["pkill", "-f", re.escape("Z:" + packed.replace("/", "\\"))])
    client.wait()
    harness.eventually(lambda: not windows(), timeout=10)


@pytest.fixture
def game(tmp_path):
    packed = packed_game(tmp_path)
    client = launch(packed)
    yield client
    stop(client, packed)


def test_starts_maximised_with_the_skin_frame(game, display):
    display.screenshot("wine-game-maximised.png")
    r, g, b = harness.pixel(400, 10)
    assert b > r and b > 60  # the skin's blue title bar
    r, g, b = harness.pixel(640, 400)
    assert (r, g, b) != (0, 0, 0)  # the window covers the screen


def test_double_click_on_the_title_bar_restores_and_maximises(game, display):
    harness.pointer(("move", 400, 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    assert harness.eventually(lambda: game_geometry() == RESTORED), game_geometry()
    display.screenshot("wine-game-restored.png")
    x, y = RESTORED[:2]
    r, g, b = harness.pixel(x + 300, y + 10)
    assert b > r  # the title bar moved with the window
    assert harness.pixel(x - 5, y - 5) == (0, 0, 0)  # and the screen shows outside it
    harness.pointer(("move", x + 300, y + 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    assert harness.eventually(lambda: game_geometry() == (0, 0) + SCREEN), game_geometry()


def test_f8_goes_full_screen_and_back(game, display):
    harness.pointer(("move", 400, 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    assert harness.eventually(lambda: game_geometry() == RESTORED)
    key("F8")
    assert harness.eventually(lambda: game_geometry() == (0, 0) + SCREEN), game_geometry()
    time.sleep(0.5)
    display.screenshot("wine-game-full-screen.png")
    r, g, b = harness.pixel(400, 10)
    assert not (b > r and b > 60)  # no title bar: the page area covers the screen
    key("F8")
    assert harness.eventually(lambda: game_geometry() == RESTORED), game_geometry()


def test_home_hides_to_the_tray_and_the_icon_brings_it_back(game, display):
    key("Home")
    assert harness.eventually(lambda: game_geometry() is None), "the window stayed visible"
    # Without an XEmbed tray Wine shows its notification area as a window of its own.
    assert harness.eventually(lambda: windows("Wine System Tray"))
    tray = geometry(windows("Wine System Tray")[0])
    display.screenshot("wine-game-tray.png")
    harness.pointer(("move", tray[0] + 10, tray[1] + 10), ("click", "1"))
    assert harness.eventually(lambda: game_geometry() == (0, 0) + SCREEN), game_geometry()


def test_close_button_asks_with_cancel_preselected(game, display):
    # The demo's close button stands 32 pixels in from the right edge, 4 down.
    harness.pointer(("move", SCREEN[0] - 20, 14), ("click", "1"))
    assert harness.eventually(lambda: message_box() is not None), "no question"
    display.screenshot("wine-game-close-question.png")
    subprocess.run(["xdotool", "key", "Return"])  # Cancel is the default button
    assert harness.eventually(lambda: message_box() is None)
    assert game.poll() is None
    harness.pointer(("move", SCREEN[0] - 20, 14), ("click", "1"))
    assert harness.eventually(lambda: message_box() is not None)
    subprocess.run(["xdotool", "key", "Tab", "Return"])  # OK
    assert game.wait(timeout=20) == 0


def probe(*command):
    return subprocess.run([RUN_WINE, WINDOW_PROBE, TITLE, *command], capture_output=True,
                          text=True, timeout=120)


def window_state():
    """style, exstyle, iconic, and the window rectangle as the system gives it (x, y, w, h)."""
    out = probe("info")
    assert out.returncode == 0, "no game window"
    style, exstyle, iconic, left, top, right, bottom = out.stdout.split()
    return {"style": int(style, 16), "exstyle": int(exstyle, 16), "iconic": iconic == "1",
            "rect": (int(left), int(top), int(right) - int(left), int(bottom) - int(top))}


def on_screen(rect):
    x, y, w, h = rect
    return w > 0 and h > 0 and x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1]


def test_game_window_can_be_minimised(game):
    # Its icon is checked in process (window_test): Wine answers WM_GETICON from another
    # process with no icon even for a window that has one.
    state = window_state()
    assert state["style"] & WS_MINIMIZEBOX
    assert state["style"] & WS_POPUP


def test_minimised_window_comes_back_on_the_screen_through_full_screen(game, display):
    steps = [("minimize",), ("key", str(VK_F8)), ("minimize",), ("restore",), ("key", str(VK_F8))]
    for step in steps:
        assert probe(*step).returncode == 0, step
        if step == ("minimize",):
            assert harness.eventually(lambda: window_state()["iconic"]), step
            continue
        assert harness.eventually(lambda: not window_state()["iconic"] and
                                  on_screen(window_state()["rect"])), (step, window_state())
    display.screenshot("wine-game-after-minimise-and-full-screen.png")
    assert harness.eventually(lambda: game_geometry() is not None and on_screen(game_geometry()))


def cache_entries():
    out = subprocess.run([RUN_WINE, CACHE_TOOL, "list"], capture_output=True, text=True,
                         timeout=120).stdout
    return [line for line in out.splitlines() if "cache.test" in line]


def test_cache_cleaning_after_the_confirmation(game, display):
    urls = ["http://cache.test/game/file-%d.js" % n for n in range(3)]
    assert subprocess.run([RUN_WINE, CACHE_TOOL, "add", *urls], timeout=120).returncode == 0
    assert sorted(cache_entries()) == urls
    for answer, keys in (("Cancel", ["Return"]), ("OK", ["Tab", "Return"])):
        # The settings button (type 11) of the demo stands at x -122 from the right edge.
        harness.pointer(("move", SCREEN[0] - 110, 16), ("click", "1"))
        time.sleep(0.8)
        subprocess.run(["xdotool", "key", "Down", "Down", "Return"])  # 清理缓存
        assert harness.eventually(lambda: message_box() is not None), "no question"
        subprocess.run(["xdotool", "key", *keys])
        assert harness.eventually(lambda: message_box() is None)
        if answer == "Cancel":
            assert sorted(cache_entries()) == urls
    assert cache_entries() == []
    assert game.poll() is None


def desktop_folder():
    prefix = os.environ.get("WINEPREFIX", os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                                       "launcher-wineprefix"))
    users = os.path.join(prefix, "drive_c", "users")
    return os.path.join(users, os.environ.get("USER", "root"), "Desktop")


def test_desktop_shortcut_is_written_once(tmp_path):
    folder = desktop_folder()
    before = set(os.listdir(folder)) if os.path.isdir(folder) else set()
    packed = packed_game(tmp_path, BoLihk="1", initname="演示快捷")
    for run in range(2):
        stop(launch(packed), packed)
    made = sorted(set(os.listdir(folder)) - before)
    try:
        assert made == ["演示快捷.lnk"]
        link = open(os.path.join(folder, made[0]), "rb").read()
        target = "Z:" + packed.replace("/", "\\")
        assert target.encode("utf-16-le") in link or target.encode() in link
    finally:
        for name in made:
            os.remove(os.path.join(folder, name))
