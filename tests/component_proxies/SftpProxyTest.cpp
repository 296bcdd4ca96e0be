// QvPrxSftp.exe under Wine against the stand-in SFTP component registered under the real class id.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ISftpComponent.h"
#include "ProxyTestSupport.h"
#include "StandInFixture.h"
#include "TestSupport.h"

using proxytest::FieldLine;
using proxytest::Join;
using proxytest::LineAt;
using proxytest::LineFromEnd;
using proxytest::LogMessages;
using proxytest::Quoted;
using proxytest::QuotedWide;
using proxytest::Scramble;

namespace {

typedef std::vector<std::string> Lines;
typedef std::vector<std::pair<std::string, std::string>> Settings;

// Lines from the proxy's guards go here. SftpProxyGuard compares only the bytes its runs append.
const char kErrorLog[] = "c:\\qvdebug\\Quovane.log";

class SftpProxy : public proxytest::StandInFixture {
 protected:
  SftpProxy() : StandInFixture("sftp", CLSID_SftpComponent, "QvStandInSftp.dll", "QvPrxSftp.exe") {}
  void SetUp() override {
    StandInFixture::SetUp();
    log_ = dir_ + "job.log";
    local_ = dir_ + "local.bin";
    result_ = dir_ + "result.txt";
  }

  // The fields of a usual job; tests change the ones they are about.
  std::vector<std::string> Fields() const {
    // Field order: job log, host, port, user, scrambled password, key file, accept-host-key flag,
    // remote path, local path and result file. The component is expected to receive the password
    // unscrambled as "s3cret".
    return {log_, "sftp.example.org", "2222", "alice", Scramble("s3cret", 0x21, 0x42, 0x63),
            "C:\\keys\\id_rsa", "1", "/home/alice/report.csv", local_, result_};
  }
  Lines Log() const {
    std::string bytes;
    // A missing log becomes one marker line, so a comparison fails readably instead of looking
    // like an empty log.
    return qvtest::ReadFileBytes(log_, &bytes) ? LogMessages(bytes) : Lines{"<no job log>"};
  }
  // The lines that ParseInitString writes for these fields (all ten present).
  Lines ParseLines(const std::vector<std::string>& f, const std::string& echo, const char* accept) const {
    // The echo is passed in because the first line shows the init string with field 4 masked. The
    // password line shows eight asterisks for any non-empty field 4 and nothing otherwise.
    return {"QvPrxSftp - Initialized with initstring [" + echo + "]",
            FieldLine("Host", f[1]),
            FieldLine("Port", f[2]),
            FieldLine("User", f[3]),
            FieldLine("Password (encrypted)", f[4].empty() ? "" : "********"),
            FieldLine("Private Key File", f[5]),
            FieldLine("Accept Host Key", accept),
            FieldLine("Remote Full File", f[7]),
            FieldLine("Local Full File", f[8]),
            FieldLine("Res File", f[9])};
  }
  // Takes the port and flag as the proxy derives them, and the password in plain text. accept is
  // -1 when the host key is accepted and 0 otherwise, as the host key cases show.
  Lines SetupCalls(const std::vector<std::string>& f, long port, const char* password, int accept) const {
    return {"16 Open()",
            "14 SetLogFile(" + Quoted(f[0]) + ")",
            "21 SetHost(" + Quoted(f[1]) + ")",
            "23 SetPort(" + std::to_string(port) + ")",
            "25 SetUser(" + Quoted(f[3]) + ")",
            "27 SetPassword(" + Quoted(password) + ")",
            "29 SetPrivateKeyFile(" + Quoted(f[5]) + ")",
            "31 SetAcceptHostKey(" + std::to_string(accept) + ")"};
  }

