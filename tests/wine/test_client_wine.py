"""The Windows client under wine64: its appended archive is found and read, and start-up
failures show their message box."""

import os
import re
import subprocess
import sys
import time

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

WINDOWS_BUILD = os.environ.get("WINDOWS_BUILD", os.path.join(harness.ROOT, "build", "win64"))
RUN_WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run-wine")
# What every Windows installation has; the shipping build brings everything else inside.
SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "gdi32.dll", "gdiplus.dll", "iphlpapi.dll",
               "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "shell32.dll",
               "user32.dll", "wininet.dll", "ws2_32.dll"}


@pytest.fixture(scope="module", autouse=True)
def display():
    screen = harness.Display()
    yield screen
    screen.close()


def pack_windows(tmp_path, name, client, **change):
    config = harness.copy_config(str(tmp_path / (name + "-config")), **change)
    out = str(tmp_path / name)
    result = harness.pack(config, out, force=True, client=client)
    assert result.returncode == 0, result.stderr
    return out


def test_the_executable_says_what_it_is(tmp_path):
    """Explorer's properties of the file: product name and version, in both builds."""
    for build in ("win32", "win64"):
        exe = os.path.join(harness.ROOT, "build", build, "launcher.exe")
        rc = subprocess.run(["x86_64-w64-mingw32-windres", "-i", exe, "-O", "rc"],
                            capture_output=True, text=True).stdout
        assert re.search(r"FILEVERSION \d+, \d+, \d+, \d+", rc), build
        assert 'VALUE "ProductName", "Branded game client"' in rc, build
        assert re.search(r'VALUE "ProductVersion", "\d+\.\d+"', rc), build


def test_demo_brand_reads_back_through_the_windows_code(tmp_path):
    packed = pack_windows(tmp_path, "launcher.exe", os.path.join(WINDOWS_BUILD, "launcher.exe"))
    env = dict(os.environ, PACKED_CLIENT="Z:" + packed.replace("/", "\\"))
    result = subprocess.run([RUN_WINE, os.environ["PACKED_CLIENT_TEST"]], env=env,
                            capture_output=True, text=True, timeout=300)
    assert result.returncode == 0, result.stdout + result.stderr


def test_shipping_build_is_a_pe32_whose_archive_is_found(tmp_path):
    shipping = os.path.join(harness.ROOT, "build", "win32", "launcher.exe")
    described = subprocess.run(["objdump", "-f", shipping], capture_output=True, text=True).stdout
    assert "file format pei-i386" in described
    headers = subprocess.run(["objdump", "-p", shipping], capture_output=True, text=True).stdout
    assert re.search(r"Magic\s+010b\s+\(PE32\)", headers)
    assert re.search(r"Subsystem\s+00000002\s+\(Windows GUI\)", headers)
    imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
    assert imported and imported <= SYSTEM_DLLS, imported - SYSTEM_DLLS
    packed = pack_windows(tmp_path, "launcher32.exe", shipping)
    report = subprocess.run([harness.PACK, "--inspect", packed], capture_output=True, text=True)
    assert report.returncode == 0, report.stderr
    assert "config/cg.txt" in report.stdout


def wait_for_title(title, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--name", title], capture_output=True, text=True)
        if found.stdout.strip():
            return found.stdout.split()[0]
        time.sleep(0.5)
    return None


@pytest.mark.parametrize("what,change", [
    ("no cg.txt", dict(remove=["cg.txt"])),
    ("no main1.png", dict(remove=["main1.png"])),
])
def test_windows_client_shows_start_up_failures(display, tmp_path, what, change):
    packed = pack_windows(tmp_path, "launcher.exe", os.path.join(WINDOWS_BUILD, "launcher.exe"),
                          **change)
    client = subprocess.Popen([RUN_WINE, packed], cwd=str(tmp_path))
    try:
        window = wait_for_title("启动失败")
        assert window, "no message box titled 启动失败"
        display.screenshot("wine-" + what.replace(" ", "-").replace(".", "-") + ".png")
        subprocess.run(["xdotool", "key", "--window", window, "Return"])
        subprocess.run(["xdotool", "windowfocus", window, "key", "Return"])
        assert client.wait(timeout=60) == 0
    finally:
        if client.poll() is None:
            client.kill()


TITLE = "演示游戏"
WINDOW_PROBE = os.environ.get("WINDOW_PROBE",
                              os.path.join(WINDOWS_BUILD, "tests", "wine", "window_probe.exe"))
RECORD_OPEN = os.path.join(harness.ROOT, "tests", "e2e", "record-open")
# The launcher page's buttons of the demo brand, in the page's own coordinates.
BUTTONS = {"start": ("1_n.png", 488, 470), "minimise": ("2_n.png", 772, 22),
           "close": ("3_n.png", 806, 22)}


def windows(title=TITLE):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                          capture_output=True, text=True).stdout.split()


