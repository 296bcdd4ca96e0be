#!/usr/bin/env bash
# Builds everything, starts a local FTPS server, downloads a file with QvPrxFtps.exe under Wine and
# prints the result file and the job log. Runs as root (the server's test account).
#   ftps-demo.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
mkdir -p "$build"
build=$(cd "$build" && pwd)

"$root/scripts/build.sh" "$build"
. "$root/scripts/qv-env.sh"
qv_need_wine
export WINEPREFIX=$build/wineprefix
[ -f "$build/bin/QvPrxFtps.exe" ] || { echo "ftps-demo: QvPrxFtps.exe was not built (no libcurl)" >&2; exit 1; }

. "$root/scripts/ftps-local-server.sh"
qv_start_local_ftps "$build/ftps-demo"

run=$state/run
rm -rf "$run"
mkdir -p "$run"
win() { printf 'Z:%s' "$1" | tr / '\\'; }
init="$(win "$run/job.log")||127.0.0.1||$port||$user||$scrambled||1||0||/big.bin||$(win "$run/big.bin")||$(win "$run/result.txt")"

echo "== QvPrxFtps.exe ${init/$scrambled/********}"
QVLAUNCH_CMDLINE="\"$(win "$build/bin/QvPrxFtps.exe")\" $init" \
  "$QV_WINE" "$build/bin/qvlaunch.exe" </dev/null 2>>"$winlog"
echo
echo "== result file ($run/result.txt)"
cat "$run/result.txt"
echo
echo "== job log ($run/job.log)"
cat "$run/job.log"
echo
if cmp -s "$data/big.bin" "$run/big.bin"; then
  echo "== downloaded $(stat -c %s "$run/big.bin") bytes, identical to the served file"
else
  echo "== the downloaded file differs from the served one" >&2
  exit 1
fi
