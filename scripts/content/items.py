"""Wall hangings, small containers, keys, marks, cards and hints, items and
decor."""

import math

from furniture import door
from prefab_lib import (COLOURABLE as C, FRONT, TOP, box, boxc, canvas, collider, cyl, ellip, group,
                        mat, node, renderer, shadow, sphere, text, thing, wall_shadow)

BRASS = mat("Brass")
CHROME = mat("Chrome")
IRON = mat("Iron")
PAPER = mat("Paper")
INK = mat("Ink")
INSIDE = mat("Interior")
PICT_FONT = "Fonts/markfont"


def hit(w, h, d, y0=0.0, x0=None):
    """A collider over the whole extent of a small thing."""
    cx = 0 if x0 is None else x0
    return collider([cx, y0 + h / 2, d / 2], [w, h, d])


# ---- hangings ----

def painting():
    w, h, d = 0.78, 0.58, 0.04
    f = 0.05
    return thing("Painting", [
        box("FrameT", [-w / 2, -f, 0], [w / 2, 0, d], C, col=True),
        box("FrameB", [-w / 2, -h, 0], [w / 2, -h + f, d], C, col=True),
        box("FrameL", [-w / 2, -h + f, 0], [-w / 2 + f, -f, d], C, col=True),
        box("FrameR", [w / 2 - f, -h + f, 0], [w / 2, -f, d], C, col=True),
        box("Sky", [-w / 2 + f, -h + f, 0.01], [w / 2 - f, -f, 0.02], mat("Sky"), col=True),
        box("HillFar", [-w / 2 + f, -h + f, 0.02], [w / 2 - f, -0.36, 0.022], mat("Hill")),
        node("HillNear", [-0.12, -0.44, 0.023], [0, 0, 12], [0.46, 0.12, 0.002],
             [renderer("box", mat("Leaf"))]),
        cyl("Sun", [0.18, -0.16, 0.022], 0.08, 0.002, mat("Sun"), axis="z"),
        wall_shadow(w, h, 0, -h / 2, drop=0.02),
    ])


def wall_safe():
    w, h, d = 0.32, 0.32, 0.2
    return thing("WallSafe", [
        box("Back", [-w / 2, 0, 0], [w / 2, h, 0.02], mat("Iron"), col=True),
        box("SideL", [-w / 2, 0, 0.02], [-0.14, h, d], C, col=True),
        box("SideR", [0.14, 0, 0.02], [w / 2, h, d], C, col=True),
        box("Top", [-0.14, 0.3, 0.02], [0.14, h, d], C, col=True),
        box("Floor", [-0.14, 0, 0.02], [0.14, 0.02, d], C, col=True),
        box("Lining", [-0.14, 0.02, 0.02], [0.14, 0.022, d - 0.01], mat("Plate")),
    ])


def wall_cabinet():
    w, h, d = 0.58, 0.58, 0.24
    return thing("WallCabinet", [
        box("Top", [-w / 2, 0.56, 0], [w / 2, h, d], C, col=True),
        box("Bottom", [-w / 2, 0, 0], [w / 2, 0.04, d], C, col=True),
        box("SideL", [-w / 2, 0.04, 0], [-0.27, 0.56, 0.22], C, col=True),
        box("SideR", [0.27, 0.04, 0], [w / 2, 0.56, 0.22], C, col=True),
        box("Back", [-0.27, 0.04, 0], [0.27, 0.56, 0.02], INSIDE, col=True),
        box("Shelf", [-0.27, 0.28, 0.02], [0.27, 0.3, 0.22], C),
        wall_shadow(w, h, drop=0.045, spread=0.05),
    ])


def wall_shelf():
    w, h, d = 0.78, 0.38, 0.24
    return thing("WallShelf", [
        box("Board", [-w / 2, 0, 0], [w / 2, 0.03, d], C, col=True),
        box("EndL", [-w / 2, 0.03, 0], [-0.36, 0.2, d - 0.04], C, col=True),
        box("EndR", [0.36, 0.03, 0], [w / 2, 0.2, d - 0.04], C, col=True),
        box("Rail", [-0.36, 0.34, 0], [0.36, h, 0.02], C, col=True),
        box("PostL", [-w / 2, 0.2, 0], [-0.36, h, 0.02], C),
        box("PostR", [0.36, 0.2, 0], [w / 2, h, 0.02], C),
        box("BracketL", [-0.3, 0.03, 0], [-0.29, 0.08, 0.015], IRON),
        box("BracketR", [0.29, 0.03, 0], [0.3, 0.08, 0.015], IRON),
        wall_shadow(w, 0.06, 0, 0.03, drop=0.035),
    ])


