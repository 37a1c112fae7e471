"""The room, its walls, the exit and the furniture with its moving pieces."""

from prefab_lib import (COLOURABLE as C, FRONT, box, boxc, canvas, collider, cyl, ellip, group,
                        groove, mat, node, renderer, shadow, sphere, text, thing, wall_shadow)

BRASS = mat("Brass")
CHROME = mat("Chrome")
IRON = mat("Iron")
INSIDE = mat("Interior")


# Decor variants: the room builder keeps one child of each of the groups
# "Floors", "Rugs" and "Lamps" of the room, and of "Trims" of every wall,
# chosen from the room's seed, and gives the rug one of RUG_COLOURWAYS
# colourways (materials "RugField" + k, "RugBorder" + k, "RugAccent" + k).
RUG_COLOURWAYS = [
    # field, border, accent
    ([0.55, 0.2, 0.18], [0.86, 0.74, 0.5], [0.3, 0.12, 0.1]),
    ([0.2, 0.3, 0.5], [0.86, 0.8, 0.66], [0.7, 0.52, 0.26]),
    ([0.36, 0.46, 0.32], [0.9, 0.86, 0.74], [0.22, 0.28, 0.2]),
    ([0.82, 0.76, 0.64], [0.42, 0.3, 0.22], [0.6, 0.34, 0.24]),
    ([0.46, 0.26, 0.4], [0.82, 0.7, 0.52], [0.28, 0.16, 0.26]),
    ([0.72, 0.5, 0.22], [0.3, 0.22, 0.18], [0.94, 0.86, 0.66]),
]


def floors():
    # Seams alone go under a pixel across the view at room distance (a
    # narrow strip seen at a grazing angle), so every board, plank and tile
    # also takes one of three faint tones over the floor's colour: the
    # pattern reads from afar by its tones and close up by its seams.
    seam = mat("Seam")
    tones = [mat("TintFaint"), None, mat("SheenFaint")]
    y = 0.0005
    lay = 0.0003

    def tone(i, j):
        return tones[((i * 7919) ^ (j * 104729) ^ (i * j * 31)) % 3]

    def piece(name, i, j, lo, hi):
        m = tone(i, j)
        return [] if m is None else [box("%s%d_%d" % (name, i, j), [lo[0], 0, lo[1]], [hi[0], lay, hi[1]], m)]

    def along_z(name, xs, w=0.006):
        return [box("%s%d" % (name, i), [x - w / 2, 0, -2.5], [x + w / 2, y, 2.5], seam)
                for i, x in enumerate(xs)]

    def along_x(name, zs, x0=-2.5, x1=2.5, w=0.006):
        return [box("%s%d" % (name, i), [x0, 0, z - w / 2], [x1, y, z + w / 2], seam)
                for i, z in enumerate(zs)]

    steps = lambda pitch: [-2.5 + pitch * i for i in range(1, int(round(5 / pitch)))]
    # Narrow boards; wide planks with staggered butt joints; square tiles
    # with grout lines; a parquet of squares in two tones.
    boards = along_z("Seam", steps(0.2))
    for i in range(25):
        boards += piece("Board", i, 0, [-2.5 + 0.2 * i, -2.5], [-2.3 + 0.2 * i, 2.5])
    planks = along_x("Seam", steps(0.3))
    rows = [-2.5] + steps(0.3)
    for i, z in enumerate(rows):
        z1 = min(z + 0.3, 2.5)
        x = -2.5 + (0.9 + 0.7 * i) % 1.6
        ends = [-2.5]
        while x < 2.5:
            planks.append(box("Butt%d_%d" % (i, len(planks)), [x - 0.003, 0, z], [x + 0.003, y, z1], seam))
            ends.append(x)
            x += 1.6
        ends.append(2.5)
        for j in range(len(ends) - 1):
            planks += piece("Plank", i, j, [ends[j], z], [ends[j + 1], z1])
    tiles = along_z("SeamX", steps(0.5), 0.01) + along_x("SeamZ", steps(0.5), w=0.01)
    for i in range(10):
        for j in range(10):
            tiles += piece("Tile", i, j, [-2.5 + 0.5 * i, -2.5 + 0.5 * j], [-2 + 0.5 * i, -2 + 0.5 * j])
    parquet = along_z("SeamX", steps(0.5)) + along_x("SeamZ", steps(0.5))
    for i in range(10):
        for j in range(10):
            if (i + j) % 2:
                x, z = -2.5 + 0.5 * i, -2.5 + 0.5 * j
                parquet.append(box("Tone%d_%d" % (i, j), [x, 0, z], [x + 0.5, lay, z + 0.5], mat("Tint")))
    return group("Floors", [group("Boards", boards), group("Planks", planks), group("Tiles", tiles),
                            group("Parquet", parquet)])


