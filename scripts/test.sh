#!/usr/bin/env bash
# Builds everything and runs the whole test suite under Wine.  test.sh [BUILD_DIR] [ctest args...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build}"); shift || true
"$root/scripts/build.sh" "$build"
. "$root/scripts/qv-env.sh"
qv_need_wine
export WINEPREFIX=$build/wineprefix
# One persistent wineserver for the run: program starts then take milliseconds, not most of a second.
wineserver -p || true  # already running for this prefix is fine
trap 'WINEPREFIX=$build/wineprefix wineserver -k 2>/dev/null || true' EXIT
cd "$build"
ctest --output-on-failure -j "${QV_TEST_JOBS:-$(nproc)}" "$@"
