// QvPrxFtps.exe end to end under Wine against the local FTPS servers of ftps-server.sh: its result
// file and job log, byte for byte where the text is the system's own, and the files it downloads.
#include <windows.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "FtpsTestEnv.h"
#include "TestSupport.h"

using ftpstest::Env;
using ftpstest::Join;
using ftpstest::LogMessages;
using ftpstest::Scramble;
using ftpstest::ServedPath;
using qvtest::FileText;
using qvtest::PathExists;

namespace {

// kSep is the separator the client writes around its session trace. kMissing matches what FileText
// returns for an absent file, so an empty path field and an unwritten file compare alike.
const char kSep[] = "---------------------------------------------------";
const char kMissing[] = "<missing>";

// The catalogue texts kept apart from the code under test, so expected result lines are built
// independently of it.
std::string CatalogueText(long code) {
  switch (code) {
    case 0: return "Success";
    case 22880: return "Could not canonify the path name";
    case 22881: return "Unable to resolve hostname to IP-address";
    case 22882: return "Unable to connect to host";
    case 22883: return "Access denied when trying to access the file";
    case 22884: return "Could not find the file specified";
    case 22885: return "Operation timed out";
    case 22886: return "One or more errors were found in the Secure Sockets Layer (SSL) certificate sent by the server.";
    case 22887: return "Write error";
    case 22888: return "Unknown Curl error";
    default: return "Generic Error";
  }
}

// The system code for a libcurl code, as the client maps it.
long Mapped(int curlCode) {
  // The same table as in the client test; both copies and the client's mapping must change
  // together.
  switch (curlCode) {
    case 0: return 0;
    case 3: return 22880;
    case 6: return 22881;
    case 7: return 22882;
    case 9: case 67: return 22883;
    case 78: return 22884;
    case 28: return 22885;
    case 58: case 59: case 60: case 64: return 22886;
    case 23: return 22887;
    default: return 22888;
  }
}

// Field20 gives a parse line: two blanks, the label padded or cut to 20 characters, then ":
// [value]". For example, Field20("Port", "21") gives "Port" plus 16 blanks before ": [21]".
std::string Field20(const char* label, const std::string& value) {
  char buf[64];
  snprintf(buf, sizeof buf, "  %-20.20s: [", label);
  return buf + value + "]";
}

// Field24 is the session trace's form: no indent, and the label padded or cut to 24 characters.
std::string Field24(const char* label, const std::string& value) {
  char buf[64];
  snprintf(buf, sizeof buf, "%-24.24s: [", label);
  return buf + value + "]";
}

// Joins fields with "||", the separator of the init string; e.g. {"a", "", "b"} gives "a||||b", so
// an empty field keeps its place.
std::string Join4(const std::vector<std::string>& fields) {
  std::string s;
  for (size_t i = 0; i < fields.size(); ++i) s += (i ? "||" : "") + fields[i];
  return s;
}

// One run of the program: the ten fields and what the run left behind.
struct Job {
  std::string dir;
  std::vector<std::string> fields;
  std::string init;  // the command line after the program name
  std::string result, log;
  std::vector<std::string> messages;  // log without time stamps and without libcurl's lines
  std::vector<std::string> curlLines;
  bool ran = false;

  // The default job downloads /small.txt from the good server with the name check on, keeping log,
  // download and result file in the job's own temporary folder. Tests change single fields before
  // Run. Field 4 carries the password scrambled.
  Job() : dir(qvtest::MakeTempDir("ftps")) {
    const ftpstest::ServerEnv& env = Env();
    fields = {dir + "job.log", "127.0.0.1", std::to_string(env.good), env.user, Scramble(env.password),
              "1", "0", "/small.txt", dir + "local.bin", dir + "result.txt"};
  }
  // The folder is removed when the job goes away, so Run reads every file the program left while
  // the job still exists.
  ~Job() { qvtest::RemoveTree(dir); }

  // Message i of the log; a short log gives a text that fails the comparison readably.
  std::string Message(size_t i) const {
    return i < messages.size() ? messages[i] : "<missing line " + std::to_string(i) + ">";
  }
  std::string LastMessage() const { return messages.empty() ? "<missing last line>" : messages.back(); }

  std::string& logPath() { return fields[0]; }
  std::string& localPath() { return fields[8]; }
  std::string& resultPath() { return fields[9]; }

