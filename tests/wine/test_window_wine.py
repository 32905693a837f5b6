"""The Windows window framework on screen: a layered window shows its picture's opaque half
only, and a colour-keyed dialog shows its skin button while its key colour lets the desktop
through to the grey window behind them."""

import os
import subprocess
import sys
import time

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

WINDOWS_BUILD = os.environ.get("WINDOWS_BUILD", os.path.join(harness.ROOT, "build", "win64"))
RUN_WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run-wine")
DEMO = os.path.join(WINDOWS_BUILD, "tests", "wine", "window_demo.exe")
DESKTOP = (128, 128, 128)


@pytest.fixture(scope="module")
def screen(tmp_path_factory):
    if not os.path.exists(DEMO):
        pytest.skip("window_demo.exe is built by the win64 preset only")
    display = harness.Display()
    # A prefix of its own, whose wine server sees this display.
    env = dict(os.environ, WINEPREFIX=str(tmp_path_factory.mktemp("prefix")))
    demo = subprocess.Popen([RUN_WINE, DEMO], env=env, stdout=subprocess.PIPE, text=True)
    try:
        assert demo.stdout.readline().strip() == "ready"
        time.sleep(2)  # the X server shows what wine has drawn a moment later
        yield display.screenshot("window-framework.png")
    finally:
        demo.kill()
        demo.wait(timeout=30)
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=env, check=False)
        display.close()


def pixel(path, x, y):
    out = subprocess.run(["convert", path, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    values = out.splitlines()[1].split("(")[1].split(")")[0].split(",")
    return tuple(int(float(v)) for v in values[:3])


# The demo puts the layered window at (100, 100), 120 x 80, opaque green on its left half, and
# the keyed dialog at (400, 100), 200 x 100, with a blue button at (20, 20)-(120, 60) in it.
@pytest.mark.parametrize("where, colour", [
    ((110, 110), (0, 200, 0)),     # opaque half of the layered picture
    ((159, 179), (0, 200, 0)),
    ((200, 110), DESKTOP),          # its transparent half
    ((100, 190), DESKTOP),          # below it
    ((425, 125), (0, 0, 255)),      # the skin button's face
    ((515, 155), (0, 0, 255)),
    ((405, 105), DESKTOP),          # the dialog's key-coloured background
    ((580, 180), DESKTOP),
])
def test_layered_and_keyed_windows_on_screen(screen, where, colour):
    assert pixel(screen, *where) == colour


def test_button_caption_is_drawn_on_its_face(screen):
    crop = subprocess.run(["convert", screen, "-crop", "100x40+420+120", "-format", "%k", "info:"],
                          capture_output=True, text=True, check=True).stdout
    assert int(crop) > 2  # the face's blue and the caption's colours
