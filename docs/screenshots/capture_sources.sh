#!/bin/bash
# Captures the sources page of the real program under Xvfb at 1200x800 and 600x800, in the light and the
# dark appearance (sources-<size>-<appearance>.png), with Spotify kept signed in as "Ann Example" so one
# card shows its account. The web services' pages are pointed at a closed loopback port, so nothing leaves
# the machine. Needs Xvfb, xdotool, xwininfo and ImageMagick's import.
# Usage: docs/screenshots/capture_sources.sh [path/to/tolvex] (default: build/app/tolvex).
source "$(dirname "$0")/session.sh"

for appearance in light dark; do
    rm -rf "$work/data" "$work/config"
    mkdir -p -m 700 "$work/data"
    printf '{"tolvex.settings":"{\\"theme\\":\\"%s\\"}","tolvex.plugin.spotify.web_account":"\\"Ann Example\\""}' \
        "$appearance" >"$work/data/storage.json"
    start_tolvex "$work/data" TOLVEX_WEBAPP_BASE=http://127.0.0.1:9 QTWEBENGINE_DISABLE_SANDBOX=1
    resize 1200x800
    sleep 1.5
    press 70 488  # the sidebar's Sources entry
    DISPLAY="$display" xdotool mousemove --window "$window" 600 20
    for size in 1200x800 600x800; do
        resize "$size"
        sleep 1.5  # the resize, the page's entrance and a settled frame
        capture "sources-${size}-${appearance}.png" "$size"
    done
    stop_tolvex
done

echo "written: sources-*.png"
