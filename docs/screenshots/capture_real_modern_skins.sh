#!/bin/bash
# Draws four real modern skins from the shared skin folder beside the repository, read in place, into this
# folder through the program's own renderer: each main layout after 100 engine ticks (2 s) of its scripts
# against a stopped player (real-modern-<skin>.png).
# Usage: docs/screenshots/capture_real_modern_skins.sh [path/to/tolvex-skin] [path/to/the/modern/skins]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tool="${1:-$here/../../build/tools/tolvex-skin/tolvex-skin}"
skins="${2:-}"
if [[ -z "$skins" ]]; then
    for base in "$here/../../.." "$here/../../../.."; do
        [[ -d "$base/shared/skins/modern" ]] && skins="$base/shared/skins/modern" && break
    done
fi
[[ -d "$skins" ]] || { echo "no folder of real modern skins" >&2; exit 1; }
for skin in Snow_Globe dir-Core-X6 Winamp2000SP4 dir-Vortex; do
    QT_LOGGING_RULES="qt.gui.imageio=false" "$tool" "$skins/$skin.wal" --ticks 100 --scale 1 \
        --render "$here/real-modern-$skin.png" >/dev/null
done