def rugs():
    f, b, a = mat("RugField"), mat("RugBorder"), mat("RugAccent")
    bordered = group("Bordered", [
        box("Border", [-0.9, 0, -0.7], [0.9, 0.006, 0.7], b),
        box("Field", [-0.82, 0.006, -0.62], [0.82, 0.007, 0.62], f),
        box("Medallion", [-0.3, 0.007, -0.22], [0.3, 0.0075, 0.22], a),
    ])
    round_rug = group("Round", [
        cyl("Border", [0, 0.003, 0], 1.7, 0.006, b),
        cyl("Field", [0, 0.0065, 0], 1.52, 0.001, f),
        cyl("Ring", [0, 0.0072, 0], 0.9, 0.0004, a),
        cyl("Centre", [0, 0.0076, 0], 0.74, 0.0004, f),
    ])
    stripes = [box("Field", [-0.65, 0, -1.05], [0.65, 0.006, 1.05], f)]
    for i, z in enumerate([-0.9, -0.78, 0.78, 0.9]):
        stripes.append(box("Stripe%d" % i, [-0.65, 0.006, z - 0.035], [0.65, 0.0066, z + 0.035], a))
    for i, z in enumerate([-0.55, 0.55]):
        stripes.append(box("Line%d" % i, [-0.65, 0.006, z - 0.015], [0.65, 0.0066, z + 0.015], b))
    stripes.append(box("Diamond", [-0.22, 0.006, -0.22], [0.22, 0.0066, 0.22], a, rot=[0, 45, 0]))
    fringes = [box("Fringe0", [-0.63, 0, 1.05], [0.63, 0.003, 1.09], b),
               box("Fringe1", [-0.63, 0, -1.09], [0.63, 0.003, -1.05], b)]
    runner = group("Runner", stripes + fringes)
    return group("Rugs", [bordered, round_rug, runner])


def lamps():
    # Every body hangs below 2.27 m: a landscape view shows the ceiling's
    # middle just under the clock, and a lamp higher up would show round the
    # clock's sides; only cords and stems pass behind it.
    iron, brass = IRON, BRASS

    def cord(top, bottom, d, m):
        return cyl("Cord", [0, (top + bottom) / 2, 0], d, top - bottom, m)

    drum = group("Drum", [
        cyl("Rose", [0, 2.59, 0], 0.16, 0.02, mat("Ceiling")),
        cord(2.58, 2.25, 0.012, iron),
        cyl("Shade", [0, 2.2, 0], 0.36, 0.1, mat("LampShade")),
        sphere("Bulb", [0, 2.15, 0], 0.1, mat("LampGlow")),
    ])
    cone = group("Cone", [
        cyl("Rose", [0, 2.59, 0], 0.12, 0.02, mat("Ceiling")),
        cord(2.58, 2.25, 0.01, iron),
        cyl("Cap", [0, 2.23, 0], 0.08, 0.04, mat("LampMetal")),
        cyl("Upper", [0, 2.19, 0], 0.16, 0.05, mat("LampMetal")),
        cyl("Lower", [0, 2.14, 0], 0.3, 0.05, mat("LampMetal")),
        cyl("Rim", [0, 2.113, 0], 0.31, 0.006, brass),
        sphere("Bulb", [0, 2.11, 0], 0.09, mat("LampGlow")),
    ])
    # Opal glass takes the room's light, so the ball shows its roundness;
    # the bulb's glow shows through its lower part.
    globe = group("Globe", [
        cyl("Rose", [0, 2.59, 0], 0.12, 0.02, brass),
        cord(2.58, 2.26, 0.01, iron),
        cyl("Neck", [0, 2.24, 0], 0.06, 0.04, brass),
        cyl("Gallery", [0, 2.215, 0], 0.11, 0.018, brass),
        sphere("Ball", [0, 2.1, 0], 0.24, mat("Opal")),
        sphere("Glow", [0, 2.06, 0], 0.18, mat("LampGlow")),
    ])
    # An opal bowl on a brass rod.
    dome = group("Dome", [
        cyl("Base", [0, 2.59, 0], 0.14, 0.02, brass),
        cord(2.58, 2.265, 0.018, brass),
        cyl("Cap", [0, 2.255, 0], 0.16, 0.02, brass),
        ellip("Glass", [0, 2.17, 0], [0.42, 0.18, 0.42], mat("Opal")),
        ellip("Glow", [0, 2.095, 0], [0.26, 0.05, 0.26], mat("LampGlow")),
    ])
    import math
    arms = [cord(2.58, 2.14, 0.02, brass), cyl("Rose", [0, 2.59, 0], 0.14, 0.02, brass),
            sphere("Hub", [0, 2.12, 0], 0.08, brass)]
    for i in range(5):
        a = math.radians(72 * i)
        x, z = 0.18 * math.sin(a), 0.18 * math.cos(a)
        arms.append(node("Arm%d" % i, [x / 2, 2.12, z / 2], [0, 72 * i, 90], [0.012, 0.18, 0.012],
                         [renderer("cylinder", brass)]))
        arms.append(cyl("Cup%d" % i, [x, 2.135, z], 0.05, 0.02, brass))
        arms.append(cyl("Candle%d" % i, [x, 2.175, z], 0.022, 0.06, mat("Wax")))
        arms.append(ellip("Flame%d" % i, [x, 2.22, z], [0.026, 0.04, 0.026], mat("LampGlow")))
    chandelier = group("Chandelier", arms)
    return group("Lamps", [drum, cone, globe, dome, chandelier])


def room():
    # Floor and walls take taps, so a touch on bare floor or wall reaches
    # the room instead of falling through. The rug lies in the middle,
    # where furniture never stands (it keeps to the walls).
    return thing("Room", [
        box("Floor", [-2.5, -0.05, -2.5], [2.5, 0, 2.5], C, col=True),
        floors(),
        rugs(),
        box("Ceiling", [-2.5, 2.6, -2.5], [2.5, 2.65, 2.5], mat("Ceiling")),
        lamps(),
        # The builder sets this light's intensity per room.
        node("Light", [0, 2.3, 0], [55, 30, 0], components=[
            {"type": "Light", "lightType": "directional", "color": [1.0, 0.95, 0.86], "intensity": 0.45}]),
        # Just under the lowest lamp, so every lamp's underside is lit.
        node("Lamp", [0, 1.95, 0], components=[
            {"type": "Light", "lightType": "point", "color": [1.0, 0.88, 0.7], "intensity": 0.6,
             "range": 7.5}]),
    ])


