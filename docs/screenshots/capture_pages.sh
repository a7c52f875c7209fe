#!/bin/bash
# Captures Home, Search, Playlists and a playlist of the real program under Xvfb at 1200x800 and 600x800,
# in the light and the dark appearance: home-<size>-<appearance>.png with a library, plays and playlists
# kept from an earlier run; search-local-<size>-<appearance>.png with the songs found in a scanned music
# folder; playlists-<size>-<appearance>.png (the own tab) and playlists-youtube-1200x800-light.png (a
# source's tab, signed out); playlist-<size>-<appearance>.png with twelve tracks; and the skins page with
# no skin installed (skins-empty-1200x800-<appearance>.png). Needs Xvfb, xdotool,
# xwininfo, ImageMagick's import and ffmpeg. Usage: docs/screenshots/capture_pages.sh [path/to/tolvex]
# (default: build/app/tolvex).
source "$(dirname "$0")/session.sh"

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

open_at() {  # x, y at the default 1200x800 size
    press "$1" "$2"
    sleep 1.5  # the page's entrance has settled
}
both_sizes() {  # name (without size and appearance), appearance
    for size in 1200x800 600x800; do
        resize "$size"
        DISPLAY="$display" xdotool mousemove --window "$window" 5 790  # off every control
        sleep 1.5
        capture "$1-${size}-$2.png" "$size"
    done
    resize 1200x800
    sleep 1
}

for appearance in light dark; do
    data="$work/data-$appearance"
    mkdir -p "$data"
    seed "$appearance" "$data"
    start_tolvex "$data" TOLVEX_SCAN_HOME="$work/music"
    resize 1200x800
    sleep 3  # the first layout at this size and the cards' entrance
    both_sizes home "$appearance"
    open_at 70 108  # the sidebar's Search entry: the first visit scans the music folder
    sleep 1
    both_sizes search-local "$appearance"
    open_at 70 184  # Playlists
    both_sizes playlists "$appearance"
    if [ "$appearance" = light ]; then
        open_at 698 116  # the YouTube tab
        capture playlists-youtube-1200x800-light.png 1200x800
    fi
    open_at 70 454  # the sidebar's first playlist
    both_sizes playlist "$appearance"
    open_at 70 602  # Skins, with no skin installed
    capture "skins-empty-1200x800-$appearance.png" 1200x800
    stop_tolvex
done
echo "written: home-*, search-local-*, playlists-*, playlist-*, skins-empty-*"
