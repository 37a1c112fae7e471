"""Helpers that describe thing templates as trees of primitive meshes.

Every helper returns one template object (a dict in the engine's template
format). Positions are in the thing's own frame: the origin is the centre of
the bottom rear edge, +Y up, front towards +Z, metres.
"""

import json
import math
import os

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")

# Set to a list by a check run: write() then compares instead of writing and
# notes here every file whose content differs from what it would write.
STALE = None

COLOURABLE = "Materials/DefaultMaterial"


def mat(name):
    """A fixed part material (never recoloured by the room builder)."""
    return "Materials/Parts/" + name


def _num(v):
    v = round(float(v), 5)
    if v == int(v):
        return int(v)
    return v


def _vec(v):
    return [_num(x) for x in v]


def node(name, pos=None, rot=None, scale=None, components=None, children=None, **extra):
    n = {"name": name}
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        n["position"] = _vec(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        n["rotation"] = _vec(rot)
    if scale is not None:
        n["scale"] = _vec(scale)
    n.update(extra)
    if components:
        n["components"] = components
    if children:
        n["children"] = [c for c in children if c is not None]
    return n


def renderer(mesh, material):
    return {"type": "MeshRenderer", "mesh": mesh, "material": material}


def collider(center=None, size=None):
    c = {"type": "BoxCollider"}
    if center is not None:
        c["center"] = _vec(center)
    if size is not None:
        c["size"] = _vec(size)
    return c


def box(name, lo, hi, material, col=False, rot=None):
    """An axis-aligned box from corner `lo` to corner `hi` (before `rot`,
    which turns it about its centre)."""
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    size = [abs(b - a) for a, b in zip(lo, hi)]
    comps = [renderer("box", material)]
    if col:
        comps.append(collider())
    return node(name, centre, rot, size, comps)


def boxc(name, centre, size, material, col=False, rot=None):
    comps = [renderer("box", material)]
    if col:
        comps.append(collider())
    return node(name, centre, rot, size, comps)


_AXIS_ROT = {"y": None, "x": [0, 0, 90], "z": [90, 0, 0]}


def cyl(name, centre, diameter, length, material, axis="y", col=False, rot=None):
    """A cylinder of `diameter` whose axis (`axis`) is `length` long."""
    r = rot if rot is not None else _AXIS_ROT[axis]
    comps = [renderer("cylinder", material)]
    if col:
        comps.append(collider())
    return node(name, centre, r, [diameter, length, diameter], comps)


def ellip(name, centre, size, material, col=False, rot=None):
    comps = [renderer("sphere", material)]
    if col:
        comps.append(collider())
    return node(name, centre, rot, size, comps)


def sphere(name, centre, diameter, material, col=False):
    return ellip(name, centre, [diameter] * 3, material, col)


# Soft shadows are a few nested layers of one faint material: where they
# overlap they add up, so the shadow is darkest at the contact and fades
# out over `spread` (the renderer draws no textures on meshes).
SHADOW_LAYERS = 6


def shadow(w, d, cx=0.0, cz=None, name="Shadow", y=0.002, spread=None, round=False):
    """A contact shadow on the floor under a `w` x `d` footprint, as cast
    by light from above: centred under the thing, fading out all round."""
    if cz is None:
        cz = d / 2
    if spread is None:
        spread = min(0.06, 0.25 * min(w, d))
    layers = []
    for k in range(SHADOW_LAYERS):
        grow = 2 * spread * k / (SHADOW_LAYERS - 1)
        size = [w + grow, 1, d + grow]
        at = [cx, y + 0.0001 * k, cz]
        if round:
            layers.append(node("L%d" % k, at, None, [size[0], 0.0002, size[2]],
                               [renderer("cylinder", mat("ShadowLayer"))]))
        else:
            layers.append(node("L%d" % k, at, None, size, [renderer("plane", mat("ShadowLayer"))]))
    return group(name, layers)


def wall_shadow(w, h, cx=0.0, cy=None, name="RShadow", z=0.003, drop=0.02, spread=0.04):
    """A soft shadow on the wall behind a `w` x `h` face centred at (cx, cy):
    light from above drops it below the thing and spreads it to the sides
    and downwards, never above its top."""
    if cy is None:
        cy = h / 2
    layers = []
    for k in range(SHADOW_LAYERS):
        g = spread * k / (SHADOW_LAYERS - 1)
        x0, x1 = cx - w / 2 - g, cx + w / 2 + g
        y0, y1 = cy - h / 2 - drop - g, cy + h / 2 - drop + g / 4
        layers.append(node("L%d" % k, [(x0 + x1) / 2, (y0 + y1) / 2, z], [0, 180, 0], [x1 - x0, y1 - y0, 1],
                           [renderer("quad", mat("ShadowLayer"))]))
    return group(name, layers)


def group(name, children, pos=None, rot=None, scale=None, components=None):
    return node(name, pos, rot, scale, components, children)


def thing(name, children, components=None, **extra):
    t = {"kind": "template", "name": name}
    t.update(extra)
    if components:
        t["components"] = components
    t["children"] = [c for c in children if c is not None]
    return t


# ---- text on things: a world-space canvas ----

# Canvas units per metre. Fonts rasterise at their size in canvas units, so a
# fine unit keeps glyphs sharp when the camera comes close.
UNITS = 4000.0


def canvas(name, pos, rot, w, h, children):
    """A world-space canvas `w` x `h` metres centred at `pos`, whose face
    looks along the direction `rot` turns -Z into."""
    s = 1.0 / UNITS
    return {
        "name": name,
        "layer": 0,
        "position": _vec(pos),
        "rotation": _vec(rot),
        "scale": [s, s, s],
        "rect": {"sizeDelta": _vec([w * UNITS, h * UNITS])},
        "components": [{"type": "Canvas", "renderMode": "worldSpace"}],
        "children": children,
    }


def text(name, cx, cy, w, h, size, content="", font=None, color=(0.08, 0.07, 0.06), best=True,
         style="bold"):
    """A text label inside a canvas, centred at (cx, cy) metres from the
    canvas centre, `size` the glyph height in metres."""
    comp = {
        "type": "Text",
        "text": content,
        "fontSize": int(round(size * UNITS)),
        "alignment": "middleCenter",
        "color": _vec(list(color)),
        "raycastTarget": False,
        "horizontalOverflow": "wrap",
        "verticalOverflow": "overflow",
        "fontStyle": style,
    }
    if best:
        comp["bestFit"] = True
        comp["minSize"] = max(4, int(round(size * UNITS * 0.25)))
        comp["maxSize"] = int(round(size * UNITS))
    if font:
        comp["font"] = font
    return {
        "name": name,
        "layer": 0,
        "rect": {
            "anchorMin": [0.5, 0.5],
            "anchorMax": [0.5, 0.5],
            "sizeDelta": _vec([w * UNITS, h * UNITS]),
            "anchoredPosition": _vec([cx * UNITS, cy * UNITS]),
        },
        "components": [comp],
    }


def image(name, cx, cy, w, h, color=(1, 1, 1)):
    return {
        "name": name,
        "layer": 0,
        "rect": {
            "anchorMin": [0.5, 0.5],
            "anchorMax": [0.5, 0.5],
            "sizeDelta": _vec([w * UNITS, h * UNITS]),
            "anchoredPosition": _vec([cx * UNITS, cy * UNITS]),
        },
        "components": [{"type": "Image", "color": _vec(list(color)), "raycastTarget": False}],
    }


FRONT = [0, 180, 0]  # a canvas facing +Z, read from the front
TOP = [90, 0, 0]  # a canvas lying on a top, read with +Z up


# ---- tweens ----

def tween(kind, label="Unlock", **fields):
    t = {"type": "Tween", "tween": kind, "label": label, "play": False}
    for k, v in fields.items():
        t[k] = _vec(v) if isinstance(v, (list, tuple)) else v
    return t


# ---- bounds, to check the sizes while authoring ----

def _euler(rot):
    """Rotation matrix for Euler degrees applied Z, then X, then Y."""
    if not rot:
        return [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    x, y, z = (math.radians(a) for a in rot)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    return _mul(ry, _mul(rx, rz))


def _mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def _apply(m, t, p):
    return [sum(m[i][k] * p[k] for k in range(3)) + t[i] for i in range(3)]


_CUBE = [[x, y, z] for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (-0.5, 0.5)]
_CORNERS = {
    "box": _CUBE,
    "cylinder": _CUBE,
    "sphere": _CUBE,
    "plane": [[x, 0, z] for x in (-0.5, 0.5) for z in (-0.5, 0.5)],
    "quad": [[x, y, 0] for x in (-0.5, 0.5) for y in (-0.5, 0.5)],
}


def bounds(obj, m=None, t=None, skip=("Shadow", "RShadow")):
    """World AABB of the meshes below `obj` (shadows left out)."""
    if m is None:
        m, t = [[1, 0, 0], [0, 1, 0], [0, 0, 1]], [0, 0, 0]
    lo, hi = [1e9] * 3, [-1e9] * 3
    if obj.get("name") in skip:
        return lo, hi
    if "rect" in obj:  # UI draws no mesh
        return lo, hi
    pos = obj.get("position", [0, 0, 0])
    r = _euler(obj.get("rotation"))
    s = obj.get("scale", [1, 1, 1])
    rs = [[r[i][j] * s[j] for j in range(3)] for i in range(3)]
    m2 = _mul(m, rs)
    t2 = _apply(m, t, pos)
    for c in obj.get("components", []):
        if c.get("type") != "MeshRenderer" or c.get("mesh") == "none":
            continue
        for p in _CORNERS[c.get("mesh", "box")]:
            w = _apply(m2, t2, p)
            for i in range(3):
                lo[i] = min(lo[i], w[i])
                hi[i] = max(hi[i], w[i])
    # Children inherit the scale of their parent (no shear in practice).
    child_m = _mul(m, rs)
    for ch in obj.get("children", []):
        if "template" in ch:
            continue
        a, b = bounds(ch, child_m, t2, skip)
        for i in range(3):
            lo[i] = min(lo[i], a[i])
            hi[i] = max(hi[i], b[i])
    return lo, hi


def write(folder, name, obj):
    path = os.path.join(ASSETS, folder, name + ".json")
    text = dumps(obj) + "\n"
    if STALE is not None:
        try:
            with open(path, encoding="utf-8") as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            STALE.append(os.path.relpath(path, ASSETS))
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def dumps(obj):
    """JSON with short arrays and small objects on one line."""
    return _dump(obj, 0)


def _flat(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def _dump(v, ind):
    pad = "  " * ind
    flat = _flat(v)
    if len(flat) + len(pad) <= 100 and not (isinstance(v, dict) and "children" in v):
        return flat
    if isinstance(v, dict):
        items = [pad + "  " + json.dumps(k) + ": " + _dump(x, ind + 1).lstrip() for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        items = [pad + "  " + _dump(x, ind + 1).lstrip() for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return flat


def groove(name, x0, y0, x1, y1, z, w=0.006):
    """A thin darkened outline on a face at depth z: panels and drawer
    fronts read against a body of the same colour."""
    g = mat("Groove")
    t = 0.0008
    return group(name, [
        box("T", [x0, y1 - w, z], [x1, y1, z + t], g),
        box("B", [x0, y0, z], [x1, y0 + w, z + t], g),
        box("L", [x0, y0 + w, z], [x0 + w, y1 - w, z + t], g),
        box("R", [x1 - w, y0 + w, z], [x1, y1 - w, z + t], g),
    ])
