#!/usr/bin/python3
"""Draws the pictures of the demo brand into a config folder.

Usage: draw_skin.py [OUTPUT_DIR]      (default: the config/ folder next to this script)

Writes main1.png (launcher backdrop), style.png (game window skin sheet), logo.png and the
launcher button pictures 1_n.png .. 3_d.png. Only the standard library is used and the
output is the same byte for byte on every run.

The rectangles of style.png are listed in SHEET below; demo/config/cg.txt refers to them by
their gamePic numbers, so both must change together.
"""
import math
import os
import struct
import sys
import zlib
from array import array

# --------------------------------------------------------------------------------------
# Layout shared with demo/config/cg.txt
# --------------------------------------------------------------------------------------

TITLE_H = 32          # height of the game window's title bar (height of the top pieces)
BORDER = 4            # thickness of the left, right and bottom borders
CORNER_W = 8          # width of the four corner pieces
BUTTON_W, BUTTON_H, BUTTON_Y = 28, 24, 4   # title-bar buttons, top edge inside the bar
TEXT_BUTTON_W = 60    # the wide button that shows its caption instead of a glyph
FRAME_GAP = 2         # gap between the three stacked states of a button
LOGO_X, LOGO_Y, LOGO_SIZE = 6, 4, 24

# gamePic number -> (name, x, y, width, height); buttons hold three frames stacked downwards.
SHEET = {
    1: ("top-left corner", 0, 0, CORNER_W, TITLE_H),
    2: ("top edge", 10, 0, 64, TITLE_H),
    3: ("top-right corner", 76, 0, CORNER_W, TITLE_H),
    4: ("left edge", 86, 0, BORDER, 16),
    5: ("right edge", 92, 0, BORDER, 16),
    6: ("bottom-left corner", 98, 0, CORNER_W, BORDER),
    7: ("bottom edge", 108, 0, 64, BORDER),
    8: ("bottom-right corner", 174, 0, CORNER_W, BORDER),
    9: ("minimise", 0, 40, BUTTON_W, BUTTON_H),
    10: ("maximise", 30, 40, BUTTON_W, BUTTON_H),
    11: ("restore", 60, 40, BUTTON_W, BUTTON_H),
    12: ("close", 90, 40, BUTTON_W, BUTTON_H),
    13: ("settings", 120, 40, BUTTON_W, BUTTON_H),
    14: ("full screen", 150, 40, BUTTON_W, BUTTON_H),
    15: ("text", 180, 40, TEXT_BUTTON_W, BUTTON_H),
}
SHEET_SIZE = (256, 120)

LAUNCHER_SIZE = (860, 540)
SHADOW = 12                                  # soft edge outside the card
CARD = (SHADOW, SHADOW, LAUNCHER_SIZE[0] - SHADOW, LAUNCHER_SIZE[1] - SHADOW)
BAND_BOTTOM = 60                             # lower edge of the launcher's title band
PAGE = (488, 92, 330, 360)                   # link4: embedded login page x, y, w, h
ART = (36, 84, 460, 512)                     # decorative scene, left of the page
LAUNCHER_BUTTONS = {                         # link number -> (x, y, width, height)
    1: (488, 470, 330, 42),                  # official site
    2: (772, 22, 30, 26),                    # minimise
    3: (806, 22, 30, 26),                    # close
}
PAGE_PLACEHOLDER = (38, 31, 25)              # the launcher paints the page area so until loaded

