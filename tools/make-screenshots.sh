#!/usr/bin/env bash
# Makes the pictures in docs/screenshots/ from the scripts in tools/screenshots/,
# each in the real window on a private X server, with fresh saved data and a
# fixed seed so that they come out the same every time. A script's line
# "# flags: ..." adds options to its run (--level N, --ads no-fill, --size WxH).
#   tools/make-screenshots.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
[ -x "$BUILD/hideseek" ] || { echo "build the game first: ./run.sh test (or cmake --build $BUILD)"; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: apt-get install xvfb"; exit 1; }
mkdir -p docs/screenshots
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for script in tools/screenshots/*.txt; do
  name="$(basename "$script" .txt)"
  flags="$(sed -n 's/^# flags: //p' "$script")"
  echo "== $name $flags"
  # shellcheck disable=SC2086
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1024x1024x24" \
    "$BUILD/hideseek" --script "$script" --prefs "$scratch/$name.sqlite" --seed 7 --quiet $flags >/dev/null
done
ls -l docs/screenshots
