#!/bin/bash
# Captures the radio page of the real program under Xvfb, its directory answered by a small fixture server
# on loopback (made here, with one station streaming a generated tone): the explore view with a search
# result playing and saved at 1200x800 and 600x800 in the light and the dark appearance
# (radio-explore-<size>-<appearance>.png), and the saved view at 1200x800 (radio-saved-1200x800-light.png).
# Needs Xvfb, xdotool, xwininfo, ImageMagick's import, ffmpeg and python3.
# Usage: docs/screenshots/capture_radio.sh [path/to/tolvex] (default: build/app/tolvex).
source "$(dirname "$0")/session.sh"
port=$((20000 + RANDOM % 20000))
ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=220:duration=120 -c:a libmp3lame -b:a 64k \
    "$work/tone.mp3"
cat >"$work/server.py" <<'PY'
import http.server, json, sys, urllib.parse
port, tone = int(sys.argv[1]), sys.argv[2]
def station(uuid, name, clicks, lat, lon, tags, country, code, state=""):
    return {"stationuuid": uuid, "name": name, "url": f"http://127.0.0.1:{port}/stream/{uuid}",
            "clickcount": clicks, "geo_lat": lat, "geo_long": lon, "tags": tags, "country": country,
            "countrycode": code, "state": state}
located = [station("m1", "Radio Paradiso", 900, 52.5, 13.4, "pop,rock", "Germany", "DE", "Berlin"),
           station("m2", "France Info", 800, 48.8, 2.3, "news", "France", "FR"),
           station("m3", "Radio Nacional", 700, -34.6, -58.4, "talk,news", "Argentina", "AR"),
           station("m4", "Lisboa FM", 650, 38.7, -9.1, "pop", "Portugal", "PT", "Lisboa"),
           station("m5", "Tokyo Groove", 600, 35.7, 139.7, "jpop,dance", "Japan", "JP")]
jazz = [station("j1", "Smooth Jazz Global", 1200, 40.7, -74.0, "jazz,smooth jazz,lounge", "The United States Of America", "US", "New York"),
        station("j2", "Jazz Radio Berlin", 500, 52.5, 13.4, "jazz,swing", "Germany", "DE", "Berlin"),
        station("j3", "Bossa Jazz Brasil", 300, -23.5, -46.6, "jazz,bossa nova", "Brazil", "BR", "Sao Paulo")]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        address = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(address.query)
        if address.path.startswith("/stream/"):
            self.send_response(200); self.send_header("Content-Type", "audio/mpeg"); self.end_headers()
            try: self.wfile.write(open(tone, "rb").read())
            except OSError: pass
            return
        if address.path == "/json/servers": body = []
        elif address.path == "/json/countries": body = [{"iso_3166_1": "DE", "stationcount": 2}]
        elif address.path == "/json/stations/search":
            body = located if "has_geo_info" in query else (jazz if "jazz" in query.get("name", []) else [])
        elif address.path.startswith("/json/url/"): body = {"ok": True}
        else:
            self.send_response(404); self.end_headers(); return
        data = json.dumps(body).encode()
        self.send_response(200); self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data))); self.end_headers(); self.wfile.write(data)
    def log_message(self, *arguments): pass
http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
PY
python3 "$work/server.py" "$port" "$work/tone.mp3" &
server=$!
sleep 1
settled_capture() {  # name size
    sleep 2  # the entrance motions and a settled frame
    capture "$1" "$2"
}
for appearance in light dark; do
    data="$work/data-$appearance"
    appearance_storage "$data" "$appearance"
    start_tolvex "$data" TOLVEX_RADIO_BROWSER_BASE="http://127.0.0.1:$port"
    resize 1200x800
    sleep 1
    DISPLAY="$display" xdotool mousemove --window "$window" 900 650 click 1 key --clearmodifiers ctrl+shift+r
    sleep 1.5
    DISPLAY="$display" xdotool mousemove --window "$window" 549 113 click 1 type --delay 40 jazz
    sleep 1.5
    DISPLAY="$display" xdotool mousemove --window "$window" 980 237 click 1   # plays the first result
    sleep 1
    DISPLAY="$display" xdotool mousemove --window "$window" 1142 237 click 1  # saves it
    DISPLAY="$display" xdotool mousemove --window "$window" 700 700
    sleep 4  # the toast goes
    settled_capture "radio-explore-1200x800-$appearance.png" 1200x800
    resize 600x800
    settled_capture "radio-explore-600x800-$appearance.png" 600x800
    if [ "$appearance" = light ]; then
        resize 1200x800
        sleep 1
        DISPLAY="$display" xdotool mousemove --window "$window" 1041 62 click 1  # the Saved option
        DISPLAY="$display" xdotool mousemove --window "$window" 700 700
        settled_capture "radio-saved-1200x800-light.png" 1200x800
    fi
    stop_tolvex
done
