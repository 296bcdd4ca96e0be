// Shared by the two control tools (QvServiceControl, QvIisControl): their result file and the
// engine service time-outs that both read, and write back, when they construct their job.
#pragma once

// Writes "%ld||%s" in text mode with no line end, after deleting the old file; "||" is written
// also for an empty text. When the file cannot be created nothing is written.
void WriteControlResult(const char* path, long code, const char* text);

// SvcStartTimeoutSecs (default 15) and SvcStopTimeoutSecs (default 30) under the product key's
// "Server" subkey in HKEY_LOCAL_MACHINE, 64-bit view first. The key is created when missing and the
// value read is written back, so a missing value is created with its default.
int GetSvcStartTimeoutSecs();
int GetSvcStopTimeoutSecs();
