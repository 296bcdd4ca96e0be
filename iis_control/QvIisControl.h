// CQvIisControl: the job of QvIisControl. Lists the web sites of an IIS host, or creates one, through
// the IIS configuration library, and writes the control-tool result file.
#pragma once

#include "QvcBase.h"
#include "QvcString.h"

class CQvIisControl : public CQvcBase {
 public:
  CQvIisControl();
  virtual ~CQvIisControl();

  // host||command||site definition||result file; every double quote is removed first.
  void ParseInitString(const char* initString);
  void Run();
  // The control-tool result file: "%ld||%s", text mode, no line end.
  static void WriteResult(const char* path, long code, const char* text);

  // Read and written back by the constructor like every control tool does; not used here.
  int m_nSvcStartTimeoutSecs;
  int m_nSvcStopTimeoutSecs;
  CQvcString m_strHost;
  CQvcString m_strCommand;
  CQvcString m_strSiteDef;
  CQvcString m_strResultFile;
};
