"""The toolkit pieces on a real X server, through the probe: skin buttons, the translucent
pair and the embedded browser."""

import os
import subprocess
import time

import pytest

import harness

RED, GREEN, BLUE = (255, 0, 0), (0, 160, 0), (0, 0, 255)
# The buttons window stands at (100, 100); the buttons at these client positions.
ORIGIN = (100, 100)


def at(x, y):
    return ORIGIN[0] + x, ORIGIN[1] + y


@pytest.fixture
def opened(tmp_path):
    path = str(tmp_path / "opened.txt")
    open(path, "w").close()
    return path


@pytest.fixture
def buttons(display, opened):
    env = dict(os.environ, BROWSER=harness.RECORD_OPEN, RECORD_OPEN_FILE=opened)
    probe = harness.Probe("buttons", "http://127.0.0.1:9/open?a=1;b=2", env=env)
    probe.wait_for("button 1003")
    harness.pointer(("move", 600, 600))
    time.sleep(0.5)
    yield probe
    probe.close()


def caption_box(pixels):
    """Bounding box (left, top) of the white caption pixels."""
    points = [(x, y) for y, row in enumerate(pixels) for x, p in enumerate(row) if min(p) > 200]
    assert points, "no caption drawn"
    return min(x for x, _ in points), min(y for _, y in points)


def test_faces_follow_hover_and_press(buttons):
    x, y = at(25, 25)
    assert harness.pixel(x, y) == RED
    harness.pointer(("move", *at(80, 40)))
    assert harness.pixel(x, y) == BLUE
    hovered = caption_box(harness.screen_pixels(*at(20, 20), 120, 40))
    harness.pointer(("mousedown", "1"))
    assert harness.pixel(x, y) == GREEN
    pressed = caption_box(harness.screen_pixels(*at(20, 20), 120, 40))
    assert (pressed[0] - hovered[0], pressed[1] - hovered[1]) == (1, 1)
    harness.pointer(("move", 600, 500))
    assert harness.pixel(x, y) == RED  # off the button while held: not pushed
    harness.pointer(("move", *at(80, 40)))
    assert harness.pixel(x, y) == GREEN
    harness.pointer(("mouseup", "1"))
    buttons.wait_for("clicked 1001")


def test_release_outside_sends_no_click(buttons):
    harness.pointer(("move", *at(80, 40)), ("mousedown", "1"), ("move", 600, 500), ("mouseup", "1"))
    buttons.settle(1.0)
    assert "clicked 1001" not in buttons.lines


def test_double_click_on_a_link_opens_it_twice(buttons, opened):
    harness.pointer(("move", *at(80, 100)), ("click", "--repeat", "2", "--delay", "60", "1"))
    deadline = time.time() + 15
    while time.time() < deadline and open(opened).read().count("\n") < 2:
        time.sleep(0.2)
    assert open(opened).read().splitlines() == ["http://127.0.0.1:9/open?a=1&b=2"] * 2


def test_mask_gives_the_button_its_shape(buttons):
    corner, centre = at(201, 21), at(230, 50)
    assert harness.pixel(*corner) == (255, 255, 255)  # the dialog shows through
    assert harness.pixel(*centre) == (255, 255, 0)
    harness.pointer(("move", *corner), ("click", "1"))
    buttons.settle(0.8)
    assert "clicked 1003" not in buttons.lines
    harness.pointer(("move", *centre), ("click", "1"))
    buttons.wait_for("clicked 1003")


# ---- the translucent pair ---------------------------------------------------------------

PICTURE = os.path.join(harness.DEMO_CONFIG, "main1.png")


def rect(line):
    return tuple(int(v) for v in line.split()[1:])


@pytest.fixture
def translucent(display):
    wm = harness.WindowManager()
    probe = harness.Probe("translucent", PICTURE)
    probe.wait_for("overlay")
    probe.settle(1.5)
    yield probe
    probe.close()
    wm.close()


