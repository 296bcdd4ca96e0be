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
export WINEPREFIX=$build/wineprefix
[ -f "$build/bin/QvPrxFtps.exe" ] || { echo "ftps-demo: QvPrxFtps.exe was not built (no libcurl)" >&2; exit 1; }

state=$build/ftps-demo
server=$root/tests/ftps/ftps-server.sh
winlog=$build/wineprefix.stderr.log
own_wineserver=0
stop() {
  bash "$server" stop "$state" || true
  # End the wineserver only when this script started it.
  [ $own_wineserver = 0 ] || wineserver -k 2>/dev/null || true
}
trap stop EXIT
bash "$server" start "$state"
if wineserver -p 2>/dev/null; then own_wineserver=1; fi
"$QV_WINE" "$build/bin/qvaddroot.exe" "Z:$state/ca.pem" </dev/null 2>>"$winlog"

env_value() { sed -n "s/^$1=//p" "$state/server.env"; }
port=$(env_value PORT_GOOD)
user=$(env_value USER)
password=$(env_value PASSWORD)
# The init string carries the password scrambled: three key bytes, then each byte plus its key byte.
scrambled=$(printf '%s' "$password" |
  od -An -v -tu1 | tr -s ' ' '\n' | grep . |
  awk 'BEGIN { split("58 197 23", k, " "); printf "%02X%02X%02X", k[1], k[2], k[3] }
       { printf "%02X", ($1 + k[(n++ % 3) + 1]) % 256 }')

run=$state/run
rm -rf "$run"
mkdir -p "$run"
win() { printf 'Z:%s' "$1" | tr / '\\'; }
init="$(win "$run/job.log")||127.0.0.1||$port||$user||$scrambled||1||0||/big.bin||$(win "$run/big.bin")||$(win "$run/result.txt")"

echo "== QvPrxFtps.exe $init"
QVLAUNCH_CMDLINE="\"$(win "$build/bin/QvPrxFtps.exe")\" $init" \
  "$QV_WINE" "$build/bin/qvlaunch.exe" </dev/null 2>>"$winlog"
echo
echo "== result file ($run/result.txt)"
cat "$run/result.txt"
echo
echo "== job log ($run/job.log)"
cat "$run/job.log"
echo
if cmp -s "$state/data/big.bin" "$run/big.bin"; then
  echo "== downloaded $(stat -c %s "$run/big.bin") bytes, identical to the served file"
else
  echo "== the downloaded file differs from the served one" >&2
  exit 1
fi
