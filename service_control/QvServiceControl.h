// CQvServiceControl: the job of QvServiceControl. Stops, starts or restarts the engine service on a
// computer within the time-outs from the registry and writes the control-tool result file.
#pragma once

#include "QvcBase.h"
#include "QvcString.h"

class CQvServiceControl : public CQvcBase {
 public:
  CQvServiceControl();
  virtual ~CQvServiceControl();

  // computer||command||result file; every double quote is removed first.
  void ParseInitString(const char* initString);
  void Run();
  // The control-tool result file: "%ld||%s", text mode, no line end.
  static void WriteResult(const char* path, long code, const char* text);

  int m_nSvcStartTimeoutSecs;
  int m_nSvcStopTimeoutSecs;
  CQvcString m_strComputer;
  CQvcString m_strCommand;
  CQvcString m_strResultFile;
};
