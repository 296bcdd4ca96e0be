// QvRunPs.exe end to end under Wine: the real registry, the real cmd.exe and a stand-in in place of the
// system's powershell.exe, with copies of the stand-in planted as cmd.exe and powershell.exe in the
// current folder that must never run. Every process that a run starts is held in a job object and ended
// with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProductKey.h"
#include "TestSupport.h"

namespace {

struct Launch {
  bool started = false;
  bool exited = false;  // QvRunPs ended by itself
  DWORD exitCode = 999;
  DWORD totalProcesses = 0;  // every process that was ever in the job, QvRunPs included
  std::string record;        // what the stand-in recorded: its command line, a line feed, its folder
};

std::string WithoutBackslash(std::string s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

std::string SystemDir() {
  char buf[MAX_PATH] = {0};
  UINT n = GetSystemDirectoryA(buf, sizeof buf);
  EXPECT_TRUE(n > 0 && n < sizeof buf);
  return buf;
}

// The stand-in as the system's powershell.exe, in the system folder as this program's architecture sees
// it (SysWOW64 for a 32-bit build on 64-bit Windows, as for the 32-bit QvRunPs). Wine's own file waits
// beside it to be put back; such a copy left by an earlier run that died is Wine's file and is not replaced.
class SystemPowerShell {
 public:
  static std::string Dir() { return SystemDir() + "\\WindowsPowerShell\\v1.0\\"; }
  static std::string Record() { return Dir() + "powershell.record"; }

  SystemPowerShell() {
    CreateDirectoryA(Dir().c_str(), NULL);
    if (!qvtest::PathExists(Keep()) && qvtest::PathExists(Exe())) {
      EXPECT_TRUE(CopyFileA(Exe().c_str(), Keep().c_str(), TRUE)) << Keep();
    }
    EXPECT_TRUE(CopyFileA(qvtest::BinPath("qvfakepowershell.exe").c_str(), Exe().c_str(), FALSE)) << Exe();
  }
  ~SystemPowerShell() {
    DeleteFileA(Record().c_str());
    if (qvtest::PathExists(Keep())) {
      EXPECT_TRUE(MoveFileExA(Keep().c_str(), Exe().c_str(), MOVEFILE_REPLACE_EXISTING)) << Exe();
    } else {
      DeleteFileA(Exe().c_str());
    }
  }

 private:
  static std::string Exe() { return Dir() + "powershell.exe"; }
  static std::string Keep() { return Dir() + "powershell.exe.qvkeep"; }
};

// Runs QvRunPs with the init string in folder cwd. With expectStart, waits for the system stand-in's
// record.
Launch RunQvRunPs(const std::string& initString, const std::string& cwd, bool expectStart) {
  Launch r;
  HANDLE job = CreateJobObjectA(NULL, NULL);
  EXPECT_TRUE(job != NULL);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
  ZeroMemory(&limits, sizeof limits);
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  std::string line = "\"" + qvtest::BinPath("QvRunPs.exe") + "\" " + initString;
  std::vector<char> buf(line.begin(), line.end());
  buf.push_back('\0');
  // Standard handles on NUL: cmd /k reads its input to the end and says nothing to the test's output.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, NULL);
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = nul;
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  std::string recordPath = SystemPowerShell::Record();
  DeleteFileA(recordPath.c_str());
  BOOL created = CreateProcessA(NULL, buf.data(), NULL, NULL, TRUE, CREATE_SUSPENDED, NULL, cwd.c_str(), &si, &pi);
  CloseHandle(nul);
  if (!created) {
    CloseHandle(job);
    return r;
  }
  r.started = true;
  EXPECT_TRUE(AssignProcessToJobObject(job, pi.hProcess));
  ResumeThread(pi.hThread);
  r.exited = WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0;
  GetExitCodeProcess(pi.hProcess, &r.exitCode);
  if (expectStart) {
    for (int i = 0; i < 600 && !qvtest::PathExists(recordPath); ++i) Sleep(50);
  }
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION acct;
  ZeroMemory(&acct, sizeof acct);
  QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &acct, sizeof acct, NULL);
  r.totalProcesses = acct.TotalProcesses;
  // End whatever still runs (cmd /k, the stand-in) and let it go before the folders are removed.
  TerminateJobObject(job, 1);
  for (int i = 0; i < 200; ++i) {
    QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &acct, sizeof acct, NULL);
    if (acct.ActiveProcesses == 0) break;
    Sleep(10);
  }
  CloseHandle(job);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  qvtest::ReadFileBytes(recordPath, &r.record);
  return r;
}

// The log as it must be, byte for byte: each message behind its own "[HH:MM:SS] " and ending in CR LF.
// The time stamps are taken from the file after checking their form.
std::string ExpectedLog(const std::string& actual, const std::vector<std::string>& messages) {
  std::string expected;
  size_t pos = 0;
  for (const std::string& m : messages) {
    std::string stamp = "[??:??:??] ";
    if (actual.size() >= pos + 11) {
      std::string s = actual.substr(pos, 11);
      bool ok = s[0] == '[' && s[3] == ':' && s[6] == ':' && s[9] == ']' && s[10] == ' ';
      for (int i : {1, 2, 4, 5, 7, 8}) ok = ok && s[i] >= '0' && s[i] <= '9';
      if (ok) stamp = s;
    }
    std::string l = stamp + m + "\r\n";
    expected += l;
    pos += l.size();
  }
  return expected;
}

