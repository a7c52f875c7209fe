#!/bin/bash
# Captures Home, Search, Playlists and a playlist of the real program under Xvfb at 1200x800 and 600x800,
# in the light and the dark appearance: home-<size>-<appearance>.png with a library, plays and playlists
# kept from an earlier run; search-local-<size>-<appearance>.png with the songs found in a scanned music
# folder; playlists-<size>-<appearance>.png (the own tab) and playlists-youtube-1200x800-light.png (a
# source's tab, signed out); playlist-<size>-<appearance>.png with twelve tracks; and the skins page with
# no skin installed (skins-empty-1200x800-<appearance>.png). Needs Xvfb, xdotool,
# xwininfo, ImageMagick's import and ffmpeg. Usage: docs/screenshots/capture_pages.sh [path/to/tolvex]
# (default: build/app/tolvex).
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

# Twelve short tagged songs, found by the scan and kept in the seeded library.
titles=("Morning Light" "Paper Boats" "Northern Line" "Slow Rivers" "Glass Harbour" "Late Trains"
    "Copper Sky" "Open Water" "Small Hours" "Field Notes" "Blue Hour" "Quiet Streets")
artists=("Aurora Lane" "The Night Owls" "Kenji Mori" "Lila Grey")
mkdir -p "$work/music"
for i in "${!titles[@]}"; do
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=$((220 + 40 * i)):duration=$((150 + 17 * i))" \
        -metadata title="${titles[$i]}" -metadata artist="${artists[$((i % 4))]}" -metadata album="Field Recordings" \
        -c:a flac "$work/music/song$i.flac"
done

# storage.json of a user who has played a few songs and keeps two playlists.
seed() {  # appearance, folder
    python3 - "$1" "$2" "$work/music" "${titles[@]}" <<'EOF'
import json, sys, time
appearance, folder, music, titles = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
artists = ["Aurora Lane", "The Night Owls", "Kenji Mori", "Lila Grey"]
now = int(time.time() * 1000)
tracks = [{"id": f"local:song{i}", "source": "local", "title": t, "artist": artists[i % 4],
           "album": "Field Recordings", "duration_ms": (150 + 17 * i) * 1000, "artwork": None,
           "locator": f"{music}/song{i}.flac", "added_ms": now - i * 3_600_000} for i, t in enumerate(titles)]
history = [{"key": f"h{i}", "track": tracks[i], "at_ms": now - i * 600_000, "day_only": False, "in_app": True}
           for i in (2, 5, 0, 7, 9)]
playlists = [{"id": "road", "name": "Road Trip", "track_ids": [t["id"] for t in tracks], "created_ms": now,
              "tracks": []},
             {"id": "calm", "name": "Calm Evenings", "track_ids": [tracks[3]["id"], tracks[8]["id"]],
              "created_ms": now - 1000, "tracks": []}]
store = {"tolvex.settings": json.dumps({"theme": appearance}), "tolvex.library": json.dumps(tracks),
         "tolvex.history": json.dumps(history), "tolvex.playlists": json.dumps(playlists)}
json.dump(store, open(f"{folder}/storage.json", "w"))
EOF
}

capture() {  # file, size
    read -r x y < <(DISPLAY="$display" xwininfo -id "$window" |
        awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
    DISPLAY="$display" import -window root -crop "$2+${x}+${y}" +repage "$here/$1"
}
press() {  # x, y at the default 1200x800 size
    DISPLAY="$display" xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 1.5  # the page's entrance has settled
}
both_sizes() {  # name (without size and appearance), appearance
    for size in 1200x800 600x800; do
        DISPLAY="$display" xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        DISPLAY="$display" xdotool mousemove --window "$window" 5 790  # off every control
        sleep 1.5
        capture "$1-${size}-$2.png" "$size"
    done
    DISPLAY="$display" xdotool windowsize "$window" 1200 800
    sleep 1
}

for appearance in light dark; do
    data="$work/data-$appearance"
    mkdir -p "$data"
    seed "$appearance" "$data"
    DISPLAY="$display" TOLVEX_DATA_DIR="$data" TOLVEX_SCAN_HOME="$work/music" QT_QPA_PLATFORM=xcb \
        SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$binary" >/dev/null 2>&1 &
    app=$!
    window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^Tolvex$' | head -1)"
    DISPLAY="$display" xdotool windowsize "$window" 1200 800
    sleep 3  # the first layout at this size and the cards' entrance
    both_sizes home "$appearance"
    press 70 108  # the sidebar's Search entry: the first visit scans the music folder
    sleep 1
    both_sizes search-local "$appearance"
    press 70 184  # Playlists
    both_sizes playlists "$appearance"
    if [ "$appearance" = light ]; then
        press 698 116  # the YouTube tab
        capture playlists-youtube-1200x800-light.png 1200x800
    fi
    press 70 454  # the sidebar's first playlist
    both_sizes playlist "$appearance"
    press 70 602  # Skins, with no skin installed
    capture "skins-empty-1200x800-$appearance.png" 1200x800
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
done
echo "written: home-*, search-local-*, playlists-*, playlist-*, skins-empty-*"
