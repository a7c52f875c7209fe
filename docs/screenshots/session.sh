# Sourced by the capture scripts: the real program on a private Xvfb display, and the steps every capture
# repeats. Gives the script: here (this folder), binary (the script's first argument, else
# build/app/tolvex), display, work (a folder removed at exit), server (a helper process the script may start,
# stopped at exit), window (the program's window while it runs), and
#   start_tolvex DATA [NAME=VALUE...]  runs the program on the data folder DATA, with extra environment;
#                                      its output goes to $work/app.log; returns once its window shows
#   stop_tolvex                        ends it
#   resize SIZE                        sets the window to SIZE (WIDTHxHEIGHT)
#   press X Y                          a primary click at X, Y of the window
#   capture FILE SIZE                  writes the window's top-left SIZE to this folder as FILE
#   appearance_storage DATA APPEARANCE a storage.json whose settings choose only the appearance
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
binary="${1:-$here/../../build/app/tolvex}"
display=":$((90 + RANDOM % 400))"
work="$(mktemp -d)"
app=""
server=""
window=""
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
end_session() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap end_session EXIT
sleep 1

# Sound goes to SDL's disk driver and from there nowhere; no session bus, so no desktop service answers;
# the configuration folder is the work folder's, never the user's.
start_tolvex() {
    local data="$1"
    shift
    env DISPLAY="$display" TOLVEX_DATA_DIR="$data" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
        "$@" "$binary" >"$work/app.log" 2>&1 &
    app=$!
    window="$(DISPLAY="$display" xdotool search --sync --onlyvisible --name '^Tolvex$' | head -1)"
}
stop_tolvex() {
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=""
}
resize() {
    DISPLAY="$display" xdotool windowsize "$window" "${1%x*}" "${1#*x}"
}
press() {
    DISPLAY="$display" xdotool mousemove --window "$window" "$1" "$2" click 1
}
capture() {
    local x y
    read -r x y < <(DISPLAY="$display" xwininfo -id "$window" |
        awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
    DISPLAY="$display" import -window root -crop "$2+${x}+${y}" +repage "$here/$1"
}
appearance_storage() {
    mkdir -p -m 700 "$1"
    printf '{"tolvex.settings":"{\\"theme\\":\\"%s\\"}"}' "$2" >"$1/storage.json"
}