  void Run() { RunLine(Join4(fields)); }
  // Records the command line, runs the program with a three-minute limit, then reads the result
  // file and the log. An empty path field reads as kMissing without touching the disk. libcurl's
  // texts, tagged "[SSL-CONN] ", go to curlLines because their wording is libcurl's; everything
  // else goes to messages.
  void RunLine(const std::string& line) {
    init = line;
    qvtest::RunResult r = qvtest::RunProgram("QvPrxFtps.exe", init, 180000);
    // ran is false if the program did not start or timed out, so tests can stop before comparing
    // files that were never written.
    ran = r.started && !r.timedOut;
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(0u, r.exitCode);
    result = resultPath().empty() ? kMissing : FileText(resultPath());
    log = logPath().empty() ? kMissing : FileText(logPath());
    messages.clear();
    curlLines.clear();
    if (log == kMissing) return;
    for (std::string& m : LogMessages(log)) {
      if (m.compare(0, 11, "[SSL-CONN] ") == 0) {
        curlLines.push_back(m);
      } else {
        // The write-data pointer differs from run to run; masking its eight hex digits lets the
        // whole log be compared with fixed text.
        static const std::regex address("CURLOPT_WRITEDATA, 0x[0-9A-F]{8}\\)");
        messages.push_back(std::regex_replace(m, address, "CURLOPT_WRITEDATA, 0x********)"));
      }
    }
  }
};

// The job's own ten lines after parsing.
std::vector<std::string> ParseLines(const std::string& echo, const std::string& host, const std::string& port,
                                    const std::string& user, bool password, bool fullRead, bool accept,
                                    const std::string& remote, const std::string& local,
                                    const std::string& res) {
  // The echo line shows the raw command line. The password line shows eight stars whenever a
  // password was given, whatever its length, and stays empty otherwise.
  return {"QvPrxFtps - Initialized with Initstring [" + echo + "]",
          Field20("Host", host),
          Field20("Port", port),
          Field20("User", user),
          Field20("Password (encrypted)", password ? "********" : ""),
          Field20("FullRead", fullRead ? "TRUE" : "FALSE"),
          Field20("Accept Host Key", accept ? "TRUE" : "FALSE"),
          Field20("Remote Full File", remote),
          Field20("Local Full File", local),
          Field20("Res File", res)};
}

// The client's session trace, without libcurl's lines, for a session that got as far as the transfer.
std::vector<std::string> SessionLines(const std::string& host, int port, const std::string& user,
                                      bool acceptAll, const std::string& remote, const char* local,
                                      const std::string& url, long code, long bytes) {
  // The trace up to the setopt calls is the same for every session that reaches the transfer.
  // VERIFYHOST is 0 or 2 as acceptAll says. Only code 0 adds the closing block, and the byte count
  // only when a local file was asked for. After a failure the trace ends here and the result lines
  // follow.
  std::vector<std::string> l = {" <LF> " + std::string(kSep),
                                "Starting new FTPS session (ReadFile)",
                                Field24("Curl Initialized", "yes"),
                                Field24("HostName/IP", host),
                                Field24("TCP port number", std::to_string(port)),
                                Field24("User account", user),
                                Field24("Accept all cert", acceptAll ? "yes" : "no"),
                                Field24("Filename (local)", remote),
                                Field24("Filename (destination)", local ? local : "None (check existence only)"),
                                Field24("FTPS URL", url),
                                Field24("FTPS UserName", user),
                                Field24("FTPS Password", "********"),
                                kSep,
                                "curl_easy_setopt(CURLOPT_UPLOAD): [0]",
                                "curl_easy_setopt(CURLOPT_URL): [0]",
                                "curl_easy_setopt(CURLOPT_USERNAME): [0]",
                                "curl_easy_setopt(CURLOPT_PASSWORD): [0]",
                                "curl_easy_setopt(CURLOPT_WRITEFUNCTION): [0]",
                                local ? "curl_easy_setopt(CURLOPT_WRITEDATA, 0x********): [0]"
                                      : "curl_easy_setopt(CURLOPT_WRITEDATA, NULL): [0]",
                                acceptAll ? "curl_easy_setopt(CURLOPT_SSL_VERIFYHOST, 0): [0]"
                                          : "curl_easy_setopt(CURLOPT_SSL_VERIFYHOST, 2): [0]"};
  if (code == 0) {
    l.push_back(kSep);
    l.push_back("FTPS session ended, resultcode: 0 (n/a)");
    if (local) l.push_back("Number of bytes transferred: " + std::to_string(bytes));
    l.push_back(kSep);
  }
  return l;
}

// The log's last two lines: the result with its catalogue message, then the protocol error, which
// is "n/a" on success and libcurl's text on failure.
std::vector<std::string> ResultLines(long code, const std::string& protocolError) {
  return {"QvPrxFtps - FTPS:GetFile finished, result: " + std::to_string(code) + " (Error #" +
              std::to_string(code) + ": " + CatalogueText(code) + ")",
          "QvPrxFtps - FTPS:GetFile Protocol Error: " + protocolError};
}

// The result file holds the code, then "||" and the text when there is one, ending in CR LF. A
// blank remote path gives just "-1\r\n".
std::string ResultFile(long code, const std::string& text) {
  return std::to_string(code) + (text.empty() ? "" : "||" + text) + "\r\n";
}

std::string CurlText(int curlCode) { return curl_easy_strerror(static_cast<CURLcode>(curlCode)); }

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// No trace of the password, plain or scrambled, in anything the job wrote.
void ExpectNoPassword(const Job& job, const std::string& plain) {
  // Both forms are searched in the log and the result file, since either could leak through the
  // echo or an error text.
  std::string scrambled = Scramble(plain);
  for (const std::string* text : {&job.log, &job.result}) {
    EXPECT_EQ(std::string::npos, text->find(plain)) << *text;
    EXPECT_EQ(std::string::npos, text->find(scrambled)) << *text;
  }
}

class FtpsProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Env().loaded) << "the FTPS test servers are not running (ftps_server_start)";
  }
};

