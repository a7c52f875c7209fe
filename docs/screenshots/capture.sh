#!/bin/bash
# Captures the main window of the real program under Xvfb at 1200x800 and 600x800, in the light and the
# dark appearance, into this folder (main-<width>x<height>-<light|dark>.png), then the library and search
# pages in Spanish at 1200x800 (es-library-1200x800.png, es-search-1200x800.png), to see translated texts
# fit their places. Needs Xvfb, xdotool and ImageMagick's import. Usage: docs/screenshots/capture.sh [path/to/tolvex] (default: build/app/tolvex).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="${1:-$here/../../build/app/tolvex}"
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
app=""
data=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    [ -n "$data" ] && rm -rf "$data"
}
trap cleanup EXIT
sleep 1
for appearance in light dark; do
    data="$(mktemp -d)"
    printf '{"tolvex.settings":"{\\"theme\\":\\"%s\\"}"}' "$appearance" >"$data/storage.json"
    DISPLAY="$display" TOLVEX_DATA_DIR="$data" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$binary" >/dev/null 2>&1 &
    app=$!
    window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^Tolvex$' | head -1)"
    for size in 1200x800 600x800; do
        DISPLAY="$display" xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        sleep 1.5  # the resize, the entrance motions and a settled frame
        read -r x y < <(DISPLAY="$display" xwininfo -id "$window" |
            awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
        DISPLAY="$display" import -window root -crop "${size}+${x}+${y}" +repage "$here/main-${size}-${appearance}.png"
    done
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
    rm -rf "$data"
    data=""
done
# The library and search pages in Spanish.
data="$(mktemp -d)"
printf '{"tolvex.settings":"{\\"language\\":\\"es\\"}"}' >"$data/storage.json"
DISPLAY="$display" TOLVEX_DATA_DIR="$data" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$binary" >/dev/null 2>&1 &
app=$!
window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^Tolvex$' | head -1)"
DISPLAY="$display" xdotool windowsize "$window" 1200 800
sleep 1.5
capture() {
    read -r x y < <(DISPLAY="$display" xwininfo -id "$window" |
        awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
    DISPLAY="$display" import -window root -crop "1200x800+${x}+${y}" +repage "$here/$1"
}
DISPLAY="$display" xdotool mousemove --window "$window" 86 146 click 1  # the sidebar's library entry
sleep 1.5
capture es-library-1200x800.png
DISPLAY="$display" xdotool windowfocus --sync "$window" key ctrl+k
sleep 1.5
capture es-search-1200x800.png
kill "$app"
wait "$app" 2>/dev/null || true
app=""

echo "written: $(ls "$here"/*.png | xargs -n1 basename | tr '\n' ' ')"