def clock():
    r = 0.17
    kids = [
        cyl("Case", [0, r, 0.02], 0.34, 0.04, C, axis="z", col=True),
        cyl("Face", [0, r, 0.045], 0.29, 0.01, mat("Ceramic"), axis="z"),
        cyl("Glass", [0, r, 0.055], 0.3, 0.01, mat("Glass"), axis="z"),
        cyl("Pin", [0, r, 0.051], 0.014, 0.002, INK, axis="z"),
        node("HourHand", [0, r, 0.0505], [0, 0, -60], components=[], children=[
            box("Hand", [-0.005, -0.01, 0], [0.005, 0.07, 0.002], INK)]),
        node("MinuteHand", [0, r, 0.0515], [0, 0, 130], children=[
            box("Hand", [-0.003, -0.012, 0], [0.003, 0.11, 0.002], INK)]),
    ]
    for i in range(12):
        a = math.radians(30 * i)
        long = i % 3 == 0
        kids.append(node("Mark%d" % i, [0.12 * math.sin(a), r + 0.12 * math.cos(a), 0.0505], [0, 0, -30 * i],
                         [0.008 if long else 0.004, 0.022 if long else 0.012, 0.001],
                         [renderer("box", INK)]))
    kids.append(wall_shadow(0.32, 0.32, drop=0.02))
    return thing("Clock", kids)


def mirror():
    w, h, d = 0.44, 0.56, 0.03
    f = 0.04
    return thing("Mirror", [
        box("Back", [-w / 2, 0, 0], [w / 2, h, 0.01], C, col=True),
        box("FrameT", [-w / 2, h - f, 0.01], [w / 2, h, d], C),
        box("FrameB", [-w / 2, 0, 0.01], [w / 2, f, d], C),
        box("FrameL", [-w / 2, f, 0.01], [-w / 2 + f, h - f, d], C),
        box("FrameR", [w / 2 - f, f, 0.01], [w / 2, h - f, d], C),
        box("Glass", [-w / 2 + f, f, 0.01], [w / 2 - f, h - f, 0.02], mat("Mirror"), col=True),
        node("Glint", [0.06, 0.34, 0.0205], [0, 0, 35], [0.03, 0.3, 0.001], [renderer("box", mat("Ceramic"))]),
        wall_shadow(w, h, drop=0.015),
    ])


def calendar():
    w, h, d = 0.29, 0.39, 0.01
    kids = [
        box("Sheet", [-w / 2, 0, 0], [w / 2, h, 0.006], C, col=True),
        box("Header", [-w / 2, 0.3, 0.006], [w / 2, 0.37, 0.008], mat("Stripe")),
        box("Ring", [-0.1, 0.37, 0.006], [0.1, h, d], IRON),
        canvas("Title", [0, 0.335, 0.0085], FRONT, w, 0.07,
               [text("Month", 0, 0, w * 0.9, 0.06, 0.04, "DECEMBER", color=(1, 1, 1))]),
    ]
    for r in range(5):
        for c in range(7):
            if (r, c) in ((0, 0), (0, 1), (4, 5), (4, 6)):
                continue
            x = 0.108 - c * 0.036
            y = 0.265 - r * 0.05
            m = mat("Stripe") if c == 6 else INK
            kids.append(box("Day%d%d" % (r, c), [x - 0.012, y - 0.016, 0.006], [x + 0.012, y + 0.016, 0.0065],
                            m if (r + c) % 9 else mat("Slot")))
    kids.append(wall_shadow(w, h, drop=0.01, spread=0.03))
    return thing("Calendar", kids)


def poster(name):
    w, h, d = 0.39, 0.55, 0.01
    return thing(name, [
        box("Sheet", [-w / 2, 0, 0], [w / 2, h, 0.005], C, col=True),
        box("Border", [-w / 2 + 0.015, 0.015, 0.005], [w / 2 - 0.015, h - 0.015, 0.0055], PAPER),
        # Printed rules above and below the code: solid bars read as text
        # that failed to print.
        box("Header", [-w / 2 + 0.03, 0.47, 0.0055], [w / 2 - 0.03, 0.476, 0.006], mat("Ink")),
        box("HeaderThin", [-w / 2 + 0.03, 0.462, 0.0055], [w / 2 - 0.03, 0.464, 0.006], mat("Ink")),
        box("PinL", [-0.17, 0.51, 0.006], [-0.15, 0.53, d], mat("Stripe")),
        box("PinR", [0.15, 0.51, 0.006], [0.17, 0.53, d], mat("Stripe")),
        box("Base", [-0.17, 0.094, 0.0055], [0.17, 0.1, 0.006], mat("Ink")),
        box("BaseThin", [-0.17, 0.086, 0.0055], [0.17, 0.088, 0.006], mat("Ink")),
        wall_shadow(w, h, drop=0.01, spread=0.03),
    ])


