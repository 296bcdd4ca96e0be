// CQvcService against the stand-in service, installed under a name of its own.
#include <gtest/gtest.h>

#include <string>

#include "QvcService.h"
#include "ServiceTexts.h"
#include "StandInControl.h"
#include "TestSupport.h"

namespace {

const char kKey[] = "QvCtlTestSvc";
const char kDisplay[] = "Controller Test Service";
// Tick granularity allowed on the lower time bounds.
const ULONGLONG kSlackMs = 20;
// A request costs 100 ms, then 1000 ms before the first test of the wait.
const ULONGLONG kRequestMs = 1100;

class QvcServiceTest : public ::testing::Test {
 protected:
  // A failed install stops the suite here, since every fixture test opens the service by kKey.
  static void SetUpTestSuite() { ASSERT_TRUE(qvtest::InstallStandIn(kKey, kDisplay)); }
  static void TearDownTestSuite() { qvtest::RemoveStandIn(kKey); }

  void SetUp() override {
    m_dir = qvtest::MakeTempDir("qvcsvc");
    m_events = m_dir + "events.txt";
  }
  void TearDown() override {
    // The controller is closed before the event log is switched off, so that a case that failed
    // part-way leaves no handle open for the next one.
    m_service.Close();
    qvtest::SetStandInEventLog(kKey, "");
    qvtest::RemoveTree(m_dir);
  }

  // Puts the stand-in into state, then applies the behaviour for the case and logs its events.
  void Prepare(int state, const qvtest::StandInBehaviour& b) {
    // PrepareStandIn deletes the event log before the behaviour applies, so Events() holds only
    // what this case's call caused, e.g. "main\nrunning\n" for one start.
    ASSERT_TRUE(qvtest::PrepareStandIn(kKey, state, b, m_events));
    // Each Prepare opens the object afresh, so a test that loops over cases must Close at the end
    // of each pass.
    ASSERT_EQ(0, m_service.Open("", kKey, QVSVC_ACCESS_CONTROL, &m_err));
  }

  std::string Events() {
    std::string text = qvtest::FileText(m_events);
    // The "<missing>" answer is treated as no events, so a case in which the service logged
    // nothing compares equal to "".
    return text == "<missing>" ? std::string() : text;
  }

