#!/usr/bin/env bash
# Coverage-guided fuzzing of the readers of untrusted input (tests/fuzz/README.md), in build-fuzz/.
#   scripts/fuzz.sh                     lists the targets
#   scripts/fuzz.sh TARGET [SECONDS]    fuzzes TARGET for SECONDS (600 unless given); "all" runs every
#                                       target and "a,b" the targets named, FUZZ_JOBS at a time (half the
#                                       cores unless set)
#   scripts/fuzz.sh --build             builds every target and stops (the test run builds them before
#                                       the sanitizer tree, which links the readers built here)
#   scripts/fuzz.sh --ci [SECONDS]      the test run's step: every target over its kept inputs and seeds,
#                                       then fuzzed, as many at a time as there are cores, time-out 5 s, for
#                                       SECONDS each; unless given, the fuzzing takes about 120 s of wall
#                                       time whatever the number of targets (at most 20 s, at least 5 s
#                                       each); prints how long the step took
# Inputs the fuzzer finds go to build-fuzz/corpus/TARGET/, crashes to build-fuzz/crashes/TARGET/. Keep a
# crash (once its reader is fixed) as tests/fuzz/corpus/TARGET/crash-<what>: every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
started=$SECONDS
mode=one
if [[ "${1:-}" == "--build" ]]; then
  mode=build
elif [[ "${1:-}" == "--ci" ]]; then
  mode=ci
  shift
  seconds=${1:-}
  jobs=${FUZZ_JOBS:-$(nproc)}
  FUZZ_TIMEOUT=${FUZZ_TIMEOUT:-5}
else
  target=${1:-}
  seconds=${2:-600}
  jobs=${FUZZ_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
fi

if [[ ! -f build-fuzz/build.ninja ]]; then
  cmake -S . -B build-fuzz -G Ninja -DTOLVEX_FUZZ=ON >/dev/null
fi
mapfile -t targets < build-fuzz/fuzz_targets.txt
if [[ "$mode" == one && -z "$target" ]]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [[ "$mode" == one && "$target" != all ]]; then
  IFS=, read -r -a chosen <<<"$target"
  for name in "${chosen[@]}"; do
    if [[ ! " ${targets[*]} " == *" $name "* ]]; then
      echo "fuzz: no target \"$name\" (scripts/fuzz.sh lists them)" >&2
      exit 2
    fi
  done
  targets=("${chosen[@]}")
fi
if [[ "$mode" == ci && -z "$seconds" ]]; then
  # A fixed share of the CI budget, so that each new target does not make the step longer.
  seconds=$((120 * jobs / ${#targets[@]}))
  seconds=$((seconds > 20 ? 20 : seconds < 5 ? 5 : seconds))
fi
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"
built=$SECONDS
if [[ "$mode" == build ]]; then
  echo "fuzz: ${#targets[@]} targets built in $((built - started)) s"
  exit 0
fi

# A time-out is an input that takes more than 2 s (FUZZ_TIMEOUT). The limit is wall time, and on a machine
# short of cores a large image that is allowed can pass it: the CI step, which must not fail by chance,
# allows 5 s, which still stops any hang. No input may use more than 512 MiB. ASan's quarantine of
# freed memory is kept small so that the resident size measures the input, not the sanitizer.
export ASAN_OPTIONS="quarantine_size_mb=32:detect_leaks=1:allocator_may_return_null=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
# Targets that hand a reader a file write one per input: memory, not the disk, when there is a tmpfs.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

run_target() {
  local name=$1 corpus=build-fuzz/corpus/$1 crashes=build-fuzz/crashes/$1
  mkdir -p "$corpus" "$crashes"
  # The fuzzer adds what it finds to the first folder only; the kept inputs and the seeds are read.
  # A target may have only kept inputs or only seeds: the fuzzer stops on a folder that does not exist.
  local inputs=("$corpus")
  for folder in "build-fuzz/fuzz_seeds/$name" "tests/fuzz/corpus/$name"; do
    if [[ -d "$folder" ]]; then inputs+=("$folder"); fi
  done
  build-fuzz/tests/fuzz/fuzz_"$name" -use_value_profile=1 -timeout="${FUZZ_TIMEOUT:-2}" -rss_limit_mb=512 -malloc_limit_mb=512 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$crashes/" \
    "${inputs[@]}" >"build-fuzz/fuzz-$name.log" 2>&1
}

failed=()
pids=()
names=()
wait_one() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    echo "fuzz: $name: $(grep -E '^Done [0-9]+ runs' "build-fuzz/fuzz-$name.log" || echo done)"
  else
    failed+=("$name")
    echo "fuzz: $name FAILED; the end of build-fuzz/fuzz-$name.log:" >&2
    tail -n 40 "build-fuzz/fuzz-$name.log" >&2
  fi
}
for name in "${targets[@]}"; do
  while ((${#pids[@]} >= jobs)); do wait_one; done
  run_target "$name" &
  pids+=($!)
  names+=("$name")
done
while ((${#pids[@]} > 0)); do wait_one; done

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, $jobs at a time: build $((built - started)) s," \
  "runs $((SECONDS - built)) s, the whole step $((SECONDS - started)) s"
if ((${#failed[@]})); then
  echo "fuzz: found faults in: ${failed[*]} (inputs in build-fuzz/crashes/)" >&2
  exit 1
fi
