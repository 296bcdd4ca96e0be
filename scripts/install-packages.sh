#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need. Safe to run again.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

need=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools binutils
      wine wine64 cmake ninja-build make perl dpkg-dev patch googletest openssl python3
      libpam-modules util-linux
      xz-utils pkg-config  # unpacking Debian source packages, libcurl's static link flags
      # The libraries of the test servers' vsftpd program (scripts/vsftpd-binary.sh) and the PAM
      # module that checks the test account's password against a file of its own.
      libc6 libcap2 libpam0g libssl3 libwrap0 libpam-pwdfile)
# wine32 only where the kernel can run 32-bit code; on other machines it would only break `wine`.
. "$here/qv-env.sh"
if [ "$QV_ARCH" = i686 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    apt-get update -qq
  fi
  need+=(wine32:i386)
fi

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

vsftpd=$("$here/vsftpd-binary.sh")
echo "install-packages: test servers run $vsftpd; no FTP service was installed"
if dpkg-query -W -f='${Status}' vsftpd 2>/dev/null | grep -q 'install ok installed'; then
  echo "install-packages: Debian's vsftpd package (an FTP service on port 21) is installed from before;" \
       "the tests do not need it (apt-get purge vsftpd removes it)"
fi
