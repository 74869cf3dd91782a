#!/usr/bin/env bash
# Plays every shipped level in both roles with the balancing simulator and
# writes docs/balance.md: the tables of how each level plays (and of its
# opening, of what must never happen, and of the player in the picture), and a heatmap per
# level in docs/balance/ (where hiders were caught, red, and where they rested,
# blue). The simulator's numbers stay in docs/balance/sim.json; what was changed
# in the levels, and why, is kept by hand in docs/balance-notes.md and added at
# the end of the page.
#   tools/make-balance.sh [build folder] [matches per level and role, default 200]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
MATCHES="${2:-200}"
[ -x "$BUILD/hideseek" ] || { echo "build the game first: ./run.sh test"; exit 1; }
mkdir -p docs/balance
json=docs/balance/sim.json
"$BUILD/hideseek" sim --level all --mode both --matches "$MATCHES" --seed 2026 --json --heatmap docs/balance >"$json"
python3 - "$json" "$MATCHES" >docs/balance.md <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
matches = sys.argv[2]
runs = data["runs"]
print("# How the levels play\n")
print(f"Made by `tools/make-balance.sh`: {matches} matches per level and role, played headless by the")
print("autopilot with `hideseek sim --level all --mode both --seed 2026`. The targets: every match ends;")
print("the autopilot wins 35-70 % as a hider and 40-85 % as a seeker; at most 5 % of the matches have a")
print("catch within a second of the seekers' release; nothing happens after the end; nobody stands in")
print("water without swimming.\n")
print("| level | role | win rate | stars 0/1/2/3 | length (s) | catches touch/sight | frees | by the clock | not ended |")
print("|---|---|---|---|---|---|---|---|---|")
for r in runs:
    stars = "/".join(str(s) for s in r["stars"])
    name = r["scene"].split("/")[-1].replace(".json", "")
    print(f"| {r['level']} {name} | {r['mode']} | {100 * r['winRate']:.0f} % | {stars} | "
          f"{r['meanSeconds']:.1f} ± {r['sdSeconds']:.1f} | {r['touchCatches']}/{r['sightCatches']} | "
          f"{r['frees']} | {100 * r['byClock']:.0f} % | {r['notEnded']} |")
print("\nThe opening and what must never happen: the time from the seekers' release to the first catch")
print("(median and the tenth percentile, over the matches with a catch), the share of matches with a")
print("catch within a second of the release, catches, frees, revivals and changes of the result after")
print("the match had ended, and frames a character stood in water without swimming.\n")
print("| level | role | first catch median / p10 (s) | caught in the 1st second | after the end | in water, not swimming |")
print("|---|---|---|---|---|---|")
for r in runs:
    name = r["scene"].split("/")[-1].replace(".json", "")
    print(f"| {r['level']} {name} | {r['mode']} | {r['firstCatchMedian']:.2f} / {r['firstCatchP10']:.2f} | "
          f"{100 * r['firstSecondCatches']:.1f} % | {r['eventsAfterEnd']} | {r['waterFramesNotSwimming']} |")
print("\nThe player in the picture: the share of frames, from the start screen to the end screen, with")
print("the player's capsule inside the safe area of the screen (x -0.7 to 0.7, y -0.75 to 0.6) at")
print("540 x 960 and at 1280 x 720 (it must be 100 %), and how far up and down the screen it reached.\n")
print("| level | role | framed, 540 x 960 | framed, 1280 x 720 | frames | y reach |")
print("|---|---|---|---|---|---|")
def framed(f):
    out = round(f["frames"] * (1 - f["inside"]))
    if out == 0:
        return "100 %"
    return f"{int(1000 * (f['frames'] - out) / f['frames']) / 10:.1f} % ({out} out)"
for r in runs:
    name = r["scene"].split("/")[-1].replace(".json", "")
    p, l = r["framing"]["portrait"], r["framing"]["landscape"]
    print(f"| {r['level']} {name} | {r['mode']} | {framed(p)} | {framed(l)} | {p['frames']} | "
          f"{p['y'][0]:.2f} to {p['y'][1]:.2f} |")
print("\n## Heatmaps\n")
print("Top-down, the colliders' footprints; blue where free hiders stood still, red where hiders were caught.\n")
levels = sorted({(r["level"], r["scene"]) for r in runs})
for level, scene in levels:
    name = scene.split("/")[-1].replace(".json", "")
    print(f"![{name}](balance/level-{level}.png)")
PY
[ -f docs/balance-notes.md ] && { echo; cat docs/balance-notes.md; } >>docs/balance.md
echo "wrote docs/balance.md and docs/balance/"
