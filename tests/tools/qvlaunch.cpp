// qvlaunch: starts a command line exactly as given and exits with the child's exit code.
// wine re-quotes its own arguments, so the line comes from the environment variable QVLAUNCH_CMDLINE
// or from a file: qvlaunch --file PATH (the file's bytes, trailing line breaks removed).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TestSupport.h"

int main(int argc, char** argv) {
  std::string line;
  if (argc == 3 && std::string(argv[1]) == "--file") {
    if (!qvtest::ReadFileBytes(argv[2], &line)) {
      fprintf(stderr, "qvlaunch: cannot read %s\n", argv[2]);
      return 2;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  } else if (const char* env = getenv("QVLAUNCH_CMDLINE")) {
    line = env;
  } else {
    fprintf(stderr, "usage: set QVLAUNCH_CMDLINE, or qvlaunch --file PATH\n");
    return 2;
  }
  qvtest::RunResult r = qvtest::RunCommandLine(line, INFINITE);
  if (!r.started) {
    fprintf(stderr, "qvlaunch: cannot start: %s (error %lu)\n", line.c_str(), GetLastError());
    return 2;
  }
  return static_cast<int>(r.exitCode);
}