# --------------------------------------------------------------------------------------
# PNG output
# --------------------------------------------------------------------------------------


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def write_png(path, canvas):
    """Writes the canvas as 8-bit RGBA; fully transparent pixels become 0,0,0,0."""
    raw = bytearray()
    for y in range(canvas.h):
        raw.append(0)  # filter type: none
        for x in range(canvas.w):
            raw.extend(canvas.rgba8(x, y))
    header = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", header))
        f.write(png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(png_chunk(b"IEND", b""))


# --------------------------------------------------------------------------------------
# Canvas: straight (not premultiplied) colour, channels 0..255, alpha 0..1
# --------------------------------------------------------------------------------------


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.r = array("d", bytes(8 * w * h))
        self.g = array("d", bytes(8 * w * h))
        self.b = array("d", bytes(8 * w * h))
        self.a = array("d", bytes(8 * w * h))
        self.matte = None  # f(x, y) -> colour: stored colours are pre-mixed with it on output

    def blend(self, x, y, color, alpha):
        """Source-over of one pixel of the given colour and opacity."""
        if alpha <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        i = y * self.w + x
        da = self.a[i] * (1.0 - alpha)
        oa = alpha + da
        self.r[i] = (color[0] * alpha + self.r[i] * da) / oa
        self.g[i] = (color[1] * alpha + self.g[i] * da) / oa
        self.b[i] = (color[2] * alpha + self.b[i] * da) / oa
        self.a[i] = oa

    def set(self, x, y, color, alpha=1.0):
        i = y * self.w + x
        self.r[i], self.g[i], self.b[i], self.a[i] = color[0], color[1], color[2], alpha

    def get(self, x, y):
        i = y * self.w + x
        return (self.r[i], self.g[i], self.b[i]), self.a[i]

    def rgba8(self, x, y):
        color, alpha = self.get(x, y)
        alpha = max(0.0, min(1.0, alpha))
        a8 = int(round(alpha * 255))
        if self.matte is not None:
            color = mix(self.matte(x, y), color, alpha)
        elif a8 == 0:
            return (0, 0, 0, 0)
        return tuple(int(round(max(0.0, min(255.0, c)))) for c in color) + (a8,)

    def fill(self, shape, paint, opacity=1.0):
        """Fills a shape with anti-aliased edges. paint and opacity are values or f(x, y)."""
        x0, y0, x1, y1 = clip_box(shape.box, self.w, self.h)
        for y in range(y0, y1):
            py = y + 0.5
            for x in range(x0, x1):
                px = x + 0.5
                cover = 0.5 - shape.dist(px, py)
                if cover <= 0.0:
                    continue
                cover = min(cover, 1.0)
                color = paint(px, py) if callable(paint) else paint
                alpha = opacity(px, py) if callable(opacity) else opacity
                self.blend(x, y, color, cover * alpha)

    def crop(self, x, y, w, h):
        out = Canvas(w, h)
        for j in range(h):
            for i in range(w):
                color, alpha = self.get(x + i, y + j)
                out.set(i, j, color, alpha)
        return out

    def paste(self, src, x, y):
        for j in range(src.h):
            for i in range(src.w):
                color, alpha = src.get(i, j)
                self.set(x + i, y + j, color, alpha)


def clip_box(box, w, h):
    x0, y0, x1, y1 = box
    return (max(0, int(math.floor(x0))), max(0, int(math.floor(y0))),
            min(w, int(math.ceil(x1))), min(h, int(math.ceil(y1))))


# --------------------------------------------------------------------------------------
# Shapes: signed distance (negative inside) plus a bounding box
# --------------------------------------------------------------------------------------


class Shape:
    def __init__(self, dist, box):
        self.dist, self.box = dist, box


def rect(x0, y0, x1, y1):
    return rounded_rect(x0, y0, x1, y1, 0.0)


def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius

    def dist(px, py):
        qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return Shape(dist, (x0 - 1, y0 - 1, x1 + 1, y1 + 1))


def circle(cx, cy, radius):
    return Shape(lambda px, py: math.hypot(px - cx, py - cy) - radius,
                 (cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1))


def ellipse_ring(cx, cy, rx, ry, width):
    """Outline of an ellipse (approximate distance, good for thin strokes)."""
    def dist(px, py):
        dx, dy = (px - cx) / rx, (py - cy) / ry
        k = math.hypot(dx, dy)
        grad = math.hypot(dx / rx, dy / ry) or 1e-9
        return abs((k - 1.0) * k / grad) - width / 2.0

    return Shape(dist, (cx - rx - width, cy - ry - width, cx + rx + width, cy + ry + width))


def line(ax, ay, bx, by, width):
    """A stroke with round caps from (ax, ay) to (bx, by)."""
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy or 1e-9

    def dist(px, py):
        t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / length2))
        return math.hypot(px - ax - t * vx, py - ay - t * vy) - width / 2.0

    pad = width / 2.0 + 1
    return Shape(dist, (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad))