# ---- small containers ----

def open_box(name, w, h, d, t, material=C, lining=INSIDE, floor=0.01):
    """A box without a lid, walls `t` thick."""
    return [
        box("Floor", [-w / 2, 0, 0], [w / 2, floor, d], material, col=True),
        box("Front", [-w / 2, floor, d - t], [w / 2, h, d], material, col=True),
        box("Back", [-w / 2, floor, 0], [w / 2, h, t], material, col=True),
        box("SideL", [-w / 2, floor, t], [-w / 2 + t, h, d - t], material, col=True),
        box("SideR", [w / 2 - t, floor, t], [w / 2, h, d - t], material, col=True),
        box("Lining", [-w / 2 + t, floor, t], [w / 2 - t, floor + 0.001, d - t], lining),
    ]


def small_box():
    return thing("SmallBox", open_box("SmallBox", 0.15, 0.07, 0.12, 0.008) + [shadow(0.16, 0.13)])


def lid(name, w, h, d, extra=()):
    return thing(name, [
        box("Lid", [-w / 2, 0, 0], [w / 2, h * 0.7, d - 0.001], C, col=True),
        box("Top", [-w / 2 + 0.006, h * 0.7, 0.006], [w / 2 - 0.006, h - 0.0015, d - 0.006], C),
    ] + list(extra))


def envelope():
    w, h, d = 0.15, 0.01, 0.11
    return thing("Envelope", [
        box("Pocket", [-w / 2, 0, 0], [w / 2, 0.004, d], C, col=True),
        node("FlapL", [-0.0375, 0.0045, d - 0.026], [0, 34.7, 0], [0.09, 0.001, 0.003],
             [renderer("box", mat("Fuse"))]),
        node("FlapR", [0.0375, 0.0045, d - 0.026], [0, -34.7, 0], [0.09, 0.001, 0.003],
             [renderer("box", mat("Fuse"))]),
        cyl("Seal", [0, 0.0055, d - 0.052], 0.02, 0.003, mat("Stripe")),
        box("Edge", [-w / 2, 0.004, d - 0.002], [w / 2, 0.0045, d], PAPER),
        box("Stamp", [0.045, 0.004, 0.01], [0.065, h, 0.03], mat("Stripe")),
    ])


def lock_box():
    return thing("LockBox", open_box("LockBox", 0.22, 0.08, 0.16, 0.02, floor=0.01) + [
        box("Foot", [-0.1, 0, 0.14], [0.1, 0.004, 0.1595], IRON),
        shadow(0.23, 0.17)])


def jewel_box():
    return thing("JewelBox", open_box("JewelBox", 0.19, 0.08, 0.14, 0.012, lining=mat("Stripe"))
                 + [shadow(0.2, 0.15)])


# ---- keys ----

def key(name, w, h, d, blade, bow_d=None, old=False):
    bow_d = bow_d or w
    bow_z = d - bow_d / 2
    kids = [
        cyl("Bow", [0, h / 2, bow_z], bow_d, h, C),
        cyl("Eye", [0, h * 0.55, bow_z], bow_d * 0.45, h * 0.95, mat("Slot")),
        box("Collar", [-w * 0.18, h * 0.1, d - bow_d - 0.004], [w * 0.18, h * 0.9, d - bow_d + 0.002], blade),
    ]
    if old:
        kids += [
            cyl("Shaft", [0, h / 2, (d - bow_d) / 2], h * 0.7, d - bow_d, blade, axis="z"),
            box("Bit", [0, h * 0.15, 0.004], [w * 0.45, h * 0.85, 0.02], blade),
            box("Notch", [w * 0.2, h * 0.1, 0.009], [w * 0.46, h * 0.9, 0.013], mat("Slot")),
        ]
    else:
        kids += [
            box("Blade", [-w * 0.12, h * 0.2, 0.0], [w * 0.12, h * 0.8, d - bow_d], blade),
        ]
        for i in range(3):
            z = 0.006 + i * (d - bow_d - 0.012) / 3
            kids.append(box("Tooth%d" % i, [w * 0.12, h * 0.2, z], [w * (0.24 + 0.06 * (i % 2)), h * 0.8, z + 0.006],
                            blade))
    return thing(name, kids, components=[hit(w, h, d)])


