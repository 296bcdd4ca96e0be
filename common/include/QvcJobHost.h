// Job window host: one hidden window, one posted init string, one job run inside the window
// procedure, then the window, the message loop and the program go down with exit code 0.
//
// Each windowed program instantiates it with a traits type:
//   struct FtpsHost { typedef CQvPrxFtps Job;
//                     static const char* ClassName() { return "FTPS Windows Class"; }
//                     static const char* Title() { return "FTPS Window Title"; } };
//   int WINAPI WinMain(HINSTANCE i, HINSTANCE p, LPSTR cmd, int show)
//   { return CQvcJobHost<FtpsHost>::WinMain(i, p, cmd, show); }
#pragma once

#include <windows.h>

#include <new>

#include "QvcCommandLine.h"
#include "QvcString.h"

#define WM_QV_RUNJOB (WM_USER + 1)
#define WM_QV_JOBDONE (WM_USER + 2)

template <class Traits>
class CQvcJobHost {
 public:
  typedef typename Traits::Job Job;

  // The command line comes from GetJobCommandLine, not from the run time's argument.
  static int WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*cmdLine*/, int show) {
    RegisterJobWindowClass(instance);
    if (!CreateJobWindow(instance, GetJobCommandLine(), show)) return 0;
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
  }

  static ATOM RegisterJobWindowClass(HINSTANCE instance) {
    WNDCLASSEXA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = JobWndProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = "Blank";
    wc.lpszClassName = Traits::ClassName();
    return RegisterClassExA(&wc);
  }

  // The show command is ignored: the job window is never shown.
  static int CreateJobWindow(HINSTANCE instance, const char* cmdLine, int /*show*/) {
    HWND window = CreateWindowExA(0, Traits::ClassName(), Traits::Title(), WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, NULL, NULL, instance, NULL);
    if (window == NULL) return 0;
    // Ownership of the string passes to JobWndProc with the message.
    CQvcString* initString = new (std::nothrow) CQvcString(cmdLine);
    if (initString == NULL) {
      // No job can run without its init string; end as every other start-up failure does.
      DestroyWindow(window);
      return 0;
    }
    PostMessageA(window, WM_QV_RUNJOB, reinterpret_cast<WPARAM>(initString), 0);
    return 1;
  }

  static LRESULT CALLBACK JobWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_QV_RUNJOB: {
        CQvcString* initString = reinterpret_cast<CQvcString*>(wParam);
        Job job;
        job.ParseInitString(initString->m_pszText);
        job.Run();
        delete initString;
        PostMessageA(window, WM_QV_JOBDONE, WM_QV_JOBDONE, 0);
        return 0;  // the job is destroyed here, before WM_QV_JOBDONE is dispatched
      }
      case WM_QV_JOBDONE:
        DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
  }
};