def picture_pixel(x, y):
    data = harness.subprocess.run(
        ["convert", PICTURE, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "rgba:-"],
        capture_output=True, check=True).stdout
    return tuple(data)


def test_backdrop_has_the_pictures_size_and_the_overlay_covers_it(translucent):
    backdrop = rect(translucent.last("backdrop"))
    overlay = rect(translucent.last("overlay"))
    assert backdrop[2:] == (860, 540)
    assert overlay == backdrop


def test_key_colour_shows_the_picture_and_transparent_pixels_show_nothing(translucent):
    left, top = rect(translucent.last("backdrop"))[:2]
    for x, y in [(300, 300), (700, 480), (600, 200)]:
        r, g, b, a = picture_pixel(x, y)
        assert a == 255
        shown = harness.pixel(left + x, top + y)
        assert all(abs(s - p) <= 2 for s, p in zip(shown, (r, g, b))), (x, y, shown)
    assert picture_pixel(1, 1)[3] == 0
    assert harness.pixel(left + 1, top + 1) == (0, 0, 0)  # the bare root window


def test_controls_on_the_overlay_work(translucent):
    left, top = rect(translucent.last("backdrop"))[:2]
    assert harness.pixel(left + 50, top + 50) == (255, 0, 255)
    harness.pointer(("move", left + 50, top + 50), ("click", "1"))
    translucent.wait_for("clicked 1201")


def test_what_the_overlay_paints_shows_where_it_painted_it(translucent):
    left, top = rect(translucent.last("backdrop"))[:2]
    assert harness.pixel(left + 420, top + 60) == (0, 0, 255)
    assert harness.pixel(left + 439, top + 79) == (0, 0, 255)
    for x, y in [(419, 70), (440, 70), (430, 59), (430, 80)]:  # just outside: the picture
        r, g, b, _ = picture_pixel(x, y)
        shown = harness.pixel(left + x, top + y)
        assert all(abs(s - p) <= 2 for s, p in zip(shown, (r, g, b))), (x, y, shown)


def test_a_press_on_the_picture_drags_both(translucent):
    left, top = rect(translucent.last("backdrop"))[:2]
    harness.pointer(("move", left + 300, top + 450), ("mousedown", "1"),
                    ("move", left + 350, top + 470), ("move", left + 400, top + 500),
                    ("mouseup", "1"))
    translucent.settle(1.5)
    backdrop, overlay = rect(translucent.last("backdrop")), rect(translucent.last("overlay"))
    assert backdrop[:2] == (left + 100, top + 50)
    assert overlay[:2] == backdrop[:2]


# ---- the embedded browser ---------------------------------------------------------------

@pytest.fixture
def browser(display):
    server = harness.PageServer()
    probe = harness.Probe("browser", server.url("bridge.html"))
    probe.wait_for("DocumentComplete " + server.url("bridge.html"))
    yield probe, server
    probe.close()
    server.close()


def test_page_and_frame_see_the_host_object_with_typed_arguments(browser):
    probe, server = browser
    assert server.report("external") is True
    assert server.report("frame-external") is True
    assert server.report("other-member") == "threw TypeError"
    assert server.report("host-member") is True  # named by the host, not by the toolkit
    probe.wait_for("external 2 BSTR:p")
    probe.wait_for("external 1 BSTR:6 BSTR:x")
    probe.wait_for("external 1 I4:1")
    probe.wait_for("external 1 BSTR: 10 I4:5 R8:2.5")
    probe.wait_for("external 1 BSTR:frame")


def test_before_navigate_fires_for_the_page_and_its_frame(browser):
    probe, server = browser
    lines = probe.lines
    # A load that no link or form announced names every document that was on the page: for the
    # host's own first navigation none (a new view holds no document), for a frame's first load
    # the page that holds it.
    page = lines.index("BeforeNavigate2 %s frame= from=" % server.url("bridge.html"))
    frame = lines.index("BeforeNavigate2 %s frame= from=http://127.0.0.1:%d" %
                        (server.url("frame.html"), server.port))
    complete = lines.index("DocumentComplete " + server.url("bridge.html"))
    assert page < frame < complete


