#!/usr/bin/env bash
# The platform layer knows no feature of the program: no file under src/framework may include a header
# from outside src/framework. Prints the offending lines and fails when one does.
set -euo pipefail
cd "$(dirname "$0")/.."
offending=$(grep -rn --include='*.h' --include='*.cpp' --include='*.inc' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src/framework |
  grep -v '#[[:space:]]*include[[:space:]]*"framework/' || true)
if [[ -n "$offending" ]]; then
  echo "framework files include headers from outside the platform layer:" >&2
  echo "$offending" >&2
  exit 1
fi
