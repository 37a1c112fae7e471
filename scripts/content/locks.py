"""Lock devices: dial rows, a colour row, a slider bank, a mark plate, a
padlock, a keyhole and a card reader, and the doors and lids that carry
their own dials.

Input children follow the lock's naming: "_code" + i displays, "_button" + i
touch targets (and mark slot anchors), "_slider" + i knobs inside their
"_frame" + i tracks. Index 0 is the leftmost as seen from the front, which
is +x (the viewer faces -z). Every lock plays the label "Unlock".
"""

from prefab_lib import (COLOURABLE as C, FRONT, box, boxc, canvas, collider, cyl, ellip, group,
                        image, mat, node, renderer, sphere, text, thing, tween)

PLATE = mat("Plate")
IRON = mat("Iron")
CHROME = mat("Chrome")
BRASS = mat("Brass")
DIAL = mat("DialFace")
INK = (0.08, 0.07, 0.06)
LIGHT = (0.95, 0.92, 0.84)


def leds(x, y, z, d=0.008):
    """A red lamp that goes out and a green one that comes on at unlock."""
    return [
        node("LedOff", [x, y, z], components=[
            tween("scale", **{"from": [1, 1, 1], "to": [0, 0, 0], "duration": 0.3})],
            children=[sphere("Lamp", [0, 0, 0], d, mat("LedRed"))]),
        node("LedOn", [x, y, z], scale=[0, 0, 0], components=[
            tween("scale", **{"from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.35,
                              "easing": "BackOut"})],
            children=[sphere("Lamp", [0, 0, 0], d, mat("LedGreen"))]),
    ]


def dial_row(n, cx, cy, z0, z1, pitch, height, dark=False):
    """`n` dial wheels side by side, centred at (cx, cy), in front of a face
    at z0 reaching z1. Returns the meshes and button objects, and the canvas
    with the displays."""
    kids, texts = [], []
    wheel = PLATE if dark else DIAL
    for i in range(n):
        x = cx + (n - 1) / 2 * pitch - i * pitch
        w = pitch * 0.82
        kids.append(node("_button%d" % i, [x, cy, 0], components=[
            collider([0, 0, (z0 + z1) / 2], [pitch * 0.95, height, z1 - z0])], children=[
            box("Wheel", [-w / 2, -height * 0.42, z0], [w / 2, height * 0.42, z1 - 0.002], wheel),
            box("RimTop", [-w / 2, height * 0.42, z0], [w / 2, height / 2, z1], IRON),
            box("RimBottom", [-w / 2, -height / 2, z0], [w / 2, -height * 0.42, z1], IRON),
        ]))
        texts.append(text("_code%d" % i, -(x - cx), 0, w, height * 0.8, height * 0.62, "0",
                          color=LIGHT if dark else INK))
    cv = canvas("Displays", [cx, cy, z1 - 0.0015], FRONT, n * pitch, height, texts)
    return kids, cv


def dial_lock(name, n, w, h, d, dark):
    pitch = (w - 0.036) / n
    dh = h * 0.56
    row, cv = dial_row(n, 0, h * 0.46, d * 0.55, d, pitch, dh, dark)
    return thing(name, [
        box("Body", [-w / 2, 0, 0], [w / 2, h, d * 0.55], C, col=True),
        box("Bezel", [-w / 2 + 0.006, h * 0.46 - dh / 2 - 0.005, d * 0.55],
            [w / 2 - 0.006, h * 0.46 + dh / 2 + 0.005, d * 0.62], IRON),
        box("Label", [-w / 2 + 0.01, h * 0.86, d * 0.55], [w / 2 - 0.03, h * 0.93, d * 0.6],
            mat("DialFace") if dark else PLATE),
        cyl("ScrewL", [-w / 2 + 0.008, h * 0.9, d * 0.57], 0.006, 0.004, CHROME, axis="z"),
        cyl("ScrewR", [w / 2 - 0.008, h * 0.1, d * 0.57], 0.006, 0.004, CHROME, axis="z"),
    ] + row + [cv] + leds(w / 2 - 0.014, h * 0.895, d * 0.6))


