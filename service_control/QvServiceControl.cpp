/*
 * Carries out one service-control job on the engine service. ParseInitString splits the init
 * string into computer, command and result file. The constructor reads both time-outs in seconds
 * through GetSvcStartTimeoutSecs and GetSvcStopTimeoutSecs. Run opens the service named
 * kServiceName on that computer, stops, starts or restarts it, and writes the code and error text
 * through WriteResult. The old result file is deleted first, so a result file from an earlier run
 * cannot be taken for this run's.
 */
#include "QvServiceControl.h"

#include <windows.h>

#include "QvcControlResult.h"
#include "QvcService.h"

namespace {

const char kServiceName[] = "QvObSvc";
const char kDisplayName[] = "Quovane Ombrion Engine";

}  // namespace

CQvServiceControl::CQvServiceControl() : CQvcBase("CQvServiceControl", 0) {
  m_nSvcStartTimeoutSecs = GetSvcStartTimeoutSecs();
  m_nSvcStopTimeoutSecs = GetSvcStopTimeoutSecs();
}

CQvServiceControl::~CQvServiceControl() {}

// Quotes are removed before the split, so "\"pc1\"||restart||c:\\r.txt" gives computer pc1,
// command restart and result file c:\r.txt.
void CQvServiceControl::ParseInitString(const char* initString) {
  CQvcString text(initString);
  text.Replace("\"", "", 0);
  text.GetToken("||", "", m_strComputer, 0);
  text.GetToken("||", "", m_strCommand, 1);
  text.GetToken("||", "", m_strResultFile, 2);
}

void CQvServiceControl::Run() {
  CQvcService service(m_strName.m_pszText);
  CQvcString err;
  const char* resultFile = m_strResultFile.m_pszText;
  // 32-bit products, passed on unsigned: a huge setting wraps as it always has.
  const unsigned startTimeoutMs = static_cast<unsigned>(m_nSvcStartTimeoutSecs) * 1000u;
  const unsigned stopTimeoutMs = static_cast<unsigned>(m_nSvcStopTimeoutSecs) * 1000u;

  DeleteFileA(resultFile);
  const bool stop = m_strCommand == "stop";
  const bool start = m_strCommand == "start";
  const bool restart = m_strCommand == "restart";
  // Any other command, such as an empty one, is reported as -1 without opening the service.
  if (!stop && !start && !restart) {
    WriteResult(resultFile, -1, "Unknown SCM command");
  } else if (service.Open(m_strComputer.m_pszText, kServiceName, QVSVC_ACCESS_CONTROL, &err) != 0) {
    WriteResult(resultFile, -1, err.m_pszText);
  } else if (stop) {
    int rc = service.Stop(stopTimeoutMs, kDisplayName, &err);
    // Success writes code 0 with an empty text; a failure writes Stop's own code with its error
    // text.
    WriteResult(resultFile, rc, rc == 0 ? "" : err.m_pszText);
  } else {
    if (restart) {
      // The start is tried whatever the stop gave; only the start's outcome is reported.
      service.Stop(stopTimeoutMs, kDisplayName, &err);
      Sleep(500);
    }
    int rc = service.Start(startTimeoutMs, kServiceName, kDisplayName, &err);
    WriteResult(resultFile, rc, rc == 0 ? "" : err.m_pszText);
  }
  // The result file is written while the service is still open.
  service.Close();
}

void CQvServiceControl::WriteResult(const char* path, long code, const char* text) {
  WriteControlResult(path, code, text);
}
