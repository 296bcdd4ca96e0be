// The five windowed programs: each one's manifest, and the hidden job window of its class and title
// that it really creates. A program is held inside its job while the test looks: its first write goes
// to a named pipe of this test that takes no byte until the test lets go.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

const char kProductKey[] = "Software\\Quovane\\Ombrion";

// Where the program's first write goes.
enum Hold {
  JOB_LOG_FIELD,  // field 0, the job log
  RESULT_FIELD,   // the result-file field
  DATA_FOLDER,    // the log under ProgDataFolder, read from HKEY_CURRENT_USER
};

struct Program {
  const char* exe;
  const char* windowClass;
  const char* title;
  const char* level;  // requested execution level; nullptr: no manifest at all
  Hold hold;
  const char* init;  // "@" stands for the held path
};

const Program kPrograms[] = {
    {"QvPrxFtps.exe", "FTPS Windows Class", "FTPS Window Title", "asInvoker", JOB_LOG_FIELD,
     "@||127.0.0.1||21||user||||0||0|| ||||"},
    {"QvPrxSftp.exe", "SFTP Windows Class", "SFTP Window Title", nullptr, JOB_LOG_FIELD,
     "@||127.0.0.1||22||user||||key||0||||||"},
    {"QvRunPs.exe", "QvRunPs Windows Class", "QvRunPs", "requireAdministrator", DATA_FOLDER,
     "C:\\qv-no-such-folder\\script.ps1"},
    {"QvIisControl.exe", "QvIisControl Windows Class", "AQvIisControl", "requireAdministrator", RESULT_FIELD,
     "localhost||none||||@"},
    {"QvServiceControl.exe", "QvServiceControl Windows Class", "AQvServiceControl", "requireAdministrator",
     RESULT_FIELD, "localhost||none||@"},
};

// Failures name the program.
void PrintTo(const Program& p, std::ostream* os) { *os << p.exe; }

bool Built(const Program& p) {
#ifndef QV_WITH_FTPS
  if (std::string(p.exe) == "QvPrxFtps.exe") return false;
#endif
  return true;
}

