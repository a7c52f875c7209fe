#!/bin/bash
# Captures a modern skin as the player: Deck, the skin the tests draw in code (written as a file by the
# test tool write_deck_skin), installed with the classic player mode and the light appearance; its main
# window and its equalizer (opened with the skin's own eq button) over the app's window, at 1200x800 and
# 600x800 (modern-skin-<size>.png). Needs Xvfb, xdotool, xwininfo and ImageMagick's import.
# Usage: docs/screenshots/capture_modern_skin.sh [path/to/tolvex] [path/to/write_deck_skin]
source "$(dirname "$0")/session.sh"
writer="${2:-$here/../../build/tests/support/wal/write_deck_skin}"
x() { DISPLAY="$display" "$@"; }
origin() {
    x xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}'
}
data="$work/data"
mkdir -p -m 700 "$data/Skins"
"$writer" "$data/Skins/Deck.wal"
printf '{"tolvex.settings":"{\\"theme\\":\\"light\\",\\"player_mode\\":\\"winamp\\",\\"active_skin\\":\\"Deck.wal\\"}"}' \
    >"$data/storage.json"
start_tolvex "$data"
deck="$(x xdotool search --sync --onlyvisible --name '^Deck Main$' | head -1)"
x xdotool windowraise "$deck"
sleep 0.5
x xdotool mousemove --window "$deck" 52 10 click 1  # the skin's eq button
equalizer="$(x xdotool search --sync --onlyvisible --name '^Deck Equalizer$' | head -1)"
for size in 1200x800 600x800; do
    resize "$size"
    sleep 1.5  # the resize and a settled frame
    read -r left top < <(origin "$window")
    width="${size%x*}"
    # Over the page's lower right, the equalizer under the main window.
    x xdotool windowmove "$deck" $((left + width - 200)) $((top + 480))
    x xdotool windowmove "$equalizer" $((left + width - 200)) $((top + 524))
    x xdotool windowraise "$deck"
    x xdotool windowraise "$equalizer"
    x xdotool mousemove 1500 950  # the pointer away from the skin
    sleep 0.5
    capture "modern-skin-${size}.png" "$size"
done
stop_tolvex
