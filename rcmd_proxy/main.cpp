// QvPrxRcmd: has the outside remote-command component run one command; no window, no log.
#include <windows.h>

#include "QvPrxRcmd.h"
#include "QvcCommandLine.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*cmdLine*/, int /*show*/) {
  CQvPrxRcmd job;
  job.ParseInitString(GetJobCommandLine());
  job.Run();
  return 0;
}