// ---- outcomes of a transfer ----------------------------------------------------------------------------

enum Server { GOOD, WRONGNAME, UNTRUSTED, PLAIN, CLOSED };
// TEMP writes into the job folder, MISSING_FOLDER points into a folder that does not exist, and
// EMPTY_FIELD leaves the local path blank.
enum Dest { TEMP, MISSING_FOLDER, EMPTY_FIELD };

// One outcome per row: the server and host to reach, the remote path, the full-read and accept
// fields as raw text, where the download goes, the password, the libcurl code expected and the
// served file the download must match.
struct TransferCase {
  const char* name;
  Server server;
  const char* host;
  const char* remote;
  const char* fullRead;
  const char* accept;  // field 6
  Dest dest;
  const char* password;  // nullptr: the account's password
  int curlCode;          // what libcurl reports
  const char* served;    // the file the download must equal; nullptr: no local file
};

// The expected libcurl code sets the result through Mapped; e.g. a missing file gives 78, which
// maps to 22884. The accept field turns the name check off for any text but "0" and empty, so " 0"
// turns it off. With the check off, a wrong-name certificate still downloads, but an untrusted
// chain fails with 60 either way.
const TransferCase kTransferCases[] = {
    {"DownloadSmall", GOOD, "127.0.0.1", "/small.txt", "1", "0", TEMP, nullptr, 0, "small.txt"},
    {"DownloadMultiMegabyte", GOOD, "127.0.0.1", "/big.bin", "1", "0", TEMP, nullptr, 0, "big.bin"},
    {"DownloadByHostNameWithoutSlash", GOOD, "localhost", "folder/inner.txt", "1", "0", TEMP, nullptr, 0,
     "folder/inner.txt"},
    {"DownloadEmptyFileLeavesEmptyFile", GOOD, "127.0.0.1", "/empty.bin", "1", "0", TEMP, nullptr, 0,
     "empty.bin"},
    {"CheckPresentFile", GOOD, "127.0.0.1", "/big.bin", "0", "0", TEMP, nullptr, 0, nullptr},
    {"CheckEmptyFile", GOOD, "127.0.0.1", "/empty.bin", "0", "0", TEMP, nullptr, 0, nullptr},
    {"CheckMissingFile", GOOD, "127.0.0.1", "/missing.txt", "0", "0", TEMP, nullptr, 78, nullptr},
    {"CheckFileInMissingFolder", GOOD, "127.0.0.1", "/no-folder/small.txt", "0", "0", TEMP, nullptr, 9,
     nullptr},
    {"DownloadMissingFile", GOOD, "127.0.0.1", "/missing.txt", "1", "0", TEMP, nullptr, 78, nullptr},
    {"WrongPassword", GOOD, "127.0.0.1", "/small.txt", "1", "0", TEMP, "wrong password", 67, nullptr},
    {"ClosedPort", CLOSED, "127.0.0.1", "/small.txt", "1", "0", TEMP, nullptr, 7, nullptr},
    {"UnknownHostName", GOOD, "qv-no-such-host.invalid", "/small.txt", "1", "0", TEMP, nullptr, 6, nullptr},
    {"ServerWithoutTls", PLAIN, "127.0.0.1", "/small.txt", "1", "0", TEMP, nullptr, 64, nullptr},
    {"WrongNameCheckOn", WRONGNAME, "127.0.0.1", "/small.txt", "1", "0", TEMP, nullptr, 60, nullptr},
    {"WrongNameEmptyFieldKeepsCheckOn", WRONGNAME, "127.0.0.1", "/small.txt", "1", "", TEMP, nullptr, 60,
     nullptr},
    {"WrongNameCheckOff", WRONGNAME, "127.0.0.1", "/small.txt", "1", "1", TEMP, nullptr, 0, "small.txt"},
    {"WrongNameAnyOtherTextTurnsCheckOff", WRONGNAME, "localhost", "/small.txt", "0", " 0", TEMP, nullptr, 0,
     nullptr},
    {"UntrustedChainCheckOn", UNTRUSTED, "127.0.0.1", "/small.txt", "1", "0", TEMP, nullptr, 60, nullptr},
    {"UntrustedChainCheckOff", UNTRUSTED, "127.0.0.1", "/small.txt", "1", "yes", TEMP, nullptr, 60, nullptr},
    {"DestinationInMissingFolder", GOOD, "127.0.0.1", "/small.txt", "1", "0", MISSING_FOLDER, nullptr, 23,
     nullptr},
    {"DestinationFieldEmpty", GOOD, "127.0.0.1", "/small.txt", "1", "0", EMPTY_FIELD, nullptr, 23, nullptr},
    {"UrlThatLibcurlRejects", GOOD, "bad host", "/small.txt", "1", "0", TEMP, nullptr, 3, nullptr},
};

