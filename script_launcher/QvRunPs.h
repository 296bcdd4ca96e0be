// QvRunPs job: checks the PowerShell script named in the init string and starts it in a console that
// stays open, tracing the run in "AdmScript.log" under the product's data folder.
#pragma once

#include "QvcBase.h"
#include "QvcString.h"

class CQvRunPs : public CQvcBase {
 public:
  CQvRunPs();
  virtual ~CQvRunPs();

  void ParseInitString(const char* initString);
  void Run();
  // One log line, the text taken as it is (never as a format); an empty text writes nothing.
  void LogLine(const char* text);

  CQvcString m_strScript;
};

// The product's data folder from ProgDataFolder (HKEY_CURRENT_USER first, then HKEY_LOCAL_MACHINE),
// trimmed and with a trailing backslash, or "" when neither gives one. Returns out.
CQvcString* GetProgDataFolder(CQvcString* out);
