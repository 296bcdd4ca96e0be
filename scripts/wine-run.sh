#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix: wine-run.sh PREFIX PROGRAM [ARGS...]
# Used by ctest as the cross-compiling emulator. Never touches the user's default prefix.
set -euo pipefail
prefix=$1; shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/qv-env.sh"
"$here/wine-prefix.sh" "$prefix"
export WINEPREFIX=$prefix
# stderr as a pipe slows every Wine process start to about a second; keep it in a file.
exec "$QV_WINE" "$@" </dev/null 2>>"$prefix.stderr.log"