def key_card():
    w, h, d = 0.085, 0.004, 0.054
    return thing("KeyCard", [
        box("Card", [-w / 2, 0, 0], [w / 2, 0.003, d], C),
        box("Chip", [0.015, 0.003, 0.02], [0.03, h, 0.032], BRASS),
        box("Stripe", [-w / 2, 0.003, 0.004], [w / 2, 0.0035, 0.012], IRON),
        box("Label", [-0.035, 0.003, 0.036], [0.005, 0.0035, 0.046], PAPER),
    ], components=[hit(w, h, d)])


# ---- marks and their slots ----

def emblem(kind, y0, y1, m, bg, r=0.02):
    """A star, moon or heart lying flat, centred at (0, z=0.025), its top
    towards +z; `bg` is the material of what it lies on."""
    t = y1 - y0
    cz = 0.025
    y = (y0 + y1) / 2
    kids = []
    if kind == "Star":
        for i in range(5):
            # A diamond: a square turned 45 degrees, squeezed across its ray.
            kids.append(node("Ray%d" % i, [0, y, cz], [0, 72 * i, 0], children=[
                node("Squeeze", [0, 0, r * 0.5], scale=[0.55, 1, 1], children=[
                    node("Diamond", [0, 0, 0], [0, 45, 0], [r * 0.75, t, r * 0.75], [renderer("box", m)])])]))
        kids.append(cyl("Heart", [0, y, cz], r * 0.7, t, m))
    elif kind == "Moon":
        kids += [
            cyl("Disc", [0, y, cz], r * 1.7, t, m),
            cyl("Shade", [r * 0.5, y + t * 0.6, cz + r * 0.22], r * 1.45, t, bg),
        ]
    else:
        kids += [
            cyl("LobeL", [-r * 0.42, y, cz + r * 0.3], r * 0.95, t, m),
            cyl("LobeR", [r * 0.42, y, cz + r * 0.3], r * 0.95, t, m),
            node("Point", [0, y, cz - r * 0.05], [0, 45, 0], [r * 0.95, t, r * 0.95], [renderer("box", m)]),
        ]
    return kids


def mark(name, kind):
    w, h, d = 0.05, 0.012, 0.05
    return thing(name, [
        cyl("Coin", [0, 0.004, d / 2], w, 0.008, C),
        cyl("Rim", [0, 0.0085, d / 2], w * 0.92, 0.001, BRASS),
        cyl("Field", [0, 0.009, d / 2], w * 0.84, 0.001, C),
    ] + emblem(kind, 0.0095, h - 0.0004, BRASS, C), components=[hit(w, h, d)])


def mark_slot(name, kind):
    # Lies in the lock's slot anchor: +y faces out of the plate.
    return thing(name, [
        cyl("Ring", [0, 0.0045, 0.025], 0.052, 0.001, mat("Brass")),
        cyl("Hollow", [0, 0.005, 0.025], 0.048, 0.001, mat("Slot")),
    ] + emblem(kind, 0.0052, 0.0058, mat("DialFace"), mat("Slot"), 0.018))


# ---- cards and hints ----

def card(name, font=None, glyph=0.024):
    w, h, d = 0.1, 0.004, 0.07
    t = text("Text", 0, 0.0, w * 0.9, 0.05, glyph, "", font=font, color=(0.08, 0.07, 0.06))
    return thing(name, [
        box("Paper", [-w / 2, 0, 0], [w / 2, 0.003, d], PAPER),
        box("Band", [-w / 2, 0.003, d - 0.009], [w / 2, h, d - 0.003], C),
        box("Corner", [-w / 2, 0.003, 0.003], [-w / 2 + 0.012, h, 0.009], C),
        # Read from the front of what it lies in: the text's top is the far
        # (-z) edge.
        canvas("Face", [0, h + 0.0003, 0.033], [90, 180, 0], w * 0.94, 0.054, [t]),
    ], components=[hit(w, h, d)])


def hint_card(name):
    w, h, d = 0.1, 0.004, 0.07
    return thing(name, [
        box("Paper", [-w / 2, 0, 0], [w / 2, 0.003, d], PAPER),
        box("Sheet", [-w / 2 + 0.004, 0.003, 0.004], [w / 2 - 0.004, h, d - 0.004], C),
        box("Band", [-w / 2 + 0.004, h, d - 0.012], [w / 2 - 0.004, h + 0.0002, d - 0.007], INK),
    ], components=[hit(w, h + 0.0002, d)])


