/*
 * ProgDataFolderGuard saves the ProgDataFolder value under the product key in both
 * HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE when it is constructed, always in the 64-bit view. Set
 * changes the value for a test. The destructor writes back the saved type and bytes, or deletes
 * the value if none was there.
 */
#include "ProductKey.h"

#include <cstring>

namespace {
const char kProductKey[] = "Software\\Quovane\\Ombrion";
const char kValue[] = "ProgDataFolder";
}  // namespace

ProgDataFolderGuard::ProgDataFolderGuard() : user_(Save(HKEY_CURRENT_USER)), machine_(Save(HKEY_LOCAL_MACHINE)) {}

ProgDataFolderGuard::~ProgDataFolderGuard() {
  Restore(HKEY_CURRENT_USER, user_);
  Restore(HKEY_LOCAL_MACHINE, machine_);
}

ProgDataFolderGuard::Saved ProgDataFolderGuard::Save(HKEY root) {
  Saved s;
  HKEY key = NULL;
  // A missing key leaves present false, so Restore later deletes the value.
  if (RegOpenKeyExA(root, kProductKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return s;
  char buf[4096];
  DWORD size = sizeof buf;
  // A value larger than 4096 bytes fails the query and is saved as absent.
  if (RegQueryValueExA(key, kValue, NULL, &s.type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS) {
    s.present = true;
    s.bytes.assign(buf, size);
  }
  RegCloseKey(key);
  return s;
}

void ProgDataFolderGuard::Restore(HKEY root, const Saved& saved) {
  HKEY key = NULL;
  // Restore never creates the key. A key that Set created stays afterwards; only its value goes
  // back.
  if (RegOpenKeyExA(root, kProductKey, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return;
  if (saved.present) {
    RegSetValueExA(key, kValue, 0, saved.type, reinterpret_cast<const BYTE*>(saved.bytes.data()),
                   static_cast<DWORD>(saved.bytes.size()));
  } else {
    RegDeleteValueA(key, kValue);
  }
  RegCloseKey(key);
}

void ProgDataFolderGuard::Set(HKEY root, const char* folder) {
  HKEY key = NULL;
  if (RegCreateKeyExA(root, kProductKey, 0, NULL, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, NULL, &key, NULL) !=
      ERROR_SUCCESS)
    return;
  // Writes the terminator too, so "C:\x" is stored as 5 bytes.
  if (folder != NULL) {
    RegSetValueExA(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                   static_cast<DWORD>(strlen(folder) + 1));
  } else {
    RegDeleteValueA(key, kValue);
  }
  RegCloseKey(key);
}
