#!/bin/sh
# Takes the help pages' screenshots from the real windows: the program's
# windows opened on files written for the purpose, under a virtual X display
# at 100 %, saved into resources/_help/en/images/<topic>.png.
# Run from the project folder after `make build` (it builds test_app itself).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
images="$root/resources/_help/en/images"
ninja -C "$build" test_app
mkdir -p "$images"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 \
  TALISKOR_HELP_SHOTS="$images" \
  xvfb-run -a -s '-screen 0 1600x1200x24' "$build/tests/test_app" --gtest_filter='HelpScreenshots.*'
echo "Screenshots in $images"
