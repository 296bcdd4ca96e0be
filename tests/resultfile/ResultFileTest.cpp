/*
 * Exercises WriteResultFile on real files, in a new temporary folder for each test, which the
 * fixture creates in SetUp and removes with its contents in TearDown. The tests check the layout
 * of the single line, that an earlier file is replaced, that nothing appears where the file cannot
 * be opened, and that a reader holding the file open does not block the write.
 */
#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <string>

#include "QvcResultFile.h"
#include "TestSupport.h"

namespace {

class ResultFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = qvtest::MakeTempDir("result");
    path_ = dir_ + "result.txt";
  }
  void TearDown() override { qvtest::RemoveTree(dir_); }
  std::string dir_;
  std::string path_;
};

// A line is the code in decimal, then "||" and the text only when the text is neither null nor
// empty, then CRLF. An embedded "\n" becomes "\r\n", so (5, "a\nb") gives "5||a\r\nb\r\n". Percent
// signs are written literally, and "||" inside the text is not escaped.
TEST_F(ResultFileTest, CodeThenTextWhenThereIsOneThenNewLine) {
  struct Case {
    long code;
    const char* text;
    const char* file;
  } cases[] = {
      {-1, "", "-1\r\n"},
      {-1, nullptr, "-1\r\n"},
      {0, "n/a", "0||n/a\r\n"},
      {22881, "Couldn't resolve host name", "22881||Couldn't resolve host name\r\n"},
      {-22881, "x", "-22881||x\r\n"},
      {LONG_MIN, "", "-2147483648\r\n"},
      {LONG_MAX, "t", "2147483647||t\r\n"},
      {5, "a\nb", "5||a\r\nb\r\n"},
      {7, "100% %s %d %n %%", "7||100% %s %d %n %%\r\n"},
      {3, "||", "3||||\r\n"},
      {4, " ", "4|| \r\n"},
  };
  for (const Case& c : cases) {
    WriteResultFile(path_.c_str(), c.code, c.text);
    EXPECT_EQ(c.file, qvtest::FileText(path_)) << c.code;
  }
}

TEST_F(ResultFileTest, EarlierFileIsReplaced) {
  // The earlier file is longer than the new line, so a truncation that leaves a tail would show.
  ASSERT_TRUE(qvtest::WriteFileBytes(path_, "22884||a much longer text from an earlier run\r\n"));
  WriteResultFile(path_.c_str(), 0, "n/a");
  EXPECT_EQ("0||n/a\r\n", qvtest::FileText(path_));
}

// Names in a folder, "." and ".." left out.
std::string Entries(const std::string& dir) {
  // The listing is used to prove that a call created nothing in the folder.
  std::string names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return "<cannot list " + dir + ">";
  do {
    if (strcmp(found.cFileName, ".") != 0 && strcmp(found.cFileName, "..") != 0) {
      names += found.cFileName + std::string("\n");
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// Running in the temporary folder means that a file created through an empty relative path would
// appear in Entries.
TEST_F(ResultFileTest, NothingWrittenWhereTheFileCannotBeOpened) {
  // No path: nothing appears, not even in the current folder.
  char previous[MAX_PATH] = {0};
  ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, previous));
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
  WriteResultFile("", 0, "n/a");
  WriteResultFile(nullptr, 0, "n/a");
  std::string left = Entries(dir_);
  SetCurrentDirectoryA(previous);
  EXPECT_EQ("", left);

  std::string missing = dir_ + "missing\\result.txt";
  WriteResultFile(missing.c_str(), 0, "n/a");
  // A missing parent folder is not created.
  EXPECT_FALSE(qvtest::PathExists(dir_ + "missing"));

  std::string folder = dir_ + "folder";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  // A path naming a folder leaves that folder a folder.
  WriteResultFile(folder.c_str(), 0, "n/a");
  DWORD attributes = GetFileAttributesA(folder.c_str());
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
  EXPECT_NE(0u, attributes & FILE_ATTRIBUTE_DIRECTORY);

  // A file held open without sharing can be neither deleted nor opened: the old content stays.
  ASSERT_TRUE(qvtest::WriteFileBytes(path_, "old"));
  // Share mode 0 lets no other handle read, write or delete the file while this one is open.
  HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  WriteResultFile(path_.c_str(), 0, "n/a");
  CloseHandle(held);
  EXPECT_EQ("old", qvtest::FileText(path_));
}

TEST_F(ResultFileTest, ReadersKeepTheirAccessWhileItIsWritten) {
  ASSERT_TRUE(qvtest::WriteFileBytes(path_, "old"));
  // The reader allows writing, but not deletion. The write still succeeds, so the writer's own
  // share mode must let this read handle stay open.
  HANDLE reader = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  WriteResultFile(path_.c_str(), 0, "n/a");
  CloseHandle(reader);
  EXPECT_EQ("0||n/a\r\n", qvtest::FileText(path_));
}

}  // namespace
