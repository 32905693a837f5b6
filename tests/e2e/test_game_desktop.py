"""The game window with a window manager and a notification area: the tray icon, the restart
and sizing by the edges."""

import os
import subprocess
import re
import time

import pytest

from gi.repository import GLib

import harness
import tray_host
from test_game import brand_text, window_geometry, wait_geometry, MIN_W, MIN_H, SCREEN

TRAY_ICON = (13, 785)  # trayer's panel at the bottom-left of the 1280 x 800 screen


def start_game(tmp_path, env=None):
    server = harness.PageServer()
    config = harness.copy_config(str(tmp_path / "config"), replace={
        "cg.txt": brand_text(server.url("game.html"), "")})
    client_path = str(tmp_path / "client")
    assert harness.pack(config, client_path).returncode == 0
    client = harness.Client(client_path, env=env)
    server.report("external", timeout=20)
    time.sleep(0.8)
    return client, server, client_path


def stop_game(client, server, client_path):
    client.kill()
    subprocess.run(["pkill", "-f", client_path])
    server.close()


@pytest.fixture
def desktop(display, tmp_path):
    wm = harness.WindowManager()
    tray = subprocess.Popen(["trayer", "--edge", "bottom", "--align", "left", "--widthtype",
                             "pixel", "--width", "60", "--heighttype", "pixel", "--height", "30",
                             "--SetDockType", "true", "--SetPartialStrut", "true", "--expand",
                             "false"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    game = start_game(tmp_path)
    yield game
    stop_game(*game)
    tray.terminate()
    tray.wait()
    wm.close()


def visible():
    return window_geometry() is not None


def hidden():
    return not visible()


def test_tray_icon_toggles_the_window(desktop):
    subprocess.run(["xdotool", "key", "Home"])
    assert harness.eventually(hidden, 10)
    harness.pointer(("move", *TRAY_ICON), ("click", "1"))
    assert harness.eventually(visible, 10)
    harness.pointer(("click", "1"))
    assert harness.eventually(hidden, 10)


def test_tray_menu_asks_the_close_question(desktop):
    client, _, _ = desktop
    subprocess.run(["xdotool", "key", "Home"])
    assert harness.eventually(hidden, 10)
    harness.pointer(("move", *TRAY_ICON), ("click", "3"))
    assert harness.wait_for_popup(client.process.pid)
    subprocess.run(["xdotool", "key", "Down", "Return"])
    assert harness.wait_for_label(client.process.pid, "确定要退出游戏吗?")
    assert harness.press_button(client.process.pid, "OK")
    assert client.wait(10) == 0


@pytest.fixture
def status_notifier_desktop(display, tmp_path):
    """A desktop whose tray shows StatusNotifierItems only (KDE, GNOME with its extension)."""
    wm = harness.WindowManager()
    host = tray_host.TrayHost()
    data = tmp_path / "data"
    game = start_game(tmp_path, env=dict(os.environ, XDG_DATA_HOME=str(data)))
    yield host, game[0], data
    stop_game(*game)
    host.close()
    wm.close()


def test_a_status_notifier_host_shows_the_item(status_notifier_desktop):
    host, client, data = status_notifier_desktop
    assert host.items == []
    subprocess.run(["xdotool", "key", "Home"])
    assert harness.eventually(hidden, 10)
    assert harness.eventually(lambda: host.items, 10)
    assert host.item_property("IconName") == str(data / harness.BRAND_FOLDER / "icon.png")
    assert host.item_property("Title") == "演示游戏"
    # The host's secondary activation (a middle click) toggles, as a click elsewhere does.
    host.call_item("SecondaryActivate", GLib.Variant("(ii)", (0, 0)))
    assert harness.eventually(visible, 10)
    host.call_item("SecondaryActivate", GLib.Variant("(ii)", (0, 0)))
    assert harness.eventually(hidden, 10)
    # Its menu leads with the same toggle and carries the tray menu's commands.
    entries = host.menu_labels()
    assert [label for label, _ in entries] == ["演示游戏", "退出游戏"]
    host.click_menu_entry(entries[0][1])
    assert harness.eventually(visible, 10)
    host.click_menu_entry(entries[1][1])
    assert harness.wait_for_label(client.process.pid, "确定要退出游戏吗?")
    assert harness.press_button(client.process.pid, "OK")
    assert client.wait(10) == 0


def test_restart_starts_a_second_client(desktop):
    client, _, client_path = desktop
    top = window_geometry()
    # The settings button (type 11) of the demo stands at x -122 from the right edge.
    harness.pointer(("move", top[0] + top[2] - 110, top[1] + 16), ("click", "1"))
    assert harness.wait_for_popup(client.process.pid)
    subprocess.run(["xdotool", "key", "Down", "Return"])  # the first item: restart
    windows = harness.wait_for_window(client.process.pid)
    assert windows
    assert harness.press_button(client.process.pid, "OK")
    assert client.wait(10) == 0
    deadline = time.time() + 10
    while time.time() < deadline:
        running = subprocess.run(["pgrep", "-f", client_path], capture_output=True, text=True)
        if running.stdout.split():
            break
        time.sleep(0.2)
    assert running.stdout.split(), "no second client was started"


@pytest.mark.parametrize("call", ["JsCallClient('2')", "JsCallClient('10', 1)"])
def test_a_burst_of_restarts_starts_one_client(display, tmp_path, call):
    client, server, client_path = start_game(tmp_path)
    try:
        server.calls.put({"eval": "for (var i = 0; i < 5; i++) window.external.%s; 1" % call})
        assert client.wait(10) == 0
        time.sleep(3)  # what the burst started has had time to show
        running = subprocess.run(["pgrep", "-f", client_path], capture_output=True, text=True)
        assert len(running.stdout.split()) == 1, running.stdout
    finally:
        stop_game(client, server, client_path)


def double_click_title():
    x, y, w, _ = window_geometry()
    harness.pointer(("move", x + 400, y + 10), ("click", "--repeat", "2", "--delay", "80", "1"))
    time.sleep(1.0)


def drag_corner(dx, dy):
    from test_keyboard import slow_drag
    x, y, w, h = window_geometry()
    slow_drag((x + w - 2, y + h - 2), (dx, dy))
    time.sleep(0.5)


# The client's own moves and resizes never become a minimum: after each, the window still
# shrinks to where the player drags it, down to the configured minimum.
@pytest.mark.parametrize("manager", [None, "openbox"])
@pytest.mark.parametrize("between", ["maximise and restore", "a title-bar move"])
def test_the_window_shrinks_again_after_the_client_sized_it(display, tmp_path, manager, between):
    from test_keyboard import slow_drag
    wm = harness.WindowManager(manager) if manager else None
    game = start_game(tmp_path)
    try:
        double_click_title()  # the normal state, at the minimum
        assert window_geometry()[2:] == (MIN_W, min(MIN_H, 770))
        drag_corner(100, 50)
        grown = window_geometry()[2:]
        assert grown == (MIN_W + 100, min(MIN_H, 770) + 50)
        if between == "maximise and restore":
            double_click_title()
            double_click_title()
        else:
            x, y, _, _ = window_geometry()
            slow_drag((x + 400, y + 10), (-40, -20))
        assert window_geometry()[2:] == grown
        drag_corner(-80, -40)
        assert window_geometry()[2:] == (grown[0] - 80, grown[1] - 40)
        drag_corner(-300, -300)
        assert window_geometry()[2:] == (MIN_W, min(MIN_H, 770))
    finally:
        stop_game(*game)
        if wm:
            wm.close()


# Sizing offers every step to the window's minimum, as on Windows: the left edge dragged in
# past it pushes the right edge, whichever window manager runs. (metacity keeps a window that
# covers the screen in place when the client restores it, a bare GTK window too: not here.)
@pytest.mark.parametrize("manager", [None, "openbox", "xfwm4"])
def test_the_left_edge_dragged_past_the_minimum_pushes_the_right_edge(display, tmp_path, manager):
    from test_keyboard import slow_drag
    wm = harness.WindowManager(manager) if manager else None
    game = start_game(tmp_path)
    try:
        double_click_title()
        x, y, w, h = window_geometry()
        assert (w, h) == (MIN_W, min(MIN_H, 770))
        slow_drag((x + 1, y + h // 2), (-60, 0))  # outward first: the edge does size it
        assert window_geometry() == (x - 60, y, w + 60, h)
        # Pushed no further than the screen's edge, which some window managers keep.
        slow_drag((x - 59, y + h // 2), (150, 0))
        assert window_geometry() == (x + 90, y, MIN_W, h)
        # Escape during a drag puts the window back where the drag began.
        harness.pointer(("move", x + 91, y + h // 2), ("mousedown", "1"),
                        ("move", x + 50, y + h // 2), ("move", x + 1, y + h // 2))
        time.sleep(0.5)
        assert window_geometry()[2] == MIN_W + 90
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        harness.pointer(("mouseup", "1"))
        time.sleep(0.5)
        assert window_geometry() == (x + 90, y, MIN_W, h)
    finally:
        stop_game(*game)
        if wm:
            wm.close()


# A minimum wider than the screen's work area gives way to the work area's width.
@pytest.mark.parametrize("manager", [None, "openbox"])
def test_sizing_stops_at_the_work_area_width(display, tmp_path, manager):
    from test_keyboard import slow_drag
    wm = harness.WindowManager(manager) if manager else None
    server = harness.PageServer()
    text = re.sub(r"(?m)^minGameWidth=.*$", "minGameWidth=1400",
                  brand_text(server.url("game.html"), ""))
    config = harness.copy_config(str(tmp_path / "config"), replace={"cg.txt": text})
    client_path = str(tmp_path / "client")
    assert harness.pack(config, client_path).returncode == 0
    client = harness.Client(client_path)
    try:
        server.report("external", timeout=20)
        time.sleep(0.8)
        double_click_title()
        x, y, w, h = window_geometry()
        assert (x, w) == (0, 1400)  # the first restore keeps the configured width
        slow_drag((x + 1, y + h // 2), (200, 0))
        assert window_geometry() == (200, y, SCREEN[0], h)
    finally:
        stop_game(client, server, client_path)
        if wm:
            wm.close()


@pytest.fixture
def two_monitors(display):
    screen = harness.TwoMonitorDisplay()
    yield screen
    screen.close()


FIRST, SECOND = (0, 0, 1280, 800), (1280, 0, 1280, 800)


# Maximise and full screen fill the monitor that holds most of the window, and each comes
# back to the exact place the window stood.
@pytest.mark.parametrize("manager", [None, "openbox"])
@pytest.mark.parametrize("move, monitor", [(1280, SECOND), (872, SECOND), (400, FIRST)],
                         ids=["on the second", "mostly on the second", "mostly on the first"])
def test_maximise_and_full_screen_use_the_window_s_monitor(two_monitors, tmp_path, manager, move,
                                                          monitor):
    from test_keyboard import slow_drag
    wm = harness.WindowManager(manager) if manager else None
    game = start_game(tmp_path)
    try:
        assert window_geometry() == FIRST
        double_click_title()
        x, y, w, h = window_geometry()
        assert (x, y, w, h) == (128, 50, MIN_W, MIN_H)
        slow_drag((x + 400, y + 10), (move, 0))
        placed = (x + move, y, w, h)
        assert window_geometry() == placed
        for toggle in (lambda: subprocess.run(["xdotool", "key", "F8"], check=True),
                       double_click_title):
            toggle()
            wait_geometry(monitor)
            toggle()
            wait_geometry(placed)
    finally:
        stop_game(*game)
        if wm:
            wm.close()


QUESTION = "清理缓存后需要重新下载游戏资源,确定要清理吗?"


def asked(pid):
    return any(QUESTION in labels for _, labels in harness.accessible_windows(pid))


def test_cache_cleaning_after_the_confirmation(display, tmp_path):
    server = harness.PageServer()
    config = harness.copy_config(str(tmp_path / "config"), replace={
        "cg.txt": brand_text(server.url("game.html"), "")})
    client_path = str(tmp_path / "client")
    assert harness.pack(config, client_path).returncode == 0
    data = tmp_path / "data"
    cache = data / harness.BRAND_FOLDER / "cache"
    env = dict(os.environ, XDG_DATA_HOME=str(data))
    client = subprocess.Popen([client_path], cwd=str(tmp_path), env=env)
    records = lambda: [p for p in cache.rglob("Records/*/Resource/*") if p.is_file()]
    try:
        server.report("external", timeout=20)
        deadline = time.time() + 10
        while time.time() < deadline and not records():
            time.sleep(0.2)
        assert records(), "the page left nothing in the cache"
        top = window_geometry()
        for answer in ("Cancel", "OK"):
            harness.pointer(("move", top[0] + top[2] - 110, top[1] + 16), ("click", "1"))
            assert harness.wait_for_popup(client.pid)
            subprocess.run(["xdotool", "key", "Down", "Down", "Return"])  # 清理缓存
            assert harness.wait_for_label(client.pid, QUESTION)
            assert harness.press_button(client.pid, answer)
            # The next question must not be confused with this one on its way out.
            assert harness.eventually(lambda: not asked(client.pid), 15)
            if answer == "Cancel":
                assert records()
        # The engine empties its cache on its own time; a slow (sanitized) build takes longer.
        assert harness.eventually(lambda: not records(), 15)
    finally:
        client.kill()
        client.wait()
        server.close()
