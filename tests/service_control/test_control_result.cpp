// The control tools' result file and the engine service time-out readers.
#include <gtest/gtest.h>

#include "QvcControlResult.h"
#include "ServerValues.h"
#include "TestSupport.h"

namespace {

class ControlResultTest : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = qvtest::MakeTempDir("ctlres"); }
  void TearDown() override { qvtest::RemoveTree(m_dir); }
  std::string m_dir;
};

TEST_F(ControlResultTest, CodeBarsAndTextInTextModeWithoutLineEnd) {
  struct Case {
    long code;
    const char* text;
    const char* file;
  } cases[] = {
      {0, "", "0||"},
      {-1, "Unknown SCM command", "-1||Unknown SCM command"},
      {-2147483647L - 1, "x", "-2147483648||x"},
      {1066, "a\r\n\r\nb\nc\r", "1066||a\r\r\n\r\r\nb\r\nc\r"},
      {5, "100% %s %d", "5||100% %s %d"},
  };
  const std::string path = m_dir + "result.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A longer earlier file must not leave its tail behind.
    ASSERT_TRUE(qvtest::WriteFileBytes(path, std::string(200, 'z')));
    WriteControlResult(path.c_str(), c.code, c.text);
    EXPECT_EQ(c.file, qvtest::FileText(path));
  }
}

TEST_F(ControlResultTest, FileThatCannotBeCreatedLeavesNothing) {
  WriteControlResult((m_dir + "missing\\result.txt").c_str(), 0, "");
  EXPECT_FALSE(qvtest::PathExists(m_dir + "missing"));
  // An empty result-file field: nothing appears, not even in the current folder.
  char previous[MAX_PATH] = {0};
  ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, previous));
  ASSERT_TRUE(SetCurrentDirectoryA(m_dir.c_str()));
  WriteControlResult("", 0, "");
  SetCurrentDirectoryA(previous);
  // Only an empty folder can be removed.
  EXPECT_TRUE(RemoveDirectoryA(m_dir.c_str())) << "something was written in " << m_dir;
}

TEST(ServiceTimeouts, MissingKeyAndValuesAreCreatedWithTheDefaults) {
  qvtest::DeleteServerKey();
  EXPECT_EQ(15, GetSvcStartTimeoutSecs());
  EXPECT_EQ(30, GetSvcStopTimeoutSecs());
  ASSERT_NO_FATAL_FAILURE(qvtest::ExpectServerTimeouts(15, 30));
}

TEST(ServiceTimeouts, ValuesAreReadAndWrittenBack) {
  // A value stored with another type is read for its four bytes; that it comes back as REG_DWORD
  // shows the write-back.
  const DWORD start = 7, stop = 0;
  ASSERT_TRUE(qvtest::SetServerValue("SvcStartTimeoutSecs", REG_BINARY, &start, 4));
  ASSERT_TRUE(qvtest::SetServerValue("SvcStopTimeoutSecs", REG_BINARY, &stop, 4));
  EXPECT_EQ(7, GetSvcStartTimeoutSecs());
  EXPECT_EQ(0, GetSvcStopTimeoutSecs());
  ASSERT_NO_FATAL_FAILURE(qvtest::ExpectServerTimeouts(7, 0));
  qvtest::DeleteServerKey();
}

}  // namespace
