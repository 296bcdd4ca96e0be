/*
 * Finds a job's init string: skips the program name, quoted or bare, and the blanks after it on
 * the process command line.
 */
#include "QvcCommandLine.h"

#include <windows.h>

const char* SkipProgramName(const char* commandLine) {
  const char* p = commandLine != NULL ? commandLine : "";
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

const char* GetJobCommandLine() { return SkipProgramName(GetCommandLineA()); }
