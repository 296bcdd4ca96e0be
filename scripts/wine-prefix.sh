#!/usr/bin/env bash
# Creates the project's Wine prefix when missing: wine-prefix.sh PREFIX
# The null display driver lets the programs create their hidden window without a display.
set -euo pipefail
prefix=$1
[ -f "$prefix/.qv-ready" ] && exit 0
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/qv-env.sh"
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.qv-ready" ] && exit 0
export WINEPREFIX=$prefix
rm -rf "$prefix"
"$QV_WINE" wineboot -i >/dev/null 2>&1 || true
"$QV_WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
touch "$prefix/.qv-ready"
