/*
 * Loads the local FTPS servers' ports, login and folders once from server.env, turning the Unix
 * folder paths it holds into Windows paths. It also provides helpers the tests share: a served
 * file's path, the scrambled password form, and a CR LF job log split into messages with their
 * time stamps removed.
 */
#include "FtpsTestEnv.h"

#include <cstdio>
#include <cstdlib>

#include "TestSupport.h"

namespace ftpstest {

namespace {

// Prefixes the drive Z: and turns every slash into a backslash, e.g. "/srv/data" gives
// "Z:\srv\data".
std::string WindowsPath(const std::string& unixPath) {
  std::string p = "Z:" + unixPath;
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  return p;
}

}  // namespace

// Cached in a static; while it is not loaded, each call reads the file again.
const ServerEnv& Env() {
  static ServerEnv env;
  if (env.loaded) return env;
  std::string text;
  if (!qvtest::ReadFileBytes(qvtest::BinDir() + "..\\ftps-server\\server.env", &text)) return env;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    int port = atoi(value.c_str());
    if (key == "PORT_GOOD") env.good = port;
    else if (key == "PORT_WRONGNAME") env.wrongName = port;
    else if (key == "PORT_UNTRUSTED") env.untrusted = port;
    else if (key == "PORT_PLAIN") env.plain = port;
    else if (key == "PORT_DROP") env.drop = port;
    else if (key == "PORT_CLOSED") env.closed = port;
    else if (key == "USER") env.user = value;
    else if (key == "PASSWORD") env.password = value;
    else if (key == "DATA") env.dataDir = WindowsPath(value) + "\\";
    else if (key == "FULL") env.fullDir = WindowsPath(value) + "\\";
  }
  // Counts as loaded only when both a good-server port and the data folder were found.
  env.loaded = env.good != 0 && !env.dataDir.empty();
  return env;
}

std::string ServedPath(const std::string& name) {
  std::string p = Env().dataDir + name;
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  return p;
}

// Gives 6 + 2n hex characters for n bytes; each sum wraps modulo 256 and the key repeats every
// three bytes.
std::string Scramble(const std::string& plain) {
  static const unsigned char key[3] = {0x3A, 0xC5, 0x17};
  std::string out;
  char pair[3];
  for (int i = 0; i < 3; ++i) {
    snprintf(pair, sizeof pair, "%02X", key[i]);
    out += pair;
  }
  for (size_t n = 0; n < plain.size(); ++n) {
    snprintf(pair, sizeof pair, "%02X", (static_cast<unsigned char>(plain[n]) + key[n % 3]) & 0xFF);
    out += pair;
  }
  return out;
}

std::vector<std::string> LogMessages(const std::string& bytes) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? bytes.size() : end + 2;
    // A line is stamped only if a CR LF followed it, so a final unterminated line is reported as
    // bad; the size test comes first so the digit checks below never read past the end.
    bool stamped = end != std::string::npos && line.size() >= 11 && line[0] == '[' && line[3] == ':' &&
                   line[6] == ':' && line[9] == ']' && line[10] == ' ' &&
                   line.find_first_of("\r\n") == std::string::npos;
    for (int i : {1, 2, 4, 5, 7, 8}) {
      if (stamped && (line[i] < '0' || line[i] > '9')) stamped = false;
    }
    // e.g. "[09:15:02] Upload done" followed by CR LF gives "Upload done".
    out.push_back(stamped ? line.substr(11) : "<bad line> " + line);
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

}  // namespace ftpstest
