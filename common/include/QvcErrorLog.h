// Error log in the fixed debug folder, and date and time text.
#pragma once

#include "QvcString.h"

CQvcString* FormatDate(long time, CQvcString* out, const char* pattern);
CQvcString* FormatTime(long time, CQvcString* out, const char* pattern, int withSeconds);
CQvcString* FormatDateTime(long time, CQvcString* out, const char* datePattern, const char* timePattern,
                           int withSeconds);
void WriteErrorLog(const char* kind, const char* file, int line, const char* message);
void ReportError(const char* file, int line, const char* message);
