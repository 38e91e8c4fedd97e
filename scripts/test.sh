#!/usr/bin/env bash
# Builds the module and runs every test three times: in a normal build (build/), under
# AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/) and under
# ThreadSanitizer (build-tsan/).
#   scripts/test.sh          all three passes
#   scripts/test.sh --quick  the normal pass only
# QV_JOBS sets how many compilers and tests run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QV_JOBS:-$(nproc)}

# run_pass <build folder> <cmake options...> [-- <ctest options...>]
run_pass() {
  local dir=$1; shift
  local configure=() select=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
  [ $# -gt 0 ] && shift && select=("$@")
  cmake -S . -B "$dir" -DQV_BUILD_BENCH=OFF "${configure[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 900 "${select[@]}"
}

# The ThreadSanitizer pass runs OpenMP teams with one thread (its runtime is not
# instrumented). Left out of it: the tests that start wider teams on purpose and hold
# them to the one-thread results (the other two passes run them), and the long sweeps
# and convergence runs, which in this pass run on one thread alone (shorter tests run
# the same code).
wide_teams='ResultDoesNotDependOnTheNumberOfThreads|^BandThreadShare\.|^BundleBandTeams\.WiderTeams|ATeamOfAnySize'
one_thread='^DibExportSweep\.|FindsTheSettingsThatUndoAKnownMisalignment|WritesTheSettingsThatUndoAKnownMisalignment'

run_pass build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${1:-}" != "--quick" ]; then
  run_pass build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON
  run_pass build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE_THREAD=ON -- -E "$wide_teams|$one_thread"
fi
