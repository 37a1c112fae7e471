"""Writes assets/Fonts/MarkGlyphs.ttf: one picture for each letter of the
picture alphabet "a" to "p", drawn as filled outlines.

Needs fontTools (Debian: python3-fonttools):
    /usr/bin/python3 scripts/content/make_markfont.py
"""

import math
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Fonts", "MarkGlyphs.ttf")
EM = 1000
CX, CY, R = 500, 330, 400  # centre and radius of a picture


def area(poly):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1])) / 2


def solid(poly):
    """Clockwise: filled under the non-zero rule together with the others."""
    return poly if area(poly) < 0 else poly[::-1]


def hole(poly):
    return poly[::-1] if area(poly) < 0 else poly


def tr(points, sx=1.0, sy=None, dx=0.0, dy=0.0, rot=0.0):
    """Unit-space points into font units around the picture's centre."""
    sy = sx if sy is None else sy
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for x, y in points:
        x, y = x * c - y * s, x * s + y * c
        out.append((round(CX + (x * sx + dx) * R), round(CY + (y * sy + dy) * R)))
    return out


def circle(cx, cy, r, n=40):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n))
            for i in range(n)]


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def star():
    pts = []
    for i in range(10):
        r = 1.0 if i % 2 == 0 else 0.42
        a = math.pi / 2 + i * math.pi / 5
        pts.append((r * math.cos(a), r * math.sin(a)))
    return [solid(tr(pts))]


def moon():
    outer = [(math.cos(t), math.sin(t)) for t in
             (math.pi / 2 + math.pi * i / 30 for i in range(31))]
    inner = [(-0.3 * math.cos(t), math.sin(t)) for t in
             (3 * math.pi / 2 - math.pi * i / 30 for i in range(1, 30))]
    return [solid(tr(outer + inner, 0.95, dx=0.2, rot=-20))]


def heart_points(n=60):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((x / 17, y / 17 + 0.15))
    return pts


def heart():
    return [solid(tr(heart_points()))]


def sun():
    out = [solid(tr(circle(0, 0, 0.48)))]
    for i in range(8):
        a = i * math.pi / 4
        tip = (math.cos(a), math.sin(a))
        l = (0.62 * math.cos(a - 0.22), 0.62 * math.sin(a - 0.22))
        r = (0.62 * math.cos(a + 0.22), 0.62 * math.sin(a + 0.22))
        out.append(solid(tr([l, tip, r])))
    return out


def diamond():
    return [solid(tr([(0, 1), (0.68, 0), (0, -1), (-0.68, 0)]))]


def triangle():
    return [solid(tr([(0, 0.95), (0.95, -0.75), (-0.95, -0.75)])),
            hole(tr([(0, 0.45), (0.45, -0.45), (-0.45, -0.45)]))]


def cross():
    return [solid(tr(rect(-0.28, -0.95, 0.28, 0.95))), solid(tr(rect(-0.95, -0.28, 0.95, 0.28)))]


def drop():
    return [solid(tr(circle(0, -0.32, 0.6))), solid(tr([(-0.53, -0.05), (0.53, -0.05), (0, 1.0)]))]


def bolt():
    return [solid(tr([(0.15, 1.0), (-0.55, -0.08), (-0.02, -0.08), (-0.2, -1.0), (0.58, 0.15),
                      (0.06, 0.15), (0.3, 1.0)]))]


def house():
    return [solid(tr([(0, 0.98), (0.95, 0.12), (0.7, 0.12), (0.7, -0.9), (-0.7, -0.9), (-0.7, 0.12),
                      (-0.95, 0.12)])),
            hole(tr(rect(-0.2, -0.9, 0.2, -0.3)))]


def tree():
    out = []
    for i, (y, w) in enumerate([(1.0, 0.45), (0.55, 0.65), (0.1, 0.85)]):
        out.append(solid(tr([(0, y), (w, y - 0.6), (-w, y - 0.6)])))
    out.append(solid(tr(rect(-0.14, -0.98, 0.14, -0.45))))
    return out


def fish():
    body = [(0.55 * math.cos(t) + 0.12, 0.5 * math.sin(t)) for t in
            (2 * math.pi * i / 40 for i in range(40))]
    return [solid(tr(body)), solid(tr([(-0.28, 0.0), (-0.98, 0.5), (-0.98, -0.5)])),
            hole(tr(circle(0.4, 0.12, 0.09, 16)))]


def note():
    head = [(0.32 * math.cos(t), 0.22 * math.sin(t)) for t in (2 * math.pi * i / 30 for i in range(30))]
    return [solid(tr(head, rot=25, dx=-0.25, dy=-0.7)),
            solid(tr(rect(-0.02, -0.7, 0.1, 0.95))),
            solid(tr([(0.1, 0.95), (0.6, 0.5), (0.55, 0.25), (0.1, 0.6)]))]


def club():
    return [solid(tr(circle(0, 0.5, 0.38))), solid(tr(circle(-0.45, -0.12, 0.38))),
            solid(tr(circle(0.45, -0.12, 0.38))),
            solid(tr([(-0.08, 0.0), (0.08, 0.0), (0.3, -0.98), (-0.3, -0.98)]))]


def spade():
    h = [(x * 0.95, -y * 0.95 + 0.15) for x, y in heart_points()]
    return [solid(tr(h)), solid(tr([(-0.08, -0.2), (0.08, -0.2), (0.3, -0.98), (-0.3, -0.98)]))]


def crown():
    return [solid(tr([(-0.95, -0.7), (0.95, -0.7), (1.0, 0.65), (0.5, 0.05), (0, 0.85), (-0.5, 0.05),
                      (-1.0, 0.65)])),
            solid(tr(rect(-0.95, -0.95, 0.95, -0.78)))]


PICTURES = [star, moon, heart, sun, diamond, triangle, cross, drop, bolt, house, tree, fish, note,
            club, spade, crown]


def glyph(contours):
    pen = TTGlyphPen(None)
    for c in contours:
        pen.moveTo(c[0])
        for p in c[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def main():
    names = [".notdef", "space"] + [chr(ord("a") + i) for i in range(len(PICTURES))]
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {32: "space"}
    glyphs = {".notdef": glyph([solid(rect(100, 0, 900, 800)), hole(rect(160, 60, 840, 740))]),
              "space": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (EM, 100), "space": (EM // 2, 0)}
    for i, draw in enumerate(PICTURES):
        ch = chr(ord("a") + i)
        cmap[ord(ch)] = ch
        glyphs[ch] = glyph(draw())
        metrics[ch] = (EM, 0)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    for name, g in glyphs.items():
        g.recalcBounds(fb.font["glyf"])
        if hasattr(g, "xMin"):
            metrics[name] = (metrics[name][0], g.xMin)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Kesto Marks", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(OUT)
    print("wrote", os.path.normpath(OUT))


main()