def trims():
    """Wall finishes over the painted face: plain; a dado rail over a
    darker lower wall; wallpaper stripes; a picture rail under a lighter
    frieze; panelled wainscot. Rails are flat bands with a line of shadow
    under them: a box that thin would show edges finer than a pixel."""
    tint, sheen = mat("Tint"), mat("Sheen")

    def overlay(name, x0, x1, y0, y1, m, z=0.001):
        return node(name, [(x0 + x1) / 2, (y0 + y1) / 2, z], [0, 180, 0], [x1 - x0, y1 - y0, 1],
                    [renderer("quad", m)])

    def rail(name, y0, y1):
        return group(name, [overlay("Band", -2.5, 2.5, y0, y1, mat("Skirting"), 0.0015),
                            overlay("Shade", -2.5, 2.5, y0 - 0.012, y0, mat("Groove"), 0.0015)])

    dado = group("Dado", [rail("Rail", 0.88, 0.92), overlay("Lower", -2.5, 2.5, 0.08, 0.876, tint)])
    stripes = group("Stripes", [overlay("Stripe%d" % i, -2.5 + 0.25 * i + 0.02, -2.5 + 0.25 * i + 0.12, 0.08,
                                        2.54, mat("TintFaint")) for i in range(20)])
    picture = group("PictureRail", [rail("Rail", 2.2, 2.23), overlay("Frieze", -2.5, 2.5, 2.23, 2.54, sheen)])
    panels = [rail("Rail", 0.88, 0.92)]
    for i in range(10):
        x = -2.5 + 0.5 * i
        panels.append(groove("Panel%d" % i, x + 0.06, 0.16, x + 0.44, 0.8, 0.001, 0.008))
    wainscot = group("Wainscot", panels)
    return group("Trims", [group("Plain", []), dado, stripes, picture, wainscot])


def wall():
    # The face is the plane z = 0, where furniture stands; the slab lies behind.
    return thing("Wall", [
        box("Panel", [-2.5, 0, -0.1], [2.5, 2.6, 0], C, col=True),
        # Painted bands: things stand right against the face. Flat, for an
        # edge 2 mm deep would show as a broken line of pixels.
        node("Skirting", [0, 0.04, 0.002], [0, 180, 0], [5, 0.08, 1], [renderer("quad", mat("Skirting"))]),
        node("Cornice", [0, 2.57, 0.002], [0, 180, 0], [5, 0.06, 1], [renderer("quad", mat("Ceiling"))]),
        trims(),
    ])


# ---- exit ----

# The doorway: the door (hinged on the left) fills x -0.60..0.24 of the
# frame and y 0.02..1.86; casings and a corniced head frame it, and the
# dynamite hangs on the wall to its right, under the exit sign.
DOOR_X0, DOOR_X1, DOOR_TOP = -0.60, 0.24, 1.86


def exit_frame():
    w, h, d = 1.38, 1.98, 0.2
    x0, x1, top = DOOR_X0, DOOR_X1, DOOR_TOP
    trim = mat("Trim")
    return thing("ExitFrame", [
        # Jambs lined in the door's wood, a painted casing on their front.
        box("JambL", [-0.69, 0, 0], [x0, top, 0.18], C, col=True),
        box("JambR", [x1, 0, 0], [x1 + 0.09, top, 0.18], C, col=True),
        box("Lintel", [-0.69, top, 0], [x1 + 0.09, 1.94, 0.18], C, col=True),
        box("CasingL", [-0.69, 0.12, 0.18], [x0, top + 0.01, d], trim),
        box("CasingR", [x1, 0.12, 0.18], [x1 + 0.09, top + 0.01, d], trim),
        box("CasingHead", [-0.69, top + 0.01, 0.18], [x1 + 0.09, 1.94, d], trim),
        box("Cornice", [-0.69, 1.94, 0.0], [x1 + 0.09, h, d], trim, col=True),
        groove("BeadL", -0.675, 0.12, x0 - 0.015, top - 0.015, d, 0.008),
        groove("BeadR", x1 + 0.015, 0.12, x1 + 0.075, top - 0.015, d, 0.008),
        box("PlinthL", [-0.69, 0, 0.18], [x0, 0.12, d], mat("DarkWood")),
        box("PlinthR", [x1, 0, 0.18], [x1 + 0.09, 0.12, d], mat("DarkWood")),
        # The door stops: a thin bead the closed door rests against.
        box("StopL", [x0, 0.02, 0.0], [x0 + 0.012, top, 0.028], trim),
        box("StopR", [x1 - 0.012, 0.02, 0.0], [x1, top, 0.028], trim),
        box("StopHead", [x0, top - 0.012, 0.0], [x1, top, 0.028], trim),
        box("Opening", [x0, 0, 0], [x1, top, 0.002], mat("Slot")),
        box("Threshold", [x0, 0, 0.0], [x1, 0.02, d], mat("DarkWood")),
        box("SignBack", [0.36, 1.8, 0.0], [w / 2, h, 0.03], mat("Iron"), col=True),
        box("Sign", [0.37, 1.81, 0.03], [w / 2 - 0.01, h - 0.01, 0.035], mat("LedGreen")),
        canvas("SignText", [0.525, 1.89, 0.0355], FRONT, 0.3, 0.15,
               [text("Exit", 0, 0, 0.3, 0.15, 0.09, "EXIT", color=(1, 1, 1))]),
        shadow(x1 + 0.09 + 0.69, d, (x1 + 0.09 - 0.69) / 2),
        wall_shadow(x1 + 0.09 + 0.69, top, (x1 + 0.09 - 0.69) / 2, drop=0, spread=0.05),
    ])


