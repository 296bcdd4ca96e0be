#include "QvcResultFile.h"

#include <windows.h>
#include <share.h>
#include <stdio.h>

void WriteResultFile(const char* path, long code, const char* text) {
  if (path == NULL || path[0] == '\0') return;
  // A file left by an earlier run is replaced, never appended to.
  DeleteFileA(path);
  FILE* file = _fsopen(path, "wt", _SH_DENYNO);
  if (file == NULL) return;
  fprintf(file, "%ld", code);
  if (text != NULL && text[0] != '\0') fprintf(file, "||%s", text);
  fprintf(file, "\n");
  fclose(file);
}