  CQvcService m_service{"CQvcServiceTest"};
  CQvcString m_err;
  std::string m_dir;
  std::string m_events;
};

// No fixture: only the name mapping is checked, with no service involved.
TEST(QvcServiceMachine, LocalSpellingsBecomeTheEmptyTextOthersPassUnchanged) {
  // Wine's manager answers for any computer name, so what reaches OpenSCManagerA is checked here.
  char computer[MAX_COMPUTERNAME_LENGTH + 1] = {0};
  DWORD size = sizeof computer;
  GetComputerNameA(computer, &size);
  struct Case {
    const char* machine;
    const char* manager;
  } cases[] = {
      {"localhost", ""},     {"LOCALHOST", ""},       {"LocalHost", ""},           {"127.0.0.1", ""},
      {"", ""},              {NULL, ""},              {computer, computer},        {"127.0.0.2", "127.0.0.2"},
      {" localhost", " localhost"}, {"localhost.", "localhost."}, {"\\\\server", "\\\\server"},
      {"::1", "::1"},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE needs a string, so the NULL case is shown as "(null)".
    SCOPED_TRACE(c.machine != NULL ? c.machine : "(null)");
    // Starting from "stale" shows the output is overwritten, not appended to.
    CQvcString out("stale");
    // The call returns its out pointer, so it can be used inline.
    EXPECT_EQ(&out, CQvcService::MachineForManager(c.machine, &out));
    EXPECT_STREQ(c.manager, out.m_pszText);
  }
}

TEST(QvcServiceAccess, TypesGiveTheirRights) {
  const int expected[] = {0, 0x0004, 0x0001, 0x0002, 0x0034, 0xF01FF, 0};
  // Type 6 and -1 both give 0, as does type 0.
  for (int type = 0; type <= 6; ++type) EXPECT_EQ(expected[type], CQvcService::AccessForType(type)) << type;
  EXPECT_EQ(0, CQvcService::AccessForType(-1));
}

TEST(QvcServiceError, LastErrorBecomesTheText) {
  int code = 77;
  CQvcString err("old");
  SetLastError(5);
  // With 0 as the first argument the call reports success: code 0 and empty text, although a last
  // error of 5 is set.
  CQvcService::SetErrorFromLastError(0, &code, &err);
  EXPECT_EQ(0, code);
  EXPECT_STREQ("", err.m_pszText);

  SetLastError(ERROR_ACCESS_DENIED);
  CQvcService::SetErrorFromLastError(1, &code, &err);
  EXPECT_EQ(5, code);
  EXPECT_EQ(qvtest::SystemErrorText(5), err.m_pszText);
  // A position of 0 means the text begins with "Error 5: ".
  EXPECT_EQ(0u, std::string(err.m_pszText).find("Error 5: "));

  // A failure without a last error leaves the text empty.
  err.Assign("old");
  SetLastError(0);
  CQvcService::SetErrorFromLastError(1, &code, &err);
  EXPECT_EQ(0, code);
  EXPECT_STREQ("", err.m_pszText);

  // A code the system has no text for gives the number alone.
  const DWORD unknown = 0x2000FFFF;
  char* buffer = NULL;
  // Precondition: the system must really have no text for the code, or the expected "Error
  // 536936447" would not test the fallback.
  ASSERT_EQ(0u, FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, NULL, unknown, 0x0400,
                               reinterpret_cast<char*>(&buffer), 0, NULL));
  SetLastError(unknown);
  CQvcService::SetErrorFromLastError(1, &code, &err);
  EXPECT_EQ(static_cast<int>(unknown), code);
  EXPECT_STREQ("Error 536936447", err.m_pszText);
}

TEST_F(QvcServiceTest, ClosedObjectReportsNullPointer) {
  CQvcService service("closed");
  CQvcString err;
  int state = 9;
  EXPECT_EQ(-1, service.QueryState(&state, &err));
  // The state is zeroed even on failure (9 becomes 0).
  EXPECT_EQ(0, state);
  EXPECT_STREQ("NULL pointer detected", err.m_pszText);
  err.Empty();
  EXPECT_EQ(-1, service.Start(1000, kKey, kDisplay, &err));
  EXPECT_STREQ("NULL pointer detected", err.m_pszText);
  err.Empty();
  EXPECT_EQ(-1, service.Stop(1000, kDisplay, &err));
  EXPECT_STREQ("NULL pointer detected", err.m_pszText);
}

TEST_F(QvcServiceTest, OpenAndCloseForEveryLocalSpelling) {
  char computer[MAX_COMPUTERNAME_LENGTH + 1] = {0};
  DWORD size = sizeof computer;
  GetComputerNameA(computer, &size);
  ASSERT_TRUE(qvtest::PutStandInInState(kKey, SERVICE_STOPPED));
  // The cast gives all list items the type const char*, which the list needs to deduce one element
  // type.
  for (const char* machine : {"", "localhost", "LOCALhost", "127.0.0.1", static_cast<const char*>(computer)}) {
    SCOPED_TRACE(machine);
    m_err.Assign("old");
    ASSERT_EQ(0, m_service.Open(machine, kKey, QVSVC_ACCESS_QUERY_STATUS, &m_err));
    EXPECT_STREQ("", m_err.m_pszText);
    // The machine text is kept as given, not as it reaches the manager.
    EXPECT_STREQ(machine, m_service.m_strMachine.m_pszText);
    EXPECT_TRUE(m_service.m_hSCManager != NULL && m_service.m_hService != NULL);
    int state = 0;
    EXPECT_EQ(0, m_service.QueryState(&state, &m_err));
    EXPECT_EQ(SERVICE_STOPPED, state);
    m_service.Close();
    EXPECT_TRUE(m_service.m_hSCManager == NULL && m_service.m_hService == NULL);
    EXPECT_STREQ("", m_service.m_strMachine.m_pszText);
  }
}

