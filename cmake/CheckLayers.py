"""Fails when a source under src/ includes a header of a library that comes
later in KESTO_FOLDERS (the root CMakeLists.txt): libraries may include only
their own headers and those of the libraries listed before them. A source
that a folder's CMakeLists.txt builds from elsewhere ("../web/X.cpp") counts
as that folder's.

Inside a library split into tiers (--tiers engine=math,platform,core), a
sub-folder may include only its own tier's headers and those of the tiers
before it; files beside the tiers (engine/All.h) may include any of them.

    python3 cmake/CheckLayers.py ROOT [--tiers LIB=TIER,TIER...]... FOLDER...
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A source a folder's CMakeLists.txt takes from elsewhere ("../web/X.cpp").
BORROWED = re.compile(r'(\.\./[\w./]+\.(?:cpp|h))')


def borrowed(src, folders):
    """Sources built into a library from outside its folder, by path."""
    out = {}
    for f in folders:
        try:
            with open(os.path.join(src, f, "CMakeLists.txt"), encoding="utf-8") as cm:
                text = cm.read()
        except OSError:
            continue
        for ref in BORROWED.findall(text):
            path = os.path.normpath(os.path.join(f, ref)).replace(os.sep, "/")
            out[path] = f
    return out


def owner(path, folders):
    """The listed folder a path under src/ belongs to: the longest prefix."""
    best = None
    for f in folders:
        if path == f or path.startswith(f + "/"):
            if best is None or len(f) > len(best):
                best = f
    return best


def tier(path, library, tiers):
    """The tier of a library's path (its first sub-folder), or None."""
    rest = path[len(library) + 1:]
    first = rest.split("/", 1)[0] if "/" in rest else None
    return first if first in tiers else None


def check(src, folders, tiers_of):
    order = {f: i for i, f in enumerate(folders)}
    built_into = borrowed(src, folders)
    faults = []
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            mine = built_into.get(rel) or owner(rel, folders)
            if mine is None:
                continue
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for included in INCLUDE.findall(text):
                theirs = owner(included, folders)
                if theirs is None:
                    continue
                if order[theirs] > order[mine]:
                    faults.append("src/%s includes %s: %s comes after %s in KESTO_FOLDERS"
                                  % (rel, included, theirs, mine))
                elif theirs == mine and mine in tiers_of:
                    tiers = tiers_of[mine]
                    a, b = tier(rel, mine, tiers), tier(included, mine, tiers)
                    if a is not None and b is not None and tiers.index(b) > tiers.index(a):
                        faults.append("src/%s includes %s: %s/%s comes after %s/%s"
                                      % (rel, included, mine, b, mine, a))
    return sorted(faults)


def main(argv):
    root, rest = argv[0], argv[1:]
    tiers_of, folders = {}, []
    while rest:
        arg = rest.pop(0)
        if arg == "--tiers":
            library, names = rest.pop(0).split("=", 1)
            tiers_of[library] = names.split(",")
        else:
            folders.append(arg)
    if not folders:
        print("no folders given: nothing would be checked")
        return 1
    for library, tiers in tiers_of.items():
        missing = [t for t in tiers if not os.path.isdir(os.path.join(root, "src", library, t))]
        if library not in folders or missing:
            print("--tiers %s: no such folder %s" % (library, ", ".join(missing) or library))
            return 1
    faults = check(os.path.join(root, "src"), folders, tiers_of)
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
