#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test:
#   1. the whole tree in build/ and all its tests (headless: offscreen Qt, SDL's dummy or disk driver);
#   2. the fuzz targets in build-fuzz/ (scripts/fuzz.sh --build);
#   3. the readers of untrusted input again under AddressSanitizer and UndefinedBehaviorSanitizer,
#      in build-asan/ (only the tests labelled "untrusted", and "sanitized": handlers that dispose what
#      called them), linking what the other two trees built;
#   4. each fuzz target over its kept inputs and seeds, then fuzzed briefly (scripts/fuzz.sh --ci,
#      which prints how long the step took).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# The test files start from a precompiled header: ccache caches such a unit only when told to trust the
# header's macros and modification times (ccache's "Precompiled headers" notes).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
scripts/setup.sh

jobs=$(nproc)
scripts/build.sh
ctest --test-dir build -LE e2e -j"$jobs" --output-on-failure --timeout 600
# The real program under Xvfb plays and draws in real time: a run starved of CPU by its neighbours can
# miss a moment it measures, so a failed end-to-end test runs once more. A real fault fails both times.
ctest --test-dir build -L e2e -j"$jobs" --output-on-failure --timeout 600 --repeat until-pass:2

# The sanitizer tree compiles only the libraries the untrusted tests name that the fuzzing tree does not
# build: it links the fuzzing tree's readers (TOLVEX_REUSE_FUZZ_TREE) and the main tree's build of the
# rest (TOLVEX_REUSE_TREE), so both are built first.
scripts/fuzz.sh --build
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLVEX_SANITIZE=ON -DTOLVEX_BENCH=OFF \
  -DTOLVEX_REUSE_TREE="$PWD/build" -DTOLVEX_REUSE_FUZZ_TREE="$PWD/build-fuzz" >/dev/null
untrusted_targets=$(tr '\n' ' ' < build-asan/untrusted_tests.txt)
if [[ -n "${untrusted_targets// /}" ]]; then
  # shellcheck disable=SC2086
  cmake --build build-asan --target $untrusted_targets
  ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan -L 'untrusted|sanitized' -j"$jobs" --output-on-failure --timeout 900
fi

scripts/fuzz.sh --ci
echo "all tests passed"