def exit_door():
    w, h, d = DOOR_X1 - DOOR_X0, DOOR_TOP - 0.02, 0.05
    m = 0.1
    return thing("ExitDoor", [
        box("Slab", [0, 0, 0], [w, h, 0.04], C, col=True),
        box("PanelTop", [m, 1.04, 0.04], [w - m, h - 0.1, 0.046], C),
        box("PanelBottom", [m, 0.14, 0.04], [w - m, 0.9, 0.046], C),
        groove("GrooveTop", m, 1.04, w - m, h - 0.1, 0.046, 0.012),
        groove("GrooveBottom", m, 0.14, w - m, 0.9, 0.046, 0.012),
        box("Kick", [0.02, 0.02, 0.04], [w - 0.02, 0.1, 0.043], BRASS),
        cyl("Hinge0", [0.006, 0.3, 0.02], 0.012, 0.1, BRASS),
        cyl("Hinge1", [0.006, h - 0.3, 0.02], 0.012, 0.1, BRASS),
        box("Rose", [w - 0.08, 0.84, 0.04], [w - 0.04, 0.92, 0.045], BRASS),
        cyl("Knob", [w - 0.06, 0.88, 0.0475], 0.04, 0.005, BRASS, axis="z"),
        box("Lever", [w - 0.14, 0.87, 0.045], [w - 0.04, 0.89, d], BRASS),
    ])


SKY_BANDS = 8


def sky_band(i):
    """The colour of sky band i of SKY_BANDS, from the horizon up."""
    low, high = [0.86, 0.93, 1.0], [0.56, 0.75, 0.96]
    t = i / (SKY_BANDS - 1)
    return [a + (b - a) * t for a, b in zip(low, high)]


def exit_goal():
    """What the open door shows: a garden in daylight, drawn in
    perspective on layers just behind the doorway. The horizon lies near
    eye level; the path narrows to its vanishing point there."""
    w, h = 0.8, 1.82
    hx = w / 2
    horizon = 1.2
    # Narrow bands from the pale horizon up to the deeper blue, so the sky
    # grades without visible steps.
    kids = []
    top = horizon
    for i in range(SKY_BANDS):
        y1 = horizon + (h - horizon) * ((i + 1) / SKY_BANDS) ** 0.8
        kids.append(box("Sky%d" % i, [-hx, top, 0], [hx, y1, 0.004], mat("SkyBand%d" % i),
                        col=(i == 0)))
        top = y1
    kids += [
        cyl("SunHalo", [0.2, 1.6, 0.005], 0.16, 0.001, mat("SkyLow"), axis="z"),
        cyl("Sun", [0.2, 1.6, 0.006], 0.1, 0.001, mat("LampGlow"), axis="z"),
        # Far hills, cut off by the fields in front of them.
        ellip("HillL", [-0.1, horizon, 0.006], [0.56, 0.16, 0.001], mat("FarHill")),
        ellip("HillR", [0.22, horizon, 0.0065], [0.36, 0.1, 0.001], mat("FarHill")),
        box("Fields", [-hx, 0, 0.007], [hx, horizon, 0.008], mat("GrassGlow"), col=True),
        box("FarField", [-hx, horizon - 0.06, 0.008], [hx, horizon, 0.0085], mat("FarHill")),
    ]
    # The path: strips that narrow and thin towards the horizon, their
    # stepped edges hidden under a straight border on each side.
    n = 16
    near, far = 0.26, 0.012
    top = horizon - 0.06
    for i in range(n):
        f0, f1 = i / n, (i + 1) / n
        # Equal steps along the ground look shorter farther away.
        y0, y1 = top * (1 - (1 - f0) ** 1.6), top * (1 - (1 - f1) ** 1.6)
        half = near + (far - near) * (y0 + y1) / 2 / top
        kids.append(box("Path%d" % i, [-half, y0, 0.0085], [half, y1, 0.009], mat("SandGlow")))
    import math
    ang = math.degrees(math.atan2(near - far, top))
    length = math.hypot(near - far, top)
    for side, sgn in (("L", 1), ("R", -1)):
        cx = sgn * (near + far) / 2
        kids.append(node("Edge" + side, [cx, top / 2 + 0.004, 0.0095], [0, 0, sgn * ang],
                         [0.024, length - 0.008, 0.0005], [renderer("box", mat("PathEdge"))]))
    # Trees beside the path, the far one smaller.
    for name, x, base, size in (("TreeNear", -0.26, 0.25, 0.5), ("TreeFar", 0.2, 0.92, 0.2)):
        kids.append(box(name + "Trunk", [x - 0.012 * size / 0.5, base, 0.01],
                        [x + 0.012 * size / 0.5, base + size * 0.6, 0.0105], mat("BarkGlow")))
        kids.append(ellip(name + "Crown", [x, base + size * 0.75, 0.011], [size * 0.55, size * 0.6, 0.001],
                          mat("LeafGlow")))
    kids.append(box("Step", [-hx, 0, 0.0], [hx, 0.03, 0.02], mat("DarkWood")))
    return thing("Exit", kids)


# ---- drawers ----

# Rails between drawers stop short of the drawer fronts, so each front
# reads as a panel of its own and a lock on it is seen to belong to it.
RECESS_DESK = 0.06 + 0.5 - 0.008 - 0.012
RECESS_DRESSER = 0.04 + 0.42 - 0.008 - 0.012
RECESS_NIGHT = 0.04 + 0.34 - 0.008 - 0.012

