// QvIisControl: lists the web sites of an IIS host, or creates one, and writes a result file.
#include <windows.h>

#include "QvIisControl.h"
#include "QvcJobHost.h"

namespace {

struct IisControlHost {
  typedef CQvIisControl Job;
  static const char* ClassName() { return "QvIisControl Windows Class"; }
  static const char* Title() { return "AQvIisControl"; }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int show) {
  return CQvcJobHost<IisControlHost>::WinMain(instance, previous, cmdLine, show);
}