class FtpsTransfer : public FtpsProxy, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(FtpsTransfer, ResultFileJobLogAndLocalFile) {
  const TransferCase& c = GetParam();
  const ftpstest::ServerEnv& env = Env();
  // The server enum picks the port; CLOSED falls through to the port nothing listens on.
  int port = c.server == GOOD ? env.good : c.server == WRONGNAME ? env.wrongName
           : c.server == UNTRUSTED ? env.untrusted : c.server == PLAIN ? env.plain : env.closed;
  std::string plain = c.password ? c.password : env.password;
  Job job;
  job.fields[1] = c.host;
  job.fields[2] = std::to_string(port);
  // The field is scrambled from plain every time, so the wrong-password case sends a valid
  // scrambling of the wrong text.
  job.fields[4] = Scramble(plain);
  job.fields[5] = c.fullRead;
  job.fields[6] = c.accept;
  job.fields[7] = c.remote;
  if (c.dest == MISSING_FOLDER) job.localPath() = job.dir + "no-such-folder\\local.bin";
  if (c.dest == EMPTY_FIELD) job.localPath() = "";
  // Left by an earlier run: the job deletes both before it starts.
  ASSERT_TRUE(qvtest::WriteFileBytes(job.resultPath(), "old result"));
  // The stale local file lets the check at the end tell a file the job removed from one it never
  // wrote.
  if (c.dest == TEMP) {
    ASSERT_TRUE(qvtest::WriteFileBytes(job.localPath(), "old local file"));
  }
  job.Run();
  ASSERT_TRUE(job.ran);

  long code = Mapped(c.curlCode);
  // On success the protocol error is "n/a"; otherwise it is libcurl's text for the expected code.
  std::string text = c.curlCode == 0 ? "n/a" : CurlText(c.curlCode);
  EXPECT_EQ(ResultFile(code, text), job.result);