def polyline(points, width):
    return union(*[line(*points[i], *points[i + 1], width) for i in range(len(points) - 1)])


def convex_polygon(points):
    """Convex polygon given clockwise on screen (y down)."""
    edges = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        length = math.hypot(bx - ax, by - ay)
        edges.append((ax, ay, (by - ay) / length, -(bx - ax) / length))

    def dist(px, py):
        return max((px - ax) * nx + (py - ay) * ny for ax, ay, nx, ny in edges)

    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return Shape(dist, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1))


def below_ridge(points, box):
    """The area under a polyline ridge (x ascending), limited to box."""
    def dist(px, py):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            if ax <= px <= bx:
                slope = (by - ay) / (bx - ax)
                ridge = ay + slope * (px - ax)
                return (ridge - py) / math.sqrt(1.0 + slope * slope)
        return 1e9

    return Shape(dist, box)


def ring(shape, width):
    x0, y0, x1, y1 = shape.box
    return Shape(lambda px, py: abs(shape.dist(px, py)) - width / 2.0,
                 (x0 - width, y0 - width, x1 + width, y1 + width))


def union(*shapes):
    box = (min(s.box[0] for s in shapes), min(s.box[1] for s in shapes),
           max(s.box[2] for s in shapes), max(s.box[3] for s in shapes))
    return Shape(lambda px, py: min(s.dist(px, py) for s in shapes), box)


def intersect(a, b):
    box = (max(a.box[0], b.box[0]), max(a.box[1], b.box[1]),
           min(a.box[2], b.box[2]), min(a.box[3], b.box[3]))
    return Shape(lambda px, py: max(a.dist(px, py), b.dist(px, py)), box)


def subtract(a, b):
    return Shape(lambda px, py: max(a.dist(px, py), -b.dist(px, py)), a.box)


def translate(shape, dx, dy):
    x0, y0, x1, y1 = shape.box
    return Shape(lambda px, py: shape.dist(px - dx, py - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))


# --------------------------------------------------------------------------------------
# Paints
# --------------------------------------------------------------------------------------


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def gradient(stops, axis="y"):
    """Linear gradient through (position, colour) stops along x or y."""
    def paint(px, py):
        p = py if axis == "y" else px
        if p <= stops[0][0]:
            return stops[0][1]
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p <= p1:
                return mix(c0, c1, (p - p0) / (p1 - p0))
        return stops[-1][1]

    return paint


def radial_falloff(cx, cy, radius, peak):
    def opacity(px, py):
        t = 1.0 - math.hypot(px - cx, py - cy) / radius
        return peak * t * t if t > 0 else 0.0

    return opacity


