"""Fails when a source under src/ includes a header of a library that comes
later in KESTO_FOLDERS (the root CMakeLists.txt): libraries may include only
their own headers and those of the libraries listed before them. A source
that a folder's CMakeLists.txt builds from elsewhere ("../web/X.cpp") counts
as that folder's.

    python3 cmake/CheckLayers.py ROOT FOLDER...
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


def main(root, folders):
    order = {f: i for i, f in enumerate(folders)}
    src = os.path.join(root, "src")
    built_into = borrowed(src, folders)
    faults = []
    for dirpath, _, files in os.walk(src):
        for name in files:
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
                if theirs is not None and order[theirs] > order[mine]:
                    faults.append("src/%s includes %s: %s comes after %s in KESTO_FOLDERS"
                                  % (rel, included, theirs, mine))
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
