// AdjustWinScript: extension check, split into path and parameters, short form, parameter quotes.
#include <gtest/gtest.h>

#include <string>

#include "AdjustWinScript.h"
#include "TestSupport.h"

namespace {

// The texts must match exactly. Type 3 expects .ps1, type 2 expects .vbs and type 1 expects a
// program extension. Types 0 and 4 give the plain "Invalid extension".
const char kPs1Error[] = "Invalid extension. Script must have the '.ps1' extension";
const char kVbsError[] = "Invalid extension. Script must have the '.vbs' extension";
const char kProgramError[] = "Invalid extension. Program must have the '.exe', '.cmd' or '.bat' extension";

struct Outcome {
  int result;
  std::string longPath, shortPath, params, error;
};

// Every output starts as "stale", so each expectation also proves that the field was written or
// emptied.
Outcome Adjust(const char* path, int type, int paramCheck = 0) {
  CQvcString longPath("stale"), shortPath("stale"), params("stale"), error("stale");
  Outcome o;
  o.result = AdjustWinScript(path, type, &longPath, &shortPath, paramCheck, &params, &error);
  o.longPath = longPath.m_pszText;
  o.shortPath = shortPath.m_pszText;
  o.params = params.m_pszText;
  o.error = error.m_pszText;
  return o;
}

// One string for the whole outcome makes a failure show every field at once.
std::string Describe(const Outcome& o) {
  return std::to_string(o.result) + " long[" + o.longPath + "] short[" + o.shortPath + "] params[" + o.params +
         "] error[" + o.error + "]";
}

struct Case {
  const char* path;
  int type;
  int paramCheck;
  Outcome expected;  // a shortPath of "=" stands for the long path
};

void Check(const Case& c) {
  Outcome want = c.expected;
  // "=" is expanded here, so the many cases whose short form equals the long path need not repeat
  // it.
  if (want.shortPath == "=") want.shortPath = want.longPath;
  Outcome got = Adjust(c.path, c.type, c.paramCheck);
  EXPECT_EQ(Describe(want), Describe(got)) << "path [" << (c.path ? c.path : "(null)") << "] type " << c.type
                                           << " check " << c.paramCheck;
}

// On failure all three paths are emptied and only the type's error text is set. Types 0 and 4
// reject even a valid quoted path.
TEST(AdjustWinScript, RejectsTextsWithoutTheExtension) {
  const Case cases[] = {
      {NULL, 3, 0, {-1, "", "", "", kPs1Error}},
      {"", 3, 0, {-1, "", "", "", kPs1Error}},
      {" \t\r\n ", 3, 0, {-1, "", "", "", kPs1Error}},
      {"C:\\Scripts\\Job.txt", 3, 0, {-1, "", "", "", kPs1Error}},
      {"C:\\Scripts\\Job.ps", 3, 1, {-1, "", "", "", kPs1Error}},
      // Quoted, but the extension is not followed by the closing quote.
      {"\"C:\\Scripts\\Job.ps1 -Verbose", 3, 0, {-1, "", "", "", kPs1Error}},
      {"\"C:\\Scripts\\Job.ps1x\"", 3, 0, {-1, "", "", "", kPs1Error}},
      {"C:\\x.vb", 2, 0, {-1, "", "", "", kVbsError}},
      {"C:\\x.com", 1, 0, {-1, "", "", "", kProgramError}},
      {"", 1, 0, {-1, "", "", "", kProgramError}},
      {"C:\\Scripts\\Job.ps1", 0, 0, {-1, "", "", "", "Invalid extension"}},
      {"\"C:\\Scripts\\Job.ps1\"", 0, 0, {-1, "", "", "", "Invalid extension"}},
      {"C:\\Tools\\x.exe", 4, 0, {-1, "", "", "", "Invalid extension"}},
      {"\"C:\\Tools\\x.exe\"", 4, 0, {-1, "", "", "", "Invalid extension"}},
      {"", 4, 0, {-1, "", "", "", "Invalid extension"}},
  };
  for (const Case& c : cases) Check(c);
}

// Blanks around the input are trimmed, and the path ends at the first occurrence of the extension.
// Trace "C:\a.ps1dir\Job.ps1": unquoted input gets a closing quote after each extension, giving
// "C:\a.ps1\"dir\Job.ps1\"". The path is then "C:\a.ps1" and the rest, "dir\Job.ps1\"", becomes
// the parameters with its added quote.
TEST(AdjustWinScript, SplitsPathAndParameters) {
  const Case cases[] = {
      {"C:\\Scripts\\Job.ps1", 3, 0, {0, "C:\\Scripts\\Job.ps1", "=", "", ""}},
      {"  C:\\My Scripts\\Job.ps1 -Verbose  ", 3, 0, {0, "C:\\My Scripts\\Job.ps1", "=", "-Verbose", ""}},
      {"\"C:\\My Scripts\\Job.ps1\" -Verbose", 3, 0, {0, "C:\\My Scripts\\Job.ps1", "=", "-Verbose", ""}},
      {" \"C:\\My Scripts\\Job.ps1\"\t-a  -b \r\n", 3, 0, {0, "C:\\My Scripts\\Job.ps1", "=", "-a  -b", ""}},
      // The first occurrence of the extension ends the path, even inside a folder name.
      {"C:\\a.ps1dir\\Job.ps1", 3, 0, {0, "C:\\a.ps1", "=", "dir\\Job.ps1\"", ""}},
      {"C:\\x.ps1.ps1 -p", 3, 0, {0, "C:\\x.ps1", "=", ".ps1\" -p", ""}},
      // Unquoted extensions come back in lower case, quoted ones keep their case.
      {"C:\\Scripts\\JOB.PS1 -X", 3, 0, {0, "C:\\Scripts\\JOB.ps1", "=", "-X", ""}},
      {"\"C:\\Scripts\\JOB.PS1\" -X", 3, 0, {0, "C:\\Scripts\\JOB.PS1", "=", "-X", ""}},
      {"\"\"\"C:\\Scripts\\Job.ps1\"", 3, 0, {0, "C:\\Scripts\\Job.ps1", "=", "", ""}},
      {"\"C:\\Scripts\\Job.ps1\"\"\" x", 3, 0, {0, "C:\\Scripts\\Job.ps1", "=", "\"\" x", ""}},
      {"C:\\Scripts\\Report.VBS //B", 2, 0, {0, "C:\\Scripts\\Report.vbs", "=", "//B", ""}},
      {"C:\\Tools\\Run.BAT a b", 1, 0, {0, "C:\\Tools\\Run.bat", "=", "a b", ""}},
      {"C:\\Tools\\Run.cmd x", 1, 0, {0, "C:\\Tools\\Run.cmd", "=", "x", ""}},
      // For programs the needle of .exe anywhere beats an earlier .cmd, in the quoted form.
      {"\"C:\\Tools\\Run.cmd\" \"C:\\Tools\\x.exe\" y", 1, 0,
       {0, "C:\\Tools\\Run.cmd\" \"C:\\Tools\\x.exe", "=", "y", ""}},
      // Unquoted, each extension gets its closing quote; .exe is still searched first.
      {"C:\\Tools\\Run.cmd C:\\Tools\\x.exe y", 1, 0,
       {0, "C:\\Tools\\Run.cmd\" C:\\Tools\\x.exe", "=", "y", ""}},
  };
  for (const Case& c : cases) Check(c);
}

// With paramCheck 1, only the type's own quote is counted: single quotes for .ps1, double quotes
// for programs and .vbs. An odd count gives -1 and "Invalid parameter list", but the paths and
// parameters are still filled. With paramCheck 0 the same list passes.
TEST(AdjustWinScript, ParameterCheckCountsTheTypesQuote) {
  const Case cases[] = {
      {"C:\\s\\Job.ps1 -Name 'a b'", 3, 1, {0, "C:\\s\\Job.ps1", "=", "-Name 'a b'", ""}},
      {"C:\\s\\Job.ps1 -Name 'a b", 3, 1, {-1, "C:\\s\\Job.ps1", "=", "-Name 'a b", "Invalid parameter list"}},
      {"C:\\s\\Job.ps1 -Name 'a b", 3, 0, {0, "C:\\s\\Job.ps1", "=", "-Name 'a b", ""}},
      {"C:\\s\\Job.ps1 -Name \"a b", 3, 1, {0, "C:\\s\\Job.ps1", "=", "-Name \"a b", ""}},
      {"\"C:\\s\\Job.ps1\" 'x' '", 3, 1, {-1, "C:\\s\\Job.ps1", "=", "'x' '", "Invalid parameter list"}},
      {"C:\\t\\x.exe -a \"b", 1, 1, {-1, "C:\\t\\x.exe", "=", "-a \"b", "Invalid parameter list"}},
      {"C:\\t\\x.exe -a 'b", 1, 1, {0, "C:\\t\\x.exe", "=", "-a 'b", ""}},
      {"C:\\t\\x.vbs \"a\" \"b", 2, 1, {-1, "C:\\t\\x.vbs", "=", "\"a\" \"b", "Invalid parameter list"}},
      {"C:\\t\\x.vbs \"a\"", 2, 1, {0, "C:\\t\\x.vbs", "=", "\"a\"", ""}},
  };
  for (const Case& c : cases) Check(c);
}

// The expected short form comes from GetShortPathNameA on the real file. The third text has
// doubled leading quotes and no blank before "-Verbose", and it is still split into the same path
// and parameters.
TEST(AdjustWinScript, ShortPathOfAnExistingFile) {
  std::string dir = qvtest::MakeTempDir("adjust");
  ASSERT_TRUE(CreateDirectoryA((dir + "My Scripts").c_str(), NULL));
  std::string file = dir + "My Scripts\\Nightly Job.ps1";
  ASSERT_TRUE(qvtest::WriteFileBytes(file, "x"));
  char buf[1024] = {0};
  ASSERT_NE(0u, GetShortPathNameA(file.c_str(), buf, sizeof buf));
  std::string shortForm = buf;
  ASSERT_NE(file, shortForm);

  for (const std::string& text : {file + " -Verbose", "\"" + file + "\" -Verbose", " \"\"" + file + "\"-Verbose"}) {
    Case c = {text.c_str(), 3, 0, {0, file, shortForm, "-Verbose", ""}};
    Check(c);
  }
  // The extension typed in upper case unquoted still names the same file.
  std::string upper = dir + "My Scripts\\Nightly Job.PS1";
  // The extension is lowered in the long path, and the file is still found, so the same short form
  // comes back.
  Case c = {upper.c_str(), 3, 0, {0, file, shortForm, "", ""}};
  Check(c);
  qvtest::RemoveTree(dir);
}

}  // namespace