TEST_F(QvcServiceTest, OpenOfAMissingServiceFailsClosed) {
  ASSERT_EQ(0, m_service.Open("localhost", kKey, QVSVC_ACCESS_CONTROL, &m_err));
  EXPECT_EQ(-1, m_service.Open("localhost", "QvNoSuchService", QVSVC_ACCESS_CONTROL, &m_err));
  EXPECT_EQ(qvtest::SystemErrorText(ERROR_SERVICE_DOES_NOT_EXIST), m_err.m_pszText);
  EXPECT_EQ(0u, std::string(m_err.m_pszText).find("Error 1060: "));
  // A failed Open after a successful one leaves the object fully closed, the earlier handles
  // included.
  EXPECT_TRUE(m_service.m_hSCManager == NULL && m_service.m_hService == NULL);
  EXPECT_STREQ("", m_service.m_strMachine.m_pszText);
}

TEST_F(QvcServiceTest, RightsOfTheAccessTypeAreWhatTheServiceIsOpenedWith) {
  ASSERT_TRUE(qvtest::PutStandInInState(kKey, SERVICE_STOPPED));
  ASSERT_EQ(0, m_service.Open("", kKey, QVSVC_ACCESS_QUERY_STATUS, &m_err));
  // Opened for status only, the start is refused with access denied and the service stays stopped.
  EXPECT_EQ(-1, m_service.Start(1000, kKey, kDisplay, &m_err));
  EXPECT_EQ(qvtest::SystemErrorText(ERROR_ACCESS_DENIED), m_err.m_pszText);
  EXPECT_EQ(SERVICE_STOPPED, qvtest::StandInState(kKey));
}

TEST_F(QvcServiceTest, TargetStateAlreadyReachedSendsNothingAndDoesNotPause) {
  Prepare(SERVICE_RUNNING, qvtest::StandInBehaviour());
  m_err.Assign("old");
  qvtest::Stopwatch watch;
  // A time-out of 0 still succeeds and returns in under 1000 ms: no request and no pause when the
  // target state already holds.
  EXPECT_EQ(0, m_service.Start(0, kKey, kDisplay, &m_err));
  EXPECT_LT(watch.Ms(), 1000u);
  EXPECT_STREQ("", m_err.m_pszText);
  EXPECT_EQ("", Events());
  m_service.Close();

  Prepare(SERVICE_STOPPED, qvtest::StandInBehaviour());
  m_err.Assign("old");
  qvtest::Stopwatch watch2;
  EXPECT_EQ(0, m_service.Stop(0, kDisplay, &m_err));
  EXPECT_LT(watch2.Ms(), 1000u);
  EXPECT_STREQ("", m_err.m_pszText);
}

TEST_F(QvcServiceTest, StartWaitsUntilRunning) {
  struct Case {
    DWORD startDelayMs;
    ULONGLONG atLeastMs;
  } cases[] = {{0, kRequestMs}, {1500, kRequestMs + 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startDelayMs);
    qvtest::StandInBehaviour b;
    b.startDelayMs = c.startDelayMs;
    Prepare(SERVICE_STOPPED, b);
    m_err.Assign("old");
    qvtest::Stopwatch watch;
    EXPECT_EQ(0, m_service.Start(10000, kKey, kDisplay, &m_err));
    EXPECT_GE(watch.Ms() + kSlackMs, c.atLeastMs);
    EXPECT_STREQ("", m_err.m_pszText);
    EXPECT_EQ(SERVICE_RUNNING, qvtest::StandInState(kKey));
    EXPECT_EQ("main\nrunning\n", Events());
    m_service.Close();
  }
}

