// CVtIisCfgWrapper and GetProgFilesFolder driven directly, in this process, against the stand-in library.
#include <gtest/gtest.h>

#include <string>

#include "IisTestSetup.h"
#include "ProgFilesFolder.h"
#include "TestSupport.h"
#include "VtIisCfgWrapper.h"

namespace {

using iistest::Installation;

// Asks whether the library at the installation's path is mapped in this process right now.
// GetModuleHandleA adds no reference, so the check itself never keeps the library loaded.
bool LibraryInProcess(const Installation& inst) {
  return GetModuleHandleA(inst.LibraryPath().c_str()) != NULL;
}

// A wrapper that has only been constructed holds just its name; the handle, the context and the
// function pointers checked here stay empty until Load.
TEST(IisCfgWrapper, StartsEmpty) {
  CVtIisCfgWrapper iis("Unit");
  EXPECT_STREQ("Unit", iis.m_strName.m_pszText);
  EXPECT_EQ(NULL, iis.m_hLibrary);
  EXPECT_EQ(nullptr, iis.m_pContext);
  EXPECT_EQ(nullptr, iis.m_pfnInitialize);
  EXPECT_EQ(nullptr, iis.m_pfnAddSite);
}

// Load looks in the folder set just before, so SetProgFilesFolder must come first. The inner block
// ends the wrapper's life before the library is checked. The call log must then show attach,
// initialize with the caller name, shutdown with the context, and the free, in that order, with
// nothing left mapped.
TEST(IisCfgWrapper, LoadBindsAllEightAndDestructionShutsDownThenFrees) {
  Installation inst;
  iistest::SetProgFilesFolder(inst.Folder());
  {
    CVtIisCfgWrapper iis("Unit");
    CQvcString err("stale");
    ASSERT_EQ(0, iis.Load("Caller", &err));
    // A successful Load empties the caller's error text, so "stale" must not survive.
    EXPECT_STREQ("", err.m_pszText);
    EXPECT_TRUE(iis.IsLoaded());
    EXPECT_EQ(GetModuleHandleA(inst.LibraryPath().c_str()), iis.m_hLibrary);
    EXPECT_NE(nullptr, iis.m_pContext);
    for (void* entry : {(void*)iis.m_pfnInitialize, (void*)iis.m_pfnShutdown, (void*)iis.m_pfnConnect,
                        (void*)iis.m_pfnDisconnect, (void*)iis.m_pfnIsConnected,
                        (void*)iis.m_pfnGetFirstSite, (void*)iis.m_pfnGetNextSite, (void*)iis.m_pfnAddSite})
      EXPECT_NE(nullptr, entry);
  }
  EXPECT_FALSE(LibraryInProcess(inst));
  EXPECT_EQ("attach\nIisCfgInitialize(\"\", \"Caller\", &null)\nIisCfgShutdown(ctx)\ndetach(free)\n",
            inst.Calls());
}

// Unload does the same shutdown and free as the destructor. The second Unload and the destructor
// then find nothing to release. The log proves this by holding exactly one IisCfgShutdown and one
// free.
TEST(IisCfgWrapper, UnloadShutsDownOnceAndLeavesNothingForTheDestructor) {
  Installation inst;
  iistest::SetProgFilesFolder(inst.Folder());
  {
    CVtIisCfgWrapper iis("Unit");
    CQvcString err;
    ASSERT_EQ(0, iis.Load("Caller", &err));
    iis.Unload();
    EXPECT_EQ(NULL, iis.m_hLibrary);
    EXPECT_EQ(nullptr, iis.m_pContext);
    EXPECT_FALSE(LibraryInProcess(inst));
    iis.Unload();
  }
  EXPECT_EQ("attach\nIisCfgInitialize(\"\", \"Caller\", &null)\nIisCfgShutdown(ctx)\ndetach(free)\n",
            inst.Calls());
}

// Each case stops Load at a different stage: no library file, a missing export (IisCfgDisconnect
// or IisCfgIsConnected), or IisCfgInitialize returning -1 through the init_rc setting. Every case
// must return -1, leave the handle at FailedLoad() and have already freed whatever was mapped.
TEST(IisCfgWrapper, FailedLoadsLeaveNothingLoadedAndNothingToFree) {
  struct Case {
    const char* standIn;
    const char* config;
    const char* text;
    const char* calls;
  } cases[] = {
      {"", "", "Failed to load IisCfg library [%s]", "<missing>"},
      {"qvvtiis32_no_IisCfgDisconnect.dll", "", "Failed to bind to IisCfg library [%s]",
       "attach\ndetach(free)\n"},
      {"qvvtiis32_no_IisCfgIsConnected.dll", "", "Failed to bind to IisCfg library [%s]",
       "attach\ndetach(free)\n"},
      {"qvvtiis32_standin.dll", "init_rc=-1\n", "Failed to initialize IisCfg library [%s]",
       "attach\nIisCfgInitialize(\"\", \"Caller\", &null)\ndetach(free)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Installation inst(c.standIn);
    inst.Configure(c.config);
    iistest::SetProgFilesFolder(inst.Folder());
    {
      CVtIisCfgWrapper iis("Unit");
      CQvcString err;
      EXPECT_EQ(-1, iis.Load("Caller", &err));
      char expected[1024];
      // The case's format gets the installation's library path, giving for example "Failed to load
      // IisCfg library [<that path>]".
      snprintf(expected, sizeof expected, c.text, inst.LibraryPath().c_str());
      EXPECT_STREQ(expected, err.m_pszText);
      // After a failed load the handle holds FailedLoad() rather than NULL, and a later Unload
      // leaves it there.
      EXPECT_EQ(CVtIisCfgWrapper::FailedLoad(), iis.m_hLibrary);
      EXPECT_FALSE(iis.IsLoaded());
      EXPECT_EQ(nullptr, iis.m_pContext);
      EXPECT_FALSE(LibraryInProcess(inst));
      iis.Unload();
      EXPECT_EQ(CVtIisCfgWrapper::FailedLoad(), iis.m_hLibrary);
    }
    // No case logs a shutdown. Only the last one reaches IisCfgInitialize, and its library is
    // still freed.
    EXPECT_EQ(c.calls, inst.Calls());
  }
}

// The expected folders show the rules. Blanks, tabs and line ends are trimmed at both ends, and
// one backslash is appended when the text does not already end with one, so "C:\Quovane" becomes
// "C:\Quovane\". A doubled trailing backslash is kept as it is. An empty, blank-only or missing
// value gives an empty folder.
TEST(ProgFilesFolder, NormalisedAndWrittenBack) {
  struct Case {
    std::string value;  // "<missing>": no value
    std::string folder;
  } cases[] = {
      {"C:\\Quovane", "C:\\Quovane\\"},
      {"C:\\Quovane\\", "C:\\Quovane\\"},
      {" \t C:\\Quovane \r\n", "C:\\Quovane\\"},
      {"\r\nC:\\Quovane\\\t", "C:\\Quovane\\"},
      {"C:\\Quovane\\\\", "C:\\Quovane\\\\"},
      {"C:\\Program Files\\Quovane", "C:\\Program Files\\Quovane\\"},
      {"", ""},
      {" \r\n\t ", ""},
      {"<missing>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.value == "<missing>") iistest::DeleteProgFilesFolder();
    else iistest::SetProgFilesFolder(c.value);
    // Starting from "stale" proves that the output is overwritten even when the result is empty.
    CQvcString out("stale");
    EXPECT_EQ(&out, GetProgFilesFolder(&out));
    EXPECT_EQ(c.folder, out.m_pszText);
    DWORD type = 0;
    std::string bytes;
    // The result is also written back as REG_SZ with its terminator, so afterwards the value
    // exists even in the case where it was deleted first.
    ASSERT_TRUE(iistest::ReadProgFilesFolder(&type, &bytes));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(c.folder + std::string(1, '\0'), bytes);
  }
}

}  // namespace
