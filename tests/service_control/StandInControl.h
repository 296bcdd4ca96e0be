// Installs, steers and removes the stand-in service qvstandinsvc in the test prefix.
// The service reads its behaviour from DWORD values under HKLM\QVTEST_STANDIN_KEY\<name>:
//   StartDelayMs  time spent start-pending before running (or giving up)
//   StartGivesUp  non-zero: leave start-pending for stopped instead of running
//   StopDelayMs   time spent stop-pending after a stop request
//   StopGoesBack  non-zero: leave stop-pending for running instead of stopped
//   AcceptStop    0: refuse stop requests (default 1)
//   Release       non-zero: any pending phase ends at once and the service stops (clean-up)
// and the string value EventLog: a file that gets one line per event ("main", "running",
// "gave up", "stop", "back to running", "stopped").
#pragma once

#include <windows.h>

#include <string>

#define QVTEST_STANDIN_KEY "Software\\QvTest\\StandIn"

namespace qvtest {

struct StandInBehaviour {
  DWORD startDelayMs = 0;
  DWORD startGivesUp = 0;
  DWORD stopDelayMs = 0;
  DWORD stopGoesBack = 0;
  DWORD acceptStop = 1;
};

// Creates the service (demand start, own process) with the given display name; an old one of the
// same name is removed first. False when the manager refuses.
bool InstallStandIn(const char* name, const char* displayName);
// Ends any pending phase, stops the service when it runs, deletes it and its settings.
void RemoveStandIn(const char* name);

// Writes the behaviour, Release cleared.
void SetStandInBehaviour(const char* name, const StandInBehaviour& b);
void SetStandInValue(const char* name, const char* value, DWORD data);
// Points the event log at path ("" for none).
void SetStandInEventLog(const char* name, const std::string& path);

// Current state (SERVICE_STOPPED ...), 0 when it cannot be queried.
int StandInState(const char* name);
// Polls until the state is reached; false after timeoutMs.
bool WaitStandInState(const char* name, DWORD state, DWORD timeoutMs = 10000);

// Brings the service into the state asked for, starting from wherever it is:
// SERVICE_STOPPED, SERVICE_RUNNING, SERVICE_START_PENDING (held there until released) or
// SERVICE_STOP_PENDING (held likewise). The behaviour set before is replaced. False on failure.
bool PutStandInInState(const char* name, DWORD state);

// For one test case: puts the service into state, applies b on top and from then on logs its events
// to eventLog (deleted first, so the preparation leaves none). False when the state is not reached.
bool PrepareStandIn(const char* name, int state, const StandInBehaviour& b, const std::string& eventLog);

}  // namespace qvtest