  std::string log_, local_, result_;
};

// Takes a by value, so appending leaves the caller's lines unchanged.
Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Masks field 4 only when it is non-empty, so an empty password stays empty. f must hold at least
// five fields.
std::string MaskedEcho(std::vector<std::string> f) {
  if (!f[4].empty()) f[4] = "********";
  return Join(f);
}

TEST_F(SftpProxy, FullRunDrivesTheComponentInOrderAndLeavesItsFiles) {
  // The explicit length keeps the embedded zero byte and the bytes after it, which a plain
  // C-string constructor would cut off.
  const std::string content("line 1\r\nline 2\n\x00\xFF end", 20);
  Configure({{"connect.result", "0"}, {"getfile.result", "0"}, {"description", "Success"},
             {"getfile.write", content}});
  std::vector<std::string> f = Fields();
  f[7] = " \t/home/alice/report.csv \r";  // trimmed before the download, logged as read
  // Both files start out longer than what the run writes, so the exact checks below also prove
  // truncation.
  ASSERT_TRUE(qvtest::WriteFileBytes(local_, "old local file"));
  ASSERT_TRUE(qvtest::WriteFileBytes(result_, "old result file, longer than the new one\r\n"));

  Run(Join(f));

  // GetResult follows both Connect and GetFile. GetErrorDescription gets GetFile's code, and the
  // flag is -1 because field 6 is "1".
  EXPECT_EQ(Concat(SetupCalls(f, 2222, "s3cret", -1),
                   {"38 Connect()", "12 GetResult()",
                    "48 GetFile(\"/home/alice/report.csv\", " + Quoted(local_) + ")", "12 GetResult()",
                    "17 GetErrorDescription(0)", "37 GetProtocolError()", "39 Close()", "2 Release() last"}),
            Calls());
  // The raw remote field holds a CR: the job log writes it as a marker.
  std::vector<std::string> logged = f;
  // In the job log, the CR of field 7 is replaced by a blank-padded "<CR>" marker; the tab and
  // blanks stay as read.
  logged[7] = " \t/home/alice/report.csv  <CR> ";
  Lines parse = ParseLines(logged, MaskedEcho(f), "TRUE");
  // The first line echoes the init string with the same marker, so it is rebuilt from the logged
  // fields.
  parse[0] = "QvPrxSftp - Initialized with initstring [" + MaskedEcho(logged) + "]";
  EXPECT_EQ(Concat(parse, {"QvPrxSftp - Calling SFTP:Connect()...",
                           "QvPrxSftp - SFTP:Connect finished, result: 0",
                           "QvPrxSftp - Calling SFTP:GetFile( [/home/alice/report.csv], [" + local_ + "] )...",
                           "QvPrxSftp - SFTP:GetFile finished, result: 0 (Success)",
                           "QvPrxSftp - SFTP:GetFile Protocol Error: "}),
            Log());
  // The result file holds the code and CR LF. A non-empty protocol error text adds "||" and the
  // text before the CR LF, as FailedGetFileReportsItsCodeAndProtocolErrorText shows.
  EXPECT_EQ("0\r\n", qvtest::FileText(result_));
  EXPECT_EQ(content, qvtest::FileText(local_));
}

TEST_F(SftpProxy, PortFieldBecomesANumberAbove0Or22) {
  // Connect fails, so each run stops early; only the port call and its log line matter here.
  Configure({{"connect.result", "9"}});
  const std::pair<const char*, long> cases[] = {
      {"0", 22}, {"-5", 22}, {"abc", 22}, {"", 22}, {"2222", 2222}, {"2222x", 2222}, {" 2222", 2222}, {"+7", 7}};
  for (const auto& c : cases) {
    // Both records are cleared per case, so the indexes below refer to this run's lines.
    DeleteFileA((dir_ + "calls.txt").c_str());
    DeleteFileA(log_.c_str());
    std::vector<std::string> f = Fields();
    f[2] = c.first;
    Run(Join(f));
    Lines calls = Calls();
    ASSERT_GE(calls.size(), 4u) << c.first;
    EXPECT_EQ("23 SetPort(" + std::to_string(c.second) + ")", calls[3]) << c.first;
    Lines log = Log();
    ASSERT_GE(log.size(), 3u) << c.first;
    // The log shows the field as read, not the number derived from it.
    EXPECT_EQ(FieldLine("Port", c.first), log[2]) << "the log shows the field as read";
  }
}

TEST_F(SftpProxy, HostKeyIsAcceptedOnlyWhenAskedFor) {
  Configure({{"connect.result", "9"}});
  // Only "0", an empty field or a missing field turn acceptance off; "00", " 0", "0 " or any other
  // text turn it on.
  struct Case {
    const char* field;  // nullptr: the init string ends before field 6
    int slot31;
    const char* logged;
  } cases[] = {{"0", 0, "FALSE"},   {"", 0, "FALSE"},     {nullptr, 0, "FALSE"}, {"00", -1, "TRUE"},
               {"1", -1, "TRUE"},   {" 0", -1, "TRUE"},   {"no", -1, "TRUE"},    {"0 ", -1, "TRUE"}};
  for (const Case& c : cases) {
    DeleteFileA((dir_ + "calls.txt").c_str());
    DeleteFileA(log_.c_str());
    std::vector<std::string> f = Fields();
    if (c.field) {
      f[6] = c.field;
    } else {
      // Six fields end the init string just before field 6.
      f.resize(6);
    }
    Run(Join(f));
    std::string name = c.field ? std::string("[") + c.field + "]" : "missing";
    Lines calls = Calls();
    ASSERT_GE(calls.size(), 8u) << name;
    EXPECT_EQ("31 SetAcceptHostKey(" + std::to_string(c.slot31) + ")", calls[7]) << name;
    Lines log = Log();
    ASSERT_GE(log.size(), 7u) << name;
    EXPECT_EQ(FieldLine("Accept Host Key", c.logged), log[6]) << name;
  }
}

TEST_F(SftpProxy, ComponentNotRegisteredGivesMinus1AndKeepsTheLocalFile) {
  // The server is registered again before any assertion, so a failing check cannot leave it
  // unregistered for later tests.
  proxytest::UnregisterServer(CLSID_SftpComponent);
  std::vector<std::string> f = Fields();
  ASSERT_TRUE(qvtest::WriteFileBytes(local_, "kept"));
  Run(Join(f));
  ASSERT_TRUE(proxytest::RegisterServer(CLSID_SftpComponent, qvtest::BinPath("QvStandInSftp.dll")));

  // Without a component the code stays -1, the local file is untouched, nothing is recorded, and
  // the job log ends after the parse lines.
  EXPECT_EQ("-1\r\n", qvtest::FileText(result_));
  EXPECT_EQ("kept", qvtest::FileText(local_));
  EXPECT_EQ(ParseLines(f, MaskedEcho(f), "TRUE"), Log());
  EXPECT_EQ(Lines{}, Calls());
}

TEST_F(SftpProxy, FailedConnectSkipsTheDownload) {
  // Because GetProtocolError is never called after a failed Connect, the configured text never
  // appears.
  Configure({{"connect.result", "10054"}, {"protocol_error", "never asked"}});
  std::vector<std::string> f = Fields();
  // Expected gone afterwards, although no download happens; in the unregistered case the same file
  // is kept.
  ASSERT_TRUE(qvtest::WriteFileBytes(local_, "deleted before the run"));
  Run(Join(f));

  EXPECT_EQ(Concat(SetupCalls(f, 2222, "s3cret", -1),
                   {"38 Connect()", "12 GetResult()", "39 Close()", "2 Release() last"}),
            Calls());
  EXPECT_EQ(Concat(ParseLines(f, MaskedEcho(f), "TRUE"),
                   {"QvPrxSftp - Calling SFTP:Connect()...", "QvPrxSftp - SFTP:Connect finished, result: 10054"}),
            Log());
  EXPECT_EQ("10054\r\n", qvtest::FileText(result_));
  EXPECT_FALSE(qvtest::PathExists(local_));
}

TEST_F(SftpProxy, ConnectWithoutAResultLeavesMinus1) {
  Configure({});  // GetResult leaves its out-parameter alone
  Run(Join(Fields()));
  // -1 is the code the proxy starts with; it survives because GetResult writes nothing.
  EXPECT_EQ("-1\r\n", qvtest::FileText(result_));
  EXPECT_EQ("QvPrxSftp - SFTP:Connect finished, result: -1", LineFromEnd(Log(), 1));
}

TEST_F(SftpProxy, BlankRemotePathOnlyConnects) {
  Configure({{"connect.result", "0"}});
  std::vector<std::string> f = Fields();
  // After trimming, a field of blanks, tabs, CR and LF is empty, so the run ends after Connect and
  // the result is Connect's code.
  f[7] = " \t \r\n ";
  Run(Join(f));

  EXPECT_EQ(Concat(SetupCalls(f, 2222, "s3cret", -1),
                   {"38 Connect()", "12 GetResult()", "39 Close()", "2 Release() last"}),
            Calls());
  EXPECT_EQ("0\r\n", qvtest::FileText(result_));
  EXPECT_EQ("QvPrxSftp - SFTP:Connect finished, result: 0", LineFromEnd(Log(), 1));
}

TEST_F(SftpProxy, FailedGetFileReportsItsCodeAndProtocolErrorText) {
  // A null description is logged as "(null)". Empty or null protocol error text adds nothing to
  // the result file. An LF in the text is logged as "<LF>" but written to the result file as CR
  // LF, and "100%" passes through unformatted.
  struct Case {
    Settings extra;
    std::string logDescription;
    std::string logProtocolError;
    std::string resultFile;
  } cases[] = {
      {{{"description", "Permission denied"}, {"protocol_error", "SSH_FX_PERMISSION_DENIED: /x"}},
       "Permission denied", "SSH_FX_PERMISSION_DENIED: /x", "19||SSH_FX_PERMISSION_DENIED: /x\r\n"},
      {{{"description", "Permission denied"}}, "Permission denied", "", "19\r\n"},           // null text
      {{{"description", ""}, {"protocol_error", ""}}, "", "", "19\r\n"},                       // empty texts
      {{{"protocol_error", "two\nlines 100%"}}, "(null)", "two <LF> lines 100%", "19||two\r\nlines 100%\r\n"},
  };
  for (const Case& c : cases) {
    // The case settings are appended after these two, so a case adds keys to the connect and
    // download results.
    Settings settings = {{"connect.result", "0"}, {"getfile.result", "19"}};
    settings.insert(settings.end(), c.extra.begin(), c.extra.end());
    Configure(settings);
    DeleteFileA((dir_ + "calls.txt").c_str());
    DeleteFileA(log_.c_str());
    Run(Join(Fields()));
    Lines log = Log();
    ASSERT_GE(log.size(), 3u);
    // The last two log lines are the GetFile result with its description and the protocol error
    // line.
    EXPECT_EQ("QvPrxSftp - SFTP:GetFile finished, result: 19 (" + c.logDescription + ")", log[log.size() - 2]);
    EXPECT_EQ("QvPrxSftp - SFTP:GetFile Protocol Error: " + c.logProtocolError, log.back());
    EXPECT_EQ(c.resultFile, qvtest::FileText(result_));
    Lines calls = Calls();
    ASSERT_GE(calls.size(), 4u);
    // The record ends GetErrorDescription, GetProtocolError, Close, Release, so the description
    // call is fourth from the end.
    EXPECT_EQ("17 GetErrorDescription(19)", calls[calls.size() - 4]);
  }
}

// The guards: a C++ exception thrown inside the component crosses into the proxy, which writes the
// error log (when c:\qvdebug exists) and the job log, and still writes the result file.
class SftpProxyGuard : public SftpProxy {
 protected:
  void SetUp() override {
    SftpProxy::SetUp();
    // CreateDirectoryA fails when the folder already exists, so TearDown removes only a folder
    // this test created.
    createdDebugFolder_ = CreateDirectoryA("c:\\qvdebug", nullptr) != 0;
    std::string before;
    // The size before the run marks where this test's lines begin; a missing log counts as size 0.
    errorLogSize_ = qvtest::ReadFileBytes(kErrorLog, &before) ? before.size() : 0;
  }
  void TearDown() override {
    if (createdDebugFolder_) qvtest::RemoveTree("c:\\qvdebug");
    SftpProxy::TearDown();
  }
  // Lines that this test's runs added to the error log.
  Lines NewErrorLogLines() const {
    std::string all;
    Lines lines;
    // A missing log, or one shorter than before, yields no new lines.
    if (!qvtest::ReadFileBytes(kErrorLog, &all) || all.size() < errorLogSize_) return lines;
    std::string added = all.substr(errorLogSize_);
    size_t pos = 0, end;
    while ((end = added.find("\r\n", pos)) != std::string::npos) {
      lines.push_back(added.substr(pos, end - pos));
      pos = end + 2;
    }
    // A tail without CR LF is kept with a prefix, so a missing line end shows up in a comparison.
    if (pos < added.size()) lines.push_back("UNTERMINATED: " + added.substr(pos));
    return lines;
  }
  // "MM/DD/YYYY hh:mm:ss AM (Error); Module [QvPrxSftp.exe]; ThreadID [0x........]; File [...]; message"
  static void ExpectErrorLine(const std::string& line, const std::string& tail) {
    // The stamp takes 22 characters, "MM/DD/YYYY hh:mm:ss AM", and one more character must follow
    // it.
    ASSERT_GE(line.size(), 23u) << line;
    const std::string stamp = line.substr(0, 22);
    // These are the digit positions; 2, 5, 10, 13, 16 and 19 hold the separators checked below.
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 17, 18})
      EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << line;
    EXPECT_TRUE(stamp[2] == '/' && stamp[5] == '/' && stamp[10] == ' ' && stamp[13] == ':' && stamp[16] == ':' &&
                stamp[19] == ' ')
        << line;
    EXPECT_TRUE(stamp.substr(20) == "AM" || stamp.substr(20) == "PM") << line;
    const std::string head = " (Error); Module [QvPrxSftp.exe]; ThreadID [0x";
    ASSERT_EQ(head, line.substr(22, head.size())) << line;
    // id is the index of the thread id's first hex digit, and exactly eight uppercase hex digits
    // must follow.
    size_t id = 22 + head.size();
    ASSERT_GE(line.size(), id + 8) << line;
    for (size_t i = id; i < id + 8; ++i)
      EXPECT_TRUE((line[i] >= '0' && line[i] <= '9') || (line[i] >= 'A' && line[i] <= 'F')) << line;
    // Everything after the thread id, including the proxy's source file reference and the message,
    // must match exactly.
    EXPECT_EQ("]; File [" + tail, line.substr(id + 8)) << line;
  }

  bool createdDebugFolder_ = false;
  size_t errorLogSize_ = 0;
};

