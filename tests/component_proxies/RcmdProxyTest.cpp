// QvPrxRcmd.exe under Wine against the stand-in remote-command component registered under the real
// class id.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "IRcmdComponent.h"
#include "ProxyTestSupport.h"
#include "StandInFixture.h"
#include "TestSupport.h"

using proxytest::Join;
using proxytest::Quoted;

namespace {

typedef std::vector<std::string> Lines;
typedef std::vector<std::pair<std::string, std::string>> Settings;

class RcmdProxy : public proxytest::StandInFixture {
 protected:
  RcmdProxy() : StandInFixture("rcmd", CLSID_RcmdComponent, "QvStandInRcmd.dll", "QvPrxRcmd.exe") {}
  void SetUp() override {
    StandInFixture::SetUp();
    // Fields 5, 6 and 7 of the init string point at these paths: the result code file and the two
    // output text files.
    code_ = dir_ + "code.txt";
    out1_ = dir_ + "out1.txt";
    out2_ = dir_ + "out2.txt";
  }

  // Each run starts a fresh call record.
  void Run(const std::string& initString) {
    // Removing calls.txt keeps Calls() from returning entries left by an earlier run in the same
    // test.
    DeleteFileA((dir_ + "calls.txt").c_str());
    StandInFixture::Run(initString);
  }
  std::vector<std::string> Fields() const {
    return {"server01", "administrator", "dir \"C:\\Program Files\"", "secret", "30000", code_, out1_, out2_,
            "C:\\logs\\rcmd.log"};
  }
  // Field 8 is set before fields 0 to 3, and fields 5 to 7 never reach the component. The number
  // is a separate argument because the proxy may replace field 4 with its default.
  static Lines ExpectedCalls(const std::vector<std::string>& f, long number) {
    return {"15 Open()",
            "14 SetField8(" + Quoted(f[8]) + ")",
            "19 SetField0(" + Quoted(f[0]) + ")",
            "21 SetField1(" + Quoted(f[1]) + ")",
            "23 SetField2(" + Quoted(f[2]) + ")",
            "25 SetField3(" + Quoted(f[3]) + ")",
            "27 SetField4(" + std::to_string(number) + ")",
            "30 Execute()",
            "7 GetResult()",
            "28 GetOutput1()",
            "29 GetOutput2()",
            "2 Release() last"};
  }

