#include "StandInControl.h"

#include "TestSupport.h"

namespace qvtest {

namespace {

std::string SettingsKey(const char* name) { return std::string(QVTEST_STANDIN_KEY) + "\\" + name; }

// Write results are ignored; RegSetKeyValueA creates the settings key when it is missing.
void WriteDword(const char* name, const char* value, DWORD data) {
  RegSetKeyValueA(HKEY_LOCAL_MACHINE, SettingsKey(name).c_str(), value, REG_DWORD, &data, sizeof data);
}

// Returns false when the manager, the service or the control call fails.
bool SendStop(const char* name) {
  bool ok = false;
  SC_HANDLE scm = OpenSCManagerA(NULL, NULL, SC_MANAGER_CONNECT);
  if (scm == NULL) return false;
  SC_HANDLE svc = OpenServiceA(scm, name, SERVICE_STOP);
  if (svc != NULL) {
    SERVICE_STATUS st;
    ok = ControlService(svc, SERVICE_CONTROL_STOP, &st) != FALSE;
    CloseServiceHandle(svc);
  }
  CloseServiceHandle(scm);
  return ok;
}

bool SendStart(const char* name) {
  bool ok = false;
  SC_HANDLE scm = OpenSCManagerA(NULL, NULL, SC_MANAGER_CONNECT);
  if (scm == NULL) return false;
  SC_HANDLE svc = OpenServiceA(scm, name, SERVICE_START);
  if (svc != NULL) {
    ok = StartServiceA(svc, 0, NULL) != FALSE;
    CloseServiceHandle(svc);
  }
  CloseServiceHandle(scm);
  return ok;
}

// Released, the service leaves any pending phase and stops by itself.
bool BringToStopped(const char* name) {
  int state = StandInState(name);
  // A state of 0, such as for a service that is not installed, gives false. A service that is
  // already stopped gives true without Release being written.
  if (state == 0 || state == SERVICE_STOPPED) return state == SERVICE_STOPPED;
  WriteDword(name, "Release", 1);
  return WaitStandInState(name, SERVICE_STOPPED);
}

}  // namespace

bool InstallStandIn(const char* name, const char* displayName) {
  // Any earlier service of this name and its settings go first. Defaults are written before the
  // service exists, so its first start finds a complete settings key.
  RemoveStandIn(name);
  SetStandInBehaviour(name, StandInBehaviour());
  SC_HANDLE scm = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
  if (scm == NULL) return false;
  // The service name follows the quoted binary path as its only argument.
  std::string binPath = "\"" + BinPath("qvstandinsvc.exe") + "\" " + name;
  SC_HANDLE svc = CreateServiceA(scm, name, displayName, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                 SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, binPath.c_str(), NULL, NULL,
                                 NULL, NULL, NULL);
  bool ok = svc != NULL;
  if (svc != NULL) CloseServiceHandle(svc);
  CloseServiceHandle(scm);
  return ok;
}

void RemoveStandIn(const char* name) {
  // The service is stopped before DeleteService, since a running service is only marked for
  // deletion and would stay in the manager.
  BringToStopped(name);
  SC_HANDLE scm = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
  if (scm != NULL) {
    SC_HANDLE svc = OpenServiceA(scm, name, DELETE);
    if (svc != NULL) {
      DeleteService(svc);
      CloseServiceHandle(svc);
    }
    CloseServiceHandle(scm);
  }
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, SettingsKey(name).c_str());
}

void SetStandInBehaviour(const char* name, const StandInBehaviour& b) {
  WriteDword(name, "StartDelayMs", b.startDelayMs);
  WriteDword(name, "StartGivesUp", b.startGivesUp);
  WriteDword(name, "StopDelayMs", b.stopDelayMs);
  WriteDword(name, "StopGoesBack", b.stopGoesBack);
  WriteDword(name, "AcceptStop", b.acceptStop);
  // Release goes back to 0, so a Release left by BringToStopped cannot stop the next start at
  // once.
  WriteDword(name, "Release", 0);
}

void SetStandInValue(const char* name, const char* value, DWORD data) { WriteDword(name, value, data); }

void SetStandInEventLog(const char* name, const std::string& path) {
  // The size counts the terminating NUL, as REG_SZ expects.
  RegSetKeyValueA(HKEY_LOCAL_MACHINE, SettingsKey(name).c_str(), "EventLog", REG_SZ, path.c_str(),
                  static_cast<DWORD>(path.size() + 1));
}

int StandInState(const char* name) {
  int state = 0;
  SC_HANDLE scm = OpenSCManagerA(NULL, NULL, SC_MANAGER_CONNECT);
  if (scm == NULL) return 0;
  SC_HANDLE svc = OpenServiceA(scm, name, SERVICE_QUERY_STATUS);
  if (svc != NULL) {
    SERVICE_STATUS st;
    if (QueryServiceStatus(svc, &st)) state = static_cast<int>(st.dwCurrentState);
    CloseServiceHandle(svc);
  }
  CloseServiceHandle(scm);
  return state;
}

bool WaitStandInState(const char* name, DWORD state, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (StandInState(name) != static_cast<int>(state)) {
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

bool PutStandInInState(const char* name, DWORD state) {
  if (!BringToStopped(name)) return false;
  StandInBehaviour b;
  switch (state) {
    case SERVICE_STOPPED:
      SetStandInBehaviour(name, b);
      return true;
    case SERVICE_RUNNING:
      SetStandInBehaviour(name, b);
      return SendStart(name) && WaitStandInState(name, SERVICE_RUNNING);
    case SERVICE_START_PENDING:
      // Ten minutes of start delay keeps the service in START_PENDING far beyond any test's wait.
      b.startDelayMs = 600000;
      SetStandInBehaviour(name, b);
      return SendStart(name) && WaitStandInState(name, SERVICE_START_PENDING);
    case SERVICE_STOP_PENDING:
      SetStandInBehaviour(name, b);
      if (!SendStart(name) || !WaitStandInState(name, SERVICE_RUNNING)) return false;
      // StopDelayMs is raised only once the service runs, so the start is not delayed and the stop
      // stays pending.
      SetStandInValue(name, "StopDelayMs", 600000);
      return SendStop(name) && WaitStandInState(name, SERVICE_STOP_PENDING);
    default:
      return false;
  }
}

bool PrepareStandIn(const char* name, int state, const StandInBehaviour& b, const std::string& eventLog) {
  // The event log is blanked and its file deleted before the set-up's own starts and stops, so the
  // test's file holds only the test's events.
  SetStandInEventLog(name, "");
  DeleteFileA(eventLog.c_str());
  if (!PutStandInInState(name, state)) return false;
  SetStandInValue(name, "StartDelayMs", b.startDelayMs);
  SetStandInValue(name, "StartGivesUp", b.startGivesUp);
  SetStandInValue(name, "StopGoesBack", b.stopGoesBack);
  SetStandInValue(name, "AcceptStop", b.acceptStop);
  // For STOP_PENDING the ten-minute stop delay is kept; writing the test's value would end the
  // pending stop.
  if (state != SERVICE_STOP_PENDING) SetStandInValue(name, "StopDelayMs", b.stopDelayMs);
  SetStandInEventLog(name, eventLog);
  if (state == SERVICE_RUNNING && b.acceptStop == 0) Sleep(200);  // the service polls AcceptStop
  return true;
}

}  // namespace qvtest
