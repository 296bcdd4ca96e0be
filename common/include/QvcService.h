// CQvcService: controller of one Windows service on the local or a remote computer: open, query the
// state, start or stop and wait, close. Operations return 0 or -1 and leave the reason in the caller's
// err text (empty on success); nothing is logged or shown.
#pragma once

#include <windows.h>

#include "QvcBase.h"
#include "QvcString.h"

// Access types of CQvcService::Open.
#define QVSVC_ACCESS_QUERY_STATUS 1
#define QVSVC_ACCESS_QUERY_CONFIG 2
#define QVSVC_ACCESS_CHANGE_CONFIG 3
#define QVSVC_ACCESS_CONTROL 4
#define QVSVC_ACCESS_ALL 5

class CQvcService : public CQvcBase {
 public:
  explicit CQvcService(const char* name);
  virtual ~CQvcService();

  // machine: a computer name or address; "", "localhost" (any case) and "127.0.0.1" are this computer.
  int Open(const char* machine, const char* serviceName, int accessType, CQvcString* err);
  void Close();
  int QueryState(int* state, CQvcString* err);
  // Succeed only when the service ends up running (Start) or stopped (Stop), already or after waiting
  // at most about timeoutMs; serviceName and displayName only go into the error texts.
  int Start(unsigned timeoutMs, const char* serviceName, const char* displayName, CQvcString* err);
  int Stop(unsigned timeoutMs, const char* displayName, CQvcString* err);

  static int AccessForType(int accessType);
  // err = "Error %ld" with the thread's last error and the system's text for it, when failed is set.
  static void SetErrorFromLastError(int failed, int* code, CQvcString* err);
  // The machine text that Open hands to the service control manager: "" for this computer.
  static CQvcString* MachineForManager(const char* machine, CQvcString* out);

  SC_HANDLE m_hSCManager;
  SC_HANDLE m_hService;
  CQvcString m_strMachine;

 private:
  // After a request: 100 ms, then polls each second while the service stays in pending. 1 when it ends
  // in target, 0 when it ends elsewhere (or was in neither after 100 ms), -1 with err set on a query
  // failure or time-out.
  int WaitAfterRequest(int pending, int target, unsigned timeoutMs, CQvcString* err);
};
