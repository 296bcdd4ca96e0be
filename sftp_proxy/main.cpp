// QvPrxSftp: downloads one file from an SFTP server through the outside SFTP component.
#include <windows.h>

#include "QvPrxSftp.h"
#include "QvcJobHost.h"

struct SftpHost {
  typedef CQvPrxSftp Job;
  static const char* ClassName() { return "SFTP Windows Class"; }
  static const char* Title() { return "SFTP Window Title"; }
};

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int show) {
  return CQvcJobHost<SftpHost>::WinMain(instance, previous, cmdLine, show);
}