TEST_F(QvcServiceTest, StartThatEndsStoppedFails) {
  // Stopped 100 ms after the request, or given up later while start-pending: neither is a start.
  for (DWORD delay : {0u, 1500u}) {
    SCOPED_TRACE(delay);
    qvtest::StandInBehaviour b;
    b.startDelayMs = delay;
    b.startGivesUp = 1;
    Prepare(SERVICE_STOPPED, b);
    EXPECT_EQ(-1, m_service.Start(10000, kKey, kDisplay, &m_err));
    EXPECT_EQ(qvtest::StartFailureText(kDisplay, kKey), m_err.m_pszText);
    EXPECT_EQ(SERVICE_STOPPED, qvtest::StandInState(kKey));
    EXPECT_EQ("main\ngave up\n", Events());
    // The object stays open after a failure.
    int state = 0;
    EXPECT_EQ(0, m_service.QueryState(&state, &m_err));
    EXPECT_EQ(SERVICE_STOPPED, state);
    m_service.Close();
  }
}

TEST_F(QvcServiceTest, StartFailureTextIsCutToItsLimit) {
  qvtest::StandInBehaviour b;
  b.startGivesUp = 1;
  Prepare(SERVICE_STOPPED, b);
  const std::string longKey(3000, 'k');
  EXPECT_EQ(-1, m_service.Start(10000, longKey.c_str(), "D", &m_err));
  const std::string whole = qvtest::StartFailureText("D", longKey);
  // The expected text is its first 2048 characters (1 + 2047), e.g. a 3000-character key overflows
  // it.
  EXPECT_EQ(whole.substr(0, 1 + 2047), m_err.m_pszText);
}

TEST_F(QvcServiceTest, StartTimesOut) {
  // The wait gives up at the first test after more than the time-out has passed since 100 ms after the
  // request.
  struct Case {
    unsigned timeoutMs;
    ULONGLONG atLeastMs;
  } cases[] = {{0, kRequestMs}, {1500, 100 + 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeoutMs);
    qvtest::StandInBehaviour b;
    b.startDelayMs = 600000;
    Prepare(SERVICE_STOPPED, b);
    qvtest::Stopwatch watch;
    EXPECT_EQ(-1, m_service.Start(c.timeoutMs, kKey, kDisplay, &m_err));
    ULONGLONG ms = watch.Ms();
    EXPECT_GE(ms + kSlackMs, c.atLeastMs);
    // The upper bound is the time-out plus the 1100 ms before the first test, one further 1000 ms
    // poll and 3000 ms of slack.
    EXPECT_LT(ms, c.timeoutMs + kRequestMs + 1000 + 3000);  // one more poll at most, and slack
    EXPECT_STREQ("Timeout occured", m_err.m_pszText);
    // A timed-out start does not undo the request: the service is left start-pending for the next
    // Prepare to release.
    EXPECT_EQ(SERVICE_START_PENDING, qvtest::StandInState(kKey));
    m_service.Close();
  }
}

TEST_F(QvcServiceTest, StopWaitsUntilStopped) {
  struct Case {
    DWORD stopDelayMs;
    ULONGLONG atLeastMs;
  } cases[] = {{0, kRequestMs}, {1500, kRequestMs + 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stopDelayMs);
    qvtest::StandInBehaviour b;
    b.stopDelayMs = c.stopDelayMs;
    Prepare(SERVICE_RUNNING, b);
    m_err.Assign("old");
    qvtest::Stopwatch watch;
    EXPECT_EQ(0, m_service.Stop(10000, kDisplay, &m_err));
    EXPECT_GE(watch.Ms() + kSlackMs, c.atLeastMs);
    EXPECT_STREQ("", m_err.m_pszText);
    EXPECT_EQ(SERVICE_STOPPED, qvtest::StandInState(kKey));
    EXPECT_EQ("stop\nstopped\n", Events());
    m_service.Close();
  }
}

