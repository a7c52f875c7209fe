#!/usr/bin/env python3
# The visualiser as the running window pays it: the real program under Xvfb at its default 1200x800, a
# two-minute track playing into SDL's disk driver, pinned to two cores (CPUS, taskset). For each of the
# nine effects (stored as the chosen effect before the launch, then the Visualizer entry opened), after
# SETTLE_S seconds: the frames the window handed to the platform a second (the window's own count, log
# target framework::ui::frames) and the processor time of the whole process over MEASURE_S seconds
# (from /proc), beside the floor: the home page while the same track plays. The X server's own time for
# the same seconds is shown too (it copies every frame to its screen), but is not the program's.
# Rounds alternate the cases, so all of them meet the same machine; medians and ranges are printed.
# Targets: 60 frames a second, at most 0.5 core above the floor for a canvas effect, 1.2 for a shader.
# Usage: bench/launch/measure_visualiser.py [path/to/tolvex]
#   (default build/app/tolvex; launch_watch from build/bench/launch); RUNS=3, SETTLE_S=3, MEASURE_S=10,
#   CPUS=0,1 ("" for no pinning), EFFECTS="bars scope ..." (a subset), SHOTS=FOLDER (a grab of the window
#   per case in the first round, to compare pictures). Needs Xvfb, xdotool, ffmpeg and ImageMagick's import.
import os
import subprocess
import sys
import time

import running_program as rp

EFFECTS = ["bars", "scope", "radial", "nebula", "waterfall", "aurora", "warp", "ribbons", "horizon"]
SHADERS = {"aurora", "warp", "ribbons", "horizon"}
# At the default 1200x800 window: the sidebar's Visualizer entry and the player bar's play button.
VISUALIZER_ENTRY = (86, 336)
PLAY_BUTTON = (722, 745)


def make_track(path):
    """Two minutes of something with a pulse: a swept chord over a kick on every half second, stereo."""
    expression = ("0.25*sin(2*PI*(220+60*sin(0.4*t))*t)+0.2*sin(2*PI*(330+90*sin(0.23*t))*t)"
                  "+0.5*sin(2*PI*55*t)*exp(-9*mod(t,0.5))+0.08*sin(2*PI*(2000+1500*sin(0.7*t))*t)*exp(-4*mod(t,0.25))")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    f"aevalsrc='{expression}|{expression}':s=44100:d=120", "-c:a", "flac", path], check=True)


def storage(track, effect):
    queue = [[{"id": "local:bench", "source": "local", "title": "Bench pulse", "artist": "Bench",
               "locator": track, "duration_ms": 120000}], 0]
    values = {"tolvex.player.queue": queue}
    if effect:
        values["tolvex.settings"] = {"video_effect": effect}
    return values


def sound_flows(path):
    try:
        first = os.path.getsize(path)
        time.sleep(0.3)
        return os.path.getsize(path) > first > 0
    except FileNotFoundError:
        return False


def measure(x, binary, watch, work, track, effect, cpus, settle_s, measure_s, shots):
    data = work.fresh(effect or "home")
    rp.write_storage(data, storage(track, effect))
    sound = os.path.join(data, "sound.raw")
    program = rp.Program(x, binary, watch, data, "info,kyv_app_tolvex::shell=debug,framework::ui::frames=debug",
                         cpus, sound=sound)
    try:
        program.wait_for_line("shell built")
        if effect:
            program.click(VISUALIZER_ENTRY)
            program.wait_for_line("route: Video")
        program.click(PLAY_BUTTON)
        deadline = time.monotonic() + 20
        while not sound_flows(sound):
            if time.monotonic() > deadline:
                raise SystemExit(f"{effect or 'home'}: no sound reached the audio device")
        time.sleep(settle_s)
        program.new_log_lines()
        cpu = program.cpu_seconds()
        server = x.cpu_seconds()
        began = time.monotonic()
        time.sleep(measure_s)
        elapsed = time.monotonic() - began
        cores = (program.cpu_seconds() - cpu) / elapsed
        server_cores = (x.cpu_seconds() - server) / elapsed
        frames, ms = rp.frames_in(program.new_log_lines())
        fps = frames * 1000.0 / ms if ms else 0.0
        if shots:
            os.makedirs(shots, exist_ok=True)
            subprocess.run(["import", "-display", x.display, "-window", program.window,
                            os.path.join(shots, f"{effect or 'home'}.png")], check=False)
        return fps, cores, server_cores
    finally:
        program.stop()


def main():
    binary = rp.built(os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(rp.ROOT, "build/app/tolvex")))
    watch = rp.built(os.path.join(rp.ROOT, "build/bench/launch/launch_watch"))
    runs = int(os.environ.get("RUNS", "3"))
    settle_s = float(os.environ.get("SETTLE_S", "3"))
    measure_s = float(os.environ.get("MEASURE_S", "10"))
    cpus = os.environ.get("CPUS", "0,1")
    effects = os.environ.get("EFFECTS", " ".join(EFFECTS)).split()
    shots = os.environ.get("SHOTS")
    work = rp.WorkFolder()
    x = rp.XServer()
    try:
        track = os.path.join(work.path, "pulse.flac")
        make_track(track)
        cases = [None] + effects
        results = {case: [] for case in cases}
        for _ in range(runs):
            for case in cases:
                results[case].append(measure(x, binary, watch, work, track, case, cpus, settle_s, measure_s, shots))
            shots = None
    finally:
        x.stop()
        work.remove()

    floor = rp.median([cores for _, cores, _ in results[None]])
    print(f"visualiser under Xvfb, 1200x800, a track playing; {runs} alternated rounds, "
          f"{measure_s:g} s each after {settle_s:g} s; pinned to cpus {cpus or 'all'}; program {binary}")
    print(f"{'case':<22}{'frames/s':>18}{'cores':>18}{'above floor':>14}{'target':>10}{'X server':>12}")
    for case in cases:
        fps = [r[0] for r in results[case]]
        cores = [r[1] for r in results[case]]
        server = [r[2] for r in results[case]]
        name = case or "home page (floor)"
        above = rp.median(cores) - floor
        target = "" if case is None else ("1.20" if case in SHADERS else "0.50")
        print(f"{name:<22}{rp.median(fps):>7.1f} ({rp.spread(fps):>9}){rp.median(cores):>7.2f} ({rp.spread(cores):>9})"
              f"{'' if case is None else f'{above:.2f}':>14}{target:>10}{rp.median(server):>12.2f}")
    print("targets: 60 frames a second presented; above the floor at most 0.5 core (canvas), 1.2 (shader)")


if __name__ == "__main__":
    main()
