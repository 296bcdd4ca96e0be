#!/usr/bin/env bash
# Prints the path of the vsftpd program that the local FTPS test servers run, taken from Debian's vsftpd
# package without installing that package: installing it would set up and start the machine's own FTP
# service. The program is unpacked from the .deb into the dependency cache, keyed by version; the shared
# libraries it links are installed by install-packages.sh.
#
#   QV_DEPS_CACHE=DIR      cache folder (default: ~/.cache/quovane-deps)
#   QV_DEPS_REFRESH=1      look for a newer Debian version even when one is cached
#
# Layout of the cache:
#   vsftpd-<ver>-<debarch>/vsftpd   the program (.complete beside it marks a finished unpack)
#   vsftpd.current                  name of the folder that the last unpack produced
set -euo pipefail
exec 3>&1 1>&2   # standard output carries the path alone

cache=${QV_DEPS_CACHE:-$HOME/.cache/quovane-deps}
pointer=$cache/vsftpd.current

cached() {
  local name
  [ -f "$pointer" ] || return 1
  name=$(cat "$pointer")
  [ -n "$name" ] && [ -f "$cache/$name/.complete" ] && [ -x "$cache/$name/vsftpd" ] || return 1
  echo "$cache/$name/vsftpd"
}

# A program whose libraries are missing would only fail later inside a server log.
check_libs() {
  local missing
  missing=$(ldd "$1" 2>/dev/null | sed -n 's/^[[:space:]]*\([^ ]*\) => not found.*/\1/p' | tr '\n' ' ')
  if [ -n "$missing" ]; then
    echo "vsftpd-binary: $1 needs ${missing% }; run scripts/install-packages.sh" >&2
    return 1
  fi
}

found() {
  check_libs "$1"
  echo "$1" >&3
  exit 0
}

if [ "${QV_DEPS_REFRESH:-0}" != 1 ] && p=$(cached); then found "$p"; fi

mkdir -p "$cache"
exec 8>"$cache/vsftpd.lock"
flock 8
if [ "${QV_DEPS_REFRESH:-0}" != 1 ] && p=$(cached); then found "$p"; fi

candidate() { apt-cache policy vsftpd 2>/dev/null | sed -n 's/^[[:space:]]*Candidate:[[:space:]]*//p'; }
ver=$(candidate)
if [ -z "$ver" ] || [ "$ver" = "(none)" ]; then
  apt-get update -qq
  ver=$(candidate)
fi
[ -n "$ver" ] && [ "$ver" != "(none)" ] || { echo "vsftpd-binary: apt knows no vsftpd package" >&2; exit 1; }
name=vsftpd-${ver//[:\/]/_}-$(dpkg --print-architecture)
dir=$cache/$name

if [ ! -f "$dir/.complete" ]; then
  echo "vsftpd-binary: unpacking vsftpd $ver from its Debian package" >&2
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  # apt's download user must be able to write the folder.
  if id _apt >/dev/null 2>&1; then chown _apt "$tmp"; fi
  (cd "$tmp" && apt-get download -qq "vsftpd=$ver" >/dev/null)
  dpkg-deb -x "$tmp"/vsftpd_*.deb "$tmp/x"
  rm -rf "$dir"
  mkdir -p "$dir"
  install -m 0755 "$tmp/x/usr/sbin/vsftpd" "$dir/vsftpd"
  cp "$tmp/x/usr/share/doc/vsftpd/copyright" "$dir/copyright"
  touch "$dir/.complete"
fi
echo "$name" >"$pointer.tmp"
mv "$pointer.tmp" "$pointer"
found "$dir/vsftpd"