def slider_mark(name, k=None):
    w, h, d = 0.016, 0.001, 0.04
    kids = [
        box("Track", [-0.002, 0, 0.002], [0.002, 0.0006, d - 0.002], INK),
    ]
    for i in range(5):
        z = 0.004 + 0.008 * i
        kids.append(box("Tick%d" % i, [-w / 2 + 0.002, 0, z - 0.0005], [-0.003, 0.0004, z + 0.0005], INK))
    if k is not None:
        z = 0.004 + 0.008 * k
        kids.append(box("Knob", [-w / 2 + 0.001, 0, z - 0.003], [w / 2, h, z + 0.003], mat("Stripe")))
    else:
        kids.append(box("Stop", [0.003, 0, 0.0], [w / 2, h, 0.001], INK))
        kids.append(box("StopL", [-w / 2, 0, d - 0.001], [-0.003, h, d], INK))
    return thing(name, kids)


def colour_dot():
    return thing("ColorDot", [
        cyl("Ring", [0, 0.0003, 0.01], 0.02, 0.0006, INK),
        cyl("Dot", [0, 0.0007, 0.01], 0.017, 0.0006, C),
    ])


# ---- items ----

def gem():
    return thing("Gem", [
        ellip("Pavilion", [0, 0.018, 0.025], [0.05, 0.036, 0.05], C),
        node("Crown", [0, 0.038, 0.025], [0, 45, 0], [0.028, 0.024, 0.028], [renderer("box", C)]),
        node("Table", [0, 0.0495, 0.025], [0, 45, 0], [0.02, 0.001, 0.02], [renderer("box", mat("Frosted"))]),
    ], components=[hit(0.05, 0.05, 0.05)])


def crystal():
    w, h = 0.045, 0.07
    return thing("Crystal", [
        cyl("Prism", [0, 0.025, w / 2], w, 0.05, C),
        ellip("Point", [0, 0.055, w / 2], [w * 0.8, 0.03, w * 0.8], C),
        cyl("Shine", [0.008, 0.03, w / 2 + 0.008], 0.012, 0.035, mat("Frosted")),
    ], components=[hit(w, h, w)])


def hourglass():
    w, h = 0.06, 0.1
    kids = [
        cyl("Base", [0, 0.005, w / 2], w, 0.01, C),
        cyl("Cap", [0, h - 0.005, w / 2], w, 0.01, C),
        ellip("BulbTop", [0, 0.07, w / 2], [0.04, 0.04, 0.04], mat("Glass")),
        ellip("BulbBottom", [0, 0.03, w / 2], [0.04, 0.04, 0.04], mat("Glass")),
        ellip("SandBottom", [0, 0.022, w / 2], [0.032, 0.018, 0.032], mat("Sand")),
        ellip("SandTop", [0, 0.066, w / 2], [0.022, 0.014, 0.022], mat("Sand")),
    ]
    for i in range(3):
        a = math.radians(120 * i + 30)
        kids.append(cyl("Post%d" % i, [0.025 * math.cos(a), h / 2, w / 2 + 0.025 * math.sin(a)], 0.005, 0.08, C))
    return thing("Hourglass", kids, components=[hit(w, h, w)])


def pencil():
    return thing("Pencil", [
        cyl("Body", [0.005, 0.005, 0.005], 0.01, 0.11, C, axis="x"),
        cyl("Ferrule", [0.065, 0.005, 0.005], 0.0102, 0.01, CHROME, axis="x"),
        cyl("Eraser", [0.0725, 0.005, 0.005], 0.0098, 0.005, mat("Terracotta"), axis="x"),
        cyl("Wood", [-0.0575, 0.005, 0.005], 0.007, 0.015, mat("Sand"), axis="x"),
        cyl("Lead", [-0.0705, 0.005, 0.005], 0.003, 0.009, INK, axis="x"),
    ], components=[hit(0.15, 0.01, 0.01)])


def glasses():
    return thing("Glasses", [
        cyl("RimL", [-0.032, 0.02, 0.048], 0.04, 0.004, C, axis="z"),
        cyl("RimR", [0.032, 0.02, 0.048], 0.04, 0.004, C, axis="z"),
        cyl("LensL", [-0.032, 0.02, 0.0485], 0.034, 0.004, mat("Lens"), axis="z"),
        cyl("LensR", [0.032, 0.02, 0.0485], 0.034, 0.004, mat("Lens"), axis="z"),
        box("Bridge", [-0.012, 0.026, 0.046], [0.012, 0.03, 0.05], C),
        box("ArmL", [-0.065, 0.024, 0.0], [-0.061, 0.028, 0.048], C),
        box("ArmR", [0.061, 0.024, 0.0], [0.065, 0.028, 0.048], C),
        box("HingeL", [-0.065, 0.022, 0.044], [-0.05, 0.03, 0.048], C),
        box("HingeR", [0.05, 0.022, 0.044], [0.065, 0.03, 0.048], C),
    ], components=[hit(0.13, 0.04, 0.05)])