def drawer(name, w, h, d, handle="bar"):
    """A drawer: front panel with a handle, and a tray behind it."""
    t = 0.012
    front = d - 0.008
    kids = [
        box("Front", [-w / 2, 0, front - 0.012], [w / 2, h, front], C, col=True),
        groove("Bevel", -w / 2 + 0.015, 0.015, w / 2 - 0.015, h - 0.015, front, 0.004),
        box("Bottom", [-w / 2 + t, 0, 0], [w / 2 - t, t, front - 0.012], INSIDE, col=True),
        box("SideL", [-w / 2, 0, 0], [-w / 2 + t, h * 0.75, front - 0.012], INSIDE, col=True),
        box("SideR", [w / 2 - t, 0, 0], [w / 2, h * 0.75, front - 0.012], INSIDE, col=True),
        box("Back", [-w / 2 + t, 0, 0], [w / 2 - t, h * 0.75, t], INSIDE, col=True),
    ]
    # Near the top, above the lock that a drawer may carry on its front.
    hy = h - (0.025 if handle == "bar" else 0.018)
    if handle == "bar":
        hw = min(0.16, w * 0.35)
        kids += [
            boxc("Handle", [0, hy, d - 0.002], [hw, 0.014, 0.004], BRASS),
            box("PostL", [-hw / 2, hy - 0.006, front], [-hw / 2 + 0.01, hy + 0.006, d - 0.004], BRASS),
            box("PostR", [hw / 2 - 0.01, hy - 0.006, front], [hw / 2, hy + 0.006, d - 0.004], BRASS),
        ]
    else:
        kids.append(cyl("Knob", [0, hy, front + 0.004], 0.025, 0.008, BRASS, axis="z"))
    return thing(name, kids)


# ---- bodies ----

def desk():
    W, H, D = 1.18, 0.75, 0.58
    x0, x1 = 0.16, 0.56  # the drawer pedestal
    kids = [
        box("Top", [-W / 2, 0.71, 0], [W / 2, H, D], C, col=True),
        box("TopEdge", [-W / 2, 0.705, D - 0.01], [W / 2, 0.71, D], mat("DarkWood")),
        box("PanelL", [-W / 2 + 0.01, 0, 0.01], [-W / 2 + 0.04, 0.705, D - 0.01], C, col=True),
        box("PedestalOut", [x1, 0, 0], [x1 + 0.03, 0.705, D - 0.01], C, col=True),
        box("PedestalIn", [x0 - 0.03, 0, 0], [x0, 0.705, D - 0.01], C, col=True),
        box("Plinth", [x0, 0, 0.02], [x1, 0.04, D - 0.02], C),
        box("Back", [-W / 2 + 0.04, 0.3, 0], [x1, 0.705, 0.02], C, col=True),
        box("Apron", [-W / 2 + 0.04, 0.64, D - 0.04], [x0 - 0.03, 0.705, D - 0.02], C, col=True),
        box("PedestalBack", [x0, 0.04, 0], [x1, 0.705, 0.05], INSIDE),
        shadow(W, D),
        wall_shadow(W, 0.7, drop=0, spread=0.05),
    ]
    for i, y in enumerate([0.24, 0.44, 0.64]):
        kids.append(box("Rail%d" % i, [x0, y, 0.05], [x1, y + 0.02, RECESS_DESK], C))
    return thing("Desk", kids)


def dresser():
    W, H, D = 0.88, 0.98, 0.48
    kids = [
        box("Top", [-W / 2, 0.94, 0], [W / 2, H, D], C, col=True),
        box("SideL", [-W / 2, 0, 0], [-0.4, 0.94, D - 0.01], C, col=True),
        box("SideR", [0.4, 0, 0], [W / 2, 0.94, D - 0.01], C, col=True),
        box("Back", [-0.4, 0, 0], [0.4, 0.94, 0.035], INSIDE, col=True),
        box("Plinth", [-0.4, 0, 0.035], [0.4, 0.05, D - 0.02], mat("DarkWood"), col=True),
        shadow(W, D),
        wall_shadow(W, H * 0.9, drop=0, spread=0.05),
    ]
    for i, y in enumerate([0.25, 0.48, 0.71]):
        kids.append(box("Rail%d" % i, [-0.4, y, 0.035], [0.4, y + 0.03, RECESS_DRESSER], C))
    return thing("Dresser", kids)


def night_stand():
    W, H, D = 0.48, 0.58, 0.4
    kids = [
        box("Top", [-W / 2, 0.56, 0], [W / 2, H, D], C, col=True),
        box("SideL", [-W / 2, 0.06, 0], [-0.21, 0.56, D - 0.01], C, col=True),
        box("SideR", [0.21, 0.06, 0], [W / 2, 0.56, D - 0.01], C, col=True),
        box("Back", [-0.21, 0.06, 0], [0.21, 0.56, 0.035], INSIDE, col=True),
        box("Shelf", [-0.21, 0.06, 0.035], [0.21, 0.08, D - 0.01], C, col=True),
        box("Rail", [-0.21, 0.2, 0.035], [0.21, 0.22, RECESS_NIGHT], C, col=True),
        box("Rail1", [-0.21, 0.38, 0.035], [0.21, 0.4, RECESS_NIGHT], C),
        shadow(W, D),
        wall_shadow(W, H * 0.9, drop=0, spread=0.05),
    ]
    for i, (x, z) in enumerate([(-0.215, 0.015), (0.215, 0.015), (-0.215, D - 0.025), (0.215, D - 0.025)]):
        kids.append(box("Leg%d" % i, [x - 0.025, 0, z - 0.015], [x + 0.025, 0.06, z + 0.025], mat("DarkWood")))
    return thing("NightStand", kids)


