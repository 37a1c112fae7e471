#!/usr/bin/env python3
"""Paints assets/Textures/Sparkles.png: a 4 x 4 sheet of 64-pixel cells, white
with alpha, for the UI particles. Cells 0-7 are a four-pointed sparkle that
opens out and fades over a particle's life; cells 8-15 are soft round glows
from small and bright to wide and faint. Run it again after changing it."""

import math
import struct
import zlib
from pathlib import Path

CELL = 64
GRID = 4


def sparkle(x, y, t):
    # Arms along the axes and, fainter, the diagonals; a glowing core.
    r = math.hypot(x, y)
    arm_len = 0.55 + 0.4 * t
    width = 0.06 + 0.06 * t
    def arm(a, b, length, w):
        along = abs(a)
        across = abs(b)
        if along > length:
            return 0.0
        taper = 1.0 - along / length
        return max(0.0, 1.0 - across / (w * taper + 1e-6)) * taper
    d = (x + y) / math.sqrt(2), (x - y) / math.sqrt(2)
    a = max(arm(x, y, arm_len, width), arm(y, x, arm_len, width),
            0.6 * arm(d[0], d[1], arm_len * 0.6, width), 0.6 * arm(d[1], d[0], arm_len * 0.6, width))
    core = max(0.0, 1.0 - r / (0.3 + 0.1 * t)) ** 1.2
    halo = 0.45 * max(0.0, 1.0 - r / (0.75 + 0.2 * t)) ** 2
    return min(1.0, max(a, core) + halo) * (1.0 - 0.7 * t)


def glow(x, y, t):
    r = math.hypot(x, y)
    radius = 0.35 + 0.6 * t
    return max(0.0, 1.0 - r / radius) ** 2 * (1.0 - 0.6 * t)


def main():
    size = CELL * GRID
    alpha = bytearray(size * size)
    for cell in range(GRID * GRID):
        cx, cy = cell % GRID, cell // GRID
        t = (cell % 8) / 7.0
        paint = sparkle if cell < 8 else glow
        for py in range(CELL):
            for px in range(CELL):
                x = (px + 0.5) / CELL * 2 - 1
                y = (py + 0.5) / CELL * 2 - 1
                v = paint(x, y, t)
                alpha[(cy * CELL + py) * size + cx * CELL + px] = int(round(255 * max(0.0, min(1.0, v))))
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows += bytes((255, 255, 255, alpha[y * size + x]))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    out = Path(__file__).resolve().parent.parent / "assets" / "Textures" / "Sparkles.png"
    out.write_bytes(png)
    print(out, len(png), "bytes")


if __name__ == "__main__":
    main()
