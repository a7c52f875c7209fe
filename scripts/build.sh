#!/usr/bin/env bash
# Configures and builds the tree in build/ (Ninja, ccache). Extra arguments go to the build step.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths relative to the repository, so a fresh clone elsewhere reuses earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build "$@"