def test_calls_into_the_page(browser):
    probe, server = browser
    probe.send("call f 5:a::b:")
    assert probe.wait_for("call-result") == "call-result true I4:3"
    assert server.report("f") == ["5", "a", "b"]
    server.reports.clear()
    probe.send('call f quote"back\\slash:</script>')
    probe.wait_for("call-result true I4:2")
    assert server.report("f") == ['quote"back\\slash', "</script>"]
    probe.send("call missing 1")
    probe.settle(1.0)
    assert probe.last("call-result").startswith("call-result false")


def test_right_click_opens_no_menu(browser):
    probe, _ = browser
    time.sleep(1.5)  # let the page finish painting
    before = harness.screen_pixels(0, 0, 900, 700)
    harness.pointer(("move", 400, 400), ("click", "3"))
    time.sleep(1.0)
    assert harness.screen_pixels(0, 0, 900, 700) == before


def ask(probe, command):
    probe.lines[:] = [l for l in probe.lines if not l.startswith(command)]
    probe.send(command)
    return probe.wait_for(command)


def checks(probe):
    return ask(probe, "checks")


def test_check_box_and_radio_group(buttons):
    harness.pointer(("move", *at(40, 155)), ("click", "1"))
    assert checks(buttons) == "checks 1004=1 1005=0 1006=0 1007=0"
    harness.pointer(("click", "1"))
    assert checks(buttons) == "checks 1004=0 1005=0 1006=0 1007=0"
    harness.pointer(("move", *at(220, 155)), ("click", "1"))
    harness.pointer(("move", *at(100, 155)), ("click", "1"))
    assert checks(buttons) == "checks 1004=0 1005=1 1006=0 1007=1"
    harness.pointer(("move", *at(160, 155)), ("click", "1"))
    buttons.settle(0.3)  # the uncheck is posted
    assert checks(buttons) == "checks 1004=0 1005=0 1006=1 1007=1"
    assert harness.pixel(*at(150, 150)) == (40, 40, 40)  # checked shows the down face
    assert harness.pixel(*at(90, 150)) == (200, 200, 200)


def test_a_window_at_rest_stops_painting(buttons):
    # The window repaints its buttons from its own painting; that must not paint it again.
    buttons.settle(1.0)
    first = ask(buttons, "paints")
    assert first != "paints 0"
    buttons.settle(1.5)
    assert ask(buttons, "paints") == first


ORIGIN_CASES = [
    "http://B\\@A/x",                      # the engine reads the backslash as a slash: host b
    "http://user:pw@Game.Example:80/p",     # user-info, upper case, the default port
    "https://game.example:443/",
    "http://game.example:8080/a?b#c",
    "http://[::1]:8080/", "http://[0:0::1]/",  # IPv6 literals, written the engine's way
    "http://bücher.example/",               # an international name, in punycode
    "http://game.example./",                # a trailing dot stays: another origin
    "http://0x7f.1/",                       # an IPv4 address in another notation
    "data:text/html,x", "about:blank", "file:///tmp/x",  # no origin the bridge may trust
]


def test_the_clients_origins_are_the_engines(display):
    result = subprocess.run([harness.PROBE, "origins", *ORIGIN_CASES], capture_output=True,
                            text=True, timeout=120)
    rows = [line.split("\t") for line in result.stdout.splitlines()]
    assert [row[0] for row in rows] == ORIGIN_CASES
    for url, ours, engine in rows:
        assert ours == ("" if engine == "null" else engine), url
    assert dict((r[0], r[1]) for r in rows)["http://B\\@A/x"] == "http://b"