  std::string code_, out1_, out2_;
};

TEST_F(RcmdProxy, FullRunDrivesTheComponentInOrderAndWritesThreeFilesByteForByte) {
  const std::string first = "Volume in drive C\r\n has no label.\n\tend ";
  const std::string second = "warning: 100% done\r\n";
  Configure({{"execute.result", "0"}, {"output1", first}, {"output2", second}});
  // Each file starts with a longer text, so the exact comparisons below also show that the proxy
  // truncates a file instead of overwriting its start.
  for (const std::string& path : {code_, out1_, out2_})
    ASSERT_TRUE(qvtest::WriteFileBytes(path, "an older and much longer file content"));
  std::vector<std::string> f = Fields();
  Run(Join(f));

  EXPECT_EQ(ExpectedCalls(f, 30000), Calls());
  EXPECT_EQ("0", qvtest::FileText(code_));
  EXPECT_EQ(first, qvtest::FileText(out1_));
  EXPECT_EQ(second, qvtest::FileText(out2_));
}

TEST_F(RcmdProxy, NumberFieldAbove0OrElse5000) {
  Configure({{"execute.result", "0"}});
  // Leading blanks, a sign and trailing non-digits are allowed around the digits. A value of 0 or
  // below, or one with no digits, gives 5000, and an overflowing value is clamped: "99999999999"
  // gives 2147483647.
  const std::pair<const char*, long> cases[] = {{"0", 5000},       {"-5", 5000},   {"abc", 5000}, {"", 5000},
                                                {"30000", 30000},  {" 12x", 12},   {"1", 1},      {"+8", 8},
                                                {"99999999999", 2147483647}};
  for (const auto& c : cases) {
    std::vector<std::string> f = Fields();
    f[4] = c.first;
    Run(Join(f));
    EXPECT_EQ(ExpectedCalls(f, c.second), Calls()) << "[" << c.first << "]";
  }
  // Missing field 4: the init string ends after field 3, so no output file is named either.
  std::vector<std::string> f = Fields();
  // Keeping four fields drops field 4 and every later one, including field 8; that is why
  // SetField8 receives an empty string.
  f.resize(4);
  // Deleted first so that the check below shows no code file is written when its path field is
  // absent.
  DeleteFileA(code_.c_str());
  Run(Join(f));
  Lines calls = Calls();
  ASSERT_EQ(12u, calls.size());
  EXPECT_EQ("14 SetField8(\"\")", calls[1]);
  EXPECT_EQ("27 SetField4(5000)", calls[6]);
  EXPECT_FALSE(qvtest::PathExists(code_));
}

TEST_F(RcmdProxy, ResultCodeFileHoldsExactlyTheDigits) {
  // The first case shows -1, the code the proxy holds before GetResult.
  const std::pair<Settings, const char*> cases[] = {
      {{}, "-1"},  // GetResult leaves the code alone
      {{{"execute.result", "0"}}, "0"},
      {{{"execute.result", "42"}}, "42"},
      {{{"execute.result", "-2147483648"}}, "-2147483648"},
      {{{"execute.result", "2147483647"}}, "2147483647"},
  };
  for (const auto& c : cases) {
    Configure(c.first);
    Run(Join(Fields()));
    EXPECT_EQ(c.second, qvtest::FileText(code_));
  }
}

TEST_F(RcmdProxy, NullOutputsGiveEmptyFiles) {
  Configure({{"execute.result", "3"}});
  Run(Join(Fields()));
  EXPECT_EQ("3", qvtest::FileText(code_));
  EXPECT_EQ("", qvtest::FileText(out1_));
  EXPECT_EQ("", qvtest::FileText(out2_));
}

TEST_F(RcmdProxy, ComponentNotRegisteredLeavesNoFiles) {
  // Creating the component fails while it is unregistered. The server is registered again before
  // any assertion, so a failing check cannot leave later tests without it.
  proxytest::UnregisterServer(CLSID_RcmdComponent);
  // The old files are expected to be gone afterwards, even though the component never ran.
  for (const std::string& path : {code_, out1_, out2_}) ASSERT_TRUE(qvtest::WriteFileBytes(path, "old"));
  Run(Join(Fields()));
  ASSERT_TRUE(proxytest::RegisterServer(CLSID_RcmdComponent, qvtest::BinPath("QvStandInRcmd.dll")));
  EXPECT_FALSE(qvtest::PathExists(code_));
  EXPECT_FALSE(qvtest::PathExists(out1_));
  EXPECT_FALSE(qvtest::PathExists(out2_));
  EXPECT_EQ(Lines{}, Calls());
}

TEST_F(RcmdProxy, SamePathInSeveralFieldsHoldsTheLastWrite) {
  Configure({{"execute.result", "17"}, {"output1", "first text, the longer one"}, {"output2", "second"}});
  std::vector<std::string> f = Fields();
  // Field 7 names out1_, so output 2 is written after output 1. The shorter "second" must replace
  // the longer text entirely.
  f[7] = out1_;
  Run(Join(f));
  EXPECT_EQ("17", qvtest::FileText(code_));
  EXPECT_EQ("second", qvtest::FileText(out1_));

  // Now the code also goes to out1_, and output 2 is still the last write.
  f[5] = out1_;
  Run(Join(f));
  EXPECT_EQ("second", qvtest::FileText(out1_));

  // The code and the first text share a file: the text replaces the code.
  f = Fields();
  // So the code file is written before output 1.
  f[6] = code_;
  Run(Join(f));
  EXPECT_EQ("first text, the longer one", qvtest::FileText(code_));
  EXPECT_EQ("second", qvtest::FileText(out2_));
}

TEST_F(RcmdProxy, EmptyOrUnwritablePathSkipsOnlyThatFile) {
  Configure({{"execute.result", "5"}, {"output1", "one"}, {"output2", "two"}});
  std::vector<std::string> f = Fields();
  // An empty path for output 1 skips that file alone; the code and output 2 are still written.
  f[6] = "";
  Run(Join(f));
  EXPECT_EQ("5", qvtest::FileText(code_));
  EXPECT_FALSE(qvtest::PathExists(out1_));
  EXPECT_EQ("two", qvtest::FileText(out2_));

  f = Fields();
  // The folder does not exist, so the code file cannot be created. out1_ is deleted first, so
  // finding it afterwards proves this run wrote it.
  f[5] = dir_ + "missing folder\\code.txt";
  DeleteFileA(out1_.c_str());
  Run(Join(f));
  EXPECT_EQ("one", qvtest::FileText(out1_));
  EXPECT_EQ("two", qvtest::FileText(out2_));
}

TEST_F(RcmdProxy, FieldsReachTheComponentExactlyAsRead) {
  Configure({{"execute.result", "0"}});
  std::vector<std::string> f = Fields();
  // Quotes, percent signs, an entity and backslashes reach the component unchanged; only "||"
  // separates fields.
  f[0] = "\"quoted host\"";
  f[2] = "echo %PATH% %41+%20 &amp; \\\"x\\\" 'y'";
  f[3] = " blanks kept ";
  // A single bar is not a separator.
  f[8] = "a|b";
  // A tenth field is ignored.
  Run(Join(f) + "||ignored field 9");
  EXPECT_EQ(ExpectedCalls(f, 30000), Calls());
}

// Only the program's name and the blanks and tabs after it are taken off: a first byte above 0x7F stays.
TEST_F(RcmdProxy, InitStringBeginsRightAfterTheProgramNameAndItsBlanks) {
  Configure({{"execute.result", "0"}});
  std::vector<std::string> f = Fields();
  f[0] = "\xC4server";
  // The leading tabs and blanks are skipped, while the first byte of field 0 (0xC4) is kept.
  Run("\t \t" + Join(f));
  EXPECT_EQ(ExpectedCalls(f, 30000), Calls());
}

TEST_F(RcmdProxy, BytesAbove127CrossTheBoundaryInTheAnsiCodePage) {
  // The literal is split so that "e" is not read as part of the \xDF hex escape; the same split
  // appears in field 2.
  const std::string output1 = "Gr\xFC\xDF" "e \x80 \xE9t\xE9\r\n";
  Configure({{"execute.result", "0"}, {"output1", output1}, {"output2.utf16", "00e9 4e2d 0021"}});
  std::vector<std::string> f = Fields();
  f[0] = "s\xE9rveur";
  f[2] = "type \"C:\\Donn\xE9" "es\\\xE9t\xE9.txt\"";
  f[8] = "C:\\journ\xE4l.log";
  const std::string out1 = dir_ + "sortie-\xE9.txt";
  f[6] = out1;
  Run(Join(f));

  EXPECT_EQ(ExpectedCalls(f, 30000), Calls());
  EXPECT_EQ(output1, qvtest::FileText(out1));
  char ansi[16] = {0};
  // The expected bytes come from the same wide-to-ANSI conversion, so a character the code page
  // lacks becomes its default character.
  WideCharToMultiByte(CP_ACP, 0, L"\u00E9\u4E2D!", -1, ansi, sizeof ansi, nullptr, nullptr);
  EXPECT_EQ(ansi, qvtest::FileText(out2_));
  if (GetACP() == 1252) {
    EXPECT_EQ("19 SetField0(\"s\\u00e9rveur\")", proxytest::LineAt(Calls(), 2));
    EXPECT_EQ("\xE9?!", qvtest::FileText(out2_));
  }
}

}  // namespace
