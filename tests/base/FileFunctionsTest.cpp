/*
 * Checks FileExists and GetModuleName. FileExists gives 1 only when the path names an existing
 * file or a pattern that matches one. GetModuleName writes the program's file name, without its
 * folder, into the string it is given.
 */
#include <gtest/gtest.h>

#include <string>

#include "QvcBase.h"
#include "TestSupport.h"

namespace {

TEST(FileExists, FileOnlyNotFolderNorMissing) {
  std::string dir = qvtest::MakeTempDir("exists");
  std::string file = dir + "present.log";
  ASSERT_TRUE(qvtest::WriteFileBytes(file, "x"));
  ASSERT_TRUE(CreateDirectoryA((dir + "sub").c_str(), nullptr));

  EXPECT_EQ(1, FileExists(file.c_str()));
  EXPECT_EQ(0, FileExists((dir + "sub").c_str()));
  // The temporary folder given without its trailing backslash is a folder too, so it gives 0.
  EXPECT_EQ(0, FileExists(dir.substr(0, dir.size() - 1).c_str()));
  EXPECT_EQ(0, FileExists((dir + "missing.log").c_str()));
  EXPECT_EQ(0, FileExists((dir + "nofolder\\present.log").c_str()));
  // A wildcard counts when any file matches: "*.log" matches present.log, while "*.txt" matches
  // nothing.
  EXPECT_EQ(1, FileExists((dir + "*.log").c_str()));
  EXPECT_EQ(0, FileExists((dir + "*.txt").c_str()));
  EXPECT_EQ(0, FileExists(""));
  EXPECT_EQ(0, FileExists(nullptr));
  qvtest::RemoveTree(dir);
}

TEST(GetModuleName, GivesProgramFileNameWithoutFolder) {
  CQvcString name("previous");
  EXPECT_EQ(&name, GetModuleName(&name));
  // The earlier text "previous" is replaced, not appended to.
  EXPECT_STREQ("test_base.exe", name.m_pszText);
  EXPECT_EQ(nullptr, GetModuleName(nullptr));
}

}  // namespace
