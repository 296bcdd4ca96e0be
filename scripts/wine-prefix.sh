#!/usr/bin/env bash
# Creates the project's Wine prefix when missing: wine-prefix.sh PREFIX
# The null display driver lets the programs create their hidden window without a display.
set -euo pipefail
prefix=$1
trap 'echo "wine-prefix: making $prefix failed (line $LINENO)" >&2' ERR
[ -f "$prefix/.qv-ready" ] && exit 0
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/qv-env.sh"
qv_need_wine || exit 1
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.qv-ready" ] && exit 0
export WINEPREFIX=$prefix
rm -rf "$prefix"
if ! "$QV_WINE" wineboot -i >"$prefix.wineboot.log" 2>&1; then
  echo "wine-prefix: wineboot failed for $prefix; its output:" >&2
  tail -n 20 "$prefix.wineboot.log" >&2
  exit 1
fi
"$QV_WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
"$QV_WINE" reg add 'HKCU\Software\Wine\DllOverrides' /v powershell.exe /d native,builtin /f >/dev/null 2>&1
wineserver -w
touch "$prefix/.qv-ready"
