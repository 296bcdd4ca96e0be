# Sourced by the other scripts. Picks the Windows target that this machine can run under Wine:
# i686 (the product's target) where the kernel runs 32-bit code, otherwise x86_64 with wine64 alone.
# QV_ARCH may be set by the caller to force one.
qv_can_run_32bit() {
  local d; d=$(mktemp -d)
  printf '.globl _start\n_start:\n movl $1,%%eax\n xorl %%ebx,%%ebx\n int $0x80\n' >"$d/t.s"
  if as --32 "$d/t.s" -o "$d/t.o" 2>/dev/null && ld -m elf_i386 "$d/t.o" -o "$d/t" 2>/dev/null \
     && "$d/t" 2>/dev/null; then rm -rf "$d"; return 0; fi
  rm -rf "$d"; return 1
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
