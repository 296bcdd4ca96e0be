// The engine service time-outs under HKLM\Software\Quovane\Ombrion\Server, 64-bit view, as the
// control tools keep them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace qvtest {

#define QVTEST_SERVER_KEY "Software\\Quovane\\Ombrion\\Server"

inline void DeleteServerKey() {
  RegDeleteKeyExA(HKEY_LOCAL_MACHINE, QVTEST_SERVER_KEY, KEY_WOW64_64KEY, 0);
}

inline bool SetServerValue(const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, QVTEST_SERVER_KEY, 0, NULL, 0, KEY_WRITE | KEY_WOW64_64KEY, NULL,
                      &key, NULL) != ERROR_SUCCESS)
    return false;
  bool ok = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

inline bool SetServerDword(const char* name, DWORD value) {
  return SetServerValue(name, REG_DWORD, &value, sizeof value);
}

// The value's type and bytes; false when the key or the value is missing.
inline bool ReadServerValue(const char* name, DWORD* type, std::string* bytes) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, QVTEST_SERVER_KEY, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
    return false;
  char buf[256];
  DWORD size = sizeof buf;
  bool ok = RegQueryValueExA(key, name, NULL, type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (ok) bytes->assign(buf, size);
  return ok;
}

inline std::string DwordBytes(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// Both time-outs are stored as REG_DWORD with these values (wrap in ASSERT_NO_FATAL_FAILURE).
inline void ExpectServerTimeouts(DWORD startSecs, DWORD stopSecs) {
  DWORD type = 0;
  std::string bytes;
  ASSERT_TRUE(ReadServerValue("SvcStartTimeoutSecs", &type, &bytes));
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
  EXPECT_EQ(DwordBytes(startSecs), bytes);
  ASSERT_TRUE(ReadServerValue("SvcStopTimeoutSecs", &type, &bytes));
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
  EXPECT_EQ(DwordBytes(stopSecs), bytes);
}

}  // namespace qvtest
