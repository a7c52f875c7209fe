#!/bin/bash
# Captures the settings page of the real program under Xvfb at 1200x800 and 600x800, in the light and
# the dark appearance (settings-<size>-<appearance>.png), and the update prompt at 1200x800
# (update-prompt-1200x800.png): a feed on loopback (python3's http.server) offers a 9.9.9 signed with a
# key made here by openssl, and the quiet check 20 s after the start shows the prompt. Needs Xvfb,
# xdotool, xwininfo, ImageMagick's import, openssl and python3.
# Usage: docs/screenshots/capture_settings.sh [path/to/tolvex] (default: build/app/tolvex).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="${1:-$here/../../build/app/tolvex}"
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
app=""
server=""
work="$(mktemp -d)"
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
sleep 1

start() {  # appearance, extra environment...
    rm -rf "$work/data" "$work/config"
    mkdir -m 700 "$work/data"
    printf '{"tolvex.settings":"{\\"theme\\":\\"%s\\"}"}' "$1" >"$work/data/storage.json"
    shift
    env DISPLAY="$display" TOLVEX_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$@" "$binary" >"$work/app.log" 2>&1 &
    app=$!
    window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^Tolvex$' | head -1)"
}
stop() {
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
}
capture() {  # file, size
    read -r x y < <(DISPLAY="$display" xwininfo -id "$window" |
        awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
    DISPLAY="$display" import -window root -crop "$2+${x}+${y}" +repage "$here/$1"
}

for appearance in light dark; do
    start "$appearance"
    DISPLAY="$display" xdotool windowsize "$window" 1200 800
    sleep 1.5
    DISPLAY="$display" xdotool windowfocus --sync "$window" key ctrl+comma
    for size in 1200x800 600x800; do
        DISPLAY="$display" xdotool windowsize "$window" "${size%x*}" "${size#*x}"
        sleep 1.5  # the resize, the page's entrance and a settled frame
        capture "settings-${size}-${appearance}.png" "$size"
    done
    stop
done

# The update prompt: a signed feed offering 9.9.9 on loopback.
mkdir "$work/feed"
openssl genpkey -algorithm ed25519 -out "$work/key.pem" 2>/dev/null
public_key="$(openssl pkey -in "$work/key.pem" -pubout -outform DER | tail -c 32 | base64)"
manifest='{"version":"9.9.9","notes":"Faster start-up, a sharper visualiser and fixes for the radio page.","platforms":{"linux-x86_64":{"url":"https://tolvex.app/releases/tolvex-9.9.9.tar.gz","sha256":"00","size":1}}}'
printf '%s' "$manifest" >"$work/feed/latest.json"
{ printf 'tolvex-update-feed-1\0'; printf '%s' "$manifest"; } >"$work/signed"
openssl pkeyutl -sign -rawin -inkey "$work/key.pem" -in "$work/signed" | base64 -w0 >"$work/feed/latest.json.sig"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/feed" >"$work/server.log" 2>&1 &
server=$!
until port="$(grep -o 'port [0-9]*' "$work/server.log" | grep -o '[0-9]*')"; do sleep 0.2; done
printf '{"url":"http://127.0.0.1:%s/latest.json","allowHttp":true,"publicKey":"%s"}' "$port" "$public_key" \
    >"$work/kyv-updater.json"
start light TOLVEX_UPDATER_CONFIG="$work/kyv-updater.json" TOLVEX_LOG=info
DISPLAY="$display" xdotool windowsize "$window" 1200 800
until grep -q 'updater: asking' "$work/app.log"; do sleep 1; done
sleep 1  # the dialog's entrance
capture update-prompt-1200x800.png 1200x800
stop

echo "written: settings-*.png update-prompt-1200x800.png"