def colour_lock():
    w, h, d = 0.2, 0.12, 0.03
    n, pitch, cell = 4, 0.044, 0.036
    cy = 0.055
    kids = [
        box("Body", [-w / 2, 0, 0], [w / 2, h, 0.018], C, col=True),
        box("Panel", [-0.095, 0.02, 0.018], [0.095, 0.09, 0.022], mat("Ceramic")),
        box("Title", [-0.09, 0.097, 0.018], [0.06, 0.11, 0.021], PLATE),
    ]
    cells = []
    for i in range(n):
        x = (n - 1) / 2 * pitch - i * pitch
        kids.append(node("_button%d" % i, [x, cy, 0], components=[
            collider([0, 0, 0.026], [pitch * 0.95, cell + 0.01, 0.008])], children=[
            box("Frame", [-cell / 2 - 0.003, -cell / 2 - 0.003, 0.022], [cell / 2 + 0.003, cell / 2 + 0.003, 0.026],
                IRON),
            box("Lip", [-cell / 2 - 0.003, cell / 2, 0.026], [cell / 2 + 0.003, cell / 2 + 0.003, d], IRON),
            box("Cell", [-cell / 2, -cell / 2, 0.022], [cell / 2, cell / 2, 0.028], mat("Slot")),
        ]))
        cells.append(image("_code%d" % i, -x, 0, cell * 0.92, cell * 0.92))
    # The colours show on the cells' faces.
    kids.append(canvas("Colours", [0, cy, 0.0284], FRONT, n * pitch, cell, cells))
    return thing("ColorLock", kids + leds(0.08, 0.104, 0.022))


def slider_lock():
    w, h, d = 0.2, 0.12, 0.03
    n, pitch = 4, 0.042
    cy = 0.058
    kids = [
        box("Body", [-w / 2, 0, 0], [w / 2, h, 0.016], C, col=True),
        box("Panel", [-0.094, 0.012, 0.016], [0.094, 0.104, 0.02], PLATE),
    ]
    for i in range(n):
        x = (n - 1) / 2 * pitch - i * pitch
        ticks = [box("Tick%d" % k, [0.008, -0.03 + 0.015 * k - 0.0008, 0.02],
                     [0.014, -0.03 + 0.015 * k + 0.0008, 0.0205], mat("DialFace")) for k in range(5)]
        kids.append(node("_frame%d" % i, [x, cy, 0], components=[
            collider([0, 0, 0.024], [pitch * 0.95, 0.086, 0.012])], children=[
            box("Groove", [-0.003, -0.036, 0.02], [0.003, 0.036, 0.021], mat("Slot")),
            # The lock moves the knob between -0.03 and 0.03 in five stops.
            node("_slider%d" % i, [0, -0.03, 0], children=[
                # As tall as a stop is long, so it is a finger's size in
                # the lock's view.
                box("Knob", [-0.011, -0.0075, 0.02], [0.011, 0.0075, d - 0.0005], CHROME),
                box("Grip", [-0.009, -0.001, d - 0.0005], [0.009, 0.001, d], IRON),
            ]),
        ] + ticks))
    return thing("SliderLock", kids + leds(0.086, 0.11, 0.02, 0.006))


def mark_lock():
    w, h, d = 0.24, 0.1, 0.03
    kids = [
        box("Body", [-w / 2, 0, 0], [w / 2, h, 0.02], C, col=True),
        box("Plate", [-0.112, 0.008, 0.02], [0.112, 0.092, 0.022], BRASS),
    ]
    for i in range(3):
        x = 0.075 - 0.075 * i
        # The anchor's +y faces out and its +z points up, so a mark lying in
        # it shows its face upright; it fills the recess above the anchor.
        kids.append(node("_button%d" % i, [x, 0.025, 0.018], [-90, 0, 180], components=[
            collider([0, 0.006, 0.025], [0.058, 0.016, 0.058])], children=[
            box("Recess", [-0.029, 0.0042, -0.004], [0.029, 0.0046, 0.054], PLATE),
            box("RimTop", [-0.031, 0.004, -0.006], [0.031, 0.012, -0.002], IRON),
            box("RimBottom", [-0.031, 0.004, 0.054], [0.031, 0.012, 0.058], IRON),
        ]))
    return thing("MarkLock", kids + leds(0.108, 0.084, 0.022, 0.005))


