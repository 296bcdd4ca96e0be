// Helpers for tests that run under Wine: paths, files and starting programs with exact command lines.
#pragma once
#include <windows.h>
#include <string>

namespace qvtest {

// Folder of the running test program, with a trailing backslash (build/bin as Windows sees it).
std::string BinDir();

// BinDir() + name.
std::string BinPath(const char* name);

// A new empty folder under the prefix's temp folder, unique to this process and tag; trailing backslash.
std::string MakeTempDir(const char* tag);

// Removes a folder and everything in it (best effort).
void RemoveTree(const std::string& dir);

// Whole file as bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string* out);
// The file's bytes, or "<missing>" when it cannot be read: handy in EXPECT_EQ.
std::string FileText(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);

struct RunResult {
  bool started = false;   // CreateProcessA succeeded
  bool timedOut = false;  // killed after the time-out
  DWORD exitCode = 0;
};

// Starts cmdline exactly as given (CreateProcessA with no application name), waits for it.
// Standard handles are not inherited. A child still running after timeoutMs is terminated.
RunResult RunCommandLine(const std::string& cmdline, DWORD timeoutMs = 120000,
                         const char* currentDir = nullptr, WORD showWindow = SW_SHOWNORMAL);

// Runs the program from BinDir() with "\"<path>\" " + args as its command line.
RunResult RunProgram(const char* exeName, const std::string& args, DWORD timeoutMs = 120000);

}  // namespace qvtest
