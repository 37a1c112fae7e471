"""Writes the thing templates, materials and the picture font's glyph table
under assets/, and checks every template's extent against its kind's size.

    python3 scripts/content/make_prefabs.py
    python3 scripts/content/make_prefabs.py --check

--check writes nothing: it fails, naming them, when committed files differ
from what the generator writes, or when a template's extent is off.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

import furniture  # noqa: E402
import materials  # noqa: E402
import prefab_lib  # noqa: E402

MODULES = [furniture]
for extra in ("hangings", "locks", "items"):
    try:
        MODULES.append(__import__(extra))
    except ImportError:
        pass

written = {}
MERGED = {}


def with_parts(kind_name, obj):
    """Adds the catalogue's fixed parts of a kind, for previews."""
    kind = MERGED.get(kind_name, {})
    kids = []
    for part in kind.get("Parts", []):
        pname = part.get("Thing")
        pk = MERGED.get(pname, {})
        shape = pk.get("Shape", pname)
        if shape not in written:
            continue
        child = {"template": "Prefabs/" + shape, "name": pname, "position": part.get("Pos", [0, 0, 0])}
        if "Rot" in part:
            child["rotation"] = part["Rot"]
        if "Scl" in part:
            child["scale"] = part["Scl"]
        with_parts(pname, child)
        kids.append(child)
    if kids:
        obj["children"] = kids
    return obj


def write(folder, name, obj):
    written[name] = obj
    prefab_lib.write(folder, name, obj)


def expected(kind, size):
    """The box a template fills, by the catalogue's origin convention."""
    w, h, d = size
    lo, hi = [-w / 2, 0, 0], [w / 2, h, d]
    rot = kind.get("Open", {}).get("Rot", [0, 0, 0])
    if rot[1] < 0:
        lo[0], hi[0] = 0, w
    elif rot[1] > 0:
        lo[0], hi[0] = -w, 0
    # A kind raised by its whole height hangs down from its place.
    if kind.get("Offset", [0, 0, 0])[1] >= h:
        lo[1], hi[1] = -h, 0
    return lo, hi


def main():
    materials.build()
    for m in MODULES:
        m.build(write)
    cat = json.load(open(os.path.join(prefab_lib.ASSETS, "Data", "masterJson.json")))
    things = cat["Things"]
    merged = MERGED
    for name, rec in things.items():
        base = dict(merged.get(rec.get("Class"), {})) if "Class" in rec else {}
        base.update(rec)
        merged[name] = base
    bad = 0
    for name, kind in merged.items():
        shape = kind.get("Shape", name)
        if shape not in written:
            print("missing template", shape)
            bad += 1
            continue
        if "Size" not in kind or name == "Wall":
            continue
        lo, hi = prefab_lib.bounds(written[shape])
        # A body and its fixed parts fill the kind's size together.
        for part in kind.get("Parts", []):
            pk = merged.get(part.get("Thing", ""))
            if not pk or pk.get("Shape", part["Thing"]) not in written or "Rot" in part:
                continue
            plo, phi = prefab_lib.bounds(written[pk.get("Shape", part["Thing"])])
            if "Scl" in part:
                continue
            p = part.get("Pos", [0, 0, 0])
            lo = [min(a, b + c) for a, b, c in zip(lo, plo, p)]
            hi = [max(a, b + c) for a, b, c in zip(hi, phi, p)]
        elo, ehi = expected(kind, kind["Size"])
        err = max(max(abs(a - b) for a, b in zip(lo, elo)), max(abs(a - b) for a, b in zip(hi, ehi)))
        if err > 0.003:
            bad += 1
            print("%-18s bounds %s..%s want %s..%s" % (
                name, [round(x, 3) for x in lo], [round(x, 3) for x in hi],
                [round(x, 3) for x in elo], [round(x, 3) for x in ehi]))
    print(len(written), "templates,", bad, "problems")
    for name, shapes in PREVIEWS.items():
        pitch = FLAT.get(name, 12)
        shapes = [x for x in shapes if x in written]
        if shapes:
            gap = 0.15 if max(prefab_lib.bounds(written[x])[1][0] for x in shapes) > 0.2 else 0.03
            preview(name, shapes, gap, pitch=pitch)
    return bad


# Previews of flat things look down on them.
FLAT = {"Keys": 55, "Cards": 70, "Containers": 30, "Decor": 25}