def padlock():
    w, h, d = 0.07, 0.1, 0.03
    return thing("Padlock", [
        box("Body", [-w / 2, 0, 0.002], [w / 2, 0.062, d - 0.002], C, col=True),
        box("Face", [-w / 2 + 0.004, 0.004, d - 0.002], [w / 2 - 0.004, 0.058, d - 0.0006], C),
        cyl("Hole", [0, 0.034, d - 0.0005], 0.01, 0.002, mat("Slot"), axis="z"),
        box("HoleSlot", [-0.0015, 0.02, d - 0.001], [0.0015, 0.033, d], mat("Slot")),
        node("Shackle", components=[
            tween("position", **{"from": [0, 0, 0], "to": [0, 0.014, 0], "duration": 0.35,
                                 "easing": "BackOut"})], children=[
            cyl("LegL", [-0.022, 0.07, d / 2], 0.009, 0.025, CHROME, col=True),
            cyl("LegR", [0.022, 0.07, d / 2], 0.009, 0.025, CHROME, col=True),
            box("Bow", [-0.0265, 0.082, d / 2 - 0.0045], [0.0265, 0.1, d / 2 + 0.0045], CHROME),
        ]),
    ])


def keyhole():
    w, h, d = 0.05, 0.07, 0.015
    return thing("Keyhole", [
        box("Plate", [-w / 2, 0, 0], [w / 2, h, 0.01], C, col=True),
        box("Rim", [-w / 2 + 0.004, 0.004, 0.01], [w / 2 - 0.004, h - 0.004, 0.012], BRASS),
        node("Turn", [0, 0.04, 0.012], components=[
            tween("rotation", **{"from": [0, 0, 0], "to": [0, 0, -90], "duration": 0.4})], children=[
            cyl("Hole", [0, 0, 0.0015], 0.012, 0.003, mat("Slot"), axis="z"),
            box("Slot", [-0.003, -0.022, 0], [0.003, 0, 0.003], mat("Slot")),
        ]),
        cyl("ScrewT", [0, h - 0.008, 0.0125], 0.005, 0.001, CHROME, axis="z"),
        cyl("ScrewB", [0, 0.008, 0.0125], 0.005, 0.001, CHROME, axis="z"),
    ])


def card_reader():
    w, h, d = 0.08, 0.12, 0.03
    return thing("CardReader", [
        box("Body", [-w / 2, 0, 0], [w / 2, h, 0.024], C, col=True),
        box("Screen", [-0.03, 0.07, 0.024], [0.03, 0.105, 0.027], mat("Screen")),
        box("Mouth", [-0.034, 0.035, 0.024], [0.034, 0.058, d - 0.001], IRON, col=True),
        box("Slot", [-0.03, 0.045, d - 0.0008], [0.03, 0.048, d], mat("Slot")),
        box("Stripe", [-0.034, 0.012, 0.024], [0.034, 0.02, 0.026], mat("Chrome")),
    ] + leds(0.0, 0.0875, 0.026, 0.008))