TEST_F(SftpProxyGuard, ThrowInConnectIsCaughtAndSkipsTheDownload) {
  Configure({{"connect.result", "0"}, {"throw", "Connect"}});
  std::vector<std::string> f = Fields();
  Run(Join(f));

  // The throw replaces GetResult in the record, yet Close and Release still follow.
  EXPECT_EQ(Concat(SetupCalls(f, 2222, "s3cret", -1),
                   {"38 Connect()", "throw from Connect", "39 Close()", "2 Release() last"}),
            Calls());
  EXPECT_EQ(Concat(ParseLines(f, MaskedEcho(f), "TRUE"),
                   {"QvPrxSftp - Calling SFTP:Connect()...", "m_pSFtp->Connect crashed"}),
            Log());
  // GetResult was never reached, so the code stays at its starting -1.
  EXPECT_EQ("-1\r\n", qvtest::FileText(result_));
  Lines errors = NewErrorLogLines();
  ASSERT_EQ(1u, errors.size());
  ExpectErrorLine(errors[0], "QvPrxSftp.cpp:288]; m_pSFtp->Connect crashed");
}

TEST_F(SftpProxyGuard, ThrowInGetFileIsCaughtAndGivesMinus1) {
  Configure({{"connect.result", "0"}, {"getfile.result", "0"}, {"throw", "GetFile"}, {"protocol_error", "x"}});
  std::vector<std::string> f = Fields();
  Run(Join(f));

  EXPECT_EQ(Concat(SetupCalls(f, 2222, "s3cret", -1),
                   {"38 Connect()", "12 GetResult()",
                    "48 GetFile(\"/home/alice/report.csv\", " + Quoted(local_) + ")", "throw from GetFile",
                    "39 Close()", "2 Release() last"}),
            Calls());
  EXPECT_EQ(Concat(ParseLines(f, MaskedEcho(f), "TRUE"),
                   {"QvPrxSftp - Calling SFTP:Connect()...", "QvPrxSftp - SFTP:Connect finished, result: 0",
                    "QvPrxSftp - Calling SFTP:GetFile( [/home/alice/report.csv], [" + local_ + "] )...",
                    "m_pSFtp->GetFile crashed"}),
            Log());
  EXPECT_EQ("-1\r\n", qvtest::FileText(result_));
  Lines errors = NewErrorLogLines();
  ASSERT_EQ(1u, errors.size());
  ExpectErrorLine(errors[0], "QvPrxSftp.cpp:327]; m_pSFtp->GetFile crashed");
}

