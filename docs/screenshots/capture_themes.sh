#!/bin/bash
# Captures the settings page's theme card of the real program under Xvfb, with a data folder made here:
# two saved themes and a custom palette with a background picture (generated). The gallery with the two
# saved themes, one of them active (themes-gallery-saved-<size>-<appearance>.png), and the editor of the
# custom palette with its picture (themes-editor-picture-<size>-<appearance>.png), at 1200x800 in the light
# and the dark appearance and at 600x800 in the light one; and the editor of the Heavy Metal preset's
# palette, whose black surfaces test the sliders' tracks and the segments (heavy-metal-editor-600x800-
# <appearance>.png), at 600x800 in both appearances. Needs Xvfb, xdotool, xwininfo, ImageMagick's
# convert and import, and python3. Usage: docs/screenshots/capture_themes.sh [path/to/tolvex]
# (default: build/app/tolvex).
source "$(dirname "$0")/session.sh"
picture="3f2a9c1b7d4e.png"
# The data folder: settings with two saved themes; `active` is the colour theme ("custom" opens the editor,
# "heavy-metal" opens it on that preset's palette, with no picture).
make_data() {
    local appearance="$1" active="$2"
    data="$work/data-$appearance-$active"
    mkdir -p -m 700 "$data/Backdrops"
    convert -size 1600x1000 plasma:orange-purple -blur 0x6 "$data/Backdrops/$picture"
    python3 - "$data/storage.json" "$appearance" "$active" "$picture" <<'PY'
import json, sys
path, appearance, active, picture = sys.argv[1:]
dusk = {"accent": "#F97316", "gradient": ["#F97316", "#DB2777", "#7C3AED"], "surface": "#7C2D12",
        "tint": 0.35, "corners": "round", "glow": True}
sea = {"accent": "#0EA5E9", "gradient": ["#0284C7", "#06B6D4", "#22D3EE"], "surface": "#0C4A6E",
       "tint": 0.25, "corners": "soft", "glow": False}
custom = dict(dusk, backdrop={"image": picture, "opacity": 0.35})
metal = {"accent": "#FF0000", "gradient": ["#FF0000", "#BD1313", "#8B0000"], "surface": "#000000",
         "tint": 1.0, "corners": "sharp", "glow": True}
settings = {"theme": appearance, "color_theme": active, "custom_theme": custom,
            "custom_origin": "saved-a1b2c3d4e5f6",
            "saved_themes": [{"id": "saved-a1b2c3d4e5f6", "name": "Dusk", "palette": dusk},
                             {"id": "saved-0f9e8d7c6b5a", "name": "Sea glass", "palette": sea}]}
if active == "heavy-metal":
    settings.update(color_theme="custom", custom_theme=metal)
    del settings["custom_origin"]
json.dump({"tolvex.settings": json.dumps(settings)}, open(path, "w"))
PY
    chmod 600 "$data/storage.json"
}
shoot() {
    local appearance="$1" active="$2" stem="$3"
    shift 3
    make_data "$appearance" "$active"
    start_tolvex "$data"
    for shot in "$@"; do
        # A shot is SIZE:WHEEL, the window's size and the wheel steps down to the card's part to show.
        local size="${shot%:*}" steps="${shot#*:}"
        local width="${size%x*}" height="${size#*x}"
        resize "$size"
        sleep 1.5
        # Without a window manager the keys go to the window under the pointer.
        DISPLAY="$display" xdotool mousemove --window "$window" $((width / 2)) 300 key ctrl+comma
        sleep 1.5
        # Down past the general settings to the theme card.
        DISPLAY="$display" xdotool mousemove --window "$window" $((width / 2 + 100)) 400 click --repeat "$steps" --delay 60 5
        sleep 1.5
        DISPLAY="$display" xdotool mousemove --window "$window" $((width - 4)) $((height - 4))
        sleep 0.5
        capture "$stem-$size-$appearance.png" "$size"
    done
    stop_tolvex
}
shoot light saved-a1b2c3d4e5f6 themes-gallery-saved 1200x800:4 600x800:2
shoot dark saved-a1b2c3d4e5f6 themes-gallery-saved 1200x800:4
shoot light custom themes-editor-picture 1200x800:5 600x800:3
shoot dark custom themes-editor-picture 1200x800:5
shoot light heavy-metal heavy-metal-editor 600x800:4
shoot dark heavy-metal heavy-metal-editor 600x800:4
