/*
 * Wraps one Windows service on a local or remote machine. Open connects to the service control
 * manager and opens the service with one of a few access levels, and Close releases both handles.
 * QueryState, Start and Stop need both handles open; they return 0 on success, or -1 with text in
 * err. Start and Stop send their request only when the service is not already in the target state,
 * then poll through WaitAfterRequest until the pending state ends or the timeout passes. Win32
 * failures become "Error N: message" text through SetErrorFromLastError.
 */
#include "QvcService.h"

#include <cstring>

namespace {

// Put in err when a method that needs the handles finds that Open has not succeeded or that Close
// has run.
const char kNullHandle[] = "NULL pointer detected";
const char kTimeout[] = "Timeout occured";  // spelled as callers have always matched it

// Equal without case for the letters a-z only.
bool EqualNoCase(const char* a, const char* b) {
  // Both pointers advance together and stop at the first folded difference or at a shared NUL, so
  // a shorter string never matches a longer one.
  for (;; ++a, ++b) {
    char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
    if (ca == '\0') return true;
  }
}

// Lets null names be measured and formatted as empty text.
const char* OrEmpty(const char* text) { return text != NULL ? text : ""; }

void SetStartFailure(const char* serviceName, const char* displayName, CQvcString* err) {
  const char* display = OrEmpty(displayName);
  // The room given is the display name's length plus 2048 bytes for the fixed wording, so a long
  // display name is not cut.
  err->FormatN(static_cast<int>(strlen(display)) + 2048,
               "Could not start the %s service.\r\n\r\nFor more information, open the Application Event "
               "Log in the Windows Event Viewer and check the most recent '%s' event source.",
               display, OrEmpty(serviceName));
}

void SetStopFailure(const char* displayName, CQvcString* err) {
  const char* display = OrEmpty(displayName);
  err->FormatN(static_cast<int>(strlen(display)) + 2048, "Could not stop the %s service.", display);
}

}  // namespace

// Both handles start null, so Close and the handle checks work before any Open.
CQvcService::CQvcService(const char* name) : CQvcBase(name, 0), m_hSCManager(NULL), m_hService(NULL) {}

CQvcService::~CQvcService() { Close(); }

CQvcString* CQvcService::MachineForManager(const char* machine, CQvcString* out) {
  machine = OrEmpty(machine);
  if (EqualNoCase(machine, "localhost") || strcmp(machine, "127.0.0.1") == 0)
    out->Empty();
  else
    out->Assign(machine);
  return out;
}

// Maps the caller's access kinds onto service rights. QVSVC_ACCESS_CONTROL includes query-status
// because Start and Stop read the state before and after their request. An unknown kind asks for
// no rights at all.
int CQvcService::AccessForType(int accessType) {
  switch (accessType) {
    case QVSVC_ACCESS_QUERY_STATUS:
      return SERVICE_QUERY_STATUS;
    case QVSVC_ACCESS_QUERY_CONFIG:
      return SERVICE_QUERY_CONFIG;
    case QVSVC_ACCESS_CHANGE_CONFIG:
      return SERVICE_CHANGE_CONFIG;
    case QVSVC_ACCESS_CONTROL:
      return SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP;
    case QVSVC_ACCESS_ALL:
      return SERVICE_ALL_ACCESS;
    default:
      return 0;
  }
}

// Clears code and err first, so a success leaves both empty. It must run right after the failing
// call, before anything else can change the thread's last error. A zero last error leaves err
// empty. Otherwise err reads "Error N", followed by ": " and the trimmed system message when
// FormatMessageA finds one. The buffer the system allocated is given back with LocalFree.
void CQvcService::SetErrorFromLastError(int failed, int* code, CQvcString* err) {
  *code = 0;
  err->Empty();
  if (!failed) return;
  DWORD lastError = GetLastError();
  *code = static_cast<int>(lastError);
  if (lastError == 0) return;
  err->Format("Error %ld", static_cast<long>(lastError));
  char* buffer = NULL;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, NULL, lastError, 0x0400,
                 reinterpret_cast<char*>(&buffer), 0, NULL);
  if (buffer != NULL) {
    CQvcString text(buffer);
    text.Trim();
    if (!text.IsEmpty()) err->Append(": ").Append(text);
    LocalFree(buffer);
  }
}

