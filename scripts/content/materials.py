"""Colour materials named by the catalogue, the colourable default and the
fixed part materials."""

from prefab_lib import write

# Colour names of the catalogue's palettes and colour-lock codes.
COLOURS = {
    "Birch": [0.86, 0.76, 0.58],
    "Black": [0.12, 0.12, 0.13],
    "Blue": [0.18, 0.36, 0.82],
    "Brass": [0.8, 0.64, 0.3],
    "Burgundy": [0.5, 0.12, 0.18],
    "Cherry": [0.6, 0.28, 0.2],
    "Copper": [0.74, 0.44, 0.28],
    "Cream": [0.93, 0.88, 0.76],
    "Cyan": [0.16, 0.78, 0.84],
    "Ebony": [0.22, 0.16, 0.13],
    "Emerald": [0.08, 0.66, 0.42],
    "Forest": [0.2, 0.4, 0.25],
    "Gold": [0.86, 0.68, 0.24],
    "Gray": [0.56, 0.57, 0.59],
    "Green": [0.28, 0.7, 0.3],
    "Ivory": [0.97, 0.94, 0.85],
    "Mint": [0.66, 0.88, 0.78],
    "Mustard": [0.82, 0.64, 0.2],
    "Navy": [0.16, 0.21, 0.42],
    "Oak": [0.72, 0.54, 0.34],
    "Orange": [0.96, 0.54, 0.14],
    "Pink": [0.95, 0.6, 0.72],
    "Purple": [0.56, 0.3, 0.72],
    "Red": [0.86, 0.17, 0.14],
    "Ruby": [0.82, 0.08, 0.22],
    "Sage": [0.6, 0.68, 0.54],
    "Sapphire": [0.12, 0.26, 0.78],
    "Silver": [0.78, 0.79, 0.82],
    "SkyBlue": [0.52, 0.76, 0.93],
    "Steel": [0.55, 0.58, 0.63],
    "Walnut": [0.46, 0.3, 0.18],
    "White": [0.95, 0.95, 0.94],
    "Yellow": [0.96, 0.84, 0.2],
}

