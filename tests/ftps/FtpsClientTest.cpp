// CQvcFtps in process: the result mapping, the callbacks libcurl calls, the URL it builds and the
// sessions it runs against the local FTPS servers.
#include <windows.h>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FtpsTestEnv.h"
#include "QvcFtps.h"
#include "TestSupport.h"

using ftpstest::Env;
using ftpstest::Join;
using ftpstest::LogMessages;
using ftpstest::ServedPath;
using qvtest::FileText;

namespace {

// libcurl's own text for a result code; the client is expected to keep exactly this text as its
// last error.
std::string CurlText(int code) { return curl_easy_strerror(static_cast<CURLcode>(code)); }

// Each test gets a fresh temporary folder, removed in TearDown, so a log or download from one test
// never feeds another.
class FtpsClient : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = qvtest::MakeTempDir("ftpsclient"); }
  void TearDown() override { qvtest::RemoveTree(dir_); }

  // A client set up for the good server, logging into dir_\client.log.
  void Configure(CQvcFtps& ftps, int port = 0) {
    // Configure does not call Init; live sessions call Init first, and
    // SessionWithoutInitFailsAtOnce relies on it being absent.
    ftps.SetLogFile(log().c_str());
    ftps.SetHost("127.0.0.1");
    // A port of 0 selects the good server; the value is narrowed to the 16-bit type SetPort takes.
    ftps.SetPort(static_cast<unsigned short>(port ? port : Env().good));
    ftps.SetUser(Env().user.c_str());
    ftps.SetPassword(Env().password.c_str());
  }
  std::string log() const { return dir_ + "client.log"; }
  // Each call rereads the log file, so it sees everything the client has written so far.
  std::vector<std::string> Messages() const { return LogMessages(FileText(log())); }
  std::string LineStartingWith(const std::string& prefix) const {
    for (const std::string& m : Messages()) {
      if (m.compare(0, prefix.size(), prefix) == 0) return m;
    }
    return "<none>";
  }
  void NeedServers() { ASSERT_TRUE(Env().loaded) << "the FTPS test servers are not running"; }

  std::string dir_;
};

// Walks libcurl codes 0 to 100 against the mapping table. Any code not listed maps to 22888. Every
// call, including the one for success, also leaves libcurl's text for that code in m_strLastError.
TEST_F(FtpsClient, MapsEveryLibcurlCodeAndKeepsItsText) {
  CQvcFtps ftps;
  for (int code = 0; code <= 100; ++code) {
    long expected;
    switch (code) {
      case 0: expected = 0; break;
      case 3: expected = 22880; break;
      case 6: expected = 22881; break;
      case 7: expected = 22882; break;
      case 9: case 67: expected = 22883; break;
      case 78: expected = 22884; break;
      case 28: expected = 22885; break;
      // Four libcurl codes share one catalogue entry, so each of 58, 59, 60 and 64 must give
      // 22886.
      case 58: case 59: case 60: case 64: expected = 22886; break;
      case 23: expected = 22887; break;
      default: expected = 22888; break;
    }
    EXPECT_EQ(expected, ftps.MapCurlCode(code)) << "libcurl code " << code;
    EXPECT_EQ(CurlText(code), ftps.m_strLastError.m_pszText) << "libcurl code " << code;
  }
}

// Before any session the protocol error is an empty string that overwrites the caller's "x", and a
// new object holds no libcurl handle.
TEST_F(FtpsClient, LastErrorIsEmptyBeforeAnySession) {
  CQvcFtps ftps;
  CQvcString out("x");
  ftps.GetLastProtocolError(&out);
  EXPECT_STREQ("", out.m_pszText);
  EXPECT_FALSE(ftps.IsInitialized());
}

