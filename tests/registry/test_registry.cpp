// Registry functions against the real registry: the 64-bit view first, the fallbacks, buffer limits.
//
// The default view of the test program is its own: the 64-bit view for x86_64, the 32-bit view for
// i686 under WOW64. Expectations that depend on it say so through kDefaultView and kOtherView.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <cstring>
#include <string>
#include <vector>

#include "QvcRegistry.h"

namespace {

// The pointer size gives the build's bitness. The default view follows it: an i686 build on 64-bit
// Windows reaches the 32-bit view when no flag is given.
const bool kIs64 = sizeof(void*) == 8;
const REGSAM kDefaultView = kIs64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
const REGSAM kOtherView = kIs64 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;

// The process id keeps runs in parallel apart; process 4242 works under
// Software\QvTest\Registry4242.
std::string BaseKey() {
  return "Software\\QvTest\\Registry" + std::to_string(GetCurrentProcessId());
}

// Creates any missing parents under HKEY_LOCAL_MACHINE in the given view. A failure is only
// recorded, so the test goes on with a NULL key.
HKEY CreateKey(const std::string& path, REGSAM view) {
  HKEY key = NULL;
  LONG rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, NULL, 0, KEY_ALL_ACCESS | view, NULL, &key, NULL);
  EXPECT_EQ(ERROR_SUCCESS, rc) << path;
  return key;
}

// Stores the bytes exactly as given, so tests can write strings without a terminator, or with a
// type that does not match.
void SetRaw(const std::string& path, REGSAM view, const char* name, DWORD type, const std::string& bytes) {
  HKEY key = CreateKey(path, view);
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size())));
  RegCloseKey(key);
}

// Adds the terminator, so "abc" is stored as 4 bytes.
void SetString(const std::string& path, REGSAM view, const char* name, const std::string& text) {
  SetRaw(path, view, name, REG_SZ, text + '\0');
}

void SetDword(const std::string& path, REGSAM view, const char* name, DWORD value) {
  SetRaw(path, view, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), sizeof value));
}

bool KeyExists(const std::string& path, REGSAM view) {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The fields start as "not found". The bytes are filled only when the query succeeds.
struct RawValue {
  LONG rc = ERROR_FILE_NOT_FOUND;
  DWORD type = 0;
  std::string bytes;
};

// Reads at most 2048 bytes; a larger value fails the query and leaves the bytes empty. The type
// comes back as stored, without any check.
RawValue GetRaw(const std::string& path, REGSAM view, const char* name) {
  RawValue v;
  HKEY key = NULL;
  v.rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key);
  if (v.rc != ERROR_SUCCESS) return v;
  char buf[2048];
  DWORD size = sizeof buf;
  v.rc = RegQueryValueExA(key, name, NULL, &v.type, reinterpret_cast<BYTE*>(buf), &size);
  if (v.rc == ERROR_SUCCESS) v.bytes.assign(buf, size);
  RegCloseKey(key);
  return v;
}

// Starts from "stale" and checks that the returned pointer is the output object, so each result
// proves the text was really written.
std::string ReadString(const std::string& path, const char* name, const char* dflt, int view64) {
  CQvcString out("stale");
  CQvcString* r = RegReadString(HKEY_LOCAL_MACHINE, path.c_str(), name, dflt, &out, view64);
  EXPECT_EQ(&out, r);
  return out.m_pszText;
}

class Registry : public ::testing::Test {
 protected:
  // Full access is given back first, because a DACL that denies every right would make the deletes
  // below fail. Then the test tree is removed in both views. RegDeleteKeyExA removes only a key
  // without subkeys.
  void TearDown() override {
    for (const Denied& d : denied_) SetDacl(d.path, d.view, "D:(A;;KA;;;WD)");
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      HKEY key = NULL;
      if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, BaseKey().c_str(), 0, KEY_ALL_ACCESS | view, &key) == ERROR_SUCCESS) {
        RegDeleteTreeA(key, NULL);
        RegCloseKey(key);
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, BaseKey().c_str(), view, 0);
      }
      RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "Software\\QvTest", view, 0);  // only when no other run uses it
    }
  }

  std::string Key(const char* leaf) { return BaseKey() + "\\" + leaf; }

  // Limits every access to the key in one view to what sddl allows (restored in TearDown).
  void Restrict(const std::string& path, REGSAM view, const char* sddl) {
    // The key is recorded before its DACL changes, so TearDown restores it even when SetDacl stops
    // on a failed assertion.
    denied_.push_back({path, view});
    SetDacl(path, view, sddl);
  }

  // The SDDL replaces the whole DACL. For example, "D:P(D;;KR;;;WD)" is protected from inheritance
  // and denies read to Everyone.
  static void SetDacl(const std::string& path, REGSAM view, const char* sddl) {
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, WRITE_DAC | view, &key)) << path;
    PSECURITY_DESCRIPTOR sd = NULL;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, NULL));
    EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd));
    LocalFree(sd);
    RegCloseKey(key);
  }

  struct Denied {
    std::string path;
    REGSAM view;
  };
  std::vector<Denied> denied_;
};

