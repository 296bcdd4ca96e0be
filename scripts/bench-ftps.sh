#!/usr/bin/env bash
# Benchmark (not a test): a 256 MiB FTPS download from a local server with QvPrxFtps.exe and with the
# curl tool built from the same libcurl, under the same Wine; both times and their ratio. Then the
# peak memory (VmHWM of the Wine process) of QvPrxFtps.exe for a 16 MiB and a 256 MiB download.
# QvPrxFtps.exe verifies the server against the Windows Root store, which the curl tool of this libcurl
# version cannot read; the tool gets the same roots as a PEM file, so that both do the same trust work.
# A run of the tool that trusts the test CA alone is shown as well: loading a full set of roots is a
# fixed cost per connection (about 0.2 s under Wine), not a cost per byte.
# Runs as root (the server's test account).
#   bench-ftps.sh [BUILD_DIR]   (default: build)
#   QV_BENCH_RUNS=N             runs per tool, the best one counts (default 3)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
mkdir -p "$build"
build=$(cd "$build" && pwd)
runs=${QV_BENCH_RUNS:-3}

QV_SKIP_INSTALL=${QV_SKIP_INSTALL:-0} "$root/scripts/build.sh" "$build" >&2
. "$root/scripts/qv-env.sh"
qv_need_wine
export WINEPREFIX=$build/wineprefix
curl_prefix=$("$root/scripts/build-curl.sh" "$QV_ARCH")
curl_exe=$curl_prefix/bin/curl.exe
[ -f "$curl_exe" ] || { echo "bench-ftps: $curl_exe is missing" >&2; exit 1; }
[ -f "$build/bin/QvPrxFtps.exe" ] || { echo "bench-ftps: QvPrxFtps.exe was not built" >&2; exit 1; }

. "$root/scripts/ftps-local-server.sh"
qv_start_local_ftps "$build/ftps-bench"

for mib in 16 256; do
  f=$data/bench-$mib.bin
  [ "$(stat -c %s "$f" 2>/dev/null || echo 0)" = $((mib * 1024 * 1024)) ] ||
    head -c $((mib * 1024 * 1024)) /dev/urandom >"$f"
  chmod a+r "$f"
done

run=$state/run
rm -rf "$run"
mkdir -p "$run"
# The curl tool needs the toolchain's thread DLL, which sits beside the project's programs.
cp "$curl_exe" "$build"/bin/libwinpthread-1.dll "$run/"
curl_exe=$run/curl.exe
win() { printf 'Z:%s' "$1" | tr / '\\'; }
roots=$("$QV_WINE" "$build/bin/qvexportroots.exe" "$(win "$run/roots.pem")" </dev/null 2>>"$winlog" | tr -d '\r')

# Starts a Windows command line through qvlaunch and prints the seconds it took.
timed_launch() {
  local t0 t1
  t0=$(date +%s.%N)
  QVLAUNCH_CMDLINE="$1" "$QV_WINE" "$build/bin/qvlaunch.exe" </dev/null 2>>"$winlog"
  t1=$(date +%s.%N)
  echo "$t0 $t1" | awk '{ printf "%.3f", $2 - $1 }'
}

proxy_line() {  # MIB
  local init
  init="$(win "$run/job.log")||127.0.0.1||$port||$user||$scrambled||1||0||/bench-$1.bin||$(win "$run/proxy-$1.bin")||$(win "$run/result.txt")"
  printf '"%s" %s' "$(win "$build/bin/QvPrxFtps.exe")" "$init"
}
curl_line() {  # CA_FILE
  printf '"%s" -sS --ssl-reqd --cacert "%s" -u "%s:%s" -o "%s" ftp://127.0.0.1:%s/bench-256.bin' \
    "$(win "$curl_exe")" "$(win "$1")" "$user" "$password" "$(win "$run/curl-256.bin")" "$port"
}