def notebook():
    w, h, d = 0.15, 0.015, 0.17
    return thing("Notebook", [
        box("Back", [-w / 2, 0, 0], [w / 2, 0.002, d], C),
        box("Pages", [-w / 2 + 0.002, 0.002, 0.003], [w / 2 - 0.004, 0.013, d - 0.003], PAPER),
        box("Cover", [-w / 2, 0.013, 0], [w / 2, h - 0.0005, d], C),
        box("Spine", [-w / 2, 0, 0], [-w / 2 + 0.006, h, d], C),
        box("Band", [0.05, 0.0, -0.0005], [0.056, h, d + 0.0005], INK),
        box("Label", [-0.04, h - 0.0005, 0.1], [0.03, h - 0.0001, 0.13], PAPER),
    ], components=[hit(w, h, d)])


def table_lamp():
    r = 0.095
    return thing("TableLamp", [
        cyl("Base", [0, 0.015, r], 0.13, 0.03, C),
        cyl("Stem", [0, 0.12, r], 0.02, 0.18, BRASS),
        sphere("Bulb", [0, 0.22, r], 0.05, mat("LampGlow")),
        cyl("Shade", [0, 0.27, r], 0.19, 0.14, mat("LampShade")),
        cyl("Trim", [0, 0.2, r], 0.19, 0.006, C),
    ], components=[hit(0.19, 0.34, 0.19)])


def vase():
    r = 0.07
    return thing("Vase", [
        ellip("Belly", [0, 0.09, r], [0.14, 0.18, 0.14], C),
        cyl("Neck", [0, 0.2, r], 0.06, 0.06, C),
        cyl("Lip", [0, 0.235, r], 0.08, 0.01, C),
        cyl("StemA", [-0.01, 0.25, r], 0.006, 0.06, mat("Leaf")),
        cyl("StemB", [0.012, 0.255, r + 0.005], 0.006, 0.05, mat("Leaf")),
        sphere("BloomA", [-0.012, 0.265, r], 0.03, mat("Stripe")),
        sphere("BloomB", [0.016, 0.262, r + 0.008], 0.034, mat("Sun")),
    ], components=[hit(0.14, 0.28, 0.14)])


def books():
    kids = []
    specs = [(0.032, 0.22, C), (0.04, 0.2, mat("Hill")), (0.03, 0.21, mat("Stripe")), (0.045, 0.18, C),
             (0.036, 0.205, mat("Sky"))]
    x = 0.115
    for i, (t, h, m) in enumerate(specs):
        dd = 0.159 if i % 2 == 0 else 0.15
        kids.append(box("Book%d" % i, [x - t, 0, 0], [x, h, dd], m))
        kids.append(box("Title%d" % i, [x - t + 0.008, h * 0.6, dd], [x - 0.008, h * 0.72, dd + 0.001], PAPER))
        x -= t + 0.0015
    # The last book leans against its neighbour.
    kids.append(box("Stop", [-0.115, 0, 0.0], [x + 0.0015, 0.01, 0.16], mat("Wood")))
    return thing("Books", kids, components=[hit(0.23, 0.22, 0.16)])


def photo_frame():
    w, h, d = 0.14, 0.18, 0.08
    return thing("PhotoFrame", [
        box("Frame", [-w / 2, 0.0, 0.07], [w / 2, h, d], C),
        box("Photo", [-0.055, 0.018, d], [0.055, 0.162, d + 0.0005], mat("Sky")),
        box("Hill", [-0.055, 0.018, d + 0.0005], [0.055, 0.06, d + 0.001], mat("Hill")),
        cyl("Sun", [0.025, 0.12, d + 0.0008], 0.025, 0.001, mat("Sun"), axis="z"),
        node("Leg", [0, 0.0, 0.07], [-30, 0, 0], children=[
            box("Strut", [-0.015, 0.004, -0.004], [0.015, 0.136, 0.0], mat("DarkWood"))]),
    ], components=[hit(w, h, d)])


