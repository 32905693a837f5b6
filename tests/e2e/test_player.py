"""The client as a player uses it: typing into the login page and the game page, the keys the
windows take for themselves, and what is left of the launcher once the game runs."""

import json
import os
import re
import socket
import subprocess
import threading
import time

import pytest

import harness

DEMO = os.path.join(harness.ROOT, "demo")
TITLE = "演示游戏"

# Reports the login form's state on every change, and ticks while the page lives.
LOGIN_REPORTER = """<script>
function reportState(what, value) {
  return fetch('/report', {method: 'POST', body: JSON.stringify({what: what, value: value})});
}
var sequence = 0;
function formState() {
  var a = document.activeElement;
  return {seq: ++sequence, user: document.getElementById('user').value,
          password: document.getElementById('password').value,
          active: a && a.id ? a.id : ''};
}
['input', 'focusin', 'keyup'].forEach(function (type) {
  document.addEventListener(type, function () { reportState('state', formState()); }, true);
});
window.addEventListener('load', function () {
  var r = document.getElementById('user').getBoundingClientRect();
  reportState('user-field', [r.left, r.top, r.width, r.height]);
  setInterval(function () { reportState('tick', Date.now()); }, 300);
});
</script>"""


def demo_brand(tmp_path, server, **keys):
    """The demo brand pointed at `server`, with some of its global keys replaced."""
    keys.setdefault("server", "")
    text = harness.brand_text(keys, every=True)
    return harness.pack_brand(tmp_path, "client",
                              text.replace("127.0.0.1:8765", "127.0.0.1:%d" % server.port))


