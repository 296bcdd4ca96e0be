// Test installation folders with the stand-in IIS configuration library, and the product key's
// ProgFilesFolder value, for the web-site control tool's tests.
#pragma once

#include <windows.h>

#include <string>

namespace iistest {

// HKEY_LOCAL_MACHINE\Software\Quovane\Ombrion, reached through the 64-bit view like the tool does.
extern const char* const kProductKey;

// Sets ProgFilesFolder (REG_SZ, the text and its terminator), creating the key when missing.
void SetProgFilesFolder(const std::string& value);
void DeleteProgFilesFolder();
// The value's type and bytes as stored; false when it is missing.
bool ReadProgFilesFolder(DWORD* type, std::string* bytes);

// An installation folder: <temp>\...\ with Program\qvvtiis32.dll copied from a stand-in build.
class Installation {
 public:
  // standIn: the file name of a stand-in build in the bin folder; "" installs no library.
  explicit Installation(const char* standIn = "qvvtiis32_standin.dll");
  ~Installation();

  const std::string& Folder() const { return m_folder; }             // with a trailing backslash
  std::string LibraryPath() const { return m_folder + "Program\\qvvtiis32.dll"; }
  // Writes qvvtiis32.cfg next to the library (see the stand-in for the keys).
  void Configure(const std::string& config) const;
  // Every call that the library saw, one line each; "<missing>" when it was never loaded.
  std::string Calls() const;
  // A file in the folder, for result files.
  std::string File(const char* name) const { return m_folder + name; }

 private:
  std::string m_folder;
};

// Copies a stand-in build from the bin folder to path; false when it fails.
bool CopyStandIn(const char* standIn, const std::string& path);

}  // namespace iistest
