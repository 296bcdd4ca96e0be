#include "QvcClock.h"

#include <limits.h>

long long (*g_pfnQvcClock)() = NULL;

long QvcCurrentTime() {
  long long now = g_pfnQvcClock ? g_pfnQvcClock() : (long long)_time64(NULL);
  // The 32-bit time function gives -1 when the time is beyond its range; keep that on every CRT.
  if (now < LONG_MIN || now > LONG_MAX) return -1;
  return (long)now;
}

bool QvcLocalTime(long time, struct tm* out) {
  if (time <= 0 || out == NULL) return false;
  __time64_t value = time;
  return _localtime64_s(out, &value) == 0;
}
