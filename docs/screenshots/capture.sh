#!/bin/bash
# Captures the main window of the real program under Xvfb at 1200x800 and 600x800, in the light and the
# dark appearance, into this folder (main-<width>x<height>-<light|dark>.png), then the library and search
# pages in Spanish at 1200x800 (es-library-1200x800.png, es-search-1200x800.png), to see translated texts
# fit their places, and the visualiser (visualizer-<effect>-<size>-<appearance>.png): bars while a low tone
# plays at 1200x800 and 600x800, aurora at 1200x800, and the idle view with nothing queued; the DJ page
# playing a tone with a cover at 1200x800 and 600x800 (and at 600x800 in Spanish and Portuguese) and with
# a radio station current. Needs Xvfb,
# xdotool, ImageMagick's import and ffmpeg (for the tone). Usage: docs/screenshots/capture.sh [path/to/tolvex] (default: build/app/tolvex).
source "$(dirname "$0")/session.sh"
for appearance in light dark; do
    appearance_storage "$work/data-$appearance" "$appearance"
    start_tolvex "$work/data-$appearance"
    for size in 1200x800 600x800; do
        resize "$size"
        sleep 1.5  # the resize, the entrance motions and a settled frame
        capture "main-${size}-${appearance}.png" "$size"
    done
    stop_tolvex
done
# The library and search pages in Spanish.
mkdir -m 700 "$work/data-es"
printf '{"tolvex.settings":"{\\"language\\":\\"es\\"}"}' >"$work/data-es/storage.json"
start_tolvex "$work/data-es"
resize 1200x800
sleep 1.5
press 86 146  # the sidebar's library entry
sleep 1.5
capture es-library-1200x800.png 1200x800
DISPLAY="$display" xdotool windowfocus --sync "$window" key ctrl+k
sleep 1.5
capture es-search-1200x800.png 1200x800
stop_tolvex

# The visualiser: a queued 80 Hz tone played through SDL's disk driver, so the picture hears real audio.
tone="$work/low.wav"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=80:duration=600" -ar 44100 "$tone"
visualiser() {  # appearance, effect ("" for an empty queue), sizes...
    local appearance="$1" effect="$2"
    shift 2
    local data="$work/data-visualiser-$appearance-${effect:-idle}"
    mkdir -m 700 "$data"
    local settings="{\\\"theme\\\":\\\"$appearance\\\",\\\"video_effect\\\":\\\"${effect:-bars}\\\"}"
    local queue='[[{\"id\":\"tone\",\"source\":\"local\",\"title\":\"Low tone\",\"artist\":\"Test signal\",\"locator\":\"'"$tone"'\"}],0]'
    if [ -n "$effect" ]; then
        printf '{"tolvex.settings":"%s","tolvex.player.queue":"%s"}' "$settings" "$queue" >"$data/storage.json"
    else
        printf '{"tolvex.settings":"%s"}' "$settings" >"$data/storage.json"
    fi
    start_tolvex "$data"
    resize 1200x800
    sleep 1.5
    press 86 336  # the sidebar's Visualizer entry
    sleep 1
    if [ -n "$effect" ]; then
        press 722 745  # the player bar's play button
    fi
    for size in "$@"; do
        resize "$size"
        sleep 2.5  # the tone fills the spectrum; the stage's entrance has settled
        capture "visualizer-${effect:-idle}-${size}-${appearance}.png" "$size"
    done
    stop_tolvex
}
for appearance in light dark; do
    visualiser "$appearance" bars 1200x800 600x800
    visualiser "$appearance" aurora 1200x800
    visualiser "$appearance" "" 1200x800
done

# The DJ page: a 440 Hz tone with a cover from the program's Covers folder, playing, at 1200x800 and
# 600x800 (dj-<size>-<appearance>.png), and at 600x800 in Spanish and Portuguese, whose deck labels are the
# longest (dj-<language>-600x800-dark.png); and a radio station as the current item (dj-radio-1200x800-*.png).
tone="$work/a440.wav"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=600" -ar 44100 "$tone"
dj() {  # appearance, kind (song or radio), language ("" for English), sizes...
    local appearance="$1" kind="$2" language="$3"
    shift 3
    local data="$work/data-dj-$appearance-$kind-${language:-en}"
    mkdir -p -m 700 "$data/Covers"
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=400x400" -frames:v 1 "$data/Covers/cover.png"
    local settings="{\\\"theme\\\":\\\"$appearance\\\"}"
    [ -n "$language" ] && settings="{\\\"theme\\\":\\\"$appearance\\\",\\\"language\\\":\\\"$language\\\"}"
    local item='{\"id\":\"tone\",\"source\":\"local\",\"title\":\"A 440\",\"artist\":\"Test signal\",\"locator\":\"'"$tone"'\",\"artwork\":\"'"$data/Covers/cover.png"'\"}'
    if [ "$kind" = radio ]; then
        item='{\"id\":\"station\",\"source\":\"radio\",\"title\":\"Loopback FM\",\"artist\":\"\",\"locator\":\"http://127.0.0.1:9/station.mp3\"}'
    fi
    printf '{"tolvex.settings":"%s","tolvex.player.queue":"[[%s],0]"}' "$settings" "$item" >"$data/storage.json"
    start_tolvex "$data"
    resize 1200x800
    sleep 1.5
    if [ "$kind" = song ]; then
        press 722 745  # the player bar's play button
        sleep 1
    fi
    press 86 374  # the sidebar's DJ entry
    for size in "$@"; do
        resize "$size"
        sleep 3  # the arm swings onto the record; the stage's entrance has settled
        local name="dj-${size}-${appearance}.png"
        [ "$kind" = radio ] && name="dj-radio-${size}-${appearance}.png"
        [ -n "$language" ] && name="dj-${language}-${size}-${appearance}.png"
        capture "$name" "$size"
    done
    stop_tolvex
}
for appearance in light dark; do
    dj "$appearance" song "" 1200x800 600x800
    dj "$appearance" radio "" 1200x800
done
for language in es pt-BR; do
    dj dark song "$language" 600x800
done

echo "written: $(ls "$here"/*.png | xargs -n1 basename | tr '\n' ' ')"
