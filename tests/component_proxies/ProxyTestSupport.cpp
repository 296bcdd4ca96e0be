/*
 * Helpers for the component-proxy tests. They register and remove an in-process COM server under
 * HKEY_CLASSES_ROOT, build configuration text, and quote text the way calls.txt holds it. They
 * also join init-string fields, split a job log into messages, scramble a password, rebuild the
 * logged field lines and pick lines without going out of range.
 */
#include "ProxyTestSupport.h"

#include "CallQuote.h"

#include <objbase.h>

#include <cstdio>
#include <string>

namespace proxytest {

namespace {

// StringFromGUID2 gives the braced form, so the key is "CLSID\\{...}".
std::string ClsidKey(const CLSID& clsid) {
  WCHAR wide[64] = {0};
  StringFromGUID2(clsid, wide, 64);
  char narrow[64] = {0};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
  return std::string("CLSID\\") + narrow;
}

bool SetString(HKEY key, const char* name, const std::string& value) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace

bool RegisterServer(const CLSID& clsid, const std::string& dllPath) {
  HKEY key;
  std::string path = ClsidKey(clsid) + "\\InprocServer32";
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  // The default value holds the DLL path, and the threading model is set to Apartment.
  bool ok = SetString(key, nullptr, dllPath) && SetString(key, "ThreadingModel", "Apartment");
  RegCloseKey(key);
  return ok;
}

// RegDeleteTreeA removes the CLSID key together with all its subkeys.
void UnregisterServer(const CLSID& clsid) { RegDeleteTreeA(HKEY_CLASSES_ROOT, ClsidKey(clsid).c_str()); }

// Writes one "name=value" line per setting. In a value, a backslash is doubled and every control
// or non-ASCII byte becomes \x and two hex digits, so a line feed becomes \x0a.
std::string ConfigText(const std::vector<std::pair<std::string, std::string>>& settings) {
  std::string out;
  for (const auto& s : settings) {
    out += s.first + "=";
    for (unsigned char c : s.second) {
      if (c == '\\') {
        out += "\\\\";
      } else if (c == '\n' || c == '\r' || c < 0x20 || c >= 0x7F) {
        char esc[8];
        snprintf(esc, sizeof esc, "\\x%02x", c);
        out += esc;
      } else {
        out += static_cast<char>(c);
      }
    }
    out += "\n";
  }
  return out;
}

std::string QuotedWide(const std::wstring& wide) { return standin::QuoteUnits(wide.data(), wide.size()); }

std::string Quoted(const std::string& ansi) {
  // The text is turned to UTF-16 with the ANSI code page before quoting. The first call only
  // measures the length.
  int count = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], count);
  return QuotedWide(wide);
}

std::string Join(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += "||";
    out += fields[i];
  }
  return out;
}

// Splits the log at each CR LF and strips the "[hh:mm:ss] " stamp. A line without a valid stamp,
// or trailing bytes without CR LF, comes back prefixed "BAD: ", so a failed comparison shows it.
std::vector<std::string> LogMessages(const std::string& bytes) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      out.push_back("BAD: " + bytes.substr(pos));
      break;
    }
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 2;
    bool stamped = line.size() >= 11 && line[0] == '[' && line[3] == ':' && line[6] == ':' && line[9] == ']' &&
                   line[10] == ' ';
    for (int i : {1, 2, 4, 5, 7, 8})
      if (stamped && !(line[i] >= '0' && line[i] <= '9')) stamped = false;
    out.push_back(stamped ? line.substr(11) : "BAD: " + line);
  }
  return out;
}

// The output starts with the three key bytes in hex. Then comes each plain byte plus key[n % 3],
// kept to 8 bits, so "ab" with keys 1, 2, 3 gives "0102036264".
std::string Scramble(const std::string& plain, unsigned char k0, unsigned char k1, unsigned char k2) {
  const unsigned char key[3] = {k0, k1, k2};
  std::string out;
  char hex[4];
  for (unsigned char k : key) {
    snprintf(hex, sizeof hex, "%02X", k);
    out += hex;
  }
  for (size_t n = 0; n < plain.size(); ++n) {
    snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(plain[n] + key[n % 3]));
    out += hex;
  }
  return out;
}

// Rebuilds the proxies' "  %-20.20s: [%s]" lines: the label is padded or cut to 20 characters.
std::string FieldLine(const char* label, const std::string& value) {
  char head[32];
  snprintf(head, sizeof head, "  %-20.20s: [", label);
  return head + value + "]";
}

// An index past the end gives a marker text instead of failing, so the test output names the
// missing line.
std::string LineAt(const std::vector<std::string>& lines, size_t i) {
  if (i < lines.size()) return lines[i];
  return "<missing line " + std::to_string(i) + " of " + std::to_string(lines.size()) + ">";
}

std::string LineFromEnd(const std::vector<std::string>& lines, size_t n) {
  // n = 1 is the last line; n = 0 or n past the count gives the marker.
  if (n >= 1 && n <= lines.size()) return lines[lines.size() - n];
  return "<missing line " + std::to_string(n) + " from the end of " + std::to_string(lines.size()) + ">";
}

}  // namespace proxytest