check() {  # LOCAL MIB
  cmp -s "$1" "$data/bench-$2.bin" || { echo "bench-ftps: $1 differs from the served file" >&2; exit 1; }
}

best() { tr ' ' '\n' | grep . | sort -n | head -1; }

# Each run starts with the earlier outputs gone and written back (sync), so that neither tool pays for
# the other's disk writes; the tools take turns at going first.
proxy_run() {
  rm -f "$run/proxy-256.bin" "$run/job.log"
  sync
  proxy_times="$proxy_times $(timed_launch "$(proxy_line 256)")"
  check "$run/proxy-256.bin" 256
  grep -q '^0||n/a' "$run/result.txt" || { echo "bench-ftps: QvPrxFtps failed: $(cat "$run/result.txt")" >&2; exit 1; }
  rm -f "$run/proxy-256.bin"
}
curl_run() {  # CA_FILE
  rm -f "$run/curl-256.bin"
  sync
  timed_launch "$(curl_line "$1")"
  check "$run/curl-256.bin" 256
  rm -f "$run/curl-256.bin"
}
echo "256 MiB download from 127.0.0.1 over FTPS, $runs runs each, best run counts"
[ "${roots:-0}" -gt 0 ] || { echo "bench-ftps: no certificate in the prefix's Root store" >&2; exit 1; }
proxy_times=
curl_times=
ca_times=
for i in $(seq "$runs"); do
  if [ $((i % 2)) = 1 ]; then
    proxy_run; curl_times="$curl_times $(curl_run "$run/roots.pem")"
  else
    curl_times="$curl_times $(curl_run "$run/roots.pem")"; proxy_run
  fi
  ca_times="$ca_times $(curl_run "$state/ca.pem")"
done
p=$(echo "$proxy_times" | best)
c=$(echo "$curl_times" | best)
a=$(echo "$ca_times" | best)
echo "  QvPrxFtps.exe (Windows Root store):     ${p} s   (runs:${proxy_times})"
echo "  curl.exe (the same $roots roots as PEM):  ${c} s   (runs:${curl_times})"
echo "  ratio QvPrxFtps/curl: $(echo "$p $c" | awk '{ printf "%.3f", $1 / $2 }')"
echo "  curl.exe trusting the test CA alone:     ${a} s   (runs:${ca_times})"

# Peak resident memory of the Wine process that runs QvPrxFtps.exe, polled from /proc while it runs.
# Wine detaches the Unix process of a started program; it is found by its command line, which names
# this run's folder.
peak_kib() {  # MIB
  local line pid= hwm=0 v c
  line=$(proxy_line "$1")
  rm -f "$run/proxy-$1.bin" "$run/job.log"
  sync
  QVLAUNCH_CMDLINE="$line" "$QV_WINE" "$build/bin/qvlaunch.exe" </dev/null 2>>"$winlog" &
  local launcher=$!
  while kill -0 "$launcher" 2>/dev/null; do
    if [ -z "$pid" ]; then
      for c in $(grep -lsa 'QvPrxFtps[.]exe' /proc/[0-9]*/cmdline); do
        v=$(tr '\0' ' ' 2>/dev/null <"$c" || true)
        if [[ "$v" == *"$(win "$run")"* ]]; then pid=${c#/proc/}; pid=${pid%/cmdline}; break; fi
      done
    fi
    if [ -n "$pid" ]; then
      v=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null || true)
      [ -n "$v" ] && [ "$v" -gt "$hwm" ] && hwm=$v
    fi
    sleep 0.01
  done
  wait "$launcher"
  check "$run/proxy-$1.bin" "$1"
  [ "$hwm" -gt 0 ] || { echo "bench-ftps: QvPrxFtps.exe was not seen running" >&2; exit 1; }
  echo "$hwm"
}
echo "Peak memory of QvPrxFtps.exe (VmHWM of its Wine process)"
for mib in 16 256; do
  echo "  $mib MiB download: $(peak_kib $mib) KiB"
done
