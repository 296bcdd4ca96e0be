// Expected texts and timing helpers shared by the service tests.
#pragma once

#include <windows.h>

#include <string>

namespace qvtest {

// "Error %ld" and ": " with the system's trimmed text for the code, as the controller words it.
inline std::string SystemErrorText(DWORD code) {
  std::string text = "Error " + std::to_string(code);
  char* buffer = NULL;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, NULL, code, 0x0400,
                 reinterpret_cast<char*>(&buffer), 0, NULL);
  if (buffer != NULL) {
    std::string sys = buffer;
    LocalFree(buffer);
    const char* ws = " \t\r\n";
    size_t first = sys.find_first_not_of(ws);
    if (first != std::string::npos) text += ": " + sys.substr(first, sys.find_last_not_of(ws) - first + 1);
  }
  return text;
}

inline std::string StartFailureText(const std::string& display, const std::string& key) {
  return "Could not start the " + display +
         " service.\r\n\r\nFor more information, open the Application Event Log in the Windows Event Viewer "
         "and check the most recent '" +
         key + "' event source.";
}

inline std::string StopFailureText(const std::string& display) {
  return "Could not stop the " + display + " service.";
}

// Milliseconds since construction.
class Stopwatch {
 public:
  Stopwatch() : m_start(GetTickCount64()) {}
  ULONGLONG Ms() const { return GetTickCount64() - m_start; }

 private:
  ULONGLONG m_start;
};

}  // namespace qvtest
