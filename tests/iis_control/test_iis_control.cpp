// QvIisControl.exe run under Wine against the stand-in IIS configuration library: result files byte for
// byte, and every call that the library saw.
#include <gtest/gtest.h>

#include <string>

#include "IisTestSetup.h"
#include "TestSupport.h"

namespace {

using iistest::Installation;

const char kAttach[] = "attach\n";
const char kInitialize[] = "IisCfgInitialize(\"\", \"CQvIisControl\", &null)\n";
// Shutdown is logged before detach(free), so the tool shuts the library down and then frees it
// rather than leaving it loaded until the process ends.
const char kUnload[] = "IisCfgShutdown(ctx)\ndetach(free)\n";
// Each name matches a build qvvtiis32_no_<name>.dll that lacks that export. 24 bytes hold the
// longest name, IisCfgGetFirstSite (18 characters), with its terminator.
const char kExports[][24] = {"IisCfgInitialize",  "IisCfgShutdown",     "IisCfgConnect",
                             "IisCfgDisconnect",  "IisCfgIsConnected",  "IisCfgGetFirstSite",
                             "IisCfgGetNextSite", "IisCfgAddSite"};

// The error buffer is 4096 bytes. An expected text without "+junk" means no byte after its
// terminator was nonzero when the tool made the call.
std::string Connect(const std::string& host, const std::string& buffer = "") {
  return "IisCfgConnect(ctx, \"" + host + "\", \"\", \"\", \"" + buffer + "\", 4096)\n";
}

// The calls of a run that loaded the library and connected, with what came between.
std::string Connected(const std::string& host, const std::string& work) {
  // Every run that connects logs load, initialize, connect, the command's own calls, shutdown and
  // free, in that order.
  return std::string(kAttach) + kInitialize + Connect(host) + work + kUnload;
}

class IisControlTest : public ::testing::Test {
 protected:
  // m_inst is built before SetUp runs, so ProgFilesFolder points at its temporary folder and the
  // tool looks for Program\qvvtiis32.dll there.
  void SetUp() override { iistest::SetProgFilesFolder(m_inst.Folder()); }

  // Runs the tool with the init string; its result file, "<missing>" when none was written.
  std::string Run(const std::string& initString, const char* currentDir = nullptr) {
    // The quoted executable path is followed by the init string host||command||site
    // definition||result path. The run is given 60000 ms.
    qvtest::RunResult r = qvtest::RunCommandLine(
        "\"" + qvtest::BinPath("QvIisControl.exe") + "\" " + initString, 60000, currentDir);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    // The tool exits with 0 even when it fails, because every outcome is reported as code||text in
    // the result file.
    EXPECT_EQ(0u, r.exitCode);
    return qvtest::FileText(Result());
  }
  std::string Result() const { return m_inst.File("result.txt"); }
  std::string LoadFailure(const char* what) const {
    // Library failures report code -1 and name the full path the tool tried.
    return "-1||Failed to " + std::string(what) + " IisCfg library [" + m_inst.LibraryPath() + "]";
  }