// Both views get different values first. The assertion after them stops the test if the two views
// turn out to be one key, since nothing after it would mean anything then.
TEST_F(Registry, ViewFlagReachesTheSixtyFourBitViewAndZeroTheDefaultView) {
  std::string key = Key("Views");
  SetString(key, KEY_WOW64_64KEY, "Text", "sixty-four");
  SetString(key, KEY_WOW64_32KEY, "Text", "thirty-two");
  SetDword(key, KEY_WOW64_64KEY, "Number", 64);
  SetDword(key, KEY_WOW64_32KEY, "Number", 32);
  // substr drops the terminator that SetString stored.
  ASSERT_EQ("thirty-two", GetRaw(key, KEY_WOW64_32KEY, "Text").bytes.substr(0, 10)) << "views are not separate";

  const char* defaultText = kIs64 ? "sixty-four" : "thirty-two";
  DWORD defaultNumber = kIs64 ? 64 : 32;
  EXPECT_EQ("sixty-four", ReadString(key, "Text", "", 1));
  EXPECT_EQ("sixty-four", ReadString(key, "Text", "", 7));  // any value but 0 sets the flag
  EXPECT_EQ(defaultText, ReadString(key, "Text", "", 0));
  EXPECT_EQ(64u, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "Number", 15, 1));
  // With flag 0 an x86_64 build reads 64 and an i686 build reads 32.
  EXPECT_EQ(defaultNumber, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "Number", 15, 0));

  // Writes with the flag set change only the 64-bit view. The 32-bit Text and Number keep
  // "thirty-two" and 32.
  EXPECT_EQ(0, RegWriteString(HKEY_LOCAL_MACHINE, key.c_str(), "Text", "written", 1));
  EXPECT_EQ(0, RegWriteDword(HKEY_LOCAL_MACHINE, key.c_str(), "Number", 1234, 1));
  EXPECT_EQ(std::string("written\0", 8), GetRaw(key, KEY_WOW64_64KEY, "Text").bytes);
  EXPECT_EQ(std::string("thirty-two\0", 11), GetRaw(key, KEY_WOW64_32KEY, "Text").bytes);
  DWORD n = 0;
  // The bytes are copied out rather than cast, since the string's buffer need not be aligned for a
  // DWORD.
  memcpy(&n, GetRaw(key, KEY_WOW64_64KEY, "Number").bytes.data(), 4);
  EXPECT_EQ(1234u, n);
  memcpy(&n, GetRaw(key, KEY_WOW64_32KEY, "Number").bytes.data(), 4);
  EXPECT_EQ(32u, n);

  EXPECT_EQ(0, RegWriteString(HKEY_LOCAL_MACHINE, key.c_str(), "Text", "default view", 0));
  EXPECT_EQ(std::string("default view\0", 13), GetRaw(key, kDefaultView, "Text").bytes);
}

// The write attempts must not create the key in the 64-bit view either.
TEST_F(Registry, KeyInTheOtherViewOnlyIsNotAFallback) {
  // A missing key is no denied access: the flag set reads the 64-bit view and nothing else.
  std::string key = Key("OtherOnly");
  SetString(key, KEY_WOW64_32KEY, "Text", "thirty-two");
  SetDword(key, KEY_WOW64_32KEY, "Number", 32);
  ASSERT_FALSE(KeyExists(key, KEY_WOW64_64KEY));

  EXPECT_EQ("dflt", ReadString(key, "Text", "dflt", 1));
  EXPECT_EQ(30u, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "Number", 30, 1));
  EXPECT_EQ(-1, RegWriteString(HKEY_LOCAL_MACHINE, key.c_str(), "Text", "x", 1));
  EXPECT_EQ(-1, RegWriteDword(HKEY_LOCAL_MACHINE, key.c_str(), "Number", 1, 1));
  EXPECT_FALSE(KeyExists(key, KEY_WOW64_64KEY));
  EXPECT_EQ(std::string("thirty-two\0", 11), GetRaw(key, KEY_WOW64_32KEY, "Text").bytes);

  EXPECT_EQ(kIs64 ? "dflt" : "thirty-two", ReadString(key, "Text", "dflt", 0));
}

