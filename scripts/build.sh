#!/usr/bin/env bash
# Configures and builds the tree in build/ (Ninja, ccache). Extra arguments go to the build step.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache keys on paths relative to the repository, so a fresh clone elsewhere reuses earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# The test files start from a precompiled header: ccache caches such a unit only when told to trust the
# header's macros and modification times (ccache's "Precompiled headers" notes).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build "$@"
