# Sourced by the other scripts. Picks the Windows target that this machine can run under Wine:
# i686 (the product's target) where the kernel runs 32-bit code, otherwise x86_64 with wine64 alone.
# QV_ARCH may be set by the caller to force one.
qv_can_run_32bit() {
  # A static i386 program that only calls exit(0) through int $0x80, written byte by byte: a fresh
  # machine has no assembler yet. ELF header, one loadable segment (the whole file at 0x08048000),
  # then the code at 0x08048054: movl $1,%eax; xorl %ebx,%ebx; int $0x80.
  local d rc=1; d=$(mktemp -d) || return 1
  printf %b \
    '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
    '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00' \
    '\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x28\x00\x00\x00\x00\x00' \
    '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' \
    '\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$d/probe"
  chmod +x "$d/probe" && "$d/probe" 2>/dev/null && rc=0
  rm -rf "$d"
  return $rc
}
if [ -z "${QV_ARCH:-}" ]; then
  if qv_can_run_32bit; then QV_ARCH=i686; else QV_ARCH=x86_64; fi
fi
if [ "$QV_ARCH" = i686 ]; then
  QV_WINE=/usr/lib/wine/wine
else
  QV_WINE=/usr/lib/wine/wine64
fi
export QV_ARCH QV_WINE WINELOADER=$QV_WINE
export WINEDEBUG=${WINEDEBUG:--all}

# Called by the scripts that start Wine (not here: install-packages.sh sources this file before Wine is
# installed).
qv_need_wine() {
  [ -x "$QV_WINE" ] && return 0
  local pkg=wine64
  [ "$QV_ARCH" = i686 ] && pkg=wine32:i386
  echo "The Wine loader for $QV_ARCH ($QV_WINE) is missing: run scripts/install-packages.sh (package $pkg)," \
       "or set QV_ARCH to a target whose Wine is installed." >&2
  return 1
}
