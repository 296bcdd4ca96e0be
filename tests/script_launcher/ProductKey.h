// The value ProgDataFolder under the product key, set by the tests and restored afterwards.
#pragma once
#include <windows.h>

#include <string>

class ProgDataFolderGuard {
 public:
  ProgDataFolderGuard();   // remembers the values under HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE
  ~ProgDataFolderGuard();  // puts them back

  // Sets the value (REG_SZ) under root in the 64-bit view, creating the key; NULL removes the value.
  static void Set(HKEY root, const char* folder);

 private:
  struct Saved {
    bool present = false;
    DWORD type = 0;
    std::string bytes;
  };
  static Saved Save(HKEY root);
  static void Restore(HKEY root, const Saved& saved);
  Saved user_, machine_;
};