def cabinet():
    W, H, D = 0.88, 1.1, 0.45
    kids = [
        box("Top", [-W / 2, 1.06, 0], [W / 2, H, D], C, col=True),
        box("SideL", [-W / 2, 0, 0], [-0.43, 1.06, 0.43], C, col=True),
        box("SideR", [0.43, 0, 0], [W / 2, 1.06, 0.43], C, col=True),
        box("Back", [-0.43, 0, 0], [0.43, 1.06, 0.02], INSIDE, col=True),
        box("Plinth", [-0.43, 0, 0.02], [0.43, 0.05, 0.43], mat("DarkWood"), col=True),
        box("Divider", [-0.01, 0.05, 0.02], [0.01, 0.25, 0.43], C),
        box("Floor", [-0.43, 0.26, 0.02], [0.43, 0.31, 0.43], C, col=True),
        box("Shelf", [-0.43, 0.67, 0.02], [0.43, 0.69, 0.41], C),
        box("Inside", [-0.43, 0.31, 0.02], [0.43, 1.06, 0.025], INSIDE),
        shadow(W, D),
        wall_shadow(W, H * 0.9, drop=0, spread=0.05),
    ]
    return thing("Cabinet", kids)


def door(name, w, h, d, right, knob_y, panel=True, glass=False):
    """A hinged door; a left door extends along +x from its hinge, a right
    one along -x."""
    s = -1 if right else 1

    def X(a, b):
        lo, hi = sorted([s * a, s * b])
        return lo, hi

    def bx(nm, xa, xb, y0, y1, z0, z1, m, col=False):
        lo, hi = X(xa, xb)
        return box(nm, [lo, y0, z0], [hi, y1, z1], m, col)

    t = d * 0.7
    kids = [bx("Slab", 0, w, 0, h, 0, t, C, col=True)]
    if glass:
        kids[0] = bx("FrameB", 0, w, 0, 0.06, 0, t, C, col=True)
        kids += [bx("FrameT", 0, w, h - 0.06, h, 0, t, C, col=True),
                 bx("FrameH", 0, 0.05, 0.06, h - 0.06, 0, t, C, col=True),
                 bx("FrameE", w - 0.05, w, 0.06, h - 0.06, 0, t, C, col=True),
                 bx("Glass", 0.05, w - 0.05, 0.06, h - 0.06, t * 0.4, t * 0.6, mat("Glass"), col=True)]
    elif panel:
        m = 0.05
        kids.append(bx("Panel", m, w - m, m, h - m, t, d * 0.85, C))
        kids.append(bx("Inset", m + 0.015, w - m - 0.015, m + 0.015, h - m - 0.015, d * 0.85, d * 0.9,
                       C))
        lo, hi = X(m, w - m)
        kids.append(groove("Groove", lo, m, hi, h - m, d * 0.85, 0.008))
    kids += [
        cyl("Hinge0", [s * 0.005, h * 0.12, t / 2], 0.01, min(0.08, h * 0.12), BRASS),
        cyl("Hinge1", [s * 0.005, h * 0.88, t / 2], 0.01, min(0.08, h * 0.12), BRASS),
    ]
    hl = min(0.12, h * 0.2)
    kids.append(cyl("Handle", [s * (w - 0.03), knob_y, d - 0.006], 0.012, hl, BRASS))
    kids.append(box("HandlePosts", [s * (w - 0.03) - 0.004, knob_y - hl / 2 + 0.01, t],
                    [s * (w - 0.03) + 0.004, knob_y + hl / 2 - 0.01, d - 0.004], BRASS))
    return thing(name, kids)


def wardrobe():
    W, H, D = 1.18, 1.98, 0.48
    kids = [
        box("Top", [-W / 2, 1.94, 0], [W / 2, H, D], C, col=True),
        box("SideL", [-W / 2, 0, 0], [-0.565, 1.94, 0.46], C, col=True),
        box("SideR", [0.565, 0, 0], [W / 2, 1.94, 0.46], C, col=True),
        box("Back", [-0.565, 0.04, 0], [0.565, 1.94, 0.02], INSIDE, col=True),
        box("Plinth", [-0.565, 0, 0], [0.565, 0.04, 0.46], mat("DarkWood"), col=True),
        box("Floor", [-0.565, 0.04, 0.02], [0.565, 0.06, 0.46], C, col=True),
        box("Divider", [-0.02, 0.06, 0.02], [0.02, 1.94, 0.46], C, col=True),
        box("ShelfL", [-0.565, 1.46, 0.02], [-0.02, 1.5, 0.46], C, col=True),
        box("ShelfR", [0.02, 1.46, 0.02], [0.565, 1.5, 0.46], C, col=True),
        cyl("RailL", [-0.29, 0.74, 0.4], 0.02, 0.54, CHROME, axis="x"),
        cyl("RailR", [0.29, 0.74, 0.4], 0.02, 0.54, CHROME, axis="x"),
        shadow(W, D),
        wall_shadow(W, H - 0.1, drop=0, spread=0.05),
    ]
    return thing("Wardrobe", kids)


def bookshelf():
    W, H, D = 0.78, 1.78, 0.35
    kids = [
        box("SideL", [-W / 2, 0, 0], [-0.36, H, D], C, col=True),
        box("SideR", [0.36, 0, 0], [W / 2, H, D], C, col=True),
        box("Back", [-0.36, 0, 0], [0.36, 1.72, 0.02], INSIDE, col=True),
        box("Plinth", [-0.36, 0, 0.02], [0.36, 0.03, D - 0.01], mat("DarkWood"), col=True),
        box("Board0", [-0.36, 0.03, 0.02], [0.36, 0.05, D], C, col=True),
        box("Top", [-0.36, 1.72, 0], [0.36, H, D], C, col=True),
        shadow(W, D),
        wall_shadow(W, H - 0.1, drop=0, spread=0.05),
    ]
    for i, y in enumerate([0.43, 0.86, 1.29]):
        kids.append(box("Board%d" % (i + 1), [-0.36, y, 0.02], [0.36, y + 0.05, D], C, col=True))
    return thing("Bookshelf", kids)


