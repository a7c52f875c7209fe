#!/bin/bash
# Captures the main window of the real program under Xvfb at 1200x800 and 600x800, in the light and the
# dark appearance, into this folder (main-<width>x<height>-<light|dark>.png), then the library and search
# pages in Spanish at 1200x800 (es-library-1200x800.png, es-search-1200x800.png), to see translated texts
# fit their places, and the visualiser (visualizer-<effect>-<size>-<appearance>.png): bars while a low tone
# plays at 1200x800 and 600x800, aurora at 1200x800, and the idle view with nothing queued; the DJ page
# playing a tone with a cover at 1200x800 and 600x800 and with a radio station current. Needs Xvfb,
# xdotool, ImageMagick's import and ffmpeg (for the tone). Usage: docs/screenshots/capture.sh [path/to/tolvex] (default: build/app/tolvex).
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

# The visualiser: a queued 80 Hz tone played through SDL's disk driver, so the picture hears real audio.
tone="$(mktemp --suffix=.wav)"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=80:duration=600" -ar 44100 "$tone"
visualiser() {  # appearance, effect ("" for an empty queue), sizes...
    local appearance="$1" effect="$2"
    shift 2
    data="$(mktemp -d)"
    local settings="{\\\"theme\\\":\\\"$appearance\\\",\\\"video_effect\\\":\\\"${effect:-bars}\\\"}"
    local queue='[[{\"id\":\"tone\",\"source\":\"local\",\"title\":\"Low tone\",\"artist\":\"Test signal\",\"locator\":\"'"$tone"'\"}],0]'
    if [ -n "$effect" ]; then
        printf '{"tolvex.settings":"%s","tolvex.player.queue":"%s"}' "$settings" "$queue" >"$data/storage.json"
    else
        printf '{"tolvex.settings":"%s"}' "$settings" >"$data/storage.json"
    fi
    DISPLAY="$display" TOLVEX_DATA_DIR="$data" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$binary" >/dev/null 2>&1 &
    app=$!
    window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^Tolvex$' | head -1)"
    DISPLAY="$display" xdotool windowsize "$window" 1200 800
    sleep 1.5
    DISPLAY="$display" xdotool mousemove --window "$window" 86 336 click 1  # the sidebar's Visualizer entry
    sleep 1
    if [ -n "$effect" ]; then
        DISPLAY="$display" xdotool mousemove --window "$window" 722 745 click 1  # the player bar's play button
    fi
    for size in "$@"; do
        DISPLAY="$display" xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        sleep 2.5  # the tone fills the spectrum; the stage's entrance has settled
        read -r x y < <(DISPLAY="$display" xwininfo -id "$window" |
            awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
        DISPLAY="$display" import -window root -crop "${size}+${x}+${y}" +repage \
            "$here/visualizer-${effect:-idle}-${size}-${appearance}.png"
    done
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
    rm -rf "$data"  # the clean-up removes it again at the end, harmlessly
}
for appearance in light dark; do
    visualiser "$appearance" bars 1200x800 600x800
    visualiser "$appearance" aurora 1200x800
    visualiser "$appearance" "" 1200x800
done
rm -f "$tone"

# The DJ page: a 440 Hz tone with a cover from the program's Covers folder, playing, at 1200x800 and
# 600x800 (dj-<size>-<appearance>.png); and a radio station as the current item (dj-radio-1200x800-*.png).
tone="$(mktemp --suffix=.wav)"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=600" -ar 44100 "$tone"
dj() {  # appearance, kind (song or radio), sizes...
    local appearance="$1" kind="$2"
    shift 2
    data="$(mktemp -d)"
    mkdir -p "$data/Covers"
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=400x400" -frames:v 1 "$data/Covers/cover.png"
    local settings="{\\\"theme\\\":\\\"$appearance\\\"}"
    local item='{\"id\":\"tone\",\"source\":\"local\",\"title\":\"A 440\",\"artist\":\"Test signal\",\"locator\":\"'"$tone"'\",\"artwork\":\"'"$data/Covers/cover.png"'\"}'
    if [ "$kind" = radio ]; then
        item='{\"id\":\"station\",\"source\":\"radio\",\"title\":\"Loopback FM\",\"artist\":\"\",\"locator\":\"http://127.0.0.1:9/station.mp3\"}'
    fi
    printf '{"tolvex.settings":"%s","tolvex.player.queue":"[[%s],0]"}' "$settings" "$item" >"$data/storage.json"
    DISPLAY="$display" TOLVEX_DATA_DIR="$data" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$binary" >/dev/null 2>&1 &
    app=$!
    window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^Tolvex$' | head -1)"
    DISPLAY="$display" xdotool windowsize "$window" 1200 800
    sleep 1.5
    if [ "$kind" = song ]; then
        DISPLAY="$display" xdotool mousemove --window "$window" 722 745 click 1  # the player bar's play button
        sleep 1
    fi
    DISPLAY="$display" xdotool mousemove --window "$window" 86 374 click 1  # the sidebar's DJ entry
    for size in "$@"; do
        DISPLAY="$display" xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        sleep 3  # the arm swings onto the record; the stage's entrance has settled
        read -r x y < <(DISPLAY="$display" xwininfo -id "$window" |
            awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
        local name="dj-${size}-${appearance}.png"
        [ "$kind" = radio ] && name="dj-radio-${size}-${appearance}.png"
        DISPLAY="$display" import -window root -crop "${size}+${x}+${y}" +repage "$here/$name"
    done
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
    rm -rf "$data"
}
for appearance in light dark; do
    dj "$appearance" song 1200x800 600x800
    dj "$appearance" radio 1200x800
done
rm -f "$tone"

echo "written: $(ls "$here"/*.png | xargs -n1 basename | tr '\n' ' ')"