PREVIEWS = {
    "Furniture1": ["Desk", "Dresser", "NightStand", "Cabinet", "Chair"],
    "Furniture2": ["Wardrobe", "Bookshelf", "Chest", "Safe", "ArmChair", "Plant", "FloorLamp", "Bin"],
    "Exit": ["ExitFrame"],
    "Locks": ["NumberLock3", "CodeLock3", "NumberLock4", "CodeLock4", "ColorLock", "SliderLock",
              "MarkLock", "Padlock", "Keyhole", "CardReader"],
    "DialDoors": ["Safe", "LockBox"],
    "Hangings": ["Painting", "Clock", "Mirror", "Calendar", "WallShelf", "WallCabinet", "WallSafe",
                 "SliderPoster", "ColorPoster"],
    "Containers": ["SmallBox", "Envelope", "LockBox", "JewelBox", "Dynamite"],
    "Keys": ["KeyBrass", "KeySilver", "KeyOld", "KeySmall", "KeyCard", "MarkStar", "MarkMoon",
             "MarkHeart", "StarSlot", "MoonSlot", "HeartSlot"],
    "Cards": ["String", "Picture", "SliderCard", "ColorCard"],
    "Decor": ["Gem", "Crystal", "Hourglass", "Pencil", "Glasses", "Notebook", "TableLamp", "Vase",
              "Books", "PhotoFrame", "Candle", "Mug", "Radio", "Trophy", "Globe"],
}


SAMPLE_TEXT = {"String": "3719", "Picture": "adkp", "Dynamite": "09:41"}


def set_text(obj, value):
    for c in obj.get("components", []):
        if c.get("type") == "Text":
            c["text"] = value
            return True
    return any(set_text(ch, value) for ch in obj.get("children", []))


def preview(name, shapes, gap=0.15, height=None, pitch=12, fov=40, wall=True):
    """A developer scene: the templates in a row in front of a wall."""
    xs, x = [], 0.0
    widths = []
    for s in shapes:
        lo, hi = prefab_lib.bounds(written[s])
        widths.append((lo, hi))
    total = sum(hi[0] - lo[0] for lo, hi in widths) + gap * (len(shapes) - 1)
    x = -total / 2
    children = []
    top = 0.0
    small = max(hi[1] - lo[1] for lo, hi in widths) < 0.2
    for s, (lo, hi) in zip(shapes, widths):
        # Front faces the camera, so the row reads right to left in x.
        px = -(x - lo[0])
        pos = [round(px, 4), round(-lo[1], 4), 0.1 if small else 0]
        if s in SAMPLE_TEXT:
            # Cards show what the room builder would write on them.
            import copy
            obj = copy.deepcopy(written[s])
            obj.pop("kind")
            obj["position"] = pos
            set_text(obj, SAMPLE_TEXT[s])
            children.append(obj)
        else:
            children.append(with_parts(s, {"template": "Prefabs/" + s, "name": s, "position": pos}))
        x += hi[0] - lo[0] + gap
        top = max(top, hi[1] - lo[1])
    h = height if height is not None else top
    import math
    aspect = 16 / 9
    t = math.tan(math.radians(fov) / 2)
    dist = max(total / 2 / (t * aspect), h / 2 / t) * 1.15 + 0.02
    p = math.radians(pitch)
    depth = max(hi[2] - lo[2] for lo, hi in widths)
    target = [0, h * 0.45, (0.1 if small else 0) + depth / 2]
    cam = [0, target[1] + dist * math.sin(p), target[2] + dist * math.cos(p)]
    scene = {
        "kind": "template", "name": name,
        "children": [
            {"name": "Main Camera", "tag": "MainCamera",
             "position": [round(c, 3) for c in cam],
             "rotation": [pitch, 180, 0],
             "components": [{"type": "Camera", "fieldOfView": fov, "nearClipPlane": 0.02,
                             "farClipPlane": 30, "backgroundColor": [0.16, 0.15, 0.14]}]},
            {"name": "Sun", "rotation": [50, 150, 0],
             "components": [{"type": "Light", "lightType": "directional", "intensity": 0.5}]},
        ] + ([{"template": "Prefabs/Room", "name": "Room"}, {"template": "Prefabs/Wall", "name": "Wall"}] if wall else []) + children,
    }
    prefab_lib.write("Scenes/Preview", name, scene)


def run(args):
    check = args == ["--check"]
    if args and not check:
        print("usage: make_prefabs.py [--check]", file=sys.stderr)
        return 2
    if check:
        prefab_lib.STALE = []
    bad = main()
    if not check:
        return 0
    for path in prefab_lib.STALE:
        print("differs from its generator:", path)
    if prefab_lib.STALE:
        print("run python3 scripts/content/make_prefabs.py and commit what it writes")
    return 1 if prefab_lib.STALE or bad else 0


sys.exit(run(sys.argv[1:]))