def candle():
    r = 0.035
    return thing("Candle", [
        cyl("Dish", [0, 0.006, r], 0.07, 0.012, C),
        cyl("Cup", [0, 0.02, r], 0.045, 0.02, C),
        cyl("Wax", [0, 0.09, r], 0.032, 0.13, mat("Wax")),
        cyl("Wick", [0, 0.162, r], 0.003, 0.014, INK),
        ellip("Flame", [0, 0.182, r], [0.014, 0.036, 0.014], mat("Flame")),
    ], components=[hit(0.07, 0.2, 0.07)])


def mug():
    return thing("Mug", [
        cyl("Body", [-0.01, 0.05, 0.04], 0.08, 0.1, C),
        cyl("Coffee", [-0.01, 0.0905, 0.04], 0.07, 0.02, mat("Soil")),
        box("HandleT", [0.03, 0.065, 0.034], [0.05, 0.075, 0.046], C),
        box("HandleB", [0.03, 0.02, 0.034], [0.05, 0.03, 0.046], C),
        box("HandleS", [0.042, 0.02, 0.034], [0.05, 0.075, 0.046], C),
    ], components=[hit(0.1, 0.1, 0.08)])


def radio():
    w, h, d = 0.26, 0.16, 0.12
    return thing("Radio", [
        box("Case", [-w / 2, 0.005, 0], [w / 2, 0.13, d - 0.008], C),
        box("Feet", [-0.11, 0, 0.01], [0.11, 0.005, d - 0.02], IRON),
        cyl("Grille", [0.055, 0.068, d - 0.006], 0.09, 0.004, IRON, axis="z"),
        cyl("Cone", [0.055, 0.068, d - 0.0035], 0.04, 0.002, mat("Plate"), axis="z"),
        box("Dial", [-0.115, 0.075, d - 0.008], [-0.015, 0.11, d - 0.004], mat("DialFace")),
        box("Needle", [-0.07, 0.078, d - 0.004], [-0.067, 0.107, d - 0.0035], mat("Stripe")),
        cyl("KnobA", [-0.09, 0.04, d - 0.004], 0.022, 0.008, CHROME, axis="z"),
        cyl("KnobB", [-0.04, 0.04, d - 0.004], 0.022, 0.008, CHROME, axis="z"),
        box("Handle", [-0.09, 0.15, 0.05], [0.09, h, 0.07], mat("DarkWood")),
        box("HandleL", [-0.09, 0.13, 0.05], [-0.08, 0.15, 0.07], mat("DarkWood")),
        box("HandleR", [0.08, 0.13, 0.05], [0.09, 0.15, 0.07], mat("DarkWood")),
    ], components=[hit(w, h, d)])


def trophy():
    r = 0.055
    return thing("Trophy", [
        box("Plinth", [-r, 0, 0], [r, 0.04, 0.109], mat("DarkWood")),
        box("Plaque", [-0.025, 0.01, 0.109], [0.025, 0.03, 0.11], BRASS),
        cyl("Foot", [0, 0.05, r], 0.05, 0.02, C),
        cyl("Stem", [0, 0.09, r], 0.014, 0.06, C),
        ellip("Cup", [0, 0.17, r], [0.07, 0.1, 0.07], C),
        cyl("Brim", [0, 0.215, r], 0.075, 0.008, C),
        box("HandleL", [-0.055, 0.15, r - 0.004], [-0.035, 0.2, r + 0.004], C),
        box("HandleR", [0.035, 0.15, r - 0.004], [0.055, 0.2, r + 0.004], C),
        sphere("Star", [0, 0.245, r], 0.03, BRASS),
    ], components=[hit(0.11, 0.26, 0.11)])


def globe():
    r = 0.115
    return thing("Globe", [
        cyl("Base", [0, 0.01, r], 0.14, 0.02, C),
        cyl("Post", [0, 0.04, r], 0.014, 0.04, BRASS),
        sphere("Earth", [0, 0.165, r], 0.23, mat("Water")),
        ellip("LandA", [0.05, 0.2, r + 0.06], [0.09, 0.08, 0.09], mat("Land")),
        ellip("LandB", [-0.06, 0.13, r + 0.05], [0.08, 0.1, 0.09], mat("Land")),
        node("Meridian", [0, 0.165, r], [0, 0, 20], children=[
            box("Arc", [-0.004, -0.125, -0.004], [0.004, 0.125, 0.004], BRASS)]),
        box("Cap", [-0.01, 0.29, r - 0.01], [0.01, 0.3, r + 0.01], BRASS),
    ], components=[hit(0.23, 0.3, 0.23)])


