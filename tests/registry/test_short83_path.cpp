// GetShort83Path on real files: expected short forms come from the platform at run time, since
// Wine's short names do not look like those of Windows.
#include <gtest/gtest.h>

#include <string>

#include "QvcRegistry.h"
#include "TestSupport.h"

namespace {

std::string PlatformShort(const std::string& path) {
  char buf[1024] = {0};
  DWORD n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
  EXPECT_GT(n, 0u) << path;
  return buf;
}

class Short83Path : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = qvtest::MakeTempDir("short83");
    ASSERT_TRUE(CreateDirectoryA((dir_ + "My Scripts").c_str(), NULL));
    file_ = dir_ + "My Scripts\\Nightly Job Script.ps1";
    ASSERT_TRUE(qvtest::WriteFileBytes(file_, "Write-Host hi\r\n"));
    short_ = PlatformShort(file_);
  }
  void TearDown() override {
    if (!oldCwd_.empty()) SetCurrentDirectoryA(oldCwd_.c_str());
    qvtest::RemoveTree(dir_);
  }
  std::string dir_, file_, short_, oldCwd_;
};

TEST_F(Short83Path, QuoteWrappingIsKept) {
  ASSERT_NE(file_, short_) << "no short form for a long name with blanks";
  const std::string sq = "'", dq = "\"";
  struct Case {
    std::string path;
    int result;
    std::string out;
  } cases[] = {
      {file_, 1, short_},
      {sq + file_ + sq, 1, sq + short_ + sq},
      {dq + file_ + dq, 1, dq + short_ + dq},
      {"'''" + file_ + "''", 1, sq + short_ + sq},
      {"\"\"\"" + file_ + "\"\"", 1, dq + short_ + dq},
      {sq + dq + file_ + dq + sq, 1, sq + dq + short_ + dq + sq},
      // Double quotes outside the single ones: the single quotes stay and the path is not found.
      {dq + sq + file_ + sq + dq, 0, ""},
      // A quote at one end only is no wrapping.
      {sq + file_, 0, ""},
      {file_ + dq, 0, ""},
      {sq + file_ + dq, 0, ""},
      {dir_ + "no such file.ps1", 0, ""},
      {"\"" + dir_ + "no such file.ps1\"", 0, ""},
      {"", 0, ""},
      {"''", 0, ""},
      {"\"\"", 0, ""},
  };
  for (const Case& c : cases) {
    CQvcString out("stale");
    EXPECT_EQ(c.result, GetShort83Path(c.path.c_str(), &out)) << c.path;
    EXPECT_STREQ(c.out.c_str(), out.m_pszText) << c.path;
  }
}

TEST_F(Short83Path, NullPathFails) {
  CQvcString out("stale");
  EXPECT_EQ(0, GetShort83Path(NULL, &out));
  EXPECT_STREQ("", out.m_pszText);
}

TEST_F(Short83Path, OneCharacterPathIsPassedOnUnchanged) {
  // A file named by a single quote, reached through a relative path: no quote may be removed.
  char cwd[MAX_PATH] = {0};
  GetCurrentDirectoryA(MAX_PATH, cwd);
  oldCwd_ = cwd;
  ASSERT_TRUE(qvtest::WriteFileBytes(dir_ + "'", "x"));
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
  CQvcString out;
  EXPECT_EQ(1, GetShort83Path("'", &out));
  EXPECT_STREQ("'", out.m_pszText);
}

TEST_F(Short83Path, ExistingShortNameAndFolderPaths) {
  std::string plain = dir_ + "JOB.PS1";
  ASSERT_TRUE(qvtest::WriteFileBytes(plain, "x"));
  CQvcString out;
  EXPECT_EQ(1, GetShort83Path(plain.c_str(), &out));
  EXPECT_STREQ(PlatformShort(plain).c_str(), out.m_pszText);
  std::string folder = dir_ + "My Scripts";
  EXPECT_EQ(1, GetShort83Path(folder.c_str(), &out));
  EXPECT_STREQ(PlatformShort(folder).c_str(), out.m_pszText);
}

}  // namespace
