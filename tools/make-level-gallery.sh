#!/usr/bin/env bash
# Makes the level gallery in docs/levels/: for every level of the build, in
# the real window on a private X server, the start screen, a match as a hider
# and a match as a seeker (after the head start, with the vision cones out),
# each with fresh saved data and a fixed seed, and docs/levels/README.md with
# the pictures in build order.
#   tools/make-level-gallery.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
[ -x "$BUILD/hideseek" ] || { echo "build the game first: ./run.sh test (or cmake --build $BUILD)"; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: apt-get install xvfb"; exit 1; }
OUT=docs/levels
mkdir -p "$OUT"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The scenes in build order: "levels/backyard.json" gives "backyard".
mapfile -t names < <(grep -o '"levels/[^"]*\.json"' content/levels/build.json | sed 's#"levels/\(.*\)\.json"#\1#')
[ "${#names[@]}" -gt 0 ] || { echo "no levels in content/levels/build.json"; exit 1; }

# One window a level: the start screen; Hide and a run while the count-down
# (3 s at the least) still holds the seekers; the level again, Seek, and the
# seekers out: the wait outlasts the longest head start of the build (6 s).
shoot() {
  local index="$1" name="$2" script="$scratch/$2.txt"
  cat >"$script" <<SCRIPT
wait-ready
wait 0.5
screenshot $OUT/$name-start.png
click Hide
wait 0.4
hold a 0.6
hold w 0.8
screenshot $OUT/$name-hider.png
level $index
wait-ready
click Seek
wait 7.3
hold w 0.8
screenshot $OUT/$name-seeker.png
SCRIPT
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1024x1024x24" \
    "$BUILD/hideseek" --level "$index" --script "$script" --prefs "$scratch/$name.sqlite" --seed 7 --quiet >/dev/null
}

pids=()
for i in "${!names[@]}"; do
  echo "== level $i: ${names[$i]}"
  shoot "$i" "${names[$i]}" &
  pids+=($!)
  # Two windows at a time: the pictures do not depend on it, only the wait.
  if [ "${#pids[@]}" -ge 2 ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

{
  echo "# The levels as a player sees them"
  echo
  echo "Every level of the build in its window (540 × 960): the start screen, a match"
  echo "as a hider running off during the count-down, and a match as a seeker with the"
  echo "vision cones out. The player wears the cyan ring and arrow. Made by"
  echo "\`tools/make-level-gallery.sh\` from the real window; run it again after"
  echo "changing a level."
  echo
  echo "| level | start | hider | seeker |"
  echo "|---|---|---|---|"
  for i in "${!names[@]}"; do
    n="${names[$i]}"
    echo "| $i: $n | ![]($n-start.png) | ![]($n-hider.png) | ![]($n-seeker.png) |"
  done
} >"$OUT/README.md"
ls -l "$OUT"