void ExpectLog(const std::string& path, const std::vector<std::string>& messages) {
  std::string actual;
  ASSERT_TRUE(qvtest::ReadFileBytes(path, &actual)) << path;
  EXPECT_EQ(ExpectedLog(actual, messages), actual) << path;
}

std::string ShortPath(const std::string& path) {
  char buf[1024] = {0};
  EXPECT_NE(0u, GetShortPathNameA(path.c_str(), buf, sizeof buf)) << path;
  return buf;
}

class QvRunPs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Wine starts its desktop process with the first window; start it here, outside the runs' jobs.
    ASSERT_TRUE(GetDesktopWindow() != NULL);
    root_ = qvtest::MakeTempDir("runps");
    data_ = root_ + "Data Folder\\";
    work_ = root_ + "work\\";
    scripts_ = root_ + "My Scripts\\";
    for (const std::string& d : {data_, data_ + "Logs\\", work_, scripts_})
      ASSERT_TRUE(CreateDirectoryA(d.c_str(), NULL)) << d;
    for (const char* name : {"powershell", "cmd"}) {
      std::string exe = work_ + name + ".exe";
      ASSERT_TRUE(CopyFileA(qvtest::BinPath("qvfakepowershell.exe").c_str(), exe.c_str(), FALSE)) << exe;
    }
    script_ = scripts_ + "Nightly Job.ps1";
    ASSERT_TRUE(qvtest::WriteFileBytes(script_, "Write-Host done\r\n"));
    short_ = ShortPath(script_);
    ProgDataFolderGuard::Set(HKEY_CURRENT_USER, data_.c_str());
    ProgDataFolderGuard::Set(HKEY_LOCAL_MACHINE, NULL);
  }
  void TearDown() override {
    // The planted programs in the current folder never run, whether the script was started or not.
    for (const char* name : {"powershell", "cmd"})
      EXPECT_EQ("<missing>", qvtest::FileText(work_ + name + ".record")) << name;
    qvtest::RemoveTree(root_);
  }

  std::string Log() const { return data_ + "Logs\\AdmScript.log"; }
  static std::string PowerShell() { return SystemPowerShell::Dir() + "powershell.exe"; }
  static std::string Command(const std::string& shortPath) {
    return SystemDir() + "\\cmd.exe /k " + PowerShell() + " -File \"" + shortPath + "\"";
  }
  std::string Record(const std::string& shortPath) const {
    return PowerShell() + " -File \"" + shortPath + "\"\n" + WithoutBackslash(work_);
  }
  std::vector<std::string> StartedLines(const std::string& init, const std::string& script,
                                        const std::string& shortPath) const {
    return {init,
            "QvRunPs - Initialized with script [" + script + "]",
            "AdjustWinScript [" + script + "], result: [SUCCESS]",
            "Unquoted83Script [" + shortPath + "]",
            "Command: [" + Command(shortPath) + "]"};
  }

  ProgDataFolderGuard guard_;
  SystemPowerShell powershell_;
  std::string root_, data_, work_, scripts_, script_, short_;
};

TEST_F(QvRunPs, StartsTheScriptByItsShortPathAndLogsTheRun) {
  ASSERT_NE(script_, short_);
  ASSERT_TRUE(qvtest::WriteFileBytes(Log(), "[01:02:03] an earlier run\r\n"));
  std::string init = "\"" + script_ + "\" -Verbose 'x'||second";
  Launch r = RunQvRunPs(init, work_, true);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_GE(r.totalProcesses, 3u);  // QvRunPs, cmd, the stand-in
  EXPECT_EQ(Record(short_), r.record);
  std::string unquoted = script_ + " -Verbose 'x'";
  ExpectLog(Log(), StartedLines(unquoted + "||second", unquoted, short_));
}

TEST_F(QvRunPs, CurrentUserFolderWinsOverLocalMachine) {
  std::string machine = root_ + "Machine Data\\";
  ASSERT_TRUE(CreateDirectoryA(machine.c_str(), NULL));
  ASSERT_TRUE(CreateDirectoryA((machine + "Logs").c_str(), NULL));
  std::string dataNoSlash = WithoutBackslash(data_);
  struct Case {
    std::string user;
    std::string machine;
    bool userLog;
  } cases[] = {
      {dataNoSlash, machine, true},
      {"  " + data_ + "\t ", machine, true},
      {"", WithoutBackslash(machine) + " ", false},
      {"", machine, false},
  };
  for (const Case& c : cases) {
    ProgDataFolderGuard::Set(HKEY_CURRENT_USER, c.user.c_str());
    ProgDataFolderGuard::Set(HKEY_LOCAL_MACHINE, c.machine.c_str());
    std::string used = (c.userLog ? data_ : machine) + "Logs\\AdmScript.log";
    std::string unused = (c.userLog ? machine : data_) + "Logs\\AdmScript.log";
    ASSERT_TRUE(qvtest::WriteFileBytes(used, "old\r\n"));
    DeleteFileA(unused.c_str());
    Launch r = RunQvRunPs(script_, work_, true);
    SCOPED_TRACE("user [" + c.user + "] machine [" + c.machine + "]");
    EXPECT_EQ(0u, r.exitCode);
    EXPECT_EQ(Record(short_), r.record);
    ExpectLog(used, StartedLines(script_, script_, short_));
    EXPECT_FALSE(qvtest::PathExists(unused));
  }
}