def visible_windows(pid):
    """(x, y, width, height) of each visible window of the process."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True).stdout.split()
    found = []
    for window in ids:
        out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                             text=True).stdout
        position = re.search(r"Position: (-?\d+),(-?\d+)", out)
        size = re.search(r"Geometry: (\d+)x(\d+)", out)
        if position and size:
            found.append(tuple(map(int, position.groups() + size.groups())))
    return found


def latest(server, what):
    """The value last reported as `what`; reports may arrive out of order, so those that carry
    a sequence number are taken by it."""
    values = [r["value"] for r in server.reports if r["what"] == what]
    numbered = [v for v in values if isinstance(v, dict) and "seq" in v]
    if numbered:
        value = dict(max(numbered, key=lambda v: v["seq"]))
        del value["seq"]
        return value
    return values[-1] if values else None


def settle(server, what, seconds=1.0):
    """The last value reported as `what` once reports have stopped changing it for a moment."""
    last, since = latest(server, what), time.time()
    while time.time() - since < seconds:
        time.sleep(0.1)
        now = latest(server, what)
        if now != last:
            last, since = now, time.time()
    return last


# ---- the launcher's login page ---------------------------------------------------------------

@pytest.fixture
def launcher(display, tmp_path):
    server = harness.PageServer(DEMO, inject=LOGIN_REPORTER)
    client = harness.Client(demo_brand(tmp_path, server))
    left, top, _, _ = server.report("user-field", timeout=30)
    # The launcher page lies over the backdrop; its login browser sits at the link's place.
    assert harness.eventually(lambda: len(visible_windows(client.process.pid)) >= 2, 10)
    x, y, _, _ = visible_windows(client.process.pid)[0]
    link = (488, 92)  # link4 of the demo brand
    field = (x + link[0] + int(left) + 200, y + link[1] + int(top) + 10)
    yield client, server, field
    client.kill()
    server.close()


def type_keys(*keys):
    for key in keys:
        subprocess.run(["xdotool", "key", "--delay", "60", key], check=True)


def test_a_player_types_into_the_login_form(launcher):
    client, server, field = launcher
    harness.pointer(("move", *field), ("click", "1"))
    type_keys("End", "x", "y", "Tab", "End", "p", "w", "BackSpace")
    assert settle(server, "state") == {"user": "demoxy", "password": "demop", "active": "password"}
    # Escape leaves the launcher open, and Enter in the form is the page's own: it starts the game.
    type_keys("Escape")
    assert client.wait(1.0) is None and len(visible_windows(client.process.pid)) >= 2
    type_keys("Return")
    assert harness.eventually(lambda: visible_windows(client.process.pid) == [(0, 0, 1280, 800)], 20)


@pytest.mark.parametrize("keys,typed", [
    (["x", "5", "KP_5", "minus", "period"], "demox55-."),
    (["shift+a", "shift+2", "shift+minus"], "demoA@_"),
    (["ctrl+a", "x"], "x"),                       # Ctrl+A selects the field's text
    (["shift+Home", "y"], "y"),                   # so does Shift+Home from its end
    (["ctrl+a", "ctrl+x", "ctrl+v", "ctrl+v"], "demodemo"),
    (["F1", "F12", "z"], "demoz"),                # function keys are the page's, and harmless
])
def test_modified_keys_reach_the_login_page(launcher, keys, typed):
    _, server, field = launcher
    harness.pointer(("move", *field), ("click", "1"))
    type_keys("End")
    assert settle(server, "state")["active"] == "user"
    type_keys(*keys)
    assert settle(server, "state")["user"] == typed


def test_the_login_page_ends_with_the_hand_off(launcher):
    client, server, field = launcher
    harness.pointer(("move", *field), ("click", "1"))
    type_keys("Return")
    assert harness.eventually(lambda: visible_windows(client.process.pid) == [(0, 0, 1280, 800)], 20)
    ticks = len([r for r in server.reports if r["what"] == "tick"])
    time.sleep(2.0)
    assert len([r for r in server.reports if r["what"] == "tick"]) == ticks
    assert client.wait(0.5) is None


def test_the_overlay_starts_on_its_backdrop_every_time(display, tmp_path):
    server = harness.PageServer(DEMO)
    client_path = demo_brand(tmp_path, server)
    manager = harness.WindowManager()
    try:
        for _ in range(20):
            client = harness.Client(client_path)
            try:
                # Once the window manager has placed both, the overlay covers its backdrop and
                # stays there.
                def paired():
                    windows = visible_windows(client.process.pid)
                    return len(windows) == 2 and windows[0] == windows[1]
                assert harness.eventually(paired, 20), visible_windows(client.process.pid)
                for _ in range(5):
                    time.sleep(0.1)
                    assert paired()
            finally:
                client.kill()
    finally:
        manager.close()
        server.close()


# ---- the game page -----------------------------------------------------------------------------

@pytest.fixture
def game(display, tmp_path, request):
    server = harness.PageServer()
    page = getattr(request, "param", "keys.html")
    client = harness.Client(demo_brand(tmp_path, server, firstUrl=server.url(page),
                                       ipLookupHost="127.0.0.1:%d" % server.port))
    server.report("external", timeout=30)
    left, top = server.report("field")["left"], server.report("field")["top"]
    field = (int(left) + 100, 32 + int(top) + 10)  # below the demo skin's title bar
    yield client, server, field
    client.kill()
    server.close()


def title_bar(rgb):
    r, g, b = rgb
    return b > r and b > 60  # the demo skin's blue


def keydowns(server):
    return [r["value"] for r in server.reports if r["what"] == "keydown"]


def test_typed_text_reaches_the_focused_field(game):
    _, server, field = game
    harness.pointer(("move", *field), ("click", "1"))
    type_keys("h", "i", "space", "shift+j", "BackSpace", "o")
    assert settle(server, "input") == {"value": "hi o"}


@pytest.mark.parametrize("key,seen", [
    ("Left", "ArrowLeft"), ("Up", "ArrowUp"), ("space", " "), ("q", "q"), ("Tab", "Tab"),
    ("F1", "F1"),  # function keys are the page's while they are not forwarded
])
def test_keys_reach_the_page(game, key, seen):
    _, server, field = game
    harness.pointer(("move", *field), ("click", "1"))
    type_keys(key)
    assert harness.eventually(lambda: seen in keydowns(server), 5)


def test_forwarded_function_keys_arrive_as_messages(game):
    _, server, field = game
    harness.pointer(("move", *field), ("click", "1"))
    server.call("3")
    time.sleep(0.5)
    type_keys("F1", "F2", "F12")
    for number in ("0", "1", "11"):
        server.wait_message(["6", number])
    assert not {"F1", "F2", "F12"} & set(keydowns(server))


def test_alt_f4_asks_the_close_question_unless_the_page_takes_function_keys(game):
    client, server, field = game
    pid = client.process.pid
    harness.pointer(("move", *field), ("click", "1"))
    # No window manager runs here to take Alt+F4 first: the client's own handling closes.
    type_keys("alt+F4")
    assert harness.wait_for_label(pid, "确定要退出游戏吗?", 5)
    assert harness.press_button(pid, "Cancel")
    assert harness.eventually(lambda: visible_windows(pid) == [(0, 0, 1280, 800)], 5)
    server.call("3")
    time.sleep(0.5)
    harness.pointer(("move", *field), ("click", "1"))
    type_keys("alt+F4")
    server.wait_message(["6", "3"])
    assert not harness.wait_for_label(pid, "确定要退出游戏吗?", 1)
    assert client.process.poll() is None


def test_home_hides_and_shows_and_f8_toggles_full_screen(game):
    client, _, field = game
    pid = client.process.pid
    harness.pointer(("move", *field), ("click", "1"))
    type_keys("Home")
    assert harness.eventually(lambda: not visible_windows(pid), 5)
    type_keys("Home")
    assert harness.eventually(lambda: visible_windows(pid) == [(0, 0, 1280, 800)], 5)
    # Full screen: the page, which the client gives a black background, covers the title bar.
    type_keys("F8")
    assert harness.eventually(lambda: harness.pixel(400, 10) == (0, 0, 0), 5)
    type_keys("F8")
    assert harness.eventually(lambda: title_bar(harness.pixel(400, 10)), 5)


@pytest.mark.parametrize("game", ["keys.html?pingpong"], indirect=True)
def test_a_page_that_asks_again_from_every_answer_keeps_the_client_running(game):
    client, server, _ = game
    # The lookup host answers at once; thousands of rounds go by.
    assert harness.eventually(lambda: (latest(server, "answers") or 0) >= 2000, 120)
    assert client.wait(0.5) is None
    server.calls.put({"eval": "answers > 0"})
    assert server.report("eval") is True


class TricklingHost:
    """An HTTP server that sends its page one byte a second for 30 seconds."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(8)
        self.port = self.socket.getsockname()[1]
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            threading.Thread(target=self._trickle, args=(connection,), daemon=True).start()

    def _trickle(self, connection):
        try:
            connection.recv(4096)
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\n")
            for _ in range(30):
                connection.sendall(b"x")
                time.sleep(1)
        except OSError:
            pass
        finally:
            connection.close()

    def close(self):
        self.socket.close()


