// QvServiceControl end to end: the real program against the stand-in engine service "QvObSvc".
// Wine's service manager answers for any computer name, so a remote computer cannot be told apart from
// this one here; the machine text rule is tested on the controller (test_qvcservice).
#include <gtest/gtest.h>

#include <string>

#include "ServerValues.h"
#include "ServiceTexts.h"
#include "StandInControl.h"
#include "TestSupport.h"

namespace {

const char kKey[] = "QvObSvc";
const char kDisplay[] = "Quovane Ombrion Engine";
const ULONGLONG kSlackMs = 20;
// Opening the service pauses 300 ms; a request costs 1100 ms before its first test.
const ULONGLONG kOpenMs = 300;
const ULONGLONG kRequestMs = 1100;

// The text as the result file stores it: text mode turns each line feed into CR LF.
std::string OnDisk(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class ServiceControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(qvtest::InstallStandIn(kKey, kDisplay)); }
  static void TearDownTestSuite() {
    qvtest::RemoveStandIn(kKey);
    qvtest::DeleteServerKey();
  }

  void SetUp() override {
    m_dir = qvtest::MakeTempDir("svcctl");
    m_result = m_dir + "result.txt";
    m_events = m_dir + "events.txt";
    SetTimeouts(10, 10);
  }
  void TearDown() override {
    qvtest::SetStandInEventLog(kKey, "");
    qvtest::RemoveTree(m_dir);
  }

  static void SetTimeouts(DWORD startSecs, DWORD stopSecs) {
    ASSERT_TRUE(qvtest::SetServerDword("SvcStartTimeoutSecs", startSecs));
    ASSERT_TRUE(qvtest::SetServerDword("SvcStopTimeoutSecs", stopSecs));
  }

  // Puts the stand-in into state, applies the case's behaviour and logs its events from here on.
  void Prepare(int state, const qvtest::StandInBehaviour& b = qvtest::StandInBehaviour()) {
    ASSERT_TRUE(qvtest::PrepareStandIn(kKey, state, b, m_events));
  }

  // Runs the tool with the init string as its command line; returns the result file's bytes.
  std::string Run(const std::string& initString, const char* currentDir = nullptr) {
    qvtest::WriteFileBytes(m_result, "stale result");
    qvtest::Stopwatch watch;
    qvtest::RunResult r =
        qvtest::RunCommandLine("\"" + qvtest::BinPath("QvServiceControl.exe") + "\" " + initString, 60000,
                               currentDir);
    m_ms = watch.Ms();
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(0u, r.exitCode);
    return qvtest::FileText(m_result);
  }

  std::string Events() {
    std::string text = qvtest::FileText(m_events);
    return text == "<missing>" ? std::string() : text;
  }

  std::string m_dir;
  std::string m_result;
  std::string m_events;
  ULONGLONG m_ms = 0;
};

