// Test fixture for a component proxy run against its stand-in component: a temporary folder that the
// stand-in reads its config from and records its calls in, and the stand-in registered under the real
// class id.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace proxytest {

class StandInFixture : public ::testing::Test {
 protected:
  // prefix names the temporary folder; standInDll and proxyExe are file names in the bin folder.
  StandInFixture(const char* prefix, const CLSID& clsid, const char* standInDll, const char* proxyExe)
      : m_prefix(prefix), m_clsid(clsid), m_standInDll(standInDll), m_proxyExe(proxyExe) {}

  void SetUp() override;
  void TearDown() override;

  void Configure(const std::vector<std::pair<std::string, std::string>>& settings);
  // Runs the proxy with this init string; it must end by itself with exit code 0.
  void Run(const std::string& initString);
  // The stand-in's calls.txt, one entry a line.
  std::vector<std::string> Calls() const;

  std::string dir_;

 private:
  const char* m_prefix;
  const CLSID& m_clsid;
  const char* m_standInDll;
  const char* m_proxyExe;
};

}  // namespace proxytest