TEST_F(SftpProxyGuard, ThrowAfterGetResultKeepsTheCodeThatCameBack) {
  // Inside the download step, after GetResult filled the code: the code stays; the protocol error
  // text stays empty.
  Configure({{"connect.result", "0"}, {"getfile.result", "4"}, {"throw", "GetErrorDescription"}});
  Run(Join(Fields()));
  EXPECT_EQ("4\r\n", qvtest::FileText(result_));
  // A throw inside GetErrorDescription is reported with GetFile's guard message, and it is written
  // to the error log once.
  EXPECT_EQ("m_pSFtp->GetFile crashed", LineFromEnd(Log(), 1));
  Lines errors = NewErrorLogLines();
  ASSERT_EQ(1u, errors.size());
  ExpectErrorLine(errors[0], "QvPrxSftp.cpp:327]; m_pSFtp->GetFile crashed");

  // The throw now comes from GetProtocolError. The code 4 survives the same way, and "gone" never
  // reaches the result file.
  Configure({{"connect.result", "0"}, {"getfile.result", "4"}, {"protocol_error", "gone"}, {"throw", "GetProtocolError"}});
  Run(Join(Fields()));
  EXPECT_EQ("4\r\n", qvtest::FileText(result_));
  EXPECT_EQ("m_pSFtp->GetFile crashed", LineFromEnd(Log(), 1));
}