  // These follow the program's reading of fields 5 and 6: only an exact "1" downloads, and only
  // "0" or empty keeps the name check on.
  bool download = std::string(c.fullRead) == "1";
  bool acceptAll = std::string(c.accept) != "0" && c.accept[0] != '\0';
  std::string served = c.served ? FileText(ServedPath(c.served)) : "";
  // A download must equal the served file. In a failing or check-only case with a temp
  // destination, no local file may remain, neither the old one nor a partial one.
  if (c.served) {
    EXPECT_EQ(served.size(), FileText(job.localPath()).size());
    EXPECT_TRUE(FileText(job.localPath()) == served) << "the download differs from " << c.served;
  } else if (c.dest == TEMP) {
    EXPECT_FALSE(PathExists(job.localPath())) << "local file left: " << FileText(job.localPath());
  }

  std::string url = std::string("ftp://") + c.host + ":" + std::to_string(port) +
                    (c.remote[0] == '/' ? "" : "/") + c.remote;
  // The expected log is the parse lines, the call line, the session trace and the result lines.
  // SessionLines gets a null local path for checks, which selects its NULL write-data line and
  // drops the byte count.
  std::vector<std::string> expected = Concat(
      Concat(ParseLines(job.init, c.host, std::to_string(port), env.user, true, download, acceptAll, c.remote,
                        job.localPath(), job.resultPath()),
             {"QvPrxFtps - Calling FTPS:GetFile( [" + std::string(c.remote) + "], [" + job.localPath() +
              "] )..."}),
      Concat(SessionLines(c.host, port, env.user, acceptAll, c.remote,
                          download ? job.localPath().c_str() : nullptr, url, code,
                          static_cast<long>(served.size())),
             ResultLines(code, text)));
  // The echo shows the password field masked.
  std::vector<std::string> f = job.fields;
  // The echo is rebuilt from the fields with the password masked, because job.init holds the
  // scrambled password.
  f[4] = "********";
  expected[0] = "QvPrxFtps - Initialized with Initstring [" + Join4(f) + "]";
  EXPECT_EQ(Join(expected), Join(job.messages));
  // libcurl must log something, but none of its lines may be about encrypted or decrypted data.
  EXPECT_FALSE(job.curlLines.empty()) << "libcurl's own texts reach the log";
  for (const std::string& l : job.curlLines) {
    EXPECT_EQ(std::string::npos, l.find("encrypted data")) << l;
    EXPECT_EQ(std::string::npos, l.find("decrypted data")) << l;
  }
  ExpectNoPassword(job, plain);
}

