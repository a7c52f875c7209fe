#!/bin/bash
# A signed-in start under Xvfb: how long from the program's start until a web source's hidden page is
# ready, that is loaded in the web host and answering the program's first call (the check of the kept
# sign-in). YouTube is kept signed in; its pages are stood in for by a loopback server (python3) whose
# page answers that call and tells the server, which notes the moment. Also prints whether a start with
# no sign-in mapped a Qt WebEngine library (it should not: the engine runs only in the web host).
# Goal: the hidden page ready within 2 s of the start.
# Usage: bench/launch/measure_signed_in.sh [path/to/tolvex] (default: build/app/tolvex); RUNS=5.
# Needs Xvfb, xdotool and python3.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../../build/app/tolvex}")"
runs="${RUNS:-5}"
display=":$((90 + RANDOM % 400))"
[ -x "$binary" ] || { echo "not built: $binary (ninja -C build)" >&2; exit 1; }

work="$(mktemp -d)"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
app=""
server=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY="$display" xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The stand-in: "/youtube/" is a page whose signedIn() answers yes and requests "/ready"; the server
# prints "READY <ns since the epoch>" for each such request.
cat >"$work/server.py" <<'PY'
import http.server, time
PAGE = b"""<!doctype html><title>stand-in</title><script>
window.__tolvex = { signedIn: () => { fetch("/ready"); return Promise.resolve(true); }, state: () => Promise.resolve(null) };
</script>"""
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/ready"):
            print(f"READY {time.time_ns()}", flush=True)
        body = PAGE if self.path.startswith("/youtube/") else b""
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(f"PORT {server.server_address[1]}", flush=True)
server.serve_forever()
PY
python3 -u "$work/server.py" >"$work/server.log" 2>&1 &
server=$!
until port="$(grep -o 'PORT [0-9]*' "$work/server.log" | grep -o '[0-9]*')"; do sleep 0.1; done

launch_once() {  # "signed-in" or "signed-out"; prints ms to ready (signed in) or the WebEngine mappings
    local data start ready
    data="$(mktemp -d -p "$work")"
    [ "$1" = signed-in ] && printf '{"tolvex.plugin.youtube.web_account":"\\"Bench\\""}' >"$data/storage.json"
    local before
    before=$(grep -c READY "$work/server.log" || true)
    start=$(date +%s%N)
    DISPLAY="$display" TOLVEX_DATA_DIR="$data" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent TOLVEX_WEBAPP_BASE="http://127.0.0.1:$port" \
        QTWEBENGINE_DISABLE_SANDBOX=1 "$binary" >"$work/app.log" 2>&1 &
    app=$!
    if [ "$1" = signed-in ]; then
        for _ in $(seq 6000); do
            [ "$(grep -c READY "$work/server.log" || true)" -gt "$before" ] && break
            sleep 0.005
        done
        ready=$(grep READY "$work/server.log" | tail -1 | awk '{print $2}')
        [ "$(grep -c READY "$work/server.log" || true)" -gt "$before" ] || { echo "the hidden page never answered" >&2; exit 1; }
        echo $(((ready - start) / 1000000))
    else
        DISPLAY="$display" xdotool search --sync --onlyvisible --name '^Tolvex$' >/dev/null
        sleep 2
        grep -c 'libQt6WebEngine' "/proc/$app/maps" || true
    fi
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
    rm -rf "$data"
}

times=()
for _ in $(seq "$runs"); do times+=("$(launch_once signed-in)"); done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}')
best=$(printf '%s\n' "${times[@]}" | sort -n | head -1)
echo "signed-in start, $runs runs: hidden page ready after median $median ms, best $best ms (goal: 2000 ms)"
echo "start with no sign-in: Qt WebEngine mappings in the program: $(launch_once signed-out)"
