#!/usr/bin/env python3
"""Draws the client's application icon (resources/launcher.ico): a blue rounded square with a
white play triangle, at 16, 32 and 48 pixels, as 32-bit images with alpha."""
import struct
import sys
from pathlib import Path


def coverage(size, x, y):
    """How much of pixel (x, y) the shape covers, sampled 4 x 4; (0..1, inside the triangle)."""
    inside = triangle = 0
    radius = size * 0.22
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            cx = min(max(px, radius), size - radius)
            cy = min(max(py, radius), size - radius)
            if (px - cx) ** 2 + (py - cy) ** 2 <= radius**2:
                inside += 1
                # The triangle points right, centred a little right of the middle.
                u, v = px / size, py / size
                if u >= 0.36 and abs(v - 0.5) <= (0.74 - u) * 0.75:
                    triangle += 1
    return inside / 16, triangle / 16


def image(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up, as icon bitmaps are
        row = bytearray()
        for x in range(size):
            alpha, white = coverage(size, x, y)
            blue = (0xD0, 0x78, 0x20)  # B, G, R
            pixel = [round(c + (255 - c) * (white / alpha if alpha else 0)) for c in blue]
            row += bytes(pixel) + bytes([round(alpha * 255)])
        rows.append(bytes(row))
    mask_stride = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + bytes(mask_stride * size)


def main():
    sizes = [16, 32, 48]
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    target = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).with_name("launcher.ico"))
    target.write_bytes(out + b"".join(images))


if __name__ == "__main__":
    main()
