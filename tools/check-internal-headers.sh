#!/usr/bin/env bash
# The engine's public surface stays public: game/ and app/ include no engine
# header marked internal (a *_local.h name or an internal/ folder), and no
# public engine header includes a third-party library or an internal header,
# so Bullet, Recast/Detour, SDL, GL, SQLite, ICU, libpng and nlohmann::json stay
# behind the engine's own types. Run by ctest; prints each fault with its line.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

internal='#include "engine/[^"]*(_local\.h|/internal/[^"]*)"'
third_party='#include <(GLES|EGL|SDL|bt[A-Z]|Bullet|LinearMath|Recast|Detour|sqlite3|nlohmann|unicode/|png\.h)'

faults=$(
  {
    grep -rnE --include='*.h' --include='*.cpp' "$internal" game app || true
    find engine -name '*.h' ! -name '*_local.h' ! -path '*/internal/*' -print0 |
      xargs -0 grep -nE "$internal|$third_party" || true
  }
)
if [ -n "$faults" ]; then
  echo "Internal headers reached from outside the engine, or named by a public engine header:"
  echo "$faults"
  echo "(mark a header internal with a _local.h name, and include it from engine .cpp files and other internal headers only)"
  exit 1
fi
echo "internal headers: game/ and app/ include none, and every public engine header names only public ones"
