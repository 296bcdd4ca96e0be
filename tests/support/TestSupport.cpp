/*
 * Thin helpers over the Win32 ANSI calls and stdio find the test program's folder, create and
 * delete temp folders, read and write whole files, and start child processes. BinPath builds on
 * BinDir, and RunProgram joins BinPath with RunCommandLine. MakeTempDir keeps a static counter, so
 * each call in one process tries names that no earlier call has tried.
 */
#include "TestSupport.h"

#include <cstdio>
#include <vector>

namespace qvtest {

std::string BinDir() {
  char buf[MAX_PATH] = {0};
  // The buffer is zero-filled and only MAX_PATH - 1 bytes are offered, so the path stays
  // terminated. With no backslash the result is ".\\".
  GetModuleFileNameA(nullptr, buf, MAX_PATH - 1);
  std::string path(buf);
  size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string(".\\") : path.substr(0, slash + 1);
}

std::string BinPath(const char* name) { return BinDir() + name; }

std::string MakeTempDir(const char* tag) {
  static unsigned counter = 0;
  char tmp[MAX_PATH] = {0};
  GetTempPathA(MAX_PATH, tmp);
  for (;;) {
    char name[MAX_PATH];
    // The counter goes up on every try, so a name already taken is skipped. Any error other than
    // ERROR_ALREADY_EXISTS returns the temp folder itself instead of looping.
    snprintf(name, sizeof name, "%sqvt_%s_%lu_%u\\", tmp, tag, GetCurrentProcessId(), ++counter);
    if (CreateDirectoryA(name, nullptr)) return name;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::string(tmp);
  }
}

void RemoveTree(const std::string& dir) {
  std::string base = dir;
  // A trailing backslash lets "*" and the entry names be joined directly.
  if (!base.empty() && base.back() != '\\') base += '\\';
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((base + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      std::string full = base + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        // Attributes are cleared so read-only files can be deleted. Failures are ignored, and the
        // folder itself is removed last, after its contents.
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(base.c_str());
}

bool ReadFileBytes(const std::string& path, std::string* out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  // out is cleared only once the file has opened, so a failed open leaves it as it was.
  out->clear();
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  fclose(f);
  return true;
}

std::string FileText(const std::string& path) {
  std::string s;
  return ReadFileBytes(path, &s) ? s : std::string("<missing>");
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs even after a short write, and either failure gives false.
  return fclose(f) == 0 && ok;
}

bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

RunResult RunCommandLine(const std::string& cmdline, DWORD timeoutMs, const char* currentDir,
                         WORD showWindow) {
  RunResult r;
  // CreateProcessA may write to the command line, so it gets a writable, terminated copy.
  std::vector<char> line(cmdline.begin(), cmdline.end());
  line.push_back('\0');
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = showWindow;
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, currentDir, &si, &pi))
    return r;
  r.started = true;
  if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_TIMEOUT) {
    r.timedOut = true;
    // A child still running is killed with exit code 999 and given up to 5 seconds to end before
    // its exit code is read.
    TerminateProcess(pi.hProcess, 999);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  GetExitCodeProcess(pi.hProcess, &r.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return r;
}

RunResult RunProgram(const char* exeName, const std::string& args, DWORD timeoutMs) {
  // The path is quoted so spaces in the folder name stay part of one argument.
  return RunCommandLine("\"" + BinPath(exeName) + "\" " + args, timeoutMs);
}

}  // namespace qvtest
