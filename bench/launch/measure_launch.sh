#!/bin/bash
# Launch time and idle memory of the real program under Xvfb.
# Measures, for an empty data folder and for one holding a library of 5,000 tracks, the time from
# starting the program to its main window being mapped (the window is shown only after its whole
# content, the shell and the page, has been built, so this is the moment of the first painted frame
# to within one frame), and the resident memory after the program has sat idle (no web view open).
# Prints the median and the best of RUNS launches next to the targets: 400 ms (empty), 600 ms
# (5,000 tracks) and 120 MB resident.
# Usage: bench/launch/measure_launch.sh [path/to/tolvex] (default: build/app/tolvex); RUNS=5, IDLE_S=3.
# Needs Xvfb, xdotool and python3.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../../build/app/tolvex}")"
runs="${RUNS:-5}"
idle_s="${IDLE_S:-3}"
display=":$((90 + RANDOM % 400))"

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
app=""
folders=()
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    for folder in "${folders[@]}"; do rm -rf "$folder"; done
}
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY="$display" xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The library as the program stores it: one JSON text (an array of tracks) under "tolvex.library" in
# the data folder's "storage.json".
write_library() {
    python3 - "$1" "$2" <<'PY'
import json, sys
folder, count = sys.argv[1], int(sys.argv[2])
tracks = [{
    "id": f"local:{i:05d}", "source": "local", "title": f"Song {i}", "artist": f"Artist {i % 400}",
    "album": f"Album {i % 900}", "duration_ms": 180000 + (i * 7919) % 120000,
    "locator": f"/music/Artist {i % 400}/Album {i % 900}/{i:05d}.flac", "added_ms": 1700000000000 + i * 1000,
} for i in range(count)]
with open(f"{folder}/storage.json", "w") as out:
    json.dump({"tolvex.library": json.dumps(tracks, separators=(",", ":"))}, out)
PY
}

# One launch: prints "<ms to mapped> <resident kB after idle>".
launch_once() {
    local data="$1" start end window rss
    start=$(date +%s%N)
    DISPLAY="$display" TOLVEX_DATA_DIR="$data" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$binary" >/dev/null 2>&1 &
    app=$!
    # Polled every 5 ms: xdotool's own --sync waits half a second between looks.
    window=""
    for _ in $(seq 4000); do
        window="$(DISPLAY="$display" xdotool search --onlyvisible --name '^Tolvex$' 2>/dev/null | head -1)" || true
        [ -n "$window" ] && break
        sleep 0.005
    done
    end=$(date +%s%N)
    [ -n "$window" ] || { echo "no main window appeared" >&2; exit 1; }
    sleep "$idle_s"
    rss=$(awk '/^VmRSS:/{print $2}' "/proc/$app/status")
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
    echo "$(((end - start) / 1000000)) $rss"
}

# Median and best of a list of numbers.
summarise() { sort -n | awk '{v[NR]=$1} END{printf "median %d, best %d", (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2), v[1]}'; }

measure() {
    local name="$1" tracks="$2" target_ms="$3" times=() memory=()
    for _ in $(seq "$runs"); do
        local data
        data="$(mktemp -d)"
        folders+=("$data")
        [ "$tracks" -gt 0 ] && write_library "$data" "$tracks"
        read -r ms kb < <(launch_once "$data")
        times+=("$ms")
        memory+=("$kb")
        rm -rf "$data"
    done
    printf '%-22s launch to first paint: %s ms   (target < %d ms)\n' "$name" \
        "$(printf '%s\n' "${times[@]}" | summarise)" "$target_ms"
    printf '%-22s idle resident memory:  %s MB   (target < 120 MB)\n' "$name" \
        "$(printf '%s\n' "${memory[@]}" | awk '{print int($1 / 1024)}' | summarise)"
}

echo "tolvex launch under Xvfb: $binary, $runs runs each, idle ${idle_s} s"
measure "empty data folder" 0 400
measure "5,000-track library" 5000 600
