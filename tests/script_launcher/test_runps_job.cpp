// The data folder and the log path of the script launcher, read from the real registry in-process.
#include <gtest/gtest.h>

#include <string>

#include "ProductKey.h"
#include "QvRunPs.h"
#include "TestSupport.h"

namespace {

// The string starts as "stale", so an expected "" proves GetProgDataFolder cleared it. The call
// must also return the pointer it was given.
std::string DataFolder() {
  CQvcString out("stale");
  EXPECT_EQ(&out, GetProgDataFolder(&out));
  return out.m_pszText;
}

// An empty init string is parsed only to fill m_strLogFile. The cases show the log path is the
// data folder with "Logs\\AdmScript.log" appended, so an empty folder gives
// "\\Logs\\AdmScript.log".
std::string LogPathAfterParse() {
  CQvRunPs job;
  job.ParseInitString("");
  return job.m_strLogFile.m_pszText;
}

class RunPsJob : public ::testing::Test {
 protected:
  ProgDataFolderGuard guard_;
};

TEST_F(RunPsJob, CurrentUserWinsOverLocalMachine) {
  struct Case {
    const char* user;     // NULL: no value
    const char* machine;  // NULL: no value
    std::string folder;
    std::string logPath;
  } cases[] = {
      {"C:\\User Data", "C:\\Machine Data", "C:\\User Data\\", "C:\\User Data\\Logs\\AdmScript.log"},
      {"", "C:\\Machine Data", "C:\\Machine Data\\", "C:\\Machine Data\\Logs\\AdmScript.log"},
      {NULL, "C:\\Machine Data\\", "C:\\Machine Data\\", "C:\\Machine Data\\Logs\\AdmScript.log"},
      // Blanks are not empty at the test, so the machine's value is not read; trimmed they are.
      {"   ", "C:\\Machine Data", "", "\\Logs\\AdmScript.log"},
      {NULL, NULL, "", "\\Logs\\AdmScript.log"},
      {"", "", "", "\\Logs\\AdmScript.log"},
      {"C:\\Data\\", NULL, "C:\\Data\\", "C:\\Data\\Logs\\AdmScript.log"},
      {" \tC:\\Data Folder \r\n", NULL, "C:\\Data Folder\\", "C:\\Data Folder\\Logs\\AdmScript.log"},
      {"C:\\Data\\ ", NULL, "C:\\Data\\", "C:\\Data\\Logs\\AdmScript.log"},
      {NULL, "\tD:\\Ombrion\\Data\\\\ ", "D:\\Ombrion\\Data\\\\", "D:\\Ombrion\\Data\\\\Logs\\AdmScript.log"},
  };
  for (const Case& c : cases) {
    // Each case sets both values, NULL removing one, so no case depends on the one before.
    ProgDataFolderGuard::Set(HKEY_CURRENT_USER, c.user);
    ProgDataFolderGuard::Set(HKEY_LOCAL_MACHINE, c.machine);
    std::string what = std::string("user [") + (c.user ? c.user : "(none)") + "] machine [" +
                       (c.machine ? c.machine : "(none)") + "]";
    EXPECT_EQ(c.folder, DataFolder()) << what;
    EXPECT_EQ(c.logPath, LogPathAfterParse()) << what;
  }
}

TEST_F(RunPsJob, CurrentUserProductKeyIsCreatedWhenMissing) {
  // Only the product key itself is removed (and put back with its value by the guard).
  HKEY parent = NULL;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quovane", 0, NULL, 0,
                                           KEY_ALL_ACCESS | KEY_WOW64_64KEY, NULL, &parent, NULL));
  // Results are not checked, since the key may already be missing.
  RegDeleteTreeA(parent, "Ombrion");
  RegDeleteKeyA(parent, "Ombrion");
  RegCloseKey(parent);
  ProgDataFolderGuard::Set(HKEY_LOCAL_MACHINE, "C:\\Machine Data");

  // With no user key, the machine value is used. The checks below show that reading created the
  // HKCU key but wrote no value into it.
  EXPECT_EQ("C:\\Machine Data\\", DataFolder());
  HKEY key = NULL;
  ASSERT_EQ(ERROR_SUCCESS,
            RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quovane\\Ombrion", 0, KEY_READ | KEY_WOW64_64KEY, &key));
  // It starts at 99 so that a call that leaves the count untouched fails.
  DWORD values = 99;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &values, NULL, NULL, NULL, NULL));
  EXPECT_EQ(0u, values);
  RegCloseKey(key);
}

TEST_F(RunPsJob, ScriptPathIsFieldZeroWithoutAnyDoubleQuote) {
  ProgDataFolderGuard::Set(HKEY_CURRENT_USER, "C:\\no such data folder");
  struct Case {
    const char* init;
    const char* script;
  } cases[] = {
      {"", ""},
      {"C:\\s\\Job.ps1", "C:\\s\\Job.ps1"},
      {"\"C:\\My Scripts\\Job.ps1\" -Verbose||second||third", "C:\\My Scripts\\Job.ps1 -Verbose"},
      {"\"\"||C:\\s\\Job.ps1", ""},
      {"C:\\s\\J\"o\"b.ps1\"|\"|x", "C:\\s\\Job.ps1"},
  };
  for (const Case& c : cases) {
    CQvRunPs job;
    // Double quotes are removed before fields are split at "||". So "C:\\s\\J\"o\"b.ps1\"|\"|x"
    // becomes "C:\\s\\Job.ps1||x", and field 0 is "C:\\s\\Job.ps1". Parameters such as -Verbose
    // stay in the script field.
    job.ParseInitString(c.init);
    EXPECT_STREQ(c.script, job.m_strScript.m_pszText) << c.init;
    EXPECT_STREQ("CQvRunPs", job.m_strName.m_pszText);
  }
}

}  // namespace
