#include "StandInFixture.h"

#include "ProxyTestSupport.h"
#include "TestSupport.h"

namespace proxytest {

void StandInFixture::SetUp() {
  dir_ = qvtest::MakeTempDir(m_prefix);
  SetEnvironmentVariableA("QV_STANDIN_DIR", dir_.c_str());
  ASSERT_TRUE(RegisterServer(m_clsid, qvtest::BinPath(m_standInDll)));
}

void StandInFixture::TearDown() {
  SetEnvironmentVariableA("QV_STANDIN_DIR", nullptr);
  qvtest::RemoveTree(dir_);
}

void StandInFixture::Configure(const std::vector<std::pair<std::string, std::string>>& settings) {
  ASSERT_TRUE(qvtest::WriteFileBytes(dir_ + "config.txt", ConfigText(settings)));
}

void StandInFixture::Run(const std::string& initString) {
  // The program path is quoted in case it has spaces, and the run may take up to 60 seconds.
  qvtest::RunResult r = qvtest::RunCommandLine("\"" + qvtest::BinPath(m_proxyExe) + "\" " + initString, 60000);
  ASSERT_TRUE(r.started);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(0u, r.exitCode);
}

std::vector<std::string> StandInFixture::Calls() const {
  std::string text;
  std::vector<std::string> lines;
  if (!qvtest::ReadFileBytes(dir_ + "calls.txt", &text)) return lines;
  size_t pos = 0, end;
  // Only lines ending in a newline are returned, and a missing calls.txt gives an empty list.
  while ((end = text.find('\n', pos)) != std::string::npos) {
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

}  // namespace proxytest
