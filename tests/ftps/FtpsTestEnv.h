// What the FTPS tests share: the local servers started by ftps-server.sh, the scrambled password form,
// and reading a job log line by line.
#pragma once

#include <string>
#include <vector>

namespace ftpstest {

struct ServerEnv {
  bool loaded = false;
  int good = 0;       // vsftpd, trusted certificate for localhost and 127.0.0.1
  int wrongName = 0;  // vsftpd, trusted certificate for another name
  int untrusted = 0;  // vsftpd, certificate of an unknown CA
  int plain = 0;      // vsftpd without TLS
  int drop = 0;       // breaks its data connections mid-transfer
  int closed = 0;     // nothing listens
  std::string user;
  std::string password;
  std::string dataDir;  // served folder, Windows form, trailing backslash
  std::string fullDir;  // folder on a file system without free space, or "" where none could be made
};

// Read once from <build>\ftps-server\server.env.
const ServerEnv& Env();

// The served file's Windows path (name relative to the served folder, with forward slashes).
std::string ServedPath(const std::string& name);

// The scrambled form of a password: three key bytes, then each byte plus its key byte, as hex pairs.
std::string Scramble(const std::string& plain);

// A job log split into its messages: every line must be "[HH:MM:SS] message" ending in CR LF, and the
// time stamp is removed. A line that breaks the form is returned as "<bad line> ..." so that the
// comparison shows it.
std::vector<std::string> LogMessages(const std::string& bytes);

// Joins lines with "\n" for readable failure messages.
std::string Join(const std::vector<std::string>& lines);

}  // namespace ftpstest
