#!/bin/bash
# Captures the settings page of the real program under Xvfb at 1200x800 and 600x800, in the light and
# the dark appearance (settings-<size>-<appearance>.png), with the language list open
# (settings-language-<size>-<appearance>.png), and the update prompt at 1200x800
# (update-prompt-1200x800.png): a feed on loopback (python3's http.server) offers a 9.9.9 signed with a
# key made here by openssl, and the quiet check 20 s after the start shows the prompt. Needs Xvfb,
# xdotool, xwininfo, ImageMagick's import, openssl and python3.
# Usage: docs/screenshots/capture_settings.sh [path/to/tolvex] (default: build/app/tolvex).
source "$(dirname "$0")/session.sh"

start() {  # appearance, extra environment...
    rm -rf "$work/data" "$work/config"
    appearance_storage "$work/data" "$1"
    shift
    start_tolvex "$work/data" "$@"
}

for appearance in light dark; do
    start "$appearance"
    resize 1200x800
    sleep 1.5
    DISPLAY="$display" xdotool windowfocus --sync "$window" key ctrl+comma
    for size in 1200x800 600x800; do
        resize "$size"
        sleep 1.5  # the resize, the page's entrance and a settled frame
        capture "settings-${size}-${appearance}.png" "$size"
        # The language list open over the page.
        if [ "$size" = 1200x800 ]; then press 1100 211; else press 517 261; fi
        sleep 1
        capture "settings-language-${size}-${appearance}.png" "$size"
        DISPLAY="$display" xdotool key Escape
        sleep 0.5
    done
    stop_tolvex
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
resize 1200x800
until grep -q 'updater: asking' "$work/app.log"; do sleep 1; done
sleep 1  # the dialog's entrance
capture update-prompt-1200x800.png 1200x800
stop_tolvex

echo "written: settings-*.png update-prompt-1200x800.png"
