#!/usr/bin/env bash
# The commands of the README:
#   ./run.sh play [hideseek options]   install what is missing, build, start the game
#   ./run.sh test                      install what is missing, build, run every test
#   ./run.sh bench                     build and run the benchmarks
#   ./run.sh goals                     build and measure the performance goals (a table)
#   ./run.sh fuzz [SECONDS]            install clang, build the fuzzers, run each SECONDS (60)
# HIDESEEK_CMAKE_ARGS adds CMake options (CI uses it for -DHIDESEEK_WERROR=ON);
# HIDESEEK_BUILD_DIR picks the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libbullet-dev librecast-dev
  nlohmann-json3-dev libsqlite3-dev libicu-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libgles-dev libegl-dev libgl1-mesa-dri libpng-dev
  xvfb xauth xdotool
)

# What the fuzzers need besides: clang with its sanitizer and libFuzzer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# install_missing [PACKAGE...]: the game's packages, or the ones named.
install_missing() {
  local wanted=("$@") missing=()
  [ ${#wanted[@]} -eq 0 ] && wanted=("${PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${missing[@]}"
  else
    echo "These packages are missing. Install them, then run this again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}

BUILD_DIR="${HIDESEEK_BUILD_DIR:-build}"
JOBS="$(nproc 2>/dev/null || echo 2)"

build() {
  # shellcheck disable=SC2086
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${HIDESEEK_CMAKE_ARGS:-} >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS"
}

command="${1:-play}"
[ $# -gt 0 ] && shift
case "$command" in
  play)
    install_missing
    build
    exec "$BUILD_DIR/hideseek" "$@"
    ;;
  test)
    install_missing
    build
    ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$JOBS" && exit 0
    # A failure's output scrolls away among hundreds of tests running side by side:
    # the failed ones once more, one at a time, so that the end of the log says why.
    echo "== the failed tests once more, one at a time, with their output =="
    ctest --test-dir "$BUILD_DIR" --rerun-failed --output-on-failure || true
    exit 1
    ;;
  bench)
    install_missing
    build
    "$BUILD_DIR/hideseek-bench" --benchmark_out="$BUILD_DIR/bench.json" --benchmark_out_format=json "$@"
    echo "Google Benchmark JSON: $BUILD_DIR/bench.json"
    ;;
  goals)
    install_missing
    build
    "$BUILD_DIR/hideseek-goals" "$@"
    ;;
  fuzz)
    install_missing
    install_missing "${FUZZ_PACKAGES[@]}"
    exec tools/run-fuzzers.sh "$@"
    ;;
  *)
    echo "usage: ./run.sh play|test|bench|goals|fuzz" >&2
    exit 2
    ;;
esac
