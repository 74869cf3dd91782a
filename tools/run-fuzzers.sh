#!/usr/bin/env bash
# Builds the fuzzers of fuzz/ with clang in build-fuzz/ and runs each for SECONDS
# (default 60), two at a time. Exits non-zero when any of them found a crash, a
# leak, a hang or a sanitizer report, and prints where the input that did it is.
#
#   tools/run-fuzzers.sh [SECONDS]
#
# Seeds come from the shipped content and the test fixtures (tests/scenes, and the
# broken scenes of tests/bad-scenes), copied into
# build-fuzz/corpus/<fuzzer>/ (the corpus grows there between runs; it is never
# committed). Logs and found inputs: build-fuzz/fuzz-out/<fuzzer>/.
# Installs nothing: it needs clang and libclang-rt-14-dev (Debian packages).
set -euo pipefail

SECONDS_EACH="${1:-60}"
if ! [[ "$SECONDS_EACH" =~ ^[0-9]+$ ]] || [ "$SECONDS_EACH" -lt 1 ]; then
  echo "run-fuzzers: SECONDS must be a whole number of seconds, not '$SECONDS_EACH'" >&2
  exit 2
fi
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
JOBS="${FUZZ_JOBS:-2}"
FUZZERS=(fuzz-scene fuzz-data-asset fuzz-record fuzz-prefs)

# ---- what must be installed ----
for tool in clang clang++ cmake; do
  if ! command -v "$tool" >/dev/null; then
    case "$tool" in
      clang | clang++) echo "run-fuzzers: '$tool' is missing: install the Debian package 'clang' (and 'libclang-rt-14-dev')" >&2 ;;
      *) echo "run-fuzzers: '$tool' is missing: install the Debian package '$tool'" >&2 ;;
    esac
    exit 2
  fi
done
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/log"; then
  echo "run-fuzzers: clang cannot build a libFuzzer program: install the Debian package 'libclang-rt-14-dev'" >&2
  sed 's/^/  /' "$probe/log" >&2
  exit 2
fi

# ---- build ----
echo "run-fuzzers: building the fuzzers in $BUILD"
mkdir -p "$BUILD"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHIDESEEK_FUZZ=ON \
  -DHIDESEEK_TESTS=OFF -DHIDESEEK_BENCH=OFF >"$BUILD/configure.log" 2>&1 ||
  { cat "$BUILD/configure.log" >&2; exit 2; }
cmake --build "$BUILD" --target hideseek-fuzzers -j "$JOBS"

# ---- seed corpora ----
seed() {  # seed FUZZER FILES...
  local dir="$BUILD/corpus/$1"
  shift
  mkdir -p "$dir"
  for f in "$@"; do
    [ -f "$f" ] && cp "$f" "$dir/seed-$(echo "${f#"$ROOT"/}" | tr '/' '_')"
  done
  return 0
}
shopt -s globstar nullglob
LEVELS=("$ROOT"/content/levels/*.json)
TEMPLATES=("$ROOT"/content/templates/*.json)
ASSETS=("$ROOT"/content/assets/*.json "$ROOT"/content/*.json)
FIXTURES=("$ROOT"/tests/scenes/**/*.json "$ROOT"/tests/bad-scenes/**/*.json)
seed fuzz-scene "${LEVELS[@]}" "${TEMPLATES[@]}" "${FIXTURES[@]}"
seed fuzz-data-asset "${ASSETS[@]}" "$ROOT/content/levels/build.json" "${FIXTURES[@]}"
seed fuzz-record "${ASSETS[@]}" "${FIXTURES[@]}"
mkdir -p "$BUILD/corpus/fuzz-prefs"
"$BUILD/fuzz/fuzz-prefs" --write-seeds="$BUILD/corpus/fuzz-prefs" >/dev/null 2>&1

# ---- run, two at a time ----
run_one() {  # run_one FUZZER: 0 when it found nothing
  local name="$1" out="$BUILD/fuzz-out/$1"
  rm -rf "$out"
  mkdir -p "$out"
  # A stack of 1 MB, as the game's threads have on a phone: text nested too deep
  # to be built on it overflows at a few thousand levels, which the fuzzers reach.
  (cd "$out" && ulimit -s 1024 && "$BUILD/fuzz/$name" "$BUILD/corpus/$name" -dict="$ROOT/fuzz/hideseek.dict" \
    -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=10 -max_len=131072 \
    -artifact_prefix="$out/" -print_final_stats=1 >"$out/log.txt" 2>&1)
}
declare -A PIDS=()
FAILED=()
wait_one() {
  local done_pid name
  wait -n -p done_pid || true
  for name in "${!PIDS[@]}"; do
    [ "${PIDS[$name]}" = "$done_pid" ] || continue
    if wait "$done_pid" 2>/dev/null; then :; fi
    unset "PIDS[$name]"
    report "$name"
  done
}
report() {
  local name="$1" out="$BUILD/fuzz-out/$1" found
  found=("$out"/crash-* "$out"/leak-* "$out"/timeout-* "$out"/oom-*)
  local stats
  stats="$(grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$out/log.txt" |
    sed 's/^stat:://' | tr -s ' \n' ' ' || true)"
  local cov
  cov="$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$out/log.txt" | tail -1 || true)"
  if [ "${#found[@]}" -gt 0 ] || ! grep -q '^Done ' "$out/log.txt"; then
    FAILED+=("$name")
    echo "run-fuzzers: $name FOUND A FAULT ($cov; $stats)"
    grep -E '^==[0-9]+==ERROR|^SUMMARY|==fuzz== broken|runtime error' "$out/log.txt" | head -5 | sed 's/^/  /' || true
    for f in "${found[@]}"; do echo "  reproducer: $f  (replay: $BUILD/fuzz/$name $f)"; done
    echo "  log: $out/log.txt"
  else
    echo "run-fuzzers: $name clean ($cov; $stats)"
  fi
}
echo "run-fuzzers: running each fuzzer for $SECONDS_EACH s, $JOBS at a time"
for name in "${FUZZERS[@]}"; do
  while [ "${#PIDS[@]}" -ge "$JOBS" ]; do wait_one; done
  run_one "$name" &
  PIDS[$name]=$!
done
while [ "${#PIDS[@]}" -gt 0 ]; do wait_one; done

if [ "${#FAILED[@]}" -gt 0 ]; then
  echo "run-fuzzers: faults found by ${FAILED[*]}"
  exit 1
fi
echo "run-fuzzers: ${#FUZZERS[@]} fuzzers ran $SECONDS_EACH s each and found nothing"