  Installation m_inst;
};

TEST_F(IisControlTest, ListWritesOneRecordPerSite) {
  // Listing calls GetFirstSite with empty 1024-byte buffers and zeroed numbers, then calls
  // GetNextSite until a call returns nonzero, of either sign. The arguments logged for each call
  // show what the previous call left, so the tool never clears its outputs between calls.
  struct Case {
    const char* name;
    std::string host;
    std::string config;
    std::string result;
    std::string calls;  // between the connect and the shutdown
  } cases[] = {
      {"no site", "web1", "", "0||",
       "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"},
      {"first call fails with any code", "web1", "end_rc=-5\n", "0||",
       "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"},
      {"one site", "web1", "site=Default Web Site|C:\\\\inetpub\\\\wwwroot|1|80\n",
       "0||web1##Default Web Site##C:\\inetpub\\wwwroot####1##80",
       "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"
       "IisCfgGetNextSite(ctx, \"Default Web Site\", 1024, \"C:\\\\inetpub\\\\wwwroot\", 1024, 1, 80)\n"},
      {"several sites, negative and extreme numbers", "web1",
       "site=a|b|1|2\nsite=Shop|D:\\\\shop|-2|-8080\nsite=x|y|2147483647|-2147483648\nend_rc=7\n",
       "0||web1##a##b####1##2;;web1##Shop##D:\\shop####-2##-8080;;web1##x##y####2147483647##-2147483648",
       "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"
       "IisCfgGetNextSite(ctx, \"a\", 1024, \"b\", 1024, 1, 2)\n"
       "IisCfgGetNextSite(ctx, \"Shop\", 1024, \"D:\\\\shop\", 1024, -2, -8080)\n"
       "IisCfgGetNextSite(ctx, \"x\", 1024, \"y\", 1024, 2147483647, -2147483648)\n"},
      {"empty host: records begin with ##", "", "site=a|b|1|2\nsite=c|d|3|4\n",
       "0||##a##b####1##2;;##c##d####3##4",
       "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"
       "IisCfgGetNextSite(ctx, \"a\", 1024, \"b\", 1024, 1, 2)\n"
       "IisCfgGetNextSite(ctx, \"c\", 1024, \"d\", 1024, 3, 4)\n"},
      {"unwritten outputs keep the previous record's values", "web1",
       "site=alpha|beta|1|2\nsite=~|gamma|~|4\nsite=a|~|5|~\n",
       "0||web1##alpha##beta####1##2;;web1##alpha##gamma####1##4;;web1##a##gamma####5##4",
       "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"
       "IisCfgGetNextSite(ctx, \"alpha\", 1024, \"beta\", 1024, 1, 2)\n"
       "IisCfgGetNextSite(ctx, \"alpha\", 1024, \"gamma\", 1024, 1, 4)\n"
       "IisCfgGetNextSite(ctx, \"a\", 1024, \"gamma\", 1024, 5, 4)\n"},
      {"shorter text after a longer one", "web1", "site=longer name|x|1|1\nsite=ab|x|2|2\n",
       "0||web1##longer name##x####1##1;;web1##ab##x####2##2",
       "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"
       "IisCfgGetNextSite(ctx, \"longer name\", 1024, \"x\", 1024, 1, 1)\n"
       "IisCfgGetNextSite(ctx, \"ab\", 1024, \"x\", 1024, 2, 2)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_inst.Configure(c.config);
    DeleteFileA((m_inst.Folder() + "Program\\qvvtiis32.calls").c_str());
    // A record is host##text1##text2####n1##n2 with an empty fourth field, and records are joined
    // by ";;". List ignores the site definition field.
    EXPECT_EQ(c.result, Run(c.host + "||list||ignored##def||" + Result()));
    EXPECT_EQ(Connected(c.host, c.calls), m_inst.Calls());
  }
}

TEST_F(IisControlTest, ResultFileIsDeletedFirstAndWrittenBeforeTheLibraryIsShutDown) {
  // The watch is on the result path. At initialize the stale file is already gone, and at shutdown
  // it holds the final text, so the tool deletes it before loading and writes it before shutting
  // down.
  qvtest::WriteFileBytes(Result(), "stale");
  m_inst.Configure("site=a|b|1|2\nwatch=" + Result() + "\n");
  EXPECT_EQ("0||web1##a##b####1##2", Run("web1||list||||" + Result()));
  EXPECT_EQ(std::string(kAttach) +
                "IisCfgInitialize(\"\", \"CQvIisControl\", &null) watch=<missing>\n" + Connect("web1") +
                "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"
                "IisCfgGetNextSite(ctx, \"a\", 1024, \"b\", 1024, 1, 2)\n"
                "IisCfgShutdown(ctx) watch=\"0||web1##a##b####1##2\"\n"
                "detach(free)\n",
            m_inst.Calls());
}

// A definition is h##text1##text2##x##number##number2, and its first and fourth fields are never
// passed on. If number2 reads as nonzero, the flag is 1 and number2 is passed; otherwise the flag
// is 0 and number is passed. For example, 5##-7 gives 1, -7 and -3##abc gives 0, -3.
TEST_F(IisControlTest, CreatePassesTextsTwoAndThreeAndTheFlagAndNumberRule) {
  struct Case {
    std::string siteDef;
    std::string addSite;  // the arguments after the context
  } cases[] = {
      {"h##t1##t2##x##5##0", "\"t1\", \"t2\", 0, 5"},
      {"h##t1##t2##x##5##7", "\"t1\", \"t2\", 1, 7"},
      {"h##t1##t2##x##5##-7", "\"t1\", \"t2\", 1, -7"},
      {"h##t1##t2##x##5", "\"t1\", \"t2\", 0, 5"},
      {"h##t1##t2##x##5##", "\"t1\", \"t2\", 0, 5"},
      {"h##t1##t2##x##-3##abc", "\"t1\", \"t2\", 0, -3"},
      {"h##t1##t2##x## 12xyz##+4", "\"t1\", \"t2\", 1, 4"},
      {"h##t1##t2##x##99999999999##0", "\"t1\", \"t2\", 0, 2147483647"},
      {"", "\"\", \"\", 0, 0"},
      {"h##t1", "\"t1\", \"\", 0, 0"},
      {"####t2", "\"\", \"t2\", 0, 0"},
  };
  // Leading spaces and a plus sign are accepted and trailing letters are dropped, and 99999999999
  // is clamped to 2147483647. Missing fields give empty texts and zeros.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.siteDef);
    DeleteFileA((m_inst.Folder() + "Program\\qvvtiis32.calls").c_str());
    EXPECT_EQ("0||", Run("web1||create||" + c.siteDef + "||" + Result()));
    EXPECT_EQ(Connected("web1", "IisCfgAddSite(ctx, " + c.addSite + ", \"\", 4096)\n"), m_inst.Calls());
  }
}

TEST_F(IisControlTest, ARecordOfTheListIsASiteDefinition) {
  m_inst.Configure("site=Shop|D:\\\\shop|3|8080\n");
  std::string list = Run("web1||list||||" + Result());
  ASSERT_EQ("0||web1##Shop##D:\\shop####3##8080", list);
  DeleteFileA((m_inst.Folder() + "Program\\qvvtiis32.calls").c_str());
  // substr(3) drops the leading "0||", so the record itself serves as a definition. Its empty
  // fourth field is the ignored one, and 3##8080 gives flag 1 with 8080.
  EXPECT_EQ("0||", Run("other||create||" + list.substr(3) + "||" + Result()));
  EXPECT_EQ(Connected("other", "IisCfgAddSite(ctx, \"Shop\", \"D:\\\\shop\", 1, 8080, \"\", 4096)\n"),
            m_inst.Calls());
}

TEST_F(IisControlTest, ConnectFailureReportsItsCodeAndText) {
  struct Case {
    const char* command;
    std::string config;
    std::string result;
  } cases[] = {
      // Text mode: each line feed of the text is stored as CR LF.
      {"list", "connect_rc=1234\nconnect_text=Cannot reach\\r\\nweb1\n", "1234||Cannot reach\r\r\nweb1"},
      {"create", "connect_rc=-2147024891\n", "-2147024891||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    m_inst.Configure(c.config);
    DeleteFileA((m_inst.Folder() + "Program\\qvvtiis32.calls").c_str());
    EXPECT_EQ(c.result, Run(std::string("web1||") + c.command + "||h##a##b####1##2||" + Result()));
    // A failed connect stops the command, so nothing is logged between connect and shutdown, yet
    // the library is still shut down and freed. The code comes from connect and the text from its
    // error buffer.
    EXPECT_EQ(Connected("web1", ""), m_inst.Calls());
  }
}

TEST_F(IisControlTest, AddSiteOutcomes) {
  struct Case {
    std::string config;
    std::string result;
    std::string bufferAtAdd;  // what the error buffer held when IisCfgAddSite was called
  } cases[] = {
      {"add_rc=5\n", "5||Failed to create site.", ""},
      {"add_rc=7\nadd_text=Site exists\n", "7||Site exists", ""},
      // The error buffer is shared: a text that a successful connect left there is reported.
      {"connect_text=connected to web1\nadd_rc=-9\n", "-9||connected to web1", "connected to web1"},
      {"connect_text=connected to web1\nadd_rc=3\nadd_text=No\n", "3||No", "connected to web1"},
      {"add_text=ignored on success\n", "0||", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    m_inst.Configure(c.config);
    DeleteFileA((m_inst.Folder() + "Program\\qvvtiis32.calls").c_str());
    // A failing add reports its code with the buffer's text, or "Failed to create site." when the
    // buffer is empty. A success reports "0||" and drops any text.
    EXPECT_EQ(c.result, Run("web1||create||h##a##b####1##0||" + Result()));
    EXPECT_EQ(std::string(kAttach) + kInitialize + Connect("web1") + "IisCfgAddSite(ctx, \"a\", \"b\", 0, 1, \"" +
                  c.bufferAtAdd + "\", 4096)\n" + kUnload,
              m_inst.Calls());
  }
}

TEST_F(IisControlTest, LibraryThatCannotBeLoaded) {
  // Missing.
  DeleteFileA(m_inst.LibraryPath().c_str());
  // A missing file and a file that is not a loadable module both fail at the load step.
  EXPECT_EQ(LoadFailure("load"), Run("web1||list||||" + Result()));
  // Not a library.
  qvtest::WriteFileBytes(m_inst.LibraryPath(), "MZ but not a library");
  EXPECT_EQ(LoadFailure("load"), Run("web1||create||||" + Result()));
}

TEST_F(IisControlTest, LoadFailureTextCarriesTheWholeLongestPath) {
  // The longest value that the registry read takes: 510 characters and the terminator.
  std::string folder = "C:\\" + std::string(507, 'p');
  // "C:\" plus 507 characters makes 510. The whole path, with \Program\qvvtiis32.dll appended,
  // must appear in the text untruncated.
  iistest::SetProgFilesFolder(folder);
  std::string expected = "-1||Failed to load IisCfg library [" + folder + "\\Program\\qvvtiis32.dll]";
  EXPECT_EQ(expected, Run("web1||list||||" + Result()));
}

TEST_F(IisControlTest, LibraryLackingAnyOneExportIsRefusedBeforeItIsInitialised) {
  for (const char* name : kExports) {
    SCOPED_TRACE(name);
    std::string standIn = std::string("qvvtiis32_no_") + name + ".dll";
    ASSERT_TRUE(iistest::CopyStandIn(standIn.c_str(), m_inst.LibraryPath()));
    DeleteFileA((m_inst.Folder() + "Program\\qvvtiis32.calls").c_str());
    EXPECT_EQ(LoadFailure("bind to"), Run("web1||list||||" + Result()));
    // Only load and free are logged. The tool checks every export before IisCfgInitialize and
    // frees the library as soon as one is missing.
    EXPECT_EQ("attach\ndetach(free)\n", m_inst.Calls());
  }
}

TEST_F(IisControlTest, FailedInitialiseIsNotShutDown) {
  m_inst.Configure("init_rc=3\n");
  EXPECT_EQ(LoadFailure("initialize"), Run("web1||list||||" + Result()));
  EXPECT_EQ(std::string(kAttach) + kInitialize + "detach(free)\n", m_inst.Calls());
}

const char kServerKey[] = "Software\\Quovane\\Ombrion\\Server";

// The value, or 0xDEADBEEF when it is missing.
DWORD ReadServerDword(const char* name) {
  HKEY key;
  DWORD value = 0xDEADBEEF, size = sizeof value;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kServerKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
    return value;
  RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return value;
}

void DeleteServerValues() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kServerKey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueA(key, "SvcStartTimeoutSecs");
  RegDeleteValueA(key, "SvcStopTimeoutSecs");
  RegCloseKey(key);
}

TEST_F(IisControlTest, UnknownCommandLoadsNothingAndLeavesProgFilesFolderUnread) {
  // Not normalised when read: a value that stays as it is shows that it was never read.
  const std::string raw = "  " + m_inst.Folder() + "Program\\..  \r\n";
  // Commands must match exactly, case and surrounding spaces included.
  for (const char* command : {"LIST", "Create", "list ", " create", "", "delete"}) {
    SCOPED_TRACE(command);
    iistest::SetProgFilesFolder(raw);
    // Deleting the time-outs first lets the checks below show that the tool itself wrote 15 and
    // 30.
    DeleteServerValues();
    qvtest::WriteFileBytes(Result(), "stale");
    EXPECT_EQ("-1||Unknown QvIisControl.exe command",
              Run(std::string("web1||") + command + "||h##a##b####1##2||" + Result()));
    // "<missing>" means the calls file was never created, so the library was never loaded.
    EXPECT_EQ("<missing>", m_inst.Calls());
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(iistest::ReadProgFilesFolder(&type, &bytes));
    // The raw value, with its spaces, ".." and CR LF, survives byte for byte with its terminator.
    EXPECT_EQ(raw + std::string(1, '\0'), bytes);
    // The service time-outs are still read and written back, as by every control tool.
    EXPECT_EQ(15u, ReadServerDword("SvcStartTimeoutSecs"));
    EXPECT_EQ(30u, ReadServerDword("SvcStopTimeoutSecs"));
  }
}

TEST_F(IisControlTest, ProgFilesFolderIsTrimmedGivenOneBackslashAndWrittenBack) {
  std::string folder = m_inst.Folder();  // ends in a backslash
  std::string bare = folder.substr(0, folder.size() - 1);
  // Spaces, tabs and CR LF are trimmed from both ends and exactly one trailing backslash is kept
  // or added, so all four spellings are written back as folder.
  for (const std::string& value : {" \t" + bare + " \r\n", bare, folder, "\r\n" + folder + "\t"}) {
    SCOPED_TRACE(value);
    iistest::SetProgFilesFolder(value);
    DeleteFileA((m_inst.Folder() + "Program\\qvvtiis32.calls").c_str());
    EXPECT_EQ("0||", Run("web1||list||||" + Result()));
    EXPECT_EQ(Connected("web1", "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"), m_inst.Calls());
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(iistest::ReadProgFilesFolder(&type, &bytes));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(folder + std::string(1, '\0'), bytes);
  }
}

// An elevated tool must not load a library from the root of the current drive, which any user may be
// able to write: without an installation folder nothing is loaded.
TEST_F(IisControlTest, NoInstallationFolderLoadsNothing) {
  // The current drive is C:, where the test puts a library that must stay unloaded.
  char windows[MAX_PATH] = {0};
  GetWindowsDirectoryA(windows, MAX_PATH);
  // These are the first three characters of the Windows folder, such as "C:\" from "C:\Windows".
  std::string root = std::string(windows, 3);  // "C:\"
  CreateDirectoryA((root + "Program").c_str(), nullptr);
  ASSERT_TRUE(iistest::CopyStandIn("qvvtiis32_standin.dll", root + "Program\\qvvtiis32.dll"));
  const std::string planted = root + "Program\\qvvtiis32.calls";
  DeleteFileA(planted.c_str());

  // A missing, empty or blank value gives an empty folder, so the path is \Program\qvvtiis32.dll.
  // Running from the drive root puts the planted library on that path.
  for (const char* value : {"<missing>", "", "  \r\n\t"}) {
    SCOPED_TRACE(value);
    if (std::string(value) == "<missing>") iistest::DeleteProgFilesFolder();
    else iistest::SetProgFilesFolder(value);
    EXPECT_EQ("-1||Failed to load IisCfg library [\\Program\\qvvtiis32.dll]",
              Run("web1||list||||" + Result(), root.c_str()));
    EXPECT_FALSE(qvtest::PathExists(planted));
    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(iistest::ReadProgFilesFolder(&type, &bytes));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    // Even a missing value is written back, as a REG_SZ holding only the terminator.
    EXPECT_EQ(std::string(1, '\0'), bytes);
  }
  // Removes the planted library, its log and its folder from the drive root.
  DeleteFileA((root + "Program\\qvvtiis32.dll").c_str());
  DeleteFileA(planted.c_str());
  RemoveDirectoryA((root + "Program").c_str());
}

TEST_F(IisControlTest, DoubleQuotesAreRemovedEverywhere) {
  // Quotes in the result path too: the file is written where the path without them points.
  std::string quotedResult = "\"" + m_inst.Folder() + "res\"ult.txt\"";
  std::string result = m_inst.Folder() + "result.txt";
  m_inst.Configure("site=a|b|1|2\n");
  // Quotes are stripped from every field, so "we" b"1" becomes the host we b1 and "li"st" becomes
  // list.
  EXPECT_EQ("0||we b1##a##b####1##2",
            Run("\"we\" b\"1\"||\"li\"st\"||x||" + quotedResult + "||more||fields"));
  EXPECT_EQ(Connected("we b1", "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"
                               "IisCfgGetNextSite(ctx, \"a\", 1024, \"b\", 1024, 1, 2)\n"),
            m_inst.Calls());

  DeleteFileA((m_inst.Folder() + "Program\\qvvtiis32.calls").c_str());
  // Without quotes this definition is h##t1##t2####5##0, which gives flag 0 and number 5.
  EXPECT_EQ("0||", Run("web1||cre\"ate||\"h\"##\"t\"1##t2\"##\"\"##\"5##\"0\"||" + quotedResult));
  EXPECT_EQ(Connected("web1", "IisCfgAddSite(ctx, \"t1\", \"t2\", 0, 5, \"\", 4096)\n"), m_inst.Calls());
}

TEST_F(IisControlTest, EmptyResultFieldStillDoesTheJob) {
  m_inst.Configure("site=a|b|1|2\n");
  // With no result path there is no file to compare, so only the log shows that the listing still
  // ran.
  Run("web1||list||||");
  EXPECT_EQ(Connected("web1", "IisCfgGetFirstSite(ctx, \"\", 1024, \"\", 1024, 0, 0)\n"
                              "IisCfgGetNextSite(ctx, \"a\", 1024, \"b\", 1024, 1, 2)\n"),
            m_inst.Calls());
}

}  // namespace