TEST_F(SftpProxy, PasswordIsNeverLogged) {
  struct Case {
    std::vector<std::string> fields;
    std::string echo;
    std::string passwordLine;
  };
  // Uses its own key bytes, so the scrambled form differs from the one in Fields().
  const std::string scrambled = Scramble("topsecret", 0x10, 0x20, 0x30);
  // Covered: a full init string, an empty password, one ending at the password, a one-character
  // value that is still masked, and one ending before the password, which gives an empty password
  // line.
  std::vector<Case> cases = {
      {{log_, "h", "22", "u", scrambled, "k", "0", "", "", ""}, Join({log_, "h", "22", "u", "********", "k", "0", "", "", ""}), "********"},
      {{log_, "h", "22", "u", "", "k", "0", "", "", ""}, Join({log_, "h", "22", "u", "", "k", "0", "", "", ""}), ""},
      {{log_, "h", "22", "u", scrambled}, Join({log_, "h", "22", "u", "********"}), "********"},
      {{log_, "h", "22", "u", "A"}, Join({log_, "h", "22", "u", "********"}), "********"},
      {{log_, "h", "22", "u"}, Join({log_, "h", "22", "u"}), ""},
  };
  // Connect fails, so the job log holds little beyond the parse lines and the password line is at
  // index 4.
  Configure({{"connect.result", "1"}});
  for (const Case& c : cases) {
    DeleteFileA(log_.c_str());
    Run(Join(c.fields));
    std::string bytes = qvtest::FileText(log_);
    Lines log = LogMessages(bytes);
    ASSERT_GE(log.size(), 5u) << c.echo;
    EXPECT_EQ("QvPrxSftp - Initialized with initstring [" + c.echo + "]", log[0]);
    EXPECT_EQ(FieldLine("Password (encrypted)", c.passwordLine), log[4]);
    // Searching the raw bytes also covers any line that LogMessages would mark as bad.
    EXPECT_EQ(std::string::npos, bytes.find(scrambled)) << "scrambled password in the job log";
  }
  // Neither form reaches the log in a full run either (the component may still write its own lines).
  Configure({{"connect.result", "0"}, {"getfile.result", "0"}, {"protocol_error", ""}});
  DeleteFileA(log_.c_str());
  std::vector<std::string> f = Fields();
  f[4] = scrambled;
  Run(Join(f));
  std::string bytes = qvtest::FileText(log_);
  EXPECT_EQ(std::string::npos, bytes.find(scrambled));
  EXPECT_EQ(std::string::npos, bytes.find("topsecret"));
  // Only the component receives the plain password.
  EXPECT_EQ("27 SetPassword(\"topsecret\")", LineAt(Calls(), 5));
}