def chest():
    W, H, D = 0.78, 0.5, 0.45
    kids = [
        box("Bottom", [-0.36, 0, 0.03], [0.36, 0.04, 0.42], INSIDE, col=True),
        box("Front", [-W / 2, 0, 0.42], [W / 2, 0.42, 0.445], C, col=True),
        box("Back", [-W / 2, 0, 0], [W / 2, 0.42, 0.03], C, col=True),
        box("SideL", [-W / 2, 0, 0.03], [-0.36, 0.42, 0.42], C, col=True),
        box("SideR", [0.36, 0, 0.03], [W / 2, 0.42, 0.42], C, col=True),
        box("BandL", [-0.29, 0.0, 0.445], [-0.25, 0.42, D], BRASS),
        box("BandR", [0.25, 0.0, 0.445], [0.29, 0.42, D], BRASS),
        box("Foot", [-W / 2, 0, 0.445], [W / 2, 0.03, D - 0.001], mat("DarkWood")),
        shadow(W, D),
        wall_shadow(W, H * 0.9, drop=0, spread=0.05),
    ]
    return thing("Chest", kids)


def chest_lid():
    W, H, D = 0.78, 0.08, 0.45
    return thing("ChestLid", [
        box("Lid", [-W / 2, 0, 0], [W / 2, 0.06, D - 0.005], C, col=True),
        box("Crown", [-W / 2 + 0.02, 0.06, 0.02], [W / 2 - 0.02, 0.072, D - 0.02], C),
        box("BandL", [-0.29, 0.06, 0], [-0.25, H, D], BRASS),
        box("BandR", [0.25, 0.06, 0], [0.29, H, D], BRASS),
        box("Lip", [-W / 2, 0.0, D - 0.005], [W / 2, 0.06, D], mat("DarkWood")),
    ])


def safe():
    W, H, D = 0.47, 0.58, 0.47
    kids = [
        box("SideL", [-W / 2, 0.02, 0], [-0.2, H, D], C, col=True),
        box("SideR", [0.2, 0.02, 0], [W / 2, H, D], C, col=True),
        box("Top", [-0.2, 0.53, 0], [0.2, H, D], C, col=True),
        box("Base", [-0.2, 0.02, 0], [0.2, 0.07, D], C, col=True),
        box("Back", [-0.2, 0.07, 0], [0.2, 0.53, 0.04], INSIDE, col=True),
        box("Shelf", [-0.2, 0.29, 0.04], [0.2, 0.305, 0.43], mat("Iron")),
        box("Lining", [-0.2, 0.07, 0.04], [0.2, 0.075, 0.44], mat("Plate")),
        shadow(W, D),
        wall_shadow(W, H * 0.9, drop=0, spread=0.05),
    ]
    for i, (x, z) in enumerate([(-0.2, 0.04), (0.2, 0.04), (-0.2, 0.43), (0.2, 0.43)]):
        kids.append(cyl("Foot%d" % i, [x, 0.01, z], 0.05, 0.02, IRON))
    return thing("Safe", kids)


def armchair():
    W, H, D = 0.78, 0.85, 0.58
    kids = [
        box("Base", [-0.26, 0.1, 0.1], [0.26, 0.3, 0.56], C, col=True),
        box("Seat", [-0.26, 0.3, 0.12], [0.26, 0.42, 0.57], C, col=True),
        box("Back", [-0.3, 0.1, 0.0], [0.3, 0.78, 0.12], C, col=True),
        cyl("BackRoll", [0, 0.79, 0.06], 0.12, 0.6, C, axis="x"),
        box("ArmL", [-W / 2, 0.1, 0.0], [-0.26, 0.56, D - 0.02], C, col=True),
        box("ArmR", [0.26, 0.1, 0.0], [W / 2, 0.56, D - 0.02], C, col=True),
        cyl("ArmRollL", [-0.325, 0.56, (D - 0.02) / 2], 0.13, D - 0.02, C, axis="z"),
        cyl("ArmRollR", [0.325, 0.56, (D - 0.02) / 2], 0.13, D - 0.02, C, axis="z"),
        box("Piping", [-0.26, 0.29, 0.565], [0.26, 0.3, D], mat("DarkWood")),
        shadow(W, D),
    ]
    for i, (x, z) in enumerate([(-0.34, 0.05), (0.34, 0.05), (-0.34, 0.51), (0.34, 0.51)]):
        kids.append(cyl("Leg%d" % i, [x, 0.05, z], 0.04, 0.1, mat("DarkWood")))
    return thing("ArmChair", kids)


def chair():
    W, H, D = 0.44, 0.9, 0.44
    kids = [
        box("Seat", [-W / 2, 0.42, 0], [W / 2, 0.46, D], C, col=True),
        box("Cushion", [-0.19, 0.46, 0.05], [0.19, 0.48, D - 0.03], mat("Interior")),
        box("Rail", [-0.18, 0.6, 0.005], [0.18, 0.66, 0.035], C, col=True),
        box("Crest", [-W / 2, 0.8, 0.0], [W / 2, H, 0.04], C, col=True),
        box("Splat", [-0.04, 0.46, 0.01], [0.04, 0.8, 0.03], C),
        shadow(W, D),
    ]
    for i, (x, z) in enumerate([(-0.2, 0.02), (0.2, 0.02)]):
        kids.append(box("Post%d" % i, [x - 0.02, 0, z - 0.02], [x + 0.02, 0.8, z + 0.02], C, col=True))
    for i, (x, z) in enumerate([(-0.2, 0.42), (0.2, 0.42)]):
        kids.append(box("Leg%d" % i, [x - 0.02, 0, z - 0.02], [x + 0.02, 0.42, z + 0.02], C, col=True))
    return thing("Chair", kids)


