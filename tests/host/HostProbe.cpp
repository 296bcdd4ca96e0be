// A job for the window host that writes every step it sees, and the messages around it, to the file
// named by QV_HOST_PROBE_LOG, so a test can check the host's order of events from outside.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "QvcJobHost.h"

namespace {

const char kClass[] = "Probe Windows Class";
const char kTitle[] = "Probe Window Title";

// The host allocates the init string with the nothrow new (nothing else here does); its address tells
// us when the host deletes it.
void* g_initString = nullptr;
bool g_initStringDeleted = false;
bool g_jobAlive = false;

void Record(const std::string& line) {
  const char* path = getenv("QV_HOST_PROBE_LOG");
  if (!path) return;
  FILE* f = fopen(path, "ab");
  if (!f) return;
  fwrite(line.data(), 1, line.size(), f);
  fputc('\n', f);
  fclose(f);
}

HWND JobWindow() { return FindWindowA(kClass, kTitle); }

HHOOK g_getHook = nullptr;
HHOOK g_callHook = nullptr;

LRESULT CALLBACK GetMsgHook(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_QV_JOBDONE) {
    Record("dispatch 1026 wParam=" + std::to_string(static_cast<unsigned long>(msg->wParam)) +
           " jobAlive=" + std::to_string(g_jobAlive));
  }
  return CallNextHookEx(g_getHook, code, wParam, lParam);
}

LRESULT CALLBACK CallWndHook(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // Wine may call this hook more than once for one sent message; the first call is the one that counts.
  static bool seen = false;
  if (code == HC_ACTION && cwp->message == WM_DESTROY && !seen) {
    seen = true;
    Record("WM_DESTROY jobAlive=" + std::to_string(g_jobAlive));
  }
  return CallNextHookEx(g_callHook, code, wParam, lParam);
}

class ProbeJob {
 public:
  ProbeJob() {
    g_jobAlive = true;
    g_getHook = SetWindowsHookExA(WH_GETMESSAGE, GetMsgHook, NULL, GetCurrentThreadId());
    g_callHook = SetWindowsHookExA(WH_CALLWNDPROC, CallWndHook, NULL, GetCurrentThreadId());
    Record("construct");
  }
  void ParseInitString(const char* text) { Record(std::string("parse [") + text + "]"); }
  void Run() {
    HWND w = JobWindow();
    Record(std::string("run window=") + (w ? "yes" : "no") + " visible=" + (w && IsWindowVisible(w) ? "yes" : "no") +
           " stringDeleted=" + std::to_string(g_initStringDeleted));
  }
  ~ProbeJob() {
    MSG msg;
    BOOL queued = PeekMessageA(&msg, JobWindow(), WM_QV_JOBDONE, WM_QV_JOBDONE, PM_NOREMOVE);
    Record("destroy stringDeleted=" + std::to_string(g_initStringDeleted) + " jobdoneQueued=" +
           std::to_string(queued ? 1 : 0) + " window=" + (JobWindow() ? "yes" : "no"));
    g_jobAlive = false;
  }
};

struct ProbeHost {
  typedef ProbeJob Job;
  static const char* ClassName() { return kClass; }
  static const char* Title() { return kTitle; }
};

}  // namespace

void* operator new(size_t size) {
  void* p = malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  void* p = malloc(size ? size : 1);
  if (p && size == sizeof(CQvcString) && g_initString == nullptr) g_initString = p;
  return p;
}
void operator delete(void* p) noexcept {
  if (p && p == g_initString) {
    g_initStringDeleted = true;
    Record("delete string");
  }
  free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int show) {
  int rc = CQvcJobHost<ProbeHost>::WinMain(instance, previous, cmdLine, show);
  Record("exit " + std::to_string(rc));
  return rc;
}
