// QvServiceControl: stops, starts or restarts the engine service and writes a result file.
#include <windows.h>

#include "QvServiceControl.h"
#include "QvcJobHost.h"

namespace {

struct ServiceControlHost {
  typedef CQvServiceControl Job;
  static const char* ClassName() { return "QvServiceControl Windows Class"; }
  static const char* Title() { return "AQvServiceControl"; }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int show) {
  return CQvcJobHost<ServiceControlHost>::WinMain(instance, previous, cmdLine, show);
}