TEST_F(QvRunPs, MissingLogsFolderWritesNothingButStillStarts) {
  ASSERT_TRUE(RemoveDirectoryA((data_ + "Logs").c_str()));
  Launch r = RunQvRunPs(script_, work_, true);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(Record(short_), r.record);
  EXPECT_FALSE(qvtest::PathExists(data_ + "Logs"));
  EXPECT_FALSE(qvtest::PathExists(data_ + "AdmScript.log"));
}

TEST_F(QvRunPs, ParametersAreDroppedAndAnUnquotedPathWithBlanksIsCut) {
  std::string init = script_ + " -Name 'a b' -Count 3";
  Launch r = RunQvRunPs(init, work_, true);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(Record(short_), r.record);
  ExpectLog(Log(), StartedLines(init, init, short_));
}

// A percent sign in the short path starts nothing: cmd would expand %OS% between the quotes and start
// Windows_NT.ps1, a file that was never checked. Percent signs reach every log line unchanged.
TEST_F(QvRunPs, APercentSignInTheShortPathStartsNothing) {
  ASSERT_NE(0u, GetEnvironmentVariableA("OS", NULL, 0));
  struct Case {
    std::string name;
    std::string params;
    bool started;
  } cases[] = {
      {"%OS%.ps1", "", false},
      // Wine's short form of this name (JOB_~xxx.PS1) keeps none of its percent signs.
      {"Job %s%n%d 100%.ps1", " -Tag %n%s", true},
  };
  for (const Case& c : cases) {
    std::string script = scripts_ + c.name;
    SCOPED_TRACE(script);
    ASSERT_TRUE(qvtest::WriteFileBytes(script, "x"));
    std::string shortPath = ShortPath(script);
    ASSERT_EQ(c.started, shortPath.find('%') == std::string::npos) << shortPath;
    std::string init = script + c.params;
    Launch r = RunQvRunPs(init, work_, c.started);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(0u, r.exitCode);
    std::vector<std::string> lines = StartedLines(init, init, shortPath);
    if (c.started) {
      EXPECT_EQ(Record(shortPath), r.record);
    } else {
      EXPECT_EQ(1u, r.totalProcesses);
      EXPECT_EQ("", r.record);
      lines.back() = "Script path contains '%'";
    }
    ExpectLog(Log(), lines);
  }
}

TEST_F(QvRunPs, RejectedOrMissingScriptsStartNothing) {
  ASSERT_TRUE(CreateDirectoryA((scripts_ + "Folder.ps1").c_str(), NULL));
  ASSERT_TRUE(qvtest::WriteFileBytes(scripts_ + "Notes.txt", "x"));
  struct Case {
    std::string init;
    std::string script;  // field 0 without double quotes
    const char* check;
  } cases[] = {
      {"", "", "ERROR"},
      {"||" + script_, "", "ERROR"},
      {scripts_ + "Notes.txt", scripts_ + "Notes.txt", "ERROR"},
      {"\"" + scripts_ + "Notes.txt\" x.ps1", scripts_ + "Notes.txt x.ps1", "SUCCESS"},
      {scripts_ + "Missing Job.ps1", scripts_ + "Missing Job.ps1", "SUCCESS"},
      {scripts_ + "Folder.ps1", scripts_ + "Folder.ps1", "SUCCESS"},
      {scripts_ + "Nightly Job.ps", scripts_ + "Nightly Job.ps", "ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("init [" + c.init + "]");
    ASSERT_TRUE(qvtest::WriteFileBytes(Log(), "old\r\n"));
    Launch r = RunQvRunPs(c.init, work_, false);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(0u, r.exitCode);
    EXPECT_EQ(1u, r.totalProcesses);
    EXPECT_EQ("", r.record);
    std::vector<std::string> lines;
    std::string echo = c.init;
    for (size_t q; (q = echo.find('"')) != std::string::npos;) echo.erase(q, 1);
    if (!echo.empty()) lines.push_back(echo);
    lines.push_back("QvRunPs - Initialized with script [" + c.script + "]");
    lines.push_back("AdjustWinScript [" + c.script + "], result: [" + c.check + "]");
    lines.push_back("Script does not exist");
    ExpectLog(Log(), lines);
  }
}

}  // namespace
