"""Turns a generated room dictionary into a scene template the way the room
builder places things (templates by shape, placement, "Under", colours on
the "DefaultMaterial" slots, card texts), to look at the content in the
window before the game exists:

    roomgen --level 30 --seed 5 --format json > /tmp/room.json
    python3 scripts/content/room_preview.py /tmp/room.json [WALL] [focus KIND]
    escape-room --scene Scenes/Preview/GeneratedRoom --screenshot /tmp/room.png
"""

import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

import prefab_lib  # noqa: E402
from materials import COLOURS  # noqa: E402

ASSETS = prefab_lib.ASSETS
CAT = json.load(open(os.path.join(ASSETS, "Data", "masterJson.json")))["Things"]


def kind(name):
    k = CAT.get(name, {})
    if "Class" in k:
        base = dict(kind(k["Class"]))
        base.update(k)
        return base
    return k


def load(shape):
    with open(os.path.join(ASSETS, "Prefabs", shape + ".json")) as f:
        t = json.load(f)
    t.pop("kind", None)
    return t


def recolour(obj, colour):
    for c in obj.get("components", []):
        if c.get("material", "").startswith("Materials/DefaultMaterial"):
            c["material"] = "Materials/%sMaterial" % colour
    for ch in obj.get("children", []):
        recolour(ch, colour)


def texts(obj):
    for c in obj.get("components", []):
        if c.get("type") == "Text":
            yield c
    for ch in obj.get("children", []):
        yield from texts(ch)


def named(obj, prefix):
    if obj.get("name", "").startswith(prefix):
        yield obj
    for ch in obj.get("children", []):
        yield from named(ch, prefix)


PLACED = {}


def build(rec, parent_rec=None, world=None):
    name = rec["Thing"]
    if world is None:
        world = ([[1, 0, 0], [0, 1, 0], [0, 0, 1]], [0, 0, 0])
    m0, t0 = world
    mw = prefab_lib._mul(m0, prefab_lib._euler(rec.get("Rot")))
    tw = prefab_lib._apply(m0, t0, rec.get("Pos", [0, 0, 0]))
    PLACED.setdefault(name, []).append((mw, tw))
    k = kind(name)
    shape = rec.get("Shape", k.get("Shape", name))
    obj = load(shape)
    obj["name"] = rec.get("Name", name)
    obj["position"] = rec.get("Pos", [0, 0, 0])
    if "Rot" in rec:
        obj["rotation"] = rec["Rot"]
    if "Scl" in rec:
        obj["scale"] = rec["Scl"]
    colour = rec.get("Color") or (parent_rec or {}).get("Color")
    if colour:
        recolour(obj, colour)
    if shape in ("String", "Picture") and "String" in rec:
        for t in texts(obj):
            t["text"] = rec["String"]
            break
    if rec.get("Font") == "Pict":
        for t in texts(obj):
            t["font"] = "Fonts/markfont"
    if "CodeColor" in rec:
        for img in named(obj, "_code"):
            for c in img.get("components", []):
                if c.get("type") == "Image":
                    c["color"] = COLOURS[rec["CodeColor"][0]]
    kids = obj.setdefault("children", [])
    lifted = []
    for member in ("Parts", "Entrys", "Locks"):
        for child in rec.get(member, []):
            c, up = build(child, rec, (mw, tw))
            if child.get("Under"):
                lifted.append(c)
            else:
                kids.append(c)
            lifted_here = up
            kids.extend(lifted_here)
    # What a moving piece hides stays with its body: placed in the parent's
    # frame (pieces are placed without rotation).
    out_up = []
    for c in lifted:
        p = obj["position"]
        c["position"] = [a + b for a, b in zip(p, c.get("position", [0, 0, 0]))]
        out_up.append(c)
    return obj, out_up


WALLS = {"South": (180, [0, 1.5, 1.9]), "East": (90, [-1.9, 1.5, 0]), "North": (0, [0, 1.5, -1.9]),
         "West": (270, [1.9, 1.5, 0])}


def main():
    room = json.load(open(sys.argv[1]))
    wall = sys.argv[2] if len(sys.argv) > 2 else "South"
    root, up = build(room)
    root["children"].extend(up)
    for c in root.get("children", []):
        if c.get("name") == "Light":
            c["components"][0]["intensity"] = room.get("Intensity", 0.5)
    yaw, pos = WALLS[wall]
    cam = {"name": "Main Camera", "tag": "MainCamera", "position": pos, "rotation": [10, yaw, 0],
           "components": [{"type": "Camera", "fieldOfView": 62, "nearClipPlane": 0.02,
                           "farClipPlane": 30, "backgroundColor": [0.1, 0.1, 0.1]}]}
    if len(sys.argv) > 3 and sys.argv[3] == "focus":
        # Where the focus camera would stand: above and in front of the
        # kind's focus centre, looking at it.
        k = kind(sys.argv[4])
        index = int(sys.argv[5]) if len(sys.argv) > 5 else 0
        m, t = PLACED[sys.argv[4]][index]
        f = k.get("Focus", {})
        c = f.get("Center", [0, 0, 0])
        centre = prefab_lib._apply(m, t, c)
        eye = prefab_lib._apply(m, t, [c[0], c[1] + f.get("Height", 0), c[2] + f.get("Length", 1)])
        d = [a - b for a, b in zip(centre, eye)]
        yaw = math.degrees(math.atan2(d[0], d[2]))
        pitch = -math.degrees(math.asin(d[1] / math.sqrt(sum(x * x for x in d))))
        cam["position"] = [round(x, 3) for x in eye]
        cam["rotation"] = [round(pitch, 2), round(yaw, 2), 0]
        cam["components"][0]["fieldOfView"] = 50
    if len(sys.argv) > 4 and sys.argv[3] == "at":
        cam["position"] = [float(x) for x in sys.argv[4].split(",")]
        cam["rotation"] = [float(x) for x in sys.argv[5].split(",")]
        cam["components"][0]["fieldOfView"] = float(sys.argv[6]) if len(sys.argv) > 6 else 40
    scene = {"kind": "template", "name": "GeneratedRoom", "children": [cam, root]}
    prefab_lib.write("Scenes/Preview", "GeneratedRoom", scene)


main()
