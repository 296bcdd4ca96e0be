// The job window host, seen from outside: a probe program records each step of its one job.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace {

// One probe run: how the process ended and the event log text it wrote.
struct ProbeRun {
  qvtest::RunResult result;
  std::string events;
};

ProbeRun RunProbe(const std::string& commandLine, WORD show = SW_SHOWNORMAL) {
  std::string dir = qvtest::MakeTempDir("host");
  std::string log = dir + "events.txt";
  // Set in this process so the probe inherits it; cleared afterwards so later runs do not write
  // here.
  SetEnvironmentVariableA("QV_HOST_PROBE_LOG", log.c_str());
  ProbeRun run;
  run.result = qvtest::RunCommandLine(commandLine, 60000, nullptr, show);
  run.events = qvtest::FileText(log);
  SetEnvironmentVariableA("QV_HOST_PROBE_LOG", nullptr);
  qvtest::RemoveTree(dir);
  return run;
}

// The one order the host must keep: the init string is deleted after Run and before the job is
// destroyed. The job-done message is already queued at destruction but dispatched only after it,
// and the window, hidden throughout, is destroyed last.
std::string Expected(const std::string& initString) {
  return "construct\n"
         "parse [" + initString + "]\n"
         "run window=yes visible=no stringDeleted=0\n"
         "delete string\n"
         "destroy stringDeleted=1 jobdoneQueued=1 window=yes\n"
         "dispatch 1026 wParam=1026 jobAlive=0\n"
         "WM_DESTROY jobAlive=0\n"
         "exit 0\n";
}

TEST(JobHost, RunsOneJobInOrderAndExitsWithZero) {
  ProbeRun run = RunProbe("\"" + qvtest::BinPath("QvHostProbe.exe") + "\" a||b||c");
  ASSERT_TRUE(run.result.started);
  EXPECT_FALSE(run.result.timedOut);
  EXPECT_EQ(0u, run.result.exitCode);
  EXPECT_EQ(Expected("a||b||c"), run.events);
}

// Blanks and tabs after the program name are dropped, while the text after them is kept byte for
// byte, trailing blanks and unbalanced quotes included. A byte above 0x7F right after the name
// starts the init string, e.g. quoted + "\xC4x" gives "\xC4x".
TEST(JobHost, InitStringIsTheCommandLineAfterTheProgramName) {
  const std::string quoted = "\"" + qvtest::BinPath("QvHostProbe.exe") + "\"";
  struct Case {
    std::string commandLine;
    std::string initString;
  } cases[] = {
      {quoted, ""},
      {quoted + " ", ""},
      {quoted + " \t  x", "x"},
      {quoted + " \"c:\\log file.txt\"||\"q\"\"||x ", "\"c:\\log file.txt\"||\"q\"\"||x "},
      {quoted + " a  b\t\"", "a  b\t\""},
      // A first byte above 0x7F is text, not a blank.
      {quoted + " \xC4job.log||x", "\xC4job.log||x"},
      {quoted + "\t\t\xE9", "\xE9"},
      {quoted + "\xC4x", "\xC4x"},
  };
  for (const Case& c : cases) {
    ProbeRun run = RunProbe(c.commandLine);
    EXPECT_EQ(0u, run.result.exitCode) << c.commandLine;
    EXPECT_EQ(Expected(c.initString), run.events) << c.commandLine;
  }
}

TEST(JobHost, QuotedProgramNameWithBlanks) {
  std::string parent = qvtest::MakeTempDir("hostblank");
  std::string dir = parent + "with blank\\";
  ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
  // The probe and the run-time DLLs that it loads from its own folder.
  WIN32_FIND_DATAA found;
  // The copy runs from another folder, so the DLLs beside the probe are copied along with it.
  HANDLE find = FindFirstFileA((qvtest::BinDir() + "*.dll").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, find);
  do {
    CopyFileA((qvtest::BinDir() + found.cFileName).c_str(), (dir + found.cFileName).c_str(), FALSE);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  ASSERT_TRUE(CopyFileA(qvtest::BinPath("QvHostProbe.exe").c_str(), (dir + "Qv Probe.exe").c_str(), FALSE));
  // The literal is split so that \xC4 ends there; "\xC4a" would read a as a further hex digit.
  ProbeRun run = RunProbe("\"" + dir + "Qv Probe.exe\" \t \xC4" "a b||c");
  EXPECT_EQ(0u, run.result.exitCode);
  EXPECT_EQ(Expected("\xC4" "a b||c"), run.events);
  qvtest::RemoveTree(parent);
}

TEST(JobHost, UnquotedProgramNameIsRemovedToo) {
  // Without quotes the program path must not contain blanks; run it from its own folder.
  std::string dir = qvtest::BinDir();
  std::string log = qvtest::MakeTempDir("host") + "events.txt";
  SetEnvironmentVariableA("QV_HOST_PROBE_LOG", log.c_str());
  struct Case {
    std::string commandLine;
    std::string initString;
  } cases[] = {
      {"QvHostProbe.exe one||two", "one||two"},
      {"QvHostProbe.exe\t\t one", "one"},
      {"QvHostProbe.exe \xC4", "\xC4"},
  };
  for (const Case& c : cases) {
    // The probe appends to the log, so each case starts from a deleted file.
    DeleteFileA(log.c_str());
    // The working folder is BinDir, so the bare program name is found there.
    qvtest::RunResult r = qvtest::RunCommandLine(c.commandLine, 60000, dir.c_str());
    ASSERT_TRUE(r.started) << c.commandLine;
    EXPECT_EQ(0u, r.exitCode) << c.commandLine;
    EXPECT_EQ(Expected(c.initString), qvtest::FileText(log)) << c.commandLine;
  }
  SetEnvironmentVariableA("QV_HOST_PROBE_LOG", nullptr);
}

TEST(JobHost, NoShowCommandShowsTheWindow) {
  // Whatever show command the probe gets, Expected still requires its window to stay hidden during
  // Run.
  for (WORD show : {SW_SHOWMAXIMIZED, SW_SHOW, SW_SHOWNORMAL}) {
    ProbeRun run = RunProbe("\"" + qvtest::BinPath("QvHostProbe.exe") + "\" x", show);
    EXPECT_EQ(Expected("x"), run.events) << "show " << show;
  }
}

}  // namespace