// Returns 0 with both handles open, or -1 with err set and both handles closed. The manager is
// opened with connect rights only; the requested rights apply to the service handle alone.
int CQvcService::Open(const char* machine, const char* serviceName, int accessType, CQvcString* err) {
  int code = 0;
  err->Empty();
  CQvcString managerMachine;
  MachineForManager(machine, &managerMachine);
  // Handles from an earlier Open are closed first, so reopening never leaks them.
  Close();
  m_hSCManager = OpenSCManagerA(managerMachine.m_pszText, NULL, SC_MANAGER_CONNECT);
  SetErrorFromLastError(m_hSCManager == NULL, &code, err);
  if (m_hSCManager == NULL) {
    Close();
    return -1;
  }
  Sleep(100);
  m_hService = OpenServiceA(m_hSCManager, serviceName, AccessForType(accessType));
  SetErrorFromLastError(m_hService == NULL, &code, err);
  if (m_hService == NULL) {
    Close();
    return -1;
  }
  // The machine name is kept as the caller gave it, before localhost was mapped to empty.
  m_strMachine.Assign(machine);
  Sleep(200);
  return 0;
}

void CQvcService::Close() {
  if (m_hService != NULL) {
    CloseServiceHandle(m_hService);
    m_hService = NULL;
  }
  if (m_hSCManager != NULL) {
    CloseServiceHandle(m_hSCManager);
    m_hSCManager = NULL;
  }
  m_strMachine.Empty();
}

// state stays 0 unless the query succeeds; on success it holds dwCurrentState, one of the
// SERVICE_* state values.
int CQvcService::QueryState(int* state, CQvcString* err) {
  int code = 0;
  *state = 0;
  if (m_hSCManager == NULL || m_hService == NULL) {
    err->Assign(kNullHandle);
    return -1;
  }
  SERVICE_STATUS status;
  ZeroMemory(&status, sizeof status);
  BOOL ok = QueryServiceStatus(m_hService, &status);
  SetErrorFromLastError(!ok, &code, err);
  if (!ok) return -1;
  *state = static_cast<int>(status.dwCurrentState);
  return 0;
}

int CQvcService::Start(unsigned timeoutMs, const char* serviceName, const char* displayName, CQvcString* err) {
  int code = 0;
  int state = 0;
  if (m_hSCManager == NULL || m_hService == NULL) {
    err->Assign(kNullHandle);
    return -1;
  }
  if (QueryState(&state, err) != 0) return -1;
  // A service that is already running counts as started, and no request is sent.
  if (state == SERVICE_RUNNING) return 0;
  BOOL ok = StartServiceA(m_hService, 0, NULL);
  SetErrorFromLastError(!ok, &code, err);
  if (!ok) return -1;
  // Leaving start-pending for anything but running (the service gave up) is a failed start.
  int reached = WaitAfterRequest(SERVICE_START_PENDING, SERVICE_RUNNING, timeoutMs, err);
  if (reached < 0) return -1;
  if (reached == 0) {
    SetStartFailure(serviceName, displayName, err);
    return -1;
  }
  return 0;
}

int CQvcService::Stop(unsigned timeoutMs, const char* displayName, CQvcString* err) {
  int code = 0;
  int state = 0;
  if (m_hSCManager == NULL || m_hService == NULL) {
    err->Assign(kNullHandle);
    return -1;
  }
  if (QueryState(&state, err) != 0) return -1;
  // A service that is already stopped counts as stopped, and no control is sent.
  if (state == SERVICE_STOPPED) return 0;
  SERVICE_STATUS status;
  ZeroMemory(&status, sizeof status);
  BOOL ok = ControlService(m_hService, SERVICE_CONTROL_STOP, &status);
  SetErrorFromLastError(!ok, &code, err);
  if (!ok) return -1;
  // A service that went back to running from stop-pending has not stopped.
  int reached = WaitAfterRequest(SERVICE_STOP_PENDING, SERVICE_STOPPED, timeoutMs, err);
  if (reached < 0) return -1;
  if (reached == 0) {
    SetStopFailure(displayName, err);
    return -1;
  }
  return 0;
}

// Returns 1 when the service leaves pending for target, and 0 when it leaves for any other state.
// It returns -1 when a query fails, or when timeoutMs passes while the service is still pending,
// with kTimeout in err. The first look comes 100 ms after the request and later looks come about
// once a second, with the timeout counted from t0. With timeoutMs 3000, a service stuck pending
// times out at the first look that finds more than 3000 ms gone, about 3 to 4 seconds after t0.
int CQvcService::WaitAfterRequest(int pending, int target, unsigned timeoutMs, CQvcString* err) {
  int state = 0;
  Sleep(100);
  if (QueryState(&state, err) != 0) return -1;
  // A state that is neither pending nor target means the request did not take hold, for example a
  // service already stopped again right after a start.
  if (state != pending && state != target) return 0;
  DWORD t0 = GetTickCount();
  Sleep(1000);
  if (QueryState(&state, err) != 0) return -1;
  for (;;) {
    if (state != pending) return state == target ? 1 : 0;
    DWORD elapsed = GetTickCount() - t0;  // unsigned: right across the tick counter's wrap
    if (elapsed > timeoutMs) {
      err->Assign(kTimeout);
      return -1;
    }
    Sleep(1000);
    if (QueryState(&state, err) != 0) return -1;
  }
}
