# Sourced by ftps-demo.sh and bench-ftps.sh after $root, $build, $QV_WINE and WINEPREFIX are set:
#   qv_start_local_ftps STATE_DIR
# starts the tests' local FTPS servers (stopped again on exit), trusts their CA in the prefix and sets
# $state, $data (the served folder), $port, $user, $password and $scrambled (the password as the init
# string carries it).
qv_start_local_ftps() {
  state=$1
  server=$root/tests/ftps/ftps-server.sh
  winlog=$build/wineprefix.stderr.log
  own_wineserver=0
  trap qv_stop_local_ftps EXIT
  bash "$server" start "$state"
  if wineserver -p 2>/dev/null; then own_wineserver=1; fi
  "$QV_WINE" "$build/bin/qvaddroot.exe" "Z:$state/ca.pem" </dev/null 2>>"$winlog"

  data=$(qv_server_value DATA)
  port=$(qv_server_value PORT_GOOD)
  user=$(qv_server_value USER)
  password=$(qv_server_value PASSWORD)
  # Scrambled: three key bytes, then each byte of the password plus its key byte.
  scrambled=$(printf '%s' "$password" |
    od -An -v -tu1 | tr -s ' ' '\n' | grep . |
    awk 'BEGIN { split("58 197 23", k, " "); printf "%02X%02X%02X", k[1], k[2], k[3] }
         { printf "%02X", ($1 + k[(n++ % 3) + 1]) % 256 }')
}

qv_stop_local_ftps() {
  bash "$server" stop "$state" || true
  # End the wineserver only when this script started it.
  [ "$own_wineserver" = 0 ] || wineserver -k 2>/dev/null || true
}

qv_server_value() { sed -n "s/^$1=//p" "$state/server.env"; }