// Pipe instances that accept a client each and never read: the client's first write waits until the
// pipe goes away. A program may open the path more than once (a delete before the write), so there
// are a few instances.
class HeldPipe {
 public:
  explicit HeldPipe(const std::string& path) {
    for (int i = 0; i < 4; ++i) {
      Instance in;
      in.pipe = CreateNamedPipeA(path.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                 PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
      if (in.pipe == INVALID_HANDLE_VALUE) break;
      ZeroMemory(&in.connect, sizeof in.connect);
      in.connect.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
      ConnectNamedPipe(in.pipe, &in.connect);
      instances_.push_back(in);
    }
  }
  ~HeldPipe() { Release(); }
  bool ok() const { return instances_.size() == 4; }

  // Whether a client is waiting with bytes that nobody reads.
  bool Waiting() const {
    for (const Instance& in : instances_) {
      DWORD available = 0;
      if (PeekNamedPipe(in.pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) return true;
    }
    return false;
  }

  // The waiting write fails, and so does every later open of the path: the program goes on.
  void Release() {
    for (Instance& in : instances_) {
      CancelIo(in.pipe);
      CloseHandle(in.pipe);
      CloseHandle(in.connect.hEvent);
    }
    instances_.clear();
  }

 private:
  struct Instance {
    HANDLE pipe;
    OVERLAPPED connect;
  };
  std::vector<Instance> instances_;
};

// ProgDataFolder under the product key in HKEY_CURRENT_USER, set for one test and put back.
class DataFolderValue {
 public:
  explicit DataFolderValue(const std::string& folder) {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_READ | KEY_WRITE | KEY_WOW64_64KEY,
                        nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    char old[1024];
    DWORD size = sizeof old, type = 0;
    had_ = RegQueryValueExA(key_, "ProgDataFolder", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) ==
           ERROR_SUCCESS;
    if (had_) old_.assign(old, size), oldType_ = type;
    ok_ = RegSetValueExA(key_, "ProgDataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                         static_cast<DWORD>(folder.size() + 1)) == ERROR_SUCCESS;
  }
  ~DataFolderValue() {
    if (key_ == nullptr) return;
    if (had_) {
      RegSetValueExA(key_, "ProgDataFolder", 0, oldType_, reinterpret_cast<const BYTE*>(old_.data()),
                     static_cast<DWORD>(old_.size()));
    } else {
      RegDeleteValueA(key_, "ProgDataFolder");
    }
    RegCloseKey(key_);
  }
  bool ok() const { return ok_; }

 private:
  HKEY key_ = nullptr;
  bool ok_ = false;
  bool had_ = false;
  std::string old_;
  DWORD oldType_ = REG_SZ;
};

struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowOf(HWND window, LPARAM arg) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(arg);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->pid) search->found.push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindowsOf(DWORD pid) {
  WindowSearch search = {pid, {}};
  EnumWindows(CollectWindowOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL CALLBACK CollectResourceName(HMODULE, LPCSTR, LPSTR name, LONG_PTR arg) {
  reinterpret_cast<std::vector<ULONG_PTR>*>(arg)->push_back(reinterpret_cast<ULONG_PTR>(name));
  return TRUE;
}

class JobWindow : public ::testing::TestWithParam<Program> {};

TEST_P(JobWindow, ManifestAsksForItsExecutionLevelOrThereIsNone) {
  const Program& p = GetParam();
  if (!Built(p)) GTEST_SKIP() << p.exe << " is not built here (no libcurl)";
  HMODULE exe = LoadLibraryExA(qvtest::BinPath(p.exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, exe) << p.exe;
  std::vector<ULONG_PTR> ids;
  const LPCSTR kManifest = MAKEINTRESOURCEA(24);  // RT_MANIFEST
  EnumResourceNamesA(exe, kManifest, CollectResourceName, reinterpret_cast<LONG_PTR>(&ids));
  if (p.level == nullptr) {
    EXPECT_TRUE(ids.empty()) << p.exe << " carries a manifest";
  } else {
    ASSERT_EQ(std::vector<ULONG_PTR>{1}, ids) << p.exe << ": one manifest, id 1";
    HRSRC res = FindResourceA(exe, MAKEINTRESOURCEA(1), kManifest);
    ASSERT_NE(nullptr, res);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(exe, res)));
    std::string manifest(bytes, SizeofResource(exe, res));
    EXPECT_NE(std::string::npos, manifest.find("<requestedExecutionLevel level=\"" + std::string(p.level) +
                                               "\" uiAccess=\"false\"/>"))
        << manifest;
  }
  FreeLibrary(exe);
}

TEST_P(JobWindow, JobRunsInAHiddenWindowOfItsClassAndTitle) {
  const Program& p = GetParam();
  if (!Built(p)) GTEST_SKIP() << p.exe << " is not built here (no libcurl)";
  const std::string pipeName = "\\\\.\\pipe\\qv-job-window-" + std::to_string(GetCurrentProcessId());
  std::string held = pipeName;
  std::unique_ptr<DataFolderValue> dataFolder;
  if (p.hold == DATA_FOLDER) {
    dataFolder.reset(new DataFolderValue(pipeName));
    ASSERT_TRUE(dataFolder->ok());
    held = pipeName + "\\Logs\\AdmScript.log";
  }
  HeldPipe pipe(held);
  ASSERT_TRUE(pipe.ok()) << "cannot make the pipe " << held;

  std::string init = p.init;
  if (init.find('@') != std::string::npos) init.replace(init.find('@'), 1, pipeName);
  std::string line = "\"" + qvtest::BinPath(p.exe) + "\" " + init;
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWMAXIMIZED;  // whatever it is told, the job window stays hidden
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));

  // Once the program waits on the pipe its job is running, so its window exists.
  bool waiting = false;
  for (int i = 0; i < 3000 && !waiting && WaitForSingleObject(pi.hProcess, 10) == WAIT_TIMEOUT; ++i) {
    waiting = pipe.Waiting();
  }
  // Read while the job still waits: its window goes once the job has run.
  struct Seen {
    std::string windowClass, title;
    bool visible;
  };
  std::vector<Seen> seen;
  for (HWND window : TopLevelWindowsOf(pi.dwProcessId)) {
    char name[256] = {0}, title[256] = {0};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, title, sizeof title);
    seen.push_back({name, title, IsWindowVisible(window) != FALSE});
  }
  pipe.Release();

  EXPECT_TRUE(waiting) << p.exe << " never wrote to " << held;
  // Wine adds a window of its own (the default IME window): the job window is the one of the class.
  int jobWindows = 0;
  for (const Seen& w : seen) {
    EXPECT_FALSE(w.visible) << p.exe << " shows a window of the class " << w.windowClass;
    if (w.windowClass != p.windowClass) continue;
    ++jobWindows;
    EXPECT_EQ(p.title, w.title);
  }
  EXPECT_EQ(1, jobWindows) << p.exe << ": windows of the class " << p.windowClass;

  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 60000)) << p.exe << " did not end";
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(0u, code);
  if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

INSTANTIATE_TEST_SUITE_P(Programs, JobWindow, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           std::string name = info.param.exe;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
