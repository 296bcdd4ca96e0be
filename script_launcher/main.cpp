// QvRunPs: starts a PowerShell script in a console window that stays open.
#include <windows.h>

#include "QvRunPs.h"
#include "QvcJobHost.h"

namespace {
struct RunPsHost {
  typedef CQvRunPs Job;
  static const char* ClassName() { return "QvRunPs Windows Class"; }
  static const char* Title() { return "QvRunPs"; }
};
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int show) {
  return CQvcJobHost<RunPsHost>::WinMain(instance, previous, cmdLine, show);
}
