"""The size of a program's windows on the X display, read with xdotool."""

import re
import subprocess


def largest_window(pid):
    """Width and height of the largest visible window of the process, or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True).stdout.split()
    sizes = []
    for window in found:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window],
                                  capture_output=True, text=True).stdout
        match = re.search(r"Geometry: (\d+)x(\d+)", geometry)
        if match:
            sizes.append((int(match.group(1)), int(match.group(2))))
    return max(sizes, key=lambda s: s[0] * s[1]) if sizes else None