def dynamite():
    w, h, d = 0.22, 0.3, 0.1
    kids = []
    for i, x in enumerate([-0.07, 0.0, 0.07]):
        kids.append(cyl("Stick%d" % i, [x, 0.15, 0.04], 0.08, 0.3, C))
    kids += [
        box("TapeTop", [-0.1, 0.22, 0.0], [0.1, 0.24, 0.082], IRON),
        box("TapeBottom", [-0.1, 0.06, 0.0], [0.1, 0.08, 0.082], IRON),
        box("Timer", [-0.07, 0.11, 0.08], [0.07, 0.19, d], mat("Screen"), col=True),
        box("WireA", [-0.075, 0.19, 0.09], [-0.07, 0.23, 0.095], mat("Stripe")),
        box("WireB", [0.07, 0.19, 0.09], [0.075, 0.23, 0.095], mat("Water")),
        canvas("Display", [0, 0.15, d + 0.0005], FRONT, 0.13, 0.07,
               [text("Time", 0, 0, 0.13, 0.07, 0.045, "10:00", color=(1.0, 0.2, 0.15))]),
    ]
    return thing("Dynamite", kids, components=[collider([0, 0.15, 0.05], [w, h, d])])


def build(write):
    write("Prefabs", "Painting", painting())
    write("Prefabs", "WallSafe", wall_safe())
    write("Prefabs", "WallCabinet", wall_cabinet())
    write("Prefabs", "WallCabinetDoor", door("WallCabinetDoor", 0.54, 0.54, 0.02, False, 0.38))
    write("Prefabs", "WallShelf", wall_shelf())
    write("Prefabs", "Clock", clock())
    write("Prefabs", "Mirror", mirror())
    write("Prefabs", "Calendar", calendar())
    write("Prefabs", "SliderPoster", poster("SliderPoster"))
    write("Prefabs", "ColorPoster", poster("ColorPoster"))
    write("Prefabs", "SmallBox", small_box())
    write("Prefabs", "SmallBoxLid", lid("SmallBoxLid", 0.15, 0.03, 0.12,
                                         [box("Clasp", [-0.012, 0.0, 0.119], [0.012, 0.02, 0.12], BRASS)]))
    write("Prefabs", "Envelope", envelope())
    write("Prefabs", "LockBox", lock_box())
    write("Prefabs", "JewelBox", jewel_box())
    write("Prefabs", "JewelBoxLid", lid("JewelBoxLid", 0.19, 0.04, 0.14,
                                         [box("Gem", [-0.012, 0.04 * 0.7, 0.058], [0.012, 0.04, 0.082],
                                              mat("Stripe"))]))
    write("Prefabs", "KeyBrass", key("KeyBrass", 0.03, 0.008, 0.08, BRASS))
    write("Prefabs", "KeySilver", key("KeySilver", 0.03, 0.008, 0.08, CHROME))
    write("Prefabs", "KeyOld", key("KeyOld", 0.035, 0.01, 0.1, IRON, old=True))
    write("Prefabs", "KeySmall", key("KeySmall", 0.028, 0.008, 0.065, CHROME))
    write("Prefabs", "KeyCard", key_card())
    for k in ("Star", "Moon", "Heart"):
        write("Prefabs", "Mark" + k, mark("Mark" + k, k))
        write("Prefabs", k + "Slot", mark_slot(k + "Slot", k))
    write("Prefabs", "String", card("String"))
    write("Prefabs", "Picture", card("Picture", PICT_FONT, 0.019))
    write("Prefabs", "SliderCard", hint_card("SliderCard"))
    write("Prefabs", "ColorCard", hint_card("ColorCard"))
    write("Prefabs", "SliderMark", slider_mark("SliderMark"))
    for k in range(1, 5):
        write("Prefabs", "SliderMark%d" % k, slider_mark("SliderMark%d" % k, k))
    write("Prefabs", "ColorDot", colour_dot())
    write("Prefabs", "Gem", gem())
    write("Prefabs", "Crystal", crystal())
    write("Prefabs", "Hourglass", hourglass())
    write("Prefabs", "Pencil", pencil())
    write("Prefabs", "Glasses", glasses())
    write("Prefabs", "Notebook", notebook())
    write("Prefabs", "TableLamp", table_lamp())
    write("Prefabs", "Vase", vase())
    write("Prefabs", "Books", books())
    write("Prefabs", "PhotoFrame", photo_frame())
    write("Prefabs", "Candle", candle())
    write("Prefabs", "Mug", mug())
    write("Prefabs", "Radio", radio())
    write("Prefabs", "Trophy", trophy())
    write("Prefabs", "Globe", globe())
    write("Prefabs", "Dynamite", dynamite())