class Random:
    """Small deterministic generator (linear congruential), for scattering stars."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) % 2147483648
        return self.state / 2147483648.0


WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# --------------------------------------------------------------------------------------
# Game window frame
# --------------------------------------------------------------------------------------

OUTLINE = (14, 26, 48)
BODY = (30, 56, 100)
BODY_LIGHT = (52, 84, 132)
BODY_INNER = (20, 38, 70)
TITLE_STOPS = [(1, (88, 128, 184)), (2, (64, 102, 158)), (15, (48, 84, 138)),
               (16, (42, 76, 128)), (30, (30, 58, 104)), (31, (18, 34, 62))]
TITLE_PAINT = gradient([(y + 0.5, c) for y, c in TITLE_STOPS])


def title_colour(y):
    return TITLE_PAINT(0, y + 0.5)


def frame_colour(x, y, w, h):
    """Colour of pixel (x, y) of a skinned game window of size w x h (frame only)."""
    if x in (0, w - 1) or y in (0, h - 1):
        return OUTLINE
    if y < TITLE_H:
        colour = title_colour(y)
        if x == 1 and 1 < y < TITLE_H - 1:
            colour = mix(colour, WHITE, 0.18)
        elif x == w - 2 and 1 < y < TITLE_H - 1:
            colour = mix(colour, BLACK, 0.15)
        return colour
    if y == h - BORDER and BORDER - 1 <= x <= w - BORDER:
        return BODY_INNER
    if x in (BORDER - 1, w - BORDER) and y < h - BORDER:
        return BODY_INNER
    if x == 1:
        return BODY_LIGHT
    if y == h - 2 or x == w - 2:
        return mix(BODY, BLACK, 0.15)
    return BODY


def draw_frame_pieces(sheet):
    """Renders a small window frame and copies the eight pieces to their sheet places."""
    w = CORNER_W + SHEET[2][3] + CORNER_W
    h = TITLE_H + SHEET[4][4] + BORDER
    window = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            window.set(x, y, frame_colour(x, y, w, h))
    sources = {1: (0, 0), 2: (CORNER_W, 0), 3: (w - CORNER_W, 0), 4: (0, TITLE_H),
               5: (w - BORDER, TITLE_H), 6: (0, h - BORDER), 7: (CORNER_W, h - BORDER),
               8: (w - CORNER_W, h - BORDER)}
    for number, (sx, sy) in sources.items():
        _, x, y, pw, ph = SHEET[number]
        sheet.paste(window.crop(sx, sy, pw, ph), x, y)


# --------------------------------------------------------------------------------------
# Title-bar buttons (three states: normal, pressed, hover)
# --------------------------------------------------------------------------------------

GLYPH = (214, 226, 244)
GLYPH_HOT = WHITE
CLOSE_HOT = (212, 64, 58)
CLOSE_DOWN = (160, 40, 38)


def title_bar_background(w, h, top):
    canvas = Canvas(w, h)
    for y in range(h):
        colour = title_colour(top + y)
        for x in range(w):
            canvas.set(x, y, colour)
    return canvas


def glyph_minimise(cx, cy):
    return line(cx - 5, cy + 3.5, cx + 5, cy + 3.5, 2.0)


def glyph_maximise(cx, cy):
    box = rect(cx - 5, cy - 5, cx + 5, cy + 5)
    return union(ring(rect(cx - 4.5, cy - 4.5, cx + 4.5, cy + 4.5), 1.2),
                 intersect(box, rect(cx - 5, cy - 5, cx + 5, cy - 3)))


def glyph_restore(cx, cy):
    back = ring(rect(cx - 2.5, cy - 6.5, cx + 6.5, cy + 2.5), 1.2)
    front_box = rect(cx - 6.5, cy - 2.5, cx + 2.5, cy + 6.5)
    front = union(ring(front_box, 1.2), intersect(front_box, rect(cx - 7, cy - 3, cx + 3, cy - 1)))
    hidden = rect(cx - 7.2, cy - 3.2, cx + 3.2, cy + 7.2)
    return union(subtract(back, hidden), front)


def glyph_close(cx, cy):
    return union(line(cx - 4.5, cy - 4.5, cx + 4.5, cy + 4.5, 1.8),
                 line(cx + 4.5, cy - 4.5, cx - 4.5, cy + 4.5, 1.8))


def glyph_settings(cx, cy):
    teeth = [line(cx + 4.2 * math.cos(a), cy + 4.2 * math.sin(a),
                  cx + 6.4 * math.cos(a), cy + 6.4 * math.sin(a), 2.6)
             for a in (k * math.pi / 4 for k in range(8))]
    body = union(circle(cx, cy, 5.0), *teeth)
    return subtract(body, circle(cx, cy, 2.1))


def glyph_full_screen(cx, cy):
    corners = []
    for sx in (-1, 1):
        for sy in (-1, 1):
            tip_x, tip_y = cx + 6 * sx, cy + 5 * sy
            bracket = [(tip_x - 4 * sx, tip_y), (tip_x, tip_y), (tip_x, tip_y - 3.5 * sy)]
            corners.append(polyline(bracket, 1.6))
    return union(*corners)


GLYPHS = {9: glyph_minimise, 10: glyph_maximise, 11: glyph_restore, 12: glyph_close,
          13: glyph_settings, 14: glyph_full_screen}


def draw_title_button(number, state):
    """One state ('normal', 'pressed', 'hover') of a title-bar button."""
    _, _, _, w, h = SHEET[number]
    face = title_bar_background(w, h, BUTTON_Y)
    plate = rounded_rect(1, 1, w - 1, h - 1, 4)
    is_close = number == 12
    if state == "hover":
        face.fill(plate, CLOSE_HOT if is_close else WHITE, 1.0 if is_close else 0.16)
    elif state == "pressed":
        face.fill(plate, CLOSE_DOWN if is_close else BLACK, 1.0 if is_close else 0.28)
    if number in GLYPHS:
        shift = 1 if state == "pressed" else 0
        glyph = GLYPHS[number](w / 2.0, h / 2.0 + shift)
        face.fill(glyph, GLYPH if state == "normal" else GLYPH_HOT)
    else:
        draw_text_button_plate(face, plate, state)
    return face


def draw_text_button_plate(face, plate, state):
    """The glyph-less button: a framed plate on which the client draws the caption."""
    fill = {"normal": (WHITE, 0.10), "hover": (WHITE, 0.22), "pressed": (BLACK, 0.26)}[state]
    face.fill(plate, fill[0], fill[1])
    if state != "pressed":
        face.fill(rect(3, 1.5, face.w - 3, 2.5), WHITE, 0.12)
    face.fill(ring(plate, 1.0), WHITE if state != "pressed" else BLACK, 0.35 if state != "pressed" else 0.30)


def draw_buttons(sheet):
    for number in range(9, 16):
        _, x, y, w, h = SHEET[number]
        for k, state in enumerate(("normal", "pressed", "hover")):
            sheet.paste(draw_title_button(number, state), x, y + k * (h + FRAME_GAP))


def draw_style():
    sheet = Canvas(*SHEET_SIZE)
    draw_frame_pieces(sheet)
    draw_buttons(sheet)
    return sheet


# --------------------------------------------------------------------------------------
# Emblem and logo
# --------------------------------------------------------------------------------------

GOLD_TOP = (255, 210, 110)
GOLD_BOTTOM = (226, 118, 36)


def draw_emblem(canvas, x, y, size):
    """A golden rounded tile with a play mark: the brand's emblem."""
    s = size / 24.0
    tile = rounded_rect(x + 1.5 * s, y + 1.5 * s, x + 22.5 * s, y + 22.5 * s, 5.5 * s)
    canvas.fill(tile, gradient([(y + 2 * s, GOLD_TOP), (y + 22 * s, GOLD_BOTTOM)]))
    canvas.fill(ring(tile, 1.0), (120, 60, 16), 0.55)
    gloss = intersect(tile, rounded_rect(x + 2.5 * s, y + 2.5 * s, x + 21.5 * s, y + 11 * s, 4.5 * s))
    canvas.fill(gloss, WHITE, 0.22)
    play = convex_polygon([(x + 9 * s, y + 6.5 * s), (x + 17.5 * s, y + 12 * s), (x + 9 * s, y + 17.5 * s)])
    canvas.fill(translate(play, 0, 0.8 * s), (110, 50, 10), 0.35)
    canvas.fill(play, WHITE)


