#!/usr/bin/env bash
# Installs what the build needs, builds libcurl for the target (cached) and builds the tree with tests.
# build.sh [BUILD_DIR]   (default: build)
#   QV_SKIP_INSTALL=1  skip the package step
#   QV_NO_CURL=1       configure without libcurl (the FTPS proxy and its tests are left out)
#   QV_ARCH=i686|x86_64  target to build (default: what this machine can run under Wine)
#   QV_BUILD_TESTS=0   programs only, no tests and no Wine prefix
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
if [ "${QV_SKIP_INSTALL:-0}" != 1 ]; then
  "$root/scripts/install-packages.sh"
fi
. "$root/scripts/qv-env.sh"
# A build folder (and its Wine prefix) holds one target: one made for the other target starts afresh,
# as on a machine whose kernel has changed what it can run.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "QV_ARCH:STRING=$QV_ARCH" "$build/CMakeCache.txt"; then
  echo "build.sh: $build was made for another target; making it afresh for $QV_ARCH" >&2
  if [ -d "$build/wineprefix" ]; then WINEPREFIX=$build/wineprefix wineserver -k 2>/dev/null || true; fi
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles" "$build/bin" "$build/lib" "$build/wineprefix" \
    "$build/wineprefix.lock"
fi
curl_prefix=
if [ "${QV_NO_CURL:-0}" != 1 ]; then
  curl_prefix=$("$root/scripts/build-curl.sh" "$QV_ARCH")
fi
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw.cmake" -DQV_ARCH="$QV_ARCH" \
  -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} \
  -DQV_CURL_PREFIX="$curl_prefix" -DQV_BUILD_TESTS="${QV_BUILD_TESTS:-1}" >/dev/null
cmake --build "$build" -j "$(nproc)"
if [ "${QV_BUILD_TESTS:-1}" != 0 ]; then
  "$root/scripts/wine-prefix.sh" "$build/wineprefix"
fi
