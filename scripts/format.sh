#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format (clang-format 14, from Debian).
#   scripts/format.sh           formats every tracked source file
#   scripts/format.sh --check   changes nothing; fails and lists the files that are not formatted
# Generated tables (*/generated/*) keep the form their generator writes.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp' | grep -v '/generated/')
if [[ "${1:-}" == "--check" ]]; then
  bad=()
  for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if ((${#bad[@]})); then
    printf 'not formatted (run scripts/format.sh):\n' >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
  fi
  exit 0
fi
printf '%s\n' "${files[@]}" | xargs -P"$(nproc)" -n 32 clang-format -i
