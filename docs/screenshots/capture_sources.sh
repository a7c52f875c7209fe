#!/bin/bash
# Captures the sources page of the real program under Xvfb at 1200x800 and 600x800, in the light and the
# dark appearance (sources-<size>-<appearance>.png), with Spotify kept signed in as "Ann Example" so one
# card shows its account. The web services' pages are pointed at a closed loopback port, so nothing leaves
# the machine. Needs Xvfb, xdotool, xwininfo and ImageMagick's import.
# Usage: docs/screenshots/capture_sources.sh [path/to/tolvex] (default: build/app/tolvex).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="${1:-$here/../../build/app/tolvex}"
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
app=""
work="$(mktemp -d)"
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
sleep 1

start() {  # appearance
    rm -rf "$work/data" "$work/config"
    mkdir -m 700 "$work/data"
    printf '{"tolvex.settings":"{\\"theme\\":\\"%s\\"}","tolvex.plugin.spotify.web_account":"\\"Ann Example\\""}' \
        "$1" >"$work/data/storage.json"
    env DISPLAY="$display" TOLVEX_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
        SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent TOLVEX_WEBAPP_BASE=http://127.0.0.1:9 \
        QTWEBENGINE_DISABLE_SANDBOX=1 "$binary" >"$work/app.log" 2>&1 &
    app=$!
    window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^Tolvex$' | head -1)"
}
stop() {
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
}
capture() {  # file, size
    read -r x y < <(DISPLAY="$display" xwininfo -id "$window" |
        awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
    DISPLAY="$display" import -window root -crop "$2+${x}+${y}" +repage "$here/$1"
}

for appearance in light dark; do
    start "$appearance"
    DISPLAY="$display" xdotool windowsize "$window" 1200 800
    sleep 1.5
    # The sidebar's Sources entry at the default size.
    read -r x y < <(DISPLAY="$display" xwininfo -id "$window" |
        awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
    DISPLAY="$display" xdotool mousemove $((x + 70)) $((y + 488)) click 1 mousemove $((x + 600)) $((y + 20))
    for size in 1200x800 600x800; do
        DISPLAY="$display" xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        sleep 1.5  # the resize, the page's entrance and a settled frame
        capture "sources-${size}-${appearance}.png" "$size"
    done
    stop
done

echo "written: sources-*.png"