def draw_logo():
    """The logo of the title bar, with transparency.

    Its colours are pre-mixed with the title bar under it (alpha stays as drawn), so the logo
    looks right whether the window blends it by its alpha or copies it as it is.
    """
    logo = Canvas(LOGO_SIZE, LOGO_SIZE)
    logo.matte = lambda x, y: title_colour(LOGO_Y + y)
    draw_emblem(logo, 0, 0, LOGO_SIZE)
    return logo


# --------------------------------------------------------------------------------------
# Launcher backdrop
# --------------------------------------------------------------------------------------

CARD_RADIUS = 16
CARD_TOP = (36, 50, 82)
CARD_BOTTOM = (16, 22, 38)
SHADOW_COLOUR = (6, 10, 20)
ACCENT = (236, 172, 72)


def card_shape():
    return rounded_rect(*CARD, CARD_RADIUS)


def draw_soft_shadow(canvas, shape, spread, colour, strength):
    """Opacity fading from strength at the shape's edge to nothing spread pixels out."""
    def opacity(px, py):
        d = shape.dist(px, py)
        if d >= spread:
            return 0.0
        t = 1.0 - max(d, 0.0) / spread
        return strength * t * t

    whole = rect(0, 0, canvas.w, canvas.h)
    canvas.fill(whole, colour, opacity)