// Each instance is named after its row, so a failure names the outcome.
INSTANTIATE_TEST_SUITE_P(Cases, FtpsTransfer, ::testing::ValuesIn(kTransferCases),
                         [](const ::testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

// A disk that fills up: whether the bytes fail on their way (a multi-megabyte file) or only when the
// file is closed (a small file still in the stream's buffer), the download is no success.
TEST_F(FtpsProxy, FullDiskIsAWriteError) {
  if (Env().fullDir.empty()) GTEST_SKIP() << "no full file system could be mounted for this test";
  // A big file fails while bytes stream; a small one may only fail when its buffer is flushed at
  // close. Both must give 22887 with libcurl's text for code 23, and no successful end in the log.
  for (const char* remote : {"/big.bin", "/small.txt"}) {
    SCOPED_TRACE(remote);
    Job job;
    job.fields[7] = remote;
    job.localPath() = Env().fullDir + "local.bin";
    job.Run();
    EXPECT_EQ(ResultFile(22887, CurlText(23)), job.result);
    EXPECT_EQ(std::string::npos, job.log.find("FTPS session ended, resultcode: 0")) << job.log;
    // The file is removed so the first pass's output does not stay on the shared full file system
    // for the second.
    DeleteFileA(job.localPath().c_str());
  }
}

// ---- a server that breaks the data connection ------------------------------------------------------------

// The result of a download whose data connection the server breaks.
void ExpectFailureReported(const char* remote, std::string* result = nullptr) {
  Job job;
  job.fields[2] = std::to_string(Env().drop);
  job.fields[7] = std::string("/") + remote;
  job.Run();
  // The result is handed out before the asserts, so the caller gets it even when an assert ends
  // this helper early.
  if (result) *result = job.result;
  ASSERT_TRUE(job.ran);
  // At least seven bytes: a five-digit code plus CR LF.
  ASSERT_GE(job.result.size(), 7u) << job.result;
  long code = atol(job.result.c_str());
  EXPECT_GE(code, 22880) << job.result;
  EXPECT_LE(code, 22888) << job.result;
  // The text is libcurl's own for a code that maps to the reported one.
  bool matched = false;
  // The exact libcurl code can vary, so any code from 1 to 99 whose mapping and text both match
  // the result is accepted; e.g. 22888 with code 18's text matches at curl = 18.
  for (int curl = 1; curl < 100 && !matched; ++curl) {
    matched = Mapped(curl) == code && job.result == ResultFile(code, CurlText(curl));
  }
  EXPECT_TRUE(matched) << job.result;
  EXPECT_EQ(std::string::npos, job.log.find("FTPS session ended, resultcode: 0")) << job.log;
  EXPECT_NE(std::string::npos, job.log.find("FTPS:GetFile finished, result: " + std::to_string(code)));
}

class FtpsBrokenTransfer : public FtpsProxy, public ::testing::WithParamInterface<const char*> {};

TEST_P(FtpsBrokenTransfer, NeverReportsSuccess) { ExpectFailureReported(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Servers, FtpsBrokenTransfer,
                         ::testing::Values("reset-426.bin", "reset-226.bin", "close-226.bin", "ctrl-drop.bin"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n;
                           // The test name is the file name up to its dot, with non-alphanumerics
                           // made underscores; e.g. "reset-426.bin" gives "reset_426".
                           for (const char* p = info.param; *p && *p != '.'; ++p) n += isalnum(*p) ? *p : '_';
                           return n;
                         });

// No size told and no TLS close: only the false 226 says the file is whole, and it is not.
TEST_F(FtpsProxy, TruncatedWithoutSizeOrTlsCloseIsAFailure) {
  std::string result;
  ExpectFailureReported("nosize-226.bin", &result);
  // Code 18 is not in the table, so Mapped(18) is 22888.
  EXPECT_EQ(ResultFile(Mapped(18), CurlText(18)), result);
}

// Servers may end a whole download without TLS close once its size is known, or without any size
// when they close TLS properly: both stay successes with every byte.
TEST_F(FtpsProxy, WholeDownloadsEndedEitherWaySucceed) {
  // The served files repeat one 256-byte pattern up to 1 MiB; byte i is (i*7+3) & 0xFF, e.g. i =
  // 40 gives 283 & 0xFF = 27.
  std::string pattern;
  for (int i = 0; i < 256; ++i) pattern += static_cast<char>((i * 7 + 3) & 0xFF);
  std::string served;
  while (served.size() < 1024 * 1024) served += pattern;
  for (const char* remote : {"whole-noclose.bin", "whole-nosize.bin"}) {
    SCOPED_TRACE(remote);
    Job job;
    job.fields[2] = std::to_string(Env().drop);
    job.fields[7] = std::string("/") + remote;
    job.Run();
    ASSERT_TRUE(job.ran);
    EXPECT_EQ(ResultFile(0, "n/a"), job.result) << job.log;
    std::string got = FileText(job.localPath());
    EXPECT_EQ(served.size(), got.size());
    EXPECT_TRUE(got == served);
    // 1048576 is the size of the 1 MiB file built above.
    EXPECT_NE(std::string::npos, job.log.find("Number of bytes transferred: 1048576")) << job.log;
  }
}

// ---- fields of the init string ---------------------------------------------------------------------------

struct PortCase {
  const char* name;
  std::string field;
  std::string logged;
  int used;
};

// The field is read as leading blanks and then digits, stopping at the first other character.
// Empty, zero, negative and non-numeric input fall back to 21. The parse line shows the number as
// read, but the session keeps only its low 16 bits, so good + 65536 is logged as is and still
// reaches the good server.
TEST_F(FtpsProxy, PortFieldVariants) {
  int good = Env().good;
  const PortCase cases[] = {
      {"empty", "", "21", 21},
      {"zero", "0", "21", 21},
      {"negative", "-5", "21", 21},
      {"letters", "abc", "21", 21},
      {"blanks before digits, letters after", "  " + std::to_string(good) + "x", std::to_string(good), good},
      {"above 65535 keeps its low 16 bits", std::to_string(good + 65536), std::to_string(good + 65536), good},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.name);
    Job job;
    job.fields[2] = c.field;
    // Full read is off, so success needs only the check and no download.
    job.fields[5] = "0";
    job.Run();
    // Messages count from the echo at 0: 2 is the port parse line, 15 the session's TCP port and
    // 20 its URL.
    EXPECT_EQ(Field20("Port", c.logged), job.Message(2));
    EXPECT_EQ(Field24("TCP port number", std::to_string(c.used)), job.Message(15));
    EXPECT_EQ(Field24("FTPS URL", "ftp://127.0.0.1:" + std::to_string(c.used) + "/small.txt"),
              job.Message(20));
    // Only ports that reach the good server can succeed; the others try port 21.
    if (c.used == good) {
      EXPECT_EQ(ResultFile(0, "n/a"), job.result);
    }
  }
}

TEST_F(FtpsProxy, OnlyExactlyOneDownloads) {
  // Full read must be exactly "1". "TRUE", "01", a blank before or after it, or empty all mean
  // check only, so no local file appears and the write data is NULL.
  const char* checks[] = {"TRUE", "01", " 1", "", "1 "};
  for (const char* f : checks) {
    SCOPED_TRACE(std::string("full read [") + f + "]");
    Job job;
    job.fields[5] = f;
    job.Run();
    EXPECT_EQ(ResultFile(0, "n/a"), job.result);
    EXPECT_FALSE(PathExists(job.localPath()));
    EXPECT_EQ(Field20("FullRead", "FALSE"), job.Message(5));
    EXPECT_NE(std::string::npos, job.log.find("curl_easy_setopt(CURLOPT_WRITEDATA, NULL): [0]"));
  }
}

TEST_F(FtpsProxy, InitStringInQuotesReadsAsWithout) {
  // A reference run without quotes. Each quoted variant must log the same messages once both job
  // folders are replaced by a placeholder.
  Job plain;
  plain.Run();
  // The quote pairs: one around the line, a triple quote at the end, and only a trailing quote.
  const char* wrappers[][2] = {{"\"", "\""}, {"\"", "\"\"\""}, {"", "\""}};
  for (auto& w : wrappers) {
    SCOPED_TRACE(std::string(w[0]) + "..." + w[1]);
    Job job;
    job.RunLine(w[0] + Join4(job.fields) + w[1]);
    EXPECT_EQ(ResultFile(0, "n/a"), job.result);
    EXPECT_EQ(FileText(ServedPath("small.txt")), FileText(job.localPath()));
    ASSERT_EQ(plain.messages.size(), job.messages.size()) << job.log;
    // The echo shows the line as received; the rest reads as without the quotes.
    std::vector<std::string> f = job.fields;
    f[4] = "********";
    EXPECT_EQ("QvPrxFtps - Initialized with Initstring [" + std::string(w[0]) + Join4(f) + w[1] + "]",
              job.Message(0));
    for (size_t i = 1; i < job.messages.size(); ++i) {
      std::string a = plain.messages[i], b = job.messages[i];
      for (std::string* s : {&a, &b}) {
        // Each job has its own folder, so both folder paths are replaced with "<dir>\" in both
        // texts before the comparison.
        for (const std::string* dir : {&plain.dir, &job.dir}) {
          size_t p;
          while ((p = s->find(*dir)) != std::string::npos) s->replace(p, dir->size(), "<dir>\\");
        }
      }
      EXPECT_EQ(a, b);
    }
  }
}

TEST_F(FtpsProxy, QuoteInsideStaysPartOfTheField) {
  Job job;
  std::vector<std::string> f = job.fields;
  f[1] = "\"127.0.0.1";
  job.RunLine("\"" + Join4(f) + "\"");
  EXPECT_EQ(Field20("Host", "\"127.0.0.1"), job.Message(1));
  EXPECT_NE(ResultFile(0, "n/a"), job.result);
}

// A remote path of only blanks and tabs stops the job after parsing. The result is "-1" with no
// text, there is no session trace, and the old local file is gone.
TEST_F(FtpsProxy, BlankRemotePathRunsNoTransfer) {
  Job job;
  job.fields[7] = " \t ";
  ASSERT_TRUE(qvtest::WriteFileBytes(job.localPath(), "old"));
  ASSERT_TRUE(qvtest::WriteFileBytes(job.resultPath(), "old"));
  job.Run();
  EXPECT_EQ("-1\r\n", job.result);
  EXPECT_FALSE(PathExists(job.localPath()));
  std::vector<std::string> f = job.fields;
  f[4] = "********";
  EXPECT_EQ(Join(ParseLines(Join4(f), "127.0.0.1", std::to_string(Env().good), Env().user, true, true, false,
                            " \t ", job.localPath(), job.resultPath())),
            Join(job.messages));
}

// The parse line shows the field untouched, while the call uses it with blanks and tabs trimmed at
// both ends.
TEST_F(FtpsProxy, RemotePathIsTrimmedAfterItIsLogged) {
  Job job;
  job.fields[7] = " \t/small.txt  ";
  job.Run();
  EXPECT_EQ(ResultFile(0, "n/a"), job.result);
  EXPECT_EQ(FileText(ServedPath("small.txt")), FileText(job.localPath()));
  EXPECT_EQ(Field20("Remote Full File", " \t/small.txt  "), job.Message(7));
  EXPECT_EQ("QvPrxFtps - Calling FTPS:GetFile( [/small.txt], [" + job.localPath() + "] )...", job.Message(10));
}

// With no result field the job still downloads and logs, and no result file appears in the folder.
TEST_F(FtpsProxy, EmptyResultFieldWritesNoResultFile) {
  Job job;
  job.resultPath() = "";
  job.Run();
  EXPECT_EQ(FileText(ServedPath("small.txt")), FileText(job.localPath()));
  EXPECT_EQ(Field20("Res File", ""), job.Message(9));
  EXPECT_EQ("QvPrxFtps - FTPS:GetFile Protocol Error: n/a", job.LastMessage());
  // Nothing but the log and the download in the folder.
  EXPECT_EQ(kMissing, FileText(job.dir + "result.txt"));
}

// With no log field the folder holds only the download and the result file, so no log was written
// there.
TEST_F(FtpsProxy, EmptyJobLogFieldLogsNothing) {
  Job job;
  job.logPath() = "";
  job.Run();
  EXPECT_EQ(ResultFile(0, "n/a"), job.result);
  EXPECT_EQ(FileText(ServedPath("small.txt")), FileText(job.localPath()));
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((job.dir + "*").c_str(), &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  std::vector<std::string> names;
  do {
    if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..")) names.push_back(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  EXPECT_EQ("local.bin\nresult.txt\n", Join(names));
}

// Only the log and host are given: the port defaults to 21, the other fields to empty or FALSE,
// and the job stops after the parse lines.
TEST_F(FtpsProxy, MissingFieldsTakeTheirDefaults) {
  Job job;
  std::string line = job.logPath() + "||127.0.0.1";
  job.RunLine(line);
  EXPECT_EQ(Join(ParseLines(line, "127.0.0.1", "21", "", false, false, false, "", "", "")), Join(job.messages));
}

// Fields after the tenth must not disturb parsing or the transfer.
TEST_F(FtpsProxy, FieldsAfterTheTenthAreIgnored) {
  Job job;
  job.fields.push_back("extra");
  job.fields.push_back("more");
  job.Run();
  EXPECT_EQ(ResultFile(0, "n/a"), job.result);
  EXPECT_EQ(FileText(ServedPath("small.txt")), FileText(job.localPath()));
}

// An empty password shows as empty, and any other length as eight stars, in the parse line, the
// session trace and the echo. The scrambled form must not reach the log. Every case fails the
// login with 67, which maps to 22883.
TEST_F(FtpsProxy, PasswordIsMaskedWhateverItsLength) {
  struct {
    const char* name;
    std::string field;
    std::string shown;
  } cases[] = {{"empty", "", ""}, {"short", Scramble("a"), "********"}, {"long", Scramble(std::string(40, 'p')), "********"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Job job;
    job.fields[4] = c.field;
    job.fields[5] = "0";
    job.Run();
    EXPECT_EQ(Field20("Password (encrypted)", c.shown), job.Message(4));
    EXPECT_EQ(Field24("FTPS Password", c.shown), job.Message(22));
    std::vector<std::string> f = job.fields;
    f[4] = c.shown;
    EXPECT_EQ("QvPrxFtps - Initialized with Initstring [" + Join4(f) + "]", job.Message(0));
    if (!c.field.empty()) {
      EXPECT_EQ(std::string::npos, job.log.find(c.field));
    }
    // No login without the right password.
    EXPECT_EQ(ResultFile(22883, CurlText(67)), job.result);
  }
}

}  // namespace
