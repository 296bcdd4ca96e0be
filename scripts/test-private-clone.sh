#!/usr/bin/env bash
# Runs the FTPS tests from a clone of this checkout in a folder that only root may enter (mode 0700, as
# /root is on Debian): the test servers' account must find what it serves without entering the clone.
# Uses the dependency cache. The clone, its build, its served folder, its servers and its wineserver are
# gone again afterwards, also when a test fails.
#   test-private-clone.sh [ctest args...]   (default: -R ftps)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -gt 0 ] || set -- -R ftps
top=$(mktemp -d)
clone=$top/clone
build=$clone/build

cleanup() {
  if [ -f "$clone/tests/ftps/ftps-server.sh" ]; then
    bash "$clone/tests/ftps/ftps-server.sh" clean "$build/ftps-server" || true
  fi
  if [ -d "$build/wineprefix" ]; then
    WINEPREFIX=$build/wineprefix wineserver -k 2>/dev/null || true
  fi
  rm -rf "$top"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

chmod 700 "$top"
git clone -q "$root" "$clone"
echo "== FTPS tests from a clone in $top (mode $(stat -c %a "$top"))"
QV_SKIP_INSTALL=1 bash "$clone/scripts/test.sh" "$build" "$@"