// The probe makes sure opening fails with ERROR_ACCESS_DENIED and not with "not found". That way
// the reads below take the access-denied fallback.
TEST_F(Registry, DeniedSixtyFourBitKeyFallsBackToTheDefaultView) {
  std::string key = Key("Denied");
  SetString(key, KEY_WOW64_64KEY, "Text", "sixty-four");
  SetString(key, KEY_WOW64_32KEY, "Text", "thirty-two");
  SetDword(key, KEY_WOW64_64KEY, "Number", 64);
  SetDword(key, KEY_WOW64_32KEY, "Number", 32);
  Restrict(key, KEY_WOW64_64KEY, "D:P(D;;KR;;;WD)");
  HKEY probe = NULL;
  ASSERT_EQ(ERROR_ACCESS_DENIED,
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &probe));

  // The fallback opens the default view: for x86_64 that is the same denied key, for i686 the
  // 32-bit view with its own value.
  EXPECT_EQ(kIs64 ? "dflt" : "thirty-two", ReadString(key, "Text", "dflt", 1));
  // On x86_64 the fallback meets the same denied key and returns the default 15; on i686 it reads
  // the 32-bit value 32.
  EXPECT_EQ(kIs64 ? 15u : 32u, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "Number", 15, 1));
  // Without the flag only the default view is asked for.
  EXPECT_EQ(kIs64 ? "dflt" : "thirty-two", ReadString(key, "Text", "dflt", 0));
}

// Everyone may only read the key in the 64-bit view, so writes there fail. On x86_64 the fallback
// meets the same key and returns -1. On i686 it writes into the 32-bit view and returns 0, and
// that view then holds "new".
TEST_F(Registry, DeniedWriteFallsBackToTheDefaultView) {
  std::string key = Key("ReadOnly");
  SetString(key, KEY_WOW64_64KEY, "Text", "sixty-four");
  SetString(key, KEY_WOW64_32KEY, "Text", "thirty-two");
  SetDword(key, KEY_WOW64_64KEY, "Number", 64);
  SetDword(key, KEY_WOW64_32KEY, "Number", 32);
  Restrict(key, KEY_WOW64_64KEY, "D:P(A;;KR;;;WD)");

  int expected = kIs64 ? -1 : 0;
  EXPECT_EQ(expected, RegWriteString(HKEY_LOCAL_MACHINE, key.c_str(), "Text", "new", 1));
  EXPECT_EQ(expected, RegWriteDword(HKEY_LOCAL_MACHINE, key.c_str(), "Number", 7, 1));
  // A failed write leaves the value as it was.
  EXPECT_EQ(std::string("sixty-four\0", 11), GetRaw(key, KEY_WOW64_64KEY, "Text").bytes);
  EXPECT_EQ(kIs64 ? std::string("thirty-two\0", 11) : std::string("new\0", 4),
            GetRaw(key, KEY_WOW64_32KEY, "Text").bytes);
  // Reading is still allowed in the 64-bit view.
  EXPECT_EQ("sixty-four", ReadString(key, "Text", "", 1));
  EXPECT_EQ(64u, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "Number", 15, 1));
}

// The cases bound the size. Data of up to 511 bytes is returned, with or without a terminator,
// while 512 bytes or more give the default. So "Fits" (510 characters plus terminator) is read,
// and "TooLong" (511 plus terminator) is not.
TEST_F(Registry, StringValueSizes) {
  std::string key = Key("Sizes");
  std::string fits(510, 'a');  // 511 bytes with its terminator
  std::string tooLong(511, 'b');
  SetString(key, KEY_WOW64_64KEY, "Fits", fits);
  SetString(key, KEY_WOW64_64KEY, "TooLong", tooLong);
  SetString(key, KEY_WOW64_64KEY, "Longer", std::string(1500, 'c'));
  SetRaw(key, KEY_WOW64_64KEY, "NoTerminator", REG_SZ, std::string(510, 'd'));
  SetRaw(key, KEY_WOW64_64KEY, "Short", REG_SZ, "abc");
  SetRaw(key, KEY_WOW64_64KEY, "Binary", REG_BINARY, std::string(511, 'e'));
  SetString(key, KEY_WOW64_64KEY, "Empty", "");

  EXPECT_EQ(fits, ReadString(key, "Fits", "dflt", 1));
  EXPECT_EQ("dflt", ReadString(key, "TooLong", "dflt", 1));
  // An empty default is returned as it is, which tells it apart from a truncated read.
  EXPECT_EQ("", ReadString(key, "TooLong", "", 1));
  EXPECT_EQ("dflt", ReadString(key, "Longer", "dflt", 1));
  EXPECT_EQ(std::string(510, 'd'), ReadString(key, "NoTerminator", "dflt", 1));
  EXPECT_EQ("abc", ReadString(key, "Short", "dflt", 1));
  // The type is not looked at; 511 bytes without a terminator fill the buffer but its last byte.
  EXPECT_EQ(std::string(511, 'e'), ReadString(key, "Binary", "dflt", 1));
  EXPECT_EQ("", ReadString(key, "Empty", "dflt", 1));
  EXPECT_EQ("dflt", ReadString(key, "Missing", "dflt", 1));
  // A missing key gives the default in the same way as a missing value.
  EXPECT_EQ("dflt", ReadString(Key("NoSuchKey"), "Fits", "dflt", 1));
}

