#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# With --bench also the benchmarks' anchors (OpenCV, Node.js). Idempotent:
# quiet and quick when everything is present; apt-get update only runs when
# something is missing.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-tools-dev
  libfreeimage-dev libtiff-dev libzip-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-dbfread xvfb xauth fonts-dejavu-core fonts-liberation2 fonts-noto-cjk fitsverify poppler-utils
  clang libclang-rt-14-dev clang-format
)
# The benchmarks compare image operations with OpenCV and the ephemeris with
# astronomy-engine under Node.js; nothing else needs them.
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(libopencv-dev nodejs)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