TEST_F(SftpProxy, NoJobLogFieldLogsNothingAndTheComponentGetsTheEmptyPath) {
  Configure({{"connect.result", "3"}});
  std::vector<std::string> f = Fields();
  // With no job log path, nothing is logged, yet the component still receives SetLogFile with an
  // empty string.
  f[0] = "";
  Run(Join(f));
  Lines calls = Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ("14 SetLogFile(\"\")", calls[1]);
  EXPECT_FALSE(qvtest::PathExists(log_));
  EXPECT_EQ("3\r\n", qvtest::FileText(result_));
}

TEST_F(SftpProxy, NoResultFileFieldWritesNoResultFile) {
  Configure({{"connect.result", "0"}, {"getfile.result", "0"}, {"getfile.write", "data"}});
  std::vector<std::string> f = Fields();
  f[9] = "";
  Run(Join(f));
  EXPECT_EQ("data", qvtest::FileText(local_));
  EXPECT_FALSE(qvtest::PathExists(result_));
  // Close second to last shows the run finished normally, with Release last.
  EXPECT_EQ("39 Close()", LineFromEnd(Calls(), 2));
}

TEST_F(SftpProxy, BytesAbove127CrossTheBoundaryInTheAnsiCodePage) {
  // Into the component: each byte becomes the ANSI code page's wide character. Back: the protocol
  // error text is turned into ANSI bytes; a character the code page lacks becomes its default.
  const std::string host = "h\xF4te-\xE9t\xE9";
  const std::string user = "\xC5sa \x80";
  const std::string password = "p\xE4ss\xFF";
  const std::string remote = "/d\xE4ta/\xFC" "ber.txt";
  const std::string local = dir_ + "l\xF6kal.bin";
  const std::string protocolText = "\xE9\x80\xFC!";  // raw ANSI bytes in the stand-in's config
  const std::string description = "\xFC\x80\xE9 end";
  Configure({{"connect.result", "0"}, {"getfile.result", "2"}, {"protocol_error", protocolText},
             {"description", description}, {"getfile.write", "x"}});
  std::vector<std::string> f = Fields();
  f[1] = host;
  f[3] = user;
  // Key bytes above 0x7F and a 0xFF password byte check that unscrambling handles high bytes; the
  // component must receive the plain password.
  f[4] = Scramble(password, 0x01, 0xFE, 0x80);
  f[7] = remote;
  f[8] = local;
  Run(Join(f));

  Lines calls = Calls();
  ASSERT_GE(calls.size(), 11u);
  EXPECT_EQ("21 SetHost(" + Quoted(host) + ")", calls[2]);
  EXPECT_EQ("25 SetUser(" + Quoted(user) + ")", calls[4]);
  EXPECT_EQ("27 SetPassword(" + Quoted(password) + ")", calls[5]);
  // The remote path is passed as read. Because it holds no blanks, trimming does not change it.
  EXPECT_EQ("48 GetFile(" + Quoted(remote) + ", " + Quoted(local) + ")", calls[10]);
  if (GetACP() == 1252) {
    EXPECT_EQ("21 SetHost(\"h\\u00f4te-\\u00e9t\\u00e9\")", calls[2]);
    EXPECT_EQ("25 SetUser(\"\\u00c5sa \\u20ac\")", calls[4]);
  }
  EXPECT_EQ("x", qvtest::FileText(local)) << "the component found the local path";
  // The protocol error text comes back as the same ANSI bytes that were configured.
  EXPECT_EQ("2||" + protocolText + "\r\n", qvtest::FileText(result_));
  EXPECT_EQ("QvPrxSftp - SFTP:GetFile finished, result: 2 (" + description + ")", LineFromEnd(Log(), 2));
  EXPECT_EQ("QvPrxSftp - SFTP:GetFile Protocol Error: " + protocolText, LineFromEnd(Log(), 1));
  EXPECT_EQ(FieldLine("Host", host), LineAt(Log(), 1));
}

TEST_F(SftpProxy, ReturnedCharacterOutsideTheCodePageBecomesItsDefaultCharacter) {
  const std::wstring wide = L"\u00E9\u4E2D!";
  Configure({{"connect.result", "0"}, {"getfile.result", "6"}, {"protocol_error.utf16", "00e9 4e2d 0021"}});
  Run(Join(Fields()));
  // The expected bytes come from the same conversion, so any character the code page lacks becomes
  // its default character.
  char ansi[16] = {0};
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
  EXPECT_EQ("6||" + std::string(ansi) + "\r\n", qvtest::FileText(result_));
  if (GetACP() == 1252) {
    EXPECT_EQ("6||\xE9?!\r\n", qvtest::FileText(result_));
  }
}

}  // namespace
