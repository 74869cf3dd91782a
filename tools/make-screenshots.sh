#!/usr/bin/env bash
# Makes the pictures in docs/screenshots/ from the scripts in tools/screenshots/,
# each in the real window on a private X server, with fresh saved data and a
# fixed seed so that they come out the same every time. A script's line
# "# flags: ..." adds options to its run (--level N, --ads no-fill, --size WxH);
# "# bodies: N" runs it on a copy of the content whose shop sells N bodies, the
# shipped ones and then copies of the hand-made frog of tests/scenes/new-body.
#   tools/make-screenshots.sh [build folder] [script name...]   (default: every script)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
shift || true
[ -x "$BUILD/hideseek" ] || { echo "build the game first: ./run.sh test (or cmake --build $BUILD)"; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: apt-get install xvfb"; exit 1; }
mkdir -p docs/screenshots
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# A copy of the content with bodies added as a level designer adds them: the
# frog's files and one catalogue line a body, up to $1 bodies.
content_with_bodies() {
  local folder="$scratch/content-$1"
  if [ ! -d "$folder" ]; then
    cp -r content "$folder"
    cp tests/scenes/new-body/frog.json "$folder/assets/bodies/frog.json"
    cp tests/scenes/new-body/frog.png "$folder/assets/sprites/portraits/frog.png"
    python3 - "$folder" "$1" <<'PY'
import json, sys
folder, bodies = sys.argv[1], int(sys.argv[2])
def edit(name, change):
    path = f"{folder}/assets/{name}"
    with open(path) as f:
        data = json.load(f)
    change(data)
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
edit("sprites.json", lambda d: d["Sprites"].append({"Name": "portrait/Frog", "File": "assets/sprites/portraits/frog.png"}))
def add_frogs(shop):
    items = shop["ListItemData"]
    for k in range(bodies - len(items)):
        items.append({"ID": len(items), "ItemName": "Frog" if k == 0 else f"Frog {k + 1}", "Type": "BUY",
                      "Sprite": "portrait/Frog", "Cost": 800 + 100 * k, "Body": {"asset": "assets/bodies/frog.json"}})
edit("shop.json", add_frogs)
PY
  fi
  echo "$folder"
}
scripts=()
for name in "$@"; do scripts+=("tools/screenshots/${name%.txt}.txt"); done
[ "${#scripts[@]}" -gt 0 ] || scripts=(tools/screenshots/*.txt)
for script in "${scripts[@]}"; do
  name="$(basename "$script" .txt)"
  flags="$(sed -n 's/^# flags: //p' "$script")"
  bodies="$(sed -n 's/^# bodies: //p' "$script")"
  [ -z "$bodies" ] || flags="$flags --content $(content_with_bodies "$bodies")"
  echo "== $name $flags"
  # shellcheck disable=SC2086
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1024x1024x24" \
    "$BUILD/hideseek" --script "$script" --prefs "$scratch/$name.sqlite" --seed 7 --quiet $flags >/dev/null
done
ls -l docs/screenshots
