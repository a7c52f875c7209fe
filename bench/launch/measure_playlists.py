#!/usr/bin/env python3
# What many playlists cost a large library's window: the real program under Xvfb with 200,000 tracks
# (TRACKS) and 0, 20 and 200 playlists of 25 library tracks each (PLAYLISTS), pinned to two cores (CPUS).
# Per case: the start to the first window (launch_watch, as measure_launch.sh times it; the start page is
# Home), then the Playlists page and a return to Home opened from the sidebar, each timed from the press's
# release as the window took it to the first frame it handed to the platform after the route changed
# (the window's own times on the monotonic clock, log target framework::ui::frames at trace). Every figure is also given as a
# ratio to the bare Qt window's start in the same run; the target is that 200 playlists cost what none
# do, within a frame (16.7 ms).
# Usage: bench/launch/measure_playlists.py [path/to/tolvex [path/to/bare_qt_window]]
#   (defaults: build/app/tolvex, build/bench/launch/bare_qt_window, launch_watch beside it); RUNS=5,
#   TRACKS=200000, PLAYLISTS="0 20 200", CPUS=0,1 ("" for no pinning), IDLE_S=2. Needs Xvfb and xdotool.
import json
import os
import shutil
import subprocess
import sys
import time

import running_program as rp

HOME_ENTRY = (70, 70)
PLAYLISTS_ENTRY = (70, 184)
LOG = "info,kyv_app_tolvex::shell=debug,framework::ui::frames=trace"


def playlists(count, tracks):
    return [{"id": f"bench-{i}", "name": f"Playlist {i}",
             "track_ids": [f"local:{(i * 7919 + j * 104729) % tracks:05d}" for j in range(25)],
             "created_ms": 1700000000000 + i, "tracks": []} for i in range(count)]


def stamp(line, what):
    return float(line.split(what + " at ", 1)[1].split()[0])


def visit(program, point, route, timeout=60.0):
    """Milliseconds from the press's release, as the window took it, to the first frame it presented
    after the route changed."""
    # The pointer is there first, so its hover has settled before the press.
    program.point_at(point)
    time.sleep(0.3)
    program.new_log_lines()
    program.x.xdotool("click", "1")
    released = None
    routed = False
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for line in program.new_log_lines():
            if "framework::ui::frames" in line and "release at " in line:
                released = stamp(line, "release")
            elif "route: " + route in line:
                routed = True
            elif routed and released is not None and "frame presented at " in line:
                return stamp(line, "frame presented") - released
        time.sleep(0.005)
    raise SystemExit(f"no frame after route {route}")


def main():
    binary = rp.built(os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(rp.ROOT, "build/app/tolvex")))
    bare = rp.built(os.path.realpath(
        sys.argv[2] if len(sys.argv) > 2 else os.path.join(rp.ROOT, "build/bench/launch/bare_qt_window")))
    watch = rp.built(os.path.join(os.path.dirname(bare), "launch_watch"))
    runs = int(os.environ.get("RUNS", "5"))
    tracks = int(os.environ.get("TRACKS", "200000"))
    counts = [int(c) for c in os.environ.get("PLAYLISTS", "0 20 200").split()]
    cpus = os.environ.get("CPUS", "0,1")
    idle_s = float(os.environ.get("IDLE_S", "2"))
    work = rp.WorkFolder()
    x = rp.XServer()
    try:
        # The library as an earlier version stored it, carried over once per case into the layout this
        # version keeps, which every measured start then reads.
        kept = {}
        for count in counts:
            folder = work.fresh(f"kept-{count}")
            subprocess.run([sys.executable, os.path.join(rp.HERE, "library_store.py"),
                            os.path.join(folder, "storage.json"), str(tracks)], check=True)
            with open(os.path.join(folder, "storage.json")) as stored:
                values = json.load(stored)
            values["tolvex.playlists"] = json.dumps(playlists(count, tracks), separators=(",", ":"))
            with open(os.path.join(folder, "storage.json"), "w") as out:
                json.dump(values, out)
            program = rp.Program(x, binary, watch, folder, "info", cpus)
            time.sleep(idle_s)
            program.stop()
            if not os.path.isdir(os.path.join(folder, "Storage")):
                raise SystemExit(f"the library of {tracks} tracks was not carried over")
            kept[count] = folder

        results = {"bare": []}
        for count in counts:
            results[count] = {"start": [], "playlists": [], "home": []}
        for _ in range(runs):
            data = work.fresh("bare")
            program = rp.Program(x, bare, watch, data, "info", cpus, title="Bare Qt window")
            results["bare"].append(program.start_ms)
            program.stop()
            for count in counts:
                data = work.copy_of(kept[count], f"run-{count}")
                program = rp.Program(x, binary, watch, data, LOG, cpus)
                try:
                    results[count]["start"].append(program.start_ms)
                    program.wait_for_line("shell built")
                    time.sleep(idle_s)
                    results[count]["playlists"].append(visit(program, PLAYLISTS_ENTRY, "Playlists"))
                    time.sleep(idle_s)
                    results[count]["home"].append(visit(program, HOME_ENTRY, "Home"))
                finally:
                    program.stop()
                shutil.rmtree(data, ignore_errors=True)
    finally:
        x.stop()
        work.remove()

    bare_ms = rp.median(results["bare"])
    print(f"playlists at {tracks} tracks under Xvfb: {runs} alternated rounds; pinned to cpus {cpus or 'all'}; "
          f"program {binary}")
    print(f"  {'bare Qt window, start to first window':<52}{bare_ms:>9.1f} ms")
    none = counts[0]
    for count in counts:
        for step, label in (("start", "start to first window (Home)"), ("playlists", "Playlists page, press to frame"),
                            ("home", "back to Home, press to frame")):
            values = results[count][step]
            ms = rp.median(values)
            extra = ""
            if count != none:
                extra = f"  {ms - rp.median(results[none][step]):+.1f} ms beside {none} playlists"
            print(f"  {f'{count} playlists, {label}':<52}{ms:>9.1f} ms  x{ms / bare_ms:.2f}"
                  f"  ({min(values):.1f}-{max(values):.1f}){extra}")
    print("target: 200 playlists cost what none do, within a frame (16.7 ms)")


if __name__ == "__main__":
    main()
