/*
 * Checks how CQvcBase is built and set up. The name is formed from the name and the number. A new
 * object has no log file and no buffer, and the three hooks return 0. CreateInstance gives a new
 * plain base, and SetLogFile clears the log file on null or empty. CDerivedJob sets a caller's
 * flag in its destructor, so a test can see that delete through a base pointer reaches it.
 */
#include <gtest/gtest.h>

#include <string>

#include "QvcBase.h"

namespace {

class CDerivedJob : public CQvcBase {
 public:
  explicit CDerivedJob(bool* destroyed) : CQvcBase("CDerivedJob", 0), m_pbDestroyed(destroyed) {}
  ~CDerivedJob() override { *m_pbDestroyed = true; }

 private:
  bool* m_pbDestroyed;
};

// A number of 0 leaves the name alone, and a null name gives "" even with a number. An empty name
// gives the number alone, so "",5 gives "5".
TEST(BaseObject, NameIsNameAndNumberUnlessNumberIsZero) {
  struct Case {
    const char* name;
    int number;
    const char* expected;
  } cases[] = {
      {"Job", 7, "Job7"}, {"Job", 0, "Job"},     {nullptr, 7, ""},
      {"Job", -3, "Job-3"}, {"", 5, "5"},       {"CQvPrxFtps", 0, "CQvPrxFtps"},
  };
  for (const Case& c : cases) {
    CQvcBase base(c.name, c.number);
    EXPECT_STREQ(c.expected, base.m_strName.m_pszText) << (c.name ? c.name : "NULL") << " " << c.number;
  }
}

TEST(BaseObject, StartsWithoutLogFileAndBuffer) {
  CQvcBase base("Job", 0);
  EXPECT_STREQ("", base.m_strLogFile.m_pszText);
  EXPECT_EQ(nullptr, base.m_pszLogBuffer);
}

TEST(BaseObject, HooksReturnZero) {
  bool destroyed = false;
  CDerivedJob job(&destroyed);
  CQvcBase* base = &job;
  // The derived job overrides none of the hooks, so each call through the base pointer reaches
  // CQvcBase's own.
  for (int value : {5, 0, -1}) {
    EXPECT_EQ(0, base->Hook1(value));
    EXPECT_EQ(0, base->Hook2(value));
    EXPECT_EQ(0, base->Hook3(value));
  }
}

TEST(BaseObject, CreateInstanceGivesNewEmptyBaseOwnedByCaller) {
  bool destroyed = false;
  CQvcBase* job = new CDerivedJob(&destroyed);
  job->SetLogFile("c:\\x.log");
  CQvcBase* made = job->CreateInstance();
  ASSERT_NE(nullptr, made);
  EXPECT_NE(job, made);
  // The new object is a plain base and copies neither the job's name nor its log file.
  EXPECT_EQ(nullptr, dynamic_cast<CDerivedJob*>(made));
  EXPECT_STREQ("", made->m_strName.m_pszText);
  EXPECT_STREQ("", made->m_strLogFile.m_pszText);
  EXPECT_EQ(nullptr, made->m_pszLogBuffer);
  delete made;
  // Deleting the made object leaves the job untouched, so the flag is still false.
  EXPECT_FALSE(destroyed);
  delete job;  // through the base: the derived destructor must run
  EXPECT_TRUE(destroyed);
}

TEST(BaseObject, SetLogFileTakesNullAsEmpty) {
  CQvcBase base("Job", 0);
  base.SetLogFile("c:\\logs\\job.log");
  EXPECT_STREQ("c:\\logs\\job.log", base.m_strLogFile.m_pszText);
  base.SetLogFile(nullptr);
  EXPECT_STREQ("", base.m_strLogFile.m_pszText);
  base.SetLogFile("c:\\logs\\other.log");
  base.SetLogFile("");
  EXPECT_STREQ("", base.m_strLogFile.m_pszText);
}

}  // namespace