# Fixed materials of parts that keep their look whatever the thing's colour.
PARTS = {
    "Brass": {"color": [0.84, 0.67, 0.3, 1]},
    "Chrome": {"color": [0.8, 0.82, 0.85, 1]},
    "Iron": {"color": [0.22, 0.23, 0.25, 1]},
    "Glass": {"color": [0.75, 0.88, 0.95, 0.35]},
    "Mirror": {"color": [0.82, 0.88, 0.92, 1]},
    "Tint": {"color": [0.1, 0.08, 0.06, 0.1]},
    "TintFaint": {"color": [0.1, 0.08, 0.06, 0.05]},
    "Sheen": {"color": [1.0, 1.0, 0.98, 0.16]},
    "SheenFaint": {"color": [1.0, 1.0, 0.98, 0.06]},
    "LampMetal": {"color": [0.16, 0.3, 0.26, 1]},
    # Brighter than white: lit glass that glows, still shaded by the light.
    "Opal": {"color": [1.3, 1.25, 1.14, 1]},
    "Seam": {"color": [0.0, 0.0, 0.0, 0.16]},
    "Groove": {"color": [0.0, 0.0, 0.0, 0.28]},
    "ShadowLayer": {"color": [0.04, 0.03, 0.02, 0.055]},
    "Interior": {"color": [0.3, 0.22, 0.16, 1]},
    "Paper": {"color": [0.97, 0.96, 0.92, 1]},
    "Ink": {"color": [0.1, 0.09, 0.08, 1]},
    "LampGlow": {"color": [1.0, 0.93, 0.72, 1], "shader": "Unlit/Color"},
    "GrassGlow": {"color": [0.5, 0.74, 0.42, 1], "shader": "Unlit/Color"},
    "SkyLow": {"color": [0.84, 0.92, 1.0, 1], "shader": "Unlit/Color"},
    "FarHill": {"color": [0.42, 0.62, 0.5, 1], "shader": "Unlit/Color"},
    "PathEdge": {"color": [0.74, 0.62, 0.4, 1], "shader": "Unlit/Color"},
    "Trim": {"color": [0.93, 0.91, 0.86, 1]},
    "SandGlow": {"color": [0.9, 0.8, 0.56, 1], "shader": "Unlit/Color"},
    "LeafGlow": {"color": [0.24, 0.5, 0.26, 1], "shader": "Unlit/Color"},
    "BarkGlow": {"color": [0.4, 0.28, 0.18, 1], "shader": "Unlit/Color"},
    "LampShade": {"color": [0.98, 0.9, 0.74, 1]},
    "Soil": {"color": [0.24, 0.17, 0.12, 1]},
    "Terracotta": {"color": [0.72, 0.38, 0.24, 1]},
    "Leaf": {"color": [0.2, 0.46, 0.22, 1]},
    "Screen": {"color": [0.08, 0.1, 0.12, 1]},
    "LedRed": {"color": [1.0, 0.16, 0.12, 1], "shader": "Unlit/Color"},
    "LedGreen": {"color": [0.2, 1.0, 0.35, 1], "shader": "Unlit/Color"},
    "Flame": {"color": [1.0, 0.72, 0.25, 1], "shader": "Unlit/Color"},
    "Glint": {"color": [1.0, 0.97, 0.82, 0.95], "shader": "Unlit/Color"},
    "Wax": {"color": [0.96, 0.93, 0.84, 1]},
    "Ceramic": {"color": [0.96, 0.96, 0.95, 1]},
    "Sand": {"color": [0.93, 0.8, 0.5, 1]},
    "Rubber": {"color": [0.1, 0.1, 0.1, 1]},
    # Nothing lights a ceiling from below; it keeps its own brightness.
    "Ceiling": {"color": [0.8, 0.78, 0.75, 1], "shader": "Unlit/Color"},
    "Skirting": {"color": [0.94, 0.93, 0.9, 1]},
    "DialFace": {"color": [0.93, 0.9, 0.82, 1]},
    "Plate": {"color": [0.2, 0.21, 0.23, 1]},
    "Wood": {"color": [0.55, 0.38, 0.24, 1]},
    "DarkWood": {"color": [0.3, 0.2, 0.13, 1]},
    "Sky": {"color": [0.55, 0.74, 0.9, 1]},
    "Hill": {"color": [0.38, 0.6, 0.32, 1]},
    "Sun": {"color": [0.98, 0.82, 0.35, 1]},
    "Stripe": {"color": [0.85, 0.16, 0.14, 1]},
    "Fuse": {"color": [0.85, 0.8, 0.7, 1]},
    "Water": {"color": [0.25, 0.5, 0.85, 1]},
    "Land": {"color": [0.45, 0.7, 0.35, 1]},
    "Lens": {"color": [0.7, 0.85, 0.95, 0.45]},
    "Slot": {"color": [0.06, 0.06, 0.07, 1]},
    "Frosted": {"color": [0.9, 0.95, 1.0, 0.5]},
}


def build():
    for name, rgb in COLOURS.items():
        write("Materials", name + "Material", {"kind": "material", "color": rgb + [1]})
    # What the room builder recolours; light grey until it does.
    write("Materials", "DefaultMaterial", {"kind": "material", "color": [0.74, 0.72, 0.7, 1]})
    for name, body in PARTS.items():
        write("Materials/Parts", name, dict({"kind": "material"}, **body))
    from furniture import RUG_COLOURWAYS, SKY_BANDS, sky_band
    for i in range(SKY_BANDS):
        write("Materials/Parts", "SkyBand%d" % i,
              {"kind": "material", "color": sky_band(i) + [1], "shader": "Unlit/Color"})
    for k, colours in enumerate(RUG_COLOURWAYS):
        for part, rgb in zip(("RugField", "RugBorder", "RugAccent"), colours):
            write("Materials/Parts", part + (str(k) if k else ""), {"kind": "material", "color": rgb + [1]})