// The size 8 covers the whole buffer. "1234567" plus its terminator fills it exactly. "12345678"
// needs 9 bytes, so the default "d" is copied instead. The 'z' at index 8 proves nothing past size
// is written.
TEST_F(Registry, ReadStringBufFillsTheCallersBuffer) {
  std::string key = Key("Buf");
  SetString(key, KEY_WOW64_64KEY, "Seven", "1234567");
  SetString(key, KEY_WOW64_64KEY, "Eight", "12345678");
  char buf[16];
  memset(buf, 'z', sizeof buf);
  EXPECT_EQ(buf, RegReadStringBuf(HKEY_LOCAL_MACHINE, key.c_str(), "Seven", "d", buf, 8, 1));
  EXPECT_EQ(std::string("1234567\0", 8), std::string(buf, 8));
  EXPECT_EQ('z', buf[8]);  // nothing past size is touched
  memset(buf, 'z', sizeof buf);
  RegReadStringBuf(HKEY_LOCAL_MACHINE, key.c_str(), "Eight", "d", buf, 8, 1);
  EXPECT_STREQ("d", buf);
  EXPECT_EQ('z', buf[8]);
}

// 0xFFFFFFFF comes back as a value and is not taken for a failure. Missing names and missing keys
// give whatever default the caller passes.
TEST_F(Registry, DwordDefaultsAndValues) {
  std::string key = Key("Dwords");
  SetDword(key, KEY_WOW64_64KEY, "Start", 42);
  SetDword(key, KEY_WOW64_64KEY, "Big", 0xFFFFFFFFu);
  EXPECT_EQ(42u, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "Start", 15, 1));
  EXPECT_EQ(0xFFFFFFFFu, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "Big", 15, 1));
  EXPECT_EQ(15u, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "SvcStartTimeoutSecs", 15, 1));
  EXPECT_EQ(30u, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "SvcStopTimeoutSecs", 30, 1));
  EXPECT_EQ(30u, RegReadDword(HKEY_LOCAL_MACHINE, Key("NoSuchKey").c_str(), "SvcStopTimeoutSecs", 30, 1));

  EXPECT_EQ(0, RegWriteDword(HKEY_LOCAL_MACHINE, key.c_str(), "Written", 0x01020304, 1));
  RawValue v = GetRaw(key, KEY_WOW64_64KEY, "Written");
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), v.type);
  // REG_DWORD is stored little-endian, so 0x01020304 becomes the bytes 04 03 02 01.
  EXPECT_EQ(std::string("\x04\x03\x02\x01", 4), v.bytes);
  EXPECT_EQ(0x01020304u, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "Written", 15, 1));
}

// The texts cover an empty string, backslashes, and a percent sign that must come back literally.
TEST_F(Registry, WriteStringStoresTheTerminator) {
  std::string key = Key("Write");
  RegCloseKey(CreateKey(key, KEY_WOW64_64KEY));
  for (const char* text : {"", "C:\\Program Files\\Quovane\\", "100% done"}) {
    EXPECT_EQ(0, RegWriteString(HKEY_LOCAL_MACHINE, key.c_str(), "Text", text, 1)) << text;
    RawValue v = GetRaw(key, KEY_WOW64_64KEY, "Text");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), v.type) << text;
    EXPECT_EQ(std::string(text, strlen(text) + 1), v.bytes) << text;
    EXPECT_EQ(text, ReadString(key, "Text", "dflt", 1));
  }
}

// Neither write creates a key, with or without the flag. The parent "Missing" stays absent in both
// views.
TEST_F(Registry, WritesToAMissingKeyFailAndCreateNothing) {
  std::string key = Key("Missing\\Server");
  for (int flag : {1, 0}) {
    EXPECT_EQ(-1, RegWriteString(HKEY_LOCAL_MACHINE, key.c_str(), "Text", "x", flag));
    EXPECT_EQ(-1, RegWriteDword(HKEY_LOCAL_MACHINE, key.c_str(), "Number", 1, flag));
  }
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    EXPECT_FALSE(KeyExists(Key("Missing"), view));
  }
}

