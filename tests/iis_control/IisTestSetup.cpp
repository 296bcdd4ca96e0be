#include "IisTestSetup.h"

#include "TestSupport.h"

namespace iistest {

const char* const kProductKey = "Software\\Quovane\\Ombrion";

void SetProgFilesFolder(const std::string& value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  // The stored size counts the terminator, so "C:\x" is stored as 5 bytes.
  RegSetValueExA(key, "ProgFilesFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

void DeleteProgFilesFolder() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) !=
      ERROR_SUCCESS)
    return;
  RegDeleteValueA(key, "ProgFilesFolder");
  RegCloseKey(key);
}

bool ReadProgFilesFolder(DWORD* type, std::string* bytes) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
    return false;
  char buf[2048];
  DWORD size = sizeof buf;
  LONG rc = RegQueryValueExA(key, "ProgFilesFolder", nullptr, type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return false;
  // size now holds the bytes actually stored, terminator included, so callers compare against the
  // text plus a trailing '\0'.
  bytes->assign(buf, size);
  return true;
}

bool CopyStandIn(const char* standIn, const std::string& path) {
  return CopyFileA(qvtest::BinPath(standIn).c_str(), path.c_str(), FALSE) != 0;
}

Installation::Installation(const char* standIn) : m_folder(qvtest::MakeTempDir("iis")) {
  CreateDirectoryA((m_folder + "Program").c_str(), nullptr);
  // A null or empty name copies nothing and leaves Program empty, so the tool finds no library
  // there.
  if (standIn != nullptr && *standIn != '\0') CopyStandIn(standIn, LibraryPath());
}

Installation::~Installation() { qvtest::RemoveTree(m_folder); }

void Installation::Configure(const std::string& config) const {
  qvtest::WriteFileBytes(m_folder + "Program\\qvvtiis32.cfg", config);
}

std::string Installation::Calls() const { return qvtest::FileText(m_folder + "Program\\qvvtiis32.calls"); }

}  // namespace iistest