TEST_F(ServiceControlTest, UnknownCommandsTouchNoService) {
  Prepare(SERVICE_RUNNING);
  for (const char* command : {"START", "Stop", "reStart", " stop", "start ", "", "status"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ("-1||Unknown SCM command", Run(std::string("localhost||") + command + "||" + m_result));
    EXPECT_EQ(SERVICE_RUNNING, qvtest::StandInState(kKey));
  }
  EXPECT_EQ("", Events());
  // Nothing at all on the command line.
  qvtest::WriteFileBytes(m_result, "stale");
  EXPECT_EQ(0u, qvtest::RunProgram("QvServiceControl.exe", "").exitCode);
  EXPECT_EQ("stale", qvtest::FileText(m_result));
}

TEST_F(ServiceControlTest, TimeoutsAreCreatedWithDefaultsAndWrittenBackOnEveryRun) {
  qvtest::DeleteServerKey();
  EXPECT_EQ("-1||Unknown SCM command", Run("||none||" + m_result));
  ASSERT_NO_FATAL_FAILURE(qvtest::ExpectServerTimeouts(15, 30));

  // Stored with another type, the values come back as REG_DWORD with the same bytes.
  const DWORD start = 4, stop = 6;
  ASSERT_TRUE(qvtest::SetServerValue("SvcStartTimeoutSecs", REG_BINARY, &start, 4));
  ASSERT_TRUE(qvtest::SetServerValue("SvcStopTimeoutSecs", REG_BINARY, &stop, 4));
  EXPECT_EQ("-1||Unknown SCM command", Run("||none||" + m_result));
  ASSERT_NO_FATAL_FAILURE(qvtest::ExpectServerTimeouts(4, 6));
}

TEST_F(ServiceControlTest, EveryCommandFromEveryState) {
  const std::string alreadyRunning = "-1||" + qvtest::SystemErrorText(ERROR_SERVICE_ALREADY_RUNNING);
  // A stop while start-pending: 1061 on Windows, 1052 under Wine.
  const std::string startPendingStop1 = "-1||" + qvtest::SystemErrorText(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
  const std::string startPendingStop2 = "-1||" + qvtest::SystemErrorText(ERROR_INVALID_SERVICE_CONTROL);
  struct Case {
    const char* command;
    int state;
    std::string result;
    std::string result2;  // where Wine words it otherwise
    int finalState;
    ULONGLONG atLeastMs;
    const char* events;
  } cases[] = {
      {"stop", SERVICE_STOPPED, "0||", "", SERVICE_STOPPED, kOpenMs, ""},
      {"stop", SERVICE_RUNNING, "0||", "", SERVICE_STOPPED, kOpenMs + kRequestMs, "stop\nstopped\n"},
      {"stop", SERVICE_START_PENDING, startPendingStop1, startPendingStop2, SERVICE_START_PENDING, kOpenMs, ""},
      {"stop", SERVICE_STOP_PENDING, startPendingStop1, "", SERVICE_STOP_PENDING, kOpenMs, ""},
      {"start", SERVICE_STOPPED, "0||", "", SERVICE_RUNNING, kOpenMs + kRequestMs, "main\nrunning\n"},
      {"start", SERVICE_RUNNING, "0||", "", SERVICE_RUNNING, kOpenMs, ""},
      {"start", SERVICE_START_PENDING, alreadyRunning, "", SERVICE_START_PENDING, kOpenMs, ""},
      {"start", SERVICE_STOP_PENDING, alreadyRunning, "", SERVICE_STOP_PENDING, kOpenMs, ""},
      // No stop request for a stopped service, but the pause before the start.
      {"restart", SERVICE_STOPPED, "0||", "", SERVICE_RUNNING, kOpenMs + 500 + kRequestMs, "main\nrunning\n"},
      {"restart", SERVICE_RUNNING, "0||", "", SERVICE_RUNNING, kOpenMs + kRequestMs + 500 + kRequestMs,
       "stop\nstopped\nmain\nrunning\n"},
      // The refused stop is not reported; the refused start is.
      {"restart", SERVICE_START_PENDING, alreadyRunning, "", SERVICE_START_PENDING, kOpenMs + 500, ""},
      {"restart", SERVICE_STOP_PENDING, alreadyRunning, "", SERVICE_STOP_PENDING, kOpenMs + 500, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " in state " + std::to_string(c.state));
    Prepare(c.state);
    std::string result = Run(std::string("localhost||") + c.command + "||" + m_result);
    EXPECT_TRUE(result == c.result || (!c.result2.empty() && result == c.result2)) << result;
    EXPECT_GE(m_ms + kSlackMs, c.atLeastMs);
    EXPECT_EQ(c.finalState, qvtest::StandInState(kKey));
    EXPECT_EQ(c.events, Events());
  }
}

TEST_F(ServiceControlTest, StartThatEndsStoppedFailsWithTheStartFailureText) {
  // Stopped right after the request, or given up later while start-pending. Both line breaks of the
  // text are stored as CR CR LF.
  const std::string expected = "-1||" + OnDisk(qvtest::StartFailureText(kDisplay, kKey));
  ASSERT_NE(std::string::npos, expected.find("service.\r\r\n\r\r\nFor more"));
  for (const char* command : {"start", "restart"}) {
    for (DWORD delay : {0u, 1500u}) {
      SCOPED_TRACE(std::string(command) + " " + std::to_string(delay));
      qvtest::StandInBehaviour b;
      b.startDelayMs = delay;
      b.startGivesUp = 1;
      Prepare(SERVICE_STOPPED, b);
      EXPECT_EQ(expected, Run(std::string("localhost||") + command + "||" + m_result));
      EXPECT_EQ(SERVICE_STOPPED, qvtest::StandInState(kKey));
      EXPECT_EQ("main\ngave up\n", Events());
    }
  }
}

TEST_F(ServiceControlTest, StopThatEndsRunningFails) {
  qvtest::StandInBehaviour b;
  b.stopDelayMs = 1500;
  b.stopGoesBack = 1;
  Prepare(SERVICE_RUNNING, b);
  EXPECT_EQ("-1||" + qvtest::StopFailureText(kDisplay), Run("localhost||stop||" + m_result));
  EXPECT_EQ(SERVICE_RUNNING, qvtest::StandInState(kKey));
}

TEST_F(ServiceControlTest, RefusedStopGivesTheSystemText) {
  qvtest::StandInBehaviour b;
  b.acceptStop = 0;
  Prepare(SERVICE_RUNNING, b);
  EXPECT_EQ("-1||" + qvtest::SystemErrorText(ERROR_INVALID_SERVICE_CONTROL), Run("localhost||stop||" + m_result));
  EXPECT_EQ(SERVICE_RUNNING, qvtest::StandInState(kKey));
}

TEST_F(ServiceControlTest, TimeOutsComeFromTheRegistry) {
  struct Case {
    const char* command;
    int state;
    DWORD startSecs;
    DWORD stopSecs;
    ULONGLONG atLeastMs;
  } cases[] = {
      // A time-out of 0 gives up at the first test, after the 1000 ms pause.
      {"stop", SERVICE_RUNNING, 10, 0, kOpenMs + kRequestMs},
      {"stop", SERVICE_RUNNING, 0, 1, kOpenMs + 100 + 1000},
      {"start", SERVICE_STOPPED, 0, 10, kOpenMs + kRequestMs},
      {"start", SERVICE_STOPPED, 1, 0, kOpenMs + 100 + 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.startSecs) + "/" + std::to_string(c.stopSecs));
    qvtest::StandInBehaviour b;
    b.startDelayMs = 600000;
    b.stopDelayMs = 600000;
    Prepare(c.state, b);
    SetTimeouts(c.startSecs, c.stopSecs);
    EXPECT_EQ("-1||Timeout occured", Run(std::string("localhost||") + c.command + "||" + m_result));
    EXPECT_GE(m_ms + kSlackMs, c.atLeastMs);
    EXPECT_LT(m_ms, c.atLeastMs + 1000 + 3000);
  }
}

TEST_F(ServiceControlTest, RestartWhoseStopTimesOutStillStarts) {
  // The stop gives up at its first test (1100 ms); the service stops at 1450 ms, before the start
  // request that follows the 500 ms pause.
  qvtest::StandInBehaviour b;
  b.stopDelayMs = 1450;
  Prepare(SERVICE_RUNNING, b);
  SetTimeouts(10, 0);
  EXPECT_EQ("0||", Run("localhost||restart||" + m_result));
  EXPECT_GE(m_ms + kSlackMs, kOpenMs + kRequestMs + 500 + kRequestMs);
  EXPECT_EQ(SERVICE_RUNNING, qvtest::StandInState(kKey));
  EXPECT_EQ("stop\nstopped\nmain\nrunning\n", Events());
}

TEST_F(ServiceControlTest, ComputerFieldNamesThisComputer) {
  char computer[MAX_COMPUTERNAME_LENGTH + 1] = {0};
  DWORD size = sizeof computer;
  GetComputerNameA(computer, &size);
  Prepare(SERVICE_RUNNING);
  const std::string machines[] = {"", "localhost", "LocalHost", "127.0.0.1", computer};
  for (const std::string& machine : machines) {
    SCOPED_TRACE(machine);
    EXPECT_EQ("0||", Run(machine + "||start||" + m_result));
  }
  EXPECT_EQ("", Events());
}

TEST_F(ServiceControlTest, QuotesAreRemovedEverywhere) {
  Prepare(SERVICE_STOPPED);
  EXPECT_EQ("0||", Run("\"local\"host\"||\"st\"art\"||\"" + m_result + "\"\"\""));
  EXPECT_EQ(SERVICE_RUNNING, qvtest::StandInState(kKey));
}

TEST_F(ServiceControlTest, EmptyResultFieldStillCarriesOutTheCommand) {
  Prepare(SERVICE_RUNNING);
  const std::string cwd = qvtest::MakeTempDir("svcctlcwd");
  EXPECT_EQ("stale result", Run("localhost||stop", cwd.c_str()));
  EXPECT_EQ(SERVICE_STOPPED, qvtest::StandInState(kKey));
  EXPECT_EQ("stop\nstopped\n", Events());
  // Nothing was written in the current folder either.
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((cwd + "*").c_str(), &fd);
  int entries = 0;
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (std::string(fd.cFileName) != "." && std::string(fd.cFileName) != "..") ++entries;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  EXPECT_EQ(0, entries);
  qvtest::RemoveTree(cwd);
}

}  // namespace
