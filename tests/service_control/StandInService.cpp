// qvstandinsvc: a stand-in for the engine service, for tests only.
// Command line: qvstandinsvc.exe NAME. Its behaviour comes from the DWORD values under
// HKLM\Software\QvTest\StandIn\NAME (see StandInControl.h), read again at every event, so a test may
// change it while the service runs. Every event is appended as one line to the file named by the
// string value EventLog, when it is set.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "StandInControl.h"

namespace {

std::string g_name;
SERVICE_STATUS_HANDLE g_statusHandle = NULL;
SERVICE_STATUS g_status;
CRITICAL_SECTION g_statusLock;
HANDLE g_stopRequested = NULL;

DWORD ReadSetting(const char* value, DWORD fallback) {
  std::string key = std::string(QVTEST_STANDIN_KEY) + "\\" + g_name;
  DWORD data = fallback;
  DWORD size = sizeof data;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), value, RRF_RT_REG_DWORD, NULL, &data, &size) !=
      ERROR_SUCCESS)
    return fallback;
  return data;
}

void LogEvent(const char* what) {
  std::string key = std::string(QVTEST_STANDIN_KEY) + "\\" + g_name;
  char path[MAX_PATH] = {0};
  DWORD size = sizeof path - 1;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "EventLog", RRF_RT_REG_SZ, NULL, path, &size) !=
          ERROR_SUCCESS ||
      path[0] == '\0')
    return;
  FILE* f = fopen(path, "ab");
  if (f == NULL) return;
  fprintf(f, "%s\n", what);
  fclose(f);
}

void SetState(DWORD state, DWORD exitCode = NO_ERROR) {
  EnterCriticalSection(&g_statusLock);
  g_status.dwCurrentState = state;
  g_status.dwWin32ExitCode = exitCode;
  // Stop is offered only while running, and only when the test lets it.
  g_status.dwControlsAccepted =
      (state == SERVICE_RUNNING && ReadSetting("AcceptStop", 1) != 0) ? SERVICE_ACCEPT_STOP : 0;
  g_status.dwCheckPoint = (state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING)
                              ? g_status.dwCheckPoint + 1
                              : 0;
  g_status.dwWaitHint = 60000;
  SetServiceStatus(g_statusHandle, &g_status);
  LeaveCriticalSection(&g_statusLock);
}

// Offers stop, or stops offering it, as the test now says; only while running, since a stop request
// may have made the service stop-pending meanwhile.
void RefreshAcceptStop() {
  DWORD accepted = ReadSetting("AcceptStop", 1) != 0 ? SERVICE_ACCEPT_STOP : 0;
  EnterCriticalSection(&g_statusLock);
  if (g_status.dwCurrentState == SERVICE_RUNNING && g_status.dwControlsAccepted != accepted) {
    g_status.dwControlsAccepted = accepted;
    SetServiceStatus(g_statusHandle, &g_status);
  }
  LeaveCriticalSection(&g_statusLock);
}

// Stays in the pending state for delayMs, or until the test sets Release.
void Pend(DWORD delayMs) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < delayMs && ReadSetting("Release", 0) == 0) Sleep(20);
}

DWORD CurrentState() {
  EnterCriticalSection(&g_statusLock);
  DWORD state = g_status.dwCurrentState;
  LeaveCriticalSection(&g_statusLock);
  return state;
}

DWORD WINAPI Handler(DWORD control, DWORD /*type*/, LPVOID /*data*/, LPVOID /*context*/) {
  switch (control) {
    case SERVICE_CONTROL_STOP:
      if (CurrentState() != SERVICE_RUNNING || ReadSetting("AcceptStop", 1) == 0)
        return ERROR_CALL_NOT_IMPLEMENTED;
      LogEvent("stop");
      SetState(SERVICE_STOP_PENDING);
      SetEvent(g_stopRequested);
      return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
      return NO_ERROR;
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

void WINAPI ServiceMain(DWORD /*argc*/, LPSTR* /*argv*/) {
  g_statusHandle = RegisterServiceCtrlHandlerExA(g_name.c_str(), Handler, NULL);
  if (g_statusHandle == NULL) return;
  ZeroMemory(&g_status, sizeof g_status);
  g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  LogEvent("main");
  SetState(SERVICE_START_PENDING);
  Pend(ReadSetting("StartDelayMs", 0));
  if (ReadSetting("StartGivesUp", 0) != 0) {
    LogEvent("gave up");
    SetState(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR);
    return;
  }
  // Each event is logged before the state it leads to is reported, so a test that sees the state
  // finds the line.
  LogEvent("running");
  SetState(SERVICE_RUNNING);
  for (;;) {
    // Polled, so that a test that lets the stop in later is seen while running.
    if (WaitForSingleObject(g_stopRequested, 50) != WAIT_OBJECT_0) {
      // Released while running: stop without a request. This also ends a service that went back
      // to running after a stop, which Wine's manager no longer sends controls to.
      if (ReadSetting("Release", 0) != 0) break;
      RefreshAcceptStop();
      continue;
    }
    Pend(ReadSetting("StopDelayMs", 0));
    if (ReadSetting("StopGoesBack", 0) == 0 || ReadSetting("Release", 0) != 0) break;
    LogEvent("back to running");
    SetState(SERVICE_RUNNING);
  }
  LogEvent("stopped");
  SetState(SERVICE_STOPPED);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_name = argv[1];
  InitializeCriticalSection(&g_statusLock);
  g_stopRequested = CreateEventA(NULL, FALSE, FALSE, NULL);
  char name[256];
  lstrcpynA(name, g_name.c_str(), sizeof name);
  SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {NULL, NULL}};
  return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
