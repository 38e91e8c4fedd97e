#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the effect's bundle and the command-line driver,
# and runs the driver on the sample stereo pair in tests/data:
#  1. both eye views rendered with a vertical offset, a zoom and floating windows, written
#     to out/left.png and out/right.png;
#  2. Auto Align on the sample pair, which is rectified, so the values found are near 0;
#  3. the pair rendered with a vertical offset and a zoom only (out/misaligned/), and
#     Auto Align on it, which finds the values that undo them.
#   scripts/demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target s3d-adjust

driver=build/tools/s3d-adjust
left=tests/data/aloe-left.png
right=tests/data/aloe-right.png

echo
echo "Rendering $left and $right with a vertical offset of 0.02, a zoom of 0.03 and floating windows of 0.04:"
"$driver" --vertical 0.02 --zoom 0.03 --floating-window-left 0.04 --floating-window-right 0.04 -o out "$left" "$right"

echo
echo "The sample pair is rectified; Auto Align finds values near 0:"
"$driver" --auto-align "$left" "$right"

echo
echo "Rendering the pair with a vertical offset of 0.02 and a zoom of 0.03 into out/misaligned:"
"$driver" --vertical 0.02 --zoom 0.03 --auto-crop off -o out/misaligned "$left" "$right"
echo "Auto Align finds the values that undo them:"
"$driver" --auto-align out/misaligned/left.png out/misaligned/right.png
