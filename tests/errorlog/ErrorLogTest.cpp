/*
 * Checks that ReportError and WriteErrorLog append one line per call to the fixed log file, and
 * only while its folder exists. SetUp removes the folder and routes the clock hook g_pfnQvcClock
 * to FixedClock, which returns g_now, so the stamps are predictable. TearDown sets the hook back
 * to null and removes the folder. Line builds the exact expected line: the stamp, the kind in
 * parentheses, the module, the thread id, the file name and line number, then the message and
 * CRLF.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "LocalTimeValue.h"
#include "QvcClock.h"
#include "QvcErrorLog.h"
#include "TestSupport.h"

namespace {

const char kFolder[] = "c:\\qvdebug";
const char kLog[] = "c:\\qvdebug\\Quovane.log";

// This is long long so that tests can set times beyond the 32-bit range.
long long g_now = 0;
long long FixedClock() { return g_now; }

std::string ThreadTag(DWORD id) {
  char text[32];
  // Eight uppercase hex digits, so thread 420 gives 0x000001A4.
  snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(id));
  return text;
}

std::string Line(const std::string& stamp, const std::string& kind, const std::string& source, int line,
                 const std::string& message, DWORD thread = GetCurrentThreadId()) {
  return stamp + " (" + kind + "); Module [test_errorlog.exe]; ThreadID [" + ThreadTag(thread) + "]; File [" +
         source + ":" + std::to_string(line) + "]; " + message + "\r\n";
}

// The debug folder belongs to this build's own Wine prefix: each test starts without it.
class ErrorLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::RemoveTree(kFolder);
    ASSERT_FALSE(qvtest::PathExists(kFolder));
    g_now = LocalTimeValue(2023, 7, 24, 15, 4, 5);
    g_pfnQvcClock = FixedClock;
  }
  void TearDown() override {
    g_pfnQvcClock = nullptr;
    qvtest::RemoveTree(kFolder);
  }
  void MakeFolder() { ASSERT_TRUE(CreateDirectoryA(kFolder, nullptr)); }
};

TEST_F(ErrorLogTest, NothingWithoutTheFolder) {
  ReportError("c:\\src\\job.cpp", 120, "call failed");
  WriteErrorLog("Error", "job.cpp", 1, "x");
  // Neither function creates the folder.
  EXPECT_FALSE(qvtest::PathExists(kFolder));
}

TEST_F(ErrorLogTest, LineHasItsExactForm) {
  MakeFolder();
  ReportError("c:\\src\\job.cpp", 120, "call failed");
  EXPECT_EQ(Line("07/24/2023 03:04:05 PM", "Error", "job.cpp", 120, "call failed"), qvtest::FileText(kLog));
}

TEST_F(ErrorLogTest, AppendsAndKeepsEarlierLines) {
  MakeFolder();
  // Earlier content stays, because the log is appended to and never rewritten.
  ASSERT_TRUE(qvtest::WriteFileBytes(kLog, "earlier\r\n"));
  ReportError("a.cpp", 1, "first");
  g_now = LocalTimeValue(2024, 1, 2, 0, 0, 1);
  // A negative line number is written as it is.
  WriteErrorLog("Warning", "b.cpp", -2, "second");
  EXPECT_EQ("earlier\r\n" + Line("07/24/2023 03:04:05 PM", "Error", "a.cpp", 1, "first") +
                Line("01/02/2024 12:00:01 AM", "Warning", "b.cpp", -2, "second"),
            qvtest::FileText(kLog));
}

TEST_F(ErrorLogTest, SourceFileIsTheTextBehindTheLastBackslash) {
  struct Case {
    const char* file;
    const char* source;
  } cases[] = {
      {"job", "job"},      {"c:\\src\\", ""},           {"src/job.cpp", "src/job.cpp"},
      {"a\\b/c.cpp", "b/c.cpp"}, {"", ""},             {nullptr, ""},
  };
  MakeFolder();
  std::string expected;
  for (const Case& c : cases) {
    // Only a backslash splits the path. Forward slashes stay, a trailing backslash leaves an empty
    // name, and a null file also gives an empty name.
    ReportError(c.file, 7, "m");
    expected += Line("07/24/2023 03:04:05 PM", "Error", c.source, 7, "m");
  }
  EXPECT_EQ(expected, qvtest::FileText(kLog));
}

TEST_F(ErrorLogTest, TextsAreWrittenUnchangedAndNullIsEmpty) {
  MakeFolder();
  // Percent signs in the file and message are written literally, and a null kind or message
  // becomes empty text.
  ReportError("job%s.cpp", 3, "100% %s %d %n %%");
  WriteErrorLog("%s", "x.cpp", 4, nullptr);
  WriteErrorLog(nullptr, "x.cpp", 5, "m");
  EXPECT_EQ(Line("07/24/2023 03:04:05 PM", "Error", "job%s.cpp", 3, "100% %s %d %n %%") +
                Line("07/24/2023 03:04:05 PM", "%s", "x.cpp", 4, "") +
                Line("07/24/2023 03:04:05 PM", "", "x.cpp", 5, "m"),
            qvtest::FileText(kLog));
}

TEST_F(ErrorLogTest, TimesOutsideThirtyTwoBitsReadNotAvailable) {
  MakeFolder();
  std::string expected;
  // From 19 January 2038 00:00:00 UTC on, the 32-bit clock has no value; a signed 32-bit number still would.
  for (long long now : {2147472000LL, 0x7FFFFFFFLL, 0x80000000LL, 4102444800LL, 0LL, -1LL}) {
    g_now = now;
    ReportError("job.cpp", 1, "late");
    expected += Line("n/a", "Error", "job.cpp", 1, "late");
  }
  EXPECT_EQ(expected, qvtest::FileText(kLog));

  // Starting the folder over leaves only the next line in the log.
  qvtest::RemoveTree(kFolder);
  MakeFolder();
  g_now = 2147471999LL;  // 18 January 2038 23:59:59 UTC
  ReportError("job.cpp", 1, "last");
  CQvcString stamp;
  // The stamp is computed with FormatDateTime rather than written out, because its hour depends on
  // the machine's time zone.
  FormatDateTime(2147471999L, &stamp, "", "", 1);
  EXPECT_NE(std::string("n/a"), stamp.m_pszText);
  EXPECT_EQ(Line(stamp.m_pszText, "Error", "job.cpp", 1, "last"), qvtest::FileText(kLog));
}

TEST_F(ErrorLogTest, SystemClockGivesToday) {
  MakeFolder();
  // A null hook falls back to the system clock.
  g_pfnQvcClock = nullptr;
  SYSTEMTIME before;
  GetLocalTime(&before);
  ReportError("job.cpp", 1, "now");
  char date[16];
  snprintf(date, sizeof date, "%02u/%02u/%04u ", before.wMonth, before.wDay, before.wYear);
  std::string text = qvtest::FileText(kLog);
  EXPECT_EQ(0u, text.find(date)) << text;
  EXPECT_NE(std::string::npos, text.find(" (Error); Module [test_errorlog.exe]; ")) << text;
}

struct ThreadResult {
  DWORD id;
};

DWORD WINAPI ReportFromThread(LPVOID param) {
  // The id is stored before reporting, so the main thread can compare it after the wait.
  static_cast<ThreadResult*>(param)->id = GetCurrentThreadId();
  ReportError("thread.cpp", 9, "from thread");
  return 0;
}

TEST_F(ErrorLogTest, ThreadIdentifierIsTheCallers) {
  MakeFolder();
  ThreadResult result = {0};
  HANDLE thread = CreateThread(nullptr, 0, ReportFromThread, &result, 0, nullptr);
  ASSERT_NE(nullptr, thread);
  ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(thread, 10000));
  CloseHandle(thread);
  // A different id shows that the line carries the reporting thread's id, not the test thread's.
  ASSERT_NE(GetCurrentThreadId(), result.id);
  EXPECT_EQ(Line("07/24/2023 03:04:05 PM", "Error", "thread.cpp", 9, "from thread", result.id),
            qvtest::FileText(kLog));
}

}  // namespace
