#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: packages that are already installed are skipped, so a second run does nothing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config lld
  # platform layer
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-webchannel-dev qt6-multimedia-dev
  libqt6svg6 libqt6opengl6-dev qt6-qpa-plugins qt6-image-formats-plugins
  # shader views: OpenGL on EGL, drawn by Mesa (llvmpipe without a GPU)
  libegl-dev libopengl-dev libgl1-mesa-dri
  # audio, tags, archives, data formats, crypto
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libsdl2-dev libtag1-dev libzip-dev
  nlohmann-json3-dev libssl-dev libzstd-dev libsecret-1-dev libarchive-dev libdbus-1-dev
  # media types of local files (which files may be handed to the desktop), CA certificates for https
  shared-mime-info ca-certificates
  # Unicode case mapping of skin scripts
  libicu-dev
  # the canvas's anti-aliased solid fills
  libfreetype-dev
  # tests and benchmarks (the launch benchmark's watcher reads X's map events); libFuzzer for the fuzz
  # targets (scripts/fuzz.sh)
  libgtest-dev libgmock-dev libbenchmark-dev libfuzzer-15-dev libxcb1-dev
  # fonts (CJK text must render)
  fonts-noto-cjk fonts-dejavu-core fontconfig
  # test peers and fixture tools
  ffmpeg chromium xvfb xauth xdotool x11-utils imagemagick dbus dbus-x11 playerctl gnome-keyring libsecret-tools
  # reading texts the program shows in a grab of its window (end-to-end tests)
  tesseract-ocr tesseract-ocr-eng
  # a small window manager for the tests of the window's own controls and edges
  openbox
  # the accessibility bus and a screen reader's client, for the tests of what assistive technology reads
  at-spi2-core python3-pyatspi
  python3 python3-xlib procps psmisc openssl zlib1g-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