def geometry(window):
    """(x, y, w, h), or None when the window has gone since it was found."""
    out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                         text=True).stdout
    position = re.search(r"Position: (-?\d+),(-?\d+)", out)
    size = re.search(r"Geometry: (\d+)x(\d+)", out)
    if not (position and size):
        return None
    return tuple(map(int, position.groups())) + tuple(map(int, size.groups()))


def geometries(found):
    return [g for g in map(geometry, found) if g is not None]


def message_box(title="."):
    """The geometry of a small window (a message box) of the title, if one is shown."""
    small = [g for g in geometries(windows(title)) if 0 < g[2] < 600 and 0 < g[3] < 400]
    return small[0] if small else None


class Launcher:
    """The demo brand's Windows client on the launcher screen; the desktop's browser is a
    recorder."""

    def __init__(self, tmp_path):
        packed = pack_windows(tmp_path, "launcher.exe", os.path.join(WINDOWS_BUILD, "launcher.exe"))
        tools = tmp_path / "bin"
        tools.mkdir()
        os.symlink(RECORD_OPEN, tools / "xdg-open")  # what Wine's browser stand-in runs
        self.opened = tmp_path / "opened"
        env = dict(os.environ, PATH="%s:%s" % (tools, os.environ["PATH"]),
                   RECORD_OPEN_FILE=str(self.opened))
        self.packed = packed
        self.process = subprocess.Popen([RUN_WINE, packed], cwd=str(tmp_path), env=env)
        assert harness.eventually(lambda: len(geometries(windows())) == 2, timeout=90)
        # The backdrop and the colour-keyed page over it; the page is the smaller.
        self.page = min(geometries(windows()), key=lambda g: g[2] * g[3])
        time.sleep(1.0)

    def click(self, button):
        _, x, y = BUTTONS[button]
        harness.pointer(("move", self.page[0] + x + 15, self.page[1] + y + 13), ("click", "1"))

    def states(self):
        """Whether each top-level window of the title is minimised, as Windows sees it."""
        out = subprocess.run([RUN_WINE, WINDOW_PROBE, TITLE, "list"], capture_output=True,
                             text=True, timeout=120).stdout
        return [line.split()[2] == "1" for line in out.splitlines()]

    def close(self):
        self.process.kill()
        subprocess.run(["pkill", "-f", self.packed])
        self.process.wait()


@pytest.fixture
def launcher(display, tmp_path):
    client = Launcher(tmp_path)
    yield client
    client.close()


def test_launcher_pair_shows_the_page_buttons_over_the_backdrop(display, launcher):
    display.screenshot("wine-launcher.png")
    r, g, b = harness.pixel(640, 140)
    assert b > r and b > 60  # the backdrop's blue title area
    assert harness.pixel(5, 5) == (0, 0, 0)  # and nothing but the pair on the screen
    for name, (picture, x, y) in BUTTONS.items():
        unlike = harness.pixels_unlike_picture(launcher.page[0] + x, launcher.page[1] + y,
                                               os.path.join(harness.DEMO_CONFIG, picture))
        assert unlike == 0, (name, unlike)


def test_close_button_asks_with_cancel_preselected(launcher):
    launcher.click("close")
    # Titled with the brand's name, decoded as the configuration text it is.
    assert harness.eventually(lambda: message_box(TITLE) is not None), "no question"
    subprocess.run(["xdotool", "key", "Return"])  # the preselected answer
    assert harness.eventually(lambda: message_box() is None)
    time.sleep(1.0)
    assert launcher.process.poll() is None, "Enter answered OK"
    assert len(geometries(windows())) == 2


def test_minimise_button_minimises_both_windows(launcher):
    assert launcher.states() == [False, False]
    launcher.click("minimise")
    assert harness.eventually(lambda: launcher.states() == [True, True]), launcher.states()


def test_start_button_hands_its_link_to_the_shell(launcher):
    launcher.click("start")
    assert harness.eventually(lambda: launcher.opened.exists())
    assert launcher.opened.read_text().split() == ["http://127.0.0.1:8765/site/index.html"]
