#!/usr/bin/env python3
"""The layer check fails on an include against the layers: each case plants one in a copy of the tree
(ARCHITECTURE.md and src/wal, the area with a layer table of its own folders) and runs scripts/check_layers
on the copy, which must pass untouched, fail naming the planted include, and pass again once it is taken
out.

Usage: check_layers_test.py REPOSITORY
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

# (what the include does, the file it goes into, the line planted, a part of the check's complaint)
CASES = [
    ("pictures include a view", "src/wal/raster/raster.cpp", '#include "wal/views/object_view.h"',
     "`raster` (layer 3) includes `views` (layer 6), upwards"),
    ("the interpreter includes the natives", "src/wal/engine/core/method_call.cpp",
     '#include "wal/engine/natives/system_natives.h"', "`engine/core` (layer 3) includes `engine/natives`"),
    ("the description includes the loader beside it", "src/wal/model/skin_model.h",
     '#include "wal/archive/skin_loader.h"', "`model` (layer 2) includes `archive` (layer 3), upwards"),
    ("the natives include the builder beside them", "src/wal/engine/natives/object_tree.h",
     '#include "wal/engine/builder/skin_builder.h"', "includes `engine/builder` (layer 5), sideways"),
    ("the formats include the interpreter", "src/wal/maki/value/maki_value.h",
     '#include "wal/engine/core/skin_engine.h"', "`maki/value` (layer 1) includes `engine/core`"),
    ("a folder the table does not name", "src/wal/extra/extra.h", "#pragma once",
     "the folder `extra` is not in the layer table of src/wal"),
    ("skins include a page", "src/wal/xml/skin_xml.cpp", '#include "pages/modern/modern_skin_host.h"',
     "`wal` (layer 3) includes `pages` (layer 16), upwards"),
]


def run_check(repository, tree):
    return subprocess.run([sys.executable, str(repository / "scripts/check_layers"), "--root", str(tree)],
                          capture_output=True, text=True)


def main():
    repository = pathlib.Path(sys.argv[1]).resolve()
    failures = []
    with tempfile.TemporaryDirectory() as temporary:
        tree = pathlib.Path(temporary)
        shutil.copy(repository / "ARCHITECTURE.md", tree)
        shutil.copytree(repository / "src/wal", tree / "src/wal")
        clean = run_check(repository, tree)
        if clean.returncode != 0:
            failures.append("the untouched copy fails:\n" + clean.stderr)
        for what, file, line, complaint in CASES:
            path = tree / file
            existed = path.exists()
            before = path.read_text(encoding="utf-8") if existed else None
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text((before or "") + line + "\n", encoding="utf-8")
            planted = run_check(repository, tree)
            if planted.returncode != 1 or complaint not in planted.stderr or file not in planted.stderr:
                failures.append(f"{what}: the check gave {planted.returncode} and said:\n{planted.stderr}")
            if existed:
                path.write_text(before, encoding="utf-8")
            else:
                shutil.rmtree(path.parent)
            if run_check(repository, tree).returncode != 0:
                failures.append(f"{what}: the check still fails with the include taken out")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
