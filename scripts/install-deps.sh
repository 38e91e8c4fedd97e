#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the driver need.
set -euo pipefail
packages=(
  build-essential cmake libgtest-dev libgmock-dev libbenchmark-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-video-dev
  ocl-icd-opencl-dev opencl-headers pocl-opencl-icd
  libpng-dev
  libyuv-dev
  libcairo2-dev
  libfftw3-dev
)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
if ! dpkg-query -W -f='${Status}\n' "${packages[@]}" 2>/dev/null | grep -qv 'install ok installed' &&
   [ "$(dpkg-query -W -f='${Status}\n' "${packages[@]}" 2>/dev/null | wc -l)" -eq "${#packages[@]}" ]; then
  exit 0
fi
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${packages[@]}"