TEST_F(QvcServiceTest, StopThatEndsRunningFails) {
  // Back to running within 100 ms of the request, or later from stop-pending: not stopped.
  for (DWORD delay : {0u, 1500u}) {
    SCOPED_TRACE(delay);
    qvtest::StandInBehaviour b;
    b.stopDelayMs = delay;
    b.stopGoesBack = 1;
    Prepare(SERVICE_RUNNING, b);
    EXPECT_EQ(-1, m_service.Stop(10000, kDisplay, &m_err));
    EXPECT_EQ(qvtest::StopFailureText(kDisplay), m_err.m_pszText);
    // The controller reports failure once the service leaves stop-pending for running instead of
    // stopped, whether that happens before the first test or later.
    EXPECT_EQ(SERVICE_RUNNING, qvtest::StandInState(kKey));
    EXPECT_EQ("stop\nback to running\n", Events());
    m_service.Close();
  }
}

TEST_F(QvcServiceTest, StopTimesOut) {
  struct Case {
    unsigned timeoutMs;
    ULONGLONG atLeastMs;
  } cases[] = {{0, kRequestMs}, {1500, 100 + 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeoutMs);
    qvtest::StandInBehaviour b;
    b.stopDelayMs = 600000;
    Prepare(SERVICE_RUNNING, b);
    qvtest::Stopwatch watch;
    EXPECT_EQ(-1, m_service.Stop(c.timeoutMs, kDisplay, &m_err));
    ULONGLONG ms = watch.Ms();
    EXPECT_GE(ms + kSlackMs, c.atLeastMs);
    EXPECT_LT(ms, c.timeoutMs + kRequestMs + 1000 + 3000);  // one more poll at most, and slack
    EXPECT_STREQ("Timeout occured", m_err.m_pszText);
    // The stop request stays in force after the time-out, so the service is still stop-pending.
    EXPECT_EQ(SERVICE_STOP_PENDING, qvtest::StandInState(kKey));
    m_service.Close();
  }
}

TEST_F(QvcServiceTest, RefusedRequestsGiveTheSystemText) {
  struct Case {
    int state;
    bool start;
    DWORD acceptStop;
    DWORD error;   // as Windows reports it
    DWORD error2;  // as Wine reports it, where it differs
  } cases[] = {
      {SERVICE_RUNNING, false, 0, ERROR_INVALID_SERVICE_CONTROL, ERROR_INVALID_SERVICE_CONTROL},
      {SERVICE_START_PENDING, false, 1, ERROR_SERVICE_CANNOT_ACCEPT_CTRL, ERROR_INVALID_SERVICE_CONTROL},
      {SERVICE_STOP_PENDING, false, 1, ERROR_SERVICE_CANNOT_ACCEPT_CTRL, ERROR_SERVICE_CANNOT_ACCEPT_CTRL},
      {SERVICE_START_PENDING, true, 1, ERROR_SERVICE_ALREADY_RUNNING, ERROR_SERVICE_ALREADY_RUNNING},
      {SERVICE_STOP_PENDING, true, 1, ERROR_SERVICE_ALREADY_RUNNING, ERROR_SERVICE_ALREADY_RUNNING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start ? "start" : "stop") + " in state " + std::to_string(c.state));
    qvtest::StandInBehaviour b;
    b.acceptStop = c.acceptStop;
    Prepare(c.state, b);
    qvtest::Stopwatch watch;
    int rc = c.start ? m_service.Start(10000, kKey, kDisplay, &m_err) : m_service.Stop(10000, kDisplay, &m_err);
    EXPECT_EQ(-1, rc);
    // A refusal returns at once, without the 1100 ms request pause.
    EXPECT_LT(watch.Ms(), 1000u);
    std::string err = m_err.m_pszText;
    EXPECT_TRUE(err == qvtest::SystemErrorText(c.error) || err == qvtest::SystemErrorText(c.error2)) << err;
    // A refused request leaves the prepared state unchanged.
    EXPECT_EQ(c.state, qvtest::StandInState(kKey));
    m_service.Close();
  }
}

}  // namespace
