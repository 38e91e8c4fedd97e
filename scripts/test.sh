#!/usr/bin/env bash
# Builds the module and runs every test twice: in a normal build (build/) and
# under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/).
#   scripts/test.sh          both passes
#   scripts/test.sh --quick  the normal pass only
# QV_JOBS sets how many compilers and tests run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QV_JOBS:-$(nproc)}

run_pass() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DQV_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 900
}

run_pass build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${1:-}" != "--quick" ]; then
  run_pass build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON
fi
