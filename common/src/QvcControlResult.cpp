/*
 * Shared by the control tools: writes their one-line result file and reads the service start and
 * stop time-outs from the registry, storing the defaults on first use.
 */
#include "QvcControlResult.h"

#include <windows.h>

#include <cstdio>
#include <share.h>

#include "QvcRegistry.h"
#include "QvcString.h"

namespace {

// Ensures the key exists, reads the value (the default when it is missing) and writes it back, so
// a first run stores 15 or 30.
int ReadServerTimeout(const char* valueName, DWORD defaultSecs) {
  CQvcString path("Software\\Quovane\\Ombrion");
  path.AppendBackslash().Append("Server");
  RegEnsureKey(HKEY_LOCAL_MACHINE, path.m_pszText, 1);
  DWORD secs = RegReadDword(HKEY_LOCAL_MACHINE, path.m_pszText, valueName, defaultSecs, 1);
  RegWriteDword(HKEY_LOCAL_MACHINE, path.m_pszText, valueName, secs, 1);
  return static_cast<int>(secs);
}

}  // namespace

void WriteControlResult(const char* path, long code, const char* text) {
  DeleteFileA(path);
  FILE* file = _fsopen(path, "wt", _SH_DENYNO);
  if (file == NULL) return;
  fprintf(file, "%ld||%s", code, text != NULL ? text : "");
  fclose(file);
}

int GetSvcStartTimeoutSecs() { return ReadServerTimeout("SvcStartTimeoutSecs", 15); }

int GetSvcStopTimeoutSecs() { return ReadServerTimeout("SvcStopTimeoutSecs", 30); }