def draw_title_band(canvas, card):
    band = intersect(card, rect(CARD[0], CARD[1], CARD[2], BAND_BOTTOM))
    canvas.fill(band, gradient([(CARD[1], (60, 98, 152)), (BAND_BOTTOM, (30, 56, 100))]))
    canvas.fill(intersect(card, rect(CARD[0], CARD[1], CARD[2], CARD[1] + 1)), WHITE, 0.25)
    accent = rect(CARD[0], BAND_BOTTOM, CARD[2], BAND_BOTTOM + 2)

    def fade(px, py):  # strongest in the middle, nothing at the card's sides
        return 0.9 * math.sin(math.pi * (px - CARD[0]) / (CARD[2] - CARD[0]))

    canvas.fill(accent, ACCENT, fade)
    draw_emblem(canvas, 28, 22, 28)
    for i, width in enumerate((150, 96)):  # two soft strokes beside the emblem
        bar = rounded_rect(66, 26 + i * 12, 66 + width, 31 + i * 12, 2.5)
        canvas.fill(bar, WHITE, 0.55 if i == 0 else 0.25)


def ridge_points(x0, x1, base, peaks):
    points = [(x0, base)]
    for fx, height in peaks:
        points.append((x0 + fx * (x1 - x0), base - height))
    points.append((x1, base))
    return points


def draw_scene(canvas):
    """A dusk landscape in a rounded panel on the left of the launcher."""
    x0, y0, x1, y1 = ART
    panel = rounded_rect(x0, y0, x1, y1, 10)
    canvas.fill(panel, gradient([(y0, (22, 34, 76)), (y0 + 150, (78, 66, 136)),
                                 (y0 + 270, (236, 144, 98)), (y1, (252, 204, 140))]))
    sun_x, sun_y = x0 + 0.62 * (x1 - x0), y0 + 262
    canvas.fill(intersect(panel, circle(sun_x, sun_y, 130)), (255, 214, 150),
                radial_falloff(sun_x, sun_y, 130, 0.55))
    sun_paint = gradient([(sun_y - 38, (255, 240, 196)), (sun_y + 38, (255, 186, 110))])
    canvas.fill(circle(sun_x, sun_y, 38), sun_paint)
    draw_stars(canvas, panel)
    far = ridge_points(x0, x1, y1, [(0.0, 120), (0.14, 176), (0.3, 128), (0.47, 196), (0.63, 140),
                                     (0.8, 182), (1.0, 132)])
    far_paint = gradient([(y1 - 200, (112, 88, 142)), (y1, (74, 62, 112))])
    canvas.fill(intersect(panel, below_ridge(far, ART)), far_paint)
    near = ridge_points(x0, x1, y1, [(0.0, 96), (0.2, 62), (0.36, 118), (0.55, 54), (0.74, 88),
                                      (0.9, 58), (1.0, 72)])
    near_paint = gradient([(y1 - 120, (46, 40, 78)), (y1, (24, 22, 44))])
    canvas.fill(intersect(panel, below_ridge(near, ART)), near_paint)
    canvas.fill(ring(panel, 1.0), WHITE, 0.14)


def draw_stars(canvas, panel):
    random = Random(20240611)
    x0, y0, x1, _ = ART
    for _ in range(46):
        sx = x0 + 10 + random.next() * (x1 - x0 - 20)
        sy = y0 + 10 + random.next() ** 1.6 * 200
        size = 0.5 + random.next() * 0.9
        canvas.fill(intersect(panel, circle(sx, sy, size)), WHITE, 0.35 + random.next() * 0.6)


def draw_page_frame(canvas):
    """The well in which the login page sits; its inside has the placeholder colour."""
    x, y, w, h = PAGE
    well = rounded_rect(x - 8, y - 8, x + w + 8, y + h + 8, 8)
    canvas.fill(well, (22, 28, 44))
    canvas.fill(ring(well, 1.0), WHITE, 0.12)
    canvas.fill(rect(x, y, x + w, y + h), PAGE_PLACEHOLDER)


