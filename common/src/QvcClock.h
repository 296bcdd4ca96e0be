// Current time as the 32-bit count of seconds that the logs show, with a seam for tests.
#pragma once

#include <time.h>

// Wall clock in 64-bit seconds since 1970 UTC. NULL (the default) reads the system clock; tests point it
// at a function of their own to pin the time.
extern long long (*g_pfnQvcClock)();

// The current time as signed 32-bit seconds; -1 from 19 January 2038 00:00:00 UTC on.
long QvcCurrentTime();

// Local calendar time of a time value; false for 0 or less, or when the conversion fails.
bool QvcLocalTime(long time, struct tm* out);