// Without Init the session stops right after the header. libcurl's FAILED_INIT code is not in the
// table, so the result is 22888, and the log holds only three lines.
TEST_F(FtpsClient, SessionWithoutInitFailsAtOnce) {
  CQvcFtps ftps;
  Configure(ftps);
  EXPECT_EQ(22888, ftps.CheckFile("/small.txt"));
  CQvcString out;
  ftps.GetLastProtocolError(&out);
  EXPECT_EQ(CurlText(CURLE_FAILED_INIT), out.m_pszText);
  // The leading newline of the session header is logged as " <LF> ", just as the debug callback
  // turns "two\nlines" into "two <LF> lines".
  EXPECT_EQ(" <LF> ---------------------------------------------------\n"
            "Starting new FTPS session (ReadFile)\n"
            "Curl Initialized        : [no]\n",
            Join(Messages()));
}

// IsInitialized follows the handle: true after Init and false after Close. A second Close with
// nothing left to release does no harm.
TEST_F(FtpsClient, InitAndCloseFollowTheHandle) {
  CQvcFtps ftps;
  ASSERT_TRUE(ftps.Init());
  EXPECT_TRUE(ftps.IsInitialized());
  ftps.Close();
  EXPECT_FALSE(ftps.IsInitialized());
  ftps.Close();  // nothing left to release
  EXPECT_FALSE(ftps.IsInitialized());
}

// ---- callbacks -------------------------------------------------------------------------------------------

TEST_F(FtpsClient, DebugCallbackLogsOnlyInformationalTexts) {
  // Only CURLINFO_TEXT entries are logged, and they are answered with 0. Header, data and SSL-data
  // types return -1 and log nothing, so the PASS line and its password never reach the log. Texts
  // about encrypted or decrypted data, matched case-sensitively, and schannel's buffer chatter
  // still return 0 but are not logged.
  CQvcFtps ftps;
  ftps.SetLogFile(log().c_str());
  struct {
    curl_infotype type;
    std::string text;
    int result;
  } cases[] = {
      {CURLINFO_TEXT, "Connected to 127.0.0.1\n", 0},
      {CURLINFO_HEADER_OUT, "PASS secret\r\n", -1},
      {CURLINFO_HEADER_IN, "230 Login successful.\r\n", -1},
      {CURLINFO_DATA_IN, "payload", -1},
      {CURLINFO_SSL_DATA_IN, "tls", -1},
      {CURLINFO_TEXT, "TLSv1.3 (IN), TLS app data, decrypted data (0):", 0},
      {CURLINFO_TEXT, "schannel: client wants to read 100 bytes\n", 0},
      {CURLINFO_TEXT, "x: encrypted data\n", 0},
      {CURLINFO_TEXT, "schannel: schannel_recv cleanup\n", 0},
      {CURLINFO_TEXT, "schannel: failed to decrypt data, need more data\n", 0},
      {CURLINFO_TEXT, "Encrypted Data is case-sensitive\n", 0},
      {CURLINFO_TEXT, "two\nlines\n", 0},
  };
  for (auto& c : cases) {
    // The callback works on a copy, so the check after it can prove libcurl's buffer was left
    // unchanged.
    std::string copy = c.text;
    EXPECT_EQ(c.result, FtpsDebugCallback(nullptr, c.type, &copy[0], copy.size(), &ftps)) << c.text;
    EXPECT_EQ(c.text, copy) << "the callback must not write into libcurl's buffer";
  }
  // Exactly the size bytes given: the byte after them is not part of the text.
  std::string unterminated = "size-bound textGARBAGE";
  // Only the first 15 bytes form the text, so "GARBAGE" must not show. With a null client pointer
  // there is nowhere to log, and the callback returns -1.
  EXPECT_EQ(0, FtpsDebugCallback(nullptr, CURLINFO_TEXT, &unterminated[0], 15, &ftps));
  EXPECT_EQ(-1, FtpsDebugCallback(nullptr, CURLINFO_TEXT, &unterminated[0], 15, nullptr));
  // Each kept text gets the "[SSL-CONN] " prefix, its trailing newline is dropped and any inner
  // newline becomes " <LF> ".
  EXPECT_EQ("[SSL-CONN] Connected to 127.0.0.1\n"
            "[SSL-CONN] Encrypted Data is case-sensitive\n"
            "[SSL-CONN] two <LF> lines\n"
            "[SSL-CONN] size-bound text\n",
            Join(Messages()));
}