def test_a_trickling_lookup_host_neither_delays_the_answer_nor_the_window(display, tmp_path):
    host = TricklingHost()
    server = harness.PageServer()
    client = harness.Client(demo_brand(tmp_path, server, firstUrl=server.url("keys.html"),
                                       ipLookupHost="127.0.0.1:%d" % host.port))
    try:
        server.report("external", timeout=30)
        server.call("7")
        time.sleep(0.5)
        harness.pointer(("move", 600, 400), ("click", "3"))
        server.wait_message(["2", "600,400"], timeout=3)
        identity = None
        deadline = time.time() + 8
        while identity is None and time.time() < deadline:
            identity = next((m for m in server.messages() if m[0] == "5"), None)
            time.sleep(0.1)
        assert identity is not None and "127.0.0.1" in ":".join(identity)
        # The right click came while the lookup ran, so the page heard it first.
        codes = [m[0] for m in server.messages()]
        assert codes.index("2") < codes.index("5")
    finally:
        client.kill()
        server.close()
        host.close()


def test_under_a_window_manager_f8_uses_its_full_screen_state(display, tmp_path):
    manager = harness.WindowManager()
    server = harness.PageServer()
    client = harness.Client(demo_brand(tmp_path, server, firstUrl=server.url("keys.html")))
    try:
        server.report("external", timeout=30)
        window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                 str(client.process.pid)], capture_output=True, text=True).stdout.split()[0]

        def full_screen():
            return "_NET_WM_STATE_FULLSCREEN" in subprocess.run(
                ["xprop", "-id", window, "_NET_WM_STATE"], capture_output=True, text=True).stdout
        # The brand's icon goes with the window, for the panels and the task switcher.
        assert "Icon (48 x 48)" in subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"],
                                                  capture_output=True, text=True).stdout
        harness.pointer(("move", 300, 300), ("click", "1"))
        type_keys("F8")
        assert harness.eventually(full_screen, 5)
        type_keys("F8")
        assert harness.eventually(lambda: not full_screen(), 5)
        assert harness.eventually(lambda: visible_windows(client.process.pid) == [(0, 0, 1280, 800)], 5)
    finally:
        client.kill()
        server.close()
        manager.close()
