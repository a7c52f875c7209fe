#!/bin/bash
# A large library's costs, each printed beside its target, with the libraries of 50,000 and 200,000 tracks
# that bench/launch/measure_launch.sh stores (bench/launch/library_store.py):
#   - the start to the first window (launch_watch, as measure_launch.sh times it), interleaved with the
#     bare Qt window of the same run: from the data folder as this version keeps it (target at 200,000
#     tracks: 2.5 times the bare window), and the first start over a storage.json of an earlier version,
#     which carries the library over into a file of its own;
#   - the resident memory at 200,000 tracks after IDLE_S seconds (target 120 MB), and after the search
#     page's first search, which lists every track, and a typed query (target 160 MB);
#   - from build/bench/pages/large_library_bench: the bytes a position checkpoint writes (target 64 KB)
#     and a keystroke's engine-thread time in the local search at 200,000 tracks (targets 16 ms to draw
#     the character, 50 ms to the results).
# Usage: bench/launch/measure_large_library.sh [path/to/tolvex [path/to/bare_qt_window]]
#   (defaults as measure_launch.sh); RUNS=5, IDLE_S=3, TRACKS="50000 200000". Needs Xvfb, xdotool, python3.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../../build/app/tolvex}")"
bare="$(realpath "${2:-$here/../../build/bench/launch/bare_qt_window}")"
watch="$(dirname "$bare")/launch_watch"
bench="$(realpath "$here/../../build/bench/pages/large_library_bench")"
runs="${RUNS:-5}"
idle_s="${IDLE_S:-3}"
read -r -a sizes <<<"${TRACKS:-50000 200000}"
largest="${sizes[-1]}"
display=":$((90 + RANDOM % 400))"
for program in "$binary" "$bare" "$watch" "$bench"; do
    [ -x "$program" ] || { echo "not built: $program (ninja -C build)" >&2; exit 1; }
done

work="$(mktemp -d)"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
    [ -f "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY="$display" xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# Starts <program> (window <title>) over a copy of the data folder <data> ("" for an empty one) and
# leaves it running: prints the milliseconds to its mapped window and keeps its process id in
# $work/pid (the function runs in a subshell when its output is taken).
start() {
    local program="$1" title="$2" source="$3" data answer ms
    data="$(mktemp -d -p "$work")"
    chmod 700 "$data"
    [ -n "$source" ] && cp -r "$source/." "$data/"
    answer="$(DISPLAY="$display" TOLVEX_DATA_DIR="$data" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$watch" "$title" "$program")" ||
        { echo "no window titled '$title' appeared" >&2; exit 1; }
    read -r ms app <<<"$answer"
    echo "$app" >"$work/pid"
    echo "$ms"
}
stop() {
    app="$(cat "$work/pid")"
    kill "$app"
    while kill -0 "$app" 2>/dev/null; do sleep 0.01; done
    app=""
}
resident_mb() { awk '/^VmRSS:/{printf "%d", $2 / 1024}' "/proc/$(cat "$work/pid")/status"; }
median() { sort -n | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }

# The libraries: as an earlier version stored them, and as this version keeps them once it has run once.
for size in "${sizes[@]}"; do
    mkdir -p "$work/old-$size" "$work/kept-$size"
    python3 "$here/library_store.py" "$work/old-$size/storage.json" "$size"
    cp "$work/old-$size/storage.json" "$work/kept-$size/storage.json"
    DISPLAY="$display" TOLVEX_DATA_DIR="$work/kept-$size" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$watch" Tolvex "$binary" >"$work/answer"
    read -r _ app <"$work/answer"
    echo "$app" >"$work/pid"
    sleep "$idle_s"
    stop
    [ -d "$work/kept-$size/Storage" ] || { echo "the library of $size tracks was not carried over" >&2; exit 1; }
done

declare -A times
for _ in $(seq "$runs"); do
    times[bare]+="$(start "$bare" "Bare Qt window" "") "
    stop
    for size in "${sizes[@]}"; do
        times[kept-$size]+="$(start "$binary" Tolvex "$work/kept-$size") "
        stop
        times[old-$size]+="$(start "$binary" Tolvex "$work/old-$size") "
        stop
    done
done

echo "large library: $runs interleaved rounds; program $binary"
# shellcheck disable=SC2086
bare_ms=$(printf '%s\n' ${times[bare]} | median)
printf '  %-58s %7s ms\n' "start to first window, bare Qt window" "$bare_ms"
for size in "${sizes[@]}"; do
    for kind in kept old; do
        # shellcheck disable=SC2086
        ms=$(printf '%s\n' ${times[$kind-$size]} | median)
        ratio=$(awk -v a="$ms" -v b="$bare_ms" 'BEGIN{printf "%.2f", a / b}')
        label="start to first window, $size tracks"
        [ "$kind" = old ] && label="$label, carried over"
        if [ "$kind-$size" = "kept-$largest" ]; then
            verdict=$(awk -v r="$ratio" 'BEGIN{print (r <= 2.5 ? "ok" : "OVER")}')
            printf '  %-58s %7s ms  x%s  target <= x2.50  %s\n' "$label" "$ms" "$ratio" "$verdict"
        else
            printf '  %-58s %7s ms  x%s\n' "$label" "$ms" "$ratio"
        fi
    done
done

# Memory at the largest size: idle, then the search page (its first search lists every track) and a
# query typed into its field (at 1200x800 the field's middle is at 478,113 of the window).
start "$binary" Tolvex "$work/kept-$largest" >/dev/null
sleep "$idle_s"
idle_mb=$(resident_mb)
window=$(DISPLAY="$display" xdotool search --onlyvisible --pid "$(cat "$work/pid")" --name '^Tolvex$' | head -1)
DISPLAY="$display" xdotool windowfocus --sync "$window" key ctrl+k
sleep "$idle_s"
eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$window")"
DISPLAY="$display" xdotool mousemove $((X + 478)) $((Y + 113)) click 1
sleep 0.5
DISPLAY="$display" xdotool type --delay 80 "song 1"
sleep "$idle_s"
search_mb=$(resident_mb)
stop
verdict() { awk -v v="$1" -v t="$2" 'BEGIN{print (v <= t ? "ok" : "OVER")}'; }
printf '  %-58s %7s MB  target <= 120 MB  %s\n' "resident memory idle, $largest tracks" "$idle_mb" "$(verdict "$idle_mb" 120)"
printf '  %-58s %7s MB  target <= 160 MB  %s\n' "resident memory after a search, $largest tracks" "$search_mb" \
    "$(verdict "$search_mb" 160)"

"$bench" | tail -n +2