// Returning fewer bytes than were given, 0 here, makes libcurl end the transfer with a write
// error. Null context, null data or a file that cannot be opened must all do that.
TEST_F(FtpsClient, WriteCallbackStreamsChunksIntoOneFile) {
  FtpsDownloadContext context;
  char chunk[] = "abc";
  EXPECT_EQ(0u, FtpsWriteCallback(chunk, 1, 3, nullptr));
  EXPECT_EQ(0u, FtpsWriteCallback(nullptr, 1, 3, &context));

  // The file is opened from m_strPath on the first chunk. A missing folder makes the open fail,
  // the callback returns 0 and m_pFile stays null.
  context.m_strPath.Assign((dir_ + "no-such-folder\\out.bin").c_str());
  EXPECT_EQ(0u, FtpsWriteCallback(chunk, 1, 3, &context));
  EXPECT_EQ(nullptr, context.m_pFile);

  context.m_strPath.Assign((dir_ + "out.bin").c_str());
  std::string expected;
  // Fifty chunks of growing size, each starting with CR LF, must land byte for byte and in order.
  // Text mode would turn each "\r\n" into "\r\r\n", so this shows the file is binary and stays
  // open across calls, with m_nBytes counting every byte.
  for (int i = 0; i < 50; ++i) {
    std::string piece(1000 + i, static_cast<char>('A' + i % 26));
    piece[0] = '\r';
    piece[1] = '\n';
    expected += piece;
    EXPECT_EQ(piece.size(), FtpsWriteCallback(&piece[0], 1, piece.size(), &context));
  }
  ASSERT_NE(nullptr, context.m_pFile);
  // The callback leaves m_pFile open for its caller, so the test closes it before reading the file
  // back.
  fclose(context.m_pFile);
  context.m_pFile = nullptr;
  EXPECT_EQ(expected.size(), context.m_nBytes);
  EXPECT_TRUE(expected == FileText(dir_ + "out.bin"));
}

// The discard callback claims the whole chunk even with no context, so libcurl carries on when the
// body is not wanted.
TEST_F(FtpsClient, DiscardCallbackAcceptsTheByte) {
  char byte = 'x';
  EXPECT_EQ(1u, FtpsDiscardCallback(&byte, 1, 1, nullptr));
}

// ---- the URL -----------------------------------------------------------------------------------------------

