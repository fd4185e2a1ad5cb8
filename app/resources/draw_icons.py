#!/usr/bin/env python3
"""Draws the program's icons as PNG files in this folder.

The images are plain vector drawings rasterised with 4x4 supersampling, so the
script needs nothing beyond the Python standard library.  Run it again after
changing a drawing:  python3 app/resources/draw_icons.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # samples per pixel along each axis


# --------------------------------------------------------------------------
# Canvas and compositing

class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied

    def fill(self, inside, color, bbox=None, alpha=1.0):
        """Composites a shape given by an inside(x, y) test over the canvas.
        color is (r, g, b) or a function (x, y) -> (r, g, b)."""
        n = self.size
        x0, y0, x1, y1 = bbox if bbox else (0, 0, n, n)
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(n, int(math.ceil(x1))), min(n, int(math.ceil(y1)))
        for py in range(y0, y1):
            for px in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                a = alpha * hits / (SS * SS)
                c = color(px + 0.5, py + 0.5) if callable(color) else color
                p = self.px[py * n + px]
                for i in range(3):
                    p[i] = c[i] / 255.0 * a + p[i] * (1 - a)
                p[3] = a + p[3] * (1 - a)

    def png(self, path):
        n = self.size
        rows = []
        for y in range(n):
            row = bytearray([0])
            for x in range(n):
                r, g, b, a = self.px[y * n + x]
                if a > 0:
                    row += bytes(int(round(min(1.0, v / a) * 255)) for v in (r, g, b))
                else:
                    row += b"\0\0\0"
                row.append(int(round(a * 255)))
            rows.append(bytes(row))
        raw = b"".join(rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        data = b"\x89PNG\r\n\x1a\n"
        data += chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(raw, 9))
        data += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


# --------------------------------------------------------------------------
# Shapes: each returns (inside-test, bounding box)

def rect(x0, y0, x1, y1, r=0.0):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 1e-9
    return inside, (x0, y0, x1, y1)


def circle(cx, cy, r):
    return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r), (cx - r, cy - r, cx + r, cy + r)


def ring(cx, cy, r_out, r_in):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return r_in * r_in <= d <= r_out * r_out
    return inside, (cx - r_out, cy - r_out, cx + r_out, cy + r_out)


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return inside, (min(xs), min(ys), max(xs), max(ys))


def stroke(points, width):
    """A polyline of the given width with round joins and caps."""
    h = width / 2.0

    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
            if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= h * h:
                return True
        return False
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return inside, (min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h)


def arc(cx, cy, r, a0, a1, width):
    """Arc from angle a0 to a1 (degrees, 0 = right, clockwise on screen)."""
    steps = max(4, int(abs(a1 - a0) / 6))
    pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
            cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]
    return stroke(pts, width)


def draw(canvas, shape, color, alpha=1.0):
    inside, bbox = shape
    canvas.fill(inside, color, bbox, alpha)


def vgrad(top, bottom, y0, y1):
    def color(x, y):
        t = min(1.0, max(0.0, (y - y0) / float(y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3))
    return color


# --------------------------------------------------------------------------
# Palette

OUTLINE = (60, 66, 76)
BODY_TOP, BODY_BOTTOM = (112, 122, 138), (64, 72, 86)
LCD = (150, 220, 170)
BLUE_TOP, BLUE_BOTTOM = (86, 156, 236), (36, 98, 186)
GREEN_TOP, GREEN_BOTTOM = (110, 200, 96), (48, 142, 52)
ORANGE_TOP, ORANGE_BOTTOM = (255, 184, 76), (226, 120, 24)
RED_TOP, RED_BOTTOM = (240, 96, 84), (184, 42, 36)
FOLDER_TOP, FOLDER_BOTTOM = (255, 214, 110), (232, 168, 40)
WHITE = (255, 255, 255)
GREY = (150, 156, 164)


def clock_unit(c, x0, y0, x1, y1):
    """The clock as a small rack unit: a body, a display and two LEDs."""
    draw(c, rect(x0, y0, x1, y1, 2.5), OUTLINE)
    draw(c, rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1.8), vgrad(BODY_TOP, BODY_BOTTOM, y0, y1))
    h = y1 - y0
    draw(c, rect(x0 + 3, y0 + h * 0.28, x0 + (x1 - x0) * 0.62, y1 - h * 0.28, 1), (30, 50, 40))
    draw(c, rect(x0 + 4, y0 + h * 0.28 + 1, x0 + (x1 - x0) * 0.62 - 1, y1 - h * 0.28 - 1, 0.5), LCD)
    led_y = y0 + h / 2
    draw(c, circle(x1 - 7, led_y, 1.6), (120, 230, 120))
    draw(c, circle(x1 - 3.5, led_y, 1.6), (250, 190, 70))


def arrow(c, cx, y_from, y_to, width, top, bottom, outline=(30, 60, 120)):
    """A vertical block arrow pointing from y_from to y_to."""
    d = 1 if y_to > y_from else -1
    head = width * 0.95
    shaft = width * 0.42
    tip = y_to
    base = y_to - d * head
    pts = [(cx - shaft, y_from), (cx + shaft, y_from), (cx + shaft, base), (cx + width, base),
           (cx, tip), (cx - width, base), (cx - shaft, base)]
    ys = (min(y_from, y_to), max(y_from, y_to))
    draw(c, stroke(pts + [pts[0]], 1.6), outline)
    draw(c, polygon(pts), vgrad(top, bottom, ys[0], ys[1]))


def check_badge(c, cx, cy, r):
    draw(c, circle(cx, cy, r + 0.8), (30, 100, 36))
    draw(c, circle(cx, cy, r), vgrad(GREEN_TOP, GREEN_BOTTOM, cy - r, cy + r))
    draw(c, stroke([(cx - r * 0.5, cy + r * 0.02), (cx - r * 0.12, cy + r * 0.42),
                    (cx + r * 0.55, cy - r * 0.4)], r * 0.32), WHITE)


# --------------------------------------------------------------------------
# The images

def tool_open():
    c = Canvas(32)
    draw(c, polygon([(3, 7), (12, 7), (14.5, 10), (27, 10), (27, 26), (3, 26)]), (176, 120, 20))
    draw(c, polygon([(4, 8), (11.5, 8), (14, 11), (26, 11), (26, 25), (4, 25)]), (236, 184, 76))
    draw(c, rect(6, 12.5, 25, 24, 0.5), WHITE)
    draw(c, polygon([(1.5, 15), (25, 15), (30.5, 15), (27, 27), (3, 27)]), (176, 120, 20))
    draw(c, polygon([(3, 16), (29, 16), (26, 26), (4, 26)]), vgrad(FOLDER_TOP, FOLDER_BOTTOM, 16, 26))
    return c


def tool_save():
    c = Canvas(32)
    draw(c, polygon([(4, 3), (24, 3), (29, 8), (29, 29), (4, 29)]), (24, 60, 120))
    draw(c, polygon([(5, 4), (23.5, 4), (28, 8.5), (28, 28), (5, 28)]), vgrad(BLUE_TOP, BLUE_BOTTOM, 4, 28))
    draw(c, rect(9, 4, 22, 12, 0.8), (226, 232, 240))
    draw(c, rect(18, 5.5, 20.5, 10.5, 0.4), (60, 80, 110))
    draw(c, rect(8, 16, 25, 28, 1.2), (250, 250, 252))
    for y in (19.5, 22.5, 25.5):
        draw(c, rect(10.5, y - 0.5, 22.5, y + 0.5), (170, 184, 204))
    return c


def tool_read():
    c = Canvas(32)
    clock_unit(c, 2, 19, 30, 30)
    arrow(c, 16, 18, 2, 6.5, GREEN_TOP, GREEN_BOTTOM, (30, 100, 36))
    return c


def tool_write():
    c = Canvas(32)
    clock_unit(c, 2, 19, 30, 30)
    arrow(c, 16, 2, 18, 6.5, ORANGE_TOP, ORANGE_BOTTOM, (150, 80, 10))
    return c


def tool_verify():
    c = Canvas(32)
    clock_unit(c, 2, 19, 30, 30)
    # a magnifier over the unit, with a tick in its lens
    draw(c, stroke([(19, 14), (26.5, 21.5)], 4.2), (70, 56, 40))
    draw(c, circle(12, 9.5, 7.6), (40, 60, 90))
    draw(c, circle(12, 9.5, 6.1), (232, 244, 255))
    draw(c, stroke([(8.6, 9.6), (11.2, 12.2), (15.6, 6.8)], 2.2), (48, 142, 52))
    return c


def ellipse_ring(cx, cy, rx, ry, w):
    def inside(x, y):
        d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        dn = ((x - cx) / (rx + w)) ** 2 + ((y - cy) / (ry + w)) ** 2
        return d >= 1.0 and dn <= 1.0
    return inside, (cx - rx - w, cy - ry - w, cx + rx + w, cy + ry + w)


def tool_learn():
    c = Canvas(32)
    # position learning: a target marker over a globe
    draw(c, circle(16, 16, 13.5), (24, 70, 130))
    draw(c, circle(16, 16, 12.5), vgrad(BLUE_TOP, BLUE_BOTTOM, 3, 29))
    grid = (200, 226, 255)
    draw(c, stroke([(3.8, 16), (28.2, 16)], 1.0), grid, 0.8)
    draw(c, stroke([(16, 3.6), (16, 28.4)], 1.0), grid, 0.8)
    draw(c, ellipse_ring(16, 16, 5.2, 12.0, 0.9), grid, 0.8)
    draw(c, ellipse_ring(16, 16, 11.8, 5.0, 0.9), grid, 0.8)
    draw(c, ring(21, 11, 6.9, 6.2), WHITE, 0.9)
    draw(c, ring(21, 11, 6.2, 4.4), (230, 50, 40))
    draw(c, circle(21, 11, 1.9), (230, 50, 40))
    return c


def tool_relock():
    c = Canvas(32)
    shield = [(16, 2), (28, 6.5), (27, 17), (16, 30), (5, 17), (4, 6.5)]
    draw(c, polygon(shield), (120, 30, 26))
    inner = [(16, 3.6), (26.6, 7.6), (25.7, 16.6), (16, 28.2), (6.3, 16.6), (5.4, 7.6)]
    draw(c, polygon(inner), vgrad(RED_TOP, RED_BOTTOM, 3, 28))
    # padlock
    draw(c, arc(16, 13.2, 4.2, 180, 360, 2.2), (250, 250, 250))
    draw(c, stroke([(11.8, 13.2), (11.8, 15)], 2.2), (250, 250, 250))
    draw(c, stroke([(20.2, 13.2), (20.2, 15)], 2.2), (250, 250, 250))
    draw(c, rect(9.8, 15, 22.2, 24, 1.5), (250, 250, 250))
    draw(c, circle(16, 18.6, 1.5), (150, 40, 34))
    draw(c, rect(15.3, 19, 16.7, 21.8), (150, 40, 34))
    return c


def tool_upload():
    c = Canvas(32)
    # a chip with pins
    for i in range(5):
        x = 8 + i * 4
        draw(c, rect(x - 0.9, 11, x + 0.9, 31), (170, 176, 184))
    for i in range(4):
        y = 16 + i * 4
        draw(c, rect(1, y - 0.9, 31, y + 0.9), (170, 176, 184))
    draw(c, rect(4.5, 13.5, 27.5, 29.5, 2), (30, 34, 40))
    draw(c, rect(5.5, 14.5, 26.5, 28.5, 1.5), vgrad((82, 88, 98), (44, 48, 56), 14, 28))
    draw(c, circle(8.5, 25.5, 1.2), (120, 128, 140))
    arrow(c, 16, 25, 1.5, 6.0, GREEN_TOP, GREEN_BOTTOM, (30, 100, 36))
    return c


def connection(state):
    c = Canvas(16)
    if state == "none":
        draw(c, ring(8, 8, 5.5, 3.6), GREY)
    elif state == "not_connected":
        draw(c, circle(8, 8, 6.2), (120, 30, 26))
        draw(c, circle(8, 8, 5.4), vgrad(RED_TOP, RED_BOTTOM, 2.6, 13.4))
        draw(c, rect(4.6, 7.1, 11.4, 8.9, 0.6), WHITE)
    else:
        draw(c, circle(8, 8, 6.2), (30, 100, 36))
        draw(c, circle(8, 8, 5.4), vgrad(GREEN_TOP, GREEN_BOTTOM, 2.6, 13.4))
        draw(c, stroke([(5.2, 8.2), (7.2, 10.2), (10.9, 5.9)], 1.7), WHITE)
    return c


def clock_face(c, cx, cy, r):
    draw(c, circle(cx, cy, r), (250, 250, 252))
    for h in range(12):
        a = math.radians(h * 30)
        r0 = r * (0.72 if h % 3 == 0 else 0.8)
        draw(c, stroke([(cx + r0 * math.sin(a), cy - r0 * math.cos(a)),
                        (cx + r * 0.9 * math.sin(a), cy - r * 0.9 * math.cos(a))],
                       r * (0.11 if h % 3 == 0 else 0.06)), (50, 56, 66))
    draw(c, stroke([(cx, cy), (cx + r * 0.42, cy - r * 0.28)], r * 0.13), (40, 44, 52))
    draw(c, stroke([(cx, cy), (cx - r * 0.1, cy - r * 0.68)], r * 0.09), (40, 44, 52))
    draw(c, circle(cx, cy, r * 0.09), (220, 60, 40))


def app_icon():
    c = Canvas(48)
    draw(c, rect(2, 2, 46, 46, 9), (20, 60, 120))
    draw(c, rect(3, 3, 45, 45, 8), vgrad(BLUE_TOP, BLUE_BOTTOM, 3, 45))
    # orbit with a satellite
    draw(c, ellipse_ring(24, 26, 19, 7, 1.1), (190, 220, 255), 0.9)
    draw(c, circle(24, 26, 14.5), (24, 50, 90))
    clock_face(c, 24, 26, 13.2)
    draw(c, rect(36.5, 12.5, 41.5, 17.5, 0.8), (250, 210, 90))
    draw(c, rect(31.5, 14.2, 36, 15.8), (210, 226, 250))
    draw(c, rect(42, 14.2, 46, 15.8), (210, 226, 250))
    return c


def config_file_icon():
    c = Canvas(48)
    page = [(9, 3), (31, 3), (40, 12), (40, 45), (9, 45)]
    draw(c, polygon(page), (90, 98, 110))
    draw(c, polygon([(10, 4), (30.5, 4), (39, 12.5), (39, 44), (10, 44)]), (252, 252, 254))
    draw(c, polygon([(30.5, 4), (39, 12.5), (30.5, 12.5)]), (204, 210, 220))
    for y in (17, 21, 25):
        draw(c, rect(14, y - 0.7, 34, y + 0.7), (176, 186, 202))
    draw(c, circle(30, 35, 8.6), (20, 60, 120))
    draw(c, circle(30, 35, 7.8), vgrad(BLUE_TOP, BLUE_BOTTOM, 27, 43))
    clock_face(c, 30, 35, 6.2)
    return c


IMAGES = {
    "IDI_file_open": tool_open,
    "IDI_file_save": tool_save,
    "IDI_device_read": tool_read,
    "IDI_device_write": tool_write,
    "IDI_device_verify": tool_verify,
    "IDI_device_learn": tool_learn,
    "IDI_device_spoofrelock": tool_relock,
    "IDI_upload_firmware": tool_upload,
    "IDI_connection_none": lambda: connection("none"),
    "IDI_connection_not_connected": lambda: connection("not_connected"),
    "IDI_connection_connected": lambda: connection("connected"),
    "IDI_ICON_AA": app_icon,
    "IDI_ICON_AB": config_file_icon,
}


if __name__ == "__main__":
    for name, make in IMAGES.items():
        make().png(os.path.join(HERE, name + ".png"))
        print(name + ".png")
