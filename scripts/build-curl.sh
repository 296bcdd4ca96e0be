#!/usr/bin/env bash
# Builds static OpenSSL and libcurl (and a static curl.exe) for the Windows target from Debian's source
# packages, cached outside the clone. Prints the install prefix (include/, lib/, bin/curl.exe) as the only
# line on standard output; progress goes to standard error, the build's own output to a log in the cache.
#
# build-curl.sh [ARCH]        ARCH: i686 or x86_64 (default: QV_ARCH from qv-env.sh)
#   QV_DEPS_CACHE=DIR         cache folder (default: ~/.cache/quovane-deps)
#   QV_DEPS_REFRESH=1         look for newer Debian versions even when a finished build is cached
#
# Layout of the cache:
#   <arch>-openssl-<ver>-curl-<ver>/   the prefix; .complete inside it marks a finished build
#   <arch>.current                     name of the prefix that the last build for <arch> produced
#   apt/                               private apt state that knows the deb-src entries
#   src/<pkg>-<ver>/                   unpacked, patched sources shared by both architectures
#
# Our own changes to libcurl are the patches in scripts/curl-patches/, applied after Debian's.
#   logs/                              one log per build
set -euo pipefail
exec 3>&1 1>&2   # standard output carries the prefix alone

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -ge 1 ] && [ -n "$1" ]; then
  arch=$1
else
  . "$root/scripts/qv-env.sh"
  arch=$QV_ARCH
fi
case $arch in
  i686) ossl_target=mingw ;;
  x86_64) ossl_target=mingw64 ;;
  *) echo "build-curl.sh: unknown architecture '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac
host=$arch-w64-mingw32