def safe_door():
    w, h, d = 0.4, 0.48, 0.04
    row, cv = dial_row(4, 0.2, 0.33, 0.03, d, 0.05, 0.06)
    return thing("SafeDoor", [
        box("Slab", [0, 0, 0], [w, h, 0.03], C, col=True),
        box("Inset", [0.03, 0.03, 0.03], [w - 0.03, h - 0.03, 0.032], C),
        box("Bezel", [0.085, 0.29, 0.03], [0.315, 0.37, 0.034], IRON),
        cyl("Hinge0", [0.008, 0.08, 0.015], 0.016, 0.08, IRON),
        cyl("Hinge1", [0.008, 0.4, 0.015], 0.016, 0.08, IRON),
        node("Handle", [0.2, 0.15, 0.03], components=[
            tween("rotation", **{"from": [0, 0, 0], "to": [0, 0, -90], "duration": 0.5,
                                 "easing": "BackOut"})], children=[
            cyl("Hub", [0, 0, 0.004], 0.05, 0.008, CHROME, axis="z"),
            box("Bar", [-0.012, -0.006, 0.004], [0.1, 0.006, 0.01], CHROME),
            box("Spoke", [-0.006, -0.1, 0.004], [0.006, 0.012, 0.01], CHROME),
        ]),
    ] + row + [cv] + leds(0.35, 0.43, 0.032, 0.01))


def wall_safe_door():
    w, h, d = 0.28, 0.28, 0.02
    row, cv = dial_row(3, 0.14, 0.18, 0.012, d, 0.05, 0.055)
    return thing("WallSafeDoor", [
        box("Slab", [0, 0, 0], [w, h, 0.012], C, col=True),
        box("Bezel", [0.06, 0.145, 0.012], [0.22, 0.215, 0.014], IRON),
        cyl("Hinge0", [0.006, 0.05, 0.008], 0.012, 0.05, IRON),
        cyl("Hinge1", [0.006, 0.23, 0.008], 0.012, 0.05, IRON),
        node("Handle", [0.14, 0.07, 0.012], components=[
            tween("rotation", **{"from": [0, 0, 0], "to": [0, 0, -90], "duration": 0.5,
                                 "easing": "BackOut"})], children=[
            cyl("Hub", [0, 0, 0.003], 0.036, 0.006, CHROME, axis="z"),
            box("Bar", [-0.05, -0.005, 0.003], [0.05, 0.005, 0.008], CHROME),
        ]),
    ] + row + [cv] + leds(0.25, 0.25, 0.014, 0.008))


def lock_box_lid():
    w, h, d = 0.22, 0.06, 0.16
    row, cv = dial_row(4, 0, 0.03, d - 0.012, d, 0.034, 0.036)
    return thing("LockBoxLid", [
        box("Lid", [-w / 2, 0.004, 0], [w / 2, h - 0.001, d - 0.012], C, col=True),
        box("Band", [-w / 2, 0, 0], [w / 2, 0.004, d - 0.012], IRON),
        box("Grip", [-0.04, h - 0.001, 0.05], [0.04, h, 0.1], CHROME),
    ] + row + [cv] + [node("Latch", components=[
        tween("position", **{"from": [0, 0, 0], "to": [0, 0.008, 0], "duration": 0.3})], children=[
        box("Tongue", [-0.012, -0.0, d - 0.012], [0.012, 0.006, d - 0.004], CHROME)])])


def build(write):
    write("Prefabs", "NumberLock3", dial_lock("NumberLock3", 3, 0.14, 0.07, 0.03, False))
    write("Prefabs", "NumberLock4", dial_lock("NumberLock4", 4, 0.2, 0.1, 0.04, False))
    write("Prefabs", "CodeLock3", dial_lock("CodeLock3", 3, 0.14, 0.07, 0.03, True))
    write("Prefabs", "CodeLock4", dial_lock("CodeLock4", 4, 0.2, 0.1, 0.04, True))
    write("Prefabs", "ColorLock", colour_lock())
    write("Prefabs", "SliderLock", slider_lock())
    write("Prefabs", "MarkLock", mark_lock())
    write("Prefabs", "Padlock", padlock())
    write("Prefabs", "Keyhole", keyhole())
    write("Prefabs", "CardReader", card_reader())
    write("Prefabs", "SafeDoor", safe_door())
    write("Prefabs", "WallSafeDoor", wall_safe_door())
    write("Prefabs", "LockBoxLid", lock_box_lid())
