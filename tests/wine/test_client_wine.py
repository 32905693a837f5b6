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


def test_demo_brand_opens_the_launcher_pair(display, tmp_path):
    packed = pack_windows(tmp_path, "launcher.exe", os.path.join(WINDOWS_BUILD, "launcher.exe"))
    client = subprocess.Popen([RUN_WINE, packed], cwd=str(tmp_path))
    try:
        deadline = time.time() + 90
        found = []
        while time.time() < deadline and len(found) < 2:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "演示游戏"],
                                   capture_output=True, text=True).stdout.split()
            time.sleep(0.5)
        # The translucent backdrop and the colour-keyed dialog over it, centred as one.
        sizes = sorted(subprocess.run(["xdotool", "getwindowgeometry", w], capture_output=True,
                                      text=True).stdout.split("Geometry: ")[1].split()[0]
                       for w in found)
        assert len(sizes) == 2, sizes
        time.sleep(1.0)
        display.screenshot("wine-launcher.png")
        r, g, b = harness.pixel(640, 140)
        assert b > r and b > 60  # the backdrop's blue title area
        assert harness.pixel(5, 5) == (0, 0, 0)  # and nothing but the pair on the screen
    finally:
        client.kill()
        subprocess.run(["pkill", "-f", packed])
        client.wait()
