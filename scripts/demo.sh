#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the effect's bundle and the command-line driver,
# and runs the driver on the sample stereo pair in tests/data:
#  1. both eye views rendered with a vertical offset, a zoom and floating windows, written
#     to out/left.png and out/right.png;
#  2. Auto Align on the sample pair, which is rectified, so the values found are near 0;
#  3. Auto Align on the pair just rendered, which finds values that undo the offset and
#     the zoom of step 1.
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
"$driver" --auto-align "$left" "$right"

echo
echo "The rendered pair carries the offset and the zoom; Auto Align finds what undoes them:"
"$driver" --auto-align out/left.png out/right.png
