#!/bin/bash
# Captures the now-playing view of the real program under Xvfb with its "Up next" tab at 1200x800 and
# 600x800, in the light and the dark appearance (now-playing-<size>-<appearance>.png): three generated
# tones queued, one of them an hour long, the first playing; below 900 px the view shows no side panel.
# Then, at 600x800, the keyboard's focus ring on the view's pause button, Tab having gone round the view's
# own controls only (now-playing-focus-600x800-<appearance>.png).
# Needs Xvfb, xdotool, xwininfo, ImageMagick's import and ffmpeg.
# Usage: docs/screenshots/capture_now_playing.sh [path/to/tolvex] (default: build/app/tolvex).
source "$(dirname "$0")/session.sh"
titles=("Morning Light" "Paper Boats" "Long Drive")
lengths=(200 240 3700)
items=""
for i in 0 1 2; do
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=$((220 + 110 * i)):duration=${lengths[$i]}" \
        -ar 22050 -ac 1 -c:a flac "$work/tone$i.flac"
    item='{\"id\":\"tone'$i'\",\"source\":\"local\",\"title\":\"'"${titles[$i]}"'\",\"artist\":\"Aurora Lane\",'
    item+='\"album\":\"Field Recordings\",\"duration_ms\":'$((lengths[i] * 1000))',\"locator\":\"'"$work/tone$i.flac"'\"}'
    items+="${items:+,}$item"
done
for appearance in light dark; do
    data="$work/data-$appearance"
    mkdir -p -m 700 "$data"
    printf '{"tolvex.settings":"{\\"theme\\":\\"%s\\"}","tolvex.player.queue":"[[%s],0]"}' "$appearance" "$items" \
        >"$data/storage.json"
    start_tolvex "$data"
    resize 1200x800
    sleep 1.5
    press 722 745  # the player bar's play button
    sleep 1
    press 330 757  # the bar's track: opens the now-playing view
    for size in 1200x800 600x800; do
        resize "$size"
        DISPLAY="$display" xdotool mousemove --window "$window" 5 5  # off every control
        sleep 2.5  # the artwork's flight and the panel's entrance have settled
        capture "now-playing-${size}-${appearance}.png" "$size"
    done
    # Close, the position, Shuffle, Previous, then the pause button.
    for _ in 1 2 3 4 5; do
        DISPLAY="$display" xdotool key --window "$window" Tab
        sleep 0.2
    done
    sleep 0.5  # the ring's fade has ended
    capture "now-playing-focus-600x800-${appearance}.png" 600x800
    stop_tolvex
done
echo "written: now-playing-*.png, now-playing-focus-*.png"