TEST_F(FtpsClient, UrlTakesHostAndPathAsGiven) {
  // Most cases use the closed port, so the session fails quickly but still logs the URL it built.
  NeedServers();
  std::string closed = std::to_string(Env().closed);
  // A path without a leading slash gets one, and a path that has one is used as is, even with a
  // double slash. An empty path gives "/". An IPv6 literal goes in without brackets, and blanks, %
  // escapes, # and ? are not encoded.
  struct {
    const char* host;
    int port;
    const char* remote;
    std::string url;
  } cases[] = {
      {"127.0.0.1", Env().closed, "/dir/file.txt", "ftp://127.0.0.1:" + closed + "/dir/file.txt"},
      {"127.0.0.1", Env().closed, "dir/file.txt", "ftp://127.0.0.1:" + closed + "/dir/file.txt"},
      {"127.0.0.1", Env().closed, "//dir/file.txt", "ftp://127.0.0.1:" + closed + "//dir/file.txt"},
      {"127.0.0.1", Env().closed, "", "ftp://127.0.0.1:" + closed + "/"},
      {"127.0.0.1", 990, "/f", "ftp://127.0.0.1:990/f"},
      {"::1", Env().closed, "/f", "ftp://::1:" + closed + "/f"},
      {"127.0.0.1", Env().closed, "/a b%20c#d?e", "ftp://127.0.0.1:" + closed + "/a b%20c#d?e"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The log is deleted before each case, so LineStartingWith finds this session's URL and not an
    // earlier one.
    DeleteFileA(log().c_str());
    CQvcFtps ftps;
    ASSERT_TRUE(ftps.Init());
    Configure(ftps, c.port);
    ftps.SetHost(c.host);
    int code = ftps.CheckFile(c.remote);
    EXPECT_NE(0, code);
    EXPECT_EQ("FTPS URL                : [" + c.url + "]", LineStartingWith("FTPS URL"));
    // The credentials never go into the URL.
    EXPECT_EQ(std::string::npos, LineStartingWith("FTPS URL").find(Env().user));
  }
}

// ---- sessions against the local servers ---------------------------------------------------------------------

TEST_F(FtpsClient, CheckThenDownloadOnOneObjectGetsTheWholeFile) {
  NeedServers();
  CQvcFtps ftps;
  ASSERT_TRUE(ftps.Init());
  Configure(ftps);
  // The check and the download run on one object, so the download must still get every byte after
  // the check. A successful check sets the protocol error to "n/a" and logs no byte count.
  EXPECT_EQ(0, ftps.CheckFile("/big.bin"));
  CQvcString out;
  ftps.GetLastProtocolError(&out);
  EXPECT_STREQ("n/a", out.m_pszText);
  EXPECT_EQ("<none>", LineStartingWith("Number of bytes transferred"));

  std::string local = dir_ + "big.bin";
  // The byte count line must equal the served file's size, which ties m_nBytes to what reached the
  // disk.
  EXPECT_EQ(0, ftps.GetFile("/big.bin", local.c_str()));
  std::string served = FileText(ServedPath("big.bin"));
  EXPECT_TRUE(served == FileText(local));
  EXPECT_EQ("Number of bytes transferred: " + std::to_string(served.size()),
            LineStartingWith("Number of bytes transferred"));
}

// A null local path turns GetFile into a check: no destination, NULL write data and a byte count
// of 0.
TEST_F(FtpsClient, GetFileWithoutLocalPathOnlyChecks) {
  NeedServers();
  CQvcFtps ftps;
  ASSERT_TRUE(ftps.Init());
  Configure(ftps);
  EXPECT_EQ(0, ftps.GetFile("/small.txt", nullptr));
  EXPECT_EQ("Filename (destination)  : [None (check existence only)]", LineStartingWith("Filename (destination)"));
  EXPECT_EQ("curl_easy_setopt(CURLOPT_WRITEDATA, NULL): [0]", LineStartingWith("curl_easy_setopt(CURLOPT_WRITEDATA"));
  EXPECT_EQ("Number of bytes transferred: 0", LineStartingWith("Number of bytes transferred"));
}

TEST_F(FtpsClient, FailureKeepsWhatWasWrittenAndClosesTheFile) {
  NeedServers();
  CQvcFtps ftps;
  ASSERT_TRUE(ftps.Init());
  Configure(ftps, Env().drop);
  std::string local = dir_ + "partial.bin";
  // The drop server sends the first 200 KiB of its pattern and then closes the data connection in
  // order (no reset, which could drop bytes still in flight): every one of them reaches the file.
  int code = ftps.GetFile("/close-226.bin", local.c_str());
  // Any catalogue code from 22880 to 22888 is accepted, because the libcurl error a broken
  // connection produces can vary.
  EXPECT_GE(code, 22880);
  EXPECT_LE(code, 22888);
  std::string sent;
  // The expected bytes rebuild the drop server's pattern: byte i is (i mod 256) times 7 plus 3,
  // kept to 8 bits; e.g. i = 37 gives 262 & 0xFF = 6.
  for (int i = 0; i < 200 * 1024; ++i) sent += static_cast<char>((i % 256 * 7 + 3) & 0xFF);
  std::string kept = FileText(local);
  EXPECT_EQ(sent.size(), kept.size());
  EXPECT_TRUE(kept == sent) << "the file does not hold the bytes sent before the failure";
  // The session closed the file: it can be opened for exclusive use and deleted.
  HANDLE h = CreateFileA(local.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, h) << "error " << GetLastError();
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  EXPECT_TRUE(DeleteFileA(local.c_str())) << "error " << GetLastError();
}

}  // namespace
