#!/usr/bin/env python3
# The local search as the running window pays it: the real program under Xvfb with 200,000 tracks
# (TRACKS), pinned to two cores (CPUS). The Search page is opened (Ctrl+K) and QUERY is typed into its
# field a key every 80 ms. From the last key as the window took it (the window's own times on the
# monotonic clock, log target framework::ui::frames at trace): the frame that shows the results (the
# first after the search's own pause), and the last frame of the run of frames that follows (the list settled, its rows'
# entrance included; the run ends at a gap of more than 300 ms, the field's caret blinks every 500). Then the resident memory. Rounds alternate with fresh starts;
# medians and ranges are printed. Targets: settled within 150 ms of the last key, under 150 MB after.
# Usage: bench/launch/measure_search.py [path/to/tolvex]
#   (default build/app/tolvex); RUNS=5, TRACKS=200000, QUERY="song 1", CPUS=0,1 ("" for no pinning),
#   IDLE_S=2, SHOT=FILE.png (a grab of the window after the search). Needs Xvfb, xdotool and python3.
import json
import os
import shutil
import subprocess
import sys
import time

import running_program as rp

LOG = "info,kyv_app_tolvex::shell=debug,framework::ui::frames=trace"
# At the default 1200x800 window: the middle of the Search page's field.
SEARCH_FIELD = (478, 113)
# How long the frames after the last key are watched, and the gap that ends the list's run of frames.
WATCH_S = 3.0
GAP_MS = 300.0
RESULTS_GAP_MS = 50.0


def stamp(line, what):
    return float(line.split(what + " at ", 1)[1].split()[0])


def search_once(program, query):
    """(the frame with the results, last frame of the run of frames that follows it), in ms from that
    key. The run ends at the first gap of more than GAP_MS between frames: a list's animation draws a
    frame every 16 ms or so and a search takes about a tenth of a second, the field's caret draws one
    every half second."""
    program.click(SEARCH_FIELD)
    time.sleep(0.5)
    program.new_log_lines()
    program.x.xdotool("type", "--delay", "80", query)
    last_key = None
    frames = []
    since_key = time.monotonic()
    while time.monotonic() - since_key < WATCH_S:
        for line in program.new_log_lines():
            if "framework::ui::frames" not in line:
                continue
            if "key at " in line:
                last_key = stamp(line, "key")
                frames = []
                since_key = time.monotonic()
            elif "frame presented at " in line:
                frames.append(stamp(line, "frame presented"))
        time.sleep(0.01)
    if last_key is None or not frames:
        raise SystemExit("no key or no frame after it was seen")
    if os.environ.get("SHOW_FRAMES"):
        print("frames after the last key (ms):", " ".join(f"{f - last_key:.1f}" for f in frames))
    end = 0
    while end + 1 < len(frames) and frames[end + 1] - frames[end] <= GAP_MS:
        end += 1
    # The results come in the first frame after the search's own pause, when there is one.
    results = next((frames[i] for i in range(1, end + 1) if frames[i] - frames[i - 1] > RESULTS_GAP_MS), frames[0])
    return results - last_key, frames[end] - last_key


def main():
    binary = rp.built(os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(rp.ROOT, "build/app/tolvex")))
    watch = rp.built(os.path.join(rp.ROOT, "build/bench/launch/launch_watch"))
    runs = int(os.environ.get("RUNS", "5"))
    tracks = int(os.environ.get("TRACKS", "200000"))
    query = os.environ.get("QUERY", "song 1")
    cpus = os.environ.get("CPUS", "0,1")
    idle_s = float(os.environ.get("IDLE_S", "2"))
    work = rp.WorkFolder()
    x = rp.XServer()
    first, settled, memory = [], [], []
    try:
        kept = work.fresh("kept")
        subprocess.run([sys.executable, os.path.join(rp.HERE, "library_store.py"), os.path.join(kept, "storage.json"),
                        str(tracks)], check=True)
        program = rp.Program(x, binary, watch, kept, "info", cpus)
        time.sleep(idle_s)
        program.stop()
        for _ in range(runs):
            data = work.copy_of(kept, "run")
            program = rp.Program(x, binary, watch, data, LOG, cpus)
            try:
                program.wait_for_line("shell built")
                time.sleep(idle_s)
                program.x.xdotool("windowfocus", "--sync", program.window, "key", "ctrl+k")
                program.wait_for_line("route: Search")
                time.sleep(idle_s)
                to_first, to_settled = search_once(program, query)
                first.append(to_first)
                settled.append(to_settled)
                memory.append(program.resident_mb())
                if os.environ.get("SHOT"):
                    subprocess.run(["import", "-display", x.display, "-window", program.window, os.environ["SHOT"]],
                                   check=False)
            finally:
                program.stop()
            shutil.rmtree(data, ignore_errors=True)
    finally:
        x.stop()
        work.remove()
    print(f"search at {tracks} tracks under Xvfb, '{query}' typed a key every 80 ms; {runs} fresh starts; "
          f"pinned to cpus {cpus or 'all'}; program {binary}")
    print(f"  {'results shown (first frame after the search)':<44}{rp.median(first):>8.1f} ms  ({min(first):.1f}-{max(first):.1f})")
    print(f"  {'settled (last frame of the run after it)':<44}{rp.median(settled):>8.1f} ms  "
          f"({min(settled):.1f}-{max(settled):.1f})  target <= 150 ms")
    print(f"  {'resident memory after the search':<44}{rp.median(memory):>8.1f} MB  "
          f"({min(memory):.1f}-{max(memory):.1f})  target < 150 MB")


if __name__ == "__main__":
    main()
