#!/bin/bash
# Launch time and idle memory of the real program under Xvfb, against the floor a Qt program can reach
# here: a bare Qt widget window built by the bench (bare_qt_window), timed in the same run and
# interleaved with the program's launches, so both meet the same machine load.
# Each round launches the bare window, then the program with an empty data folder, with a library of
# 5,000 tracks and with one of 50,000 tracks. A launch is timed by launch_watch (built beside the bare
# window) from its start to X mapping its window, which the watcher learns from X's own events rather
# than at a poller's next look (the main window is shown only after its whole content is built, so this
# is the first painted frame to within one frame); the resident memory is read after the window has sat
# idle (no web view).
# Prints the median and best of each, the ratios to the bare window (goals: empty folder within 2x,
# 1.5x wanted; 50,000 tracks within 2.5x; memory within the bare window's + 40 MB), and the shared
# libraries the program has mapped once its window is up.
# Usage: bench/launch/measure_launch.sh [path/to/tolvex [path/to/bare_qt_window]]
#   (defaults: build/app/tolvex, build/bench/launch/bare_qt_window, with launch_watch beside it); RUNS=5, IDLE_S=3,
#   TRACKS="5000 50000" (the library sizes). Needs Xvfb, xdotool and python3.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../../build/app/tolvex}")"
bare="$(realpath "${2:-$here/../../build/bench/launch/bare_qt_window}")"
watch="$(dirname "$bare")/launch_watch"
runs="${RUNS:-5}"
idle_s="${IDLE_S:-3}"
read -r -a sizes <<<"${TRACKS:-5000 50000}"
display=":$((90 + RANDOM % 400))"
for program in "$binary" "$bare" "$watch"; do
    [ -x "$program" ] || { echo "not built: $program (ninja -C build)" >&2; exit 1; }
done

work="$(mktemp -d)"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY="$display" xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The library as the program stores it, written once per size and copied into each launch's fresh
# folder: a storage.json of an earlier version, which the program carries over at its start.
write_library() { python3 "$here/library_store.py" "$1" "$2"; }
for size in "${sizes[@]}"; do write_library "$work/library-$size.json" "$size"; done

# One launch of <program> whose window is titled <title>, with <storage> (a file, or "" for none)
# as its data folder's storage.json. Prints "<ms to mapped> <resident kB after idle>"; with a
# fourth argument, writes the shared libraries mapped once the window is up to that file.
launch_once() {
    local program="$1" title="$2" storage="$3" libraries="${4:-}" data answer ms rss
    data="$(mktemp -d -p "$work")"
    [ -n "$storage" ] && cp "$storage" "$data/storage.json"
    answer="$(DISPLAY="$display" TOLVEX_DATA_DIR="$data" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$watch" "$title" "$program")" ||
        { echo "no window titled '$title' appeared" >&2; exit 1; }
    read -r ms app <<<"$answer"
    [ -n "$libraries" ] && awk '$6 ~ /\.so/ {print $6}' "/proc/$app/maps" | sort -u >"$libraries"
    sleep "$idle_s"
    rss=$(awk '/^VmRSS:/{print $2}' "/proc/$app/status")
    # The program is the watcher's child, not this shell's: wait for it to be gone before the next launch.
    kill "$app"
    while kill -0 "$app" 2>/dev/null; do sleep 0.01; done
    app=""
    rm -rf "$data"
    echo "$ms $rss"
}

# Median of a list of numbers, and "median, best" for printing.
median() { sort -n | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
summary() { local m b; m=$(printf '%s\n' "$@" | median); b=$(printf '%s\n' "$@" | sort -n | head -1); echo "median $m, best $b"; }

cases=("bare" "empty" "${sizes[@]}")
declare -A times memory
for round in $(seq "$runs"); do
    for name in "${cases[@]}"; do
        case "$name" in
        bare) result=$(launch_once "$bare" "Bare Qt window" "") ;;
        empty)
            libraries=""
            [ "$round" -eq 1 ] && libraries="$work/libraries.txt"
            result=$(launch_once "$binary" "Tolvex" "" "$libraries") ;;
        *) result=$(launch_once "$binary" "Tolvex" "$work/library-$name.json") ;;
        esac
        read -r ms kb <<<"$result"
        times[$name]+="$ms "
        memory[$name]+="$((kb / 1024)) "
    done
done

echo "launch under Xvfb, $runs interleaved rounds, idle ${idle_s} s"
echo "  program: $binary"
echo "  floor:   $bare"
# shellcheck disable=SC2086
bare_ms=$(printf '%s\n' ${times[bare]} | median)
# shellcheck disable=SC2086
bare_mb=$(printf '%s\n' ${memory[bare]} | median)
for name in "${cases[@]}"; do
    case "$name" in
    bare) label="bare Qt window" ;;
    empty) label="tolvex, empty folder" ;;
    *) label="tolvex, $name tracks" ;;
    esac
    # shellcheck disable=SC2086
    ms=$(printf '%s\n' ${times[$name]} | median)
    # shellcheck disable=SC2086
    mb=$(printf '%s\n' ${memory[$name]} | median)
    # shellcheck disable=SC2086
    printf '%-26s first window: %-24s ms  x%-5s  idle memory: %-22s MB  +%s MB\n' "$label" \
        "$(summary ${times[$name]})" "$(awk -v a="$ms" -v b="$bare_ms" 'BEGIN{printf "%.2f", a / b}')" \
        "$(summary ${memory[$name]})" "$((mb - bare_mb))"
done
echo "goals: empty folder x2 (x1.5 wanted), 50,000 tracks x2.5, memory +40 MB"
echo "shared libraries mapped with the window up (empty folder): $(wc -l <"$work/libraries.txt")"
sed 's/^/  /' "$work/libraries.txt"