def plant():
    R = 0.19
    kids = [
        cyl("Pot", [0, 0.13, R], 0.26, 0.26, mat("Terracotta"), col=True),
        cyl("Rim", [0, 0.27, R], 0.3, 0.04, mat("Terracotta")),
        cyl("Soil", [0, 0.29, R], 0.24, 0.01, mat("Soil")),
        cyl("Stem", [0, 0.5, R], 0.025, 0.42, mat("DarkWood")),
        ellip("Crown", [0, 0.8, R], [0.38, 0.44, 0.38], C, col=True),
        ellip("LeafL", [-0.08, 0.62, R + 0.02], [0.22, 0.26, 0.22], C),
        ellip("LeafR", [0.08, 0.7, R - 0.04], [0.22, 0.28, 0.22], C),
        ellip("LeafTop", [0.02, 0.98, R + 0.02], [0.24, 0.24, 0.24], C),
        ellip("LeafFront", [0.0, 0.76, R + 0.08], [0.2, 0.22, 0.2], mat("Leaf")),
        shadow(0.3, 0.3, 0, R, round=True),
    ]
    return thing("Plant", kids)


def floor_lamp():
    R = 0.19
    return thing("FloorLamp", [
        cyl("Base", [0, 0.015, R], 0.28, 0.03, C, col=True),
        cyl("Pole", [0, 0.67, R], 0.025, 1.28, C, col=True),
        cyl("Collar", [0, 1.32, R], 0.05, 0.04, BRASS),
        cyl("Shade", [0, 1.44, R], 0.38, 0.28, mat("LampShade"), col=True),
        cyl("ShadeRimT", [0, 1.575, R], 0.38, 0.01, mat("Brass")),
        cyl("ShadeRimB", [0, 1.305, R], 0.38, 0.01, mat("Brass")),
        sphere("Bulb", [0, 1.32, R], 0.09, mat("LampGlow")),
        shadow(0.3, 0.3, 0, R, round=True),
    ])


def waste_bin():
    import math
    kids = []
    a = 0.14  # apothem of the octagon
    side = 2 * a * math.tan(math.pi / 8)
    for i in range(8):
        ang = 45 * i
        r = math.radians(ang)
        cx, cz = (a - 0.004) * math.sin(r), (a - 0.004) * math.cos(r)
        # Colliders on the staves only: what lies inside stays touchable.
        kids.append(node("Stave%d" % i, [cx, 0.17, 0.14 + cz], [0, ang, 0], [side, 0.34, 0.008],
                         [renderer("box", C), collider()]))
        # A rolled metal lip and foot band, so a bin in a dark colour still
        # reads as a bin and not as a plain cylinder.
        lx, lz = (a - 0.0045) * math.sin(r), (a - 0.0045) * math.cos(r)
        kids.append(node("Lip%d" % i, [lx, 0.3345, 0.14 + lz], [0, ang, 0], [side, 0.016, 0.012],
                         [renderer("box", CHROME)]))
        kids.append(node("Band%d" % i, [lx, 0.012, 0.14 + lz], [0, ang, 0], [side, 0.024, 0.012],
                         [renderer("box", CHROME)]))
    kids += [
        cyl("Bottom", [0, 0.01, 0.14], 0.26, 0.02, C),
        cyl("Inside", [0, 0.021, 0.14], 0.24, 0.002, mat("Iron")),
        shadow(0.28, 0.28, 0, 0.14, round=True),
    ]
    return thing("Bin", kids)


def build(write):
    write("Prefabs", "Room", room())
    write("Prefabs", "Wall", wall())
    write("Prefabs", "ExitFrame", exit_frame())
    write("Prefabs", "ExitDoor", exit_door())
    write("Prefabs", "Exit", exit_goal())
    write("Prefabs", "Desk", desk())
    write("Prefabs", "DeskDrawer", drawer("DeskDrawer", 0.4, 0.18, 0.5))
    write("Prefabs", "Dresser", dresser())
    write("Prefabs", "DresserDrawer", drawer("DresserDrawer", 0.8, 0.2, 0.42))
    write("Prefabs", "NightStand", night_stand())
    write("Prefabs", "NightStandDrawer", drawer("NightStandDrawer", 0.42, 0.16, 0.34, "knob"))
    write("Prefabs", "Cabinet", cabinet())
    write("Prefabs", "CabinetDoorL", door("CabinetDoorL", 0.43, 0.76, 0.02, False, 0.55))
    write("Prefabs", "CabinetDoorR", door("CabinetDoorR", 0.43, 0.76, 0.02, True, 0.55))
    write("Prefabs", "CabinetDrawer", drawer("CabinetDrawer", 0.42, 0.2, 0.38, "knob"))
    write("Prefabs", "Wardrobe", wardrobe())
    write("Prefabs", "WardrobeDoorL", door("WardrobeDoorL", 0.58, 1.9, 0.02, False, 1.25))
    write("Prefabs", "WardrobeDoorR", door("WardrobeDoorR", 0.58, 1.9, 0.02, True, 1.25))
    write("Prefabs", "Bookshelf", bookshelf())
    write("Prefabs", "Chest", chest())
    write("Prefabs", "ChestLid", chest_lid())
    write("Prefabs", "Safe", safe())
    write("Prefabs", "ArmChair", armchair())
    write("Prefabs", "Chair", chair())
    write("Prefabs", "Plant", plant())
    write("Prefabs", "FloorLamp", floor_lamp())
    write("Prefabs", "Bin", waste_bin())