# Raise this when the recipe below changes, so that cached builds made by an older recipe are redone.
# The patches are part of the recipe: a changed patch set redoes the unpacked curl tree and the builds.
patches=("$root"/scripts/curl-patches/*.patch)
patch_sum=$(cat "${patches[@]}" | sha256sum | cut -c1-12)
recipe=3-$patch_sum

cache=${QV_DEPS_CACHE:-$HOME/.cache/quovane-deps}
pointer=$cache/$arch.current

cached_prefix() {
  local name
  [ -f "$pointer" ] || return 1
  name=$(cat "$pointer")
  [ -n "$name" ] && [ "$(cat "$cache/$name/.complete" 2>/dev/null)" = "recipe=$recipe" ] || return 1
  echo "$cache/$name"
}

if [ "${QV_DEPS_REFRESH:-0}" != 1 ] && p=$(cached_prefix); then
  echo "$p" >&3
  exit 0
fi

mkdir -p "$cache/src" "$cache/logs"
# One build per architecture at a time; a caller that finds one running waits and then uses its result.
exec 8>"$cache/$arch.lock"
flock 8
if [ "${QV_DEPS_REFRESH:-0}" != 1 ] && p=$(cached_prefix); then
  echo "$p" >&3
  exit 0
fi

# ---- sources ----------------------------------------------------------------------------------------
aptdir=$cache/apt
apt_opts=(-o Dir::Etc::SourceList="$aptdir/none.list" -o Dir::Etc::SourceParts="$aptdir/sources.list.d"
          -o Dir::State="$aptdir/state" -o Dir::State::status=/var/lib/dpkg/status -o Dir::Cache="$aptdir/cache"
          -o APT::Get::AllowUnauthenticated=false -q)

# The system's own entries, turned into deb-src entries of the same archives.
write_src_entries() {
  local out=$aptdir/sources.list.d
  mkdir -p "$out" "$aptdir/state/lists/partial" "$aptdir/cache/archives/partial"
  : >"$aptdir/none.list"
  rm -f "$out"/*
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$out/debian.sources"
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n -E 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$out/debian.list"
  fi
  if ! cat "$out"/* 2>/dev/null | grep -q -E 'deb-src'; then
    echo "build-curl.sh: no Debian archive found in /etc/apt to take source packages from" >&2
    exit 1
  fi
}

# Versions of a source package that the archive lists, newest first.
versions_of() {
  local pkg=$1 v out=() i j t
  while read -r v; do out+=("$v"); done < <(apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null |
    awk -v p="$pkg" '/^Package:/ {cur=$2} /^Version:/ && cur==p {print $2}' | sort -u)
  for ((i = 1; i < ${#out[@]}; i++)); do
    for ((j = i; j > 0; j--)); do
      dpkg --compare-versions "${out[j]}" gt "${out[j-1]}" || break
      t=${out[j]}; out[j]=${out[j-1]}; out[j-1]=$t
    done
  done
  [ ${#out[@]} -gt 0 ] && printf '%s\n' "${out[@]}"
  return 0
}

# Trees as Debian ships them, minus what does not fit a mingw build.
unapply() {
  if grep -qx "$1" debian/patches/series; then patch -R -p1 -s <"debian/patches/$1"; fi
}
adjust_openssl() {
  # Debian's PIC additions to the 32-bit x86 assembly generators emit ELF-only relocations and
  # directives (GOTPC, .hidden) that the PE/COFF assembler rejects.
  unapply pic.patch
}
adjust_curl() {
  # The last two patches of Debian's series rename the library for its GnuTLS and NSS flavours;
  # Debian pops them for the OpenSSL build, and so do we.
  unapply 99_nss.patch && unapply 90_gnutls.patch
  local p
  for p in "${patches[@]}"; do
    echo "applying $(basename "$p")"
    patch -p1 --forward <"$p" || return 1
  done
}
# What .qv-ready holds in a tree unpacked by the current recipe.
ready_stamp() {
  case $1 in curl) echo "patches=$patch_sum" ;; *) echo "" ;; esac
}

# Unpacks the newest version of PKG that the archive still serves into src/; prints its version.
fetch_source() {
  local pkg=$1 v dir dl
  for v in $(versions_of "$pkg"); do
    dir=$cache/src/$pkg-$v
    if [ -f "$dir/.qv-ready" ] && [ "$(cat "$dir/.qv-ready")" = "$(ready_stamp "$pkg")" ]; then
      echo "$v"
      return 0
    fi
    dl=$cache/src/.download-$pkg-$v
    rm -rf "$dl" "$dir"
    mkdir -p "$dl"
    echo "  fetching $pkg $v" >&2
    # Superseded versions may still be listed while the archive no longer has their files.
    if ! (cd "$dl" && apt-get "${apt_opts[@]}" source --download-only "$pkg=$v") >>"$log" 2>&1; then
      echo "  $pkg $v is not available, trying an older version" >&2
      rm -rf "$dl"
      continue
    fi
    if ! (cd "$dl" && dpkg-source -x ./*.dsc "$dir" && cd "$dir" && set -e && "adjust_$pkg") >>"$log" 2>&1; then
      echo "  could not unpack $pkg $v" >&2
      rm -rf "$dl" "$dir"
      return 1
    fi
    rm -rf "$dl"
    ready_stamp "$pkg" >"$dir/.qv-ready"
    echo "$v"
    return 0
  done
  return 1
}

start=$(date +%s)
log=$cache/logs/$arch-$(date +%Y%m%d-%H%M%S).log
: >"$log"
ls -1t "$cache/logs" | tail -n +21 | while read -r old; do rm -f "$cache/logs/$old"; done
echo "build-curl.sh: OpenSSL and libcurl for $arch (log: $log)" >&2
fail() {
  echo "build-curl.sh: $1; last lines of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
}

(
  # The apt state and the unpacked sources are shared by both architectures.
  flock 9
  write_src_entries
  apt-get "${apt_opts[@]}" update >>"$log" 2>&1 ||
    echo "  could not refresh the source lists; using the ones already there" >&2
  ossl_ver=$(fetch_source openssl) || fail "no OpenSSL source package could be fetched"
  curl_ver=$(fetch_source curl) || fail "no curl source package could be fetched"
  echo "$ossl_ver $curl_ver" >"$cache/.versions-$arch"
) 9>"$cache/apt.lock"
read -r ossl_ver curl_ver <"$cache/.versions-$arch"
rm -f "$cache/.versions-$arch"

name=$arch-openssl-$ossl_ver-curl-$curl_ver
prefix=$cache/$name
if [ "$(cat "$prefix/.complete" 2>/dev/null)" = "recipe=$recipe" ]; then
  echo "$name" >"$pointer.tmp" && mv "$pointer.tmp" "$pointer"
  echo "$prefix" >&3
  exit 0
fi

# ---- build ------------------------------------------------------------------------------------------
jobs=$(nproc)
work=$cache/build/$name
rm -rf "$prefix" "$work"
mkdir -p "$work/openssl" "$work/curl"

# Windows resolves the build machine's absolute paths against the current drive, where any user could
# create them: the configuration and plug-in folders that OpenSSL bakes in are therefore set to the
# administrator-only folders of its own Windows builds instead of the install prefix.
ossl_dirs=(OPENSSLDIR="C:/Program Files/Common Files/SSL"
           ENGINESDIR="C:/Program Files/OpenSSL/lib/engines-3"
           MODULESDIR="C:/Program Files/OpenSSL/lib/ossl-modules")
echo "  OpenSSL $ossl_ver ($ossl_target)" >&2
(
  cd "$work/openssl" &&
  perl "$cache/src/openssl-$ossl_ver/Configure" "$ossl_target" no-shared no-module no-tests \
    --cross-compile-prefix="$host-" --prefix="$prefix" --libdir=lib &&
  make -j"$jobs" build_libs "${ossl_dirs[@]}" &&
  make install_dev
) >>"$log" 2>&1 || fail "OpenSSL build failed"

echo "  curl $curl_ver (after $(($(date +%s) - start)) s)" >&2
(
  # --static: the static libcrypto needs its Windows libraries (Libs.private) when linking.
  # --disable-pthreads: the resolver thread uses Windows threads, so nothing needs libwinpthread.
  cd "$work/curl" &&
  "$cache/src/curl-$curl_ver/configure" --host="$host" --prefix="$prefix" \
    --with-openssl="$prefix" --without-schannel --without-ca-bundle --without-ca-path \
    --disable-shared --enable-static --disable-ldap --disable-ldaps --without-libpsl --without-brotli \
    --without-zstd --without-zlib --without-libidn2 --without-nghttp2 --disable-manual \
    --disable-pthreads --disable-dependency-tracking \
    PKG_CONFIG="$host-pkg-config --static" &&
  make -j"$jobs" -C lib &&
  make -j"$jobs" -C src &&
  make -C lib install &&
  make -C include install &&
  make -C src install
) >>"$log" 2>&1 || fail "curl build failed"

rm -rf "$work"
echo "recipe=$recipe" >"$prefix/.complete"
echo "$name" >"$pointer.tmp" && mv "$pointer.tmp" "$pointer"
echo "build-curl.sh: done in $(($(date +%s) - start)) s" >&2
echo "$prefix" >&3
