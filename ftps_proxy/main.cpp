// QvPrxFtps: FTPS download or existence check, driven by one init string on the command line.
#include <windows.h>

#include "QvPrxFtps.h"
#include "QvcJobHost.h"

struct FtpsHost {
  typedef CQvPrxFtps Job;
  static const char* ClassName() { return "FTPS Windows Class"; }
  static const char* Title() { return "FTPS Window Title"; }
};

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int show) {
  return CQvcJobHost<FtpsHost>::WinMain(instance, previous, cmdLine, show);
}
