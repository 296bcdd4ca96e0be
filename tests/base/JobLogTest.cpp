/*
 * Tests CQvcBase::Log and LogN against a real file in a temporary folder. FixedClock is put in
 * g_pfnQvcClock, so each stamp is the time of day held in g_now. Each line is "[hh:mm:ss] ", the
 * message and CR LF, appended to the file. The tests cover line-break handling, literal percent
 * signs from arguments, silence without a file, flags or format, cut lengths, the recursive lock
 * and shared file access.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <string>

#include "QvcBase.h"
#include "QvcClock.h"
#include "LocalTimeValue.h"
#include "TestSupport.h"

namespace {

// FixedClock returns this value. Tests set it through LocalTimeValue or move it forward in
// seconds.
long long g_now = 0;
long long FixedClock() { return g_now; }

// "[dd:dd:dd] " followed by message and CR LF.
bool HasLineShape(const std::string& text, const std::string& message) {
  // Eleven bytes of stamp plus the message plus CR LF, so "late" needs 17 bytes.
  if (text.size() != 11 + message.size() + 2) return false;
  const char* shape = "[00:00:00] ";
  for (int i = 0; i < 11; ++i) {
    // A '0' in the shape stands for any digit; every other shape character must match exactly.
    if (shape[i] == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i]) return false;
  }
  return text.compare(11, std::string::npos, message + "\r\n") == 0;
}

class JobLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = qvtest::MakeTempDir("joblog");
    path_ = dir_ + "job.log";
    g_now = LocalTimeValue(2023, 7, 24, 9, 5, 3);
    g_pfnQvcClock = FixedClock;
  }
  void TearDown() override {
    // The hook is cleared, so later tests do not see this fixture's clock.
    g_pfnQvcClock = nullptr;
    qvtest::RemoveTree(dir_);
  }
  std::string Log() { return qvtest::FileText(path_); }
  // True when the folder holds nothing besides "." and "..", which proves that no log file was
  // created.
  bool DirIsEmpty() {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir_ + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    bool empty = true;
    do {
      std::string name = found.cFileName;
      if (name != "." && name != "..") empty = false;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return empty;
  }

  std::string dir_;
  std::string path_;
};

TEST_F(JobLogTest, WritesTimeBlankMessageAndCrLf) {
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  base.Log(QVLOG_FILE, "done");
  EXPECT_EQ("[09:05:03] done\r\n", Log());
  base.Log(QVLOG_FILE, "%s=%d", "port", 21);
  EXPECT_EQ("[09:05:03] done\r\n[09:05:03] port=21\r\n", Log());
}

TEST_F(JobLogTest, TimeIsTwentyFourHourWithTwoDigits) {
  struct Case {
    int hour, minute, second;
    const char* line;
  } cases[] = {
      {0, 0, 0, "[00:00:00] x\r\n"},
      {12, 30, 59, "[12:30:59] x\r\n"},
      {23, 59, 59, "[23:59:59] x\r\n"},
  };
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  for (const Case& c : cases) {
    g_now = LocalTimeValue(2023, 1, 15, c.hour, c.minute, c.second);
    // The file is deleted for each case, so Log() holds only that case's line.
    DeleteFileA(path_.c_str());
    base.Log(QVLOG_FILE, "x");
    EXPECT_EQ(c.line, Log());
  }
}

// Breaks at the end are dropped in any order. Inner breaks become a marker padded with blanks, and
// LF followed by CR stays two markers, so "a\n\rb" gives "a <LF>  <CR> b". Trailing blanks are
// kept.
TEST_F(JobLogTest, LineBreaksTrimmedAtEndAndMarkedInside) {
  struct Case {
    const char* message;
    const char* line;
  } cases[] = {
      {"done\r\n", "done"},
      {"x\r\n\r\n\n", "x"},
      {"x\n\r", "x"},
      {"a\r\nb\rc\nd", "a <CRLF> b <CR> c <LF> d"},
      {"a\n\rb", "a <LF>  <CR> b"},
      {"a\r\r\nb", "a <CR>  <CRLF> b"},
      {"\r\n\n", ""},
      {"", ""},
      {"tail  ", "tail  "},
      {"\r\nlead", " <CRLF> lead"},
  };
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  for (const Case& c : cases) {
    DeleteFileA(path_.c_str());
    base.Log(QVLOG_FILE, "%s", c.message);
    EXPECT_EQ(std::string("[09:05:03] ") + c.line + "\r\n", Log()) << "message of Log";
    DeleteFileA(path_.c_str());
    base.LogN(QVLOG_FILE, 2048, "%s", c.message);
    EXPECT_EQ(std::string("[09:05:03] ") + c.line + "\r\n", Log()) << "message of LogN";
  }
  // The format itself may carry the breaks.
  DeleteFileA(path_.c_str());
  // A break written by the format itself is treated like one from an argument.
  base.Log(QVLOG_FILE, "a\r\nb %d\n", 1);
  EXPECT_EQ("[09:05:03] a <CRLF> b 1\r\n", Log());
}

TEST_F(JobLogTest, PercentSignsOfArgumentsReachTheFile) {
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  // Argument text is written as it is: its % signs are never read as a format.
  base.Log(QVLOG_FILE, "%s", "100% %s %d %n %%");
  base.LogN(QVLOG_FILE, 2048, "%s", "%x%p");
  // A %% in the format itself still gives a single %.
  base.Log(QVLOG_FILE, "50%% done");
  EXPECT_EQ("[09:05:03] 100% %s %d %n %%\r\n[09:05:03] %x%p\r\n[09:05:03] 50% done\r\n", Log());
}

TEST_F(JobLogTest, AppendsToExistingFileAndCreatesMissingOne) {
  ASSERT_TRUE(qvtest::WriteFileBytes(path_, "earlier\r\n"));
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  base.Log(QVLOG_FILE, "one");
  base.LogN(QVLOG_FILE, 100, "two");
  EXPECT_EQ("earlier\r\n[09:05:03] one\r\n[09:05:03] two\r\n", Log());

  std::string created = dir_ + "new.log";
  base.SetLogFile(created.c_str());
  base.Log(QVLOG_FILE, "first");
  EXPECT_EQ("[09:05:03] first\r\n", qvtest::FileText(created));
}

TEST_F(JobLogTest, SeveralObjectsAppendInCallOrder) {
  CQvcBase job("CQvPrxFtps", 0);
  CQvcBase client("CQvcFtps", 0);
  job.SetLogFile(path_.c_str());
  client.SetLogFile(path_.c_str());
  job.Log(QVLOG_FILE, "1");
  client.Log(QVLOG_FILE, "2");
  // 61 seconds move the stamp from 09:05:03 to 09:06:04 for every later line of both objects.
  g_now += 61;
  job.LogN(QVLOG_FILE, 2048, "%s", "3");
  client.Log(QVLOG_FILE, "4");
  job.Log(QVLOG_FILE, "5");
  EXPECT_EQ("[09:05:03] 1\r\n[09:05:03] 2\r\n[09:06:04] 3\r\n[09:06:04] 4\r\n[09:06:04] 5\r\n", Log());
}

// None of these calls may create the file or allocate the line buffer.
TEST_F(JobLogTest, NothingWithoutLogFileFlagsOrFormat) {
  CQvcBase base("Job", 0);
  base.Log(QVLOG_FILE, "no file set");
  base.LogN(QVLOG_FILE, 100, "no file set");
  EXPECT_EQ(nullptr, base.m_pszLogBuffer);

  base.SetLogFile(path_.c_str());
  base.Log(0, "flags 0");
  base.LogN(0, 100, "flags 0");
  base.Log(QVLOG_FILE, nullptr, "arg");
  base.Log(QVLOG_FILE, "", "arg");
  base.LogN(QVLOG_FILE, 100, nullptr, "arg");
  base.LogN(QVLOG_FILE, 100, "");
  EXPECT_EQ(nullptr, base.m_pszLogBuffer);
  EXPECT_TRUE(DirIsEmpty());

  base.SetLogFile("");
  base.Log(QVLOG_FILE, "off again");
  base.SetLogFile(path_.c_str());
  base.SetLogFile(nullptr);
  base.Log(QVLOG_FILE, "off again");
  EXPECT_EQ(nullptr, base.m_pszLogBuffer);
  EXPECT_TRUE(DirIsEmpty());
}

// LogN keeps no buffer; Log allocates one on first use and reuses it for later lines.
TEST_F(JobLogTest, LogKeepsOneBufferAndLogNNone) {
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  base.LogN(QVLOG_FILE, 100, "n");
  EXPECT_EQ(nullptr, base.m_pszLogBuffer);
  base.Log(QVLOG_FILE, "a");
  char* buffer = base.m_pszLogBuffer;
  ASSERT_NE(nullptr, buffer);
  base.Log(QVLOG_FILE, "b");
  EXPECT_EQ(buffer, base.m_pszLogBuffer);
  EXPECT_EQ("[09:05:03] n\r\n[09:05:03] a\r\n[09:05:03] b\r\n", Log());
}

TEST_F(JobLogTest, UnwritableFileIsDroppedSilently) {
  CQvcBase base("Job", 0);
  std::string missing = dir_ + "missing\\job.log";
  base.SetLogFile(missing.c_str());
  base.Log(QVLOG_FILE, "lost");
  base.LogN(QVLOG_FILE, 100, "lost");
  // The missing folder is not created to hold the log.
  EXPECT_FALSE(qvtest::PathExists(dir_ + "missing"));

  std::string folder = dir_ + "folder";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  base.SetLogFile(folder.c_str());
  base.Log(QVLOG_FILE, "lost");
  // Using a folder path as the log file leaves it a folder.
  EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);

  // The object goes on logging once the path works.
  base.SetLogFile(path_.c_str());
  base.Log(QVLOG_FILE, "kept");
  EXPECT_EQ("[09:05:03] kept\r\n", Log());
}

TEST_F(JobLogTest, LongMessagesAreCutToTheLineBuffer) {
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  // Log: 16385 bytes less 11 in front and the NUL.
  const size_t logRoom = 16385 - 11 - 1;
  struct Case {
    size_t length;
    size_t written;
  } logCases[] = {{logRoom, logRoom}, {logRoom + 1, logRoom}, {100000, logRoom}};
  for (const Case& c : logCases) {
    DeleteFileA(path_.c_str());
    std::string message(c.length, 'a');
    base.Log(QVLOG_FILE, "%s", message.c_str());
    EXPECT_EQ("[09:05:03] " + std::string(c.written, 'a') + "\r\n", Log()) << c.length;
  }
  // LogN: size + 2047 bytes less 12.
  const size_t logNRoom = 100 + 2047 - 12;
  Case logNCases[] = {{logNRoom, logNRoom}, {logNRoom + 1, logNRoom}, {50000, logNRoom}};
  for (const Case& c : logNCases) {
    DeleteFileA(path_.c_str());
    std::string message(c.length, 'b');
    base.LogN(QVLOG_FILE, 100, "%s", message.c_str());
    EXPECT_EQ("[09:05:03] " + std::string(c.written, 'b') + "\r\n", Log()) << c.length;
  }
  // A size too small for the time stamp still gives a line.
  for (int size : {-2040, -100000, 0}) {
    DeleteFileA(path_.c_str());
    base.LogN(QVLOG_FILE, size, "%s", "abc");
    std::string text = Log();
    EXPECT_EQ(0u, text.find("[09:05:03]")) << size << ": " << text;
  }
}

TEST_F(JobLogTest, ClockOutsideThirtyTwoBitsStillGivesTimeOfDay) {
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  // Values past 32 bits, zero and negative ones must still give a well-formed stamp.
  for (long long now : {2147472000LL, 0x80000000LL, 4102444800LL, 0LL, -5LL}) {
    g_now = now;
    DeleteFileA(path_.c_str());
    base.Log(QVLOG_FILE, "late");
    EXPECT_TRUE(HasLineShape(Log(), "late")) << now << ": " << Log();
  }
}

struct ThreadArgs {
  CQvcBase* base;
};

DWORD WINAPI LogFromThread(LPVOID param) {
  static_cast<ThreadArgs*>(param)->base->Log(QVLOG_FILE, "from thread");
  return 0;
}

// The lock is taken twice, so the thread stays blocked after the first Unlock and writes only
// after the second.
TEST_F(JobLogTest, LockIsRecursiveAndHoldsOtherThreadsOff) {
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  base.Lock();
  base.Lock();
  base.Log(QVLOG_FILE, "held twice");
  base.SetLogFile(path_.c_str());
  ThreadArgs args = {&base};
  HANDLE thread = CreateThread(nullptr, 0, LogFromThread, &args, 0, nullptr);
  ASSERT_NE(nullptr, thread);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(thread, 200));
  base.Unlock();
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(thread, 50));
  EXPECT_EQ("[09:05:03] held twice\r\n", Log());
  base.Unlock();
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(thread, 10000));
  CloseHandle(thread);
  EXPECT_EQ("[09:05:03] held twice\r\n[09:05:03] from thread\r\n", Log());
}

TEST_F(JobLogTest, OthersKeepTheirAccessBetweenAndDuringLines) {
  CQvcBase base("Job", 0);
  base.SetLogFile(path_.c_str());
  base.Log(QVLOG_FILE, "one");
  // A handle opened by another party with read and write sharing stays open while Log appends, so
  // Log must open the file with matching sharing.
  HANDLE reader = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  base.Log(QVLOG_FILE, "two");
  CloseHandle(reader);
  EXPECT_EQ("[09:05:03] one\r\n[09:05:03] two\r\n", Log());
}

}  // namespace
