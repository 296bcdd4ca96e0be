#include "QvcClock.h"

long long (*g_pfnQvcClock)() = NULL;

// The 32-bit time function of the Windows run time ends at 18 January 2038 23:59:59 UTC, not at the
// last value that a signed 32-bit number holds, and gives -1 after it.
static const long long kLastTime32 = 0x7FFFD27FLL;

long QvcCurrentTime() {
  long long now = g_pfnQvcClock ? g_pfnQvcClock() : (long long)_time64(NULL);
  if (now < 0 || now > kLastTime32) return -1;
  return (long)now;
}

bool QvcLocalTime(long time, struct tm* out) {
  if (time <= 0 || out == NULL) return false;
  __time64_t value = time;
  return _localtime64_s(out, &value) == 0;
}
