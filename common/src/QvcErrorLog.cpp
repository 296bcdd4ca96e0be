/*
 * Appends one line per reported error to a fixed log file. Each line holds the local date and time
 * with seconds, the kind, the program's file name, the thread id in hex, the source file name
 * without its folder, the line number and the message. Null texts print as empty.
 */
#include "QvcErrorLog.h"

#include <share.h>
#include <stdio.h>
#include <string.h>

#include "QvcBase.h"
#include "QvcClock.h"

namespace {

// The folder is never created: without it nothing is reported.
const char kErrorLogPath[] = "c:\\qvdebug\\Quovane.log";

const char* TextOrEmpty(const char* text) { return text != NULL ? text : ""; }

}  // namespace

void WriteErrorLog(const char* kind, const char* file, int line, const char* message) {
  FILE* log = _fsopen(kErrorLogPath, "at", _SH_DENYNO);
  if (log == NULL) return;

  CQvcString module;
  GetModuleName(&module);

  const char* source = TextOrEmpty(file);
  const char* slash = strrchr(source, '\\');
  if (slash != NULL) source = slash + 1;

  CQvcString stamp;
  // Empty patterns choose month/day/year and the two-digit 12-hour clock with seconds and AM or
  // PM.
  FormatDateTime(QvcCurrentTime(), &stamp, "", "", 1);

  fprintf(log, "%s (%s); Module [%s]; ThreadID [0x%08lX]; File [%s:%d]; %s\n", stamp.m_pszText,
          TextOrEmpty(kind), module.m_pszText, (unsigned long)GetCurrentThreadId(), source, line,
          TextOrEmpty(message));
  fclose(log);
}

void ReportError(const char* file, int line, const char* message) { WriteErrorLog("Error", file, line, message); }