// RegEnsureKey returns 1 after creating the whole path in the 64-bit view only. The key has no
// values or subkeys, so reads from it give their defaults. Without the flag it creates the key in
// the default view only.
TEST_F(Registry, EnsureKeyCreatesAMissingKeyWithoutValues) {
  std::string key = Key("Ensure\\Server");
  EXPECT_EQ(1, RegEnsureKey(HKEY_LOCAL_MACHINE, key.c_str(), 1));
  EXPECT_TRUE(KeyExists(key, KEY_WOW64_64KEY));
  EXPECT_FALSE(KeyExists(Key("Ensure"), KEY_WOW64_32KEY));
  HKEY h = NULL;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &h));
  DWORD values = 99, subkeys = 99;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyA(h, NULL, NULL, NULL, &subkeys, NULL, NULL, &values, NULL, NULL, NULL, NULL));
  RegCloseKey(h);
  EXPECT_EQ(0u, values);
  EXPECT_EQ(0u, subkeys);
  EXPECT_EQ("", ReadString(key, "ProgFilesFolder", "", 1));
  EXPECT_EQ(15u, RegReadDword(HKEY_LOCAL_MACHINE, key.c_str(), "SvcStartTimeoutSecs", 15, 1));
  EXPECT_EQ(1, RegEnsureKey(HKEY_LOCAL_MACHINE, key.c_str(), 1));  // an existing key is fine

  std::string plain = Key("EnsurePlain");
  EXPECT_EQ(1, RegEnsureKey(HKEY_LOCAL_MACHINE, plain.c_str(), 0));
  EXPECT_TRUE(KeyExists(plain, kDefaultView));
  EXPECT_FALSE(KeyExists(plain, kOtherView));
}

// A key that may only be read still counts as present: RegEnsureKey returns 1.
TEST_F(Registry, EnsureKeyOnAReadOnlyKeyOpensIt) {
  std::string key = Key("EnsureReadOnly");
  RegCloseKey(CreateKey(key, KEY_WOW64_64KEY));
  Restrict(key, KEY_WOW64_64KEY, "D:P(A;;KR;;;WD)");
  EXPECT_EQ(1, RegEnsureKey(HKEY_LOCAL_MACHINE, key.c_str(), 1));
}

// Returns the raw status and closes the key on success, so tests can tell ERROR_ACCESS_DENIED from
// ERROR_FILE_NOT_FOUND.
LONG OpenResult(const std::string& path, REGSAM view) {
  HKEY key = NULL;
  LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key);
  if (rc == ERROR_SUCCESS) RegCloseKey(key);
  return rc;
}

TEST_F(Registry, EnsureKeyFallsBackToTheDefaultViewOnlyWithTheFlag) {
  // The key exists in the 64-bit view and denies every access there, so attempts 1 and 2 fail.
  std::string key = Key("DeniedChild");
  RegCloseKey(CreateKey(key, KEY_WOW64_64KEY));
  Restrict(key, KEY_WOW64_64KEY, "D:P(D;;KA;;;WD)");
  ASSERT_EQ(ERROR_ACCESS_DENIED, OpenResult(key, KEY_WOW64_64KEY));

  // Attempts 3 and 4 go to the default view: for x86_64 the same denied key, for i686 the 32-bit view,
  // where the key is created.
  EXPECT_EQ(kIs64 ? 0 : 1, RegEnsureKey(HKEY_LOCAL_MACHINE, key.c_str(), 1));
  // Only the i686 run created the key in the 32-bit view; on x86_64 that view was never touched.
  EXPECT_EQ(kIs64 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS, OpenResult(key, KEY_WOW64_32KEY));
}

TEST_F(Registry, EnsureKeyWithoutTheFlagMakesTwoAttempts) {
  // The key denies every access in the default view; the other view is never tried.
  std::string key = Key("DeniedChild2");
  RegCloseKey(CreateKey(key, kDefaultView));
  Restrict(key, kDefaultView, "D:P(D;;KA;;;WD)");

  // Both attempts fail on the denied key, so the result is 0.
  EXPECT_EQ(0, RegEnsureKey(HKEY_LOCAL_MACHINE, key.c_str(), 0));
  // The other view stays without the key, which shows it was never tried.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, OpenResult(key, kOtherView));
}

}  // namespace