def draw_backdrop():
    canvas = Canvas(*LAUNCHER_SIZE)
    card = card_shape()
    draw_soft_shadow(canvas, card, SHADOW, SHADOW_COLOUR, 0.5)
    canvas.fill(card, gradient([(CARD[1], CARD_TOP), (CARD[3], CARD_BOTTOM)]))
    draw_title_band(canvas, card)
    draw_scene(canvas)
    draw_page_frame(canvas)
    canvas.fill(ring(card, 1.0), WHITE, 0.10)
    return canvas


# --------------------------------------------------------------------------------------
# Launcher buttons: a copy of the backdrop under the button with the button drawn on it
# --------------------------------------------------------------------------------------


def glyph_globe(cx, cy, r):
    return union(ring(circle(cx, cy, r), 1.6),
                 ellipse_ring(cx, cy, r * 0.42, r, 1.4),
                 line(cx - r, cy, cx + r, cy, 1.4),
                 intersect(circle(cx, cy, r), ring(circle(cx, cy + 1.55 * r, 1.25 * r), 1.2)),
                 intersect(circle(cx, cy, r), ring(circle(cx, cy - 1.55 * r, 1.25 * r), 1.2)))


def glyph_arrow(cx, cy, length):
    head = length * 0.32
    return union(line(cx - length / 2, cy, cx + length / 2, cy, 2.6),
                 polyline([(cx + length / 2 - head, cy - head), (cx + length / 2, cy),
                           (cx + length / 2 - head, cy + head)], 2.6))


def draw_site_button(face, pressed):
    w, h = face.w, face.h
    shift = 1 if pressed else 0
    plate = rounded_rect(0.5, 0.5, w - 0.5, h - 0.5, 9)
    top, bottom = ((214, 130, 40), (186, 92, 24)) if pressed else (GOLD_TOP, GOLD_BOTTOM)
    face.fill(plate, gradient([(0, top), (h, bottom)]))
    if not pressed:
        face.fill(intersect(plate, rounded_rect(2, 2, w - 2, h / 2, 7)), WHITE, 0.22)
    face.fill(ring(plate, 1.0), (110, 52, 12), 0.6)
    ink = (92, 40, 6)
    face.fill(glyph_globe(w / 2 - 26, h / 2 + shift, 11), ink)
    face.fill(glyph_arrow(w / 2 + 16, h / 2 + shift, 26), ink)


def draw_band_button(face, glyph_fn, pressed, danger):
    plate = rounded_rect(0.5, 0.5, face.w - 0.5, face.h - 0.5, 5)
    if pressed:
        face.fill(plate, CLOSE_DOWN if danger else BLACK, 0.9 if danger else 0.3)
    else:
        face.fill(plate, WHITE, 0.10)
        face.fill(ring(plate, 1.0), WHITE, 0.18)
    shift = 1 if pressed else 0
    face.fill(glyph_fn(face.w / 2.0, face.h / 2.0 + shift), WHITE if pressed else GLYPH)


def draw_launcher_button(backdrop, number, pressed):
    x, y, w, h = LAUNCHER_BUTTONS[number]
    face = backdrop.crop(x, y, w, h)
    if number == 1:
        draw_site_button(face, pressed)
    elif number == 2:
        draw_band_button(face, glyph_minimise, pressed, False)
    else:
        draw_band_button(face, glyph_close, pressed, True)
    make_opaque(face)
    return face


def make_opaque(canvas):
    """Launcher buttons are copied to the screen without blending: no transparency wanted."""
    for i in range(canvas.w * canvas.h):
        canvas.a[i] = 1.0


# --------------------------------------------------------------------------------------


def main(argv):
    out_dir = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "config")
    os.makedirs(out_dir, exist_ok=True)
    backdrop = draw_backdrop()
    outputs = {"main1.png": backdrop, "style.png": draw_style(), "logo.png": draw_logo()}
    for number in LAUNCHER_BUTTONS:
        outputs["%d_n.png" % number] = draw_launcher_button(backdrop, number, False)
        outputs["%d_d.png" % number] = draw_launcher_button(backdrop, number, True)
    for name, canvas in outputs.items():
        write_png(os.path.join(out_dir, name), canvas)
        print("wrote %s (%dx%d)" % (os.path.join(out_dir, name), canvas.w, canvas.h))


if __name__ == "__main__":
    main(sys.argv)
